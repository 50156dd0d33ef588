/*
 * Answers the show commands for device status by filling canned text files or building lines in
 * code. Each execute() checks its node and returns an OutputData. Clock, users and sessions pass
 * the checked node on to a createOutput(), which relies on that check. The users and sessions
 * listings share one refusal text and one number formatter, and both sort the table's keys before
 * printing. Most branches that have no answer for a device return empty text rather than an error.
 */
#include "commands/show/ShowStatusCommands.h"

#include "commands/show/ShowText.h"
#include "modes/ModeContext.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/router/Router.h"
#include "util/Clock.h"

#include <QTime>

namespace kv {

using showtext::pad;
using showtext::padLeft;

namespace {

// Shared by the users and sessions shows, which differ only in the error key they set on the node.
const QString kNoConnections = QStringLiteral("% No connections open\n");

// A register value as lower-case hexadecimal without leading zeros.
QString registerText(int value)
{
    // The cast makes the digits those of the unsigned 32-bit value, so 8450 gives 2102 and -1
    // gives ffffffff.
    return QString::number(static_cast<quint32>(value), 16);
}

}  // namespace

// Uses neither node nor arguments, so the hint is the same on every device.
std::unique_ptr<OutputData> ShowCommand::execute(Node*, const QStringList&, ModeContext&)
{
    return std::make_unique<OutputData>(QStringLiteral("% Type \"show ?\" for a list of subcommands\n"));
}

// ---- version and flash ----

std::unique_ptr<OutputData> ShowVersionCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (!node)
        return std::make_unique<OutputData>(QString());
    if (auto* router = dynamic_cast<Router*>(node)) {
        // The running value comes first in the text, without a 0x of its own; only the reload note
        // below writes that prefix itself.
        const int running = router->getRunningConfig()->getInt(QString(Node::CONFIG_REGISTER));
        QString value = registerText(running);
        if (const Config* startup = router->getStartupConfig()) {
            // The note appears only when the saved configuration holds an integer that differs
            // from the running one. With 8450 running and 8514 saved the value reads "2102 (will
            // be 0x2142 at next reload)"; with no startup configuration, or no integer in it, it
            // stays "2102".
            const ConfigValue saved = startup->get(QString(Node::CONFIG_REGISTER));
            if (std::holds_alternative<int>(saved) && std::get<int>(saved) != running)
                value += QStringLiteral(" (will be 0x") + registerText(std::get<int>(saved))
                    + QStringLiteral(" at next reload)");
        }
        return std::make_unique<OutputData>(
            showtext::fill(getContentsOfFile(QStringLiteral("showVersion2600.txt")), {value}));
    }
    QString name;
    switch (node->getModel()) {
    case NodeModel::Switch1900:
        name = QStringLiteral("showVersion1900.txt");
        break;
    case NodeModel::Switch3550:
        name = QStringLiteral("showVersion3550.txt");
        break;
    case NodeModel::Switch2950:
        name = QStringLiteral("showVersion2950.txt");
        break;
    // A model without a text of its own gets empty output, and no file is looked up.
    default:
        return std::make_unique<OutputData>(QString());
    }
    return std::make_unique<OutputData>(getContentsOfFile(name).value_or(QString()));
}

std::unique_ptr<OutputData> ShowFlashCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // An empty name marks a device without a flash listing, a null node included, and keeps
    // getContentsOfFile() from being called below.
    QString name;
    if (node && node->isRouter())
        name = QStringLiteral("showFlash2600.txt");
    else if (node && node->isSwitch2950Family())
        name = QStringLiteral("showFlash2950.txt");
    return std::make_unique<OutputData>(name.isEmpty() ? QString() : getContentsOfFile(name).value_or(QString()));
}

// ---- clock, history, terminal ----

std::unique_ptr<OutputData> ShowClockCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // createOutput() dereferences the running configuration unchecked, so both tests have to pass
    // here.
    if (!node || !node->getRunningConfig())
        return std::make_unique<OutputData>(QString());
    return createOutput(*node);
}

std::unique_ptr<OutputData> ShowClockCommand::createOutput(const Node& node) const
{
    const Config& config = *node.getRunningConfig();
    const qint64 now = Clock::currentTimeMillis();
    const auto clock = config.getDate(QString(Node::CLOCK));
    const auto setAt = config.getDate(QString(Node::CLOCK_SET_TIME));
    // A clock never set runs from the moment the settings were made, which is
    // the device's real time.
    qint64 shown = now;
    // Both dates are needed: the stored clock is moved on by the real time elapsed since it was
    // set. Set to 12:00:00 when the real time was 09:00:00, it shows 12:05:00 at 09:05:00.
    if (clock && setAt)
        shown = clock->toMSecsSinceEpoch() + (now - setAt->toMSecsSinceEpoch());
    return std::make_unique<OutputData>(getDateString(pattern, shown) + QLatin1Char('\n'));
}

std::unique_ptr<OutputData> ShowHistoryCommand::execute(Node*, const QStringList&, ModeContext& context)
{
    QString text;
    // The count is read once, before the loop, because each getPreviousInHistory() call moves the
    // browse position that the walk depends on.
    const int n = context.getCurrentHistorySize();
    for (int i = 0; i < n; ++i)
        text += context.getPreviousInHistory() + QLatin1Char('\n');
    return std::make_unique<OutputData>(text);
}

std::unique_ptr<OutputData> ShowTerminalCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    if (!node || !node->getRunningConfig())
        return std::make_unique<OutputData>(QString());
    const ConfigValue editing = node->getRunningConfig()->get(QString(Node::TERMINAL_EDITING));
    // Editing counts as off only when a stored boolean says false; a missing value or one of
    // another type shows as enabled.
    const bool off = std::holds_alternative<bool>(editing) && !std::get<bool>(editing);
    // The order matters to fill(): the editing state first, then the history size.
    const QStringList values {
        off ? QStringLiteral("disabled") : QStringLiteral("enabled"), QString::number(context.getHistorySize())};
    // The 1900 text is the fallback for a device that is neither a router nor of the 2950 family.
    QString name = QStringLiteral("showTerminal1900.txt");
    if (node->isRouter())
        name = QStringLiteral("showTerminal2600.txt");
    else if (node->isSwitch2950Family())
        name = QStringLiteral("showTerminal2950.txt");
    return std::make_unique<OutputData>(showtext::fill(getContentsOfFile(name), values));
}

// ---- users and sessions ----

std::unique_ptr<OutputData> ShowUsersCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (!node)
        return std::make_unique<OutputData>(QString());
    return createOutput(*node);
}

std::unique_ptr<OutputData> ShowUsersCommand::createOutput(Node& node)
{
    auto* device = dynamic_cast<AbstractNode*>(&node);
    // This test runs before the console is filed, so the console's entry cannot by itself turn an
    // empty table into a listing.
    if (!device || device->getTelnetUsers().getSize() == 0) {
        node.setErrorMsg(QStringLiteral("notelsession"));
        return std::make_unique<OutputData>(kNoConnections);
    }
    TelnetUsers& users = device->getTelnetUsers();
    auto console = std::make_shared<TelnetUser>(0, Address(0, 0, 0, 0), nullptr, 0);
    console->setLine(QStringLiteral("con"));
    // Filed before the keys are read, so that the console gets its row in this very listing.
    users.put(console);
    QList<int> numbers = users.getUsers().keys();
    std::sort(numbers.begin(), numbers.end());
    QString text = QStringLiteral("    Line       User       Host(s)             Idle       Location\n");
    for (int k : numbers) {
        const auto user = users.getUser(k);
        // Idle time arrives in milliseconds: 3725000 becomes 3725 seconds and prints as 01:02:05.
        // QTime accepts hours 0 to 23 only, hence the modulo; 25 idle hours show as 01:00:00.
        const qint64 idleSeconds = user->getIdle() / 1000;
        const QTime idle(static_cast<int>(idleSeconds / 3600 % 24), static_cast<int>(idleSeconds / 60 % 60),
            static_cast<int>(idleSeconds % 60));
        QString location;
        // The console's own entry (number 0) has no location.
        if (k != 0)
            location = user->getHost().isEmpty() ? user->getLocation().toString() : user->getHost();
        // Two numbers come from one key. User 1 shows as 2 in the first column, through ID_OFFSET,
        // and as 0 after the line name, through k - 1. The console is written as 0 in both places
        // and skips that arithmetic.
        text += (user->isActive() ? QStringLiteral("*") : QStringLiteral(" "))
            + (k == 0 ? QStringLiteral("  0") : ShowSessionsCommand::getDisplayNumber(k, ID_OFFSET)) + QLatin1Char(' ')
            + pad(user->getLine() + QLatin1Char(' ') + QString::number(k == 0 ? 0 : k - 1), 10)
            + QString(11, QLatin1Char(' ')) + pad(QStringLiteral("idle"), 20)
            + pad(idle.toString(QStringLiteral("HH:mm:ss")), 9) + location + QLatin1Char('\n');
    }
    text += QStringLiteral("\n  Interface    User               Mode        Idle     Peer Address\n\n");
    return std::make_unique<OutputData>(text);
}

// The users show passes ID_OFFSET and the sessions show passes 0, so session 3 prints as "  3". A
// longer number is not expected to line up.
QString ShowSessionsCommand::getDisplayNumber(int number, int offset)
{
    return padLeft(QString::number(number + offset), 3);
}

std::unique_ptr<OutputData> ShowSessionsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (!node)
        return std::make_unique<OutputData>(QString());
    return createOutput(*node);
}

// Unlike the users listing this adds nothing to the table; it only reads the sessions that are
// there.
std::unique_ptr<OutputData> ShowSessionsCommand::createOutput(Node& node)
{
    auto* device = dynamic_cast<AbstractNode*>(&node);
    if (!device || device->getTelnetSessions().getSize() == 0) {
        node.setErrorMsg(QStringLiteral("notelsessionverbose"));
        return std::make_unique<OutputData>(kNoConnections);
    }
    const TelnetSessions& sessions = device->getTelnetSessions();
    QList<int> numbers = sessions.getSessions().keys();
    std::sort(numbers.begin(), numbers.end());
    QString text = QStringLiteral("Conn Host                Address             Byte  Idle Conn Name\n");
    for (int k : numbers) {
        const auto session = sessions.getSession(k);
        const QString address = session->getAddress().toString();
        // A session opened by address has no host name, so the address stands in for it in both
        // the Host and the Conn Name columns.
        const QString host = session->getHost().isEmpty() ? address : session->getHost();
        text += (session->isActive() ? QStringLiteral("*") : QStringLiteral(" ")) + getDisplayNumber(k, 0)
            + QLatin1Char(' ') + pad(host, 16) + pad(QStringLiteral("    ") + address, 16)
            + QString(11, QLatin1Char(' ')) + QString::number(session->getByte()) + QString(5, QLatin1Char(' '))
            + QString::number(session->getIdle()) + pad(QLatin1Char(' ') + host, 16) + QLatin1Char('\n');
    }
    return std::make_unique<OutputData>(text + QLatin1Char('\n'));
}

}  // namespace kv
