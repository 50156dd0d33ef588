/*
 * Turns the key events of a console into edits of its text and calls on its controller. Text
 * changes go through setText, insertText and removeText, which keep the start of the last line and
 * the count of line breaks in step with the storage that a subclass provides, and cut old lines.
 * The last line is the live one while it starts with a prompt; what follows the prompt is the
 * command. Keys that arrive during paced output queue up and are replayed in order; the others go
 * straight to routeKey, where the first matching step takes the key. Asynchronous output may
 * interrupt a typed line, which is saved and redrawn when the user goes on. The headless view at
 * the end keeps the text in a string, and free functions give the start texts and prompts by kind
 * of console.
 */
#include "console/ConsoleView.h"

#include "console/ConsoleController.h"
#include "modes/ModeConstants.h"
#include "commands/DeviceSettings.h"
#include "commands/InputSequence.h"
#include "network/device/Node.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QRegularExpression>

namespace kv {

namespace {

auto logger = logging::getLogger("ConsoleView");

// Key events held while output is paced: thousands of keystrokes, more than
// anyone types during one output, yet a bound for a key held down all along.
constexpr std::size_t kMaxTypedAhead = 30000;

// Marks by which isDebugStatement tells a line that begins with a prompt from a line of output.
const QStringList& promptMarks()
{
    static const QStringList marks{QStringLiteral(">"),
                                   QStringLiteral("#"),
                                   QStringLiteral("(config)#"),
                                   QStringLiteral("(config-if)#"),
                                   QStringLiteral("(config-subif)#"),
                                   QStringLiteral("(config-line)#"),
                                   QStringLiteral("(config-router)#"),
                                   QStringLiteral("rommon 1 > "),
                                   QStringLiteral("(vlan)#")};
    return marks;
}

}  // namespace

void ConsoleView::reinitialize()
{
    // Clearing the initialized flag sends the next keys to the start screen step of routeKey, and
    // getPromptText yields nothing until the flag is set again.
    setText(QString());
    append(getInitMessage());
    if (controller_)
        controller_->setInitialized(false);
}

QString ConsoleView::getPromptText() const
{
    if (!controller_)
        return QString(QLatin1String(""));
    if (controller_->hasInputSequenceList()) {
        // During a prompt step the question itself is the prompt, but only its part after the last
        // line break: "Note\nName: " gives "Name: ". Without a break lastIndexOf gives -1, so
        // mid(0) keeps the whole text. This lets getCommandText read the answer the same way as a
        // command.
        const InputSequence* step = controller_->getInputSequenceList()->getCurrent();
        const QString last = step ? step->getLastLine() : QString();
        return last.mid(last.lastIndexOf(QLatin1Char('\n')) + 1);
    }
    if (!controller_->isInitialized())
        return QString(QLatin1String(""));
    ModeContext& context = controller_->getModeContext();
    const QString prompt = context.getPrompt();
    // A host mode's prompt is complete by itself; other modes get the device's HOSTNAME in front,
    // so "R1" and "#" make "R1#". Without that setting the bare prompt is used.
    if (context.isHostMode())
        return prompt;
    const auto host = DeviceSettings::text(controller_->getNode(), QStringLiteral("HOSTNAME"));
    return host ? *host + prompt : prompt;
}

void ConsoleView::setText(const QString& text)
{
    // For "ab\ncd" the break is at 2 and the last line starts at 3; without a break -1 + 1 gives
    // 0. Both counters must be right before trimScrollBack runs, because it relies on them.
    lastLineStart_ = static_cast<int>(text.lastIndexOf(QLatin1Char('\n'))) + 1;
    lineBreaks_ = static_cast<int>(text.count(QLatin1Char('\n')));
    replaceText(text);
    trimScrollBack();
}

void ConsoleView::insertText(int offset, const QString& text)
{
    offset = qBound(0, offset, length());
    // Text put in above the last line only shifts that line. Otherwise a break within the new text
    // starts a new last line: with the line starting at 10, "ab\ncd" inserted at 12 moves the
    // start to 12 + 2 + 1 = 15. An insert exactly at the start, without a break, becomes part of
    // the line and leaves the start alone.
    if (offset < lastLineStart_) {
        lastLineStart_ += static_cast<int>(text.size());
    } else {
        const qsizetype lineBreak = text.lastIndexOf(QLatin1Char('\n'));
        if (lineBreak >= 0)
            lastLineStart_ = offset + static_cast<int>(lineBreak) + 1;
    }
    lineBreaks_ += static_cast<int>(text.count(QLatin1Char('\n')));
    insertTextAt(offset, text);
    trimScrollBack();
}

void ConsoleView::trimScrollBack()
{
    // The slack of a tenth saves cutting on each new line: with a limit of 1000, nothing happens
    // up to 1100 breaks, and at 1101 the oldest 101 lines go at once.
    if (lineBreaks_ - scrollBackLines_ <= scrollBackLines_ / 10)
        return;
    // While a listing waits at its "--More--" the text keeps its offsets; the first insertText or
    // setText after the listing has ended makes up for the skipped cut.
    if (controller_ && controller_->hasMoreOutputData())
        return;
    const QString all = text();
    int cut = 0;
    // Each pass steps just past one more break: in "a\nb\nc" two passes move the cut from 0 to 2
    // to 4. This needs an exact lineBreaks_, since a search that finds nothing would put the cut
    // back to 0.
    for (int n = lineBreaks_ - scrollBackLines_; n > 0; --n)
        cut = static_cast<int>(all.indexOf(QLatin1Char('\n'), cut)) + 1;
    removeText(0, cut);
}

void ConsoleView::removeText(int offset, int length)
{
    offset = qBound(0, offset, this->length());
    length = qBound(0, length, this->length() - offset);
    // The breaks must be counted before the removal, while the span can still be read.
    lineBreaks_ -= static_cast<int>(QStringView(text()).mid(offset, length).count(QLatin1Char('\n')));
    removeTextAt(offset, length);
    // A span that ends before the last line's start leaves the break in front of that line alone,
    // so the start just moves back: from 10 to 7 when 3 characters go. Offset 0 is a case of its
    // own below because lastIndexOf takes a start of -1 as the last character and would search the
    // whole text.
    if (offset + length < lastLineStart_)
        lastLineStart_ -= length;
    else if (offset < lastLineStart_)
        // The last line break went: the line now starts after the one before the span.
        lastLineStart_ = offset == 0 ? 0 : static_cast<int>(text().lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
}

// Appends output that no command asked for, first saving the typed command if the last line is a
// live one. An empty command is saved as well, so a set interruptedCommand_ means that a prompt
// was interrupted, not that something had been typed.
void ConsoleView::appendAsynchronous(const QString& text)
{
    // Output after output keeps what the live line held before the first of them.
    if (controller_ && controller_->isInitialized() && !controller_->hasInputSequenceList()
        && !controller_->hasMoreOutputData() && !isDebugStatement()) {
        interruptedCommand_ = getCommandText();
        const int typed = static_cast<int>(interruptedCommand_->size());
        // The caret is kept as a distance from the end, because the line will be redrawn at
        // another offset. A caret above the command counts as being at its end, distance 0.
        interruptedCaretFromEnd_ = caretPosition() >= commandStart() ? qBound(0, length() - caretPosition(), typed) : 0;
    }
    append(text);
}

// Redraws the prompt and the saved command below asynchronous output; true only if it did so. The
// saved command is dropped even when the result is false, so calling this again is harmless and
// callers need not check first.
bool ConsoleView::resumeLiveLine()
{
    if (!interruptedCommand_)
        return false;
    const QString command = *interruptedCommand_;
    interruptedCommand_.reset();
    // A prompt printed since (a command's result, a cancelled listing) already made a live line.
    if (!controller_ || controller_->hasInputSequenceList() || controller_->hasMoreOutputData() || !isDebugStatement())
        return false;
    // Output that ended with a line break has left an empty last line, and the prompt can go
    // there; otherwise it needs a new line.
    if (!getLastLineOfText().isEmpty())
        append(QStringLiteral("\n"));
    displayPrompt();
    append(command);
    // The caret comes back where it was in the line.
    setCaretPosition(length() - interruptedCaretFromEnd_);
    interruptedCaretFromEnd_ = 0;
    return true;
}

QString ConsoleView::getLastLineOfText() const { return text().mid(getIndexOfLastLine()); }

// True if the last line is output or empty, so that it holds no command. During a prompt step it
// is always false, since a question need not contain a prompt mark.
bool ConsoleView::isDebugStatement() const
{
    if (controller_ && controller_->hasInputSequenceList())
        return false;
    const QString last = getLastLineOfText();
    if (last.isEmpty())
        return true;
    // Only as many characters as the prompt has are searched, so that marks further on in a line
    // of output do not count. With the prompt "R1#", "R1#show" is live, while "%LINK #1" is
    // checked as "%LI" and is output. An empty prompt, as on the start screen, matches nothing.
    const QString head = last.left(getPromptText().size());
    for (const QString& mark : promptMarks()) {
        if (head.contains(mark))
            return false;
    }
    return true;
}

QString ConsoleView::getCommandText() const
{
    if (isDebugStatement())
        return QString(QLatin1String(""));
    return getLastLineOfText().mid(getPromptText().size());
}

void ConsoleView::redisplayLine()
{
    // After asynchronous output, resuming the line is the redisplay.
    if (resumeLiveLine()) {
        moveToEndOfLastLine();
        return;
    }
    // The command has to be read before the line break is appended, for after it the last line is
    // empty and would give no command.
    const QString command = getCommandText();
    append(QStringLiteral("\n"));
    displayPrompt();
    append(command);
    moveToEndOfLastLine();
}

void ConsoleView::moveCursorBack(int n)
{
    // A move that would pass the command's start is refused as a whole, not shortened, so the
    // caret stays out of the prompt.
    if (caretPosition() - n >= commandStart())
        setCaretPosition(caretPosition() - n);
}

void ConsoleView::moveCursorAhead(int n)
{
    if (caretPosition() + n <= length())
        setCaretPosition(caretPosition() + n);
}

// Gives the text positions of the command's words, endPos being the last character of a word. For
// "R1#show ip", with the command starting at 3, the bounds are 3 to 6 and 8 to 9.
QList<ConsoleView::WordBounds> ConsoleView::getWordBounds() const
{
    QList<WordBounds> bounds;
    const QString command = getCommandText();
    int w = 0;
    while (w < command.size() && command.at(w).isSpace())
        ++w;
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n]+"));
    int start = commandStart() + w;
    for (const QString& word : command.mid(w).split(blanks, Qt::SkipEmptyParts)) {
        const WordBounds b{start, start + static_cast<int>(word.size()) - 1};
        bounds.append(b);
        start = b.endPos + 2;
    }
    return bounds;
}

void ConsoleView::moveCursorForward()
{
    const auto bounds = getWordBounds();
    if (bounds.isEmpty())
        return;
    const int p = caretPosition();
    if (p < bounds.first().startPos) {
        setCaretPosition(bounds.first().endPos + 1);
        return;
    }
    for (const WordBounds& b : bounds) {
        if (b.startPos <= p && p <= b.endPos) {
            // A word that ends the text has nothing behind it, so a blank is added for the caret
            // to land on; that blank becomes part of the command.
            if (b.endPos + 1 >= length())
                append(QStringLiteral(" "));
            setCaretPosition(b.endPos + 1);
            return;
        }
    }
}

// Moves to the start of the word the caret is in or just behind, or from a word's start to the
// word before. With bounds 3 to 6 and 8 to 9, the caret goes from 10 to 8, then to 3, and stays
// there.
void ConsoleView::moveCursorBackward()
{
    const auto bounds = getWordBounds();
    if (bounds.isEmpty())
        return;
    const int p = caretPosition();
    if (p <= bounds.first().startPos) {
        setCaretPosition(bounds.first().startPos);
        return;
    }
    for (int i = 0; i < bounds.size(); ++i) {
        const WordBounds& b = bounds.at(i);
        if (p == b.startPos && i > 0) {
            setCaretPosition(bounds.at(i - 1).startPos);
            return;
        }
        if (b.startPos < p && p <= b.endPos + 1) {
            setCaretPosition(b.startPos);
            return;
        }
    }
}

void ConsoleView::deleteCharsAtCursor(int n)
{
    const int caret = caretPosition();
    // Clipped to what is left of the text, so at the end n is 0 and nothing happens.
    n = qMin(n, length() - caret);
    if (n > 0) {
        deleteChars(caret, caret + n);
        setCaretPosition(caret);
    }
}

void ConsoleView::deleteWordAtCursor()
{
    // The words of asynchronous output are no typed words.
    resumeLiveLine();
    const QString all = text();
    const int caret = caretPosition();
    // The span runs from the blank before the caret, but never from before the command, to the
    // next blank or the end. In "R1#show ip route" with the caret at 9 it is 7 to 10, so " ip"
    // goes together with its leading blank and "R1#show route" remains.
    const int start = qMax(commandStart(), static_cast<int>(all.lastIndexOf(QLatin1Char(' '), caret - 1)));
    int end = static_cast<int>(all.indexOf(QLatin1Char(' '), caret));
    if (end < 0)
        end = length();
    if (start >= end)
        return;
    deleteChars(start, end);
    setCaretPosition(start);
}

void ConsoleView::blankOutCommandLine()
{
    resumeLiveLine();
    const int start = commandStart();
    if (start < length())
        deleteChars(start, length());
    moveToEndOfLastLine();
}

void ConsoleView::displayPreviousInHistory()
{
    // The interrupted line comes back first so that there is a prompt to append the history entry
    // to; blankOutCommandLine then clears the typed command behind it.
    resumeLiveLine();
    blankOutCommandLine();
    if (controller_)
        append(controller_->getModeContext().getPreviousInHistory());
}

void ConsoleView::displayNextInHistory()
{
    resumeLiveLine();
    blankOutCommandLine();
    if (controller_)
        append(controller_->getModeContext().getNextInHistory());
}

void ConsoleView::deleteChars(int start, int end)
{
    start = qBound(0, start, length());
    end = qBound(start, end, length());
    const int caret = caretPosition();
    removeText(start, end - start);
    // Sets the caret independently of what removeTextAt did to it: before the span it keeps its
    // index, behind the span it moves back by the span's length. Deleting 3 to 6 takes a caret
    // from 8 to 5.
    setCaretPosition(qMin(caret, length()));
    if (caret >= end)
        setCaretPosition(caret - (end - start));
}

// Called before Return, "?" and Tab are handled, since typeText inserts at the caret: a Return in
// mid-line would otherwise split the command on the screen.
void ConsoleView::caretFix()
{
    if (caretPosition() != length())
        moveToEndOfLastLine();
}

void ConsoleView::typeText(const QString& typed)
{
    if (!isEditable())
        return;
    // A caret left in a line that asynchronous output ended takes the line
    // along; anywhere else above the live line the key only fetches the caret.
    if (caretPosition() < getIndexOfLastLine() && !(interruptedCommand_ && resumeLiveLine())) {
        moveToEndOfLastLine();
        return;
    }
    // A line break does not bring an interrupted command back here; for a plain Return, routeKey
    // has settled that beforehand.
    if (typed != QLatin1String("\n"))
        resumeLiveLine();
    insertText(caretPosition(), typed);
}

void ConsoleView::handleBackSpace(KeyEvent& e)
{
    // Deleting the previous character belongs to the key press, never the typed character.
    // Asynchronous output above the caret is no typed text: it is never erased.
    if (e.isPressed() && isEditable() && interruptedCommand_ && !interruptedCommand_->isEmpty())
        resumeLiveLine();
    // The caret must be behind the command's start, so the prompt cannot be erased. The event is
    // consumed even when nothing was deleted.
    if (e.isPressed() && caretPosition() > commandStart() && isEditable() && !isDebugStatement()) {
        const int caret = caretPosition();
        removeText(caret - 1, 1);
        setCaretPosition(caret - 1);
    }
    e.consume();
}

void ConsoleView::handleRegularCodes(int code, KeyEvent& e)
{
    switch (code) {
    case KeyEvent::VK_LEFT: moveCursorBack(1); break;
    case KeyEvent::VK_UP: displayPreviousInHistory(); break;
    case KeyEvent::VK_RIGHT: moveCursorAhead(1); break;
    case KeyEvent::VK_DOWN: displayNextInHistory(); break;
    case KeyEvent::VK_ENTER: typeText(QStringLiteral("\n")); break;
    // Home and End move within the typed command: the prompt is no text to edit.
    case KeyEvent::VK_HOME: moveToBeginningOfLastLine(); break;
    case KeyEvent::VK_END: moveToEndOfLastLine(); break;
    case KeyEvent::VK_PAGE_UP: scrollPage(-1); break;
    case KeyEvent::VK_PAGE_DOWN: scrollPage(1); break;
    case KeyEvent::VK_DELETE:
        if (caretPosition() < length() && caretPosition() >= getIndexOfLastLine())
            deleteCharsAtCursor(1);
        break;
    default: break;
    }
    e.consume();
}

void ConsoleView::processKeyEventHelper(KeyEvent& e)
{
    // A key without a code stands for its character only when that is a
    // control character (Backspace, Delete): a printable one such as "%" or
    // "(" shares its number with an arrow key and must type itself.
    const QChar ch = e.keyChar;
    const bool control = !ch.isNull() && (ch.unicode() < 0x20 || ch.unicode() == 0x7F);
    const int code = e.keyCode != 0 ? e.keyCode : control ? ch.unicode() : KeyEvent::VK_UNDEFINED;
    if (code == KeyEvent::VK_BACK_SPACE) {
        handleBackSpace(e);
        return;
    }
    // Presses do the editing and cursor keys, typed events put in the characters. A key that sends
    // both therefore inserts its character once, as the press of a letter ends in the default case
    // of handleRegularCodes.
    if (e.isPressed()) {
        if (!e.ctrl)
            handleRegularCodes(code, e);
        return;
    }
    if (e.isTyped() && !e.consumed) {
        const QChar c = e.keyChar;
        if (c >= QLatin1Char(' ') && c.unicode() != 0x7F && !e.ctrl)
            typeText(QString(c));
    }
}

void ConsoleView::handleQuestionMark(KeyEvent& e)
{
    // The "?" is typed first, so it stays visible and is part of the text that handleHelp gets, as
    // in "show ?".
    processKeyEventHelper(e);
    controller_->handleHelp(getCommandText());
}

void ConsoleView::processKeyEvent(KeyEvent& e)
{
    ConsoleController* c = controller_;
    if (!c)
        return;
    // 1. Paced output is printing: the escape sequence or Ctrl-C breaks off a
    // run such as a ping or a traceroute; every other key waits its turn.
    if (c->isTimerActive()) {
        const bool breakKey = e.isPressed() && e.ctrl && (e.keyCode == 'C' || (e.shift && e.keyCode == '6'));
        // abortOutput is false when the output is no stream; the break key then queues like the
        // others. With the queue full the key is dropped, but still consumed.
        if (!(breakKey && c->abortOutput()) && typedAhead_.size() < kMaxTypedAhead)
            typedAhead_.push_back(e);
        e.consume();
        return;
    }
    // Keys typed ahead go first.
    if (!typedAhead_.empty()) {
        // Pacing is over but older keys still wait: the new one joins the end, so that the order
        // of typing is kept.
        typedAhead_.push_back(e);
        e.consume();
        replayTypedAhead();
        return;
    }
    routeKey(e);
}

void ConsoleView::replayTypedAhead()
{
    // Handling a key may lead back here. The inner call returns at once, and the outer loop takes
    // whatever was queued meanwhile.
    if (replaying_)
        return;
    replaying_ = true;
    // A key may start paced output again (a typed-ahead command): the rest waits for its end.
    while (!typedAhead_.empty() && controller_ && !controller_->isTimerActive()) {
        // The key is copied and removed before it is routed, because routing may add to the queue.
        // Its consumed flag is cleared since processKeyEventHelper ignores a consumed typed
        // character.
        KeyEvent e = typedAhead_.front();
        typedAhead_.pop_front();
        e.consumed = false;
        routeKey(e);
    }
    replaying_ = false;
}

void ConsoleView::routeKey(KeyEvent& e)
{
    ConsoleController* c = controller_;
    if (!c)
        return;
    // 2. The start screen.
    if (!c->isInitialized()) {
        if (e.isPressed() && e.ctrl && e.shift && e.keyCode == '6') {
            KV_LOG_DEBUG(logger, "SHIFT_CTRL_6 has been pressed");
            c->setCtrlShift6(true);
        } else if (e.isPressed()) {
            // Ctrl-Shift-6 arms the sequence and X completes it; another press disarms it.
            // Releases do not count, so letting go of the first keys keeps it armed.
            if (c->isCtrlShift6() && e.keyCode == 'X') {
                c->setCtrlShift6(false);
                c->handleCtrlShift6X();
                // The press of X is followed by its typed character. With this flag off, step 17
                // drops one typed character and turns the flag on again.
                c->setDisplayTypedKey(false);
            } else {
                c->setCtrlShift6(false);
            }
        }
        c->handleInitialization(e);
        return;
    }
    // 3. Escape held.
    if (e.keyCode == KeyEvent::VK_ESCAPE) {
        if (e.isPressed())
            escapeDown_ = true;
        else if (e.isReleased())
            escapeDown_ = false;
    }
    const bool isReturn = e.isPressed() && e.keyCode == KeyEvent::VK_ENTER && e.noModifiers();
    // 4. Prompt steps.
    if (c->hasInputSequenceList()) {
        InputSequence* s = c->getInputSequenceList()->getCurrent();
        if (isReturn) {
            // A hidden answer is not on the screen, so it comes from the step's own buffer. A
            // visible one is read before Return is typed, as the line break starts a new last
            // line. The log shows a hidden answer as asterisks only.
            QString answer = s && s->isHideInput() ? s->getInput() : getCommandText();
            KV_LOG_DEBUG(logger, QStringLiteral("processKeyEvent InputSeq  cl='")
                                     + (s && s->isHideInput() ? QString(answer.size(), QLatin1Char('*')) : answer)
                                     + QLatin1Char('\''));
            // Return alone is passed on as one blank, so doInputSequence gets a non-empty text
            // here.
            if (answer.isEmpty())
                answer = QStringLiteral(" ");
            caretFix();
            processKeyEventHelper(e);
            c->doInputSequence(answer);
            return;
        }
        if (e.isPressed() && e.ctrl && e.keyCode == KeyEvent::VK_CANCEL) {
            KV_LOG_WARN(logger, "CTRL-BREAK has been pressed");
            c->breakIntoRomMonitorMode();
            return;
        }
        if (e.isPressed() && e.ctrl && e.shift && e.keyCode == '6') {
            c->setCtrlShift6(true);
            return;
        }
        // At a login abandonInputSequence refuses, and Ctrl-C goes on as a key of the step.
        if (e.isPressed() && e.ctrl && e.keyCode == 'C' && c->abandonInputSequence())
            return;
        if (s && s->isHideInput()) {
            if (c->isCtrlShift6() && e.keyCode == 'X') {
                if (e.isPressed()) {
                    c->setCtrlShift6(false);
                    c->handleCtrlShift6X();
                    c->setDisplayTypedKey(false);
                } else {
                    c->setCtrlShift6(false);
                    processKeyEventHelper(e);
                }
            } else if (s->isSingleKeyInput()) {
                if (e.isPressed()) {
                    c->doInputSequence(e.keyName());
                    // The key answered the question; its character is no input of the next line.
                    if (e.keyChar >= QLatin1Char(' '))
                        c->setDisplayTypedKey(false);
                }
            } else if (e.isTyped() && !e.keyChar.isSpace()) {
                // Backspace works in two halves at a masked step: its press reaches
                // processKeyEventHelper in the last branch and erases the asterisk, and its typed
                // character removes the last character of the buffer here. handleBackSpace only
                // consumes the event at this point, as it deletes on presses.
                if (e.keyChar.unicode() == KeyEvent::VK_BACK_SPACE) {
                    handleBackSpace(e);
                    s->removeLastCharFromInput();
                } else if (e.keyChar >= QLatin1Char(' ')) {
                    s->appendInput(e.keyChar);
                    if (s->isMaskInput())
                        append(QStringLiteral("*"));
                }
            } else if (s->isMaskInput()) {
                processKeyEventHelper(e);
            }
            return;
        }
        processKeyEventHelper(e);
        return;
    }
    // 5. Return at "--More--".
    if (isReturn && c->hasMoreOutputData()) {
        c->handleControlCodes(e);
        return;
    }
    // 6. Return.
    if (isReturn) {
        // Return straight after asynchronous output shows a fresh prompt, as it
        // always did; a line typed before that output is resumed and runs.
        if (interruptedCommand_ && !interruptedCommand_->isEmpty())
            resumeLiveLine();
        // An interrupted prompt without typed text is not redrawn; the last line is then output,
        // the command reads as empty, and the blank line handling follows.
        interruptedCommand_.reset();
        const QString cmd = getCommandText();
        KV_LOG_DEBUG(logger, QStringLiteral("commandLine=") + c->maskedForLog(cmd));
        caretFix();
        processKeyEventHelper(e);
        if (!cmd.isEmpty()) {
            // Entered before the run, so that the line goes into the history of the mode it was
            // typed in, whatever execute does to the mode.
            c->addToHistory(cmd);
            c->execute(cmd);
        } else if (!c->handleBlankCommandLine()) {
            displayPrompt();
        }
        return;
    }
    // 7. Space.
    if (e.isPressed() && e.keyCode == KeyEvent::VK_SPACE && e.noModifiers()) {
        if (c->hasMoreOutputData())
            c->handleControlCodes(e);
        else
            processKeyEventHelper(e);
        return;
    }
    // 8. Any other key ends a listing.
    if (e.isPressed() && c->hasMoreOutputData()) {
        // This step stands before those for Ctrl keys, so such combinations end a listing too. The
        // listing's state is reset before the prompt is shown, and the key's typed character is
        // dropped by step 17.
        processKeyEventHelper(e);
        c->resetMoreOutputDataFields();
        c->setDisplayTypedKey(false);
        append(QStringLiteral("\n"));
        displayPrompt();
        return;
    }
    // 9. Ctrl-Shift-6.
    if (e.isPressed() && e.ctrl && e.shift && e.keyCode == '6') {
        c->setCtrlShift6(true);
        return;
    }
    // 10. Ctrl keys.
    if (e.isPressed() && e.ctrl) {
        c->handleControlCodes(e);
        return;
    }
    // 11. Shift-Insert.
    if (e.isPressed() && e.shift && e.keyCode == KeyEvent::VK_INSERT) {
        KV_LOG_DEBUG(logger, "capture SHIFT-INSERT");
        return;
    }
    // 12. Escape held.
    if (e.isPressed() && escapeDown_) {
        c->handleEscapeCodes(e);
        c->setDisplayTypedKey(false);
        return;
    }
    // 13. Help.
    if (e.isTyped() && e.keyChar == QLatin1Char('?')) {
        caretFix();
        handleQuestionMark(e);
        return;
    }
    // 14. Tab never inserts a tab.
    if (e.keyCode == KeyEvent::VK_TAB || e.keyChar == QLatin1Char('\t')) {
        // Completion runs on the typed event only, once per Tab. The interrupted line is redrawn
        // first, so that handleTab finds the command and not the output.
        if (e.isTyped()) {
            caretFix();
            resumeLiveLine();
            c->handleTab(e);
        }
        e.consume();
        return;
    }
    // 15. Other presses.
    if (e.isPressed()) {
        if (c->isCtrlShift6() && e.keyCode == 'X') {
            c->setCtrlShift6(false);
            c->handleCtrlShift6X();
            c->setDisplayTypedKey(false);
        } else {
            c->setCtrlShift6(false);
            processKeyEventHelper(e);
        }
        return;
    }
    // 16. Releases.
    if (e.isReleased()) {
        processKeyEventHelper(e);
        return;
    }
    // 17. Typed characters.
    if (e.keyChar == QLatin1Char(' ') && c->hasMoreOutputData())
        return;
    if (c->displayTypedKey())
        processKeyEventHelper(e);
    else
        c->setDisplayTypedKey(true);
}

// --- headless view ------------------------------------------------------------------------

HeadlessConsoleView::HeadlessConsoleView(ConsoleViewKind kind) : kind_(kind) {}

void HeadlessConsoleView::replaceText(const QString& text)
{
    // Text that is replaced moves to cleared_ and is not lost; the same slack of a tenth limits
    // it.
    cleared_ += text_;
    // What restarts cleared counts towards the scroll-back too.
    const int over = static_cast<int>(cleared_.count(QLatin1Char('\n'))) - scrollBackLines();
    if (over > scrollBackLines() / 10) {
        int cut = 0;
        for (int n = over; n > 0; --n)
            cut = static_cast<int>(cleared_.indexOf(QLatin1Char('\n'), cut)) + 1;
        cleared_.remove(0, cut);
    }
    text_ = text;
    caret_ = static_cast<int>(text_.size());
}

void HeadlessConsoleView::insertTextAt(int offset, const QString& text)
{
    text_.insert(offset, text);
    // A caret right at the insertion point moves along, so typing at 5 the text "ab" leaves it at
    // 7, and typeText need not move it.
    if (caret_ >= offset)
        caret_ += static_cast<int>(text.size());
}

void HeadlessConsoleView::removeTextAt(int offset, int length)
{
    text_.remove(offset, length);
    // A caret within the removed span falls to its start, one behind it moves back: removing 4
    // characters at 5 takes 6 to 5 and 12 to 8.
    if (caret_ > offset)
        caret_ = qMax(offset, caret_ - length);
}

void HeadlessConsoleView::setCaretPosition(int position)
{
    caret_ = qBound(0, position, static_cast<int>(text_.size()));
}

QString HeadlessConsoleView::getInitMessage() const { return consoleInitMessage(kind_, getController()); }

QString HeadlessConsoleView::getPromptText() const
{
    // The qualified call gets the base class's prompt; an unqualified one would call this override
    // again without end.
    return consolePromptText(kind_, getController(), ConsoleView::getPromptText());
}

void HeadlessConsoleView::setController(ConsoleController* controller)
{
    // The base call has to come first, because the host session shows its prompt at once and the
    // prompt is built from the view's controller.
    ConsoleView::setController(controller);
    if (kind_ == ConsoleViewKind::Host)
        startHostSession(*this, controller, beenSet_);
}

QString switch1900InitialMessage()
{
    // Assembled once per process: every 1900 console of a run shows the same screen.
    static const QString message = [] {
        auto& bundle = Resources::getInstance();
        QString text;
        for (int i = 1; i <= 6; ++i)
            text += bundle.get(QStringLiteral("consoleSwitchStartup") + QString::number(i));
        return text;
    }();
    return message;
}

QString consoleInitMessage(ConsoleViewKind kind, const ConsoleController* controller)
{
    switch (kind) {
    case ConsoleViewKind::Router:
    case ConsoleViewKind::Switch2950: {
        // The name stands in when there is no controller or the device has no HOSTNAME.
        const QString fallback = kind == ConsoleViewKind::Router ? QStringLiteral("Router") : QStringLiteral("Switch");
        const auto host = controller ? DeviceSettings::text(controller->getNode(), QStringLiteral("HOSTNAME"))
                                     : std::nullopt;
        return QStringLiteral("\n\n\n\n") + host.value_or(fallback)
            + QStringLiteral(" Con0 is now available\n\n\n\nPress RETURN to get started!\n\n\n\n");
    }
    case ConsoleViewKind::Switch1900:
        return switch1900InitialMessage();
    case ConsoleViewKind::Host:
        return QStringLiteral("Microsoft Windows 2000 [Version 5.00.2195]\n(C) Copyright 1985-1999.\n\n");
    }
    return QString();
}

// Gives a router's ROM monitor prompt without the hostname that the base prompt puts in front; in
// other cases, prompt steps and the start screen included, the base prompt stands.
QString consolePromptText(ConsoleViewKind kind, const ConsoleController* controller, const QString& basePrompt)
{
    // getModeContext is not a const method, hence the cast; the controller is only read here.
    auto* c = const_cast<ConsoleController*>(controller);
    if (kind == ConsoleViewKind::Router && c && c->isInitialized() && !c->hasInputSequenceList()
        && c->getModeContext().getModeType() == ModeConstants::ROUTER_ROM_MONITOR_MODE)
        return c->getModeContext().getPrompt();
    return basePrompt;
}

void startHostSession(ConsoleView& view, ConsoleController* controller, bool& beenSet)
{
    // A host console needs no Return to start; a telnet session from it to
    // another device starts as that device's session does (its login first).
    if (!controller || controller->getModeContext().isTelnet())
        return;
    // Must be set before displayPrompt, since getPromptText gives an empty prompt for a controller
    // that is not initialized.
    controller->setInitialized(true);
    view.setEditable(true);
    // The caller keeps beenSet, so setting a controller again on the same view prints no second
    // prompt.
    if (!beenSet) {
        KV_LOG_WARN(logger, "displaying the prompt");
        view.displayPrompt();
    }
    view.moveToEndOfLastLine();
    view.setCaretVisible(true);
    beenSet = true;
}

}  // namespace kv
