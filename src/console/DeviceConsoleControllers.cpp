/*
 * Runs the console sessions of routers, hosts and switches on top of ConsoleController: whether a
 * login is due, what a blank line does and how a typed line is carried out. Host lines and ROM
 * monitor lines are executed here: the line is split into words, the parser turns them into a
 * command class name, the factory supplies the command, and its result goes to doOutput. Other
 * router lines go through the base class. The session's mode, flags and pending answer live in
 * modeCtx, which the command may change, so the controllers look at it again after the command
 * returns.
 */
#include "console/DeviceConsoleControllers.h"

#include "network/router/Router.h"

#include "console/ConsoleView.h"
#include "modes/ModeConstants.h"
#include "commands/CommandFactory.h"
#include "commands/DeviceSettings.h"
#include "commands/OutputData.h"
#include "network/device/Node.h"
#include "parser/Parser.h"
#include "util/Logging.h"

#include <QRegularExpression>

namespace kv {

namespace {

auto routerLogger = logging::getLogger("RouterConsoleController");
auto hostLogger = logging::getLogger("HostConsoleController");

// A run of blanks counts as one separator and blanks at the ends add no empty words, so "  no
// debug " gives "no" and "debug". A line of blanks alone gives an empty list.
QStringList words(const QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

// The two ways in follow different rules. For Telnet the login flag alone decides, even when no
// password is stored; on the console line the flag has no effect until a password exists as well.
bool consoleLoginRequired(const Node* node, bool telnet)
{
    if (telnet)
        return DeviceSettings::flag(node, QStringLiteral("LINE_VTY_LOGIN"), true);
    return DeviceSettings::flag(node, QStringLiteral("LINE_CON_LOGIN"), false)
        && DeviceSettings::password(node, QStringLiteral("LINE_CON_PASSWORD")).has_value();
}

}  // namespace

// --- router -----------------------------------------------------------------------

void RouterConsoleController::DebugListener::actionPerformed(const void*, const QString& commandText)
{
    // Messages arrive on the router's schedule, not the user's, so the view may be absent at that
    // moment; the text is then dropped.
    if (ConsoleView* view = owner_.getConsoleView())
        view->appendAsynchronous(commandText);
}

// The lifetime token is taken now, while the router is known to exist, because the raw pointer
// cannot tell later whether its target is gone. A null router leaves an empty token, which counts
// as expired, so the destructor then leaves the router alone.
RouterConsoleController::RouterConsoleController(Node* router)
    : ConsoleController(ModeConstants::ROUTER_USER_MODE),
      router_(router),
      routerLifetime_(router ? router->getLifetimeToken() : std::weak_ptr<void>()),
      debugListener_(*this)
{
    // The router's own messages (a line protocol changing) reach its console.
    if (auto* r = dynamic_cast<Router*>(router))
        r->addConsoleListener(&debugListener_);
}

RouterConsoleController::~RouterConsoleController()
{
    // Debug output may still be running for other consoles; only this listener
    // must go, or the next timed message would reach a destroyed console.
    if (!routerLifetime_.expired()) {
        // dynamic_cast reads the object itself, so it may run only after the token has shown that
        // the router still exists.
        if (auto* router = dynamic_cast<Router*>(router_))
            router->detachDebugListener(&debugListener_);
    }
}

bool RouterConsoleController::loginRequired() { return consoleLoginRequired(router_, modeCtx->isTelnet()); }

bool RouterConsoleController::handleBlankCommandLine()
{
    return resumeTelnetSession(ModeConstants::ROUTER_USER_MODE, ModeConstants::ROUTER_PRIV_MODE);
}

// Reports the timer as inactive while a reload in privileged mode still has an input sequence
// pending; in other cases the base class decides.
bool RouterConsoleController::isTimerActive() const
{
    if (modeCtx->getModeType() == ModeConstants::ROUTER_PRIV_MODE && hasInputSequenceList()) {
        const auto last = CommandFactory::getInstance().getLastCommand();
        if (last && *last == QLatin1String("com.plexavian.commands.ReloadCommand"))
            return false;
    }
    return ConsoleController::isTimerActive();
}

bool RouterConsoleController::isDebugLine(const QString& line) const
{
    // Read as the grammar reads the words, so that "DEBUG", "No deb" and a
    // leading blank count too, and a mode without debug commands keeps its data.
    Parser* parser = modeCtx->getParser();
    if (!parser)
        return false;
    // Two keywords are enough, since "no" can push "debug" back by one place at most. The parser
    // may recognise fewer than two, hence the bounds check in the lambda below.
    const QStringList keys = parser->leadingKeywords(words(line), 2);
    const auto at = [&keys](int i, QLatin1String keyword) { return i < keys.size() && keys.at(i) == keyword; };
    return at(0, QLatin1String("debug")) || (at(0, QLatin1String("no")) && at(1, QLatin1String("debug")));
}

void RouterConsoleController::execute(const QString& line)
{
    // The listener has to be in the mode data before the line runs, on either path below. It is
    // cast to kv::DebugListener* before void* because a void* must be read back as the same
    // pointer type that was stored, and inside this class the plain name DebugListener means the
    // nested class.
    if (isDebugLine(line))
        // The debug commands read it back as a kv::DebugListener*.
        modeCtx->setModeData(QVariant::fromValue(static_cast<void*>(static_cast<kv::DebugListener*>(&debugListener_))));
    if (modeCtx->getModeType() != ModeConstants::ROUTER_ROM_MONITOR_MODE) {
        ConsoleController::execute(line);
        return;
    }
    const QString trimmedLine = line.trimmed();
    if (trimmedLine.isEmpty()) {
        getConsoleView()->append(QStringLiteral("\n"));
        getConsoleView()->displayPrompt();
        return;
    }
    // A failed parse, an unknown command and a std::exception thrown by the command itself all end
    // in the same "not found" message and a new prompt.
    try {
        const QString className = modeCtx->getParser()->parseSyntax(words(trimmedLine));
        if (className.isNull())
            throw std::runtime_error("no command");
        PlexavianCommand& command = CommandFactory::getInstance().getCommand(className);
        // The command is a reference obtained from the shared factory, so this controller listens
        // just for the length of one run. Both the normal and the throwing path must remove it, or
        // later runs could still notify this console.
        command.addPropertyChangeListener(this);
        std::unique_ptr<OutputData> result;
        try {
            result = command.execute(router_, words(trimmedLine), *modeCtx);
        } catch (...) {
            // The catch-all also covers exceptions not derived from std::exception. The answer is
            // reset here too, so that a failed run does not leave it for the next command.
            command.removePropertyChangeListener(this);
            modeCtx->setAnswerAccepted(false);
            modeCtx->setAnswer(std::nullopt);
            throw;
        }
        command.removePropertyChangeListener(this);
        // An answer serves exactly one run, here as on the other modes' path.
        modeCtx->setAnswerAccepted(false);
        modeCtx->setAnswer(std::nullopt);
        // When the command ended the session, its output is discarded and no prompt is printed
        // here. The flag is cleared so that the next line does not reinitialize the console again.
        if (modeCtx->isReinitialize()) {
            getConsoleView()->reinitialize();
            modeCtx->setReinitialize(false);
            modeCtx->clearHistory();
            return;
        }
        doOutput(std::move(result));
    } catch (const std::exception&) {
        getConsoleView()->append(QStringLiteral("monitor: command \"") + line + QStringLiteral("\" not found  \n"));
        getConsoleView()->displayPrompt();
    }
}

// --- host ---------------------------------------------------------------------------

HostConsoleController::HostConsoleController(Node* host) : ConsoleController(ModeConstants::HOST_MODE), host_(host)
{
}

// Follows the same steps as the router's ROM monitor path, but logs the line first, in masked form
// since it may hold secrets, and reports failures in the style of a desktop shell.
void HostConsoleController::execute(const QString& line)
{
    ConsoleView* view = getConsoleView();
    const QString trimmedLine = line.trimmed();
    if (trimmedLine.isEmpty()) {
        view->append(QStringLiteral("\n"));
        view->displayPrompt();
        return;
    }
    KV_LOG_INFO(logging::commandLogger(), logging::visible(getName() + QStringLiteral("        - ") + maskedForLog(line)));
    try {
        const QString className = modeCtx->getParser()->parseSyntax(words(trimmedLine));
        if (className.isNull())
            throw std::runtime_error("no command");
        PlexavianCommand& command = CommandFactory::getInstance().getCommand(className);
        // Messages from an earlier command are cleared before this one runs, so they cannot mix
        // with its own.
        clearSleuthixMessages();
        command.addPropertyChangeListener(this);
        std::unique_ptr<OutputData> result;
        try {
            result = command.execute(host_, words(trimmedLine), *modeCtx);
        } catch (...) {
            command.removePropertyChangeListener(this);
            throw;
        }
        command.removePropertyChangeListener(this);
        // On a host, a request to reinitialize closes the window. The return keeps the result and
        // a prompt from being written to a view that is closing.
        if (modeCtx->isReinitialize()) {
            view->closeWindow();
            return;
        }
        doOutput(std::move(result));
    } catch (const std::exception&) {
        view->append(QLatin1Char('\'') + line + QStringLiteral("' is not recognized as an internal ")
                     + QStringLiteral("or external command,\noperable program or batch file.\n\n"));
        view->displayPrompt();
    }
}

// --- 1900 switch --------------------------------------------------------------------------

Switch1900ConsoleController::Switch1900ConsoleController(Node* s)
    : ConsoleController(ModeConstants::SWITCH_1900_USER_MODE), switch1900_(s)
{
}

// Here a stored password is the sole condition, for console and Telnet sessions alike.
bool Switch1900ConsoleController::loginRequired()
{
    return DeviceSettings::password(switch1900_, QStringLiteral("ENABLE_PASSWORD_1")).has_value();
}

void Switch1900ConsoleController::handleLogin()
{
    const QString pw = DeviceSettings::password(switch1900_, QStringLiteral("ENABLE_PASSWORD_1")).value_or(QString());
    const QString again = QStringLiteral("\nIncorrect password\n\nEnter password: ");
    // The prompts and the expected answers are parallel lists of four: one first prompt and three
    // repeats that open with the "Incorrect password" text. Changing the number of tries means
    // changing both lists together.
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("Enter password: "), again, again, again}, QStringList{pw, pw, pw, pw},
        InputSequence::DISPLAY_MSG, InputSequence::EXECUTE_CMD,
        QStringLiteral("\nIncorrect password\n\n\nWARNING:  Too many failed logon attempts.\n\n"), QString(initMsg),
        QString(), true, true, false);
    startLogin(std::move(step));
}

void Switch1900ConsoleController::handleInitialization(KeyEvent& e)
{
    ConsoleView* view = getConsoleView();
    // Key events keep arriving until the session is initialized, so handledTelnet_ makes the
    // password check and the opening message happen once. A Telnet session is turned away when
    // neither of the two enable passwords is set.
    if (modeCtx->isTelnet() && !handledTelnet_) {
        if (DeviceSettings::text(switch1900_, QStringLiteral("ENABLE_SECRET"))
            || DeviceSettings::text(switch1900_, QStringLiteral("ENABLE_PASSWORD_15"))) {
            handledTelnet_ = true;
            view->append(view->getInitMessage());
        } else {
            view->append(QStringLiteral("\nPassword required, but none set\n"));
            exitAfterLogin();
            return;
        }
    }
    // Key codes of letters are upper-case characters, so this matches with or without Shift. The
    // release is the last event of a keystroke, so the press and the typed character have passed
    // before the view becomes editable.
    if (!(e.isReleased() && e.keyCode == 'K'))
        return;
    e.consume();
    setInitialized(true);
    view->setEditable(true);
    view->append(QStringLiteral("\n\n"));
    view->moveToEndOfLastLine();
    view->setCaretVisible(true);
    // With a login, initMsg is handed to the input sequence instead of being printed here; without
    // one, it appears at once, followed by the prompt.
    if (loginRequired()) {
        handleLogin();
    } else {
        view->append(initMsg);
        view->displayPrompt();
    }
}

// --- 2950 family ----------------------------------------------------------------------------

Switch2950ConsoleController::Switch2950ConsoleController(Node* s)
    : Switch2950ConsoleController(ModeConstants::SWITCH_2950_USER_MODE, s, ModeConstants::SWITCH_2950_USER_MODE,
                                  ModeConstants::SWITCH_2950_PRIV_MODE)
{
}

// startCode picks the first mode, while the other two codes are kept for resuming a Telnet session
// on a blank line. Subclasses must pass codes of their own family, or the resume would be tested
// against the 2950's modes.
Switch2950ConsoleController::Switch2950ConsoleController(int startCode, Node* device, int userMode, int privilegedMode)
    : ConsoleController(startCode), switch2950_(device), userMode_(userMode), privilegedMode_(privilegedMode)
{
}

bool Switch2950ConsoleController::loginRequired() { return consoleLoginRequired(switch2950_, modeCtx->isTelnet()); }

bool Switch2950ConsoleController::handleBlankCommandLine() { return resumeTelnetSession(userMode_, privilegedMode_); }

Switch3550ConsoleController::Switch3550ConsoleController(Node* s)
    : Switch2950ConsoleController(ModeConstants::SWITCH_3550_USER_MODE, s, ModeConstants::SWITCH_3550_USER_MODE,
                                  ModeConstants::SWITCH_3550_PRIV_MODE)
{
}

Switch4000ConsoleController::Switch4000ConsoleController(Node* s)
    : Switch2950ConsoleController(ModeConstants::SWITCH_4000_USER_MODE, s, ModeConstants::SWITCH_4000_USER_MODE,
                                  ModeConstants::SWITCH_4000_PRIV_MODE)
{
}

}  // namespace kv
