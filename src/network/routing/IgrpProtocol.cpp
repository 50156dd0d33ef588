/*
 * Runs one IGRP process of a router: a 90-second timer ages the routing table and then broadcasts
 * the process's networks. For a given network, the advertised list is built from copies of the
 * table's routes, marked with this process's number, so the table itself keeps its entries as they
 * are. Network statements go through the base class and are announced at once when IGRP already
 * runs, while the first one starts it. Two debug flags, for events and for transactions, decide
 * which text the listeners get, and the base class's debug state is kept in step with them.
 */
#include "network/routing/IgrpProtocol.h"

#include "network/Network.h"
#include "network/addr/NumberFormatError.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/router/Router2600.h"
#include "network/routing/RoutingClock.h"

namespace kv {

// Both ends of the range pass: 1 and 65535 are accepted, 0 and 65536 throw.
void checkProcessNumber(int number)
{
    if (number < 1 || number > 65535)
        throw NumberFormatError(QStringLiteral("For input string: \"\""));
}

IgrpProtocol::IgrpProtocol(Router* router, int as) : IPProtocol(router, as)
{
    checkProcessNumber(as);
    // The number is checked first, so a refused one leaves no timer behind. The callback holds a
    // bare pointer to this process and must not outlive it.
    makeTimer(UPDATE_TIME_INTERVAL, [this] { periodicUpdate(); });
}

// The constructor gives the copy a timer of its own, bound to the copy and not to this process.
std::unique_ptr<IPProtocol> IgrpProtocol::clone() const
{
    auto copy = std::make_unique<IgrpProtocol>(getRouter(), getAsNumber());
    cloneProtocol(*copy);
    copy->eventDebugging_ = eventDebugging_;
    copy->transactionDebugging_ = transactionDebugging_;
    // The general debug state is derived from the two flags just copied, so it must come after
    // them.
    copy->IPProtocol::setDebugRunning(eventDebugging_ || transactionDebugging_);
    copy->variance_ = variance_;
    return copy;
}

void IgrpProtocol::periodicUpdate()
{
    // The process ages its table on its own tick too: a router whose only
    // neighbour fell silent hears no update that would expire the routes.
    removeDeadRoutes();
    setUpdateTime(RoutingClock::nowMillis());
    broadcastNetworks();
}

// Gives 0 only for the same kind and number; 100 against 200 gives -100. The numbers lie within 1
// to 65535, so the subtraction cannot overflow.
int IgrpProtocol::compareTo(const IPProtocol* other) const
{
    if (!other || other->getKind() != getKind())
        return -1;
    return getAsNumber() - other->getAsNumber();
}

std::optional<Packet> IgrpProtocol::makeNetworksPacket() const
{
    return Packet(Packet::IGRP_UPDATE);
}

void IgrpProtocol::setDebugRunning(bool on)
{
    // Switching off clears both facilities, but switching on sets neither: that is left to the two
    // setters below.
    if (!on)
        eventDebugging_ = transactionDebugging_ = false;
    IPProtocol::setDebugRunning(on);
}

void IgrpProtocol::setDebugFacility(DebugFacility facility, bool on)
{
    if (facility == DebugFacility::IgrpEvents)
        setEventDebugRunning(on);
    else if (facility == DebugFacility::IgrpTransactions)
        setTransactionDebugRunning(on);
    else
        setDebugRunning(on);
}

// The flag is stored before the general state is worked out. With both facilities on, turning
// transactions off calls setDebugRunning(true), which leaves events alone; turning events off as
// well then passes false.
void IgrpProtocol::setTransactionDebugRunning(bool on)
{
    transactionDebugging_ = on;
    setDebugRunning(eventDebugging_ || on);
}

void IgrpProtocol::setEventDebugRunning(bool on)
{
    eventDebugging_ = on;
    setDebugRunning(on || transactionDebugging_);
}

bool IgrpProtocol::isDefaultNetwork(const Address& network) const
{
    return getRouter() && getRouter()->hasDefaultNetwork(network);
}

bool IgrpProtocol::advertisesOnItsTimer(const IPRoute& route) const
{
    return isTimerRunning() && getRouter() && getRouter()->isIgrpRunning() && !route.isDefault()
        && coveredByStatement(route);
}

// Gives an empty list without a router, while IGRP is not running, or for a network that has no
// classful address.
RouteList IgrpProtocol::buildAdvertisedRoutes(const Address& network)
{
    RouteList out;
    Router* r = getRouter();
    if (!r || !r->isIgrpRunning())
        return out;
    const std::optional<Address> classful = network.getClassfulAddress();
    if (!classful)
        return out;
    const Config::RoutingTable table = r->getRoutingTable();
    for (const auto& route : table) {
        // A destination without a classful address compares unequal here and is skipped too.
        if (!route || route->isDefault() || route->getDestinationNetwork().getClassfulAddress() != classful)
            continue;
        std::shared_ptr<IPRoute> copy = route->clone();
        const auto& ports = route->getInterfaces();
        if (ports && !ports->isEmpty() && dynamic_cast<LoopbackInterface*>(ports->first())) {
            Address mask = Address::ZERO_ADDRESS;
            if (classful->isClassA())
                mask = Address::CLASSA_MASK;
            else if (classful->isClassB())
                mask = Address::CLASSB_MASK;
            else if (classful->isClassC())
                mask = Address::CLASSC_MASK;
            copy = std::make_shared<IPRoute>(*classful, mask, std::nullopt, std::nullopt);
            copy->setCandidateDefault(isDefaultNetwork(*classful));
        } else if (isDefaultNetwork(route->getDestinationNetwork())) {
            // Any advertised network named as a default network is a candidate,
            // not only a loopback's: the ISP link is the usual one. A learned
            // candidate keeps its flag through the copy.
            copy->setCandidateDefault(true);
        }
        // Marking waits until here because the loopback branch may have replaced the copy.
        copy->markIgrp(getAsNumber());
        // Tests the table's route, since the copy already looks like this process's own. For
        // process 100, an OSPF route or one of IGRP 200 gets this router as redistributor, and one
        // of IGRP 100 does not.
        if (route->isIpProtocol() && !(route->isIgrp() && route->getAutonomousSystemNumber() == getAsNumber()))
            copy->addRedistributor(r);
        out << copy;
    }
    return out;
}

void IgrpProtocol::addNetwork(const Address& network)
{
    Router* r = getRouter();
    // Where this call returns true, the statement is neither stored nor announced by this object.
    if (!r || handToRegisteredProcess(network))
        return;
    IPProtocol::addNetwork(network);
    // As for EIGRP: the start's refresh holds the first statement already.
    if (r->isIgrpRunning()) {
        announceStatement(network);
        return;
    }
    r->setIgrpRunning(true);
}

// The statement is gone before the announcement runs. IGRP's running state is left as it is, even
// when no statement remains.
void IgrpProtocol::removeNetwork(const Address& network)
{
    IPProtocol::removeNetwork(network);
    announceStatement(network);
}

void IgrpProtocol::updateDebugListeners(NodeInterface* port, const RouteList& routes, bool sending)
{
    if (getDebugListeners().isEmpty() || !port || !getRouter())
        return;
    const QString l = QStringLiteral("\nld23h: IGRP: ");
    const QString via = Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName());
    const auto& own = port->getIPConfig().getIPAddress();
    const QString addr = own ? own->toString() : QStringLiteral("unassigned");
    QString text;
    if (sending) {
        for (NodeInterface* p : getRouter()->getConnectedInterfaces()) {
            const IPConfig& cfg = p->getIPConfig();
            // A cabled port without an address has no network to count routes for.
            if (!cfg.getIPAddress() || p->isShutDown())
                continue;
            const Address net = Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask());
            QStringList d;
            for (const auto& route : routes)
                if (route && route->getDestinationNetwork() == net)
                    d << route->getDestinationNetwork().toString();
            const QString n = QString::number(d.size());
            if (eventDebugging_) {
                text += l + QStringLiteral("sending update to 255.255.255.255 via ") + via + QStringLiteral(" <") + addr
                    + QLatin1Char('>') + l + QStringLiteral("Update contains ") + n
                    + QStringLiteral(" interior, 0 system, and 0 exterior routes.") + l
                    + QStringLiteral("Total routes in update: ") + n;
                if (d.isEmpty())
                    text += QStringLiteral(" - suppressing null update");
            }
            if (transactionDebugging_) {
                text += l + QStringLiteral("sending update to 255.255.255.255 via ") + via + QStringLiteral(" <") + addr
                    + QLatin1Char('>');
                for (const QString& entry : d)
                    text += QStringLiteral("\nld23h:       subnet ") + entry + QStringLiteral(", metric=189250");
                if (d.isEmpty())
                    text += QStringLiteral(" - suppressing null update");
            }
        }
    }
    // Every listener hears of the send, even with nothing to show.
    const QList<DebugListener*> listeners = getDebugListeners();
    // The loop walks a copy of the list, so a listener that registers or removes one during the
    // call does not disturb it. When the call is not for a send, the text is empty.
    for (DebugListener* listener : listeners)
        listener->actionPerformed(this, text);
}

}  // namespace kv
