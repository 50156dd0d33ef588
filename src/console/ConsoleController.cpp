/*
 * Runs the lines typed in one console session and decides how their results appear. execute has
 * the line parsed into a command class name, runCommand runs that command, and doOutput shows the
 * result as a question, paced, page by page or at once. Questions, pages and pacing leave state
 * behind (the step list, the remaining output, the timer) that gives later keys another meaning
 * until it is cleared. An answered question can build a new line and send it through execute
 * again, and logins use the same question steps. Whichever path finishes the output also has to
 * bring back the prompt.
 */
#include "console/ConsoleController.h"

#include "util/SecretMask.h"

#include "console/Console.h"
#include "console/ConsoleView.h"
#include "modes/Mode.h"
#include "modes/ModeConstants.h"
#include "modes/ModeFactory.h"
#include "commands/CommandFactory.h"
#include "commands/CommandNotFoundException.h"
#include "commands/DeviceSettings.h"
#include "commands/ModeChangeCommands.h"
#include "commands/OutputData.h"
#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"
#include "network/Network.h"
#include "parser/GrammarText.h"
#include "parser/Parser.h"
#include "parser/ParserException.h"
#include "util/Logging.h"
#include "util/Scheduler.h"

#include <QRegularExpression>

namespace kv {

namespace {

auto logger = logging::getLogger("ConsoleController");

// Thrown inside execute for a command that returned no result.
class MissingOutputException : public PlexavianException {
public:
    MissingOutputException() : PlexavianException(QStringLiteral("output=null")) {}
};

}  // namespace

// Prints a text piece by piece on the pacing timer, one marker per tick,
// then, for a streamed result, the stream's pieces as each is needed. Line
// breaks that end the whole output are dropped: the prompt follows on a line
// of its own.
struct ConsoleController::OutputDelayAction {
    // Not owned. The controller holds this action through pacing_, and the timer's callback holds
    // a second reference.
    ConsoleController* controller;
    QString pending;
    int at = 0;  // where the text still to print begins in `pending`
    std::shared_ptr<OutputStream> stream;
    qint64 pulled = 0;  // stream pieces taken
    qint64 shown = 0;   // stream pieces printed whole
    bool displayPrompt;
    bool finished = false;
    // Bounds the work of one tick, so a long stream without markers cannot hold it until the
    // stream ends.
    static constexpr int kPiecesPerTick = 256;

    // Counts the line breaks at the end: "a\n\n" gives 2, and a text of nothing but breaks counts
    // whole.
    static int trailingBreaks(const QString& text)
    {
        int n = 0;
        while (n < text.size() && text.at(text.size() - 1 - n) == QLatin1Char('\n'))
            ++n;
        return n;
    }

    void actionPerformed()
    {
        // A tick that still arrives after the output was finished or broken off must not print or
        // finish again.
        if (finished)
            return;
        ConsoleView* view = controller->consoleView_;
        // Pieces without a marker print together, but a tick stays short.
        for (int pieces = 0;; ++pieces) {
            // For "ab", a marker and "cd", the first tick prints "ab" and sets `at` behind the
            // marker. The next tick finds no further marker and, without a stream, finish prints
            // "cd".
            const int p = static_cast<int>(pending.indexOf(DELAY, at));
            if (p >= 0) {
                if (p > at)
                    view->append(pending.mid(at, p - at));
                at = p + static_cast<int>(DELAY.size());
                return;
            }
            // The piece taken last is still unprinted in `pending` here, and the next tick starts
            // with it.
            if (pieces == kPiecesPerTick)
                return;
            const std::optional<QString> piece = stream ? stream->next() : std::nullopt;
            if (!piece)
                break;
            // What is left ends nothing yet; breaks at its end wait for what follows.
            const QString rest = pending.mid(at);
            // For "line\n\n" this prints "line" and puts both breaks in front of the next piece.
            // If no piece follows, finish drops them.
            const int hold = trailingBreaks(rest);
            if (rest.size() > hold)
                view->append(rest.left(rest.size() - hold));
            pending = rest.right(hold) + *piece;
            at = 0;
            // The piece just taken is not printed yet, so `shown` gets the count before it: after
            // the third piece, pulled is 3 and shown is 2.
            shown = pulled++;
        }
        stream.reset();
        finish(pending.mid(at));
    }

    // The user broke the run off: what waits behind a marker is dropped, and
    // the stream's closing text follows what was due already.
    void abort()
    {
        // Without a marker ahead, all that was pulled gets printed and counts as whole. With one,
        // the text is cut at the marker, so the last piece taken does not count. The caller has to
        // make sure there is a stream.
        const int p = static_cast<int>(pending.indexOf(DELAY, at));
        const qint64 whole = p < 0 ? pulled : shown;
        const QString due = p < 0 ? pending.mid(at) : pending.mid(at, p - at);
        const QString closing = stream->abort(whole);
        stream.reset();
        finish(due + closing);
    }

    void finish(QString last)
    {
        finished = true;
        last.chop(trailingBreaks(last));
        // Controller and prompt flag are copied to locals because no member may be read once
        // stopTimer has released this action.
        ConsoleController* c = controller;
        c->consoleView_->append(last);
        const bool prompt = displayPrompt;
        c->stopTimer();  // may release this action
        if (prompt) {
            c->consoleView_->append(QStringLiteral("\n"));
            c->consoleView_->displayPrompt();
        }
        // Typed-ahead keys come last, when the timer has stopped and any prompt is out, so that
        // they land behind it and not inside the output.
        c->consoleView_->replayTypedAhead();
    }
};

ConsoleController::ConsoleController(int startCode)
    : modeCtx(std::make_unique<ModeContext>(ModeFactory::getInstance().getMode(startCode)))
{
}

ConsoleController::~ConsoleController() = default;

QString ConsoleController::maskedForLog(const QString& line) const
{
    const Node* device = getNode();
    Parser* parser = modeCtx ? modeCtx->getParser() : nullptr;
    QStringList secrets = device ? device->heldSecrets() : QStringList();
    secrets += typedSecrets_;
    // The same line is masked for the history and again for the command log. The stored text
    // serves only while line, parser and list of secrets are all unchanged; a newly learned secret
    // forces a fresh masking.
    if (lastMasked_ && lastMasked_->line == line && lastMasked_->parser == parser && lastMasked_->secrets == secrets)
        return lastMasked_->masked;
    QString masked = Parser::maskForLog(parser, line, secrets);
    // Words learned here help to mask later lines; this line was already masked above with the
    // list as it stood.
    for (const QString& word : SecretMask::unkeptSecrets(splitWords(line)))
        if (!typedSecrets_.contains(word))
            typedSecrets_ << word;
    lastMasked_ = Masked{line, parser, std::move(secrets), masked};
    return masked;
}

void ConsoleController::addToHistory(const QString& line)
{
    modeCtx->addToHistory(line, maskedForLog(line));
}

QStringList ConsoleController::splitWords(const QString& line)
{
    // A run of blanks counts as one separator, so "show   vlan " gives two words and a line of
    // blanks gives an empty list.
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

void ConsoleController::resetMoreOutputDataFields()
{
    // All three fields go together: hasMoreOutputData_ makes Enter and Space paging keys, and
    // doPageOutput and doLineOutput need the output and the marker position that belong to it.
    moreOutputData_.reset();
    morePromptPosition_ = 0;
    hasMoreOutputData_ = false;
}

void ConsoleController::remove(int offset, int length)
{
    KV_LOG_DEBUG(logger, QStringLiteral("remove consoleView length=") + QString::number(consoleView_->length()));
    KV_LOG_DEBUG(logger, QStringLiteral("remove removing ") + QString::number(length)
                             + QStringLiteral(" positions starting at ") + QString::number(offset));
    // The span may end exactly at the end of the view: offset 5 and length 3 fit a view of 8
    // characters, but in one of 7 the call is logged and ignored.
    if (offset < 0 || length < 0 || offset + length > consoleView_->length()) {
        KV_LOG_ERROR(logger, QStringLiteral("remove- problem removing help prompt: bad span"));
        return;
    }
    consoleView_->removeText(offset, length);
}

void ConsoleController::placeCaretMarker(int index)
{
    // The index counts from the start of the typed line, so the prompt's width is added: index 5
    // after "Router>" gives 12 blanks before the caret. A negative index counts as 0.
    const int blanks = static_cast<int>(consoleView_->getPromptText().size()) + qMax(0, index);
    consoleView_->append(QString(blanks, QLatin1Char(' ')) + QStringLiteral("^\n"));
}

void ConsoleController::clearSleuthixMessages() const
{
    // Each command starts with an empty troubleshooting list.
    if (Network* network = getNode() ? getNode()->getNetwork() : nullptr)
        network->clearSleuthixMessages();
}

bool ConsoleController::isTimerActive() const { return timer_ && timer_->isRunning(); }

bool ConsoleController::isAdvancedEditingOn() const
{
    return DeviceSettings::flag(getNode(), QStringLiteral("TERMINAL_EDITING"), true);
}

QString ConsoleController::getName() const
{
    // Null means not looked up yet. A missing device stores an empty but non-null text, so the
    // lookup is not repeated for it.
    if (name_.isNull())
        name_ = getNode() ? getNode()->getName().trimmed() : QString(QLatin1String(""));
    return name_;
}

// --- running a line -------------------------------------------------------------

void ConsoleController::execute(const QString& line)
{
    const QString trimmedLine = grammar::trimControl(line);
    // A blank line reaches neither the log nor the parser; it just brings a new prompt.
    if (trimmedLine.isEmpty()) {
        consoleView_->append(QStringLiteral("\n"));
        consoleView_->displayPrompt();
        return;
    }
    // Typed passwords never reach the command log.
    KV_LOG_INFO(logging::commandLogger(), logging::visible(getName() + QStringLiteral(" - ") + maskedForLog(line)));
    const QStringList words = splitWords(trimmedLine);
    // Declared outside the try so that the handlers can log it; it still reads "null" when the
    // parser itself throws.
    QString className = QStringLiteral("null");
    try {
        className = modeCtx->getParser()->parseSyntax(words);
        // A null class name becomes an exception, so runCommand is not called without a name.
        if (className.isNull())
            throw UnrecognizedCommandException();
        // Running the command stays inside the try because its failures are answered by the same
        // handlers as the parser's. Each handler prints its message and the prompt itself.
        runCommand(words, className);
    } catch (const CommandNotFoundException& e) {
        KV_LOG_WARN(logger, QStringLiteral("command name=") + className + QStringLiteral("   ") + e.getMessage());
        consoleView_->append(QStringLiteral("The command is not supported in this version\n"));
        consoleView_->displayPrompt();
    } catch (const InvalidInputException& e) {
        placeCaretMarker(e.getIndexOfError());
        consoleView_->append(QStringLiteral("% Invalid input detected at '^' marker.\n"));
        consoleView_->displayPrompt();
    } catch (const IncompleteCommandException&) {
        consoleView_->append(QStringLiteral("% Incomplete command.\n"));
        consoleView_->displayPrompt();
    } catch (const AmbiguousCommandException&) {
        consoleView_->append(QStringLiteral("% Ambiguous command: \"") + line + QStringLiteral("\"\n"));
        consoleView_->displayPrompt();
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("command name=") + className + QStringLiteral(" - ") + QString::fromUtf8(e.what()));
        consoleView_->append(QStringLiteral("% Incomplete command.\n"));
        consoleView_->displayPrompt();
    } catch (...) {
        KV_LOG_WARN(logger, QStringLiteral("command name=") + className + QStringLiteral("   unknown failure"));
        consoleView_->append(QStringLiteral("% Incomplete command.\n"));
        consoleView_->displayPrompt();
    }
}

void ConsoleController::runCommand(const QStringList& words, const QString& className)
{
    PlexavianCommand& command = CommandFactory::getInstance().getCommand(className);
    KV_LOG_DEBUG(logger, QStringLiteral("command =") + command.toString());
    clearSleuthixMessages();
    // The listener is taken off on both ways out, return and throw, so this controller hears the
    // command during this run and not during later ones.
    command.addPropertyChangeListener(this);
    std::unique_ptr<OutputData> result;
    try {
        // A typed line is one change: the refreshes its steps ask for run once
        // each when it is done, before its answer is shown.
        Network::RefreshBatch batch(getNode());
        result = command.execute(getNode(), words, *modeCtx);
    } catch (...) {
        command.removePropertyChangeListener(this);
        // An answer serves exactly one run, failed or not.
        modeCtx->setAnswerAccepted(false);
        modeCtx->setAnswer(std::nullopt);
        throw;
    }
    command.removePropertyChangeListener(this);
    // The answer is cleared before the output is handled, so a new question that this result asks
    // does not begin with the old answer.
    modeCtx->setAnswerAccepted(false);
    modeCtx->setAnswer(std::nullopt);
    // Checked before the missing result below, so a command that asks for a restart may return
    // nothing. The history goes as well, and no prompt is printed from here.
    if (modeCtx->isReinitialize()) {
        consoleView_->reinitialize();
        modeCtx->setReinitialize(false);
        modeCtx->clearHistory();
        return;
    }
    if (!result) {
        KV_LOG_WARN(logger, "output=null");
        // When execute made the call, its general handler catches this, so the user sees "%
        // Incomplete command." and a new prompt.
        throw MissingOutputException();
    }
    doOutput(std::move(result));
}

void ConsoleController::doOutput(std::unique_ptr<OutputData> out)
{
    if (!out) {
        KV_LOG_WARN(logger, "output=null");
        throw MissingOutputException();
    }
    // The first form that fits wins: questions, stream, pages, markers, then plain text. A long
    // text with markers therefore goes to paging first, and doPageOutput passes it on to be paced.
    if (out->hasInputSequenceList()) {
        inputSequenceList_ = out->getInputSequenceList();
        hasInputSequenceList_ = true;
        showCurrentStep();
        return;
    }
    if (out->getStream()) {
        startPacing(out->getOutputData(), true, out->getStream());
        return;
    }
    // A result of exactly MAX_LINES lines is still printed in one go; one line more starts paging.
    if (out->getLineCount() > MAX_LINES) {
        hasMoreOutputData_ = true;
        moreOutputData_ = std::move(out);
        doPageOutput();
        return;
    }
    if (out->containsDelay()) {
        doDelayedOutput(out->getOutputData());
        return;
    }
    // A result with null text prints nothing here, but its prompt and prompt text still follow.
    if (!out->getOutputData().isNull())
        consoleView_->append(out->getOutputData());
    if (out->displayPrompt())
        consoleView_->displayPrompt();
    if (out->getPromptText())
        consoleView_->append(*out->getPromptText());
}

// --- paging and pacing ----------------------------------------------------------------

void ConsoleController::doPageOutput()
{
    if (!moreOutputData_)
        return;
    OutputData& out = *moreOutputData_;
    const int remaining = out.getLinesRemaining();
    if (remaining > MAX_LINES) {
        // When all lines still remain, this is the first page and no marker is on the screen yet.
        // On later pages the old marker has to go before new lines are appended.
        if (remaining != out.getLineCount())
            consoleView_->deleteChars(morePromptPosition_, morePromptPosition_ + MORE.size());
        else
            consoleView_->append(QStringLiteral("\n"));
        if (out.containsDelay()) {
            // A long paced result is printed paced and whole, with no page stops.
            const QString text = out.getOutputData();
            // `out` refers to the object released here, so its text was copied first and `out` is
            // not used afterwards.
            resetMoreOutputDataFields();
            doDelayedOutput(text);
            return;
        }
        QString page;
        for (int i = 0; i < MAX_LINES; ++i)
            page += out.nextLine() + QLatin1Char('\n');
        consoleView_->append(page);
        // Recorded before the marker is appended, so it is the marker's first position, which is
        // where the next page starts deleting.
        morePromptPosition_ = consoleView_->length();
        consoleView_->append(MORE);
        return;
    }
    // The last page: with MAX_LINES + 5 lines, the first call prints MAX_LINES of them and the
    // next one finds 5 remaining and ends here.
    consoleView_->deleteChars(morePromptPosition_, morePromptPosition_ + MORE.size());
    QString rest;
    for (int i = 0; i < remaining; ++i)
        rest += out.nextLine() + QLatin1Char('\n');
    consoleView_->append(rest + QLatin1Char('\n'));
    consoleView_->displayPrompt();
    // Help stores the line the user was typing, and it returns behind the new prompt so that
    // typing can go on.
    if (out.getCommandLine() && !out.getCommandLine()->isEmpty())
        consoleView_->append(*out.getCommandLine());
    resetMoreOutputDataFields();
    // The key that asked for the last page is no input for the new command line.
    displayTypedKey_ = false;
}

void ConsoleController::doLineOutput()
{
    if (!moreOutputData_)
        return;
    OutputData& out = *moreOutputData_;
    // The last line is handled separately below because the marker has to disappear with it and
    // the prompt has to return.
    if (out.getLinesRemaining() > 1) {
        const QString line = out.nextLine() + QLatin1Char('\n');
        // The line goes in ahead of the marker, which stays at the end of the view; its recorded
        // position moves on by the line's length, break included.
        consoleView_->insertText(consoleView_->length() - static_cast<int>(MORE.size()), line);
        morePromptPosition_ += static_cast<int>(line.size());
        return;
    }
    consoleView_->deleteChars(morePromptPosition_, morePromptPosition_ + MORE.size());
    consoleView_->append(out.nextLine() + QStringLiteral("\n\n"));
    consoleView_->displayPrompt();
    if (out.getCommandLine() && !out.getCommandLine()->isEmpty())
        consoleView_->append(*out.getCommandLine());
    resetMoreOutputDataFields();
}

void ConsoleController::startPacing(const QString& text, bool displayPrompt, std::shared_ptr<OutputStream> stream)
{
    auto action = std::make_shared<OutputDelayAction>();
    action->controller = this;
    action->pending = text.isNull() ? QString(QLatin1String("")) : text;
    action->stream = std::move(stream);
    action->displayPrompt = displayPrompt;
    // Stopping the earlier output also clears pacing_, so this must come before the new action is
    // stored there.
    stopTimer();
    pacing_ = action;
    // The callback holds its own reference to the action, so the action survives when stopTimer
    // clears pacing_ in the middle of a tick.
    timer_ = std::make_unique<Timer>(DELAY_MS, [action] { action->actionPerformed(); });
    // The first piece does not wait for DELAY_MS; the interval applies between the ticks that
    // follow.
    timer_->setInitialDelay(0);
    timer_->start();
}

bool ConsoleController::abortOutput()
{
    // The local reference keeps the action alive while abort, through finish and stopTimer, clears
    // pacing_.
    const std::shared_ptr<OutputDelayAction> action = pacing_;
    // Only running output that comes from a stream can be broken off; for a plain text with
    // markers the answer is false and it prints on.
    if (!action || action->finished || !action->stream || !isTimerActive())
        return false;
    action->abort();
    return true;
}

void ConsoleController::doDelayedOutput(const QString& text) { startPacing(text, true); }

void ConsoleController::stopTimer()
{
    pacing_.reset();
    if (!timer_)
        return;
    timer_->stop();
    // The timer may be firing right now: keep it alive until the next stop.
    static thread_local std::unique_ptr<Timer> retired;
    // Destroys the timer retired by the previous stop on this thread, while the one stopped now
    // waits for the next.
    retired = std::move(timer_);
}

// --- help, completion and keys ---------------------------------------------------------

void ConsoleController::handleHelp(const QString& typed)
{
    const QString trimmedText = typed.trimmed();
    const int q = static_cast<int>(typed.indexOf(QLatin1Char('?')));
    // A question mark after a blank asks what may come next: "show ?" is parsed as "show ". Right
    // after a word, as in "sh?", the mark stays in the text for the parser. A lone "?" does not
    // count as word help.
    const bool wordHelp = trimmedText.size() != 1 && q > 0 && typed.at(q - 1) == QLatin1Char(' ');
    const QString text = wordHelp ? typed.left(typed.size() - 1) : typed;
    try {
        const QStringList words = splitWords(text);
        const QString help = modeCtx->getParser()->parseHelp(words, getNode());
        auto out = std::make_unique<OutputData>(help.isNull() ? QString(QLatin1String("")) : help);
        // Needed when the help runs over several pages: the paging code puts this line back behind
        // the prompt at the end.
        if (!text.contains(QLatin1Char('?')))
            out->setCommandLine(text);
        doOutput(std::move(out));
    } catch (const AmbiguousCommandException&) {
        consoleView_->append(QStringLiteral("\n% Ambiguous command: \"") + text + QStringLiteral("\"\n"));
        consoleView_->displayPrompt();
    } catch (const UnrecognizedCommandException&) {
        consoleView_->append(QStringLiteral("\n% Unrecognized command\n"));
        consoleView_->displayPrompt();
    } catch (const InvalidInputException&) {
        consoleView_->append(QStringLiteral("\n% Unrecognized command\n"));
        consoleView_->displayPrompt();
    } catch (const std::exception& e) {
        KV_LOG_WARN(logger, QStringLiteral("handleHelp Exception - ") + QString::fromUtf8(e.what()));
        consoleView_->append(QStringLiteral("\nHelp not supported\n"));
        consoleView_->displayPrompt();
    }
    // Puts the typed line back without its question mark, so "show ?" leaves "show " and "sh?"
    // leaves "sh". While pages are still open, this is left to the end of the paging.
    if (!hasMoreOutputData_)
        consoleView_->append(wordHelp ? text : typed.left(typed.size() - 1));
}

void ConsoleController::handleTab(KeyEvent&) { commandComplete(consoleView_->getCommandText()); }

void ConsoleController::commandComplete(const QString& text)
{
    try {
        QStringList words = splitWords(text);
        const QString completed = modeCtx->getParser()->parseCommandComplete(words);
        // The completed text goes on a fresh prompt line, so it has to be the whole command line
        // and not just the added letters. If completion fails, the handler below redraws the line
        // as it was.
        consoleView_->append(QStringLiteral("\n"));
        consoleView_->displayPrompt();
        consoleView_->append(completed);
    } catch (const std::exception& e) {
        KV_LOG_WARN(logger, QStringLiteral("commandComplete - ") + QString::fromUtf8(e.what()));
        consoleView_->redisplayLine();
    }
}

void ConsoleController::handleControlCodes(KeyEvent& e)
{
    KV_LOG_DEBUG(logger, "handleControlCodes entry");
    // While a page is waiting, Enter shows one more line and Space one more page; both return
    // before the editing keys are looked at.
    if (hasMoreOutputData_ && e.keyCode == KeyEvent::VK_ENTER) {
        doLineOutput();
        return;
    }
    if (hasMoreOutputData_ && e.keyCode == KeyEvent::VK_SPACE) {
        doPageOutput();
        KV_LOG_DEBUG(logger, "VK_SPACE has been pressed");
        return;
    }
    const bool editing = isAdvancedEditingOn();
    // With editing switched off, the key leaves its caret form, such as "^A", on the line instead
    // of moving or deleting anything.
    auto edit = [&](auto action, const char* caret) {
        if (editing)
            action();
        else
            consoleView_->append(QLatin1String(caret));
    };
    ConsoleView& v = *consoleView_;
    switch (e.keyCode) {
    case 'A': edit([&] { v.moveToBeginningOfLastLine(); }, "^A"); break;
    case 'B': edit([&] { v.moveCursorBack(1); }, "^B"); break;
    // Gives up the typed line: a new prompt appears and nothing is run.
    case 'C':
        v.append(QStringLiteral("\n"));
        v.displayPrompt();
        break;
    case 'D': edit([&] { v.deleteCharsAtCursor(1); }, "^D"); break;
    case 'E': edit([&] { v.moveToEndOfLastLine(); }, "^E"); break;
    case 'F': edit([&] { v.moveCursorAhead(1); }, "^F"); break;
    case 'K': edit([&] { v.killRestOfLine(); }, "^K"); break;
    // The keys from here on act whether or not editing is switched on.
    case 'N': v.displayNextInHistory(); break;
    case 'P': v.displayPreviousInHistory(); break;
    case 'R': v.redisplayLine(); break;
    case 'U': v.blankOutCommandLine(); break;
    case 'W': v.deleteWordAtCursor(); break;
    case 'Z': handleControlZ(); break;
    default: break;
    }
}

void ConsoleController::handleEscapeCodes(KeyEvent& e)
{
    if (e.keyCode == 'B') {
        KV_LOG_DEBUG(logger, "handleEscapeCodes ESC-B");
        // With editing off, the escape keys do nothing at all, unlike the control keys, which
        // print their caret form.
        if (isAdvancedEditingOn())
            consoleView_->moveCursorBackward();
    } else if (e.keyCode == 'F') {
        KV_LOG_DEBUG(logger, "handleEscapeCodes ESC-F");
        if (isAdvancedEditingOn())
            consoleView_->moveCursorForward();
    }
}

void ConsoleController::handleControlZ()
{
    KV_LOG_DEBUG(logger, "handleControlZ CTRL-Z");
    // In the VLAN database mode the key has no effect: the mode stays, and not even a new prompt
    // is printed.
    if (modeCtx->getModeType() == ModeConstants::SWITCH_2950_VLAN_DATABASE_MODE)
        return;
    modeCtx->change(ModeConstants::MODE_CHANGE_CTRLZ);
    consoleView_->append(QStringLiteral("\n"));
    consoleView_->displayPrompt();
}

void ConsoleController::handleCtrlShift6X()
{
    if (!console_) {
        KV_LOG_DEBUG(logger, "CONSOLE is NULL");
        return;
    }
    // Only a telnet session has a parent to go back to; in the console's own session the key
    // sequence does nothing.
    if (!modeCtx->isTelnet())
        return;
    const Node* primary = console_->getPrimaryNode();
    if (!primary || primary->getModel() == NodeModel::Host || primary->getModel() == NodeModel::WirelessHost)
        return;
    Node* device = getNode();
    if (!device)
        return;
    // The session keeps its state; the parent session takes the view.
    console_->switchSession(TelnetEvent(TelnetEvent::SWITCH, device, device, -1));
    // Asked after the switch, whose session number -1 means back to the parent. If the console
    // refused the event, this controller is still the current one and nothing may be printed.
    ConsoleController* parent = console_->getController();
    if (parent == this)
        return;
    // The X that ended the escape is no input of the parent's line.
    parent->setDisplayTypedKey(false);
    // The parent and this session share one view, and the switch has already made the parent its
    // controller.
    consoleView_->append(QStringLiteral("\n"));
    consoleView_->displayPrompt();
}

// --- prompt steps, start-up and login ----------------------------------------------------

void ConsoleController::appendInputSequenceInitMessage(InputSequence& step)
{
    if (step.getPosition() == 0 && !step.getInitMessage().isEmpty())
        consoleView_->append(step.getInitMessage());
}

void ConsoleController::appendInputSequenceLine(InputSequence& step)
{
    const QString line = step.nextLine();
    // A line with markers is paced without a prompt at its end, because the line itself is the
    // question and the answer follows it.
    if (!line.contains(DELAY))
        consoleView_->append(line);
    else
        startPacing(line, false);
}

void ConsoleController::showCurrentStep()
{
    InputSequence* step = inputSequenceList_ ? inputSequenceList_->getCurrent() : nullptr;
    // With no step left the sequence is over: its state is cleared first, so the next line typed
    // is a command again.
    if (!step) {
        endInputSequence();
        consoleView_->append(QStringLiteral("\n"));
        consoleView_->displayPrompt();
        return;
    }
    appendInputSequenceInitMessage(*step);
    appendInputSequenceLine(*step);
}

void ConsoleController::endInputSequence()
{
    inputSequenceList_.reset();
    hasInputSequenceList_ = false;
}

void ConsoleController::doInputSequence(const QString& answer)
{
    if (!inputSequenceList_ || !inputSequenceList_->getCurrent())
        return;
    // Keep the list alive while its own actions replace it.
    const std::shared_ptr<InputSequenceList> list = inputSequenceList_;
    InputSequence& step = *list->getCurrent();
    // A hidden answer is a password: only its length goes to the log.
    KV_LOG_DEBUG(logger, QStringLiteral("inputStr='")
                             + (step.isHideInput() ? QString(answer.size(), QLatin1Char('*')) : answer)
                             + QLatin1Char('\''));
    appendInputSequenceInitMessage(step);
    if (step.match(answer)) {
        const int code = step.getSuccessAction();
        KV_LOG_DEBUG(logger, QStringLiteral("successAction='") + QString::number(code) + QLatin1Char('\''));
        switch (code) {
        case InputSequence::SAVE_NEXT:
            // The answer is kept under the index of its step, so it must be stored before the
            // index moves on; buildCommandLine later makes the line from the list.
            list->putArgument(list->getCurrentIndex(), answer);
            list->incrementCurrentIndex();
            showCurrentStep();
            return;
        case InputSequence::NEXT:
            list->incrementCurrentIndex();
            showCurrentStep();
            return;
        case InputSequence::SAVE_EXECUTE_CMD:
        case InputSequence::EXECUTE_CMD: {
            if (code == InputSequence::SAVE_EXECUTE_CMD)
                list->putArgument(list->getCurrentIndex(), answer);
            hasInputSequenceList_ = false;
            // Marks the answer as given, so that the command run by execute below can find it in
            // the mode context; runCommand clears both values after that run.
            modeCtx->setAnswerAccepted(true);
            modeCtx->setAnswer(answer);
            const QString line = list->buildCommandLine();
            if (code == InputSequence::SAVE_EXECUTE_CMD)
                KV_LOG_DEBUG(logger, QStringLiteral("cla = ") + maskedForLog(line));
            // Cleared before execute, not after it, because the command may ask something new and
            // store its own list here.
            inputSequenceList_.reset();
            execute(line);
            return;
        }
        case InputSequence::DISPLAY_MSG:
            resetLastCommand();
            // `step` can still be used below, since the local `list` keeps it alive after the
            // member is cleared.
            endInputSequence();
            consoleView_->append(step.getSuccessValue() + QStringLiteral("\n"));
            consoleView_->displayPrompt();
            return;
        default:
            // An unknown code closes the sequence and returns to the prompt, so the console does
            // not stay stuck in a question.
            KV_LOG_WARN(logger, QStringLiteral("the InputSequence SuccessAction ") + QString::number(code)
                                    + QStringLiteral(" is unknown."));
            resetLastCommand();
            endInputSequence();
            consoleView_->append(QStringLiteral("\n"));
            consoleView_->displayPrompt();
            return;
        }
    }
    // A wrong answer is asked for again while the step has lines left. The login's three equal
    // lines thus allow three tries before the failure action applies.
    if (step.getLinesRemaining() > 0) {
        step.clearInput();
        appendInputSequenceLine(step);
        return;
    }
    const int code = step.getFailureAction();
    KV_LOG_DEBUG(logger, QStringLiteral("failureAction='") + QString::number(code) + QLatin1Char('\''));
    switch (code) {
    case InputSequence::NEXT:
        list->incrementCurrentIndex();
        showCurrentStep();
        return;
    case InputSequence::EXECUTE_CMD: {
        consoleView_->append(step.getFailureValue());
        // As on success, the sequence is closed before the line runs, so the line meets a console
        // without an open question.
        hasInputSequenceList_ = false;
        const QString line = list->buildCommandLine();
        inputSequenceList_.reset();
        // Only the logins run a line on refusal, and theirs is "exit".
        if (line.trimmed() == QLatin1String("exit"))
            exitAfterLogin();
        else
            execute(line);
        return;
    }
    case InputSequence::DISPLAY_MSG:
        // Printed as it stands: the success message gets a line break added, but this text has to
        // bring its own before the prompt.
        consoleView_->append(step.getFailureValue());
        resetLastCommand();
        endInputSequence();
        consoleView_->displayPrompt();
        return;
    case InputSequence::EXIT:
        resetLastCommand();
        endInputSequence();
        consoleView_->append(QStringLiteral("\n"));
        consoleView_->displayPrompt();
        return;
    case InputSequence::REPEAT:
        consoleView_->append(step.getFailureValue());
        step.reset();
        // Asks the question directly and not through showCurrentStep, which would also consider
        // the opening message.
        appendInputSequenceLine(step);
        return;
    default:
        KV_LOG_WARN(logger, QStringLiteral("the InputSequence FailureAction ") + QString::number(code)
                                + QStringLiteral(" is unknown."));
        resetLastCommand();
        endInputSequence();
        consoleView_->append(QStringLiteral("\n"));
        consoleView_->displayPrompt();
        return;
    }
}

bool ConsoleController::abandonInputSequence()
{
    // False tells the caller that nothing was broken off, either because no question is open or
    // because the list must be answered.
    if (!inputSequenceList_ || !inputSequenceList_->isAbandonable())
        return false;
    resetLastCommand();
    endInputSequence();
    consoleView_->append(QStringLiteral("\n"));
    consoleView_->displayPrompt();
    return true;
}

void ConsoleController::resetLastCommand()
{
    // Used where a sequence ends without running its line, so that the command does not keep what
    // it had gathered for it.
    CommandFactory& factory = CommandFactory::getInstance();
    const auto name = factory.getLastCommand();
    if (!name)
        return;
    try {
        factory.getCommand(*name).reset();
        KV_LOG_DEBUG(logger, QStringLiteral("Command ") + *name + QStringLiteral(" reset."));
    } catch (const std::exception& e) {
        // A failure is logged and not passed on, because the callers still have to close the
        // sequence and show the prompt.
        KV_LOG_WARN(logger, QStringLiteral("Unable to reset the last command - ") + QString::fromUtf8(e.what()));
    }
}

void ConsoleController::handleInitialization(KeyEvent& e)
{
    // A telnet session starts with the first event it gets, whatever the key.
    if (modeCtx->isTelnet()) {
        setInitialized(true);
        if (loginRequired())
            handleLogin();
        else
            consoleView_->displayPrompt();
        return;
    }
    // The console's own session waits for a plain Enter: releases, other keys and Enter with a
    // modifier are ignored, and the session stays uninitialized.
    if (!(e.isPressed() && e.keyCode == KeyEvent::VK_ENTER && e.noModifiers()))
        return;
    setInitialized(true);
    consoleView_->setEditable(true);
    if (const auto motd = DeviceSettings::text(getNode(), QStringLiteral("BANNER_MOTD")))
        consoleView_->append(*motd + QStringLiteral("\n"));
    consoleView_->moveToEndOfLastLine();
    consoleView_->setCaretVisible(true);
    if (loginRequired())
        handleLogin();
    else
        consoleView_->displayPrompt();
}

void ConsoleController::linePasswordLogin()
{
    const bool telnet = modeCtx->isTelnet();
    const auto password =
        DeviceSettings::password(getNode(), telnet ? QStringLiteral("LINE_VTY_PASSWORD") : QStringLiteral("LINE_CON_PASSWORD"));
    // Without a line password a telnet session cannot log in, so it is closed at once instead of
    // asking.
    if (telnet && !password) {
        consoleView_->append(QStringLiteral("\nPassword required, but none set\n"));
        exitAfterLogin();
        return;
    }
    // The console's own session has already printed this banner in handleInitialization, so it is
    // repeated here for telnet alone.
    if (telnet) {
        if (const auto motd = DeviceSettings::text(getNode(), QStringLiteral("BANNER_MOTD")))
            consoleView_->append(*motd + QStringLiteral("\n"));
    }
    const auto banner = DeviceSettings::text(getNode(), QStringLiteral("BANNER_LOGIN"));
    const QString head = (banner ? *banner + QStringLiteral("\n") : QStringLiteral("\n"))
        + QStringLiteral("User Access Verification\n\n");
    const QString pw = password.value_or(QString());
    const QString line = QStringLiteral("Password: ");
    // The question and the expected password are given three times, once for each try. A match
    // ends the login at the prompt; after the last miss the bad-password text appears and the
    // "exit" line from startLogin runs.
    auto step = std::make_shared<InputSequence>(QStringList{line, line, line}, QStringList{pw, pw, pw},
                                                InputSequence::DISPLAY_MSG, InputSequence::EXECUTE_CMD,
                                                QStringLiteral("% Bad Passwords\n\n"), QString(QLatin1String("")),
                                                head, true, false, false);
    startLogin(std::move(step));
}

void ConsoleController::startLogin(std::shared_ptr<InputSequence> step)
{
    // The single argument "exit" is what buildCommandLine gives back when the login fails, and
    // doInputSequence compares against exactly that word.
    auto list = std::make_shared<InputSequenceList>(std::move(step), QStringList{QStringLiteral("exit")});
    // Keeps abandonInputSequence from ending the login, which would otherwise put the user at the
    // prompt without a password.
    list->setAbandonable(false);
    doOutput(std::make_unique<OutputData>(std::move(list)));
}

void ConsoleController::exitAfterLogin()
{
    const QString line = QStringLiteral("exit");
    KV_LOG_INFO(logging::commandLogger(), logging::visible(getName() + QStringLiteral(" - ") + line));
    try {
        // Runs the exit command by its class name, without the parser, so closing the session does
        // not depend on what the current mode's grammar accepts. Failures are caught here because
        // execute's handlers are not around this call.
        runCommand({line}, ExitCommand::NAME);
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("command name=") + ExitCommand::NAME + QStringLiteral(" - ")
                                 + QString::fromUtf8(e.what()));
        consoleView_->append(QStringLiteral("% Incomplete command.\n"));
        consoleView_->displayPrompt();
    }
}

bool ConsoleController::resumeTelnetSession(int userMode, int privilegedMode)
{
    KV_LOG_DEBUG(logger, "entry");
    const auto* device = dynamic_cast<const AbstractNode*>(getNode());
    if (!device || device->getTelnetSessions().getSize() == 0)
        return false;
    KV_LOG_DEBUG(logger, "has telnet sessions");
    // Compared with the types the modes report: a 4000 switch's modes report
    // the 3550's codes, and its sessions move into the 3550's mode objects.
    ModeFactory& modes = ModeFactory::getInstance();
    // Translates a mode code into the type its mode object reports, and falls back to the code
    // itself when there is no such mode.
    const auto reported = [&](int code) {
        const Mode* mode = modes.getMode(code);
        return mode ? mode->getType() : code;
    };
    const int type = modeCtx->getModeType();
    if (type != reported(userMode) && type != reported(privilegedMode))
        return false;
    const auto active = device->getTelnetSessions().getActiveSession();
    // Sessions can be open without one being active; the caller then gets false and nothing is
    // run.
    if (!active)
        return false;
    // Resuming works as if the user had typed the session's number: for id 2 the line "2" goes
    // through the parser. The result is true even if that line fails.
    execute(QString::number(active->getId()));
    return true;
}

void ConsoleController::breakIntoRomMonitorMode()
{
    // The break works only while reload is the last command; after any other command it is
    // ignored.
    const auto last = CommandFactory::getInstance().getLastCommand();
    if (!last || *last != QLatin1String("com.plexavian.commands.ReloadCommand"))
        return;
    // The command, the timer and the open question are all closed before the mode changes, so no
    // later tick or answer can write behind the monitor's prompt.
    resetLastCommand();
    stopTimer();
    endInputSequence();
    modeCtx->change(ModeConstants::MODE_CHANGE_ROM_MONITOR);
    consoleView_->append(QStringLiteral("\nPC = 0xfff0ab6c, Vector = 0x500, SP = 0x80004394\n\n"
                                        "monitor: command \"boot\" aborted due to user interrupt\n"));
    consoleView_->displayPrompt();
}

}  // namespace kv
