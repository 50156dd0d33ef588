/*
 * Applies the configuration lines that start, fill, tune and remove a router's routing processes.
 * The link between commands is the session's mode data: RouterCommand writes a text such as
 * "OSPF/1" there, and later commands parse the number back out of it to find their process in the
 * router's maps. Processes come into being lazily, because most lookups go through a helper that
 * creates a missing one, while a second helper only looks. Running flags are kept per protocol on
 * the router, apart from the processes, so adding or removing something often has to update both.
 * Bad numbers and wrong modes surface as std::invalid_argument, while refusals the user should
 * read come back as output text.
 */
#include "commands/config/RoutingCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/OspfNetwork.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RoutingClock.h"

#include <stdexcept>

namespace kv {

namespace {

using C = ModeConstants;

// Casts the node to a router or throws. A null node fails the cast too, so callers can use the
// reference without a check of their own.
Router& router(Node* node)
{
    auto* device = dynamic_cast<Router*>(node);
    if (!device)
        throw std::invalid_argument("routing processes belong to a router");
    return *device;
}

// A process number as typed; outside 1-65535 no process can be made.
int processNumber(const QString& word)
{
    // Words that are no integer and integers out of range end in the same exception: "abc", "0"
    // and "65536" are all refused, "1" and "65535" pass.
    bool ok = false;
    const int number = word.toInt(&ok);
    if (!ok || number < 1 || number > 65535)
        throw std::invalid_argument("no process of that number");
    return number;
}

// The number after the "/" of the routing mode's data ("OSPF/1", "BGP/100").
int modeNumber(const ModeContext& context)
{
    const auto data = context.getModeDataAsString();
    // Modes without a numbered process, such as RIP with its plain "RIP", stop here. What follows
    // the first slash must then be a number, so "OSPF/" with nothing behind it passes this check
    // but is refused by processNumber.
    if (!data || !data->contains(QLatin1Char('/')))
        throw std::invalid_argument("the mode names no process");
    return processNumber(data->section(QLatin1Char('/'), 1));
}

// Picks the router's map for a numbered kind. RIP and BGP have no map here and would land in the
// OSPF one through the default case, so callers must pass only Igrp, Eigrp or Ospf.
Config::ProtocolMap& processes(Router& r, RoutingProtocol kind)
{
    switch (kind) {
    case RoutingProtocol::Igrp:
        return r.getIgrpProtocols();
    case RoutingProtocol::Eigrp:
        return r.getEigrpProtocols();
    default:
        return r.getOspfProtocols();
    }
}

// The router's process of that kind and number, registered when it was missing.
IPProtocol& registered(Router& r, RoutingProtocol kind, int number)
{
    auto& map = processes(r, kind);
    // An entry holding a null pointer counts as missing, just like no entry at all.
    const auto it = map.find(number);
    if (it != map.end() && it->second)
        return *it->second;
    auto process = r.newProcess(kind, number);
    if (kind == RoutingProtocol::Igrp)
        r.addIgrpProtocol(std::move(process));
    else if (kind == RoutingProtocol::Eigrp)
        r.addEigrpProtocol(std::move(process));
    else
        r.addOspfProtocol(std::move(process));
    // The local pointer has been moved from by now, so the reference has to come from the map
    // entry. It stays usable until removeProcess erases that number.
    return *map.at(number);
}

// The lookup that creates nothing, for callers to whom a missing process means there is nothing to
// do. The result is null for an unknown number and the map keeps ownership, so it must not be
// deleted or held past removeProcess.
IPProtocol* findRegistered(Router& r, RoutingProtocol kind, int number)
{
    auto& map = processes(r, kind);
    const auto it = map.find(number);
    return it == map.end() ? nullptr : it->second.get();
}

// Takes a process out of the router with its timers stopped, so nothing of it
// keeps firing once it is gone; the protocol goes off with its last process.
void removeProcess(Router& r, RoutingProtocol kind, int number)
{
    auto& map = processes(r, kind);
    const auto it = map.find(number);
    if (it != map.end()) {
        // The process is emptied and silenced while the map still holds it; after the erase below,
        // this pointer must not be used.
        if (IPProtocol* p = it->second.get()) {
            p->clearNetworks();
            p->timerStop();
            p->stopHelloTimer();
            if (kind == RoutingProtocol::Ospf)
                p->setUpdateTime(RoutingClock::nowMillis());
        }
        // Ports are told the kind and number, not the process pointer. Without this step a later
        // process of the same kind and number could meet a passive setting left by the old one.
        for (NodeInterface* port : r.getInterfaces())
            if (port)
                port->forgetPassive(kind, number);
        map.erase(it);
        r.notifyNetworkChanged();
    }
    // This check stands outside the lookup, so it runs for an unknown number too. With processes 1
    // and 2 present, removing 1 leaves the protocol running and removing 2 afterwards switches it
    // off.
    if (!map.empty())
        return;
    if (kind == RoutingProtocol::Igrp)
        r.setIgrpRunning(false);
    else if (kind == RoutingProtocol::Eigrp)
        r.setEigrpRunning(false);
    else
        r.setOspfRunning(false);
}

void requestUpdates(Router& r, RoutingProtocol kind)
{
    // A router that is in no network has nobody to ask, so the request is dropped without an
    // error.
    Network* network = r.getNetwork();
    if (!network)
        return;
    // BGP's network-wide request retries every neighbour; it has its own form.
    if (kind == RoutingProtocol::Bgp)
        network->requestBgpUpdates();
    else
        network->requestUpdates(kind);
}

// A decimal area, or a dotted one as its 32-bit value.
qint64 readArea(const QString& word)
{
    bool ok = false;
    const qint64 area = word.toLongLong(&ok);
    if (ok)
        return area;
    const Address dotted(word);
    return (qint64(dotted.getOct1()) << 24) | (qint64(dotted.getOct2()) << 16) | (qint64(dotted.getOct3()) << 8)
        | qint64(dotted.getOct4());
}

qint64 readDecimalArea(const QString& word)
{
    bool ok = false;
    const qint64 area = word.toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument("the area is no number");
    return area;
}

// The OSPF process the session's mode names, registered with the router.
OspfProtocol& ospfProcess(Router& r, const ModeContext& context)
{
    // Asking for the process also creates it when the router has none of that number, so calling
    // this is not a pure lookup.
    auto* process = dynamic_cast<OspfProtocol*>(&registered(r, RoutingProtocol::Ospf, modeNumber(context)));
    if (!process)
        throw std::invalid_argument("the mode names no OSPF process");
    return *process;
}

// Looks through the OSPF processes of the whole router, not just the current one, because they
// share a single running flag.
bool anyOspfStatement(Router& r)
{
    for (const auto& [id, p] : r.getOspfProtocols())
        if (p && !p->getNetworks().isEmpty())
            return true;
    return false;
}

}  // namespace

// ---- router ----

std::unique_ptr<OutputData> RouterCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    if (isNoForm(args)) {
        // The leading "no" moves every word up by one: in "no router eigrp 10" the protocol is
        // word 2 and the number word 3. Protocols are matched by prefix so abbreviations work;
        // IGRP and IS-IS need two letters, as both begin with "i".
        const QString kind = wordAt(args, 2).toLower();
        if (kind.startsWith(QLatin1Char('r'))) {
            // RIP has no process number and no map entry to erase, so removing it here means
            // clearing the flags of both versions.
            r.setRipRunning(false);
            r.setRip2Running(false);
        } else if (kind.startsWith(QLatin1Char('e'))) {
            removeProcess(r, RoutingProtocol::Eigrp, processNumber(wordAt(args, 3)));
        } else if (kind.startsWith(QLatin1String("ig"))) {
            removeProcess(r, RoutingProtocol::Igrp, processNumber(wordAt(args, 3)));
        } else if (kind.startsWith(QLatin1String("is"))) {
            r.setIsisRunning(false);
        } else if (kind.startsWith(QLatin1Char('o'))) {
            removeProcess(r, RoutingProtocol::Ospf, processNumber(wordAt(args, 3)));
        } else if (kind.startsWith(QLatin1Char('b'))) {
            const int as = getInt(args, 3);
            // The AS must match the running process. A different number leaves BGP as it is and
            // gives no message.
            if (IPProtocol* bgp = r.getBgpProtocol(); bgp && bgp->getAsNumber() == as)
                r.removeBgpProtocol();
        }
        return empty();
    }

    const QString kind = wordAt(args, 1).toLower();
    if (kind.startsWith(QLatin1Char('r'))) {
        context.change(C::MODE_CHANGE_ROUTER_RIP);
        context.setModeData(QStringLiteral("RIP"));
    } else if (kind.startsWith(QLatin1String("ig"))) {
        // IGRP, like EIGRP below, only records its number here. The process is made by the first
        // command in the mode that calls registered, and modeNumber checks the range at that
        // point.
        context.change(C::MODE_CHANGE_ROUTER_IGRP);
        context.setModeData(QStringLiteral("IGRP/") + wordAt(args, 2));
    } else if (kind.startsWith(QLatin1String("is"))) {
        context.change(C::MODE_CHANGE_ROUTER_ISIS);
        context.setModeData(QStringLiteral("ISIS"));
    } else if (kind.startsWith(QLatin1Char('e'))) {
        context.change(C::MODE_CHANGE_ROUTER_EIGRP);
        context.setModeData(QStringLiteral("EIGRP/") + wordAt(args, 2));
    } else if (kind.startsWith(QLatin1Char('o'))) {
        context.change(C::MODE_CHANGE_ROUTER_OSPF);
        context.setModeData(QStringLiteral("OSPF/") + wordAt(args, 2));
        // OSPF is registered and marked running on entry, before any network statement. Entering
        // again with the same number finds the existing process and keeps its statements.
        registered(r, RoutingProtocol::Ospf, processNumber(wordAt(args, 2)));
        r.setOspfRunning(true);
    } else if (kind.startsWith(QLatin1Char('b'))) {
        const int as = getInt(args, 2);
        IPProtocol* bgp = r.getBgpProtocol();
        // A router holds one BGP process. Asking for another AS returns the message before the
        // mode changes, so the session stays where it was; the same AS simply enters the mode
        // again.
        if (bgp && bgp->getAsNumber() != as)
            return text(QStringLiteral("BGP is already running; AS is ") + QString::number(bgp->getAsNumber())
                + QLatin1Char('\n'));
        context.change(C::MODE_CHANGE_ROUTER_BGP);
        // The mode's commands read the AS from the mode data, re-entry included.
        context.setModeData(QStringLiteral("BGP/") + QString::number(as));
        if (!bgp)
            r.createBgpProtocol(as);
    }
    return empty();
}

// ---- network ----

std::unique_ptr<OutputData> NetworkCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    const bool no = isNoForm(args);
    const int k = no ? 1 : 0;
    switch (context.getModeType()) {
    case C::ROUTER_CONFIG_ROUTER_RIP_MODE: {
        IPProtocol* rip = r.getRipProtocol();
        if (!rip)
            throw std::invalid_argument("the router has no RIP process");
        const Address network(wordAt(args, 1 + k));
        if (no) {
            rip->removeNetwork(network);
        } else {
            // Version 1 is only the fallback. If RipVersionCommand has already switched on version
            // 2, the statement leaves that choice alone.
            if (!r.isRIPRunning() && !r.isRIP2Running())
                r.setRipRunning(true);
            rip->addNetwork(network);
        }
        // The process asks the network for fresh updates itself; asking again
        // would send (and print under debug) every update twice.
        r.notifyNetworkChanged();
        break;
    }
    case C::ROUTER_CONFIG_ROUTER_IGRP_MODE:
    case C::ROUTER_CONFIG_ROUTER_EIGRP_MODE: {
        const bool eigrp = context.getModeType() == C::ROUTER_CONFIG_ROUTER_EIGRP_MODE;
        const RoutingProtocol kind = eigrp ? RoutingProtocol::Eigrp : RoutingProtocol::Igrp;
        const int number = modeNumber(context);
        const Address network(wordAt(args, 1 + k));
        if (no) {
            // The two protocols differ when the process is missing: for EIGRP even the no form
            // registers it, whereas for IGRP nothing is created and the removal is skipped.
            // Neither no form touches the running flag.
            IPProtocol* process = eigrp ? &registered(r, kind, number) : findRegistered(r, kind, number);
            if (process)
                process->removeNetwork(network);
        } else {
            // The statement itself brings the process into being if needed and then marks the
            // protocol as running, since entering the mode did neither.
            registered(r, kind, number).addNetwork(network);
            if (eigrp)
                r.setEigrpRunning(true);
            else
                r.setIgrpRunning(true);
        }
        r.notifyNetworkChanged();
        break;
    }
    case C::ROUTER_CONFIG_ROUTER_OSPF_MODE: {
        const int number = modeNumber(context);
        const Address network(wordAt(args, 1 + k));
        const Address wildcard(wordAt(args, 2 + k));
        if (no) {
            // Statements are matched by network number and wildcard; the area is no part of the key.
            if (auto* process = dynamic_cast<OspfProtocol*>(findRegistered(r, RoutingProtocol::Ospf, number)))
                process->removeNetwork(OspfNetwork {network, wildcard, 0});
            // OSPF stops once no process has a statement left, so removing the last one from
            // process 1 keeps it running while process 2 still has any. The emptied process
            // remains registered and a new statement switches the flag back on.
            if (!anyOspfStatement(r))
                r.setOspfRunning(false);
            r.notifyNetworkChanged();
            requestUpdates(r, RoutingProtocol::Ospf);
            break;
        }
        const qint64 area = readArea(wordAt(args, 4 + k));
        auto* process = dynamic_cast<OspfProtocol*>(&registered(r, RoutingProtocol::Ospf, number));
        if (!process)
            throw std::invalid_argument("the mode names no OSPF process");
        // The process starts its hellos itself once the router has a backbone statement.
        process->addNetwork(OspfNetwork {network, wildcard, area});
        r.setOspfRunning(true);
        r.notifyNetworkChanged();
        break;
    }
    case C::ROUTER_CONFIG_ROUTER_BGP_MODE: {
        // Without a BGP process the statement is dropped silently; unlike the IGRP, EIGRP and OSPF
        // cases, nothing is created here.
        auto* bgp = dynamic_cast<BgpProtocol*>(r.getBgpProtocol());
        if (!bgp)
            break;
        // The process's own operations also tell the neighbours of an established session.
        const BgpNetwork statement(Address(wordAt(args, 1 + k)), Address(wordAt(args, 3 + k)));
        if (no)
            bgp->removeNetwork(statement);
        else
            bgp->addNetwork(statement);
        r.notifyNetworkChanged();
        requestUpdates(r, RoutingProtocol::Bgp);
        break;
    }
    case C::ROUTER_CONFIG_DHCP_MODE: {
        // In this mode the data is the bare pool name, with no slash and number, so modeNumber
        // does not apply.
        const auto name = context.getModeDataAsString();
        auto& pools = r.getRunningConfig()->getDhcpPools();
        if (!name || !pools.contains(*name))
            throw std::invalid_argument("the mode names no pool");
        // This reference points into the router's running configuration, so the changes below take
        // effect in place. The contains check above has to come first, because find on an unknown
        // name would yield an end iterator that must not be read.
        DhcpPoolEntry& pool = pools.find(*name).value();
        if (no)
            pool.setNetwork(std::nullopt);
        else if (args.size() == 2)
            pool.setNetwork(Address(wordAt(args, 1)));
        else
            pool.setNetwork(Address(wordAt(args, 1)), Address(wordAt(args, 2)));
        r.notifyNetworkChanged();
        break;
    }
    default:
        break;
    }
    return empty();
}

// ---- passive-interface ----

IPProtocol* PassiveInterfaceCommand::getRoutingProtocol(Router& r, const ModeContext& context)
{
    // RIP's process is returned as the router has it, while the numbered kinds are created when
    // missing. BGP falls under the default, so passive-interface does nothing in its mode.
    switch (context.getModeType()) {
    case C::ROUTER_CONFIG_ROUTER_RIP_MODE:
        return r.getRipProtocol();
    case C::ROUTER_CONFIG_ROUTER_IGRP_MODE:
        return &registered(r, RoutingProtocol::Igrp, modeNumber(context));
    case C::ROUTER_CONFIG_ROUTER_EIGRP_MODE:
        return &registered(r, RoutingProtocol::Eigrp, modeNumber(context));
    case C::ROUTER_CONFIG_ROUTER_OSPF_MODE:
        return &registered(r, RoutingProtocol::Ospf, modeNumber(context));
    default:
        return nullptr;
    }
}

// Reduces what was typed to one of four names. A word starting with "s" means serial and anything
// else FastEthernet; a last word ending in 0 means 0/0 and any other 0/1. So "serial 0/1" gives
// S0/1 and "fa0/0" gives F0/0. The word list must not be empty.
NodeInterface* PassiveInterfaceCommand::getPort(Router& r, const QStringList& args, int index)
{
    const QString kind
        = wordAt(args, index).toUpper().startsWith(QLatin1Char('S')) ? QStringLiteral("S") : QStringLiteral("F");
    const QString number
        = args.last().toUpper().endsWith(QLatin1Char('0')) ? QStringLiteral("0/0") : QStringLiteral("0/1");
    return r.getInterface(kind + number);
}

std::unique_ptr<OutputData> PassiveInterfaceCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    const bool no = isNoForm(args);
    const int index = no ? 2 : 1;
    const QString word = wordAt(args, index);
    IPProtocol* process = getRoutingProtocol(r, context);
    if (!process)
        return empty();
    QList<NodeInterface*> ports;
    // A word starting with "d" stands for default and covers these four ports. It is tested before
    // getPort, which would otherwise read the word as a FastEthernet name.
    if (word.toUpper().startsWith(QLatin1Char('D'))) {
        for (const char* name : {"S0/0", "S0/1", "F0/0", "F0/1"})
            ports << r.getInterface(QString::fromLatin1(name));
    } else {
        ports << getPort(r, args, index);
    }
    // Names the router has no port for come back as null and are skipped, so default works on a
    // router with fewer ports.
    for (NodeInterface* port : ports)
        if (port)
            port->setPassive(process, !no);
    announce(node);
    return empty();
}

// ---- process options ----

std::unique_ptr<OutputData> AutoSummaryCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    // In the BGP mode the switch is the BGP process's own; the router-wide one stays.
    if (context.getModeType() != C::ROUTER_CONFIG_ROUTER_BGP_MODE) {
        r.setAutoSummary(!isNoForm(args));
        return empty();
    }
    if (auto* bgp = dynamic_cast<BgpProtocol*>(r.getBgpProtocol())) {
        bgp->setAutoSummary(!isNoForm(args));
        announce(node);
    }
    return empty();
}

std::unique_ptr<OutputData> RipVersionCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router& r = router(node);
    // Naming a version switches RIP on at once, even before the first network statement. Any value
    // other than 2 selects version 1.
    if (getInt(args, 1) == 2)
        r.setRip2Running(true);
    else
        r.setRipRunning(true);
    return empty();
}

std::unique_ptr<OutputData> LogAdjacencyChangesCommand::execute(Node*, const QStringList&, ModeContext&)
{
    return empty();
}

std::unique_ptr<OutputData> VarianceCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    const int mode = context.getModeType();
    if (mode != C::ROUTER_CONFIG_ROUTER_IGRP_MODE && mode != C::ROUTER_CONFIG_ROUTER_EIGRP_MODE)
        return empty();
    // The range is the grammar's; the value is stored as typed.
    const int variance = isNoForm(args) ? 1 : getInt(args, 1);
    if (mode == C::ROUTER_CONFIG_ROUTER_IGRP_MODE) {
        // The process is registered if this is the first command in the mode to need it. The cast
        // is there because the setter belongs to the concrete protocol class, not to IPProtocol.
        if (auto* igrp = dynamic_cast<IgrpProtocol*>(&registered(r, RoutingProtocol::Igrp, modeNumber(context))))
            igrp->setVariance(variance);
    } else if (auto* eigrp
               = dynamic_cast<EigrpProtocol*>(&registered(r, RoutingProtocol::Eigrp, modeNumber(context)))) {
        eigrp->setVariance(variance);
    }
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> DefaultInformationOriginateCommand::execute(Node* node, const QStringList& args,
                                                                        ModeContext& context)
{
    Router& r = router(node);
    // The word always is accepted and changes nothing more.
    const bool on = !isNoForm(args);
    switch (context.getModeType()) {
    case C::ROUTER_CONFIG_ROUTER_RIP_MODE:
        if (auto* rip = dynamic_cast<RipProtocol*>(r.getRipProtocol()))
            rip->setDefaultInfoOriginate(on);
        break;
    case C::ROUTER_CONFIG_ROUTER_OSPF_MODE:
        // The process asks the network for OSPF updates itself.
        ospfProcess(r, context).setDefaultInfoOriginate(on);
        break;
    default:
        return empty();
    }
    announce(node);
    return empty();
}

// ---- OSPF area ranges, virtual links and authentication ----

namespace {

// A mask the ranges accept: neither all zeros nor all ones, and contiguous.
bool contiguousRangeMask(const Address& mask)
{
    const quint32 bits = (quint32(mask.getOct1()) << 24) | (quint32(mask.getOct2()) << 16)
        | (quint32(mask.getOct3()) << 8) | quint32(mask.getOct4());
    // Both extremes have to be refused by hand, because the bit test below would let them through:
    // inverted they are all ones and zero, and each gives 0 when combined with its successor.
    if (bits == 0 || bits == 0xFFFFFFFFu)
        return false;
    const quint32 inverted = ~bits;
    return (inverted & (inverted + 1)) == 0;
}

int prefixLength(const Address& mask)
{
    const quint32 bits = (quint32(mask.getOct1()) << 24) | (quint32(mask.getOct2()) << 16)
        | (quint32(mask.getOct3()) << 8) | quint32(mask.getOct4());
    int length = 0;
    for (quint32 bit = 0x80000000u; bit && (bits & bit); bit >>= 1)
        ++length;
    return length;
}

}  // namespace

QString AreaRangeCommand::addRange(Router&, OspfProtocol& process, const QStringList& args)
{
    const Address address(wordAt(args, 3));
    const Address mask(wordAt(args, 4));
    // Both refusals come before the range is stored, so a returned message means the process is
    // unchanged.
    if (!contiguousRangeMask(mask))
        return QStringLiteral("% OSPF: Dis-contiguous mask %1 not supported\n").arg(wordAt(args, 4));
    if (wordAt(args, 3) == QLatin1String("255.255.255.255"))
        return QStringLiteral("OSPF: Cannot add this range as %1/%2 represents default\n")
            .arg(wordAt(args, 3))
            .arg(prefixLength(mask));
    process.addRange(OspfNetwork {address, mask, getInt(args, 1)});
    return QString();
}

QString AreaRangeCommand::removeRange(Router&, OspfProtocol& process, const QStringList& args)
{
    const Address address(wordAt(args, 4));
    const Address mask(wordAt(args, 5));
    const OspfNetwork range {address, mask, getInt(args, 2)};
    // The search exists for the message: removal is attempted only for a range that is stored.
    // Returning straight after it also keeps the loop from stepping through a list that has just
    // changed.
    for (const OspfNetwork& stored : process.getRanges())
        if (stored == range) {
            process.removeRange(range);
            return QString();
        }
    return QStringLiteral("OSPF: Specified area is not configured\n");
}

std::unique_ptr<OutputData> AreaRangeCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    OspfProtocol& process = ospfProcess(r, context);
    // An empty message is the sign of success. A refusal goes to the user as text and skips the
    // announcement, as nothing changed.
    const QString message = isNoForm(args) ? removeRange(r, process, args) : addRange(r, process, args);
    if (!message.isEmpty())
        return text(message);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> AreaVirtualLinkCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    const int k = isNoForm(args) ? 1 : 0;
    // The area is read before the process is looked up, so a word that is no number throws before
    // ospfProcess can register anything.
    const qint64 area = readDecimalArea(wordAt(args, 1 + k));
    const Address neighbour(wordAt(args, 3 + k));
    OspfProtocol& process = ospfProcess(r, context);
    if (k)
        process.removeVirtualLink(area, neighbour);
    else
        process.addVirtualLink(area, neighbour);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> AreaAuthenticationCommand::execute(Node* node, const QStringList& args,
                                                               ModeContext& context)
{
    Router& r = router(node);
    const bool no = isNoForm(args);
    const qint64 area = readDecimalArea(wordAt(args, no ? 2 : 1));
    OspfProtocol& process = ospfProcess(r, context);
    if (!no) {
        // Adding does not look for an earlier entry, whereas the no form below checks first, so
        // that an area without authentication gets a message.
        process.addAreaAuthentication(area);
    } else if (process.hasAreaAuthentication(area)) {
        process.removeAreaAuthentication(area);
    } else {
        return text(QStringLiteral("OSPF: Specified area is not configured\n"));
    }
    announce(node);
    return empty();
}

// ---- OSPF stub areas ----

std::unique_ptr<OutputData> AreaStubCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    if (isNoForm(args)) {
        r.removeOspfStubArea(readDecimalArea(wordAt(args, 2)));
        return empty();
    }
    const qint64 area = readDecimalArea(wordAt(args, 1));
    // The result has two layers: the outer one tells whether the area is listed at all, the inner
    // one whether it carries a summary flag. Listed without a flag means NSSA, the way
    // AreaNssaCommand stores it.
    const auto stub = r.getOspfStubArea(area);
    if (stub && !*stub)
        return text(QStringLiteral("OSPF: Area is configured as NSSA already\n"));
    if (area == 0) {
        // Area 0 is refused only if the current process already has a statement in it. The plain
        // lookup is used so that this check does not create a process.
        IPProtocol* process = findRegistered(r, RoutingProtocol::Ospf, modeNumber(context));
        if (process)
            for (const auto& statement : process->getNetworks())
                if (statement.area == 0)
                    return text(QStringLiteral("OSPF: Backbone can not be configured as stub area\n"));
    }
    // The flag is true for the plain form: "area 1 stub" has three words, while "area 1 stub
    // no-summary" has four and stores false.
    r.addOspfStubArea(area, args.size() == 3);
    return empty();
}

// Mirrors AreaStubCommand on the same table of areas. The two kinds exclude each other, so an area
// has to be removed before it can change from one to the other, and both no forms make the same
// removal call.
std::unique_ptr<OutputData> AreaNssaCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Router& r = router(node);
    if (isNoForm(args)) {
        r.removeOspfStubArea(readDecimalArea(wordAt(args, 2)));
        return empty();
    }
    const qint64 area = readDecimalArea(wordAt(args, 1));
    const auto stub = r.getOspfStubArea(area);
    if (stub && *stub)
        return text(QStringLiteral("OSPF: Area is configured as stub area already\n"));
    if (area == 0) {
        IPProtocol* process = findRegistered(r, RoutingProtocol::Ospf, modeNumber(context));
        if (process)
            for (const auto& statement : process->getNetworks())
                if (statement.area == 0)
                    return text(QStringLiteral("OSPF: Backbone can not be configured as NSSA area\n"));
    }
    // The empty flag is what marks the area as NSSA; a true or false here would make it a stub
    // area.
    r.addOspfStubArea(area, std::nullopt);
    return empty();
}

}  // namespace kv
