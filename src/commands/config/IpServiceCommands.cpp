#include "commands/config/IpServiceCommands.h"

#include "modes/ModeContext.h"
#include "network/addr/Address.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/LoopbackInterface.h"
#include "network/router/Router.h"
#include "network/switch/Switch.h"
#include "network/switch/Switch2950.h"
#include "parser/ParserException.h"

#include <stdexcept>

namespace kv {

namespace {

template <class T> T& as(Node* node)
{
    auto* device = dynamic_cast<T*>(node);
    if (!device)
        throw std::invalid_argument("the command does not apply to this device");
    return *device;
}

Config& running(Node* node)
{
    Config* config = node ? node->getRunningConfig() : nullptr;
    if (!config)
        throw std::invalid_argument("no settings store");
    return *config;
}

}  // namespace

// ---- ip host ----

QList<Address> IpHostCommand::getAddressArray(const QStringList& args, int start)
{
    QList<Address> addresses;
    for (int i = start; i < args.size(); ++i) {
        const Address address(wordAt(args, i));
        if (!addresses.contains(address))
            addresses.append(address);
    }
    return addresses;
}

std::unique_ptr<OutputData> IpHostCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto& device = as<AbstractNode>(node);
    if (isNoForm(args)) {
        const QString& name = wordAt(args, 3);
        if (!device.resolveHostName(name))
            return text(QStringLiteral("No such hostname\n"));
        device.removeHost(name, getAddressArray(args, 4));
        return empty();
    }
    device.addHost(wordAt(args, 2), getAddressArray(args, 3));
    return empty();
}

// ---- global switches ----

std::unique_ptr<OutputData> IpDomainLookupCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    running(node).putBoolean(Node::IP_DOMAIN_LOOKUP, !isNoForm(args));
    return empty();
}

std::unique_ptr<OutputData> IpHttpServerCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    as<AbstractNode>(node).setHttpServer(!isNoForm(args));
    return empty();
}

std::unique_ptr<OutputData> IPClasslessCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    as<Router>(node).setClassless(!isNoForm(args));
    return empty();
}

std::unique_ptr<OutputData> IpSubnetZeroCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    as<Router>(node).getRunningConfig()->putBoolean(Node::IS_IP_SUBNETZERO, !isNoForm(args));
    return empty();
}

std::unique_ptr<OutputData> IpRoutingCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    as<Switch3550>(node).setIpRouting(!isNoForm(args));
    return empty();
}

std::unique_ptr<OutputData> IpDefaultNetworkCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto& router = as<Router>(node);
    const bool no = isNoForm(args);
    const Address network(wordAt(args, no ? 3 : 2));
    if (no)
        router.removeDefaultNetwork(network);
    else
        router.addDefaultNetwork(network);
    return empty();
}

std::unique_ptr<OutputData> DefaultGatewayCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto& device = as<Switch>(node);
    if (isNoForm(args))
        device.getIPConfig().setDefaultGateway(std::nullopt);
    else
        device.getIPConfig().setDefaultGateway(Address(wordAt(args, 2)));
    announce(node);
    return empty();
}

// ---- ip route ----

int IPRouteCommand::getDigitIndex(int index, const QStringList& args)
{
    const QString word = args.value(index);
    for (int i = 0; i < word.size(); ++i) {
        if (word.at(i).isDigit())
            return i;
    }
    return 0;
}

QString IPRouteCommand::getLoopbackKey(int index, const QStringList& args)
{
    const QString number
        = index == args.size() - 1 ? wordAt(args, index).mid(getDigitIndex(index, args)) : args.value(index + 1);
    // Loopback ports are named by the number's value ("loopback 007" is LOOPBACK/7).
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    return QStringLiteral("LOOPBACK/") + (ok ? QString::number(value) : number);
}

std::unique_ptr<OutputData> IPRouteCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto& router = as<Router>(node);
    const bool no = isNoForm(args);
    const int at = no ? 3 : 2;
    const Address network(wordAt(args, at));
    const Address mask(wordAt(args, at + 1));
    const int via = at + 2;

    std::optional<Address> nextHop;
    try {
        nextHop = Address(wordAt(args, via));
    } catch (const std::exception&) {
        // Not an address: the word names a loopback port.
    }
    if (nextHop) {
        if (no)
            return router.removeRoute(network, mask, *nextHop) ? empty()
                                                               : text(QStringLiteral("%No matching route to delete\n"));
        if (!router.addRoute(network, mask, *nextHop))
            return text(QStringLiteral("%Invalid next hop address (it's this router)\n"));
        return empty();
    }

    auto* loopback = dynamic_cast<LoopbackInterface*>(router.getInterface(getLoopbackKey(via, args)));
    if (!loopback) {
        const int column = via == args.size() - 1 ? getCommandLineLength(args, via) + getDigitIndex(via, args)
                                                  : getCommandLineLength(args, via + 1);
        throw InvalidInputException(column);
    }
    if (no)
        return router.removeRoute(network, mask, loopback) ? empty()
                                                           : text(QStringLiteral("%No matching route to delete\n"));
    router.addRoute(network, mask, IPRoute::InterfaceMap {{loopback->getName(), loopback}});
    // The route out of the loopback is the user's static route, not a connected one:
    // the listing and the network file keep it.
    for (auto* table : {&router.getRoutingTable(), &router.getInactiveRoutesTable()}) {
        for (const auto& route : *table) {
            if (route && route->getDestinationNetwork() == network && route->getDestinationSubnet() == mask
                && route->getInterfaces() && route->getInterfaces()->contains(loopback->getName()))
                route->setAdminDistance(IPRoute::STATIC_AD);
        }
    }
    return empty();
}

}  // namespace kv
