#include "commands/config/RouterProtocolCommands.h"

#include "modes/ModeContext.h"
#include "network/addr/Address.h"
#include "network/router/Router.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "PlexavianException.h"
#include "network/addr/NumberFormatError.h"

#include <stdexcept>

namespace kv {

namespace {

Router& router(Node* node)
{
    auto* device = dynamic_cast<Router*>(node);
    if (!device)
        throw std::invalid_argument("the command belongs to a router");
    return *device;
}

int asNumber(const QString& word)
{
    bool ok = false;
    const int number = word.toInt(&ok);
    if (!ok || number < 1 || number > 65535)
        throw std::invalid_argument("no EIGRP process of that number");
    return number;
}

// The router's EIGRP process of that AS, registered when it was missing.
EigrpProtocol& eigrpProcess(Router& r, int as)
{
    if (!r.findEigrpProtocol(as))
        r.addEigrpProtocol(r.newProcess(RoutingProtocol::Eigrp, as));
    auto* process = dynamic_cast<EigrpProtocol*>(r.findEigrpProtocol(as));
    if (!process)
        throw std::invalid_argument("no EIGRP process of that number");
    return *process;
}

// One EIGRP process value; the no form (the AS in the fifth word) restores
// the default, the set form takes the AS from the fourth word and the value
// from the fifth.
template <class Setter>
std::unique_ptr<OutputData> setEigrpValue(Node* node, const QStringList& args, Setter setter, int standard,
                                          bool no)
{
    Router& r = router(node);
    const int as = asNumber(wordAt(args, no ? 4 : 3));
    bool ok = true;
    const int value = no ? standard : wordAt(args, 4).toInt(&ok);
    if (!ok)
        throw std::invalid_argument("not a number");
    EigrpProtocol& process = eigrpProcess(r, as);
    (process.*setter)(value);
    r.notifyNetworkChanged();
    return std::make_unique<OutputData>(QString());
}

BgpProtocol* bgpProcess(Router& r)
{
    return dynamic_cast<BgpProtocol*>(r.getBgpProtocol());
}

IsisProtocol& isisProcess(Router& r)
{
    auto* process = dynamic_cast<IsisProtocol*>(r.getIsisProtocol());
    if (!process)
        throw std::invalid_argument("the router has no IS-IS process");
    return *process;
}

// A NET field read as a decimal number.
int netField(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value > 255)
        throw NumberFormatError(QStringLiteral("Not a NET field: \"") + text + QLatin1Char('"'));
    return value;
}

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

}  // namespace

// ---- EIGRP process values ----

std::unique_ptr<OutputData> IpHelloIntervalCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    return setEigrpValue(node, args, &EigrpProtocol::setHelloInterval, 60, isNoForm(args));
}

std::unique_ptr<OutputData> IpHoldTimeCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    return setEigrpValue(node, args, &EigrpProtocol::setHoldTime, 180, isNoForm(args));
}

std::unique_ptr<OutputData> IpBandwidthPercentCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    return setEigrpValue(node, args, &EigrpProtocol::setBandwidthPercent, 50, isNoForm(args));
}

// ---- BGP ----

std::unique_ptr<OutputData> NeighborCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    if (isNoForm(args)) {
        const Address neighbour(wordAt(args, 2));
        if (BgpProtocol* bgp = bgpProcess(r))
            bgp->removeNeighbor(neighbour);
        announce(node);
        return empty();
    }
    const Address neighbour(wordAt(args, 1));
    const int remoteAs = getInt(args, 3);
    if (!bgpProcess(r)) {
        const auto data = context.getModeDataAsString();
        if (!data || !data->contains(QLatin1Char('/')))
            throw std::invalid_argument("the mode names no BGP process");
        bool ok = false;
        const int as = data->section(QLatin1Char('/'), 1).toInt(&ok);
        if (!ok)
            throw std::invalid_argument("the mode names no BGP process");
        r.createBgpProtocol(as);
    }
    BgpProtocol* bgp = bgpProcess(r);
    if (!bgp)
        throw std::invalid_argument("the router has no BGP process");
    bgp->addNeighbor(neighbour, remoteAs);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> AggregateAddressCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router& r = router(node);
    const int k = isNoForm(args) ? 1 : 0;
    const BgpNetwork aggregate(Address(wordAt(args, 1 + k)), Address(wordAt(args, 2 + k)));
    BgpProtocol* bgp = bgpProcess(r);
    if (!bgp)
        throw std::invalid_argument("the router has no BGP process");
    if (k)
        bgp->removeAggregate(aggregate);
    else
        bgp->addAggregate(aggregate);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> SynchronizationCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router& r = router(node);
    if (BgpProtocol* bgp = bgpProcess(r))
        bgp->setSynchronization(!isNoForm(args));
    announce(node);
    return empty();
}

// ---- IS-IS ----

std::unique_ptr<OutputData> NetCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router& r = router(node);
    const bool no = isNoForm(args);
    const QStringList parts = wordAt(args, no ? 2 : 1).split(QLatin1Char('.'));
    IsisProtocol& isis = isisProcess(r);
    Address area = Address::ZERO_ADDRESS;
    Address systemId = Address::ZERO_ADDRESS;
    Address selector = Address::ZERO_ADDRESS;
    try {
        if (parts.size() < 5)
            throw NumberFormatError(QStringLiteral("Too few NET fields"));
        area = Address(0, 0, 0, netField(parts.at(0)));
        selector = Address(0, 0, 0, netField(parts.at(4)));
        if (!no)
            systemId = Address(QStringLiteral("0000.") + parts.at(1) + QLatin1Char('.') + parts.at(2)
                               + QLatin1Char('.') + parts.at(3));
    } catch (const NumberFormatError&) {
        return text(QStringLiteral("%IS-IS: Invalid NET length\n"));
    }
    if (no) {
        isis.removeNET(area, selector);
        announce(node);
        return empty();
    }
    try {
        isis.addNET(area, systemId, selector);
    } catch (const PlexavianException&) {
        // The process keeps its system id; the message names the one it has.
        const auto nets = isis.getNets();
        const QString service = nets.isEmpty() ? QStringLiteral("00") : padded(nets.first()[1].getOct4(), 2);
        return text(QStringLiteral("%CLNS: System ID (") + isis.getSystemIdString().value_or(QStringLiteral("0000.0000.0000"))
                    + QLatin1Char('.') + service
                    + QStringLiteral(") must not change when defining additional area addresses\n"));
    }
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> IsTypeCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router& r = router(node);
    IsisProtocol& isis = isisProcess(r);
    if (isNoForm(args)) {
        isis.setLevel(IsisProtocol::UNASSIGNED);
    } else {
        const QString level = wordAt(args, 1).toLower();
        if (level == QLatin1String("level-1"))
            isis.setLevel(IsisProtocol::L1);
        else if (level.startsWith(QLatin1String("level-2")))
            isis.setLevel(IsisProtocol::L2);
        else if (level.startsWith(QLatin1String("level-1-")))
            isis.setLevel(IsisProtocol::L1L2);
        else
            return empty();
    }
    announce(node);
    return empty();
}

}  // namespace kv
