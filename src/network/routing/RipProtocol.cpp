/*
 * Runs a router's RIP process: the update on each timer tick, the routes it hands out for its
 * network statements, and the debug text of four facilities. Nothing is printed directly. The
 * debug methods append to one shared buffer, and the periodic update delivers what has gathered
 * there and empties it. Which version runs is asked of the router each time, so route marks and
 * texts follow the router's current setting. The facility switches all meet in one check that
 * keeps debugging on while at least one of them is set.
 */
#include "network/routing/RipProtocol.h"

#include "network/Network.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/router/Router2600.h"
#include "network/routing/RipRefresh.h"
#include "network/routing/RoutingClock.h"

namespace kv {

namespace {
QString displayName(const NodeInterface* port)
{
    return port ? Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName()) : QStringLiteral("null");
}

QString addressText(const NodeInterface* port)
{
    // When the port is null the conditional yields a temporary optional, which the const reference
    // keeps alive until the function returns.
    const auto& a = port ? port->getIPConfig().getIPAddress() : std::nullopt;
    return a ? a->toString() : QStringLiteral("unassigned");
}

// Asks the RIP process of the port's own router, not the process that is writing the text. A port
// on a node that is not a router, or whose router has no RIP process, counts as not passive.
bool passiveForOwnRip(const NodeInterface* port)
{
    auto* owner = port ? dynamic_cast<Router*>(port->getNode()) : nullptr;
    return owner && owner->getRipProtocol() && port->isPassive(owner->getRipProtocol());
}
}  // namespace

RipProtocol::RipProtocol(Router* router)
    : IPProtocol(router),
      databaseTimer_(UPDATE_TIME_INTERVAL, [this] { (void)ripRunning(); }),
      triggerTimer_(UPDATE_TIME_INTERVAL, [this] { triggerAction(); })
{
    // Only the update tick is set up through the base. The two debug timers are started and
    // stopped by their facility switches.
    makeTimer(UPDATE_TIME_INTERVAL, [this] { periodicUpdate(); });
}

std::unique_ptr<IPProtocol> RipProtocol::clone() const
{
    // The copy goes through the constructor, so its timer callbacks capture the copy and never
    // call back into this object.
    auto copy = std::make_unique<RipProtocol>(getRouter());
    cloneProtocol(*copy);
    return copy;
}

bool RipProtocol::ripRunning() const
{
    Router* r = getRouter();
    return r && (r->isRIPRunning() || r->isRIP2Running());
}

// Also reads "v1" when neither version runs or there is no router, so callers that care must ask
// ripRunning() first.
QString RipProtocol::version() const
{
    return getRouter() && getRouter()->isRIP2Running() ? QStringLiteral("v2") : QStringLiteral("v1");
}

QString RipProtocol::destination() const
{
    // Version 2 updates go to the RIP routers' multicast group.
    return version() == QLatin1String("v2") ? QStringLiteral("224.0.0.9") : QStringLiteral("255.255.255.255");
}

QString RipProtocol::senderText(const NodeInterface* port, const RouteList& routes)
{
    // The address the update came from: its routes' sender, else the far end of the cable.
    for (const auto& route : routes)
        if (route && route->getSender() && route->getSender()->getIPAddress())
            return route->getSender()->getIPAddress()->toString();
    // Reached for an empty update too, which has no route to name a sender. Without a port or a
    // cable the text becomes "unassigned".
    return addressText(port ? port->getOtherEnd() : nullptr);
}

// ---- timers ----

void RipProtocol::periodicUpdate()
{
    // The process ages its table on its own tick too: a router whose only
    // neighbour fell silent hears no update that would expire the routes.
    removeDeadRoutes();
    // On a converged network the update only refreshes what its neighbours hold.
    if (!RipRefresh::refresh(*this))
        broadcastNetworks();
    // Stamped on every tick, whether the update was broadcast or only refreshed.
    setUpdateTime(RoutingClock::nowMillis());
    // Either version's text is delivered; the buffer empties at every tick.
    if (ripRunning() && !debugBuffer_.isEmpty()) {
        // Drops the final line break and puts one in front: "a\nb\n" has its last break at index 3
        // and goes out as "\na\nb".
        const qsizetype last = debugBuffer_.lastIndexOf(QLatin1Char('\n'));
        const QString text = last > 0 ? QStringLiteral("\n") + debugBuffer_.left(last) : QString();
        // Emptied before delivery, and the return below skips the second clear, so text added
        // while listeners run is kept for the next tick.
        debugBuffer_.clear();
        updateDebugListeners(text);
        return;
    }
    debugBuffer_.clear();
}

void RipProtocol::triggerAction()
{
    if (ripRunning())
        updateTrigger();
}

void RipProtocol::updateTrigger()
{
    // Only buffered here; listeners get the line with the next periodicUpdate().
    debugBuffer_ += getTimestamp() + QStringLiteral(": RIP-TIMER: periodic timer expired\n");
}

// ---- debug switches ----

void RipProtocol::setDebugRunning(bool on)
{
    // Switching off resets the four facilities together and discards undelivered text. Switching
    // on sets no facility flag, so the flags must be set by their own switches.
    if (!on) {
        ripDebugging_ = eventDebugging_ = databaseDebugging_ = triggerDebugging_ = false;
        databaseTimer_.stop();
        triggerTimer_.stop();
        debugBuffer_.clear();
    }
    IPProtocol::setDebugRunning(on);
}

void RipProtocol::setDebugFacility(DebugFacility facility, bool on)
{
    switch (facility) {
    case DebugFacility::Rip: setRipDebugRunning(on); break;
    case DebugFacility::RipEvents: setEventDebugRunning(on); break;
    case DebugFacility::RipDatabase: setDatabaseDebugRunning(on); break;
    case DebugFacility::RipTrigger: setTriggerDebugRunning(on); break;
    default: setDebugRunning(on); break;
    }
}

void RipProtocol::checkDebuggingStatus()
{
    // When the last flag goes off this takes the full reset in setDebugRunning(), so each switch
    // must store its flag before calling here.
    setDebugRunning(ripDebugging_ || databaseDebugging_ || eventDebugging_ || triggerDebugging_);
}

void RipProtocol::setTriggerDebugRunning(bool on)
{
    triggerDebugging_ = on;
    checkDebuggingStatus();
    // The timer needs its own stop: while another facility is still on, the check above passes
    // true and leaves the timers alone.
    if (on)
        triggerTimer_.start();
    else
        triggerTimer_.stop();
}

void RipProtocol::setRipDebugRunning(bool on)
{
    ripDebugging_ = on;
    checkDebuggingStatus();
}

void RipProtocol::setEventDebugRunning(bool on)
{
    eventDebugging_ = on;
    checkDebuggingStatus();
}

void RipProtocol::setDatabaseDebugRunning(bool on)
{
    databaseDebugging_ = on;
    checkDebuggingStatus();
    if (on)
        databaseTimer_.start();
    else
        databaseTimer_.stop();
}

void RipProtocol::setDefaultInfoOriginate(bool on)
{
    // Set before updates are requested, because advertises() reads the flag to decide whether a
    // default route goes out.
    setDefaultInformationOriginateFlag(on);
    if (getRouter() && getRouter()->getNetwork())
        getRouter()->getNetwork()->requestRIPUpdates(false);
}

// ---- debug texts ----

void RipProtocol::updateDebugListeners(NodeInterface* port, const RouteList& routes, bool sending)
{
    // With no listeners nothing is built.
    if (getDebugListeners().isEmpty() || !port)
        return;
    const QString ver = version();
    if (ripDebugging_) {
        const QString p = QStringLiteral("\n*") + getTimestamp() + QStringLiteral(": ");
        if (sending && !port->isPassive(this)) {
            QString text = p + QStringLiteral("RIP: sending ") + ver + QStringLiteral(" update to ") + destination()
                + QStringLiteral(" via ")
                + displayName(port) + QStringLiteral(" (") + addressText(port) + QLatin1Char(')');
            text += p + QStringLiteral("RIP: build update entries");
            const IPConfig& cfg = port->getIPConfig();
            const std::optional<Address> own =
                cfg.getIPAddress() ? std::optional<Address>(Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask()))
                                   : std::nullopt;
            int listed = 0;
            for (const auto& route : routes) {
                if (!route || (own && route->getDestinationNetwork() == *own))
                    continue;
                // Shows the metric as the neighbour will count it, one hop more: 1 is listed as 2.
                // Widening to 64 bits first keeps the addition from overflowing. Received routes
                // are shown with their metric unchanged.
                text += p + QStringLiteral("  subnet ") + route->getDestinationNetwork().toString()
                    + QStringLiteral(" metric ") + QString::number(qint64(route->getMetric()) + 1);
                ++listed;
            }
            // No entry was appended, so this ends the "build update entries" line itself.
            if (listed == 0)
                text += QStringLiteral(" - supressing null update");
            debugBuffer_ += text + QLatin1Char('\n');
        } else if (!sending && !routes.isEmpty() && !passiveForOwnRip(port)) {
            const QString from = senderText(port, routes);
            QString text = p + QStringLiteral("RIP: received ") + ver + QStringLiteral(" update from ") + from
                + QStringLiteral(" on ") + displayName(port);
            for (const auto& route : routes) {
                if (route)
                    text += p + QStringLiteral("     ") + route->getDestinationNetwork().toString()
                        + QStringLiteral(" in ") + QString::number(route->getMetric()) + QStringLiteral(" hops");
            }
            debugBuffer_ += text + QLatin1Char('\n');
        }
    }
    if (eventDebugging_) {
        // Counts the whole list, including null routes and the port's own subnet, so it can exceed
        // the entries listed above. An empty received update is still reported here, with 0
        // routes, though the branch above ignores it.
        const QString count = QString::number(routes.size());
        if (sending && !port->isPassive(this)) {
            debugBuffer_ += QLatin1Char('*') + getTimestamp() + QStringLiteral(": RIP: sending ") + ver
                + QStringLiteral(" update to ") + destination() + QStringLiteral(" via ") + displayName(port)
                + QStringLiteral(" (")
                + addressText(port) + QStringLiteral(")\n");
            debugBuffer_ += QLatin1Char('*') + getTimestamp() + QStringLiteral(": RIP: Update contains ") + count
                + QStringLiteral(" routes\n");
            debugBuffer_ += QLatin1Char('*') + getTimestamp() + QStringLiteral(": RIP: Update queued\n");
        } else if (!sending && !passiveForOwnRip(port)) {
            debugBuffer_ += QLatin1Char('*') + getTimestamp() + QStringLiteral(": RIP: received ") + ver
                + QStringLiteral(" update from ") + senderText(port, routes) + QStringLiteral(" on ")
                + displayName(port) + QLatin1Char('\n');
            debugBuffer_ += QLatin1Char('*') + getTimestamp() + QStringLiteral(": RIP: Update contains ") + count
                + QStringLiteral(" routes\n");
        }
    }
}

void RipProtocol::updateDatabase(const QMap<QString, std::shared_ptr<IPRoute>>& routes)
{
    if (!databaseDebugging_)
        return;
    debugBuffer_ += getTimestamp() + QStringLiteral(": RIP-DB: clear database\n");
    // Collected apart so that one pass over the map can write the delete lines first and the add
    // lines after the scan line.
    QString adds;
    for (auto it = routes.cbegin(); it != routes.cend(); ++it) {
        debugBuffer_ += getTimestamp() + QStringLiteral(": RIP-DB: delete ") + it.key() + QLatin1Char('\n');
        const IPRoute* route = it->get();
        // A route without an outgoing port has no "via" to show.
        if (!route || !route->getInterfaces() || route->getInterfaces()->isEmpty())
            continue;
        // A route with several outgoing ports is shown with its first one only.
        NodeInterface* port = route->getInterfaces()->first();
        adds += getTimestamp() + QStringLiteral(": RIP-DB: add ") + it.key() + QStringLiteral(" (metric ")
            + QString::number(route->getMetric()) + QStringLiteral(") via  ") + addressText(port) + QStringLiteral(" on ")
            + displayName(port) + QLatin1Char('\n');
    }
    debugBuffer_ += getTimestamp() + QStringLiteral(": RIP-DB: Scan IP routing table and redistribute\n");
    debugBuffer_ += adds;
}

// ---- statements and advertisement ----

std::optional<Packet> RipProtocol::makeNetworksPacket() const
{
    return Packet(Packet::RIP_UPDATE);
}

RouteList RipProtocol::buildAdvertisedRoutes(const Address& network)
{
    RouteList out;
    Router* r = getRouter();
    if (!r || !ripRunning())
        return out;
    const bool v1 = r->isRIPRunning();
    const std::optional<Address> classful = network.getClassfulAddress();
    const Config::RoutingTable table = r->getRoutingTable();
    for (const auto& route : table) {
        if (!route || !advertises(*route, classful))
            continue;
        // The changes below are made on a clone, so the router's table keeps its next hops and
        // marks.
        auto copy = route->clone();
        copy->clearNextHop();
        if (v1)
            copy->markRIP();
        else
            copy->markRIP2();
        // Tests the table's route, since the copy has just been marked as RIP. Only routes another
        // routing protocol supplied get this router as redistributor.
        if (route->isIpProtocol() && !route->isRIP() && !route->isRIP2())
            copy->addRedistributor(r);
        out << copy;
    }
    return out;
}

bool RipProtocol::advertises(const IPRoute& route, const std::optional<Address>& classful) const
{
    const bool sameNetwork = classful && route.getDestinationNetwork().getClassfulAddress() == classful;
    return sameNetwork || (route.isDefault() && isDefaultInfoOriginate());
}

// Unlike advertises(), which checks one statement, this asks about the statements as a whole, and
// it is false while the timer or RIP is stopped.
bool RipProtocol::advertisesOnItsTimer(const IPRoute& route) const
{
    if (!isTimerRunning() || !ripRunning())
        return false;
    return coveredByStatement(route) || (route.isDefault() && isDefaultInfoOriginate());
}

void RipProtocol::addNetwork(const Address& network)
{
    Router* r = getRouter();
    if (!r)
        return;
    // RIP has to run before the statement is announced, because buildAdvertisedRoutes() returns
    // nothing while neither version is on.
    if (!ripRunning())
        r->setRipRunning(true);
    IPProtocol::addNetwork(network);
    announceStatement(network);
}

void RipProtocol::removeNetwork(const Address& network)
{
    // The statement is taken out before the change is announced.
    IPProtocol::removeNetwork(network);
    announceStatement(network);
}

}  // namespace kv
