/*
 * Opens, resumes and closes telnet sessions on a device and prints the address settings of a host.
 * A telnet target that parses as an address goes to connect and other text goes to byName; both
 * try the session first and then word the reply from the outcome. Commands that need a second call
 * keep a small Dialogue in the session's context, and its state tells the first call from the one
 * that follows the prompt. The sessions themselves belong to the device, which TelnetCommand and
 * DisconnectCommand both reach through AbstractNode.
 */
#include "commands/exec/TelnetCommands.h"

#include "commands/CommandHelper.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/device/TelnetSession.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IPRoute.h"

#include <stdexcept>

namespace kv {

namespace {

// Address reports bad text by throwing; turning that into an empty optional lets execute treat the
// text as a host name instead of failing.
std::optional<Address> toAddress(const QString& text)
{
    try {
        return Address(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isHostModel(const Node& node)
{
    return node.getModel() == NodeModel::Host || node.getModel() == NodeModel::WirelessHost;
}

bool isRouterOrSwitch2950(const Node& node) { return node.isRouter() || node.isSwitch2950Family(); }

bool isDecimal(const QString& word, int* value)
{
    bool ok = false;
    *value = word.toInt(&ok, 10);
    return ok;
}

// The wait before a timeout is part of the reply text, as forty markers in a row; nothing blocks
// while the reply is built.
const QString k40Delays = QStringLiteral("$D$").repeated(40);

}  // namespace

const QString TelnetCommand::CONNECTION_TIMED_OUT = QStringLiteral("% Connection timed out; remote host not responding\n");
const QString TelnetCommand::unreachable = QStringLiteral("% Destination unreachable; gateway or host down\n");
const QString TelnetCommand::unknown =
    QStringLiteral("% Unknown command or computer name, or unable to find computer address\n");

bool TelnetCommand::isNetworkInRoutingTable(Router& router, const Address& address)
{
    for (const auto& route : router.getRoutingTable()) {
        if (route && Address::getNetwork(address, route->getDestinationSubnet()) == route->getDestinationNetwork())
            return true;
    }
    return false;
}

std::unique_ptr<OutputData> TelnetCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    auto* device = dynamic_cast<AbstractNode*>(node);
    if (!device)
        return empty();
    firePacketBoundary(node);
    Dialogue d = dialogue<Dialogue>(context);
    QString target;
    if (args.size() >= 2) {
        target = wordAt(args, 1);
    } else {
        const QString& word = args.value(0);
        int n = 0;
        if (isDecimal(word, &n)) {
            // Session numbers run from 1 to 99; outside that range the session list is not
            // consulted.
            const auto session = n >= 1 && n <= 99 ? device->getTelnetSessions().getSession(n) : nullptr;
            if (session) {
                // Resuming takes two calls. The first stores state 2 and returns the "Resuming
                // connection" line with a step that runs the command again; the second finds the
                // state set and makes the switch. Without the stored state the line would be shown
                // again and the switch never reached.
                if (d.state < 0) {
                    keepDialogue(context, Dialogue{2});
                    const QString start = QStringLiteral("[Resuming connection ") + QString::number(n)
                        + QStringLiteral(" to ") + session->getAddress().toString() + QStringLiteral(" ... ]\n");
                    return steps(std::make_shared<InputSequenceList>(
                        anyLineStep(QString(QLatin1String("")), InputSequence::EXECUTE_CMD, start), QStringList{word}));
                }
                endDialogue(context);
                device->switchTelnetSession(n);
                return empty();
            }
            if (n >= 1 && n <= 99)
                return text(QStringLiteral("% ") + QString::number(n) + QStringLiteral(" is not an open connection\n"));
            // A number outside 1 to 99 cannot name a session, so 150 is answered as a failed
            // target, beginning "Trying 150...".
            return text(QStringLiteral("Trying ") + QString::number(n) + QStringLiteral("...\n") + unreachable + unknown);
        }
        static const QStringList telnetWords{QStringLiteral("tel"), QStringLiteral("teln"), QStringLiteral("telne"),
                                             QStringLiteral("telnet")};
        // State 1 means the host question has been asked and this word is the reply. Without the
        // state test, a host named "telnet" would bring the question up again instead of becoming
        // the target.
        if (telnetWords.contains(word) && d.state != 1) {
            keepDialogue(context, Dialogue{1});
            auto host = std::make_shared<InputSequence>(
                QStringList{QStringLiteral("Host: ")}, QStringList{QString(InputSequence::ANY)},
                InputSequence::SAVE_EXECUTE_CMD, InputSequence::EXIT, QStringLiteral("failed"), QString(QLatin1String("")));
            return steps(std::make_shared<InputSequenceList>(host, QStringList{QStringLiteral("telnet")}));
        }
        target = word;
    }
    const auto address = toAddress(target);
    if (!address)
        return text(byName(*device, target, context));
    return text(connect(*device, *address, context));
}

QString TelnetCommand::connect(Node& node, const Address& address, ModeContext& context)
{
    // A device without a telnet client of its own (the 4000) answers as for an
    // unknown target, and opens no session.
    if (!isHostModel(node) && !isRouterOrSwitch2950(node))
        return byName(node, address.toString(), context);
    // The cast relies on the caller: execute passes a node it has already found to be an
    // AbstractNode.
    auto& device = static_cast<AbstractNode&>(node);
    // The attempt comes first, and everything below only words its result.
    const bool opened = device.telnet(address) != nullptr;
    if (isHostModel(node)) {
        QString out = QStringLiteral("Connecting To ") + address.toString() + QStringLiteral(" ...");
        if (opened) {
            endDialogue(context);
            return out + QStringLiteral("\n");
        }
        return out + k40Delays + QStringLiteral("Could not open a connection to host: Connect failed\n \n");
    }
    QString out = QStringLiteral("Trying ") + address.toString() + QStringLiteral(" ...");
    if (opened) {
        endDialogue(context);
        return out + QStringLiteral(" Open\n");
    }
    const Network* network = node.getNetwork();
    // Read after the attempt, so that the reason for its failure can be among the messages. Only
    // the first one is examined, and by its wording: if that sentence changes, a refusal is
    // reported as a timeout or as unreachable.
    const QStringList reasons = network ? network->getSleuthixMessages() : QStringList();
    if (!reasons.isEmpty() && reasons.first().contains(QLatin1String("Telnet into a host did not succeed")))
        return out + QStringLiteral("\n% Connection refused by remote host\n \n");
    // Must precede the routing table test, which casts to Router; past this point hosts and 2950
    // switches have returned, and only a router is left.
    if (node.isSwitch2950Family())
        return out + k40Delays + QStringLiteral("\n") + CONNECTION_TIMED_OUT;
    // A known route means the packets had somewhere to go, so the reply is a timeout after the
    // wait. With no route the router says unreachable at once.
    if (isNetworkInRoutingTable(static_cast<Router&>(node), address))
        return out + k40Delays + QStringLiteral("\n") + CONNECTION_TIMED_OUT;
    return out + QStringLiteral("\n") + unreachable;
}

QString TelnetCommand::byName(Node& node, const QString& name, ModeContext& context)
{
    // A name lookup finishes the dialogue whatever its outcome, so the next telnet starts afresh.
    endDialogue(context);
    if (!isRouterOrSwitch2950(node))
        return unknown;
    auto& device = static_cast<AbstractNode&>(node);
    const auto addresses = device.resolveHostName(name);
    // No result and an empty list are treated alike, as a name that could not be translated.
    if (!addresses || addresses->isEmpty())
        return QStringLiteral("Translating \"") + name + QStringLiteral("\"...domain server (255.255.255.255)\n") + unknown;
    QString out;
    // Addresses are tried in order until one opens. If the first of two fails and the second
    // opens, the reply holds the failure text of the first followed by "Open" for the second.
    for (const Address& address : *addresses) {
        out += QStringLiteral("Trying ") + name + QStringLiteral(" (") + address.toString() + QStringLiteral(")...");
        if (device.telnet(address, name)) {
            out += QStringLiteral(" Open\n");
            return out;
        }
        if (node.isSwitch2950Family())
            out += k40Delays + QStringLiteral("\n") + CONNECTION_TIMED_OUT;
        else if (isNetworkInRoutingTable(static_cast<Router&>(node), address))
            out += QStringLiteral("\n") + CONNECTION_TIMED_OUT;
        else
            out += QStringLiteral("\n") + unreachable;
    }
    return out;
}

std::unique_ptr<OutputData> DisconnectCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    auto* device = dynamic_cast<AbstractNode*>(node);
    if (!device)
        return empty();
    TelnetSessions& sessions = device->getTelnetSessions();
    const auto active = sessions.getActiveSession();
    // An active session is required even when the command names another one by number.
    if (sessions.getSize() == 0 || !active)
        return text(QStringLiteral("% No current connection\n"));
    Dialogue d = dialogue<Dialogue>(context);
    int n = -1;
    if (args.size() == 2) {
        if (!isDecimal(wordAt(args, 1), &n))
            throw std::invalid_argument("the session number is no number");
        // Checked only before the question is asked; on the second call the session has already
        // been chosen.
        if (!sessions.getSession(n) && d.state == -1)
            return text(QStringLiteral("?Invalid connection name\n"));
    }
    if (d.state != 1) {
        // The choice is stored with the question: "disconnect 3" keeps 3, a bare "disconnect"
        // keeps the active session's id. The second call closes that id and does not work it out
        // again from its words.
        keepDialogue(context, Dialogue{1, args.size() == 2 ? n : active->getId()});
        auto step = std::make_shared<InputSequence>(
            QStringList{QStringLiteral("Closing connection to ") + active->getAddress().toString()
                        + QStringLiteral(" [confirm]")},
            QStringList{QString(InputSequence::ANY)}, InputSequence::EXECUTE_CMD, InputSequence::EXIT,
            QString(QLatin1String("")), QStringLiteral(" \n"), true, true, true);
        return steps(std::make_shared<InputSequenceList>(step, QStringList{QStringLiteral("disconnect")}));
    }
    // The stored dialogue can go now because d is a copy, and its sessionId is still needed below.
    endDialogue(context);
    // The step accepts any key, so a refusal is recognised only here: "n" leaves the session open
    // and gets the same blank line as a yes.
    const QString answer = trimmedAnswer(context.getAnswer());
    // A single key arrives by name: Enter confirms like an empty answer.
    if (isYes(answer) || answer.isEmpty() || answer.compare(QLatin1String("enter"), Qt::CaseInsensitive) == 0)
        device->disconnectTelnetSession(d.sessionId);
    return text(QStringLiteral("\n"));
}

std::unique_ptr<OutputData> IpConfigCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* host = dynamic_cast<EndHost*>(node);
    if (!host)
        return empty();
    const NodeInterface* port = host->getE00Interface();
    // Without the port the config stays null, and the three address fields print blank while their
    // labels remain.
    const IPConfig* config = port ? &port->getIPConfig() : nullptr;
    auto show = [](const std::optional<Address>& a) { return a ? a->toString() : QString(QLatin1String("")); };
    const auto domain = host->getRunningConfig()->getString(QString(Node::DHCP_DOMAIN_NAME));
    return text(QStringLiteral("\nWindows 2000 IP Configuration\n\nEthernet adapter Local Area Connection:\n \n"
                               "        Connection-specific DNS Suffix  . : ")
                + domain.value_or(QString(QLatin1String("")))
                + QStringLiteral("\n        IP Address. . . . . . . . . . . . : ")
                + show(config ? config->getIPAddress() : std::nullopt)
                + QStringLiteral("\n        Subnet Mask . . . . . . . . . . . : ")
                + show(config ? config->getSubnetMask() : std::nullopt)
                + QStringLiteral("\n        Default Gateway . . . . . . . . . : ")
                + show(config ? config->getDefaultGateway() : std::nullopt) + QStringLiteral("\n \n"));
}

}  // namespace kv
