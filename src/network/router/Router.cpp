/*
 * Simulates a router: its routing table, packet forwarding, routing protocol processes, saved
 * configuration and console messages. The shared state sits in the running Config store, which
 * holds the active and inactive route tables, the protocol processes and the flags that say what
 * runs. A port change withdraws the port's routes, adds its connected routes again and then
 * rechecks static routes, in that order. A packet enters at broadcastPacket, getInterface picks
 * its exit port and routeIpPacket delivers or sends it, while routing updates branch off to
 * ipRoutingUpdate. Saving and reloading swap whole clones of the store and the ports.
 */
#include "network/router/Router.h"

#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/Network.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/NetworkResources.h"
#include "network/port/NodeInterface.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/device/DebugListener.h"
#include "network/router/Router2600.h"
#include "util/Clock.h"
#include "util/UtilHelper.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <any>
#include <functional>
#include <type_traits>
#include <variant>
#include <utility>
#include <vector>

namespace kv {

namespace {
const Address kZero = Address(0, 0, 0, 0);

// Pads one-digit hop numbers so the columns of a traceroute line up: 9 becomes space, 9, space,
// and 10 becomes 10, space.
QString hopLabel(int hop)
{
    return (hop < 10 ? QStringLiteral(" ") : QString()) + QString::number(hop) + QLatin1Char(' ');
}
}  // namespace

// ---- construction ----

Router::Router(const QString& type) : AbstractNode(type)
{
    buildRouter();
}

Router::Router(const QString& type, QPoint point, QSize size) : AbstractNode(type, point, size)
{
    buildRouter();
}

Router::Router(const QString& id, const QString& type) : AbstractNode(type, id)
{
    buildRouter();
}

Router::~Router() = default;

// Shared by the three constructors, so a new router starts with empty tables, a RIP process that
// exists but is not flagged as running, an OSPF database and the factory flags.
void Router::buildRouter()
{
    Config* store = getRunningConfig();
    resetRoutingState(*store);
    store->setOspfLsaDatabase(std::make_unique<LsaDatabase>(this));
    Router::putFactorySettings(*store);
}

// Writes plain values and creates no process. mergeStartRun relies on that when it fills a scratch
// Config here to learn which saved settings are still at their factory value.
void Router::putFactorySettings(Config& store)
{
    store.putBoolean(Node::IP_DOMAIN_LOOKUP, true);
    putProtocolDefaults(store);
    store.putBoolean(Node::IS_ISIS_RUNNING, false);
    store.putInt(Node::CDP_HOLDTIME, DEFAULT_CDP_HOLDTIME);
    store.putInt(Node::CDP_TIMER, DEFAULT_CDP_TIMER);
}

// RIP gets a fresh process at once because a router has a single one, running or not. The EIGRP,
// IGRP and OSPF maps start empty and are filled as processes are added. IS-IS and BGP are not
// touched here.
void Router::resetRoutingState(Config& store)
{
    store.setRoutingTable({});
    store.setOspfStubs({});
    store.setInactiveRoutesTable({});
    store.setRipProtocol(std::make_unique<RipProtocol>(this));
    store.setEigrpProtocols({});
    store.setIgrpProtocols({});
    store.setOspfProtocols({});
}

// Both RIP versions start off, as at most one of them is meant to run, and switchRip relies on the
// two flags. Classless lookup, CDP and auto-summary start on. The IS-IS flag is set in
// putFactorySettings instead.
void Router::putProtocolDefaults(Config& store)
{
    store.putBoolean(Node::IS_CLASSLESS, true);
    store.putBoolean(Node::IS_HTTP_SERVER, false);
    store.putBoolean(Node::IS_CDP_RUNNING, true);
    store.putBoolean(Node::IS_RIP_RUNNING, false);
    store.putBoolean(Node::IS_AUTO_SUMMARY, true);
    store.putBoolean(Node::IS_RIP2_RUNNING, false);
    store.putBoolean(Node::IS_EIGRP_RUNNING, false);
    store.putBoolean(Node::IS_IGRP_RUNNING, false);
    store.putBoolean(Node::IS_OSPF_RUNNING, false);
    store.putBoolean(Node::IS_DEBUG_PPP_TASKS_RUNNING, false);
    store.putBoolean(Node::IS_DEBUG_PPP_NEGOTIATE_RUNNING, false);
}

// ---- startup state ----

void Router::rebindRoutes(Config& target, const Config& source, const NodePorts& ports) const
{
    // Route copies carry no ports; give them the ports of the same names in `ports`.
    auto rebind = [&](RoutingTable& to, const RoutingTable& from) {
        for (auto it = from.cbegin(); it != from.cend(); ++it) {
            const auto copy = to.value(it.key());
            // A source route without a port map, such as one that has just a next hop, needs no
            // binding, and a key missing from the copied table is passed over.
            if (!copy || !*it || !(*it)->getInterfaces())
                continue;
            InterfaceMap map;
            for (auto p = (*it)->getInterfaces()->cbegin(); p != (*it)->getInterfaces()->cend(); ++p) {
                // A name the new port set does not know is left out, so a copy can end with fewer
                // ports than its source, or with an empty map.
                if (NodeInterface* port = ports.getInterface(p.key()))
                    map.insert(p.key(), port);
            }
            copy->setInterfaces(map);
        }
    };
    // The casts open the table accessors; the source tables are read and not changed.
    rebind(target.getRoutingTable(), const_cast<Config&>(source).getRoutingTable());
    rebind(target.getInactiveRoutesTable(), const_cast<Config&>(source).getInactiveRoutesTable());
}

// Makes this router the one the processes in the store act for. It is called after a store was
// cloned or merged, so that no process stays tied to another owner. RIP, IS-IS and BGP may be
// absent, and the three maps may hold empty slots, hence the null checks.
void Router::adoptProcesses(Config& store)
{
    if (store.getRipProtocol())
        store.getRipProtocol()->setRouter(this);
    if (store.getIsisProtocol())
        store.getIsisProtocol()->setRouter(this);
    if (store.getBgpProtocol())
        store.getBgpProtocol()->setRouter(this);
    for (auto* map : {&store.getOspfProtocols(), &store.getIgrpProtocols(), &store.getEigrpProtocols()})
        for (const auto& [n, p] : *map)
            if (p)
                p->setRouter(this);
}

// Adds what the saved configuration and ports hold to the list of the base class. A secret removed
// from the running configuration can still sit in the saved one.
QStringList Router::heldSecrets() const
{
    QStringList held = AbstractNode::heldSecrets();
    held += secretsIn(startupConfigs_.get(), startupPorts_.get());
    return held;
}

// Saves the running state as clones, so later changes to the running side leave the saved one
// alone. The port copy must exist before rebindRoutes, which ties the cloned routes to the saved
// ports by name.
void Router::copyRunStart()
{
    startupConfigs_ = getRunningConfig()->clone();
    startupPorts_ = getRunningPorts()->clone();
    rebindRoutes(*startupConfigs_, *getRunningConfig(), *startupPorts_);
    setChanged(false);
}

// Without both halves, configuration and ports, a reload does nothing, and the changed flag keeps
// its value.
void Router::copyStartRun()
{
    if (!startupConfigs_ || !startupPorts_)
        return;
    replaceRunningWithSaved();
    // Copies of processes run no timer; the running ones start theirs now.
    adoptProcesses(*getRunningConfig());
    restartProtocolTimers();
    setChanged(false);
}

// Puts clones of the saved store and ports in place, so the saved pair remains for the next
// reload. Both must exist, which the two callers check. The cabled ports are listed before the
// swap, since their cables have to be carried over to the new ports.
void Router::replaceRunningWithSaved()
{
    setRunningConfigs(startupConfigs_->clone());
    const QList<NodeInterface*> cabled = getConnectedInterfaces();
    auto ports = startupPorts_->clone();
    setNodeInPorts(ports->getList());
    // The old ports stay alive until their cables have moved over.
    std::vector<std::shared_ptr<Connection>> cables;
    // The cables are held through shared pointers of their own, because each old port gives up its
    // pointer below while the cable is still needed.
    for (NodeInterface* old : cabled)
        cables.push_back(old->getConnection());
    // Type and id together tell which end of a cable belongs to this device. A missing id counts
    // as an empty string on both sides of the comparison.
    const QString identity = getType() + getId().value_or(QString());
    for (const auto& cable : cables) {
        if (!cable)
            continue;
        auto sameDevice = [&](Node* device) {
            return device && device->getType() + device->getId().value_or(QString()) == identity;
        };
        // The old port lets go of the cable (which forgets that end) before the
        // new port takes its place, so destroying the old port leaves the far end alone.
        // The clocking side is the cable's, not the configuration's: the new port keeps the old one's.
        const auto keepClock = [](NodeInterface* from, NodeInterface* to) {
            auto* old = dynamic_cast<SerialInterface*>(from);
            if (auto* serial = dynamic_cast<SerialInterface*>(to); serial && old)
                serial->setClockSide(old->hasClock());
        };
        // The source end is tried first. The destination end is looked at when the source is
        // another device or has no port.
        if (Node* source = cable->getSourceNode(); sameDevice(source) && cable->getSourceInterface()) {
            if (NodeInterface* port = ports->getInterface(cable->getSourceInterface()->getName())) {
                keepClock(cable->getSourceInterface(), port);
                cable->getSourceInterface()->removeConnection();
                cable->setSourceInterface(port);
                cable->setSourceNode(source);
                port->setConnection(cable);
            }
        } else if (Node* destination = cable->getDestinationNode();
                   sameDevice(destination) && cable->getDestinationInterface()) {
            if (NodeInterface* port = ports->getInterface(cable->getDestinationInterface()->getName())) {
                keepClock(cable->getDestinationInterface(), port);
                cable->getDestinationInterface()->removeConnection();
                cable->setDestinationInterface(port);
                cable->setDestinationNode(destination);
                port->setConnection(cable);
            }
        }
    }
    setRunningPorts(std::move(ports));
    // rebindRoutes looks ports up by name in the running set, so the new set must have been
    // installed before this call.
    rebindRoutes(*getRunningConfig(), *startupConfigs_, *getRunningPorts());
    // A reload does not take over the saved value of this key. mergeStartRun puts the running
    // value back afterwards, since isDeviceState lists the key.
    getRunningConfig()->remove(Node::PENDING_RIDS);
}

namespace {

// Compares the type first, then the value. Two empty values are equal. Values held as std::any
// cannot be compared and count as different even from themselves, so such a setting is not
// recognised as a factory value.
bool sameSetting(const ConfigValue& a, const ConfigValue& b)
{
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::any>)
                return false;
            else if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else
                return value == std::get<T>(b);
        },
        a);
}

// What the device keeps in its store beside the configuration lines: the
// clock, counters, terminal and debugging switches. A copied-in file sets none.
bool isDeviceState(const QString& key)
{
    // Built on the first call and reused after that. The OSPF state key is tested apart from the
    // set.
    static const QSet<QString> keys{
        Node::CLOCK,           Node::CLOCK_SET_TIME,    Node::CDP_PACKETS_INPUT_COUNTER,
        Node::CDP_PACKETS_OUTPUT_COUNTER, Node::PENDING_RIDS, Node::TERMINAL_EDITING,
        Node::TERMINAL_MONITOR, Node::IS_DEBUG_PPP_NEGOTIATE_RUNNING, Node::IS_DEBUG_PPP_TASKS_RUNNING,
    };
    return keys.contains(key) || key == OspfProtocol::OSPF_STATE;
}

// The saved statements of a process that runs already are added to it.
void addStatements(IPProtocol& to, const IPProtocol& from)
{
    // A key that the target already has is left untouched, so when both processes hold a statement
    // under one key, the target's version stands.
    for (auto it = from.getNetworks().cbegin(); it != from.getNetworks().cend(); ++it) {
        if (!to.getNetworks().contains(it.key()))
            to.addNetworkStatement(it.key(), *it);
    }
}

}  // namespace

// Merges the saved configuration into the running one by swapping the saved state in first and
// then putting back what it lacks. Whatever is to be put back must therefore be collected before
// replaceRunningWithSaved, which replaces the live store and the live ports.
void Router::mergeStartRun()
{
    if (!startupConfigs_ || !startupPorts_)
        return;
    const Config& saved = *startupConfigs_;
    // This reference is good until replaceRunningWithSaved installs another store. Later steps
    // work with merged and before instead.
    Config& live = *getRunningConfig();
    // Copies of what runs, taken before the saved store replaces it: the
    // processes and lists the saved configuration does not hold come back from it.
    const std::unique_ptr<Config> before = live.clone();

    // A setting the saved store holds at its factory value is not a line of the
    // saved configuration: what runs keeps it. Settings it lacks stay too.
    Config factory;
    putFactorySettings(factory);
    std::vector<std::pair<QString, ConfigValue>> kept;
    for (const QString& key : before->keySet()) {
        const ConfigValue running = before->get(key);
        // Classless routing is true from the factory. If the saved store holds true and the
        // running one false, false is kept, as true is no line of the saved file. If the saved
        // store holds false, it differs from the factory value and wins over what runs.
        if (isDeviceState(key) || !saved.contains(key)
            || (factory.contains(key) && sameSetting(saved.get(key), factory.get(key))))
            kept.emplace_back(key, running);
    }

    // The routes typed and not saved, with the names of the ports they leave by.
    struct TypedRoute {
        QString key;
        bool inactive = false;
        std::shared_ptr<IPRoute> route;
        QStringList ports;
    };
    std::vector<TypedRoute> typed;
    const auto savedTyped = saved.getTypedStaticRoutes();
    const auto liveTyped = live.getTypedStaticRoutes();
    for (auto it = liveTyped.cbegin(); it != liveTyped.cend(); ++it) {
        // A route that the saved configuration holds under the same key is not collected, so the
        // saved version stands.
        if (!*it || savedTyped.contains(it.key()))
            continue;
        // The route counts as inactive when the waiting table holds this very object: the shared
        // pointers are compared, not the contents.
        TypedRoute entry{it.key(), live.getInactiveRoutesTable().value(it.key()) == *it, *it, {}};
        // Port names are kept instead of pointers, because the ports themselves are replaced
        // before the route is put back.
        if ((*it)->getInterfaces())
            entry.ports = (*it)->getInterfaces()->keys();
        typed.push_back(std::move(entry));
    }

    // Ports made since the save (loopbacks) stay as they are; only uncabled ones
    // come out, the cabled ports are all in the saved set.
    std::vector<std::unique_ptr<NodeInterface>> unsaved;
    // Walks a copy of the list, since take removes ports from the set during the loop. Taking a
    // port out also keeps it alive across the swap of the port set.
    for (NodeInterface* port : QList<NodeInterface*>(getRunningPorts()->getList())) {
        if (!startupPorts_->getInterface(port->getName()) && !port->getConnection())
            unsaved.push_back(getRunningPorts()->take(port));
    }

    // Sub-interfaces made since the save, by the name of their port.
    std::vector<std::pair<QString, std::unique_ptr<SubInterface>>> unsavedSubs;
    for (NodeInterface* port : getRunningPorts()->getList()) {
        const NodeInterface* stored = startupPorts_->getInterface(port->getName());
        for (SubInterface* sub : port->getSubInterfaces()) {
            // The clone still points to the old port as its parent; a second clone after the swap
            // gets the new port. A port without a saved counterpart is skipped, because it travels
            // whole in the list above or has no new port to receive its sub-interfaces.
            if (stored && !stored->getSubInterface(sub->getName()))
                unsavedSubs.emplace_back(port->getName(), sub->clone());
        }
    }

    replaceRunningWithSaved();
    Config& merged = *getRunningConfig();
    for (auto& port : unsaved)
        getRunningPorts()->add(std::move(port));
    // Cloning once more under the new port gives the sub-interface the right parent before the
    // port takes it in.
    for (const auto& [name, sub] : unsavedSubs) {
        if (NodeInterface* port = getRunningPorts()->getInterface(name))
            port->addSubInterface(sub->clone(port));
    }
    // Equal settings are left alone, so a value is written where it is missing or differs. A
    // std::any value counts as different each time and is therefore written again.
    for (const auto& [key, value] : kept) {
        if (!merged.contains(key) || !sameSetting(merged.get(key), value))
            merged.put(key, value);
    }

    for (const TypedRoute& entry : typed) {
        InterfaceMap map;
        for (const QString& name : entry.ports) {
            if (NodeInterface* port = getRunningPorts()->getInterface(name))
                map.insert(name, port);
        }
        // The route object itself moves over, so its old port pointers have to be replaced before
        // a table of the new store takes it. It goes back to the table it came from, active or
        // inactive.
        entry.route->setInterfaces(map);
        RoutingTable& table = entry.inactive ? merged.getInactiveRoutesTable() : merged.getRoutingTable();
        table.insert(entry.key, entry.route);
    }

    // Processes: one the saved store lacks runs on; one it holds gains the saved statements.
    const auto carry = [](Config::ProtocolMap& to, Config::ProtocolMap& from) {
        // An empty slot in the merged map counts as a missing process. A process that is moved
        // leaves a null pointer behind in the snapshot, whose process maps are not read again
        // after this.
        for (auto& [number, process] : from) {
            if (!process)
                continue;
            auto it = to.find(number);
            if (it == to.end() || !it->second)
                to[number] = std::move(process);
            else
                addStatements(*it->second, *process);
        }
    };
    carry(merged.getOspfProtocols(), before->getOspfProtocols());
    carry(merged.getEigrpProtocols(), before->getEigrpProtocols());
    carry(merged.getIgrpProtocols(), before->getIgrpProtocols());
    const auto carryOne = [&](IPProtocol* running, IPProtocol* kept, bool ranBefore, bool savedRuns,
                              void (Config::*set)(std::unique_ptr<IPProtocol>)) {
        // A process object alone does not show that a protocol was in use: RIP's is created with
        // the router. The flag from before the merge decides whether there is anything to carry.
        if (!running || !ranBefore)
            return;
        // If the saved configuration runs the protocol too, its process stays and gains the
        // missing statements. Otherwise a clone of the process that ran takes its place.
        if (savedRuns && kept)
            addStatements(*kept, *running);
        else
            (merged.*set)(running->clone());
    };
    const auto ran = [&](const Config& store, QLatin1String key) { return store.getBoolean(key); };
    carryOne(before->getRipProtocol(), merged.getRipProtocol(),
             ran(*before, Node::IS_RIP_RUNNING) || ran(*before, Node::IS_RIP2_RUNNING),
             ran(saved, Node::IS_RIP_RUNNING) || ran(saved, Node::IS_RIP2_RUNNING), &Config::setRipProtocol);
    carryOne(before->getIsisProtocol(), merged.getIsisProtocol(), ran(*before, Node::IS_ISIS_RUNNING),
             ran(saved, Node::IS_ISIS_RUNNING), &Config::setIsisProtocol);
    carryOne(before->getBgpProtocol(), merged.getBgpProtocol(), ran(*before, Node::IS_BGP_RUNNING),
             ran(saved, Node::IS_BGP_RUNNING), &Config::setBgpProtocol);
    for (auto it = before->getOspfStubs().cbegin(); it != before->getOspfStubs().cend(); ++it) {
        // A stub setting saved for the same area wins over the one that ran, as for the lists
        // below.
        if (!merged.getOspfStubs().contains(it.key()))
            merged.getOspfStubs().insert(it.key(), *it);
    }

    // Lists keyed by name: the saved entries are set, the others stay.
    for (auto& list : before->getAccessLists()) {
        // Lists are moved out of the snapshot, not copied. One without an id, or with an id the
        // merged store already has, stays behind and goes away with the snapshot.
        if (list && list->getId() && !merged.getAccessList(*list->getId()))
            merged.getAccessLists().push_back(std::move(list));
    }
    for (auto it = before->getHostsTable().cbegin(); it != before->getHostsTable().cend(); ++it) {
        if (!merged.getHostsTable().contains(it.key()))
            merged.getHostsTable().insert(it.key(), *it);
    }
    for (auto it = before->getDhcpPools().cbegin(); it != before->getDhcpPools().cend(); ++it) {
        if (!merged.getDhcpPools().contains(it.key()))
            merged.getDhcpPools().insert(it.key(), *it);
    }
    for (auto it = before->getDhcpExcluded().cbegin(); it != before->getDhcpExcluded().cend(); ++it) {
        if (!merged.getDhcpExcluded().contains(it.key()))
            merged.getDhcpExcluded().insert(it.key(), *it);
    }
    for (const QString& network : before->getDefaultNetworks()) {
        if (!merged.getDefaultNetworks().contains(network))
            merged.getDefaultNetworks().append(network);
    }
    // Leases and learned addresses are the device's, not lines of a file.
    merged.setDhcpBindings(before->getDhcpBindings());
    merged.setMacAddressTable(before->getMacAddressTable());

    // Processes have come from the saved clone and from the snapshot, so all are given this router
    // before any timer starts and acts through it.
    adoptProcesses(merged);
    restartProtocolTimers();
    setChanged(false);
}

// Takes clones, so a later save on either router leaves the other alone. A half the source does
// not have is skipped, and this router keeps its own.
void Router::copyStartupFrom(const Router& source)
{
    if (source.startupConfigs_) {
        startupConfigs_ = source.startupConfigs_->clone();
        startupConfigs_->setNode(this);
        adoptProcesses(*startupConfigs_);
    }
    if (source.startupPorts_) {
        startupPorts_ = source.startupPorts_->clone();
        for (NodeInterface* port : startupPorts_->getList())
            port->setNode(this);
    }
    // Binding needs this router's saved ports and a store that really came from the source. The
    // source's tables supply the port names, and this router's saved ports supply the objects.
    if (startupConfigs_ && startupPorts_ && source.startupConfigs_)
        rebindRoutes(*startupConfigs_, *source.startupConfigs_, *startupPorts_);
}

// The list is created on first use, so callers can work with the reference without checking
// whether there is one.
QStringList& Router::getErrors()
{
    if (!errors_)
        errors_ = QStringList();
    return *errors_;
}

void Router::clearErrors()
{
    getErrors().clear();
}

// A text that is already listed is not added again.
void Router::addError(const QString& text)
{
    if (!getErrors().contains(text))
        getErrors() << text;
}

// Goes through addError, so repeats fold together: the texts a, b, a leave a, b.
void Router::setErrors(const QStringList& texts)
{
    getErrors().clear();
    for (const QString& text : texts)
        addError(text);
}

// The user name is appended to a fixed key prefix, giving one entry per user. Adding the same user
// again replaces the password.
void Router::addChapUser(const QString& user, const QString& password)
{
    getRunningConfig()->put(QString(Node::CHAP_USER_PWD) + user, password);
}

// False for an unknown user and also when no password was given, so an absent password does not
// match a stored empty one.
bool Router::authenticateChapUser(const QString& user, const std::optional<QString>& password) const
{
    const auto stored = getRunningConfig()->getString(QString(Node::CHAP_USER_PWD) + user);
    return stored && password && *stored == *password;
}

// Tells both ends of every cabled PPP link of this router to work out their state again, because
// whether CHAP succeeds depends on the passwords of both routers. Ports with another encapsulation
// or without a cable are not affected.
void Router::chapSettingsChanged()
{
    // The batch object lives to the end of the method, so its scope spans all the notifications
    // sent in the loop.
    Network::RefreshBatch batch(getNetwork());
    for (NodeInterface* port : getInterfaces()) {
        auto* serial = dynamic_cast<SerialInterface*>(port);
        if (!serial || !serial->getConnection()
            || serial->getEncapsulationProtocol() != QLatin1String(SerialInterface::ENCAPSULATION_PPP))
            continue;
        serial->notifyNetworkChanged();
        if (NodeInterface* far = serial->getOtherEnd())
            far->notifyNetworkChanged();
    }
}

// ---- texts ----

QString Router::bundleText(const QString& key, const QString& argument) const
{
    // The test is for a null argument. An empty one that is not null still goes through the
    // formatted lookup.
    if (argument.isNull())
        return NetworkResources::getInstance().get(key);
    return NetworkResources::getInstance().getFormattedString(key, argument);
}

void Router::recordList(const QStringList& texts)
{
    // Without a network there is nowhere to record the texts, and they are dropped.
    if (getNetwork() && !texts.isEmpty())
        getNetwork()->addMultipleSleuthixMessages(texts);
}

// ---- routing table ----

QString Router::routeKey(const Address& destination, const Address& mask)
{
    return destination.toString() + QLatin1Char('/') + QString::number(mask.getShorthand());
}

void Router::addRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop,
                      const std::optional<InterfaceMap>& interfaces)
{
    addRoute(routeKey(destination, mask), destination, mask, nextHop, interfaces);
}

void Router::addRoute(const QString& key, const Address& destination, const Address& mask,
                      const std::optional<Address>& nextHop, const std::optional<InterfaceMap>& interfaces)
{
    // Replacing an active route also clears the inactive entry of that key. If the key waits in
    // the inactive table alone, that entry stays.
    RoutingTable& table = getRoutingTable();
    if (table.contains(key)) {
        table.remove(key);
        getInactiveRoutesTable().remove(key);
    }
    auto route = std::make_shared<IPRoute>(destination, mask, nextHop, interfaces);
    if (interfaces && !interfaces->isEmpty()) {
        // A route whose first port is a loopback is active while IP is enabled on it and waits in
        // the inactive table otherwise. The active case returns without a notification, while
        // addInactiveRoute sends its own.
        if (auto* loopback = dynamic_cast<LoopbackInterface*>(interfaces->first())) {
            if (loopback->isIpEnabled())
                table.insert(key, route);
            else
                addInactiveRoute(destination, mask, std::nullopt, interfaces);
            return;
        }
    }
    table.insert(key, route);
    // A default route with a next hop is kept in both tables. addInactiveRoute notifies, so either
    // branch ends with one notification and not two.
    if (destination == kZero && mask == kZero && nextHop)
        addInactiveRoute(destination, mask, nextHop, std::nullopt);
    else
        notifyNetworkChanged();
}

void Router::addInactiveRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop,
                              const std::optional<InterfaceMap>& interfaces)
{
    const QString key = routeKey(destination, mask);
    RoutingTable& inactive = getInactiveRoutesTable();
    inactive.remove(key);
    // A new object is stored, so the active and the inactive table do not share a route, and
    // changing one leaves the other as it was.
    inactive.insert(key, std::make_shared<IPRoute>(destination, mask, nextHop, interfaces));
    notifyNetworkChanged();
}

// Adds a route that names ports and no next hop. Nothing is checked here, so the result is true in
// all cases.
bool Router::addRoute(const Address& destination, const Address& mask, const InterfaceMap& interfaces)
{
    addRoute(destination, mask, std::nullopt, std::optional<InterfaceMap>(interfaces));
    return true;
}

bool Router::isNextHopReachable(const Address& nextHop) const
{
    const auto onSubnet = [&nextHop](const IPConfig& cfg) {
        return cfg.getIPAddress() && cfg.getSubnetMask()
            && Address::getNetwork(nextHop, cfg.getSubnetMask())
            == Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask());
    };
    for (NodeInterface* port : getInterfaces()) {
        if (!onSubnet(port->getIPConfig()) && !onSubnet(port->getSecondaryIPConfig()))
            continue;
        // A next hop is reached through a port of this router that is up, and
        // a cable whose far port is not shut: either end shut parks the route.
        if (!port->getConnection() || port->isShutDown())
            continue;
        NodeInterface* far = port->getConnection()->getOtherEnd(this);
        if (far && !far->isShutDown())
            return true;
    }
    return false;
}

// Moves typed static routes between the tables as their next hops go out of reach and come back.
// The first loop parks routes and the second brings waiting ones in, so a route parked in this
// call is examined again by the second loop.
void Router::refreshStaticRoutes()
{
    RoutingTable& table = getRoutingTable();
    RoutingTable& inactive = getInactiveRoutesTable();
    // Only a route with a next hop can be a typed static route.
    if (!table.holdsNextHop() && !inactive.holdsNextHop())
        return;
    // A route whose next hop went out of reach waits in the inactive table.
    // In key order, each route judged on the table as the earlier ones left it;
    // only the typed static routes are looked at, as a router may hold
    // thousands of connected routes.
    for (const QString& key : table.typedStaticKeys()) {
        const std::shared_ptr<IPRoute> route = table.value(key);
        // The keys were listed before the loop, so the route is fetched again by key and checked
        // before its next hop is read.
        if (!RoutingTable::typedStatic(route.get()) || isNextHopReachable(*route->getNextHop()))
            continue;
        table.remove(key);
        // An entry already waiting under the key is kept. The parked copy carries network, mask
        // and next hop, which is all that is needed to bring the route back.
        if (!inactive.contains(key))
            inactive.insert(key, std::make_shared<IPRoute>(route->getDestinationNetwork(), route->getDestinationSubnet(),
                                                           route->getNextHop()));
    }
    // A waiting route whose next hop came in reach takes over from any route
    // of a worse distance; the inactive copy stays, as when it is typed again.
    for (const QString& key : inactive.typedStaticKeys()) {
        const std::shared_ptr<IPRoute> route = inactive.value(key);
        if (!RoutingTable::typedStatic(route.get()) || !isNextHopReachable(*route->getNextHop()))
            continue;
        const std::shared_ptr<IPRoute> held = table.value(key);
        // A held route of equal or better distance stays, so a static route in the table is not
        // replaced by its waiting copy. A learned route with a larger distance gives way.
        if (held && held->getAdministrativeDistance() <= IPRoute::STATIC_AD)
            continue;
        table.insert(key, std::make_shared<IPRoute>(route->getDestinationNetwork(), route->getDestinationSubnet(),
                                                    route->getNextHop()));
    }
}

bool Router::addRoute(const Address& destination, const Address& mask, const Address& nextHop)
{
    const bool reachable = isNextHopReachable(nextHop);
    for (NodeInterface* port : getInterfaces()) {
        // A next hop that is one of this router's own addresses is refused, and nothing is stored
        // in either table.
        if (port->hasAddress(nextHop))
            return false;
    }
    if (reachable) {
        addRoute(destination, mask, nextHop, std::nullopt);
    } else {
        // An unreachable next hop is no failure for the caller: the route is parked, a message is
        // set and the result is true. refreshStaticRoutes brings the route in once the next hop
        // can be reached.
        addInactiveRoute(destination, mask, nextHop, std::nullopt);
        setErrorMsg(QStringLiteral("norouteaddr"));
    }
    return true;
}

void Router::removeRoute(NodeInterface* port)
{
    // The distance handed to withdrawPort comes from the network, and there is none when the
    // router belongs to no network. The notification follows whether or not a route used the port.
    const Network* network = getNetwork();
    getRoutingTable().withdrawPort(port->getName(), getInactiveRoutesTable(),
                                   network ? network->walkSparedDistanceOf(this) : std::nullopt);
    notifyNetworkChanged();
}

bool Router::removeRoute(const Address& destination, const Address& mask, const Address& nextHop)
{
    const QString key = routeKey(destination, mask);
    auto route = getRoutingTable().value(key);
    // The inactive route is consulted when the key has no active one. The next hop must match, so
    // a route of the same network through another next hop stays and the result is false.
    if (!route)
        route = getInactiveRoutesTable().value(key);
    if (!route || !route->getNextHop() || *route->getNextHop() != nextHop)
        return false;
    // The key goes from both tables, because a default route or a static route that came back from
    // waiting sits in both. No notification is sent from here.
    getRoutingTable().remove(key);
    getInactiveRoutesTable().remove(key);
    return true;
}

bool Router::removeRoute(const Address& destination, const Address& mask, const LoopbackInterface* loopback)
{
    const QString key = routeKey(destination, mask);
    auto route = getRoutingTable().value(key);
    if (!route)
        route = getInactiveRoutesTable().value(key);
    if (!route || !loopback || !route->getInterfaces() || route->getInterfaces()->isEmpty())
        return false;
    // Ports are compared by name, and just the first port of the route counts, as in addRoute,
    // where the first port decides whether the route belongs to a loopback.
    if (route->getInterfaces()->firstKey() != loopback->getName())
        return false;
    getRoutingTable().remove(key);
    getInactiveRoutesTable().remove(key);
    return true;
}

// A protocol's routes are those of its distance (RIP's of either version). A
// refresh drops them from every table, most often where the table's counts
// show there are none.
void Router::removeRIPRoutes()
{
    getRoutingTable().removeDistance(IPRoute::RIP_DEFAULT_AD);
}

void Router::removeOspfRoutes()
{
    getRoutingTable().removeDistance(IPRoute::OSPF_DEFAULT_AD);
}

void Router::removeIsisRoutes()
{
    getRoutingTable().removeDistance(IPRoute::ISIS_DEFAULT_AD);
}

void Router::removeIGRPRoutes()
{
    getRoutingTable().removeDistance(IPRoute::IGRP_DEFAULT_AD);
}

void Router::removeEIGRPRoutes()
{
    getRoutingTable().removeDistance(IPRoute::EIGRP_DEFAULT_AD);
}

// Looks for a route with a next hop that BGP did not bring, so a default route with a next hop
// counts as static too.
bool Router::isStaticRunning()
{
    for (const auto& route : getRoutingTable()) {
        if (route && route->getNextHop() && !route->isBgp())
            return true;
    }
    return false;
}

bool Router::isDefaultRunning()
{
    for (const auto& route : getRoutingTable()) {
        if (route && route->isDefault())
            return true;
    }
    return false;
}

void Router::addDefaultNetwork(const Address& network)
{
    // The network is stored as text without a mask. A repeated network is not stored twice, yet
    // the IGRP refresh is requested again.
    QStringList& list = getRunningConfig()->getDefaultNetworks();
    if (!list.contains(network.toString()))
        list << network.toString();
    if (getNetwork())
        getNetwork()->requestIgrpUpdates();
}

void Router::removeDefaultNetwork(const Address& network)
{
    getRunningConfig()->getDefaultNetworks().removeAll(network.toString());
    if (getNetwork())
        getNetwork()->requestIgrpUpdates();
}

bool Router::hasDefaultNetwork(const Address& network) const
{
    return getRunningConfig()->getDefaultNetworks().contains(network.toString());
}

// ---- change handling ----

void Router::addConnectedRoute(const Address& network, const Address& mask, NodeInterface* port)
{
    const QString key = routeKey(network, mask);
    InterfaceMap map;
    // Ports on one network share its connected route; a learned or static
    // route under the key is replaced, its ports not taken over.
    if (const auto existing = getRoutingTable().value(key)) {
        if (existing->getInterfaces() && existing->getAdministrativeDistance() == IPRoute::DIRECT_AD
            && !existing->getNextHop())
            map = *existing->getInterfaces();
    }
    map.insert(port->getName(), port);
    addRoute(key, network, mask, std::nullopt, std::optional<InterfaceMap>(std::move(map)));
}

// Rebuilds the port's share of the table: its routes are withdrawn, then the connected routes its
// present state allows are added. noteRoutesBeforeChange has to run first, while the table is
// still as it was before the change.
void Router::notifyNetworkChanged(NodeInterface* port)
{
    // Startup ports (erase of the startup configuration) carry no live routes.
    if (port && !getInterfaces().contains(port))
        return;
    if (Network* network = getNetwork())
        network->noteRoutesBeforeChange(this);
    AbstractNode::notifyNetworkChanged(port);
    // Withdrawing comes before adding, so that an address which was changed or removed leaves no
    // connected route of the old network behind.
    removeRoute(port);
    if (Network* network = getNetwork())
        network->removeClasslessRoutesWith(port);
    const IPConfig& cfg = port->getIPConfig();
    // A port never cabled keeps its route; one whose cable was pulled is down.
    const bool unplugged = !port->getConnection() && port->isUnplugged();
    const bool lineUp = !unplugged && port->isLineProtocolUp();
    const bool uncabled = !port->getConnection() && !unplugged;
    if (cfg.getIPAddress() && cfg.getSubnetMask() && !port->isShutDown() && (uncabled || lineUp)) {
        addConnectedRoute(Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask()), *cfg.getSubnetMask(), port);
        // A secondary address is a second subnet on the same wire.
        const IPConfig& second = port->getSecondaryIPConfig();
        if (second.getIPAddress() && second.getSubnetMask())
            addConnectedRoute(Address::getNetwork(*second.getIPAddress(), second.getSubnetMask()),
                              *second.getSubnetMask(), port);
    }
    for (SubInterface* sub : port->getSubInterfaces()) {
        const IPConfig& sc = sub->getIPConfig();
        // Stricter than for the port's own address: being uncabled is not enough here, lineUp has
        // to be true.
        if (!port->isShutDown() && lineUp && sc.getIPAddress() && sc.getSubnetMask()) {
            const Address subnet = Address::getNetwork(*sc.getIPAddress(), sc.getSubnetMask());
            addConnectedRoute(subnet, *sc.getSubnetMask(), port);
            // Remembers which network this sub-interface put in the table. When its address
            // changes, the overload for sub-interfaces finds here what has to be taken back.
            subInterfaceRoutes_.insert_or_assign(sub->getName(), std::pair{subnet, *sc.getSubnetMask()});
        } else {
            subInterfaceRoutes_.erase(sub->getName());
        }
    }
    // Follows the adding of the connected routes, so the protocol updates it asks for start from
    // the finished ones.
    portRoutesChanged(port);
    watchLineProtocol(port);
}

// The narrower form for a change of one sub-interface. It compares the network remembered in
// subInterfaceRoutes_ with the one the sub-interface should have now, and edits the difference
// instead of rebuilding all connected routes of the port. Without a sub-interface it falls back to
// the full rebuild.
void Router::notifyNetworkChanged(NodeInterface* port, SubInterface* sub)
{
    if (!port || !getInterfaces().contains(port))
        return;
    if (!sub) {
        notifyNetworkChanged(port);
        return;
    }
    if (Network* network = getNetwork())
        network->noteRoutesBeforeChange(this);
    AbstractNode::notifyNetworkChanged(port);
    // As for a change of the whole port, the routes learned through it go;
    // the connected routes of the port and its other sub-interfaces stay.
    const QString& name = port->getName();
    // The routes are gathered first and changed afterwards, so the table is not edited while its
    // keys are being walked. Connected and static routes are passed over, which leaves what the
    // protocols taught.
    std::vector<std::shared_ptr<IPRoute>> learned;
    const RoutingTable& table = getRoutingTable();
    for (const QString& key : table.keysThrough(name, false)) {
        std::shared_ptr<IPRoute> route = table.value(key);
        if (route->getAdministrativeDistance() != IPRoute::DIRECT_AD && !route->isStatic())
            learned.push_back(std::move(route));
    }
    for (const auto& route : learned) {
        // The port is taken off the route, and the route itself goes when no port is left. One
        // learned through S0/0 and S0/1 survives a change on S0/0 with S0/1 alone.
        InterfaceMap map = *route->getInterfaces();
        map.remove(name);
        route->setInterfaces(map);
        if (map.isEmpty()) {
            getRoutingTable().remove(route->getKey());
            getInactiveRoutesTable().remove(route->getKey());
        }
    }
    notifyNetworkChanged();
    if (Network* network = getNetwork())
        network->removeClasslessRoutesWith(port);
    const bool unplugged = !port->getConnection() && port->isUnplugged();
    const bool lineUp = !unplugged && port->isLineProtocolUp();
    const IPConfig& sc = sub->getIPConfig();
    // Stays empty when the port is shut, its line is down, or the address or mask is missing. The
    // steps below then remove the old network and add none.
    std::optional<std::pair<Address, Address>> wanted;
    if (!port->isShutDown() && lineUp && sc.getIPAddress() && sc.getSubnetMask())
        wanted.emplace(Address::getNetwork(*sc.getIPAddress(), sc.getSubnetMask()), *sc.getSubnetMask());
    if (const auto it = subInterfaceRoutes_.find(sub->getName()); it != subInterfaceRoutes_.end()) {
        // Copied before the erase, which ends the life of the entry the iterator points to.
        const std::pair<Address, Address> before = it->second;
        subInterfaceRoutes_.erase(it);
        // The old network stays while the port or another sub-interface is on it.
        const auto onNetwork = [&](const IPConfig& cfg) {
            return cfg.getIPAddress() && cfg.getSubnetMask() && *cfg.getSubnetMask() == before.second
                && Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask()) == before.first;
        };
        bool held = wanted && *wanted == before;
        const bool uncabled = !port->getConnection() && !unplugged;
        // The port's own address keeps the network alive under the same conditions that give it a
        // connected route in the full rebuild: not shut, and either never cabled or with the line
        // up.
        if (!held && !port->isShutDown() && (uncabled || lineUp))
            held = onNetwork(port->getIPConfig());
        if (!held && !port->isShutDown() && lineUp) {
            for (SubInterface* other : port->getSubInterfaces()) {
                if (other != sub && onNetwork(other->getIPConfig())) {
                    held = true;
                    break;
                }
            }
        }
        if (!held)
            dropConnectedRoute(before.first, before.second, port);
    }
    // Adding comes after dropping. When the network did not change, held was true, nothing was
    // dropped, and this call leaves the shared route with the same ports.
    if (wanted) {
        addConnectedRoute(wanted->first, wanted->second, port);
        subInterfaceRoutes_.insert_or_assign(sub->getName(), *wanted);
    }
    portRoutesChanged(port);
}

void Router::dropConnectedRoute(const Address& network, const Address& mask, NodeInterface* port)
{
    const QString key = routeKey(network, mask);
    const auto route = getRoutingTable().value(key);
    // A learned or static route under the same key, or a connected one that does not list the
    // port, is left alone, and no notification is sent.
    if (!route || route->getAdministrativeDistance() != IPRoute::DIRECT_AD || route->getNextHop()
        || !route->getInterfaces() || !route->getInterfaces()->contains(port->getName()))
        return;
    InterfaceMap map = *route->getInterfaces();
    map.remove(port->getName());
    route->setInterfaces(map);
    // The route goes from both tables once its last port is gone. While another port is on the
    // network it stays, with the shorter port map.
    if (map.isEmpty()) {
        getRoutingTable().remove(key);
        getInactiveRoutesTable().remove(key);
    }
    notifyNetworkChanged();
}

void Router::portRoutesChanged(NodeInterface* port)
{
    Network* network = getNetwork();
    // Nothing is rechecked without a network or while one is still being built.
    if (!network || network->isBuildInProgress())
        return;
    // Reachability of a next hop hangs on this router's ports and on the far
    // ends of their cables: both routers look again.
    refreshStaticRoutes();
    if (const auto& cable = port->getConnection()) {
        NodeInterface* far = cable->getOtherEnd(this);
        // The far router rechecks its static routes too, because they may point at this port. The
        // test against this covers a cable with both ends on the same router, whose routes were
        // just checked.
        if (auto* neighbour = far ? dynamic_cast<Router*>(far->getNode()) : nullptr; neighbour && neighbour != this)
            neighbour->refreshStaticRoutes();
    }
    // The static routes are settled by now, so the updates start from the final table. This method
    // asks for EIGRP, OSPF and IS-IS updates and for no others.
    if (isEigrpRunning())
        network->requestEigrpUpdates();
    if (isOspfRunning())
        network->requestOspfUpdates();
    if (isIsisRunning())
        network->requestIsisUpdates();
}

// The old routes go before the networks are sent, so a route that no peer teaches any more does
// not survive the refresh. The number must be a RoutingProtocol value; any other one matches no
// case and changes nothing.
void Router::requestProtocolUpdate(int protocol)
{
    removeProtocolRoutes(static_cast<RoutingProtocol>(protocol));
    broadcastProtocolNetworks(static_cast<RoutingProtocol>(protocol));
}

void Router::removeProtocolRoutes(RoutingProtocol protocol)
{
    switch (protocol) {
    case RoutingProtocol::Rip:
        removeRIPRoutes();
        break;
    case RoutingProtocol::Ospf:
        removeOspfRoutes();
        break;
    case RoutingProtocol::Igrp:
        removeIGRPRoutes();
        break;
    case RoutingProtocol::Eigrp:
        removeEIGRPRoutes();
        break;
    case RoutingProtocol::Isis:
        removeIsisRoutes();
        break;
    // BGP takes no part in this kind of refresh. Its process has its sessions tried again through
    // restartBgpSessions, and its routes are dropped in removeBgpProtocol.
    case RoutingProtocol::Bgp:
        break;
    }
}

void Router::broadcastProtocolNetworks(RoutingProtocol protocol)
{
    // A delivery may change the process maps: walk a snapshot.
    const auto broadcastAll = [](const Config::ProtocolMap& processes) {
        QList<IPProtocol*> all;
        for (const auto& [number, process] : processes)
            if (process)
                all << process.get();
        for (IPProtocol* process : all)
            process->broadcastNetworks();
    };
    switch (protocol) {
    case RoutingProtocol::Rip:
        // The RIP process exists even while RIP is off, so its presence proves nothing, and the
        // flags of both versions are checked.
        if (IPProtocol* rip = getRipProtocol(); rip && (isRIPRunning() || isRIP2Running()))
            rip->broadcastNetworks();
        break;
    case RoutingProtocol::Ospf:
        broadcastAll(getOspfProtocols());
        break;
    case RoutingProtocol::Igrp:
        broadcastAll(getIgrpProtocols());
        break;
    case RoutingProtocol::Eigrp:
        broadcastAll(getEigrpProtocols());
        break;
    case RoutingProtocol::Isis:
        if (IPProtocol* isis = getRunningConfig()->getIsisProtocol())
            isis->broadcastNetworks();
        break;
    case RoutingProtocol::Bgp:
        break;
    }
}

// Does nothing on a router without a BGP process.
void Router::restartBgpSessions()
{
    if (auto* bgp = dynamic_cast<BgpProtocol*>(getBgpProtocol()))
        bgp->retrySessions();
}

// Creates the process on the first request, although the method is const. Code that must not bring
// one into being asks the store directly, as firePropertyChange and stopProtocolTimers do.
IPProtocol* Router::getIsisProtocol() const
{
    Config* store = getRunningConfig();
    if (!store)
        return nullptr;
    if (!store->getIsisProtocol())
        store->setIsisProtocol(std::make_unique<IsisProtocol>(const_cast<Router*>(this)));
    return store->getIsisProtocol();
}

void Router::firePropertyChange(const void* source, const QString& name, const ConfigValue& oldValue,
                                const ConfigValue& newValue)
{
    // The base class handles the change first. IS-IS hears of it when its process exists already;
    // the store is asked directly so that a property change does not create one.
    AbstractNode::firePropertyChange(source, name, oldValue, newValue);
    Config* store = getRunningConfig();
    if (auto* isis = store ? dynamic_cast<IsisProtocol*>(store->getIsisProtocol()) : nullptr)
        isis->propertyChange(PropertyChangeEvent{source, name, oldValue, newValue});
}

// ---- troubleshooting scan ----

void Router::lookForProblems()
{
    // Three checks that record hints and change no configuration: the kinds of route in this
    // router's table, the serial encapsulations in the whole network, and IS-IS routers without an
    // enabled port. routeIpPacket runs them when sending a packet failed with a RouteException.
    Network* network = getNetwork();
    if (!network)
        return;
    bool protocol = false;
    bool defaultRoute = false;
    bool staticRoute = false;
    for (const auto& route : getRoutingTable()) {
        if (!route)
            continue;
        if (route->isStatic() || route->isRIP() || route->isRIP2() || route->isIgrp() || route->isEigrp())
            protocol = true;
        // A default route is not counted as a static one, so the second finding needs a default
        // route and a further static route beside it.
        if (route->isDefault())
            defaultRoute = true;
        else if (route->isStatic())
            staticRoute = true;
    }
    QStringList findings;
    if (!protocol && !getConnectedInterfaces().isEmpty())
        findings << bundleText(QStringLiteral("noprotocol"), getName());
    if (defaultRoute && staticRoute)
        findings << bundleText(QStringLiteral("defaultandstatic"), getName());
    recordList(findings);

    std::optional<QString> reference;
    bool mismatch = false;
    for (Node* device : network->getNodes()) {
        if (!device->isRouter() || mismatch)
            continue;
        for (const char* name : {"S0/0", "S0/1"}) {
            auto* serial = dynamic_cast<SerialInterface*>(device->getInterface(QString::fromLatin1(name)));
            if (!serial || serial->isShutDown() || !serial->getConnection())
                continue;
            // The first open and cabled serial port found sets the reference for the whole
            // network. The first port that differs ends the search, so one such message is
            // recorded per scan.
            if (!reference) {
                reference = serial->getEncapsulationProtocol();
            } else if (*reference != serial->getEncapsulationProtocol()) {
                network->addSleuthixMessage(bundleText(QStringLiteral("encapsdontmatch"), QStringLiteral("")));
                mismatch = true;
                break;
            }
        }
    }

    for (Node* device : network->getNodes()) {
        if (!device->isRouter() || !device->getRunningConfig()
            || !device->getRunningConfig()->getBoolean(Node::IS_ISIS_RUNNING))
            continue;
        bool enabled = false;
        for (NodeInterface* port : device->getInterfaces()) {
            if (port->isIsisEnabled()) {
                enabled = true;
                break;
            }
        }
        if (!enabled)
            network->addSleuthixMessage(bundleText(QStringLiteral("isisInterfacesNotEnabled"), device->getName()));
    }
}

// ---- route lookup ----

NodeInterface* Router::getInterface(Packet& packet, NodeInterface* from)
{
    // Turns each route that can carry the packet into a candidate and lets pickBestRoute choose
    // among them. The result is null when the packet has no destination or nothing fits. The
    // lookup may also change the packet, because findDirectConnect sets or removes its DLCI, VLAN
    // tag and source.
    if (!packet.getDestination())
        return nullptr;
    const Address destination = *packet.getDestination();
    std::optional<Address> gateway;
    if (const auto* gw = packet.getDataAs<Address>(QStringLiteral("defaultgateway")))
        gateway = *gw;
    const bool classless = isClassless();
    // A classful router leaves default and supernet routes unused for a
    // destination of a major network it holds subnets of.
    std::optional<Address> major;
    int majorPrefix = 0;
    if (!classless) {
        major = destination.getClassfulAddress();
        if (const auto mask = Address::getDefaultMask(destination))
            majorPrefix = mask->getShorthand();
    }
    bool majorKnown = false;
    RouteCandidates candidates;
    // A snapshot: lookups record texts, and texts can reach code that edits the table.
    const QList<std::shared_ptr<IPRoute>> routes = getRoutingTable().values();
    for (const auto& route : routes) {
        // Summary routes are not used for forwarding, apart from those of OSPF, which
        // findDynamicRoute knows how to match.
        if (!route || (route->isSummary() && !route->isOspf()))
            continue;
        if (major && !majorKnown && route->getDestinationSubnet().getShorthand() >= majorPrefix
            && route->getDestinationNetwork().getClassfulAddress() == major)
            majorKnown = true;
        NodeInterface* exit = nullptr;
        // The next hop is tested first, then whether a protocol taught the route. What remains is
        // treated as a connected route.
        if (route->getNextHop())
            exit = findNextHop(destination, *route);
        else if (route->isIpProtocol())
            exit = findDynamicRoute(destination, *route);
        else
            exit = findDirectConnect(destination, gateway, *route, packet);
        // The route's own prefix ranks it; a candidate default taken for a
        // destination outside it stands for the gateway of last resort.
        int prefix = 0;
        if (exit) {
            prefix = route->getDestinationSubnet().getShorthand();
        } else {
            // The route does not cover the destination. A candidate default may still serve, and
            // it keeps prefix 0, so it ranks behind any route with a longer prefix that does cover
            // it.
            if (!route->isCandidateDefault() || !route->getInterfaces() || route->getInterfaces()->isEmpty()
                || !route->getInterfaces()->first())
                continue;
            exit = route->getInterfaces()->first();
        }
        const int distance = route->getAdministrativeDistance();
        const int metric = route->getMetric();
        // Routes equal in prefix, distance and metric share one candidate. The first one keeps its
        // place, and a later one of the protocols tested below takes over the port when its exit
        // is connected to the destination.
        auto held = std::find_if(candidates.begin(), candidates.end(), [&](const RouteCandidate& c) {
            return c.prefix == prefix && c.distance == distance && c.metric == metric;
        });
        if (held == candidates.end()) {
            candidates.push_back(RouteCandidate{prefix, distance, metric, exit});
        } else if ((route->isEigrp() || (route->isRIP2() && isRIP2Running()) || route->isOspf() || route->isIsis())
                   && exit->isConnectedToAddress(destination, route->getDestinationSubnet(), nullptr)) {
            held->port = exit;
        }
    }
    if (majorKnown) {
        const bool defaultHeld = std::any_of(candidates.cbegin(), candidates.cend(),
                                             [](const RouteCandidate& c) { return c.prefix == 0; });
        // With a major network of /16, a default of prefix 0 and a /8 supernet are dropped, while
        // a /24 stays. Whether a default was among them has to be noted before the removal, as the
        // message depends on it.
        candidates.removeIf([majorPrefix](const RouteCandidate& c) { return c.prefix < majorPrefix; });
        if (defaultHeld)
            recordList({bundleText(QStringLiteral("defaultnotclassless"), getName())});
    }
    return pickBestRoute(candidates, from);
}

NodeInterface* Router::pickBestRoute(RouteCandidates& candidates, NodeInterface* from) const
{
    // The most specific route first; among one prefix the lowest distance, then
    // the lowest metric.
    std::stable_sort(candidates.begin(), candidates.end(), [](const RouteCandidate& a, const RouteCandidate& b) {
        // A /24 with distance 120 comes before a /16 with distance 1, because distance is compared
        // between equal prefixes alone. The stable sort keeps table order among full ties.
        if (a.prefix != b.prefix)
            return a.prefix > b.prefix;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.metric < b.metric;
    });
    const auto usable = std::find_if(candidates.cbegin(), candidates.cend(),
                                     [](const RouteCandidate& c) { return c.distance < IPRoute::MAX_AD; });
    if (usable == candidates.cend()) {
        // Nothing usable; with no arrival port the first remaining candidate still goes.
        if (from || candidates.isEmpty())
            return nullptr;
        return candidates.first().port;
    }
    if (usable->port != from)
        return usable->port;
    // The best route leads back where the packet came from: the next one that
    // does not, else the packet goes nowhere else.
    for (auto it = usable + 1; it != candidates.cend(); ++it)
        if (it->port != from && it->distance < IPRoute::MAX_AD)
            return it->port;
    // The way back is all that is left. The arrival port is not among the ports offered, so
    // routeIpPacket refuses it unless that port itself holds the destination address.
    return usable->port;
}

// Finds the cabled port behind which the route's next hop lies, provided the route covers the
// destination. The route must have a next hop, which getInterface checks before calling.
NodeInterface* Router::findNextHop(const Address& destination, const IPRoute& route)
{
    const Address& nextHop = *route.getNextHop();
    const bool routeIsDefault = route.getDestinationNetwork() == kZero;
    for (NodeInterface* port : getConnectedInterfaces()) {
        std::optional<Address> masked;
        const IPConfig& cfg = port->getIPConfig();
        if (routeIsDefault) {
            masked = kZero;
        } else if (cfg.getSubnetMask()) {
            // Classful or not, a route covers what its own mask covers: a summary
            // wider than the exit port's subnet carries all of its addresses.
            masked = Address::getNetwork(destination, route.getDestinationSubnet());
        } else if (port->hasSubInterfaces()) {
            // A port without a mask of its own is judged by the mask of its first sub-interface.
            masked = Address::getNetwork(destination, port->getSubInterfaces().first()->getIPConfig().getSubnetMask());
        }
        if (!masked || *masked != route.getDestinationNetwork())
            continue;
        const auto& cable = port->getConnection();
        NodeInterface* far = cable->getOtherEnd(this);
        Node* farDevice = far ? far->getNode() : nullptr;
        if (farDevice && farDevice->isSwitch()) {
            // Behind a switch the next hop is not the cable's far end, so the switch is asked
            // whether it leads there. On a direct cable the addresses at its ends are enough.
            if (farDevice->isConnectedToAddress(nextHop, cfg.getSubnetMask(), far))
                return port;
            continue;
        }
        if (cable->isContainsAddress(nextHop))
            return port;
        // The route covers the destination, but its next hop is not on this cable. A message is
        // set and the search goes on, so a later port can still be returned.
        if (routeIsDefault)
            setErrorMsg(QStringLiteral("baddefaultgate"), getName());
        else
            setErrorMsg(QStringLiteral("badstaticgate"), getName());
    }
    return nullptr;
}

// Checks first that the protocol behind the route still runs here, with the same autonomous system
// for EIGRP and IGRP, and then that the route's mask covers the destination. A route left over
// from a process that was switched off does not forward.
NodeInterface* Router::findDynamicRoute(const Address& destination, const IPRoute& route)
{
    if (route.isRIP() && !isRIPRunning()) {
        setErrorMsg(QStringLiteral("ripnotrun"));
        return nullptr;
    }
    if (route.isRIP2() && !isRIP2Running()) {
        setErrorMsg(QStringLiteral("ripnotrun"));
        return nullptr;
    }
    if (route.isEigrp() && !routerRunningEigrpAS(route.getAutonomousSystemNumber()))
        return nullptr;
    if (route.isIgrp() && !routerRunningIgrpAS(route.getAutonomousSystemNumber())) {
        setErrorMsg(QStringLiteral("badigrpstate"));
        return nullptr;
    }
    if (isOspfRunning() && !(getNetwork() ? getNetwork()->haveArea0() : hasOspfArea(0))) {
        setErrorMsg(QStringLiteral("noareazero"));
        return nullptr;
    }
    if (route.isIsis() && !isIsisRunning()) {
        setErrorMsg(QStringLiteral("isisnotrun"));
        return nullptr;
    }
    if (route.isBgp() && !getBgpProtocol()) {
        setErrorMsg(QStringLiteral("bgpnotrun"));
        return nullptr;
    }
    NodeInterface* candidate = nullptr;
    if (route.getInterfaces() && !route.getInterfaces()->isEmpty())
        candidate = route.getInterfaces()->first();
    // A route covers a destination under its own mask, whatever taught it.
    const Address& mask = route.getDestinationSubnet();
    // The link check compares the two ends' masks of the port the route leaves by.
    std::optional<Address> portMask;
    std::optional<Address> farMask;
    if (candidate) {
        portMask = candidate->getIPConfig().getSubnetMask();
        if (candidate->getConnection())
            if (NodeInterface* far = candidate->getConnection()->getOtherEnd(this))
                farMask = far->getIPConfig().getSubnetMask();
    }
    if (portMask && farMask && *portMask != *farMask
        && !(route.isEigrp() || route.isRIP() || route.isRIP2() || route.isOspf() || route.isIsis())
        && isRIPRunning() && isRIP2Running()) {
        NodeInterface* far = candidate->getConnection()->getOtherEnd(this);
        const QString farName = far && far->getNode() ? far->getNode()->getName() : QStringLiteral("null");
        setErrorMsg(QStringLiteral("differentsubnets"),
                    QStringLiteral("Router ") + getName() + QStringLiteral(" and Router ") + farName);
        candidate = nullptr;
    }
    const Address masked = Address::getNetwork(destination, mask);
    if (masked == route.getDestinationNetwork() && candidate)
        return candidate;
    if (route.isOspf() && route.isSummary() && masked.getClassfulAddress()
        && route.getDestinationNetwork() == *masked.getClassfulAddress() && route.getInterfaces()
        && !route.getInterfaces()->isEmpty())
        return route.getInterfaces()->first();
    return nullptr;
}

// Finds the port of a connected route that reaches the destination, by the port's primary subnet,
// its secondary one or a sub-interface. A clear match returns at once; otherwise the port is
// remembered and a later one may replace it.
NodeInterface* Router::findDirectConnect(const Address& destination, const std::optional<Address>& gateway,
                                         const IPRoute& route, Packet& packet)
{
    if (!route.getInterfaces())
        return nullptr;
    NodeInterface* result = nullptr;
    for (NodeInterface* port : *route.getInterfaces()) {
        if (!port)
            continue;
        const IPConfig& cfg = port->getIPConfig();
        if (cfg.getSubnetMask()) {
            bool onPrimary = Address::getNetwork(destination, cfg.getSubnetMask()) == route.getDestinationNetwork();
            // Matching by the port's mask is not enough, as two networks can begin at the same
            // address and differ in length. The subnet must equal the route's as well.
            if (onPrimary) {
                const auto subnet = getDestinationSubnet(port, destination, route.getDestinationSubnet());
                onPrimary = subnet && *subnet == route.getDestinationSubnet();
            }
            if (!onPrimary) {
                // The route of the port's secondary subnet.
                const IPConfig& second = port->getSecondaryIPConfig();
                if (!second.getIPAddress() || !second.getSubnetMask()
                    || *second.getSubnetMask() != route.getDestinationSubnet()
                    || Address::getNetwork(*second.getIPAddress(), second.getSubnetMask()) != route.getDestinationNetwork()
                    || Address::getNetwork(destination, second.getSubnetMask()) != route.getDestinationNetwork())
                    continue;
                packet.removeData(QStringLiteral("dlciNumber"));
                if (*second.getIPAddress() == destination || !gateway || !findTarget(getInterfaces(), *gateway))
                    return port;
                result = port;
                continue;
            }
            // The packet leaves by the port's own address, so a DLCI noted earlier for a
            // sub-interface no longer applies.
            packet.removeData(QStringLiteral("dlciNumber"));
            if (cfg.getIPAddress() && *cfg.getIPAddress() == destination)
                return port;
            // If the packet names no gateway, or one that is no address of this router, the first
            // matching port is taken. If the gateway is one of its addresses, the search goes on
            // and the last match stands, unless a later port is the destination itself.
            if (!gateway || !findTarget(getInterfaces(), *gateway))
                return port;
            result = port;
            continue;
        }
        // A port without a mask of its own is judged by its sub-interfaces. The one that matches
        // also prepares the packet for the link with its DLCI, its VLAN tag and, where none is
        // set, its address as source.
        for (SubInterface* sub : port->getSubInterfaces()) {
            const IPConfig& sc = sub->getIPConfig();
            if (!sc.getSubnetMask())
                continue;
            const Address net = Address::getNetwork(destination, sc.getSubnetMask());
            // Both the destination and the sub-interface's own address have to lie in the route's
            // network. A sub-interface that has a mask but no address is skipped.
            if (net != route.getDestinationNetwork() || !sc.getIPAddress()
                || Address::getNetwork(*sc.getIPAddress(), sc.getSubnetMask()) != net)
                continue;
            if (sub->getDlci() > 0)
                packet.setData(QStringLiteral("dlciNumber"), qint32(sub->getDlci()));
            if (!packet.getSource())
                packet.setSource(sc.getIPAddress());
            // VLANs 0 and 1 leave untagged, so a tag the packet brought along from the link it
            // arrived on is removed.
            if (sub->getVlanId() > 1)
                packet.setData(QStringLiteral("vlan ID"), qint32(sub->getVlanId()));
            else
                packet.removeData(QStringLiteral("vlan ID"));
            result = port;
            break;
        }
    }
    return result;
}

// A port's own address ends the search at once. A match on a sub-interface is held back while the
// search goes on, so the own address of a later port is preferred. The result is null when nothing
// matches.
NodeInterface* Router::findTarget(const QList<NodeInterface*>& ports, const Address& address) const
{
    NodeInterface* result = nullptr;
    for (NodeInterface* port : ports) {
        if (port->getIPConfig().getIPAddress() && *port->getIPConfig().getIPAddress() == address)
            return port;
        for (SubInterface* sub : port->getSubInterfaces()) {
            if (sub->getIPConfig().getIPAddress() && *sub->getIPConfig().getIPAddress() == address)
                result = port;
        }
    }
    return result;
}

// A far port that is shut still counts as active while its isSwitching is true. The negative
// answer also records a message, so this is more than a plain query.
bool Router::exitIsActive(NodeInterface* port)
{
    if (port && port->getConnection()) {
        NodeInterface* far = port->getConnection()->getOtherEnd(this);
        if (far && (!far->isShutDown() || far->isSwitching()))
            return true;
    }
    recordList({bundleText(QStringLiteral("addrnotinconnnet"))});
    return false;
}

// ---- forwarding ----

bool Router::broadcastPacket(Packet& packet, const QList<NodeInterface*>& ports)
{
    // The first cabled port the packet is not offered to; walked in place, as
    // every routing update arrives here.
    NodeInterface* arrival = nullptr;
    // The ports argument lists where the packet may leave. For a packet that starts here, ping and
    // the other senders pass all interfaces, so no port is left over and arrival stays null.
    for (NodeInterface* port : getRunningPorts()->getList()) {
        if (port->getConnection() && !ports.contains(port)) {
            arrival = port;
            break;
        }
    }
    try {
        // Routing updates leave before any route lookup. Their result says whether a running
        // process was given the update, not whether a packet was delivered.
        if (packet.isRoutingUpdate())
            return ipRoutingUpdate(packet, arrival);
        // A tagged packet on a trunk is offered back to its arrival port; a
        // traceroute still names this router by the sub-interface of its VLAN.
        std::optional<Address> hop;
        // The hop address is worked out before getInterface runs, because that lookup may rewrite
        // the VLAN tag and the source of the packet, and arrivalAddress reads both.
        if (packet.getData(Packet::TRACE_ROUTES))
            hop = arrival ? arrivalAddress(*arrival, packet) : taggedArrivalAddress(packet, ports);
        NodeInterface* exit = getInterface(packet, arrival);
        if (exit) {
            auto* loopback = dynamic_cast<LoopbackInterface*>(exit);
            // A loopback has no cable to send on, so a packet for its address is answered here.
            // Types other than echo and telnet requests get no answer but count as delivered.
            if (loopback && packet.getDestination() && loopback->hasAddress(*packet.getDestination())) {
                if (packet.getType() == Packet::ECHO_REQUEST)
                    loopback->processEchoRequest(packet);
                else if (packet.getType() == Packet::TELNET_REQUEST)
                    loopback->processTelnetRequest(packet);
                return true;
            }
            return routeIpPacket(packet, exit, ports, hop);
        }
    } catch (const RouteException& e) {
        // A RouteException brings its own messages, which take the place of the general ones
        // below.
        recordList(e.getErrors());
        return false;
    }
    QStringList texts;
    const Address destination = packet.getDestination().value_or(kZero);
    const auto classful = destination.getClassfulAddress();
    // The name follows the text on its line, so the bundle's line break moves behind it.
    QString notFound = bundleText(QStringLiteral("networknotfound"), classful.value_or(destination).toString());
    if (notFound.endsWith(QLatin1Char('\n')))
        notFound.chop(1);
    texts << notFound + getName() + QStringLiteral(". \n");
    // The hints depend on what this router runs, so a single packet may leave several messages.
    if (isStaticRunning())
        texts << bundleText(QStringLiteral("badstaticroute"));
    if (isRIPRunning() || isRIP2Running() || isIgrpRunning() || isEigrpRunning())
        texts << bundleText(QStringLiteral("notinprotocolnet"));
    recordList(texts);
    return false;
}

// The first sub-interface speaks for a port that has no address of its own. Without
// sub-interfaces, or without an address on the first, there is no result.
std::optional<Address> Router::getSubIntIpAddress(NodeInterface* port) const
{
    const QList<SubInterface*> subs = port->getSubInterfaces();
    if (subs.isEmpty())
        return std::nullopt;
    return subs.first()->getIPConfig().getIPAddress();
}

std::optional<Address> Router::arrivalAddress(NodeInterface& arrival, const Packet& packet) const
{
    // A sender on the port's secondary subnet knows the router by that address.
    const IPConfig& second = arrival.getSecondaryIPConfig();
    if (second.getIPAddress() && second.getSubnetMask() && packet.getSource()
        && Address::getNetwork(*packet.getSource(), second.getSubnetMask())
            == Address::getNetwork(*second.getIPAddress(), second.getSubnetMask()))
        return second.getIPAddress();
    if (arrival.getIPConfig().getIPAddress())
        return arrival.getIPConfig().getIPAddress();
    if (const auto* vlan = packet.getDataAs<qint32>(QStringLiteral("vlan ID")))
        if (SubInterface* sub = arrival.getSubInterface(int(*vlan)); sub && sub->getIPConfig().getIPAddress())
            return sub->getIPConfig().getIPAddress();
    return getSubIntIpAddress(&arrival);
}

// Used when no arrival port was found. Without a VLAN tag, or without an addressed sub-interface
// of that VLAN among the offered ports, no hop is recorded.
std::optional<Address> Router::taggedArrivalAddress(const Packet& packet, const QList<NodeInterface*>& ports) const
{
    const auto* vlan = packet.getDataAs<qint32>(QStringLiteral("vlan ID"));
    if (!vlan)
        return std::nullopt;
    for (NodeInterface* port : ports)
        if (SubInterface* sub = port->getSubInterface(int(*vlan)); sub && sub->getIPConfig().getIPAddress())
            return sub->getIPConfig().getIPAddress();
    return std::nullopt;
}

// Hands the packet to the exit port itself when that port holds the destination, and otherwise
// sends it out through the port. The variable delivered tells the exception handlers which of the
// two was under way.
bool Router::routeIpPacket(Packet& packet, NodeInterface* exit, const QList<NodeInterface*>& ports,
                           const std::optional<Address>& hop)
{
    bool delivered = false;
    try {
        if (packet.getDestination() && exit->hasAddress(*packet.getDestination())) {
            if (packet.getType() == Packet::TELNET_REQUEST) {
                // The access list is checked before this router is entered as the answering
                // device. A refused telnet therefore returns without that entry, and the caller
                // sees no answer.
                if (getRunningConfig()->contains(Node::VTY_IN_ACCESS_LIST) && !checkAccessList(packet))
                    return false;
                packet.setData(QStringLiteral("Telnet Data Packet"), static_cast<Node*>(this));
            }
            // Set before receivePacket, because that call may throw although the packet has
            // already reached its goal.
            delivered = true;
            exit->receivePacket(packet);
            return true;
        }
        // Membership is tested first, so exitIsActive records no message about a port the packet
        // may not leave by.
        if (ports.contains(exit) && exitIsActive(exit)) {
            // A packet made on this router has no source until its exit is known. It then takes
            // the exit port's address or, without one, that of the first sub-interface.
            if (!packet.getSource()) {
                packet.setSource(exit->getIPConfig().getIPAddress() ? exit->getIPConfig().getIPAddress()
                                                                    : getSubIntIpAddress(exit));
            }
            // A hop is named by the port it came in on; the router that
            // sends the probe, and the one that answers it, are no hops.
            if (auto* hops = packet.getDataAs<AddressList>(QStringLiteral("Trace Route")); hops && hop)
                hops->append(*hop);
            exit->transmitPacket(packet);
            return true;
        }
        return false;
    } catch (const RouteException& e) {
        // A packet already handed to this router's own port counts as delivered;
        // what went wrong answering it is no routing fault of this router.
        if (!delivered) {
            recordList(e.getErrors());
            lookForProblems();
        }
        return delivered;
    } catch (const std::exception&) {
        return delivered;
    }
}

// Offers the routes of an update to the running processes of RIP, EIGRP, IGRP, OSPF and IS-IS in
// that order. The result is true when at least one was handed the update.
bool Router::ipRoutingUpdate(Packet& packet, NodeInterface* from)
{
    auto* routes = packet.getDataAs<RouteList>(QStringLiteral("routertable"));
    if (!routes)
        return false;
    // The routes are copied before the hop is added: behind a switch the same
    // route objects reach several routers, and each must add its own hop only.
    // A peer's metric may be anything; comparing before adding never overflows.
    RouteList kept;
    kept.reserve(routes->size());
    for (const auto& route : *routes) {
        // A route at the limit is dropped. As each router adds one hop, this also ends the journey
        // of a route that travels round a loop.
        if (!route || route->getMetric() >= MAX_HOP_COUNT)
            continue;
        auto copy = route->clone();
        // The clone gets the sender's port map explicitly, as the processes may need it and route
        // copies carry no ports.
        copy->setInterfaces(route->getInterfaces());
        copy->incrementMetric();
        kept << copy;
    }
    *routes = kept;
    bool ran = false;
    auto hand = [&](IPProtocol* process, bool withPacket) {
        if (!process)
            return;
        try {
            // The packet's list is replaced while a process forwards it; each takes the received one.
            const RouteList taken = process->update(kept, from);
            // OSPF brings its database up to date before the routes are passed on, while IS-IS
            // does so after its broadcast below.
            if (process->getKind() == RoutingProtocol::Ospf)
                process->updateLsaDb(packet, from);
            process->broadcastNetworks(taken, from, withPacket ? &packet : nullptr);
            if (process->getKind() == RoutingProtocol::Isis)
                process->updateLsaDb(packet, from);
        } catch (const std::exception&) {
            // Nothing a peer sends may break the sender's call chain.
        }
        // Reached after an exception too, so a process that failed on the update still counts as
        // having run.
        ran = true;
    };
    // Processes may come and go while updates run through the network: walk a snapshot.
    auto snapshot = [](const Config::ProtocolMap& map) {
        QList<IPProtocol*> out;
        for (const auto& [n, p] : map)
            if (p)
                out << p.get();
        return out;
    };
    if (isRIPRunning() || isRIP2Running())
        hand(getRipProtocol(), true);
    if (isEigrpRunning())
        for (IPProtocol* p : snapshot(getEigrpProtocols()))
            hand(p, true);
    if (isIgrpRunning())
        for (IPProtocol* p : snapshot(getIgrpProtocols()))
            hand(p, true);
    if (isOspfRunning())
        for (IPProtocol* p : snapshot(getOspfProtocols()))
            hand(p, true);
    if (isIsisRunning())
        hand(getIsisProtocol(), false);
    return ran;
}

// Hellos go to the first process that has a statement in area 0. Without one they are ignored.
void Router::receiveOspfHello(Packet& packet)
{
    if (IPProtocol* area0 = getOspfProtocolForArea(0))
        area0->processHelloPacket(packet);
}

// ---- ping, traceroute, telnet, TCP ----

bool Router::ping(const Address& destination)
{
    // An address on one of the router's own open ports answers without a packet being sent.
    for (NodeInterface* port : getInterfaces()) {
        if (port->getIPConfig().getIPAddress() && *port->getIPConfig().getIPAddress() == destination
            && !port->isShutDown())
            return true;
    }
    Packet request(Packet::ECHO_REQUEST, std::nullopt, destination);
    if (broadcastPacket(request, getInterfaces()))
        return true;
    if (getNetwork())
        getNetwork()->addSleuthixMessage(bundleText(QStringLiteral("addressnotfound"), destination.toString()));
    return false;
}

QString Router::getPingSuccessOutput(const QString& address, qint64 count)
{
    return PingText::routerStyle(address, true, count).whole(count);
}

QString Router::getPingFailedOutput(const QString& address, qint64 count)
{
    return PingText::routerStyle(address, false, count).whole(count);
}

std::optional<PingText> Router::getPingText(const QString& address, bool success, qint64 count) const
{
    return PingText::routerStyle(address, success, count);
}

QString Router::getPingBadAddrOutput(const QString&)
{
    if (getNetwork())
        getNetwork()->addSleuthixMessage(bundleText(QStringLiteral("invalidaddress")));
    return bundleText(QStringLiteral("unrecoghostaddproto")) + QStringLiteral("\n");
}

// Sends one echo request that carries an empty address list. Routers on the way append the address
// the probe came in on, in routeIpPacket, and the list read back afterwards gives the hop lines.
QString Router::traceRoute(const Address& destination, const QString& hostName)
{
    QString out = QStringLiteral("\nType escape sequence to abort.\n");
    Packet request(Packet::ECHO_REQUEST, std::nullopt, destination);
    request.setData(QStringLiteral("Trace Route"), AddressList());
    const bool delivered = broadcastPacket(request, getInterfaces());
    AddressList hops;
    if (const auto* list = request.getDataAs<AddressList>(QStringLiteral("Trace Route")))
        hops = *list;
    const QString delay = QStringLiteral("$D$");
    auto hopLines = [&]() {
        int hop = 1;
        for (const Address& a : hops)
            out += delay + hopLabel(hop++) + a.toString() + QStringLiteral(" 12 msec 14 msec 12 msec\n");
        return hop;
    };
    if (delivered) {
        const QString target = hostName.isEmpty()
            ? destination.toString()
            : hostName + QStringLiteral(" (") + destination.toString() + QLatin1Char(')');
        out += QStringLiteral("Tracing the route to ") + target + QStringLiteral("\n\n");
        // The destination answers as the last hop, also when it is the neighbour.
        const int next = hopLines();
        out += delay + hopLabel(next) + destination.toString() + QStringLiteral(" 32 msec ") + delay.repeated(6)
            + QStringLiteral("* 28 msec\n");
        return out;
    }
    if (!hops.isEmpty())
        out += QStringLiteral("Tracing the route to ") + destination.toString() + QStringLiteral("\n\n");
    else
        out += QStringLiteral("Tracing the route to ") + delay.repeated(16) + destination.toString()
            + QStringLiteral("\n\n");
    int hop = hopLines();
    // With two hops collected, the lines of stars run from 3 to 30, which makes 28 lines. The loop
    // tests at its end, so at least one such line appears even if more than 30 hops were recorded.
    do {
        out += hopLabel(hop) + QStringLiteral(" *  *  *\n");
        ++hop;
    } while (hop <= 30);
    return out;
}

Node* Router::telnet(const Address& destination)
{
    Packet request(Packet::TELNET_REQUEST, std::nullopt, destination);
    const bool delivered = broadcastPacket(request, getInterfaces());
    // The answering router enters itself in the packet under this key. A delivered request without
    // the entry counts as unanswered and gives the same message as an unknown address.
    Node* const* answered = delivered ? request.getDataAs<Node*>(QStringLiteral("Telnet Data Packet")) : nullptr;
    Network* network = getNetwork();
    if (!answered || !*answered) {
        if (network)
            network->addSleuthixMessage(bundleText(QStringLiteral("addressnotfound"), destination.toString()));
        return nullptr;
    }
    Node* device = *answered;
    if (device == this) {
        if (network)
            network->addSleuthixMessage(bundleText(QStringLiteral("noselftelnet")));
        return nullptr;
    }
    // Only the wired host has no telnet daemon; a wireless host takes the session.
    if (device->isHost()) {
        if (network)
            network->addSleuthixMessage(bundleText(QStringLiteral("nohosttel")));
        return nullptr;
    }
    startTelnetSession(destination, request.getSource().value_or(kZero), device);
    return device;
}

// Returns the device that answered. A request that was delivered but carries no device is treated
// like one that found no way: a message is recorded and the result is null.
Node* Router::tcp(const Address& destination)
{
    Packet request(Packet::TCP_REQUEST, std::nullopt, destination);
    if (broadcastPacket(request, getInterfaces())) {
        if (Node* const* answered = request.getDataAs<Node*>(QStringLiteral("TCP Data Packet")); answered && *answered)
            return *answered;
    }
    if (getNetwork())
        getNetwork()->addSleuthixMessage(bundleText(QStringLiteral("addressnotfound"), destination.toString()));
    return nullptr;
}

// ---- access lists ----

const AccessListCheck* Router::getAccessList(const QString& id) const
{
    return getAccessListById(id);
}

// The store owns the list, so the pointer is good until the list is removed or the running store
// is replaced.
AccessList* Router::getAccessListById(const QString& id) const
{
    return getRunningConfig()->getAccessList(id);
}

// Numbers 100 to 199 make an extended list and all others a standard one, so 99 and 200 are
// standard. The store owns the new list; the returned pointer is for filling it in.
AccessList* Router::createAccessList(int number)
{
    const int type = number >= 100 && number <= 199 ? AccessList::EXTENDED : AccessList::STANDARD;
    auto list = std::make_unique<AccessList>(getRunningConfig(), QString::number(number), type);
    AccessList* raw = list.get();
    getAccessLists().push_back(std::move(list));
    return raw;
}

AccessList* Router::createAccessList(const QString& name, int type)
{
    // Any type other than the two known ones becomes a standard list.
    if (type != AccessList::STANDARD && type != AccessList::EXTENDED)
        type = AccessList::STANDARD;
    auto list = std::make_unique<AccessList>(getRunningConfig(), name, type);
    AccessList* raw = list.get();
    getAccessLists().push_back(std::move(list));
    return raw;
}

// An unknown id gives a null pointer, which equals no stored list, so nothing is removed. The
// erase destroys the list, and the method returns at once because the iterator is no longer valid.
void Router::removeAccessList(const QString& id)
{
    AccessList* found = getAccessListById(id);
    auto& lists = getAccessLists();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        if (it->get() == found) {
            lists.erase(it);
            return;
        }
    }
}

// A list number that is set without a matching list lets the packet through, so the telnet filter
// takes effect once the list exists. The caller makes sure that a number is set at all.
bool Router::checkAccessList(const Packet& packet) const
{
    const int number = getRunningConfig()->getInt(Node::VTY_IN_ACCESS_LIST);
    const AccessList* list = getAccessList(number);
    if (!list || list->allow(packet))
        return true;
    if (getNetwork())
        getNetwork()->addMultipleSleuthixMessages(
            {bundleText(QStringLiteral("accessListTelnet"),
                        packet.getSource() ? packet.getSource()->toString() : QStringLiteral("null"))});
    return false;
}

// ---- protocol switches ----

void Router::setCdpRunning(bool on)
{
    getRunningConfig()->putBoolean(Node::IS_CDP_RUNNING, on);
    if (on)
        cdpTimerStart();
    else
        cdpTimerStop();
}

void Router::setAutoSummary(bool on)
{
    // The shortcut applies when the setting is stored. A store that lacks the key gets it written,
    // whatever isAutoSummary reports.
    if (getRunningConfig()->contains(Node::IS_AUTO_SUMMARY) && isAutoSummary() == on)
        return;
    getRunningConfig()->putBoolean(Node::IS_AUTO_SUMMARY, on);
    if (getNetwork())
        getNetwork()->requestEigrpUpdates();
    notifyNetworkChanged();
}

// No state is stored as an empty value, so the key itself stays in the store.
void Router::setOspfState(const std::optional<QString>& state)
{
    if (state)
        getRunningConfig()->put(OspfProtocol::OSPF_STATE, *state);
    else
        getRunningConfig()->put(OspfProtocol::OSPF_STATE, ConfigValue());
}

// RIP versions 1 and 2 exclude each other: starting one stops the other, and
// the process keeps its timer across the switch.
void Router::switchRip(bool version2, bool on)
{
    const QString mine = version2 ? QString(Node::IS_RIP2_RUNNING) : QString(Node::IS_RIP_RUNNING);
    const QString other = version2 ? QString(Node::IS_RIP_RUNNING) : QString(Node::IS_RIP2_RUNNING);
    Config& store = *getRunningConfig();
    IPProtocol* rip = getRipProtocol();
    if (on) {
        if (store.getBoolean(mine))
            return;
        // Remembered before the flag is cleared, as it tells below whether the shared RIP process
        // already has its timer running.
        const bool otherRan = store.getBoolean(other);
        if (otherRan)
            store.putBoolean(other, false);
        // The flags are in place before the refresh is requested, because
        // broadcastProtocolNetworks reads them to decide whether RIP sends anything.
        store.putBoolean(mine, true);
        // A process without statements sends nothing and hears nothing: on a
        // router running nothing else its start changes no table.
        const bool covers = rip && !rip->getNetworks().isEmpty();
        if (getNetwork() && (covers || !runsNothingBut(RoutingProtocol::Rip)))
            getNetwork()->requestRIPUpdates();
        // When the other version was on, the timer runs already and is not started a second time.
        if (!otherRan && rip)
            rip->timerStart();
        notifyNetworkChanged();
        return;
    }
    if (!store.getBoolean(mine))
        return;
    // Stopping a version forgets the network statements, so a later start begins with none.
    // Switching straight from one version to the other keeps them, since the start branch clears
    // just the other flag.
    store.putBoolean(mine, false);
    if (rip)
        rip->clearNetworks();
    if (getNetwork())
        getNetwork()->requestRouterUpdates();
    if (rip)
        rip->timerStop();
    notifyNetworkChanged();
}

void Router::setRipRunning(bool on)
{
    switchRip(false, on);
}

void Router::setRip2Running(bool on)
{
    switchRip(true, on);
}

// Starting and stopping follow the same frame: flag first, then the processes, the network
// refresh, and last the election. The flag has to change first because the refresh depends on it.
void Router::setOspfRunning(bool on)
{
    if (isOspfRunning() == on)
        return;
    Config* store = getRunningConfig();
    store->putBoolean(Node::IS_OSPF_RUNNING, on);
    const qint64 now = RoutingClock::nowMillis();
    if (!on) {
        // The processes stay registered (one may be the caller); they fall silent.
        for (const auto& [id, p] : getOspfProtocols()) {
            if (p) {
                p->stopHelloTimer();
                p->setUpdateTime(now);
            }
        }
        // The neighbours and both elected routers are forgotten together, so nothing of the old
        // election is left when OSPF starts again.
        if (LsaDatabase* db = getOspfLsaDb())
            db->clearOspfNeighbors(), db->setDR(std::nullopt), db->setBDR(std::nullopt);
        // The link-state entries are emptied area by area, before the refresh below is requested.
        if (LsaDatabase* db = getOspfLsaDb())
            for (qint64 area : db->getAreas())
                db->clear(area);
    }
    // The walk of every port refreshes OSPF over the whole network once: an
    // OSPF refresh of its own before it would flood every update twice. A
    // process started without statements on a router running nothing else
    // sends nothing and takes nothing in: OSPF's updates stay as they were
    // (no flood, no route's age restarted), the other protocols are refreshed.
    if (Network* network = getNetwork(); network && on && startsOspfIdle())
        network->requestUpdatesBut(RoutingProtocol::Ospf);
    else if (network)
        network->requestRouterUpdates();
    if (on) {
        // The redistribution watch starts from the tables the refresh left.
        for (const auto& [id, p] : getOspfProtocols()) {
            if (p)
                p->setUpdateTime(now);
            if (auto* ospf = dynamic_cast<OspfProtocol*>(p.get()))
                ospf->watchRedistribution();
        }
    }
    notifyNetworkChanged();
    // With a network the election is left to it, whether OSPF was started or stopped. A router
    // outside a network runs its own.
    if (getNetwork())
        getNetwork()->startOspfElectionProcess(on);
    else
        startOspfElectionProcess();
}

void Router::setIsisRunning(bool on)
{
    // Starting creates the process if there is none. Stopping asks the store directly, so
    // switching off a protocol that was not used does not create one.
    IPProtocol* isis = on ? getIsisProtocol() : getRunningConfig()->getIsisProtocol();
    if (on) {
        if (isIsisRunning())
            return;
        getRunningConfig()->putBoolean(Node::IS_ISIS_RUNNING, true);
        if (isis)
            isis->setUpdateTime(RoutingClock::nowMillis());
        if (getNetwork())
            getNetwork()->requestIsisUpdates();
        if (isis)
            isis->timerStart();
        notifyNetworkChanged();
        return;
    }
    if (isIsisRunning()) {
        // The flag is off and the process is cleared before the refresh, so the refresh finds no
        // data of the finished run here.
        getRunningConfig()->putBoolean(Node::IS_ISIS_RUNNING, false);
        if (isis)
            isis->clear();
        if (getNetwork())
            getNetwork()->requestIsisUpdates();
        if (isis)
            isis->timerStop();
        notifyNetworkChanged();
    }
    // Reached on each request to stop, so debugging is switched off even if IS-IS was not running.
    if (isis)
        isis->setDebugRunning(false);
}

// Stopping IGRP removes its processes, unlike OSPF, whose processes stay registered. A later start
// therefore finds an empty map until processes are added again.
void Router::setIgrpRunning(bool on)
{
    if (isIgrpRunning() == on)
        return;
    getRunningConfig()->putBoolean(Node::IS_IGRP_RUNNING, on);
    if (on) {
        if (getNetwork())
            getNetwork()->requestIgrpUpdates();
        for (const auto& [as, p] : getIgrpProtocols())
            if (p)
                p->timerStart();
    } else {
        // The processes are silenced before the map lets go of them, since clear destroys them.
        // Pointers obtained earlier from findIgrpProtocol are invalid after that.
        for (const auto& [as, p] : getIgrpProtocols()) {
            if (p) {
                p->clearNetworks();
                p->timerStop();
            }
        }
        getIgrpProtocols().clear();
        if (getNetwork())
            getNetwork()->requestRouterUpdates();
    }
    notifyNetworkChanged();
}

// Also true when nothing runs at all, and it does not matter whether the given protocol itself
// runs.
bool Router::runsNothingBut(RoutingProtocol protocol) const
{
    const std::pair<RoutingProtocol, bool> running[] = {
        {RoutingProtocol::Rip, isRIPRunning() || isRIP2Running()},
        {RoutingProtocol::Igrp, isIgrpRunning()},
        {RoutingProtocol::Eigrp, isEigrpRunning()},
        {RoutingProtocol::Ospf, isOspfRunning()},
        {RoutingProtocol::Isis, isIsisRunning()},
        {RoutingProtocol::Bgp, isBgpRunning()},
    };
    return std::none_of(std::cbegin(running), std::cend(running),
                        [protocol](const auto& p) { return p.first != protocol && p.second; });
}

// Tells whether switching EIGRP on needs a refresh of the network. Any other running protocol is
// reason enough, as is a process whose statements cover a route of the table.
bool Router::eigrpStartChangesTables()
{
    // Statements whose networks hold no route of the table (a lab typed
    // process first) cover no port that sends or hears; the port that comes
    // up refreshes EIGRP.
    if (!runsNothingBut(RoutingProtocol::Eigrp))
        return true;
    const Config::ProtocolMap& processes = getEigrpProtocols();
    return std::any_of(processes.cbegin(), processes.cend(),
                       [](const auto& entry) { return entry.second && entry.second->coversTableRoute(); });
}

// Idle means that no other protocol runs and that no OSPF process has a network statement. A
// router without any OSPF process counts as idle as well.
bool Router::startsOspfIdle()
{
    if (!runsNothingBut(RoutingProtocol::Ospf))
        return false;
    for (const auto& [id, p] : getOspfProtocols())
        if (p && !p->getNetworks().isEmpty())
            return false;
    return true;
}

void Router::setEigrpRunning(bool on)
{
    // Asking for the state it already has changes nothing, so a repeated stop does not clear
    // processes that were added while EIGRP was off.
    if (isEigrpRunning() == on)
        return;
    getRunningConfig()->putBoolean(Node::IS_EIGRP_RUNNING, on);
    if (on) {
        if (getNetwork() && eigrpStartChangesTables())
            getNetwork()->requestEigrpUpdates();
        for (const auto& [as, p] : getEigrpProtocols())
            if (p)
                p->setUpdateTime(RoutingClock::nowMillis());
    } else {
        for (const auto& [as, p] : getEigrpProtocols()) {
            if (p) {
                p->clearNetworks();
                p->setUpdateTime(std::nullopt);
            }
        }
        // Destroys the processes, so pointers obtained earlier from findEigrpProtocol are invalid
        // from here on. The refresh comes after, when no EIGRP process is left to answer it.
        getEigrpProtocols().clear();
        if (getNetwork())
            getNetwork()->requestRouterUpdates();
    }
    notifyNetworkChanged();
}

// Starts or stops the timer of an existing process. Without one it does nothing, so the process
// has to be in the store beforehand.
void Router::setBgpRunning(bool on)
{
    IPProtocol* bgp = getBgpProtocol();
    if (!bgp)
        return;
    if (on)
        bgp->timerStart();
    else
        bgp->timerStop();
}

// The process is stored first, because setBgpRunning looks it up there. An earlier BGP process is
// replaced.
void Router::createBgpProtocol(int as)
{
    getRunningConfig()->setBgpProtocol(std::make_unique<BgpProtocol>(this, as));
    notifyNetworkChanged();
    setBgpRunning(true);
}

// The order matters: routes are withdrawn while the process still exists, then its timer stops,
// then it is destroyed, and last its routes leave the table.
void Router::removeBgpProtocol()
{
    if (auto* bgp = dynamic_cast<BgpProtocol*>(getBgpProtocol()))
        bgp->withdrawAll();
    setBgpRunning(false);
    getRunningConfig()->setBgpProtocol(nullptr);
    // Routes of a process that is gone must not forward, nor come back with the next one.
    getRoutingTable().removeDistance(IPRoute::EBGP_AD);
    getRoutingTable().removeDistance(IPRoute::BGP_DEFAULT_AD);
    notifyNetworkChanged();
}

// ---- process registry ----

namespace {
// A process is kept under its number, replacing one of the same number.
bool keep(Config::ProtocolMap& map, std::unique_ptr<IPProtocol> process, bool byAs)
{
    if (!process)
        return false;
    // IGRP and EIGRP processes are filed under their autonomous system number, OSPF ones under
    // their process id. The number has to be read before the move below empties the pointer.
    const int number = byAs ? process->getAsNumber() : process->getProcessId();
    map[number] = std::move(process);
    return true;
}
}  // namespace

void Router::addOspfProtocol(std::unique_ptr<IPProtocol> process)
{
    if (keep(getOspfProtocols(), std::move(process), false))
        notifyNetworkChanged();
}

void Router::addIgrpProtocol(std::unique_ptr<IPProtocol> process)
{
    // Taken before the move, as process is empty afterwards. The object itself lives on in the
    // map, so the pointer stays usable for starting the timer.
    IPProtocol* raw = process.get();
    if (!keep(getIgrpProtocols(), std::move(process), true))
        return;
    // A process added while IGRP runs advertises on its own timer from now on.
    if (isIgrpRunning())
        raw->timerStart();
    notifyNetworkChanged();
}

void Router::addEigrpProtocol(std::unique_ptr<IPProtocol> process)
{
    if (keep(getEigrpProtocols(), std::move(process), true))
        notifyNetworkChanged();
}

bool Router::hasOspfProtocol(int id) const
{
    return getRunningConfig()->getOspfProtocols().count(id) > 0;
}

bool Router::igrpASExists(int as) const
{
    return getRunningConfig()->getIgrpProtocols().count(as) > 0;
}

bool Router::eigrpASExists(int as) const
{
    return getRunningConfig()->getEigrpProtocols().count(as) > 0;
}

// Makes a process without registering it; that is up to the caller. The number is the autonomous
// system or the process id, and RIP and IS-IS do not use it. The last return serves a kind that
// matches no case.
std::unique_ptr<IPProtocol> Router::newProcess(RoutingProtocol kind, int number)
{
    switch (kind) {
    case RoutingProtocol::Rip:
        return std::make_unique<RipProtocol>(this);
    case RoutingProtocol::Igrp:
        return std::make_unique<IgrpProtocol>(this, number);
    case RoutingProtocol::Eigrp:
        return std::make_unique<EigrpProtocol>(this, number);
    case RoutingProtocol::Ospf:
        return std::make_unique<OspfProtocol>(this, number);
    case RoutingProtocol::Isis:
        return std::make_unique<IsisProtocol>(this);
    case RoutingProtocol::Bgp:
        return std::make_unique<BgpProtocol>(this, number);
    }
    return std::make_unique<RoutingProcess>(kind, this, number);
}

// The running flags are not consulted, so the timer of a process that is switched off is stopped
// as well. IS-IS is read from the store because getIsisProtocol would create it.
void Router::stopProtocolTimers()
{
    if (IPProtocol* rip = getRipProtocol())
        rip->timerStop();
    for (auto* map : {&getIgrpProtocols(), &getEigrpProtocols()})
        for (const auto& [n, p] : *map)
            if (p)
                p->timerStop();
    // OSPF has a hello timer and a wait timer besides the common one, and all three have to stop.
    for (const auto& [id, p] : getOspfProtocols()) {
        if (p) {
            p->stopHelloTimer();
            p->stopWaitTimer();
            p->timerStop();
        }
    }
    if (auto* isis = dynamic_cast<IsisProtocol*>(getRunningConfig()->getIsisProtocol()))
        isis->stopAllTimers();
    if (IPProtocol* bgp = getBgpProtocol())
        bgp->timerStop();
}

// Starts what the flags say is running. It is called after the running store was replaced, when
// its processes are copies whose timers stand still.
void Router::restartProtocolTimers()
{
    if (IPProtocol* rip = getRipProtocol(); rip && (isRIPRunning() || isRIP2Running()))
        rip->timerStart();
    if (isIgrpRunning())
        for (const auto& [as, p] : getIgrpProtocols())
            if (p)
                p->timerStart();
    // Without a statement in area 0 the election would just wipe the neighbours and the elected
    // routers and start no timer, so it is skipped.
    if (isOspfRunning() && hasOspfArea(0))
        startOspfElectionProcess();
    if (isOspfRunning())
        for (const auto& [id, p] : getOspfProtocols())
            if (auto* ospf = dynamic_cast<OspfProtocol*>(p.get()))
                ospf->watchRedistribution();
    if (auto* isis = dynamic_cast<IsisProtocol*>(getRunningConfig()->getIsisProtocol()); isis && isIsisRunning()) {
        isis->timerStart();
        isis->startSpfLogTimer(true);
    }
    if (auto* bgp = dynamic_cast<BgpProtocol*>(getBgpProtocol()))
        bgp->startSessions();
}

namespace {
// With byNumber false the map key decides. With it true the number the process reports is
// compared, whatever key it is filed under. An empty slot gives null, as does a missing one.
IPProtocol* findIn(Config::ProtocolMap& map, int number, bool byNumber)
{
    if (!byNumber) {
        const auto it = map.find(number);
        return it == map.end() ? nullptr : it->second.get();
    }
    for (const auto& [key, p] : map)
        if (p && p->getAsNumber() == number)
            return p.get();
    return nullptr;
}
}  // namespace

IPProtocol* Router::findOspfProtocol(int id) const
{
    return findIn(getRunningConfig()->getOspfProtocols(), id, false);
}

IPProtocol* Router::findIgrpProtocol(int as) const
{
    return findIn(getRunningConfig()->getIgrpProtocols(), as, true);
}

IPProtocol* Router::findEigrpProtocol(int as) const
{
    return findIn(getRunningConfig()->getEigrpProtocols(), as, true);
}

// Returns the first process, in map order, that has a statement in the area. The elections and
// incoming hellos use it with area 0.
IPProtocol* Router::getOspfProtocolForArea(qint64 area) const
{
    for (const auto& [id, p] : getRunningConfig()->getOspfProtocols()) {
        if (!p)
            continue;
        for (const auto& statement : p->getNetworks())
            if (statement.area == area)
                return p.get();
    }
    return nullptr;
}

// Lists the areas in ascending order without repeats: statements in areas 5, 0 and 5 give 0 and 5.
// The sort has to come first, as std::unique removes equal neighbours alone.
Router::OspfAreaList Router::ospfAreaList() const
{
    OspfAreaList areas;
    for (const auto& [id, p] : getRunningConfig()->getOspfProtocols()) {
        if (!p)
            continue;
        for (const auto& statement : p->getNetworks())
            areas.append(statement.area);
    }
    std::sort(areas.begin(), areas.end());
    areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
    return areas;
}

// No statements at all give no value instead of an empty list, so callers have to check before
// reading.
std::optional<QList<qint64>> Router::getOspfAreas() const
{
    const OspfAreaList areas = ospfAreaList();
    if (areas.isEmpty())
        return std::nullopt;
    return QList<qint64>(areas.begin(), areas.end());
}

// Both are asked per peer on every OSPF update: they walk the statements
// without building the area list.
bool Router::hasOspfArea(qint64 area) const
{
    for (const auto& [id, p] : getRunningConfig()->getOspfProtocols()) {
        if (!p)
            continue;
        for (const auto& statement : p->getNetworks())
            if (statement.area == area)
                return true;
    }
    return false;
}

// Each area is compared with the one before it. That is enough to find a difference: areas 0, 0, 1
// are told apart at the third statement.
bool Router::isInSeveralOspfAreas() const
{
    std::optional<qint64> first;
    for (const auto& [id, p] : getRunningConfig()->getOspfProtocols()) {
        if (!p)
            continue;
        for (const auto& statement : p->getNetworks()) {
            if (first && *first != statement.area)
                return true;
            first = statement.area;
        }
    }
    return false;
}

bool Router::isOspfBorderRouter() const
{
    if (!isOspfRunning() || !hasOspfArea(0))
        return false;
    // Area 0 and one more.
    for (const auto& [id, p] : getRunningConfig()->getOspfProtocols()) {
        if (!p)
            continue;
        for (const auto& statement : p->getNetworks())
            if (statement.area != 0)
                return true;
    }
    return false;
}

// The outer optional says whether the area is listed as a stub area at all. The inner one holds
// its totally stubby flag and is empty for an NSSA, which is how agreesOnOspfStubArea reads it.
std::optional<std::optional<bool>> Router::getOspfStubArea(qint64 area) const
{
    const auto& stubs = getRunningConfig()->getOspfStubs();
    const auto it = stubs.constFind(area);
    if (it == stubs.cend())
        return std::nullopt;
    return *it;
}

bool Router::agreesOnOspfStubArea(const Router& peer, qint64 area) const
{
    // 0 a normal area, 1 stub, 2 NSSA.
    const auto kind = [area](const Router& r) {
        const auto stub = r.getOspfStubArea(area);
        // The flag's value is not looked at, so a stub and a totally stubby router both give 1 and
        // agree with each other.
        return !stub ? 0 : stub->has_value() ? 1 : 2;
    };
    return kind(*this) == kind(peer);
}

// A new kind of area makes the learned routes and the area's link-state entries stale, so both are
// removed throughout the network before fresh updates are requested. Outside a network just this
// router's own OSPF routes go.
void Router::addOspfStubArea(qint64 area, const std::optional<bool>& totallyStubby)
{
    getOspfStubs().insert(area, totallyStubby);
    Network* network = getNetwork();
    if (!network) {
        removeOspfRoutes();
        return;
    }
    network->removeOspfRoutes();
    network->removeOspfLsas(area);
    network->requestOspfUpdates();
}

// The routes are removed and requested again whether or not the area was listed.
void Router::removeOspfStubArea(qint64 area)
{
    getOspfStubs().remove(area);
    Network* network = getNetwork();
    if (!network) {
        removeOspfRoutes();
        return;
    }
    network->removeOspfRoutes();
    network->requestOspfUpdates();
}

std::optional<Address> Router::getRouterId() const
{
    std::optional<Address> best;
    for (LoopbackInterface* loopback : getRunningPorts()->getLoopbackInterfaces()) {
        const auto& a = loopback->getIPConfig().getIPAddress();
        if (a && (!best || a->compareTo(*best) > 0))
            best = a;
    }
    if (best)
        return best;
    for (NodeInterface* port : getInterfaces()) {
        if (dynamic_cast<LoopbackInterface*>(port))
            continue;
        const auto& a = port->getIPConfig().getIPAddress();
        if (a && (!best || a->compareTo(*best) > 0))
            best = a;
    }
    return best;
}

// Wipes the state, the elected routers and the neighbours of earlier elections before the timers
// start, so the new election begins from nothing. Without a process in area 0 it ends after the
// wipe.
void Router::startOspfElectionProcess()
{
    IPProtocol* area0 = getOspfProtocolForArea(0);
    setOspfState(std::nullopt);
    if (LsaDatabase* db = getOspfLsaDb()) {
        db->setDR(std::nullopt);
        db->setBDR(std::nullopt);
        db->clearOspfNeighbors();
    }
    if (area0) {
        if (auto* ospf = dynamic_cast<OspfProtocol*>(area0))
            ospf->forgetPointToPointNeighbors();
        area0->startHelloTimer();
        area0->startWaitTimer();
    }
}

// ---- debug output ----

CdpPacketDebugger& Router::getCdpPacketDebugger()
{
    // Created on first use and then kept, so listeners stay attached between calls.
    if (!cdpPacketDebugger_)
        cdpPacketDebugger_ = std::make_unique<CdpPacketDebugger>(this);
    return *cdpPacketDebugger_;
}

PppNegotiationDebugger& Router::getPppNegotiationDebugger()
{
    if (!pppNegotiationDebugger_)
        pppNegotiationDebugger_ = std::make_unique<PppNegotiationDebugger>(this);
    return *pppNegotiationDebugger_;
}

// The sources have different types, so the callable must be generic, as the lambdas of the two
// callers are. The walk may create the CDP and PPP debuggers through their getters. IS-IS is read
// from the store, so it is not created by this.
template <typename F>
void Router::forEachDebugSource(F&& f)
{
    // Every producer of timed debug text, in the order debugging is switched off.
    if (auto* rip = getRipProtocol())
        f(*rip);
    for (const auto& [as, p] : getIgrpProtocols())
        if (p)
            f(*p);
    for (const auto& [as, p] : getEigrpProtocols())
        if (p)
            f(*p);
    for (const auto& [id, p] : getOspfProtocols())
        if (p)
            f(*p);
    f(getCdpPacketDebugger());
    f(getIpPacketDebugger());
    if (auto* isis = getRunningConfig()->getIsisProtocol())
        f(*isis);
    if (NetworkAddressTranslator* nat = getRunningConfig()->getNat())
        f(*nat);
    if (auto* bgp = getBgpProtocol())
        f(*bgp);
    // The PPP debugger takes part on one router model alone; on the others it is not created here.
    if (getModel() == NodeModel::Router2600)
        f(getPppNegotiationDebugger());
}

void Router::turnDebuggingOff(DebugListener* listener)
{
    // Debugging stops at each source for all listeners, while just the given one is detached.
    forEachDebugSource([listener](auto& source) {
        source.setDebugRunning(false);
        source.removeDebugListener(listener);
    });
    for (const auto& [id, p] : getOspfProtocols())
        if (p)
            p->stopHelloTimer();
    setDebugPppTasksRunning(false);
}

// Takes one listener off the sources and the console list and leaves debugging switched on, so
// other listeners keep receiving text.
void Router::detachDebugListener(DebugListener* listener)
{
    forEachDebugSource([listener](auto& source) { source.removeDebugListener(listener); });
    removeConsoleListener(listener);
}

// ---- line protocol messages ----

void Router::addConsoleListener(DebugListener* listener)
{
    // Null and repeated listeners are ignored, so a console gets each message once.
    if (listener && !consoleListeners_.contains(listener))
        consoleListeners_.append(listener);
}

// Compares the line state shown now with the one last told and leaves the message to a one-shot
// timer. Quick changes fold together: if a line goes down and is up again when the timer fires,
// nothing is printed.
void Router::watchLineProtocol(NodeInterface* port)
{
    const bool up = port->isLineProtocolShownUp();
    // try_emplace leaves an existing entry as it is. The second value is true when the port was
    // not known before, and that first sight is recorded without a message.
    const auto [seen, first] = lineProtocolSeen_.try_emplace(port->getName(), up);
    Network* network = getNetwork();
    // The command that made the change printed it; a network being built has no history.
    if (first || port == ownMessagePort_ || !network || network->isBuildInProgress()) {
        seen->second = up;
        pendingLinePorts_.erase(port->getName());
        return;
    }
    // With no console attached the change counts as told, so one attached later does not hear of
    // it.
    if (consoleListeners_.isEmpty()) {
        seen->second = up;
        return;
    }
    // A port that is already pending stays so after returning to its old state. flushLineMessages
    // compares again and skips it.
    if (seen->second == up)
        return;
    pendingLinePorts_.insert(port->getName());
    if (!lineMessageTimer_) {
        lineMessageTimer_ = std::make_unique<Timer>(1000, [this] { flushLineMessages(); });
        lineMessageTimer_->setRepeats(false);
    }
    // A running timer is not restarted, so a series of changes cannot keep putting the message
    // off.
    if (!lineMessageTimer_->isRunning())
        lineMessageTimer_->start();
}

void Router::flushLineMessages()
{
    const QString stamp = Clock::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    // The set is emptied before any console is told, so changes a console brings about while it
    // handles the text are collected for the next round.
    const std::set<QString> pending = std::exchange(pendingLinePorts_, {});
    QString text;
    for (NodeInterface* port : getInterfaces()) {
        if (!pending.count(port->getName()))
            continue;
        // The state is read afresh, so the message tells how the line is now and not how it was
        // when the timer started.
        const bool up = port->isLineProtocolShownUp();
        // A reference into the map: setting it below records the state as told, and
        // watchLineProtocol compares against that next time.
        bool& told = lineProtocolSeen_[port->getName()];
        if (told == up)
            continue;
        told = up;
        const QString name = Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName());
        text += QLatin1Char('\n') + stamp + QStringLiteral(" %LINEPROTO-5-UPDOWN: Line protocol on Interface ") + name
            + (up ? QStringLiteral(", changed state to up") : QStringLiteral(", changed state to down"));
    }
    if (text.isEmpty())
        return;
    // A console may go away while it is told.
    const QList<DebugListener*> listeners = consoleListeners_;
    for (DebugListener* listener : listeners)
        listener->actionPerformed(this, text + QLatin1Char('\n'));
}

}  // namespace kv
