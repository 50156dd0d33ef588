#include "commands/config/DhcpPoolCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"

#include <stdexcept>

namespace kv {

namespace {

Router& router(Node* node)
{
    auto* device = dynamic_cast<Router*>(node);
    if (!device)
        throw std::invalid_argument("DHCP settings belong to a router");
    return *device;
}

// The pool the session's DHCP-pool mode names.
DhcpPoolEntry& currentPool(Node* node, const ModeContext& context)
{
    const auto name = context.getModeDataAsString();
    auto& pools = router(node).getRunningConfig()->getDhcpPools();
    if (!name || !pools.contains(*name))
        throw std::invalid_argument("the mode names no pool");
    return pools.find(*name).value();
}

// The address as an unsigned 32-bit number, so 200.0.0.1 lies above 10.0.0.1.
quint32 toNumber(const Address& a)
{
    return (quint32(a.getOct1()) << 24) | (quint32(a.getOct2()) << 16) | (quint32(a.getOct3()) << 8)
        | quint32(a.getOct4());
}

// Sets (second word) or clears (no form) one address option of the current pool.
template <class Setter>
std::unique_ptr<OutputData> setAddressOption(
    Node* node, const QStringList& args, const ModeContext& context, Setter setter, bool no)
{
    DhcpPoolEntry& pool = currentPool(node, context);
    (pool.*setter)(no ? std::nullopt : std::optional<Address>(Address(wordAt(args, 1))));
    node->notifyNetworkChanged();
    return std::make_unique<OutputData>(QString());
}

}  // namespace

std::unique_ptr<OutputData> IpDhcpPoolCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (!node || node->getModel() != NodeModel::Router2600)
        throw std::invalid_argument("DHCP pools belong to the 2600 router");
    auto& pools = node->getRunningConfig()->getDhcpPools();
    if (isNoForm(args)) {
        const QString& name = wordAt(args, 4);
        if (!pools.contains(name))
            return text(QStringLiteral("% ") + name + QStringLiteral(" is not in the database.\n"));
        pools.remove(name);
        announce(node);
        return empty();
    }
    const QString& name = wordAt(args, 3);
    context.change(ModeConstants::MODE_CHANGE_DHCP);
    context.setModeData(name);
    if (!pools.contains(name)) {
        pools.insert(name, DhcpPoolEntry(name));
        announce(node);
    }
    return empty();
}

std::unique_ptr<OutputData> IpDhcpExcludedAddressCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto& excluded = router(node).getRunningConfig()->getDhcpExcluded();
    const bool no = isNoForm(args);
    const int first = no ? 4 : 3;
    const Address low(wordAt(args, first));
    const Address high(args.size() == first + 2 ? wordAt(args, first + 1) : wordAt(args, first));
    if (toNumber(high) < toNumber(low))
        return text(QStringLiteral("% [") + low.toString() + QStringLiteral(", ") + high.toString()
            + QStringLiteral("] is an illegal address range.\n"));
    const QString key = low.toString();
    if (!no) {
        excluded.insert(key, high);
        announce(node);
        return empty();
    }
    const auto stored = excluded.constFind(key);
    if (stored == excluded.cend() || !stored->equals(high))
        return text(QStringLiteral("% Range [") + low.toString() + QStringLiteral(", ") + high.toString()
            + QStringLiteral("] is not in the database.\n"));
    excluded.remove(key);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> DefaultRouterCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    return setAddressOption(node, args, context, &DhcpPoolEntry::setDefaultRouter, isNoForm(args));
}

std::unique_ptr<OutputData> DnsServerCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    return setAddressOption(node, args, context, &DhcpPoolEntry::setDnsServer, isNoForm(args));
}

std::unique_ptr<OutputData> NetbiosNameServerCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    return setAddressOption(node, args, context, &DhcpPoolEntry::setNetBiosNameServer, isNoForm(args));
}

std::unique_ptr<OutputData> DomainNameCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    DhcpPoolEntry& pool = currentPool(node, context);
    pool.setDomainName(isNoForm(args) ? std::nullopt : std::optional<QString>(wordAt(args, 1)));
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> IpHelperAddressCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    router(node);
    NodeInterface& port = currentPort(node, context);
    if (isNoForm(args))
        port.removeIpHelperAddress(Address(wordAt(args, 3)));
    else
        port.addIpHelperAddress(Address(wordAt(args, 2)));
    announce(node);
    return empty();
}

}  // namespace kv
