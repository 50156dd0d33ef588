#pragma once

#include "network/packet/PacketEvent.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/RoutingTable.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kv {

class Address;
class Config;
class IPConfig;
class IPProtocol;
class IPRoute;
class Network;
class Node;
class Router;
class NodeInterface;
class SerialInterface;
class Switch;

// What the compact replays of a network-wide update exchange share: each is
// admitted once, then seeds every router's update in the network's order and
// writes at the end what the exchange leaves; each has its own switch. The
// rules of each protocol stay with its replay.
class FloodReplay {
public:
    virtual ~FloodReplay();
    FloodReplay(const FloodReplay&) = delete;
    FloodReplay& operator=(const FloodReplay&) = delete;

    // Whether the replay takes the network as it stands; changes nothing.
    bool admits();
    // Runs the broadcast half; false, with nothing changed, when the network is
    // outside what it reproduces.
    bool run();

    // The parts of the replays' own records that are alike.
    // A router's holding for one destination while a replay runs.
    enum class Held : std::uint8_t { None, Table, Learned };
    // A packet event, for the network's listeners.
    using Event = PortReport;
    using Events = PortReportRun;

    // The router's running distance-vector processes in the order it hands
    // an arriving update to them (RIP, then each EIGRP and each IGRP process).
    static void appendDistanceVectorProcesses(Router& router, std::vector<IPProtocol*>& out);

protected:
    // A replay's own steps.
    struct Steps {
        virtual ~Steps() = default;
        // Whether it takes the network, with all it reads collected.
        virtual bool admit() = 0;
        virtual int routers() const = 0;
        // Before the first update: the buffers of every depth, recording.
        virtual void prepare() = 0;
        // The update router m starts with, and all it sets off; false: outside the replay.
        virtual bool seed(int m) = 0;
        virtual void commit() = 0;
    };

    // The sender record an edge's updates leave, made once per edge and shared
    // as the exchange shares it.
    class SentAs {
    public:
        explicit SentAs(std::size_t edges) : held_(edges) {}
        const std::shared_ptr<IPConfig>& of(int edge, IPProtocol& sender, const NodeInterface* port);

    private:
        std::vector<std::shared_ptr<IPConfig>> held_;
    };

    FloodReplay(std::unique_ptr<Steps> steps, bool (*enabled)());

    static NodeInterface* farEnd(NodeInterface* port);
    static bool addressed(const NodeInterface* port);
    // What `port`, without its address or mask, says of an update from
    // `sender`'s address: another subnet's mask, no address, in that order.
    static QStringList bareRefusal(const NodeInterface* sender, const NodeInterface* port);
    // What `far` refuses an update from `sender` with as it arrives: the bare
    // port's texts where it lacks its address or mask, then its shut text.
    static QStringList arrivalRefusal(const NodeInterface* sender, const NodeInterface* far);
    // What a port shut down says of an update that meets it.
    static QString shutText(const NodeInterface& port);
    // What a clocking end without its clock rate throws as a frame meets it.
    static QStringList noClockTexts(const SerialInterface& port);
    // Whether a port of the router has a secondary address: a second subnet
    // on one port, which the replays leave to the exchange.
    static bool holdsSecondaryAddress(const Router& router);
    // Whether merging `given` into `held` leaves it as it is: both link maps
    // there already, each holding every given link as given.
    static bool holdsAllLinks(const LsaDatabase::AreaRecord& held, const LsaDatabase::AreaRecord& given);
    // Whether the router's OSPF processes filter and merge as the replays
    // have them: no virtual links, no area ranges.
    static bool ospfQuiet(Router& router);
    // Whether `into`, taking at `arrival` a copy of `from`'s database filtered
    // for `filteredFor`, merges nothing new. It merges only where its port's
    // way leads back to a router, which it credits with the merge.
    static bool ospfMergesNothing(Router& from, Router& filteredFor, Router& into, NodeInterface* arrival);
    // How many copies of what it hands on the router's OSPF sends into the
    // switch at `in`: one for each router there with an area in common
    // (Switch::getConnectedRouters2, each time met).
    static int ospfCopiesInto(Router& router, Switch& sw, NodeInterface* in);
    // Whether a serial cable from a to b refuses what crosses it before
    // anything else (framing, frame relay, a clocking end without a clock
    // rate, CHAP whose passwords do not answer).
    static bool serialRefuses(NodeInterface* a, NodeInterface* b);
    // What a serial cable from `port` to a router's `far` refuses an update
    // with, in the exchange's order: before it leaves (`reached` 0: framings
    // that differ, CHAP unanswered), or as it meets `far` clocking without its
    // clock rate (1: after it was sent). None where frame relay runs on the
    // cable itself, which the replays leave to the exchange, or where nothing
    // is refused.
    struct SerialRefusal {
        int reached = 0;
        QStringList texts;
    };
    static std::optional<SerialRefusal> serialRefusal(NodeInterface* port, NodeInterface* far);
    // Frame relay on a cable straight between two routers' serial ports, no
    // switch on it, both ends framed alike: each frame leaves with its port's
    // first DLCI, which the far end takes as its sender's own, so the link
    // carries an update as any cable does. `framedStraight` is whether it
    // lets one from `port` through; `framedRefusal` what it refuses one with,
    // in the exchange's order: before it leaves where the sending port, or
    // the cable's first end, has no DLCI to frame by (the IETF's framing asks
    // for none), or as it meets `far` clocking without its clock rate. None
    // where the two ends are not so, or nothing is refused.
    static bool framedStraight(NodeInterface* port, NodeInterface* far);
    static std::optional<SerialRefusal> framedRefusal(NodeInterface* port, NodeInterface* far);
    // An update's way out of a router's serial port through one frame-relay
    // switch, as its frames go: on the port's first DLCI into the switch at
    // `in`, out by the switch's route for it at `out`, to the router's port
    // `far` (none where the switch has no route). Where the way refuses it,
    // `refusal` holds the texts the sender meets and `reached` counts the
    // packet events before them (sent, received at `in`, sent at `out`); at 4
    // it arrives at `far`, whose own checks are the replay's: of the packet
    // as `out` signed it, and then `wrongDlci`, where `far` refuses the DLCI
    // it came on (empty where it takes it).
    struct FrameWay {
        NodeInterface* in = nullptr;
        NodeInterface* out = nullptr;
        NodeInterface* far = nullptr;
        int reached = 4;
        QStringList refusal{};
        QString wrongDlci{};
    };
    // The way out of `port` where its cable ends at a frame-relay switch that
    // runs no routing, the port being a router's frame-relay port (with or
    // without sub-interfaces); none for any other way (a second switch, a half-laid cable),
    // which the replays leave to the exchange.
    static std::optional<FrameWay> frameWay(NodeInterface* port);
    // Whether the router runs a routing protocol other than the replay's own.
    static bool runsAnotherProtocol(const Config& config, QLatin1String own);
    // What a node is to a replay of the protocol `own` names: none where the
    // replay cannot take the network (the far network's routers take part in
    // the exchange; a router of the protocol without a configuration or
    // running another too), null where it is no router of the protocol.
    static std::optional<Router*> routerOf(Node* node, bool (Router::*running)() const, QLatin1String own);
    // Whether a held route stays over one arriving with this distance and metric.
    template <class Slot>
    static bool keeps(const Slot& slot, int distance, int metric)
    {
        return slot.held != Held::None && (distance > slot.distance || (distance == slot.distance && slot.metric <= metric));
    }
    static void recordSender(IPProtocol& process, const std::shared_ptr<IPConfig>& sender);
    static std::shared_ptr<IPConfig> sharedSender(IPProtocol& process, const IPConfig& config);
    // What a received update leaves on the process besides routes: its table
    // aged at this instant, and the Null0 port an auto-summary it sent made.
    static void noteAgeScan(IPProtocol& process, qint64 now);
    // The process's own dead-route scan, as a received update starts it.
    static void scanForDeadRoutes(IPProtocol& process);
    // Whether the process's own timer tells its neighbours of the route, so
    // that a refresh of it does not travel on.
    static bool advertisesOnItsTimer(const IPProtocol& process, const IPRoute& route);
    // Whether the dead-route scan a received update sets off at `now` would
    // drop a route of the table.
    static bool agesOut(const RoutingTable& table, qint64 now);
    static bool agesOut(const IPRoute& route, qint64 now);
    static void makeNull0(IPProtocol& process);
    // The process's Null0 port, made on first use as its own summaries make it.
    static NodeInterface* null0Of(IPProtocol& process);
    // IPProtocol::isMajorNetworkSummaryOfOwn: a received summary the process ignores.
    static bool ownMajorSummary(const IPProtocol& process, const IPRoute& route);
    // The auto-summary a router's process enters into its table as it sends
    // one, with the sender record of the port it first went out of.
    static std::shared_ptr<IPRoute> autoSummary(IPProtocol& process, const Address& destination,
                                                std::optional<int> eigrpAs, const NodeInterface* port);
    // The summary address an EIGRP process holds in its table, pointing at
    // Null0, once its port has sent a summary of it.
    static std::shared_ptr<IPRoute> heldSummary(IPProtocol& process, const Address& address, const Address& mask, int as);
    // Whether an update crosses the cable from `port` to `far` as the replays
    // have it: nothing on the way filters or refuses it but a far end shut down
    // (passive ports are the caller's to judge).
    static bool plainCable(NodeInterface* port, NodeInterface* far);
    // plainCable but for the far end's address and mask: an update that
    // crosses it reaches the far port, which may refuse it for lacking them.
    // A frame-relay cable straight between routers that lets it through
    // (framedStraight) is a cable here.
    static bool cableReaches(NodeInterface* port, NodeInterface* far);
    // IPProtocol::heldThrough, for the replays.
    static bool heldThrough(const IPRoute& route, const NodeInterface* port);
    // A router's learned entry `slot` as a route of its own: the advertised
    // table route, made the protocol's own by `mark`, with the metric it
    // arrived with, the last sender's record and the arrival port's map.
    template <class Slot, class Mark, class Ports>
    static std::shared_ptr<IPRoute> learnedCopy(const IPRoute& origin, const Slot& slot, const Mark& mark,
                                                const std::shared_ptr<IPConfig>& sender, const Ports& ports)
    {
        auto route = origin.clone();
        mark(*route, slot);
        route->setMetric(slot.metric);
        route->setSender(sender);
        route->setInterfaces(ports);
        return route;
    }
    // Makes `held`, a route the refresh drops under the entry's key, what
    // learnedCopy would make, in place; only where its table (detached) alone
    // holds it and it would gain no next hop, which would escape the table's
    // count of those. False where it is to be replaced instead.
    template <class Slot, class Mark, class Ports>
    static bool renewInPlace(const std::shared_ptr<IPRoute>& held, const IPRoute& origin, const Slot& slot,
                             const Mark& mark, const std::shared_ptr<IPConfig>& sender, const Ports& ports)
    {
        if (!held || held.use_count() != 1 || (!held->getNextHop() && origin.getNextHop()))
            return false;
        held->renewAsCloneOf(origin, sender, ports);
        mark(*held, slot);
        held->setMetric(slot.metric);
        return true;
    }
    // The process whose sender records edge `e`'s updates carry: the sending
    // member's own, unless the state names another for the edge
    // (`edgeProcess(e)`, null for none).
    template <class State>
    static IPProtocol& sendingProcess(State& s, int e)
    {
        if constexpr (requires { s.edgeProcess(e); })
            if (IPProtocol* process = s.edgeProcess(e))
                return *process;
        return *s.members[std::size_t(s.edges[std::size_t(e)].from)].process;
    }
    // Writes each router's learned entries into its table in key order: the
    // advertised table route, made the protocol's own by `mark`, with the
    // metric it arrived with, the last sender's record and the arrival port's
    // map; then its sender records, and what `rest` writes of its own.
    template <class State, class Mark, class Rest>
    static void writeTables(State& s, Mark mark, Rest rest)
    {
        SentAs sentAs(s.edges.size());
        const auto senderOf = [&](int e) -> const std::shared_ptr<IPConfig>& {
            return sentAs.of(e, sendingProcess(s, e), s.edges[std::size_t(e)].port);
        };
        const std::size_t width = std::size_t(s.keys.size());
        for (std::size_t m = 0; m < s.members.size(); ++m) {
            auto& member = s.members[m];
            auto& table = member.router->getRoutingTable();
            // Each entry goes in just before the place after the last one,
            // most often without a search.
            auto next = table.cend();
            for (std::size_t k = 0; k < width; ++k) {
                const auto& slot = s.entries[m * width + k];
                if (slot.held != Held::Learned)
                    continue;
                auto route = learnedCopy(*s.origins[slot.origin], slot, mark, senderOf(slot.edge),
                                         s.edges[std::size_t(slot.edge)].far->getRouteMap());
                next = std::next(table.insert(next, s.keys[qsizetype(k)], std::move(route)));
            }
            for (int e : member.senders)
                recordSender(*member.process, senderOf(e));
            rest(member);
        }
    }
    // Where a table's entries stood when the replay read it, in key order:
    // each by its key's rank among every key the replay met, and whether the
    // exchange drops it before it starts. Valid while the table is neither
    // changed nor copied on a change (isDetached) after the reading.
    struct Placed {
        RoutingTable::const_iterator at;
        std::uint32_t rank;
        bool stale;
    };
    using Placing = std::vector<Placed>;
    // writeTables over tables that still hold the routes the exchange drops
    // before it starts, those marked stale in each member's `placed`
    // (`s.place(m, k)` places router m's entry for key k among s.entries): a
    // stale route under a key that comes back is renewed in place where this
    // table alone holds it (the copy writeTables would enter, so nothing
    // differs; `mark` gives it its distance as it stands: the table counts
    // routes by distance), replaced where anything else does, and dropped
    // where nothing comes back. The places read at admission spare a second
    // walk of every table; a table shared since is detached and read again
    // (`rankOf` ranks a key and `stale` judges a route as `placed` does).
    template <class State, class Mark, class Rest, class RankOf, class Stale>
    static void replaceTables(State& s, Mark mark, Rest rest, RankOf rankOf, Stale stale)
    {
        // Entries laid out key by key are gathered router by router first: a
        // router's row read at a key's stride waits on memory at every key.
        if (s.members.size() > 1 && s.keys.size() > 1 && s.place(1, 0) == 1)
            replaceTablesOf<true>(s, mark, rest, rankOf, stale);
        else
            replaceTablesOf<false>(s, mark, rest, rankOf, stale);
    }
    template <bool keyMajor, class State, class Mark, class Rest, class RankOf, class Stale>
    static void replaceTablesOf(State& s, Mark& mark, Rest& rest, RankOf& rankOf, Stale& stale)
    {
        using Slot = std::decay_t<decltype(s.entries[0])>;
        SentAs sentAs(s.edges.size());
        const auto senderOf = [&](int e) -> const std::shared_ptr<IPConfig>& {
            return sentAs.of(e, sendingProcess(s, e), s.edges[std::size_t(e)].port);
        };
        const std::size_t width = std::size_t(s.keys.size());
        Learned<Slot>* gathered = nullptr;
        if constexpr (keyMajor) {
            gathered = &learnedBuffer<Slot>();
            gather(s, *gathered);
        }
        for (std::size_t m = 0; m < s.members.size(); ++m) {
            auto& member = s.members[m];
            auto& table = member.router->getRoutingTable();
            bool learned = false;
            if constexpr (keyMajor)
                learned = gathered->start[m] < gathered->start[m + 1];
            else
                for (std::size_t k = 0; k < width && !learned; ++k)
                    learned = s.entries[s.place(m, k)].held == Held::Learned;
            // A table with nothing to change is not detached from its copies.
            if (learned || std::any_of(member.placed.cbegin(), member.placed.cend(), [](const Placed& p) { return p.stale; })) {
                Placing& placed = member.placed;
                if (!table.isDetached()) {
                    table.detach();
                    placed.clear();
                    for (auto it = table.cbegin(); it != table.cend(); ++it)
                        placed.push_back(Placed{it, rankOf(it.key()), *it && stale(**it)});
                }
                std::size_t p = 0;
                const auto dropStaleBefore = [&](std::uint32_t rank) {
                    for (; p < placed.size() && placed[p].rank < rank; ++p)
                        if (placed[p].stale)
                            table.erase(placed[p].at);
                };
                const auto write = [&](std::size_t k, const Slot& slot, const Slot* ahead) {
                    const QString& key = s.keys[qsizetype(k)];
                    const std::uint32_t rank = s.keyRank[k];
                    dropStaleBefore(rank);
                    // The entries and routes some places on are asked for now:
                    // each lies apart from the last, and the walk would wait on
                    // each in turn; so do the advertised routes they copy.
                    if (p + 16 < placed.size())
                        __builtin_prefetch(&*placed[p + 16].at);
                    if (p + 8 < placed.size() && *placed[p + 8].at)
                        prefetchRoute(placed[p + 8].at->get());
                    if (ahead)
                        prefetchRoute(s.origins[ahead->origin].get());
                    const auto& origin = *s.origins[slot.origin];
                    const auto& sender = senderOf(slot.edge);
                    const auto& ports = s.edges[std::size_t(slot.edge)].far->getRouteMap();
                    const bool there = p < placed.size() && placed[p].rank == rank;
                    // Detached above.
                    if (there && placed[p].stale && renewInPlace(*placed[p].at, origin, slot, mark, sender, ports)) {
                        ++p;
                        return;
                    }
                    // In the place of the entry there, or just before the next one.
                    table.insert(p < placed.size() ? placed[p].at : table.cend(), key,
                                 learnedCopy(origin, slot, mark, sender, ports));
                    if (there)
                        ++p;
                };
                if constexpr (keyMajor) {
                    const std::uint32_t end = gathered->start[m + 1];
                    for (std::uint32_t i = gathered->start[m]; i < end; ++i)
                        write(gathered->keys[i], gathered->entries[i], i + 8 < end ? &gathered->entries[i + 8] : nullptr);
                } else {
                    for (std::size_t k = 0; k < width; ++k)
                        if (const auto& slot = s.entries[s.place(m, k)]; slot.held == Held::Learned)
                            write(k, slot, nullptr);
                }
                dropStaleBefore(~std::uint32_t(0));
            }
            for (int e : member.senders)
                recordSender(*member.process, senderOf(e));
            rest(member);
        }
        if constexpr (keyMajor)
            keepLearnedBuffer(*gathered);
    }
    // Every router's learned entries, router by router (from `start[m]` to
    // `start[m + 1]`), each in key order.
    template <class Slot>
    struct Learned {
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> keys;
        std::vector<Slot> entries;
    };
    // Kept from one refresh to the next (UI thread): fresh pages cost more
    // to fill than the walk saves.
    template <class Slot>
    static Learned<Slot>& learnedBuffer()
    {
        thread_local Learned<Slot> buffer;
        return buffer;
    }
    // A 400-router refresh learns about 200,000 entries; a larger one's
    // buffers are let go.
    template <class Slot>
    static void keepLearnedBuffer(Learned<Slot>& buffer)
    {
        constexpr std::size_t kKeep = std::size_t(1) << 19;
        if (buffer.entries.capacity() > kKeep) {
            buffer.keys = {};
            buffer.entries = {};
        }
    }
    // Reads a key-major layout straight through: counted first, then each
    // router's share filled in key order.
    template <class State, class Slot>
    static void gather(const State& s, Learned<Slot>& out)
    {
        const std::size_t members = s.members.size();
        const std::size_t width = std::size_t(s.keys.size());
        out.start.assign(members + 1, 0);
        for (std::size_t k = 0; k < width; ++k) {
            const Slot* row = &s.entries[s.place(0, k)];
            for (std::size_t m = 0; m < members; ++m)
                out.start[m + 1] += row[m].held == Held::Learned;
        }
        for (std::size_t m = 0; m < members; ++m)
            out.start[m + 1] += out.start[m];
        out.keys.resize(out.start[members]);
        out.entries.resize(out.start[members]);
        std::vector<std::uint32_t> next(out.start.cbegin(), out.start.cend() - 1);
        for (std::size_t k = 0; k < width; ++k) {
            const Slot* row = &s.entries[s.place(0, k)];
            for (std::size_t m = 0; m < members; ++m)
                if (row[m].held == Held::Learned) {
                    const std::uint32_t at = next[m]++;
                    out.keys[at] = std::uint32_t(k);
                    out.entries[at] = row[m];
                }
        }
    }
    // Two keys' texts alike, most often by sharing one.
    static bool sameText(const QString& a, const QString& b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
    // A walk of a routing table in key order that asks, some entries ahead,
    // for the entries and routes the table's last such walk met there: a
    // table much as it was then is walked without waiting on each entry in
    // turn (its entries lie apart, each found through the last). step() is
    // called with each entry before it is read; a walk left early keeps
    // what it met.
    class WalkAhead {
    public:
        explicit WalkAhead(const RoutingTable& table) : trace_(table.walkTrace()), known_(trace_.size()) {}
        ~WalkAhead()
        {
            trace_.resize(2 * met_);
            if (trace_.capacity() > 4 * trace_.size() + 64)
                trace_.shrink_to_fit();
        }
        WalkAhead(const WalkAhead&) = delete;
        WalkAhead& operator=(const WalkAhead&) = delete;
        void step(RoutingTable::const_iterator it)
        {
            // Addresses, not pointers: what they named may be gone.
            if (const std::size_t ahead = 2 * (met_ + kAhead); ahead + 1 < known_) {
                prefetchAt(trace_[ahead] - 32, 128);
                if (trace_[ahead + 1])
                    prefetchAt(trace_[ahead + 1] - 16, sizeof(IPRoute) + 16);
            }
            const auto entry = reinterpret_cast<std::uintptr_t>(&it.key());
            const auto route = reinterpret_cast<std::uintptr_t>(it->get());
            if (const std::size_t at = 2 * met_; at + 1 < trace_.size()) {
                trace_[at] = entry;
                trace_[at + 1] = route;
            } else {
                trace_.resize(at);
                trace_.push_back(entry);
                trace_.push_back(route);
            }
            ++met_;
        }

    private:
        static void prefetchAt(std::uintptr_t from, std::size_t bytes)
        {
            for (std::size_t line = 0; line < bytes; line += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(from + line));
        }

        static constexpr std::size_t kAhead = 8;
        std::vector<std::uintptr_t>& trace_;
        const std::size_t known_;
        std::size_t met_ = 0;
    };
    // Asks for every line of a route a walk is about to read, its use count
    // (just before it, where the table made it) included: a renewal reads
    // and writes across the whole of it.
    static void prefetchRoute(const IPRoute* route)
    {
        const char* at = reinterpret_cast<const char*>(route);
        for (std::size_t line = 0; line < sizeof(IPRoute) + 16; line += 64)
            __builtin_prefetch(at - 16 + line);
    }
    // Hands the recorded events to the network's listeners, in order.
    static void fire(Network& network, const Events& events, const QString& packetType);
    // An empty run for a replay's events with the chunks the last run left: a
    // flood records millions, and fresh memory costs more to fill than memory
    // used before. Given back after the run; kept only up to a bound.
    static Events eventBuffer();
    static void keepEventBuffer(Events&& events);

private:
    std::unique_ptr<Steps> steps_;
    bool (*enabled_)();
    std::optional<bool> admitted_;
};

// A replay's own switch, on until a test turns it off.
template <class Replay>
class FloodSwitch {
public:
    // Off, every refresh runs the exchange: for tests that compare the two.
    static void setEnabled(bool on) { on_ = on; }
    static bool isEnabled() { return on_; }

private:
    inline static std::atomic<bool> on_{true};
};

}  // namespace kv
