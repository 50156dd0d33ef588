/*
 * Keeps a switch's spanning tree for each VLAN by working it out for all connected switches at
 * once: elect() follows the working cables between 2950-family switches, has SpanningTreeElection
 * decide each VLAN, and writes roots, views and port states into the switches it reached. Changes
 * raise one global counter, and forwardingPorts() elects again before filtering ports when the
 * counter differs from the value the switch last saw. BPDUs go out on a timer and determineRoot()
 * folds a received one into a record's root, but port roles come from elect(). Records can be
 * added only after buildData().
 */
#include "network/switch/SpanningTreeProtocol.h"

#include "network/port/Connection.h"
#include "network/Network.h"
#include "network/port/NodeInterface.h"
#include "network/packet/Packet.h"
#include "network/switch/Switch.h"
#include "util/Logging.h"
#include "util/Scheduler.h"

#include <algorithm>
#include <atomic>

namespace kv {

namespace {

auto logger = logging::getLogger("SpanningTreeProtocol");

// Changes anywhere that may alter an election; starts above every switch's
// "never elected". Atomic because networks are also read and built detached,
// on a worker thread.
std::atomic<quint64> treeChanges{1};

// Null for a null node, for a device outside the family and for one that is no Switch, so callers
// test only the result.
Switch* familySwitch(Node* node)
{
    return node && node->isSwitch2950Family() ? dynamic_cast<Switch*>(node) : nullptr;
}

// A BPDU entry as a decimal integer, whatever form it travelled in.
std::optional<int> intEntry(const Packet& p, const QString& key)
{
    const PacketValue* v = p.getData(key);
    if (!v)
        return std::nullopt;
    if (const auto* i = std::get_if<qint32>(v))
        return *i;
    if (const auto* l = std::get_if<qint64>(v))
        return static_cast<int>(*l);
    if (const auto* s = std::get_if<QString>(v)) {
        bool ok = false;
        // Surrounding blanks are allowed: " 4096 " gives 4096, while an empty or non-numeric text
        // leaves ok false and counts as no entry.
        const int n = s->trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<MacAddress> macEntry(const Packet& p, const QString& key)
{
    const PacketValue* v = p.getData(key);
    if (!v)
        return std::nullopt;
    if (const auto* m = std::get_if<MacAddress>(v))
        return *m;
    if (const auto* s = std::get_if<QString>(v)) {
        // A text that MacAddress rejects by throwing is treated like a missing entry, so a
        // malformed BPDU is ignored by determineRoot() and no exception reaches the packet
        // handling.
        try {
            return MacAddress(*s);
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// ---- Data ----

SpanningTreeProtocol::Data::Data(const SpanningTreeProtocol* owner)
    : Data(owner, DEFAULT_SWITCH_PRIORITY, DEFAULT_PORT_PRIORITY, DEFAULT_PORT_COST,
           owner ? owner->switchMac() : MacAddress(0, 0, 0))
{
}

// Making a record does not count as a tree change; addData() and buildData() count it when the
// record goes into the map.
SpanningTreeProtocol::Data::Data(const SpanningTreeProtocol* owner, int switchPriority, int portPriority, int portCost,
                                 const MacAddress& macAddress)
    : owner_(owner),
      macAddress_(macAddress),
      switchPriority_(switchPriority),
      portPriority_(portPriority),
      portCost_(portCost)
{
}

void SpanningTreeProtocol::Data::setSwitchPriority(int p)
{
    // Counted only when the value differs. elect() writes its roots through this setter, so
    // repeating an election with the same result leaves the counter alone and the switches stay
    // current.
    if (p != switchPriority_)
        treeChanged();
    switchPriority_ = p;
}

void SpanningTreeProtocol::Data::setPortPriority(int p)
{
    if (p != portPriority_)
        treeChanged();
    portPriority_ = p;
}

void SpanningTreeProtocol::Data::setPortCost(int c)
{
    if (c != portCost_)
        treeChanged();
    portCost_ = c;
}

QString SpanningTreeProtocol::Data::getBridgeId() const
{
    // The decimal priority runs straight into the MAC text with no separator. With an owner the
    // MAC is read from the switch at each call, so a later change of its address shows here.
    return QString::number(switchPriority_) + (owner_ ? owner_->switchMac() : macAddress_).toString();
}

// ---- SpanningTreeProtocol ----

SpanningTreeProtocol::SpanningTreeProtocol(Switch* owner) : theSwitch_(owner) {}

SpanningTreeProtocol::~SpanningTreeProtocol() = default;

MacAddress SpanningTreeProtocol::switchMac() const
{
    if (theSwitch_) {
        if (auto mac = theSwitch_->getMACAddress())
            return *mac;
    }
    return MacAddress(0, 0, 0);
}

void SpanningTreeProtocol::buildData()
{
    // Counted even when there is no switch and the map stays empty. The emplace below discards
    // every earlier record, so priorities set on those are lost and pointers from getData() no
    // longer hold.
    treeChanged();
    vlanMap_.emplace();
    if (!theSwitch_)
        return;
    // The list as it stands after VLAN 1 is in place: a new server's first VLAN
    // gets its record with a root like any other.
    // A switch that has VLAN 1 already (one read from a file) keeps its VTP
    // revision: rebuilding the records is no VLAN change.
    if (!theSwitch_->getVlan(1))
        theSwitch_->addVlan(1, std::nullopt);
    const QList<Vlan> vlans = theSwitch_->getVlans();
    for (const Vlan& vlan : vlans) {
        auto record = std::make_shared<Data>(this);
        // The root is a record of its own, starting as a copy of the switch's defaults. Elections
        // overwrite it, and sharing one object would overwrite the switch's own priority with the
        // winner's.
        record->setRoot(std::make_shared<Data>(this));
        (*vlanMap_)[vlan.getId()] = std::move(record);
    }
}

void SpanningTreeProtocol::addData(int vlan, std::shared_ptr<Data> data)
{
    // Before buildData() there is no map and the record is dropped. Afterwards a record already
    // held for the VLAN is replaced.
    if (vlanMap_) {
        (*vlanMap_)[vlan] = std::move(data);
        treeChanged();
    }
}

void SpanningTreeProtocol::addData(int vlan)
{
    // The new record has default values and no root; determineRoot() or the next election supplies
    // one.
    addData(vlan, std::make_shared<Data>(this));
}

void SpanningTreeProtocol::removeData(int vlan)
{
    if (vlanMap_) {
        vlanMap_->erase(vlan);
        // The view goes along with the record, otherwise forwards() would go on answering from the
        // roles of a VLAN that is gone.
        views_.erase(vlan);
        treeChanged();
    }
}

// The record stays owned by the map: the pointer holds until the VLAN is removed, its record
// replaced or the data rebuilt. Null means no record or no map yet.
SpanningTreeProtocol::Data* SpanningTreeProtocol::getData(int vlan) const
{
    if (!vlanMap_)
        return nullptr;
    const auto it = vlanMap_->find(vlan);
    return it == vlanMap_->end() ? nullptr : it->second.get();
}

QList<int> SpanningTreeProtocol::getVlanIds() const
{
    QList<int> ids;
    if (vlanMap_) {
        for (const auto& [id, record] : *vlanMap_)
            ids << id;
    }
    return ids;
}

void SpanningTreeProtocol::startSendingPackets()
{
    // The timer is made at the first start and kept through stops, so later starts reuse it. The
    // initial delay equals the period, so the first BPDU goes out one period after the start and
    // not at once.
    if (!timer_) {
        timer_ = std::make_unique<Timer>(BPDU_PERIOD_MS, [this] { sendBpdu(); });
        timer_->setInitialDelay(BPDU_PERIOD_MS);
        timer_->setRepeats(true);
    }
    timer_->start();
}

void SpanningTreeProtocol::stopSendingPackets()
{
    if (timer_)
        timer_->stop();
}

bool SpanningTreeProtocol::isSendingPackets() const
{
    return timer_ && timer_->isRunning();
}

void SpanningTreeProtocol::sendBpdu()
{
    // Without records, or without a VLAN 1 record to take the priority from,
    // there is nothing to announce.
    const Data* vlan1 = getData(1);
    if (!vlan1 || !theSwitch_)
        return;
    Packet bpdu(Packet::BDPU_UPDATE, Address::ZERO_ADDRESS, Address::BROADCAST_ADDRESS);
    // The BPDU announces this switch's own priority and MAC for VLAN 1, not the root it currently
    // knows of; other VLANs are not announced.
    bpdu.setData(QString(VLAN), qint32(1));
    bpdu.setData(QString(SWITCH_PRIORITY), qint32(vlan1->getSwitchPriority()));
    bpdu.setData(QString(MAC_ADDRESS), switchMac());
    theSwitch_->broadcastPacket(bpdu, theSwitch_->getConnectedInterfaces());
}

// Leaves the record's root as the lowest of three bridges: the root held so far, the switch itself
// and the sender, by priority and then by MAC. With a held root of 32768, an own priority of 4096
// and a sender at 8192, the own bridge replaces the root first and the sender then fails to beat
// it. Neither views nor port states are touched here, but a changed root priority raises the
// counter, so the next ensureCurrent() elects again.
void SpanningTreeProtocol::determineRoot(const Packet& bpdu)
{
    const auto vlan = intEntry(bpdu, QString(VLAN));
    const auto priority = intEntry(bpdu, QString(SWITCH_PRIORITY));
    const auto mac = macEntry(bpdu, QString(MAC_ADDRESS));
    if (!vlan || !priority || !mac) {
        KV_LOG_WARN(logger, QStringLiteral("BPDU without VLAN, priority or MAC address ignored"));
        return;
    }
    // A VLAN this switch keeps no record for is passed over without a warning, unlike an
    // incomplete BPDU.
    Data* record = getData(*vlan);
    if (!record)
        return;
    // A record made after the tree was built has no root yet: until a better
    // bridge is heard of, the switch itself is the root.
    if (!record->getRoot())
        record->setRoot(std::make_shared<Data>(this, record->getSwitchPriority(), record->getPortPriority(),
                                               record->getPortCost(), switchMac()));
    Data* root = record->getRoot();
    // The switch itself takes part: a root worse than its own bridge gives way.
    if (record->getSwitchPriority() < root->getSwitchPriority()
        || (record->getSwitchPriority() == root->getSwitchPriority()
            && switchMac().compareTo(root->getMacAddress()) < 0)) {
        root->setSwitchPriority(record->getSwitchPriority());
        root->setMacAddress(switchMac());
    }
    if (*priority < root->getSwitchPriority()
        || (*priority == root->getSwitchPriority() && mac->compareTo(root->getMacAddress()) < 0)) {
        root->setSwitchPriority(*priority);
        root->setMacAddress(*mac);
    }
}

// Lists the direct neighbours of the family, keyed by type and id. Parallel cables to one
// neighbour add a line each under the same key, and the set keeps the lines sorted by text.
QMap<QString, std::set<QString>> SpanningTreeProtocol::walkLinks() const
{
    QMap<QString, std::set<QString>> links;
    if (!theSwitch_)
        return links;
    auto line = [](const NodeInterface* a, const NodeInterface* b) {
        return a->getName() + QStringLiteral("(stpState=") + QString::number(a->getSTPState())
            + QStringLiteral(") --> ") + b->getName() + QStringLiteral("(stpState=")
            + QString::number(b->getSTPState()) + QStringLiteral(")\n");
    };
    for (NodeInterface* port : theSwitch_->getConnectedInterfaces()) {
        NodeInterface* far = port->getOtherEnd();
        Node* neighbour = far ? far->getNode() : nullptr;
        if (!neighbour || !neighbour->isSwitch2950Family())
            continue;
        links[neighbour->getType() + neighbour->getId().value_or(QString())].insert(line(port, far));
    }
    return links;
}

void SpanningTreeProtocol::treeChanged()
{
    // The counter is shared by all switches, so a change on one makes every other stale too, even
    // in an unconnected network. Relaxed order is enough for a bare count that publishes no other
    // data.
    treeChanges.fetch_add(1, std::memory_order_relaxed);
}

void SpanningTreeProtocol::ensureCurrent()
{
    if (electedAt_ != treeChanges.load(std::memory_order_relaxed))
        elect();
}

void SpanningTreeProtocol::handleSwitchConnections()
{
    // Elects even when the counter has not moved, unlike ensureCurrent().
    elect();
}

// Returns what the last election left, without checking that it is current; a caller that needs
// fresh roles calls ensureCurrent() first. Null where no election has covered the VLAN or the
// switch has no record for it. The next election overwrites the view behind the pointer.
const SpanningTreeProtocol::TreeView* SpanningTreeProtocol::getTreeView(int vlan) const
{
    const auto it = views_.find(vlan);
    return it == views_.end() ? nullptr : &it->second;
}

void SpanningTreeProtocol::elect()
{
    Switch* self = familySwitch(theSwitch_);
    // A switch outside the family leaves without noting the counter, and its ports keep the states
    // they have.
    if (!self)
        return;

    // This switch's part of the network: the 2950-family switches its working
    // cables reach, and those cables, each once.
    struct Cable {
        NodeInterface* a;
        NodeInterface* b;
        int ia;
        int ib;
    };
    std::vector<Switch*> members{self};
    std::map<const Node*, int> index{{self, 0}};
    std::vector<Cable> cables;
    std::set<const NodeInterface*> inTree;
    // Breadth-first search over a list that grows while it is walked, hence the index: push_back
    // may move the elements and would invalidate an iterator.
    for (std::size_t m = 0; m < members.size(); ++m) {
        for (NodeInterface* port : members[m]->getConnectedInterfaces()) {
            NodeInterface* far = port->getOtherEnd();
            Switch* neighbour = far ? familySwitch(far->getNode()) : nullptr;
            // A cable counts only if both ends name each other and neither is shut down. The
            // inTree test skips a cable already entered from its other end, which would otherwise
            // look like a second, parallel link and get one end blocked.
            if (!neighbour || far->getOtherEnd() != port || port->isShutDown() || far->isShutDown()
                || inTree.count(port))
                continue;
            inTree.insert(port);
            inTree.insert(far);
            // The size taken here is the place the neighbour gets if it is new. If it is known
            // already, the cable closes a loop or runs parallel; it is still recorded, because
            // these are the cables the election has to block.
            const auto [it, added] = index.try_emplace(neighbour, int(members.size()));
            if (added)
                members.push_back(neighbour);
            cables.push_back(Cable{port, far, int(m), it->second});
        }
    }

    // VLAN 1 is elected even if no member has a record for it, because the ports' own states are
    // set from its roles.
    std::set<int> vlans{1};
    for (Switch* s : members)
        for (int vlan : s->getSpanningTreeProtocol().getVlanIds())
            vlans.insert(vlan);

    for (int vlan : vlans) {
        std::vector<SpanningTreeElection::BridgeId> bridges;
        for (Switch* s : members) {
            // A member without a record for this VLAN still takes part with default values, since
            // the cables are not divided by VLAN and it may be the only path between two others.
            // Bridges are pushed in the order of members, so an index means the same switch in
            // both.
            const Data* d = s->getSpanningTreeProtocol().getData(vlan);
            bridges.push_back({d ? d->getSwitchPriority() : DEFAULT_SWITCH_PRIORITY,
                               s->getSpanningTreeProtocol().switchMac()});
        }
        auto end = [&](NodeInterface* port, int bridge) {
            const Data* d = members[std::size_t(bridge)]->getSpanningTreeProtocol().getData(vlan);
            // Priority and cost come from the switch's VLAN record and are thus equal on all its
            // ports; between parallel cables to one neighbour the number in the port name decides.
            return SpanningTreeElection::End{
                bridge, {d ? d->getPortPriority() : DEFAULT_PORT_PRIORITY, port->getNameInteger()},
                d ? d->getPortCost() : DEFAULT_PORT_COST};
        };
        std::vector<SpanningTreeElection::Link> links;
        for (const Cable& c : cables)
            links.push_back({end(c.a, c.ia), end(c.b, c.ib)});
        // Links were pushed in the order of cables, so roleA[l] and roleB[l] belong to cables[l].a
        // and cables[l].b.
        const SpanningTreeElection::Outcome outcome = SpanningTreeElection::elect(bridges, links);

        if (vlan == 1) {
            // The ports' own states are VLAN 1's roles.
            for (std::size_t l = 0; l < cables.size(); ++l) {
                cables[l].a->setSTPState(outcome.roleA[l] == Role::Blocked ? STP_BLOCKING_STATE : STP_FORWARDING_STATE);
                cables[l].b->setSTPState(outcome.roleB[l] == Role::Blocked ? STP_BLOCKING_STATE : STP_FORWARDING_STATE);
            }
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            SpanningTreeProtocol& tree = members[i]->getSpanningTreeProtocol();
            Data* record = tree.getData(vlan);
            if (!record) {
                // Without a record no view is kept, and forwards() falls back to the port's own
                // state, which follows VLAN 1.
                tree.views_.erase(vlan);
                continue;
            }
            if (!record->getRoot())
                record->setRoot(std::make_shared<Data>(&tree));
            const auto& root = bridges[std::size_t(outcome.rootOf[i])];
            record->getRoot()->setSwitchPriority(root.priority);
            record->getRoot()->setMacAddress(root.mac);
            TreeView view;
            view.rootCost = outcome.rootCost[i];
            for (std::size_t l = 0; l < cables.size(); ++l) {
                // Two separate tests, because a cable from a switch to itself has both ends here
                // and both belong in the view.
                if (cables[l].ia == int(i))
                    view.ports.emplace_back(cables[l].a, outcome.roleA[l]);
                if (cables[l].ib == int(i))
                    view.ports.emplace_back(cables[l].b, outcome.roleB[l]);
            }
            // A root has link -1 and keeps the view's initial rootPort. A self-cable is never a
            // root link, so testing one end is enough to tell which port is this switch's.
            if (const int l = outcome.rootLink[i]; l >= 0)
                view.rootPort = cables[std::size_t(l)].ia == int(i) ? cables[std::size_t(l)].a : cables[std::size_t(l)].b;
            // Cables come in the order the search found them, which depends on the switch that
            // started it; sorting by port number gives the same list whichever did.
            std::sort(view.ports.begin(), view.ports.end(),
                      [](const auto& x, const auto& y) { return x.first->getNameInteger() < y.first->getNameInteger(); });
            tree.views_[vlan] = std::move(view);
        }
    }

    // Ports outside the tree (to other devices, to a switch outside the
    // family, which takes no part, or on a cable that is down) forward: one
    // recabled from a blocked end must not stay blocked.
    for (Switch* s : members)
        for (NodeInterface* port : s->getInterfaces())
            if (!inTree.count(port))
                port->setSTPState(STP_FORWARDING_STATE);
    // Read only now because storing a changed root raises the counter; a value taken at the start
    // would leave the members stale at once. Marking all of them spares the others an election of
    // their own.
    const quint64 seen = treeChanges.load(std::memory_order_relaxed);
    for (Switch* s : members)
        s->getSpanningTreeProtocol().electedAt_ = seen;
}

// A role in the VLAN's view comes before the port's own state. A port blocked in VLAN 1 but
// designated in VLAN 10 thus passes frames of VLAN 10. Ports missing from the view, such as those
// to other devices, and ports of switches outside the family answer by their own state.
bool SpanningTreeProtocol::forwards(NodeInterface& port, int vlan)
{
    if (Switch* owner = familySwitch(port.getNode())) {
        if (const TreeView* view = owner->getSpanningTreeProtocol().getTreeView(vlan)) {
            for (const auto& [member, role] : view->ports)
                if (member == &port)
                    return role != Role::Blocked;
        }
    }
    return port.getSTPState() == STP_FORWARDING_STATE;
}

QList<NodeInterface*> SpanningTreeProtocol::forwardingPorts(const Packet& p, const QList<NodeInterface*>& ports)
{
    // BPDUs pass blocked ports as well, and they are let through before any election is run.
    if (p.getType() == Packet::BDPU_UPDATE)
        return ports;
    // Has to come before the filter, since forwards() reads views and states as they stand.
    ensureCurrent();
    const auto* tag = p.getDataAs<qint32>(QString(Switch::VLAN_ID));
    const int vlan = tag ? *tag : 1;
    auto carries = [vlan](NodeInterface* port) {
        NodeInterface* far = port->getOtherEnd();
        // Both ends must forward: a link is usually blocked at one end only, and the near end,
        // being designated, would still send into it. A port with no far end is judged alone.
        return forwards(*port, vlan) && (!far || forwards(*far, vlan));
    };
    // With nothing blocked, or no ports given, the list goes back as it is; otherwise the open
    // ports are collected in their given order.
    if (std::all_of(ports.begin(), ports.end(), carries))
        return ports;
    QList<NodeInterface*> open;
    for (NodeInterface* port : ports)
        if (carries(port))
            open << port;
    return open;
}

QMap<QString, std::set<QString>> SpanningTreeProtocol::getSwitchConnectionMap() const
{
    return walkLinks();
}

Node* SpanningTreeProtocol::getDevice(const MacAddress& mac) const
{
    if (!theSwitch_)
        return nullptr;
    // The switch itself is tried first, so it is found even when it belongs to no network. A
    // device without a MAC matches nothing, and of several with the same MAC the first in the
    // network's list is returned.
    if (theSwitch_->getMACAddress() == mac)
        return theSwitch_;
    if (Network* network = theSwitch_->getNetwork()) {
        for (Node* node : network->getNodes()) {
            if (node->getMACAddress() == mac)
                return node;
        }
    }
    return nullptr;
}

int SpanningTreeProtocol::getPort(const MacAddress& mac) const
{
    // Only switches are looked for; anything else counts as not found.
    Node* device = getDevice(mac);
    if (device && !device->isSwitch())
        return -1;
    int result = -1;
    if (!theSwitch_)
        return result;
    for (NodeInterface* port : theSwitch_->getConnectedInterfaces()) {
        NodeInterface* far = port->getOtherEnd();
        Node* neighbour = far ? far->getNode() : nullptr;
        // A cable shut at either end leads nowhere.
        if (neighbour && neighbour->isSwitch2950Family() && port->getSTPState() == STP_FORWARDING_STATE
            && !port->isShutDown() && !far->isShutDown())
            result = port->getNameInteger();
    }
    return result;
}

QString SpanningTreeProtocol::toString() const
{
    // Without a switch the name stays empty, and a switch without an id shows its type alone.
    return QStringLiteral("SpanningTreeProtocol [ theSwitch=")
        + (theSwitch_ ? theSwitch_->getType() + theSwitch_->getId().value_or(QString()) : QString())
        + QStringLiteral(" ]");
}

}  // namespace kv
