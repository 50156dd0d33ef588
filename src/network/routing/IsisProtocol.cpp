/*
 * Runs one router's IS-IS process: on each update it turns the routing table into a route list,
 * sends it to the neighbours filtered by adjacency level, and takes their routes and link-state
 * records in. Building the list also writes this router's own records into the database, so it has
 * to come before the packet for a port picks that database up. Changes to NETs, level and ports
 * set members first, then request updates and fire property events, which come back as log entries
 * and debug text. Debug timers and event handlers append to one shared buffer, and the update
 * timer hands that buffer to the listeners. Effects outside the object depend on the process being
 * the one in the router's running config; copies only hold settings.
 */
#include "network/routing/IsisProtocol.h"

#include "PlexavianException.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/OperationNotSupportedError.h"
#include "network/addr/NumberFormatError.h"
#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/routing/IsisFlood.h"
#include "network/routing/RouteException.h"
#include "network/routing/RoutingClock.h"
#include "util/Logging.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace kv {

namespace {
auto logger = logging::getLogger("IsisProtocol");

// The neighbour's port: across a frame-relay switch, the one at the PVC's far
// end, where the update's frames arrive.
NodeInterface* farEnd(NodeInterface* port)
{
    // A null port or one without a connection gives null, and routerOf and isisOf accept null in
    // turn, so callers can chain all three and test only the last result.
    return port && port->getConnection() ? SerialInterface::frameDestination(port) : nullptr;
}

Router* routerOf(NodeInterface* port)
{
    return port ? dynamic_cast<Router*>(port->getNode()) : nullptr;
}

IsisProtocol* isisOf(Router* router)
{
    // The process comes from the running config, so a neighbour with nothing but a startup copy
    // counts as having none.
    return router && router->getRunningConfig() ? dynamic_cast<IsisProtocol*>(router->getRunningConfig()->getIsisProtocol())
                                                 : nullptr;
}

bool isDefaultRoute(const IPRoute& route)
{
    // Both parts must match: a zero network under a longer mask is an ordinary route and passes
    // the level filters as one.
    return route.getDestinationSubnet() == Address::ZERO_ADDRESS && route.getDestinationNetwork() == Address::ZERO_ADDRESS;
}

QString orNull(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("null");
}

QString padded(qint64 value, int width)
{
    // The width is a minimum: 7 at width 2 gives "07", while 12345 at width 4 stays "12345" and is
    // not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

int decimalField(const QString& field)
{
    bool ok = false;
    // Base 10 is given outright so that leading zeros do not turn a field octal: "0010" is ten. An
    // empty field fails as a non-numeric one does.
    const int value = field.toInt(&ok, 10);
    if (!ok)
        throw NumberFormatError(QStringLiteral("For input string: \"") + field + QLatin1Char('"'));
    return value;
}

QStringList netFields(const QString& net, int needed)
{
    const QStringList fields = net.split(QLatin1Char('.'));
    // Checked before any caller indexes the list; extra fields are let through and ignored.
    if (fields.size() < needed)
        throw NumberFormatError(QStringLiteral("Index ") + QString::number(fields.size()) + QStringLiteral(" out of bounds"));
    return fields;
}

const QString UPD = QStringLiteral(" ISIS-Update: ");
const QString SNP = QStringLiteral(" ISIS-SNP: ");
const QString ADJ = QStringLiteral(" ISIS-Adj: ");
const QString TRG = QStringLiteral(" ISIS-SPF-TRIG: ");
const QString TRU = QStringLiteral(" ISIS-SPF_TRIG: ");
const QString STA = QStringLiteral(" ISIS-Stats: ");
const QString SPF = QStringLiteral(" ISIS-SPF: ");
const QString THRU = QStringLiteral("thru 2147/2147/2147, delay 0/0/0, mtu 2147/21474/21474, hops 0/0/0, ticks 0/0/0\n");

std::optional<Address> addressOf(const ConfigValue& value)
{
    // The any_cast matches the exact stored type. addNET and removeNET wrap a
    // std::optional<Address>, so an Address stored bare would read here as no id.
    if (const auto* any = std::get_if<std::any>(&value)) {
        if (const auto* a = std::any_cast<std::optional<Address>>(any))
            return *a;
    }
    return std::nullopt;
}

bool boolOf(const ConfigValue& value)
{
    // A value of another type reads as false, and intOf likewise gives 0, so a badly typed event
    // cannot throw.
    const bool* b = std::get_if<bool>(&value);
    return b && *b;
}

int intOf(const ConfigValue& value)
{
    const int* i = std::get_if<int>(&value);
    return i ? *i : 0;
}
}  // namespace

QString IsisProtocol::SystemIdEntry::getHighestAddress() const
{
    if (map_.isEmpty())
        return QString();
    const QString key = map_.lastKey();
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? key : key.left(slash);
}

IsisProtocol::IsisProtocol(Router* router) : IPProtocol(router)
{
    // A new log starts with one periodic entry for each level, both with zero LSAs because nothing
    // has been learned yet.
    spfLog_.log(L1, 0, 0, 1, QString(), IsisSpfLog::TRG_PERIODIC);
    spfLog_.log(L2, 0, 0, 1, QString(), IsisSpfLog::TRG_PERIODIC);
    makeTimer(UPDATE_TIME_INTERVAL, [this] { updateAction(); });
    // The timers are only created here; switchFacility and startSpfLogTimer start them. Their
    // callbacks capture this, which holds because the process owns the timers and they are
    // destroyed with it.
    updatePacketTimer_ = std::make_unique<Timer>(30000, [this] {
        trace("doUpdateUpdatePacket.actionPerfomed");
        updateUpdatePacket();
    });
    adjPacketTimer_ = std::make_unique<Timer>(7000, [this] {
        trace("doUpdateAdjPacket.actionPerfomed");
        updateAdjPacket();
    });
    spfEventTimer_ = std::make_unique<Timer>(10000, [this] {
        trace("doUpdateSpfEvent.actionPerfomed");
        updateSpfEvent();
    });
    spfStatisticsTimer_ = std::make_unique<Timer>(10000, [this] {
        trace("doUpdateSpfStatistics.actionPerfomed");
        updateSpfStatistics();
    });
    spfTriggersTimer_ = std::make_unique<Timer>(900000, [this] {
        trace("doUpdateSpfTriggers.actionPerfomed");
        updateSpfTriggers();
    });
    spfLogTimer_ = std::make_unique<Timer>(900000, [this] { spfLogAction(); });
}

IsisProtocol::~IsisProtocol() = default;

std::unique_ptr<IPProtocol> IsisProtocol::clone() const
{
    // Only the configuration is carried over here: the link-state database, the debug flags and
    // the SPF log start fresh in the copy.
    auto copy = std::make_unique<IsisProtocol>(getRouter());
    cloneProtocol(*copy);
    copy->nets_ = nets_;
    copy->systemId1_ = systemId1_;
    copy->systemId2_ = systemId2_;
    copy->level_ = level_;
    return copy;
}

bool IsisProtocol::isLive() const
{
    Router* r = getRouter();
    // Identity decides, not the router: a clone has the same router but is not the object its
    // running config holds. Events, update requests, timer starts and changes to ports all depend
    // on this test.
    return r && r->getRunningConfig() && r->getRunningConfig()->getIsisProtocol() == this;
}

void IsisProtocol::trace(const char* line) const
{
    KV_LOG_DEBUG(logger, QString::fromLatin1(line));
}

bool IsisProtocol::isisRunning() const
{
    // This flag lives on the router and is separate from isLive(): a configured process can be
    // live while IS-IS is not running.
    return getRouter() && getRouter()->isIsisRunning();
}

// ---- refused base forms ----

void IsisProtocol::addNetwork(const Address&)
{
    // IS-IS is set up by NETs and by enabling ports, so the base class forms that take a network
    // throw instead of quietly doing nothing.
    throw OperationNotSupportedError(QStringLiteral("Method: addNetwork(Address aNetwork) not applicable."));
}

void IsisProtocol::removeNetwork(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: removeNetwork(Address aNetwork) not applicable."));
}

RouteList IsisProtocol::buildAdvertisedRoutes(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: buildAdvertisedRoutes(Address aNetwork) not applicable."));
}

std::optional<Packet> IsisProtocol::makeNetworksPacket() const
{
    // The packet starts with nothing but its type; broadcastNetworks(packet, port) adds the
    // database and filters the routes for the port it leaves by.
    return Packet(Packet::ISIS_UPDATE);
}

// ---- timers ----

void IsisProtocol::timerStart()
{
    // A startup copy runs nothing until the router runs it.
    if (!isLive()) {
        setUpdateTime(RoutingClock::nowMillis());
        return;
    }
    IPProtocol::timerStart();
}

void IsisProtocol::timerStop()
{
    IPProtocol::timerStop();
}

void IsisProtocol::startSpfLogTimer(bool on)
{
    // Starting needs a live process but stopping does not, so a process already taken out of the
    // running config can still be halted.
    if (on && isLive())
        spfLogTimer_->start();
    else if (!on)
        spfLogTimer_->stop();
}

void IsisProtocol::stopAllTimers()
{
    // This has to come before timerStop(), because setDebugRunning() ends by calling timerStart()
    // even when it switches off. In the other order the update timer could be left running.
    setDebugRunning(false);
    timerStop();
    spfLogTimer_->stop();
}

void IsisProtocol::updateAction()
{
    if (isisRunning()) {
        // Debug text waits for this timer instead of going out line by line. The final newline is
        // cut and one is put in front: "a\nb\n" goes out as "\na\nb".
        if (!debugBuffer_.isEmpty()) {
            const qsizetype last = debugBuffer_.lastIndexOf(QLatin1Char('\n'));
            const QString text = QStringLiteral("\n") + (last >= 0 ? debugBuffer_.left(last) : QString());
            // Cleared before the listeners are called, so that text added while they run is kept
            // for the next round.
            debugBuffer_.clear();
            updateDebugListeners(text);
        }
    } else {
        // Text collected before IS-IS stopped is dropped, or it would appear as fresh output once
        // the process runs again.
        debugBuffer_.clear();
    }
    // On a converged network the update only refreshes what its neighbours hold.
    if (!IsisFlood::refresh(*this))
        IPProtocol::broadcastNetworks(buildAdvertisedRoutes(), nullptr, nullptr);
    // Stamped whether the quick refresh or the full broadcast ran. The two cannot both apply,
    // since a refresh that returns false has changed nothing.
    setUpdateTime(RoutingClock::nowMillis());
}

void IsisProtocol::spfLogAction()
{
    KV_LOG_DEBUG(logger, QStringLiteral("doUpdateSpfLog.actionPerfomed on router ")
                             + (getRouter() ? getRouter()->getName() : QString()));
    // The timer may go on firing while IS-IS is off; those rounds leave no entry in the log.
    if (!isisRunning())
        return;
    trace("doUpdateSpfLog.actionPerfomed isis isrunning");
    spfLog_.log(level_, 0, lsaCount(), 1, QString(), IsisSpfLog::TRG_PERIODIC);
}

// ---- NETs, system id, level ----

qint64 IsisProtocol::valueOf(const Address& a)
{
    // The octets' bits side by side; an octet outside a byte takes more (or
    // fewer) digits, which only the written-out form reproduces.
    const int octets[] = {a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4()};
    if (std::all_of(std::begin(octets), std::end(octets), [](int octet) { return octet >= 0 && octet <= 255; }))
        return qint64(octets[0]) << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
    QString bits;
    for (int octet : {a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4()})
        bits += QStringLiteral("%1").arg(octet, 8, 2, QLatin1Char('0'));
    bool ok = false;
    const qint64 value = bits.toLongLong(&ok, 2);
    return ok ? value : 0;
}

NodeInterface* IsisProtocol::advertisedPort(const IPRoute& route)
{
    // Distance 0 marks a connected route. Only its first port is looked at, and a route on a port
    // without IS-IS is not advertised.
    if (route.getAdministrativeDistance() != 0)
        return nullptr;
    const auto& ports = route.getInterfaces();
    NodeInterface* first = ports && !ports->isEmpty() ? ports->first() : nullptr;
    return first && first->isIsisEnabled() ? first : nullptr;
}

QString IsisProtocol::ownLinkKey(const Address& own, const AreaService& net)
{
    const qint64 area = valueOf(net[0]);
    const int octets[] = {own.getOct1(), own.getOct2(), own.getOct3(), own.getOct4()};
    // The cache below packs address and area into 32 bits each. Values outside that range could
    // collide with another pair's id, so their text is built afresh on each call.
    if (area < 0 || area > 0xffffffff
        || !std::all_of(std::begin(octets), std::end(octets), [](int octet) { return octet >= 0 && octet <= 255; }))
        return own.toString() + QLatin1Char('/') + QString::number(area);
    // Every refresh names every advertised port's record again: one text per
    // key, shared by every database, lets them find a record they hold by the
    // text's place rather than its characters. Made on the UI thread alone.
    thread_local QHash<quint64, QString> made;
    const quint64 id = quint64(valueOf(own)) << 32 | quint64(area);
    if (const auto found = made.constFind(id); found != made.cend())
        return *found;
    // Clearing does no harm to databases that hold the old texts, since a QString keeps its own
    // share of the data. Keys made later merely lose the common text, and updateLsaDb then
    // compares characters.
    if (made.size() >= 1 << 16)
        made.clear();  // addresses retyped for hours: start over
    return *made.insert(id, own.toString() + QLatin1Char('/') + QString::number(area));
}

QString IsisProtocol::formatNET(const AreaService& areaService, const SystemIds& systemIds)
{
    if (!systemIds[0])
        throw NumberFormatError(QStringLiteral("A NET needs a system id"));
    return padded(valueOf(areaService[0]), 2) + QStringLiteral(".0000.")
        + (systemIds[1] ? padded(valueOf(*systemIds[1]), 4) : QStringLiteral("0000")) + QLatin1Char('.')
        + padded(valueOf(*systemIds[0]), 4) + QLatin1Char('.') + padded(valueOf(areaService[1]), 2);
}

IsisProtocol::SystemIds IsisProtocol::getNetSystemIds(const QString& net)
{
    const QStringList f = netFields(net, 4);
    // The leading "0000." fills the first octet, which getSystemIdString() skips again:
    // "49.0001.0002.0003.00" is kept as octets 0, 1, 2 and 3 and shown as "0001.0002.0003".
    return {Address(QStringLiteral("0000.") + f[1] + QLatin1Char('.') + f[2] + QLatin1Char('.') + f[3]), std::nullopt};
}

IsisProtocol::AreaService IsisProtocol::getNetAreaService(const QString& net)
{
    // Five fields are needed because the last one, the service, is read too. Area and service each
    // go into the fourth octet, so "49" becomes 0.0.0.49.
    const QStringList f = netFields(net, 5);
    return {Address(0, 0, 0, decimalField(f[0])), Address(0, 0, 0, decimalField(f[4]))};
}

QStringList IsisProtocol::getAreas(const NetMap& nets)
{
    QStringList out;
    for (const QString& key : nets.keys()) {
        // What follows a key's last slash is collected, once for each distinct text; a key without
        // a slash counts whole. The result is sorted as text, so "10" comes before "9".
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        const QString service = slash < 0 ? key : key.mid(slash + 1);
        if (!out.contains(service))
            out << service;
    }
    out.sort();
    return out;
}

bool IsisProtocol::hasService(const Address& area, const Address& service) const
{
    // Area and service must match in the same NET; an area from one and a service from another do
    // not count.
    for (const AreaService& net : nets_)
        if (net[0] == area && net[1] == service)
            return true;
    return false;
}

bool IsisProtocol::hasAreaId(const Address& area) const
{
    for (const AreaService& net : nets_)
        if (net[0] == area)
            return true;
    return false;
}

void IsisProtocol::setSystemId(const SystemIds& ids)
{
    // Sets the ids quietly: no event, no update request and no check against the ids held, unlike
    // addNET.
    systemId1_ = ids[0];
    systemId2_ = ids[1];
}

std::optional<QString> IsisProtocol::getSystemIdString() const
{
    if (!systemId1_)
        return std::nullopt;
    return padded(systemId1_->getOct2(), 4) + QLatin1Char('.') + padded(systemId1_->getOct3(), 4) + QLatin1Char('.')
        + padded(systemId1_->getOct4(), 4);
}

QString IsisProtocol::ownId() const
{
    return orNull(getSystemIdString());
}

void IsisProtocol::fire(const QString& name, const ConfigValue& oldValue, const ConfigValue& newValue)
{
    // Edits to a copy stay silent, so preparing a startup config causes no debug text or errors on
    // the running router.
    if (isLive())
        getRouter()->firePropertyChange(this, name, oldValue, newValue);
}

void IsisProtocol::requestUpdates() const
{
    // The live test comes first because it also proves that the router exists before its network
    // is asked for.
    if (isLive() && getRouter()->getNetwork())
        getRouter()->getNetwork()->requestIsisUpdates();
}

// The NETs of a process share one system id: a second NET may bring another area or service, but a
// different id throws.
void IsisProtocol::addNET(const Address& area, const Address& systemId, const Address& service)
{
    // A refused NET leaves the process as it was.
    if (systemId1_ && !(systemId == *systemId1_))
        throw PlexavianException(QStringLiteral("Attempt to add different system id"));
    // Keyed by area and service, so entering the same NET again replaces its entry and adds no
    // second one. The number of entries matters, as each NET costs one transmission per port.
    nets_.insert(area.toString() + QLatin1Char('/') + service.toString(), AreaService{area, service});
    // Kept before it is overwritten, because the event at the end reports the change from the old
    // id to the new.
    const std::optional<Address> old = systemId1_;
    systemId1_ = systemId;
    systemId2_.reset();
    // Switched on before updates are requested: buildAdvertisedRoutes() gives an empty list while
    // the router is not running IS-IS.
    if (isLive())
        getRouter()->setIsisRunning(true);
    requestUpdates();
    fire(ISIS_NET, ConfigValue(std::any(old)), ConfigValue(std::any(std::optional<Address>(systemId))));
}

void IsisProtocol::addNET(const Address& area, const Address& systemId1, const Address& systemId2,
                          const Address& service)
{
    addNET(area, systemId1, service);
    // Set after the shorter form has run, since that one resets the second id. Updates are then
    // requested again, now with both ids in place.
    systemId2_ = systemId2;
    requestUpdates();
}

void IsisProtocol::removeNET(const Address& area, const Address& service, bool notify)
{
    // With notify off only this entry goes; the ids and the database stay even if it was the last
    // NET.
    nets_.remove(area.toString() + QLatin1Char('/') + service.toString());
    if (!notify)
        return;
    // Fired before the ids are reset below, so the old value and the text written by handlers
    // still carry the id. The new value is empty even when other NETs remain.
    fire(ISIS_NET, ConfigValue(std::any(systemId1_)), ConfigValue(std::any(std::optional<Address>())));
    // Without a NET the process stays configured but idle: its level and the
    // ports' IS-IS settings wait for the next NET, as on the real device.
    if (nets_.isEmpty()) {
        // Records learned under the old NETs are dropped with the last of them, and with the id
        // gone the next NET may bring a different one.
        lsaDb_.clear();
        setUpdateTime(std::nullopt);
        systemId1_.reset();
        systemId2_.reset();
    }
    requestUpdates();
}

void IsisProtocol::setLevel(int level, bool notify)
{
    // A level outside UNASSIGNED to L1L2 is ignored without an error, and the old level stays.
    if (level < UNASSIGNED || level > L1L2)
        return;
    const int old = level_;
    level_ = level;
    if (!notify)
        return;
    requestUpdates();
    if (isLive()) {
        getRouter()->notifyNetworkChanged();
        fire(ISIS_LEVEL, ConfigValue(old), ConfigValue(level));
    }
}

QString IsisProtocol::getDisplayLevel() const
{
    switch (level_) {
    case L1:
        return QStringLiteral("level-1");
    case L2:
        return QStringLiteral("level-2-only");
    case L1L2:
        return QStringLiteral("level-1-2");
    default:
        return QStringLiteral("no levels");
    }
}

QString IsisProtocol::getShortDisplayLevel() const
{
    // Only two labels exist here: a level-1-2 router and one without a level are both shown as L1.
    return level_ == L2 ? QStringLiteral("L2") : QStringLiteral("L1");
}

void IsisProtocol::clear()
{
    nets_.clear();
    lsaDb_.clear();
    setUpdateTime(std::nullopt);
    systemId1_.reset();
    systemId2_.reset();
    level_ = UNASSIGNED;
    Router* r = getRouter();
    // The ports belong to the router, not to the process, so clearing a copy must leave their
    // settings alone.
    if (!r || !isLive())
        return;
    for (NodeInterface* port : r->getInterfaces()) {
        if (port && port->isIsisEnabled()) {
            port->setIsisEnabled(false, true);
            port->setIsisPriorityLevel1(DEFAULT_PRIORITY, true);
            port->setIsisPriorityLevel2(DEFAULT_PRIORITY, true);
        }
    }
}

// ---- levels ----

bool IsisProtocol::levelsMatch(int own, int other)
{
    // Compares levels alone, without areas: level 1 and level 2 do not match, level-1-2 matches
    // each of the three, and an unassigned level matches nothing, not even another unassigned one.
    switch (own) {
    case L1:
        return other == L1 || other == L1L2;
    case L2:
        return other == L2 || other == L1L2;
    case L1L2:
        return other == L1 || other == L2 || other == L1L2;
    default:
        return false;
    }
}

int IsisProtocol::adjacencyLevels(int ownLevel, int otherLevel, bool areaShared)
{
    const auto level1 = [](int level) { return level == L1 || level == L1L2; };
    const auto level2 = [](int level) { return level == L2 || level == L1L2; };
    // Level 1 needs a shared area and level 2 does not. Two level-1-2 routers get both bits in one
    // area and only ADJ_L2 across areas; a level-1 and a level-2 router get 0. Two routers without
    // a level count as adjacent if they share an area.
    int mask = 0;
    if (areaShared && level1(ownLevel) && level1(otherLevel))
        mask |= ADJ_L1;
    if (level2(ownLevel) && level2(otherLevel))
        mask |= ADJ_L2;
    if (areaShared && ownLevel == UNASSIGNED && otherLevel == UNASSIGNED)
        mask |= ADJ_UNLEVELLED;
    return mask;
}

bool IsisProtocol::sharesArea(const IsisProtocol& other) const
{
    // One area in common is enough; a process without NETs shares none.
    for (const AreaService& net : nets_)
        if (other.hasAreaId(net[0]))
            return true;
    return false;
}

int IsisProtocol::adjacencyLevels(NodeInterface* port) const
{
    // Each missing condition gives 0: both ports need IS-IS, both processes a NET, and the
    // neighbour must be running. A null port is allowed, so callers may pass the result of a
    // failed lookup.
    if (!port || !port->isIsisEnabled() || nets_.isEmpty())
        return 0;
    NodeInterface* far = farEnd(port);
    Router* neighbour = routerOf(far);
    if (!neighbour || !far->isIsisEnabled() || !neighbour->isIsisRunning())
        return 0;
    const IsisProtocol* other = isisOf(neighbour);
    if (!other || other->nets_.isEmpty())
        return 0;
    return adjacencyLevels(actingLevel(), other->actingLevel(), sharesArea(*other));
}

bool IsisProtocol::isAttached(bool holdsLevel2Route) const
{
    if (actingLevel() != L1L2)
        return false;
    if (holdsLevel2Route)
        return true;
    // The router must exist here; buildAdvertisedRoutes() has tested it before it calls.
    Router* r = getRouter();
    for (const QString& name : UPDATE_PORTS) {
        NodeInterface* port = r->getInterface(name);
        if (!(adjacencyLevels(port) & ADJ_L2))
            continue;
        // A level-2 neighbour in one of this router's own areas is no way out. It takes one that
        // shares no area with it, or a level-2 route already held.
        if (const IsisProtocol* other = isisOf(routerOf(farEnd(port))); other && !sharesArea(*other))
            return true;
    }
    return false;
}

bool IsisProtocol::hasCompatibleNeighbour(NodeInterface* port) const
{
    if (!port || !port->isIsisEnabled())
        return false;
    NodeInterface* far = farEnd(port);
    if (!far || !far->isIsisEnabled())
        return false;
    IsisProtocol* peer = isisOf(routerOf(far));
    // Looser than adjacencyLevels(): neither NETs, a shared area nor a running neighbour is asked
    // for. It steers the debug text and the mismatch error, not the exchange of routes.
    return peer && levelsMatch(actingLevel(), peer->actingLevel());
}

QList<std::pair<NodeInterface*, QString>> IsisProtocol::fourPorts() const
{
    // The order counts: getNextHopData() pairs these ports by index with its own list of names,
    // and the first compatible port in it becomes the next hop. A port the router lacks stays in
    // the list as null.
    static const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("S0/1"), QStringLiteral("Serial0/1")},
        {QStringLiteral("S0/0"), QStringLiteral("Serial0/0")},
        {QStringLiteral("F0/1"), QStringLiteral("FastEthernet0/1")},
        {QStringLiteral("F0/0"), QStringLiteral("FastEthernet0/0")}};
    QList<std::pair<NodeInterface*, QString>> out;
    for (const auto& [shortName, longName] : names)
        out << std::make_pair(getRouter() ? getRouter()->getInterface(shortName) : nullptr, longName);
    return out;
}

bool IsisProtocol::anyCompatibleNeighbour() const
{
    for (const auto& [port, name] : fourPorts())
        if (hasCompatibleNeighbour(port))
            return true;
    return false;
}

// ---- routes and LSP database ----

RouteList IsisProtocol::buildAdvertisedRoutes()
{
    RouteList out;
    Router* r = getRouter();
    if (!r || !r->isIsisRunning())
        return out;
    const Config::RoutingTable table = r->getRoutingTable();
    bool holdsLevel2Route = false;
    for (const auto& route : table) {
        if (!route)
            continue;
        // Learned routes have a distance above 0. They are cloned because filterRoutes() rewrites
        // levels and ports, which must not reach the routing table.
        if (route->getAdministrativeDistance() > 0 && route->isIsis()) {
            auto copy = route->clone();
            copy->markIsis();
            out << copy;
            holdsLevel2Route = holdsLevel2Route || route->getIsisLevel() == L2;
            continue;
        }
        NodeInterface* first = advertisedPort(*route);
        if (!first)
            continue;
        auto copy = route->clone();
        copy->markIsis();
        out << copy;
        // A port without an address still has its route sent, but gets no record, since the
        // record's key begins with that address.
        const auto& own = first->getIPConfig().getIPAddress();
        if (!own)
            continue;
        for (const AreaService& net : nets_)
            lsaDb_.insert(ownLinkKey(*own, net), first);
    }
    // A level-1-2 router with a way to other areas is the exit of its own:
    // its level-1 neighbours get a default route towards it.
    if (isAttached(holdsLevel2Route)) {
        // The exit route is made for this list alone and is not put in the router's own table. Its
        // level 1 makes filterRoutes() drop it wherever there is no level-1 adjacency.
        auto exit = std::make_shared<IPRoute>(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS, std::nullopt);
        exit->markIsis();
        exit->setIsisLevel(L1);
        out << exit;
    }
    return out;
}

void IsisProtocol::broadcastNetworks()
{
    IPProtocol::broadcastNetworks(buildAdvertisedRoutes(), nullptr, nullptr);
}

void IsisProtocol::filterRoutes(Packet& packet, int adjacency, NodeInterface* port) const
{
    auto* routes = packet.getDataAs<RouteList>(QStringLiteral("routertable"));
    if (!routes)
        return;
    // Level 1 wins where both bits are set, so between two level-1-2 routers in one area connected
    // networks go out as level 1.
    const int homeLevel = adjacency & ADJ_L1 ? L1 : adjacency & ADJ_L2 ? L2 : UNASSIGNED;
    RouteList kept;
    for (const auto& route : *routes) {
        if (!route)
            continue;
        const int level = route->getIsisLevel();
        // Metric 0 marks what this router originates. Over an adjacency that is level 2 only, a
        // connected network is sent as level 2, while the level-1 default route is left out.
        if (route->getMetric() == 0) {
            // This router's own: its networks go at the lowest level the two
            // share, the default route for its area at level 1 only.
            if (level == L1 ? !(adjacency & ADJ_L1) : adjacency == 0)
                continue;
            if (level != L1)
                route->setIsisLevel(homeLevel);
            route->setInterfaces(port->getRouteMap());
        } else if (level == L1) {
            // Level 1 stays in the area; a level-1-2 router passes it on into
            // level 2, but never the default route that points back into its area.
            if (!(adjacency & ADJ_L1)) {
                // With a level-2 adjacency only, a level-1-2 router sends on a learned level-1
                // route relabelled as level 2. Where the two also share level 1, the route goes
                // out unchanged.
                if (!(adjacency & ADJ_L2) || actingLevel() != L1L2 || isDefaultRoute(*route))
                    continue;
                route->setIsisLevel(L2);
            }
        } else if (level == L2) {
            // Level-2 routes are not passed down into level 1; routers there use the default route
            // of their exit instead.
            if (!(adjacency & ADJ_L2))
                continue;
        } else if (!(adjacency & ADJ_UNLEVELLED)) {
            continue;
        }
        // Filtering a list that has been filtered keeps the same routes: a level set in the first
        // pass is one the adjacency allows. The repeated passes in broadcastNetworks() rely on
        // that.
        kept << route;
    }
    *routes = kept;
}

void IsisProtocol::broadcastNetworks(Packet& packet, NodeInterface* port)
{
    NodeInterface* far = farEnd(port);
    Router* neighbour = routerOf(far);
    if (!neighbour)
        return;
    packet.setData(Packet::ISIS_LSA_UPDATE, lsaDb_);
    // The port needs no null test, because the neighbour was found through it. A neighbour without
    // IS-IS or a port with it off gets nothing.
    if (!neighbour->isIsisRunning() || !port->isIsisEnabled())
        return;
    // The database goes to every IS-IS neighbour; routes only at the levels
    // the two are adjacent at.
    const int adjacency = adjacencyLevels(port);
    // One transmission per NET, each after filtering the same list again.
    const qsizetype transmissions = nets_.size();
    // Without a NET this is zero and nothing leaves the port.
    for (qsizetype i = 0; i < transmissions; ++i) {
        try {
            filterRoutes(packet, adjacency, port);
            port->transmitPacket(packet);
        } catch (const RouteException& e) {
            // A refused copy does not stop the transmissions that follow. The router's errors are
            // set, not added to, so the last refusal is the one that remains.
            if (getRouter())
                getRouter()->setErrors(e.getErrors());
        }
    }
}

void IsisProtocol::update(const std::shared_ptr<IPRoute>& route)
{
    Router* r = getRouter();
    if (!r || !route)
        return;
    Config::RoutingTable& table = r->getRoutingTable();
    // A summary stands for a whole classful network, so both branches compare on that; an address
    // without a classful form stands for itself.
    const Address classful = route->getDestinationNetwork().getClassfulAddress().value_or(route->getDestinationNetwork());
    if (route->isSummary()) {
        // Keys are gathered first and removed afterwards, because removing during the walk would
        // upset the iterator. Metric 0 is spared, so the router's connected networks survive a
        // summary.
        QStringList gone;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const auto& held = *it;
            if (held && held->getMetric() != 0 && held->isIsis()
                && held->getDestinationNetwork().getClassfulAddress().value_or(held->getDestinationNetwork()) == classful)
                gone << it.key();
        }
        for (const QString& key : gone)
            table.remove(key);
    } else {
        // A level-1-2 router reaches other areas itself: the default route of
        // another one in its area is not for it.
        if (actingLevel() == L1L2 && route->getIsisLevel() == L1 && isDefaultRoute(*route))
            return;
        for (const auto& held : table)
            if (held && held->isSummary() && held->getDestinationNetwork() == classful)
                return;
    }
    // Stamped only once the route is accepted, so a refused one leaves no fresh time behind.
    route->setLastProtocolUpdate(RoutingClock::nowMillis());
    // No metric is compared here: a route under a key already in the table replaces the one held,
    // so the choice between them has to be made before this call.
    table.insert(route->getKey(), route);
}

void IsisProtocol::updateLsaDb(const Packet& packet, NodeInterface*)
{
    if (const auto* received = packet.getDataAs<IsisLsaMap>(Packet::ISIS_LSA_UPDATE))
        updateLsaDb(*received);
}

void IsisProtocol::updateLsaDb(const IsisLsaMap& received)
{
    // Two maps on the same storage are equal by definition. After an exchange has settled this is
    // the usual case, and it saves the walk.
    if (received.isSharedWith(lsaDb_))
        return;
    // Every router merges every update it receives and mostly learns nothing
    // new: both maps run in key order, so one pass over the two finds the
    // entries not yet held as they are, and only those are checked and written.
    std::vector<IsisLsaMap::const_iterator> fresh;
    auto held = std::as_const(lsaDb_).cbegin();
    const auto end = std::as_const(lsaDb_).cend();
    // Keys passed from router to router share their text: the same text is the
    // same key, found without comparing characters.
    const auto sameText = [](const QString& a, const QString& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    // How many held records the update names too.
    qsizetype named = 0;
    // Held a, b, d against received b, c, d with a new port: a is stepped over, b is named and
    // unchanged, c and d are fresh. That leaves named at 2 of 3 held records.
    for (auto it = received.cbegin(); it != received.cend(); ++it) {
        // The text test stands first so that shared keys stop the walk without a comparison of
        // characters.
        while (held != end && !sameText(held.key(), it.key()) && held.key() < it.key())
            ++held;
        const bool there = held != end && (sameText(held.key(), it.key()) || held.key() == it.key());
        named += there ? 1 : 0;
        if (there && held.value() == it.value())
            continue;
        fresh.push_back(it);
    }
    // A peer's map may hold keys of any form and no ports: such entries are skipped.
    std::vector<bool> taken(fresh.size());
    bool all = true;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const QStringList parts = fresh[i].key().split(QLatin1Char('/'));
        bool ok = false;
        if (parts.size() >= 2)
            parts[1].toLongLong(&ok, 10);
        taken[i] = ok && fresh[i].value();
        all = all && taken[i];
    }
    // Where the merge leaves exactly the update's records, the database is
    // the update's, shared: nothing is copied, and the next merge between
    // the two is found done at once.
    if (all && named == lsaDb_.size()) {
        // Each held key is named in the update and each differing record was accepted, so merging
        // would give exactly this map. An empty database takes over a well-formed update in the
        // same way. One skipped entry rules this out, as sharing would bring it in.
        lsaDb_ = received;
        return;
    }
    // Writing waits until the walk is over, because the iterators above point into this map.
    // Records the update does not name are kept: a merge adds or replaces but removes nothing.
    for (std::size_t i = 0; i < fresh.size(); ++i)
        if (taken[i])
            lsaDb_.insert(fresh[i].key(), fresh[i].value());
}

IsisLsaMap IsisProtocol::getLsaDb(int level) const
{
    IsisLsaMap out;
    // Only the two single levels select records; L1L2 or no level gives an empty map.
    if (level != L1 && level != L2)
        return out;
    for (auto it = lsaDb_.cbegin(); it != lsaDb_.cend(); ++it) {
        // The owner is looked up through the port at each call, so a record follows its router's
        // present level and areas, and one whose router has lost its process disappears from the
        // view.
        IsisProtocol* owner = isisOf(routerOf(it.value()));
        if (!owner || (owner->actingLevel() != level && owner->actingLevel() != L1L2))
            continue;
        // Level 1 stays within an area: only the routers of this one's areas.
        if (level == L1 && owner != this && !sharesArea(*owner))
            continue;
        out.insert(it.key(), it.value());
    }
    return out;
}

std::map<QString, IsisProtocol::SystemIdEntry> IsisProtocol::getLsaDbBySystemId(int level) const
{
    std::map<QString, SystemIdEntry> out;
    const IsisLsaMap db = getLsaDb(level);
    for (auto it = db.cbegin(); it != db.cend(); ++it) {
        // Only routers with a NET make entries; one without a system id is left out.
        const auto id = isisOf(routerOf(it.value()))->getSystemIdString();
        if (id)
            out[*id].addEntry(it.key(), it.value());
    }
    return out;
}

// ---- debug ----

void IsisProtocol::setDebugRunning(bool on)
{
    // Switching off clears the five facilities together and drops text not yet shown. Switching on
    // sets no facility; switchFacility does that.
    if (!on) {
        updatePacketDebugging_ = adjPacketDebugging_ = spfEventDebugging_ = false;
        spfStatisticsDebugging_ = spfTriggersDebugging_ = false;
        for (Timer* t : {updatePacketTimer_.get(), adjPacketTimer_.get(), spfEventTimer_.get(),
                         spfStatisticsTimer_.get(), spfTriggersTimer_.get()})
            t->stop();
        debugBuffer_.clear();
    }
    IPProtocol::setDebugRunning(on);
    // Reached for on and off alike, so a caller that wants the timers stopped must stop them after
    // this call.
    timerStart();
}

void IsisProtocol::setDebugFacility(DebugFacility facility, bool on)
{
    switch (facility) {
    case DebugFacility::IsisUpdatePackets:
        return setUpdatePacketDebugRunning(on);
    case DebugFacility::IsisAdjPackets:
        return setAdjPacketDebugRunning(on);
    case DebugFacility::IsisSpfEvents:
        return setSpfEventDebugRunning(on);
    case DebugFacility::IsisSpfStatistics:
        return setSpfStatisticsDebugRunning(on);
    case DebugFacility::IsisSpfTriggers:
        return setSpfTriggersDebugRunning(on);
    default:
        // Other facilities act on the process as a whole; with off, that ends the five above as
        // well.
        return setDebugRunning(on);
    }
}

void IsisProtocol::checkDebuggingStatus()
{
    // Debugging lasts as long as one facility is on, so turning off the last also clears the
    // buffer.
    setDebugRunning(updatePacketDebugging_ || adjPacketDebugging_ || spfEventDebugging_ || spfStatisticsDebugging_
                    || spfTriggersDebugging_);
}

void IsisProtocol::switchFacility(bool& flag, Timer& timer, bool on)
{
    // The flag is set before the check, which reads all five. In the other order the first
    // facility turned on would look like none and be cleared again.
    flag = on;
    checkDebuggingStatus();
    if (on && isLive())
        timer.start();
    else if (!on)
        timer.stop();
}

void IsisProtocol::setUpdatePacketDebugRunning(bool on) { switchFacility(updatePacketDebugging_, *updatePacketTimer_, on); }
void IsisProtocol::setAdjPacketDebugRunning(bool on) { switchFacility(adjPacketDebugging_, *adjPacketTimer_, on); }
void IsisProtocol::setSpfEventDebugRunning(bool on) { switchFacility(spfEventDebugging_, *spfEventTimer_, on); }
void IsisProtocol::setSpfStatisticsDebugRunning(bool on)
{
    switchFacility(spfStatisticsDebugging_, *spfStatisticsTimer_, on);
}
void IsisProtocol::setSpfTriggersDebugRunning(bool on) { switchFacility(spfTriggersDebugging_, *spfTriggersTimer_, on); }

QString IsisProtocol::getBegLine(const QString& tag) const
{
    return QStringLiteral("*") + RoutingClock::timestamp() + QStringLiteral(": ") + tag;
}

void IsisProtocol::addError(const QString& key, const QString& argument)
{
    if (!getRouter())
        return;
    // A null argument means the text takes none; an empty one still goes through the formatted
    // form.
    const QString text = argument.isNull() ? NetworkResources::getInstance().get(key)
                                           : NetworkResources::getInstance().getFormattedString(key, argument);
    getRouter()->addError(text);
}

void IsisProtocol::reportOtherEndNotEnabled(NodeInterface* far)
{
    addError(QStringLiteral("isisOtherEndNotEnabled"),
             far->getName() + QStringLiteral(" on ") + (far->getNode() ? far->getNode()->getName() : QString()));
}

void IsisProtocol::processInterfaceUpdatePacket(QString& text, NodeInterface* port, const QString& name)
{
    if (!port || !port->isIsisEnabled())
        return;
    const QString l = getShortDisplayLevel();
    const QString own = ownId();
    // Kept in a variable because the line is written twice when no matching neighbour answers,
    // both times with the same time stamp.
    const QString last = getBegLine(UPD) + QStringLiteral("Sending ") + l + QStringLiteral(" PSNP on ") + name + QLatin1Char('\n');
    text += last;
    NodeInterface* far = farEnd(port);
    // Reported whenever these lines are built, so the error comes back with each round of the
    // debug timer until the far port is enabled.
    if (far && !far->isIsisEnabled())
        reportOtherEndNotEnabled(far);
    IsisProtocol* peer = isisOf(routerOf(far));
    // The configured levels are compared here, not the acting ones, so an unassigned level on
    // either side ends the text at this point.
    if (!peer || !levelsMatch(level_, peer->getLevel())) {
        text += last;
        return;
    }
    const QString p = orNull(peer->getSystemIdString());
    // From here on the text is a fixed pattern: ids, port name, level and time are filled in,
    // while sequence numbers and hold times are constants. No packet is sent for it.
    text += getBegLine(SNP) + QStringLiteral("Rec ") + l + QStringLiteral(" CSNP from ") + p + QStringLiteral(" (") + name + QStringLiteral(")\n");
    text += getBegLine(SNP) + QStringLiteral("Rec ") + l + QStringLiteral(" PSNP from ") + p + QStringLiteral(" (") + name + QStringLiteral(")\n");
    text += getBegLine(SNP) + QStringLiteral("PSNP entry ") + own + QStringLiteral(".00-00, seq E2, ht 1020\n");
    text += getBegLine(UPD) + QStringLiteral("Build ") + l + QStringLiteral(" PSNP entry for ") + p + QStringLiteral(".00-00, seq EA\n");
    text += getBegLine(UPD) + QStringLiteral("Sending ") + l + QStringLiteral(" PSNP on ") + name + QLatin1Char('\n');
    text += getBegLine(UPD) + QStringLiteral("Sending ") + l + QStringLiteral(" LSP on ") + own + QStringLiteral(".00-00, seq E5, ht 1176 on ") + name + QLatin1Char('\n');
    text += getBegLine(UPD) + QStringLiteral("Rec ") + l + QStringLiteral(" LSP on ") + p + QStringLiteral(".00-00, seq EC, ht 1191 on ") + name + QLatin1Char('\n');
    text += getBegLine(UPD) + QStringLiteral("from SNPA *HDLC* (") + name + QStringLiteral(")\n");
    text += getBegLine(UPD) + QStringLiteral("LSP newer than database copy\n");
    text += getBegLine(UPD) + QStringLiteral("No change\n");
    text += getBegLine(SNP) + QStringLiteral("Rec ") + l + QStringLiteral(" PSNP from ") + p + QStringLiteral(" (") + name + QStringLiteral(")\n");
    text += getBegLine(SNP) + QStringLiteral("PSNP entry ") + own + QStringLiteral(".00-00, seq E5, ht1189\n");
    text += getBegLine(UPD) + QStringLiteral("Build ") + l + QStringLiteral(" PSNP entry for ") + p + QStringLiteral(".00-00, seq EC\n");
    text += getBegLine(UPD) + QStringLiteral("Sending ") + l + QStringLiteral(" PSNP on ") + name + QLatin1Char('\n');
}

void IsisProtocol::processInterfaceAdjPacket(QString& text, NodeInterface* port, const QString& name) const
{
    if (!port || !port->isIsisEnabled())
        return;
    // Written even with nobody at the other end; the received lines below need an enabled far port
    // and a matching level. No error is reported from here.
    text += getBegLine(ADJ) + QStringLiteral("Sending serial IIH on ") + name + QLatin1Char('\n');
    NodeInterface* far = farEnd(port);
    if (!far || !far->isIsisEnabled())
        return;
    IsisProtocol* peer = isisOf(routerOf(far));
    if (!peer || !levelsMatch(level_, peer->getLevel()))
        return;
    text += getBegLine(ADJ) + QStringLiteral("Rec serial IIH from *HDLC* (") + name + QStringLiteral("), cir type ")
        + getShortDisplayLevel() + QStringLiteral(", cir id 00\n");
    text += getBegLine(ADJ) + QStringLiteral("rcvd state UP, old state UP, new state UP\n");
    text += getBegLine(ADJ) + QStringLiteral("Action = ACCEPT\n");
}

QString IsisProtocol::portLines()
{
    QString text;
    // Walks the ports in the order of fourPorts(). Besides returning text it can add errors to the
    // router, through the check of the far port.
    for (const auto& [port, name] : fourPorts())
        processInterfaceUpdatePacket(text, port, name);
    return text;
}

void IsisProtocol::updateUpdatePacket()
{
    if (!isisRunning())
        return;
    // One compatible neighbour is enough for the lines of all four ports, including those that
    // have none.
    if (anyCompatibleNeighbour())
        debugBuffer_ += portLines();
}

void IsisProtocol::updateAdjPacket()
{
    if (!isisRunning())
        return;
    QString text;
    for (const auto& [port, name] : fourPorts())
        processInterfaceAdjPacket(text, port, name);
    debugBuffer_ += text;
}

void IsisProtocol::updateSpfTriggers()
{
    if (!isisRunning())
        return;
    // Both levels are named whatever level the router runs.
    debugBuffer_ += getBegLine(TRG) + QStringLiteral("L1,periodic SPF\n") + getBegLine(TRG) + QStringLiteral("L2,periodic SPF\n");
}

void IsisProtocol::updateSpfStatistics()
{
    if (!isisRunning())
        return;
    const QString l = getShortDisplayLevel();
    debugBuffer_ += getBegLine(STA) + QStringLiteral("Compute ") + l + QStringLiteral("SPT\n");
    debugBuffer_ += getBegLine(STA) + QStringLiteral("Compute ") + l
        + QStringLiteral("SPT, Compute time 0.000, 1 nodes, 0 links on SPT, 0 suspends\n");
}

std::array<QString, 3> IsisProtocol::getNextHopData() const
{
    static const QStringList spaced = {QStringLiteral("Serial 0/1"), QStringLiteral("Serial 0/0"),
                                       QStringLiteral("FastEthernet 0/1"), QStringLiteral("FastEthernet 0/0")};
    // Holds the neighbour's system id, its address and the local port name, in that order.
    // Whatever is not found stays null and is printed as "null".
    std::array<QString, 3> out;
    const auto ports = fourPorts();
    for (int i = 0; i < ports.size(); ++i) {
        NodeInterface* port = ports[i].first;
        // The first port that passes decides and the loop ends there. The same test proves that
        // the far port and its process exist, so both are used below without another check.
        if (!hasCompatibleNeighbour(port))
            continue;
        NodeInterface* far = farEnd(port);
        if (auto id = isisOf(routerOf(far))->getSystemIdString())
            out[0] = *id;
        if (const auto& a = far->getIPConfig().getIPAddress())
            out[1] = a->toString();
        out[2] = spaced[i];
        break;
    }
    return out;
}

void IsisProtocol::updateSpfEvent()
{
    if (!isisRunning())
        return;
    const auto nh = getNextHopData();
    auto part = [](const QString& s) { return s.isNull() ? QStringLiteral("null") : s; };
    const QString l = getShortDisplayLevel();
    const QString own = ownId();
    QString text = getBegLine(SPF) + QStringLiteral("Compute ") + l + QStringLiteral(" SPT\n");
    text += getBegLine(SPF) + QStringLiteral("Move ") + own + QStringLiteral(" to PATHS, metric 0\n");
    text += getBegLine(SPF) + THRU;
    // Systems come in the order of their id text, each with the same next hop. A level-1-2 router
    // lists none here, because getLsaDb() selects nothing for L1L2.
    for (const auto& [id, entry] : getLsaDbBySystemId(level_)) {
        if (id == own)
            continue;
        text += getBegLine(SPF) + QStringLiteral("Add ") + id + QStringLiteral(".00-00 to TENT, metric 10\n");
        text += getBegLine(SPF) + QStringLiteral("  Next hop ") + part(nh[2]) + QStringLiteral(" (") + part(nh[2]) + QStringLiteral(")\n");
        text += getBegLine(SPF) + QStringLiteral("Move ") + id + QStringLiteral(".00-00 to PATHS, metric 10\n");
        for (NodeInterface* p : entry.getNodeInterfaces()) {
            const auto& a = p->getIPConfig().getIPAddress();
            const auto& m = p->getIPConfig().getSubnetMask();
            if (!a || !m)
                continue;
            text += getBegLine(SPF) + QStringLiteral("Add ") + Address::getNetwork(*a, *m).toString() + QLatin1Char(' ')
                + m->toString() + QStringLiteral(" to IP route table, metric 20\n");
            text += getBegLine(SPF) + QStringLiteral("Next hop ") + part(nh[0]) + QLatin1Char('/') + part(nh[1])
                + QStringLiteral(" (") + part(nh[2]) + QStringLiteral(")  (rejected)\n");
        }
        text += getBegLine(SPF) + THRU;
    }
    debugBuffer_ += text;
}

// ---- change events ----

QString IsisProtocol::rebuildLines() const
{
    return getBegLine(UPD) + QStringLiteral("Building ") + getShortDisplayLevel() + QStringLiteral(" LSP\n")
        + getBegLine(UPD) + QStringLiteral("TLV code mistmatch (81,2)\n") + getBegLine(UPD)
        + QStringLiteral("TLV code mistmatch (81,2)\n") + getBegLine(UPD) + QStringLiteral("Full SPF required\n");
}

IsisProtocol* IsisProtocol::getOtherEndIsisProtocol(NodeInterface* port)
{
    NodeInterface* far = farEnd(port);
    if (!far)
        return nullptr;
    // A far port with IS-IS off is reported, yet its router's process is still returned if it has
    // one.
    if (!far->isIsisEnabled())
        reportOtherEndNotEnabled(far);
    return isisOf(routerOf(far));
}

int IsisProtocol::getOtherEndIsisInterfaceCount(NodeInterface* port) const
{
    NodeInterface* far = farEnd(port);
    if (!far || !far->getNode() || !isisRunning())
        return 0;
    int count = 0;
    // Counts all enabled ports of the neighbour, not just the one facing this router; the log
    // entry for an adjacency change carries this number.
    for (NodeInterface* p : far->getNode()->getInterfaces())
        if (p && p->isIsisEnabled())
            ++count;
    return count;
}

void IsisProtocol::propertyChange(const PropertyChangeEvent& event)
{
    const QString& name = event.propertyName;
    const bool known = name == NodeInterface::ISIS_ENABLED || name == ISIS_LEVEL || name == ISIS_NET
        || name == Node::IS_ISIS_RUNNING;
    // Copies ignore events, so a change on the router is handled only by the process in use.
    if (!known || !isLive())
        return;
    // Checked for each of the four events, whatever changed, so switching off the last matching
    // port also reports a level mismatch.
    if (!anyCompatibleNeighbour())
        addError(QStringLiteral("isisLevelMismatch"));
    QString out;
    if (name == NodeInterface::ISIS_ENABLED) {
        NodeInterface* port = nullptr;
        // The source is only compared by address and not cast. A port of another router is not
        // found, and the event is then dropped.
        for (NodeInterface* p : getRouter()->getInterfaces())
            if (static_cast<const void*>(p) == event.source)
                port = p;
        if (port)
            onPortChange(port, boolOf(event.oldValue), boolOf(event.newValue), out);
    } else if (name == ISIS_LEVEL) {
        onLevelChange(intOf(event.oldValue), intOf(event.newValue), out);
    } else if (name == ISIS_NET) {
        onNetChange(addressOf(event.oldValue), addressOf(event.newValue), out);
    } else {
        const bool oldOn = boolOf(event.oldValue);
        const bool newOn = boolOf(event.newValue);
        // The SPF log timer follows the router's running flag, and an event that repeats the old
        // value leaves it as it is.
        if (oldOn != newOn)
            startSpfLogTimer(newOn);
    }
    // Text goes into the buffer once the handler is done. What updateSpfEvent() writes during a
    // NET change goes in directly and so comes before it.
    debugBuffer_ += out;
}

void IsisProtocol::onPortChange(NodeInterface* port, bool oldOn, bool newOn, QString& out)
{
    const QString l = getShortDisplayLevel();
    const QString own = ownId();
    // Logging needs a process at the far end; the debug text below is written without one too.
    if (IsisProtocol* peer = getOtherEndIsisProtocol(port)) {
        const QString lsp = orNull(peer->getSystemIdString()) + QStringLiteral(".00-00");
        const int count = getOtherEndIsisInterfaceCount(port);
        if (oldOn && !newOn)
            spfLog_.log(level_, 0, lsaCount(), count, lsp, {IsisSpfLog::TRG_DELADJ, IsisSpfLog::TRG_TLVCONTENT});
        else if (!oldOn && newOn)
            spfLog_.log(level_, 0, lsaCount(), count, lsp, {IsisSpfLog::TRG_NEWADJ, IsisSpfLog::TRG_TLVCONTENT});
    }
    if (updatePacketDebugging_) {
        // Without a compatible neighbour only the rebuild is shown, even for an event that changed
        // nothing. The full exchange appears only when a port is newly enabled and a match exists.
        if (!anyCompatibleNeighbour()) {
            out += rebuildLines();
        } else if (oldOn && !newOn) {
            out += rebuildLines();
        } else if (!oldOn && newOn) {
            out += rebuildLines();
            out += getBegLine(UPD) + QStringLiteral("Building ") + l + QStringLiteral(" LSP\n");
            out += getBegLine(UPD) + QStringLiteral("TLV contents different, code 2\n");
            out += getBegLine(UPD) + QStringLiteral("Rate limiting ") + l + QLatin1Char(' ') + own + QStringLiteral(".00-00\n");
            out += portLines();
        }
    }
    if (spfTriggersDebugging_) {
        const QString mismatch = getBegLine(TRU) + l + QStringLiteral(", ") + own + QStringLiteral(".00-00 TLV code mismatch (81,2)\n");
        const QString changed = getBegLine(TRU) + l + QStringLiteral(", ") + own + QStringLiteral(".00-00 TLV contents changed, code 2\n");
        if (oldOn && !newOn) {
            out += getBegLine(TRU) + l + QStringLiteral(", adjacency deleted\n") + mismatch + mismatch;
        } else if (!oldOn && newOn) {
            out += mismatch + mismatch + getBegLine(TRU) + l + QStringLiteral(", new adjacency\n") + changed + changed;
            // Looked up directly and not through getOtherEndIsisProtocol(), which would report a
            // disabled far port a second time for the same event.
            if (IsisProtocol* peer = isisOf(routerOf(farEnd(port))))
                out += getBegLine(TRU) + l + QStringLiteral(", ") + orNull(peer->getSystemIdString())
                    + QStringLiteral(".00-00 TLV contents changed, code 2\n");
        }
    }
    if (spfEventDebugging_ && oldOn != newOn) {
        out += getBegLine(SPF) + l + QStringLiteral(" LSP 1 (") + own + QStringLiteral(".00-00) flagged for recalculation from 8054D\n");
        out += getBegLine(SPF) + QStringLiteral("Calculating routes for ") + l + QStringLiteral(" LSP 1 (") + own + QStringLiteral(".00-00)\n");
        out += getBegLine(SPF) + QStringLiteral("Aging ") + l + QStringLiteral(" LSP 1 (") + own + QStringLiteral(".00-00), version 603\n");
    }
}

void IsisProtocol::onLevelChange(int oldLevel, int newLevel, QString& out)
{
    const bool changed = oldLevel != newLevel;
    // Only a move to a single level is logged; going to level-1-2 or to none leaves no entry.
    if (changed && (newLevel == L1 || newLevel == L2)) {
        // One entry for each system seen at the old level. From level-1-2 the lookup is empty, so
        // that change logs nothing either.
        for (const auto& [id, entry] : getLsaDbBySystemId(oldLevel))
            spfLog_.log(newLevel, 0, lsaCount(), 1, id + QStringLiteral(".00-00"),
                        {IsisSpfLog::TRG_NEWLVL, IsisSpfLog::TRG_DELADJ, IsisSpfLog::TRG_NEWLSP});
    }
    // setLevel() stores the level before it fires, so this is the label of the new one.
    const QString l = getShortDisplayLevel();
    const QString own = ownId();
    if (updatePacketDebugging_)
        out += anyCompatibleNeighbour() ? portLines() : rebuildLines();
    if (spfTriggersDebugging_ && changed && (newLevel == L1 || newLevel == L2)) {
        out += getBegLine(TRU) + l + QStringLiteral(", new level\n");
        out += getBegLine(TRU) + l + QStringLiteral(", new LSP 0 ") + own + QStringLiteral(".00-00\n");
    }
    if (!spfEventDebugging_ || !changed)
        return;
    // The number is the record's place in the whole database and also counts records that are
    // skipped. It is appended as text: the second record reads "LSP 2" and "version 602", the
    // tenth "version 6010".
    int k = 1;
    for (auto it = lsaDb_.cbegin(); it != lsaDb_.cend(); ++it, ++k) {
        IsisProtocol* r = isisOf(routerOf(it.value()));
        if (r && levelsMatch(oldLevel, r->getLevel()))
            out += getBegLine(SPF) + QStringLiteral("Aging ") + r->getShortDisplayLevel() + QStringLiteral(" LSP ")
                + QString::number(k) + QLatin1Char('(') + orNull(r->getSystemIdString()) + QStringLiteral(".00-00), version 60")
                + QString::number(k) + QLatin1Char('\n');
    }
    out += getBegLine(SPF) + QStringLiteral("Compute L1 SPT\n") + getBegLine(SPF) + QStringLiteral("Compute L2 SPT\n");
    // The second pass counts from one again, so a record keeps its number. Its version moves on:
    // for the second record, 603 if its router matched the old level and 604 if not.
    k = 1;
    for (auto it = lsaDb_.cbegin(); it != lsaDb_.cend(); ++it, ++k) {
        IsisProtocol* r = isisOf(routerOf(it.value()));
        if (!r)
            continue;
        if (levelsMatch(oldLevel, r->getLevel()))
            out += getBegLine(SPF) + QStringLiteral("Aging ") + r->getShortDisplayLevel() + QStringLiteral(" LSP ")
                + QString::number(k) + QStringLiteral("(deleted), version 60") + QString::number(k + 1) + QLatin1Char('\n');
        else
            out += getBegLine(SPF) + QStringLiteral("Aging ") + l + QStringLiteral(" LSP ") + QString::number(k)
                + QLatin1Char('(') + own + QStringLiteral(".00-00), version 60") + QString::number(k + 2) + QLatin1Char('\n');
    }
}

void IsisProtocol::onNetChange(const std::optional<Address>& oldId, const std::optional<Address>& newId, QString& out)
{
    // Logged for a NET added or removed alike, also when the id stays the same.
    spfLog_.log(level_, 0, lsaCount(), 1, QString(), IsisSpfLog::TRG_NEWSYSID);
    const QString l = getShortDisplayLevel();
    // removeNET() fires before it resets the ids, so the text for a removal can still name the id
    // being given up.
    const QString own = ownId();
    if (updatePacketDebugging_) {
        if (!anyCompatibleNeighbour())
            out += rebuildLines();
        else if (newId)
            out += portLines();
    }
    if (spfTriggersDebugging_) {
        const QString changed = getBegLine(TRU) + l + QStringLiteral(", ") + own + QStringLiteral(".00-00 TLV contents changed, code 2\n");
        // A new value means a NET was added and shows a new area and adjacency; an empty one means
        // removal and shows the adjacency deleted.
        if (newId) {
            out += getBegLine(TRG) + l + QStringLiteral(", new area\n") + getBegLine(TRG) + QStringLiteral("L1, periodic SPF\n")
                + getBegLine(TRG) + QStringLiteral("L2, periodic SPF\n") + changed + changed + getBegLine(TRG) + l
                + QStringLiteral(", new adjacency\n") + changed + changed;
        } else {
            out += getBegLine(TRG) + l + QStringLiteral(",adjacency deleted\n") + getBegLine(TRG)
                + QStringLiteral("L1, new system ID\n") + getBegLine(TRG) + QStringLiteral("L2, new system ID\n");
        }
    }
    // A change from no system id to none is no change; any other event recomputes.
    if (spfEventDebugging_ && (oldId || newId))
        updateSpfEvent();
}

}  // namespace kv
