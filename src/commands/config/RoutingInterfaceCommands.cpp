/*
 * Applies the routing settings that belong to a single port: OSPF timers, cost, priority and keys,
 * EIGRP summaries and IS-IS. The session's mode data holds the port's name, which is resolved anew
 * for every command. Plain OSPF numbers share one template that takes the setter as a parameter,
 * and settings that neighbours have to agree on additionally restart the neighbour search. That
 * follow-up must come after the port has been changed, so that it works with the new value.
 */
#include "commands/config/RoutingInterfaceCommands.h"

#include "modes/ModeContext.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IsisProtocol.h"
#include "parser/GrammarText.h"

#include <stdexcept>

namespace kv {

namespace {

// Throws for any node that is not a router, a null node included.
Router& router(Node* node)
{
    auto* device = dynamic_cast<Router*>(node);
    if (!device)
        throw std::invalid_argument("the command belongs to a router");
    return *device;
}

// The session's port of a router.
NodeInterface& routerPort(Node* node, const ModeContext& context)
{
    // Called for its exception alone. It also rules out a null node before the port lookup below
    // uses the pointer.
    router(node);
    const auto name = context.getModeDataAsString();
    NodeInterface* port = name ? node->getInterface(*name) : nullptr;
    if (!port)
        throw std::invalid_argument("the mode names no port of the router");
    return *port;
}

// The words from `start` on, run together, without surrounding blanks or
// control characters, cut to `limit` characters.
QString keyText(const QStringList& args, int start, int limit)
{
    if (start >= args.size())
        throw std::invalid_argument("no key");
    // The trim comes before the cut, so surrounding blanks do not use up the limit. With a limit
    // of 8 the words "secret" and "word1" become "secretword1" and are stored as "secretwo".
    return grammar::trimControl(args.mid(start).join(QString())).left(limit);
}

// One integer setting of the port.
template <class Setter>
std::unique_ptr<OutputData> setPortValue(Node* node, const ModeContext& context, Setter setter, int value)
{
    // The setter is a pointer to a NodeInterface member taking one int. If the mode names no port,
    // the exception leaves before anything is stored or reported.
    NodeInterface& port = routerPort(node, context);
    (port.*setter)(value);
    node->notifyNetworkChanged();
    return std::make_unique<OutputData>(QString());
}

// The port's adjacency settings changed: OSPF finds its neighbours again, and
// its routes (`refresh`; the port's key setters refresh them themselves).
void ospfAdjacencyChanged(Node* node, bool refresh)
{
    auto* device = dynamic_cast<Router*>(node);
    Network* network = device ? device->getNetwork() : nullptr;
    // No router, no network or OSPF not running are ordinary situations: the port keeps its new
    // setting and nobody has to be told.
    if (!network || !device->isOspfRunning())
        return;
    if (refresh)
        network->requestOspfUpdates();
    // The election is started only if the router takes part in area 0.
    if (device->hasOspfArea(0))
        network->startOspfElectionProcess();
}

// One OSPF interval of the port, which neighbours must share.
template <class Setter>
std::unique_ptr<OutputData> setOspfInterval(Node* node, const ModeContext& context, Setter setter, int value)
{
    // The value has to be on the port before the routes and neighbours are worked out again,
    // otherwise they would still follow the old interval.
    auto out = setPortValue(node, context, setter, value);
    ospfAdjacencyChanged(node, true);
    return out;
}

}  // namespace

// ---- OSPF per port ----

std::unique_ptr<OutputData> IpOspfHelloIntervalCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    // The no form puts the default back and does not read a number. In "ip ospf hello-interval 10"
    // the value is word 3, as in the other OSPF settings of this shape.
    return setOspfInterval(node, context, &NodeInterface::setOspfHelloInterval,
        isNoForm(args) ? NodeInterface::DEFAULT_OSPF_HELLO_INTERVAL : getInt(args, 3));
}

std::unique_ptr<OutputData> IpOspfDeadIntervalCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    return setOspfInterval(node, context, &NodeInterface::setOspfDeadInterval,
        isNoForm(args) ? NodeInterface::DEFAULT_OSPF_DEAD_INTERVAL : getInt(args, 3));
}

std::unique_ptr<OutputData> IpOspfCostCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    // Cost, retransmit interval and transmit delay go through setPortValue alone, so they do not
    // start a new search for neighbours.
    return setPortValue(node, context, &NodeInterface::setOspfCost,
        isNoForm(args) ? NodeInterface::DEFAULT_OSPF_COST : getInt(args, 3));
}

std::unique_ptr<OutputData> IpOspfRetransmitIntervalCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    return setPortValue(node, context, &NodeInterface::setOspfRetransmitInterval,
        isNoForm(args) ? NodeInterface::DEFAULT_OSPF_RETRANSMIT_INTERVAL : getInt(args, 3));
}

std::unique_ptr<OutputData> IpOspfTransmitDelayCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    return setPortValue(node, context, &NodeInterface::setOspfTransmitDelay,
        isNoForm(args) ? NodeInterface::DEFAULT_OSPF_TRANSMIT_DELAY : getInt(args, 3));
}

std::unique_ptr<OutputData> IpOspfPriorityCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = routerPort(node, context);
    // The no form passes an empty optional instead of a number, so the port can tell an unset
    // priority from a typed one.
    port.setOspfPriority(isNoForm(args) ? std::nullopt : std::optional<int>(getInt(args, 3)), true);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> IpOspfAuthenticationKeyCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = routerPort(node, context);
    // The simple key is removed under number 0, whereas message-digest keys go by the number
    // typed. When setting, word 3 is read as a number and the key starts at word 4, cut to 8
    // characters.
    if (isNoForm(args))
        port.removeOspfAuthenticationKey(0);
    else
        port.setOspfAuthenticationKey(keyText(args, 4, 8), getInt(args, 3));
    announce(node);
    ospfAdjacencyChanged(node, false);
    return empty();
}

std::unique_ptr<OutputData> IpOspfMD5KeyCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = routerPort(node, context);
    if (isNoForm(args)) {
        const int number = getInt(args, 4);
        // Only an existing key can be removed; otherwise the user gets the message and OSPF is not
        // disturbed.
        if (!port.getOspfMD5Key(number))
            return text(QStringLiteral("OSPF: Key ") + QString::number(number) + QStringLiteral(" does not exist\n"));
        port.removeOspfAuthenticationKey(number);
        announce(node);
        ospfAdjacencyChanged(node, false);
        return empty();
    }
    const int number = getInt(args, 3);
    // A key is never overwritten. To change key 1 the user must first remove it and then enter it
    // again, and until then the old text stays in force.
    if (port.getOspfMD5Key(number))
        return text(QStringLiteral("OSPF: Key ") + QString::number(number) + QStringLiteral(" already exists\n"));
    port.setOspfMD5Key(number, getInt(args, 5), keyText(args, 6, 16));
    announce(node);
    ospfAdjacencyChanged(node, false);
    return empty();
}

std::unique_ptr<OutputData> IpOspfAuthenticationCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = routerPort(node, context);
    // True only for the exact four-word line "ip ospf authentication null" or an abbreviation of
    // its last word. It has the same effect as the no form: key 0 is removed. Other forms are
    // accepted without changing the port.
    const bool null = !isNoForm(args) && args.size() == 4 && wordAt(args, 3).toLower().startsWith(QLatin1Char('n'));
    if (isNoForm(args) || null) {
        port.removeOspfAuthenticationKey(0);
        announce(node);
        ospfAdjacencyChanged(node, false);
    }
    return empty();
}

// ---- EIGRP and IS-IS per port ----

std::unique_ptr<OutputData> IpSummaryAddressCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = routerPort(node, context);
    if (isNoForm(args)) {
        // The no form moves the words by one: the protocol is word 3 here and word 2 below,
        // followed by the process number, address and mask. A protocol not starting with "e" is
        // ignored without a message.
        if (wordAt(args, 3).toUpper().startsWith(QLatin1Char('E')))
            port.removeEigrpSummaryAddress(getInt(args, 4), Address(wordAt(args, 5)), Address(wordAt(args, 6)));
    } else if (wordAt(args, 2).toUpper().startsWith(QLatin1Char('E'))) {
        port.addEigrpSummaryAddress(getInt(args, 3), Address(wordAt(args, 4)), Address(wordAt(args, 5)));
    }
    return empty();
}

std::unique_ptr<OutputData> IpRouterIsisCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    NodeInterface& port = routerPort(node, context);
    if (isNoForm(args)) {
        if (port.isIsisEnabled())
            port.setIsisEnabled(false);
        return empty();
    }
    // Enabling needs both an address and a mask on the port. The no form above returns earlier, so
    // IS-IS can be switched off on a port that has lost its address.
    const IPConfig& config = port.getIPConfig();
    if (!config.getIPAddress() || !config.getSubnetMask())
        return text(QStringLiteral("Cannot enable ISIS-IP. Configure IP address or make the interface unnumbered\n"));
    if (!port.isIsisEnabled()) {
        port.setIsisEnabled(true);
        // The router-wide CLNS flag is set along with the first enabling of a port. The no form
        // clears only the port's own flag and leaves this one as it is.
        r.getRunningConfig()->putBoolean(Node::IS_CLNS_ENABLED, true);
    }
    return empty();
}

std::unique_ptr<OutputData> IsisPriorityCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = routerPort(node, context);
    constexpr int defaultPriority = 64;
    const auto level = [](const QString& word) {
        if (word == QLatin1String("level-1"))
            return 1;
        if (word == QLatin1String("level-2"))
            return 2;
        // Zero stands for a word that is no level. The set helper below ignores it, so an unknown
        // level word changes no priority.
        return 0;
    };
    const auto set = [&port](int which, int value) {
        if (which == 1)
            port.setIsisPriorityLevel1(value);
        else if (which == 2)
            port.setIsisPriorityLevel2(value);
    };
    if (isNoForm(args)) {
        // no isis priority [N] [level-1 | level-2]: the level word may stand
        // where the number would, and only that level goes back.
        const QString& last = args.last();
        // "no isis priority level-2" has four words and resets level 2 alone, as does "no isis
        // priority 10 level-2" with five. "no isis priority 10" ends in no level word and resets
        // both levels, and so does the line without a number.
        if (args.size() >= 4 && level(last)) {
            set(level(last), defaultPriority);
        } else if (args.size() <= 4) {
            set(1, defaultPriority);
            set(2, defaultPriority);
        }
        return empty();
    }
    const int value = getInt(args, 2);
    // Three words, as in "isis priority 100", name no level, so the router's IS-IS process
    // decides. Without such a process the value goes to level 1.
    if (args.size() == 3) {
        // A level-2-only process elects at level 2 alone; any other gets level 1.
        const auto* isis = dynamic_cast<const IsisProtocol*>(router(node).getIsisProtocol());
        set(isis && isis->getLevel() == IsisProtocol::L2 ? 2 : 1, value);
    } else {
        set(level(wordAt(args, 3)), value);
    }
    return empty();
}

}  // namespace kv
