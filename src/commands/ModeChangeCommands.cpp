/*
 * Carries out the commands that move a session between modes by handing a change code to the mode
 * context and returning the text to show. When enable or configure needs an answer first, it
 * returns a prompt dialogue and leaves the mode alone; the command line built from that dialogue
 * then brings the command back to finish the change. exit has extra work before it leaves: it
 * closes a remote session, stops router debugging or applies VLAN edits, depending on the mode.
 */
#include "commands/ModeChangeCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "commands/DeviceSettings.h"
#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"
#include "network/switch/Switch.h"
#include "util/Logging.h"

namespace kv {

namespace {

auto exitLogger = logging::getLogger("ExitCommand");

// An object with empty text, not null, so the caller gets a result to read even when there is
// nothing to show.
std::unique_ptr<OutputData> emptyResult() { return std::make_unique<OutputData>(QString(QLatin1String(""))); }

// RouterOr2950 and Switch1900 both look for ENABLE_SECRET first but fall back on different
// password settings; None looks for neither.
enum class EnableFamily { RouterOr2950, Switch1900, None };

// Which settings guard privileged mode. The device's model decides (a 4000
// switch's modes report the 3550's codes); a device of no known model falls
// back on the session's mode family.
EnableFamily enableFamily(const Node* node, const ModeContext& context)
{
    // A null device counts as Other and so is judged by the session's mode.
    switch (node ? node->getModel() : NodeModel::Other) {
    case NodeModel::Router2600:
    case NodeModel::Router3200:
    case NodeModel::OtherRouter:
    case NodeModel::Switch2950:
    case NodeModel::Switch3550:
        return EnableFamily::RouterOr2950;
    case NodeModel::Switch1900:
        return EnableFamily::Switch1900;
    // These return at once instead of breaking out to the mode tests, which could put a 4000
    // switch into RouterOr2950.
    case NodeModel::Switch4000:
    case NodeModel::Host:
    case NodeModel::WirelessHost:
    case NodeModel::Confluo:
        return EnableFamily::None;
    case NodeModel::Other:
        break;
    }
    if (context.isRouterMode())
        return EnableFamily::RouterOr2950;
    const int type = context.getModeType();
    // This range must be tested before the switch test below: a type of 250 is also under 4000 and
    // could be taken for RouterOr2950 there.
    if (type >= 200 && type < 300)
        return EnableFamily::Switch1900;
    if (context.isSwitchMode() && type < 4000)
        return EnableFamily::RouterOr2950;
    return EnableFamily::None;
}

std::shared_ptr<InputSequence> passwordStep(const ModeContext& context, const QString& password, bool secret)
{
    // Three equal lines give three attempts. Lines and answers run in parallel, so the password
    // has to stand once for each line. The secret flag changes nothing but the final message of
    // this branch.
    if (context.isRouterMode()) {
        const QString line = QStringLiteral("Password: ");
        return std::make_shared<InputSequence>(
            QStringList{line, line, line}, QStringList{password, password, password}, InputSequence::EXECUTE_CMD,
            InputSequence::DISPLAY_MSG, secret ? QStringLiteral("% Bad Secrets\n\n") : QStringLiteral("% Bad Passwords\n\n"),
            QString(), true, false, false);
    }
    // The retry lines carry the error text of the attempt before, so showing the next line reports
    // the failure and asks again in one go. With the first line that makes four attempts, and this
    // input is masked as well as hidden.
    const QString again = QStringLiteral("\nIncorrect password\n\nEnter password: ");
    return std::make_shared<InputSequence>(
        QStringList{QStringLiteral("Enter password: "), again, again, again},
        QStringList{password, password, password, password}, InputSequence::EXECUTE_CMD, InputSequence::DISPLAY_MSG,
        QStringLiteral("\nIncorrect password\n\n\nWARNING:  Too many failed logon attempts.\n\n"), QString(), true,
        true, false);
}

}  // namespace

std::unique_ptr<OutputData> ModeChangeCommand::execute(Node*, const QStringList&, ModeContext& context)
{
    // The device and the typed words play no part; the code given at construction is all that sets
    // these commands apart.
    context.change(code_);
    return emptyResult();
}

DisableCommand::DisableCommand() : ModeChangeCommand(ModeConstants::MODE_CHANGE_DISABLE) {}
EndCommand::EndCommand() : ModeChangeCommand(ModeConstants::MODE_CHANGE_END) {}
LogoutCommand::LogoutCommand() : ModeChangeCommand(ModeConstants::MODE_CHANGE_LOGOUT) {}
ControlZCommand::ControlZCommand() : ModeChangeCommand(ModeConstants::MODE_CHANGE_CTRLZ) {}

std::unique_ptr<OutputData> EnableCommand::createSecretInputSequenceList(ModeContext& context, const QString& secret)
{
    // The step stores no answer here, so the command line built from this list is just "enable"
    // and a blank.
    return std::make_unique<OutputData>(
        std::make_shared<InputSequenceList>(passwordStep(context, secret, true), QStringList{QStringLiteral("enable")}));
}

std::unique_ptr<OutputData> EnableCommand::createPasswordInputSequenceList(ModeContext& context,
                                                                           const QString& password)
{
    return std::make_unique<OutputData>(std::make_shared<InputSequenceList>(
        passwordStep(context, password, false), QStringList{QStringLiteral("enable")}));
}

std::unique_ptr<OutputData> EnableCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    // This is the second pass, after the password was accepted. Without this test the command
    // would find the same setting again and ask once more, without end.
    if (context.isAnswerAccepted()) {
        context.change(ModeConstants::MODE_CHANGE_ENABLE);
        return emptyResult();
    }
    const EnableFamily family = enableFamily(node, context);
    if (family != EnableFamily::None) {
        // The secret wins: the password setting is read just when no secret is stored. The mode
        // stays unchanged until the answer is accepted.
        if (const auto secret = DeviceSettings::password(node, QStringLiteral("ENABLE_SECRET")))
            return createSecretInputSequenceList(context, *secret);
        const QString passwordKey = family == EnableFamily::Switch1900 ? QStringLiteral("ENABLE_PASSWORD_15")
                                                                       : QStringLiteral("ENABLE_PASSWORD");
        if (const auto password = DeviceSettings::password(node, passwordKey))
            return createPasswordInputSequenceList(context, *password);
    }
    // Nothing guards privileged mode at this point. A remote session is turned away, while a local
    // one goes straight in. The test has to follow the password lookups, or remote users could
    // never be asked.
    if (context.isTelnet())
        return std::make_unique<OutputData>(QStringLiteral("% No password set\n"));
    context.change(ModeConstants::MODE_CHANGE_ENABLE);
    return emptyResult();
}

std::shared_ptr<InputSequenceList> ConfigCommand::createInputSequenceList()
{
    // match compares whole words, so each abbreviation from "terminal" down to "t" is listed, and
    // ENTER accepts the default in brackets. There is one line, hence one attempt before the
    // failure message.
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("Configuring from terminal, memory, or network [terminal]? ")},
        QStringList{QStringLiteral("ENTER,terminal,termina,termin,termi,term,ter,te,t, ")}, InputSequence::EXECUTE_CMD,
        InputSequence::DISPLAY_MSG, QStringLiteral("?Must be \"terminal\", \"memory\" or \"network\"\n"), QString());
    // Two words are given on purpose: the second run then has two arguments and passes the test
    // for "configure" alone, which would ask again.
    return std::make_shared<InputSequenceList>(step,
                                               QStringList{QStringLiteral("configure"), QStringLiteral("terminal")});
}

std::unique_ptr<OutputData> ConfigCommand::execute(Node*, const QStringList& args, ModeContext& context)
{
    // The typed words include the command itself, so a size of 1 means nothing followed
    // "configure". Outside router modes the change happens without a question.
    if (context.isRouterMode() && args.size() == 1)
        return std::make_unique<OutputData>(createInputSequenceList());
    context.change(ModeConstants::MODE_CHANGE_CONFIG);
    return std::make_unique<OutputData>(configStr);
}

namespace {

bool isExecMode(int type)
{
    // In these user and privileged modes, exit ends a remote session. In other modes it falls to
    // the default and goes through an ordinary mode change.
    switch (type) {
    case ModeConstants::ROUTER_USER_MODE:
    case ModeConstants::ROUTER_PRIV_MODE:
    case ModeConstants::SWITCH_1900_USER_MODE:
    case ModeConstants::SWITCH_1900_PRIV_MODE:
    case ModeConstants::SWITCH_2950_USER_MODE:
    case ModeConstants::SWITCH_2950_PRIV_MODE:
    case ModeConstants::SWITCH_3550_USER_MODE:
    case ModeConstants::SWITCH_3550_PRIV_MODE:
        return true;
    default:
        return false;
    }
}

// What the session's user sees when the far device closes the session.
QString closedText(AbstractNode& device)
{
    // The active remote user leads back to the device the session was opened from; without one,
    // the origin stays null.
    const auto user = device.getTelnetUsers().getActiveUser();
    const Node* from = user ? user->getNode() : nullptr;
    const auto* opener = dynamic_cast<const AbstractNode*>(from);
    std::shared_ptr<TelnetSession> session;
    if (opener) {
        // The session is looked up by the user's id first, then the opener's active session is
        // taken. user cannot be null here, since opener was derived from it.
        session = opener->getTelnetSessions().getSession(user->getSessionId());
        if (!session)
            session = opener->getTelnetSessions().getActiveSession();
    }
    // Hosts, unknown origins and origins without a session get the plain wording, as no address
    // can be named or a host is watching. The null test comes first because the others use the
    // pointer.
    if (!from || from->isHost() || from->getModel() == NodeModel::WirelessHost || !session)
        return QStringLiteral("\n\nConnection to host lost.\n");
    return QStringLiteral("\n[Connection to ") + session->getAddress().toString()
        + QStringLiteral(" closed by foreign host]\n");
}

}  // namespace

std::unique_ptr<OutputData> ExitCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    const int type = context.getModeType();
    KV_LOG_DEBUG(exitLogger, QStringLiteral("modeType=") + QString::number(type));
    if (context.isTelnet() && isExecMode(type)) {
        if (auto* device = dynamic_cast<AbstractNode*>(node)) {
            // The text is built while the session is still open, because it is read from the
            // active user and session that exitTelnetSession is about to end.
            const QString text = closedText(*device);
            if (device->isRouter())
                device->turnDebuggingOff();
            // The console goes back to the session this one was opened from.
            device->exitTelnetSession();
            return std::make_unique<OutputData>(text);
        }
    }
    // For sessions not closed above, debugging stops when exit is typed in a router's user or
    // privileged mode; leaving a configuration mode keeps it running.
    if (node && node->isRouter() && (type == ModeConstants::ROUTER_USER_MODE || type == ModeConstants::ROUTER_PRIV_MODE))
        node->turnDebuggingOff();
    QString text(QLatin1String(""));
    if (type == ModeConstants::SWITCH_2950_VLAN_DATABASE_MODE || type == ModeConstants::SWITCH_3550_VLAN_DATABASE_MODE) {
        auto* sw = dynamic_cast<Switch*>(node);
        // The edits are applied before the client state is read for the message. If the device is
        // not a Switch, the stored flag decides, and with none stored the text is "APPLY
        // completed."
        if (sw)
            sw->applyVlans();
        const bool client = sw ? sw->isVtpClient() : DeviceSettings::flag(node, QStringLiteral("VTP_CLIENT"), false);
        text = client ? QStringLiteral("In CLIENT state, no apply attempted.\nExiting....\n")
                      : QStringLiteral("APPLY completed.\nExiting....\n");
    }
    // The mode changes last, so the VLAN edits are applied while the session is still in the
    // database mode.
    context.change(ModeConstants::MODE_CHANGE_EXIT);
    return std::make_unique<OutputData>(text);
}

}  // namespace kv
