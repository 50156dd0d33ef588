#include "network/routing/RoutingTable.h"
#include "network/port/NodeInterface.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>

using kv::Address;
using kv::IPRoute;
using kv::RoutingTable;

namespace {

struct Port : kv::NodeInterface {
    explicit Port(const QString& n) : kv::NodeInterface(n, {}, {}, 0, nullptr) {}
    std::unique_ptr<kv::NodeInterface> clone() const override { return nullptr; }
};

const int kDistances[] = {IPRoute::DIRECT_AD, IPRoute::STATIC_AD, IPRoute::EIGRP_DEFAULT_AD, IPRoute::IGRP_DEFAULT_AD,
                          IPRoute::OSPF_DEFAULT_AD, IPRoute::ISIS_DEFAULT_AD, IPRoute::RIP_DEFAULT_AD,
                          IPRoute::BGP_DEFAULT_AD, IPRoute::EBGP_AD, 30, 255};

// Random routes through a few ports, kept beside a plain map of the same
// entries: what the table answers is checked against a walk of that map.
class RoutingTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::Scheduler::setInstance(&clock);
        for (const char* name : {"S0/0", "S0/1", "F0/0", "F0/1"})
            ports.push_back(std::make_unique<Port>(QString::fromLatin1(name)));
    }
    void TearDown() override { kv::Scheduler::setInstance(nullptr); }

    int pick(int n) { return int(random() % unsigned(n)); }
    QString key(int n) const { return QStringLiteral("10.%1.%2.0/24").arg(n / 250).arg(n % 250); }
    IPRoute::InterfaceMap somePorts()
    {
        IPRoute::InterfaceMap map;
        for (int count = pick(3); count > 0; --count) {
            Port* port = ports[std::size_t(pick(int(ports.size())))].get();
            map.insert(port->getName(), port);
        }
        return map;
    }
    // Its destination is its key's, unless `foreign`: then it is another one's.
    std::shared_ptr<IPRoute> route(int n, bool foreign = false)
    {
        const int at = foreign ? n + 1 : n;
        const Address destination(QStringLiteral("10.%1.%2.0").arg(at / 250).arg(at % 250));
        const bool hop = pick(4) == 0;
        auto made = std::make_shared<IPRoute>(destination, Address(QStringLiteral("255.255.255.0")),
                                              hop ? std::optional<Address>(Address(QStringLiteral("10.255.0.1")))
                                                  : std::nullopt,
                                              somePorts());
        const int distance = kDistances[pick(int(std::size(kDistances)))];
        if (!hop || distance != IPRoute::DIRECT_AD)
            made->setAdminDistance(distance);
        return made;
    }

    // The table's counts never fall below what it holds.
    void expectCountsCover(const RoutingTable& table, const char* step)
    {
        SCOPED_TRACE(step);
        bool nextHop = false;
        for (const auto& held : table)
            nextHop = nextHop || (held && held->getNextHop());
        if (nextHop) {
            EXPECT_TRUE(table.holdsNextHop());
        }
        for (int distance : kDistances) {
            const bool holds = std::any_of(table.cbegin(), table.cend(), [&](const auto& held) {
                return held && held->getAdministrativeDistance() == distance;
            });
            if (holds) {
                EXPECT_TRUE(table.holdsDistance(distance)) << distance;
            }
        }
        // Every route outside a set of distances, one of them shared by the
        // distances no protocol gives, is seen.
        const std::initializer_list<int> sets[] = {
            {}, {IPRoute::DIRECT_AD, IPRoute::OSPF_DEFAULT_AD}, {IPRoute::STATIC_AD}, {30}};
        for (const auto& distances : sets) {
            const bool other = std::any_of(table.cbegin(), table.cend(), [&](const auto& held) {
                return held && std::find(distances.begin(), distances.end(), held->getAdministrativeDistance()) == distances.end();
            });
            if (other) {
                EXPECT_TRUE(table.holdsOtherDistance(distances)) << distances.size();
            }
        }
    }
    // What entriesThrough and keysThrough name, against a walk.
    void expectThrough(const RoutingTable& table)
    {
        for (const auto& port : ports) {
            for (bool connected : {true, false}) {
                QStringList walked;
                for (auto it = table.cbegin(); it != table.cend(); ++it) {
                    const IPRoute* held = it.value().get();
                    if (held && held->getInterfaces() && held->getInterfaces()->contains(port->getName())
                        && (connected || held->getAdministrativeDistance() != IPRoute::DIRECT_AD || held->getNextHop()))
                        walked << it.key();
                }
                QStringList entries;
                for (const auto& entry : table.entriesThrough(port->getName(), connected))
                    entries << entry.key();
                EXPECT_EQ(entries, walked) << port->getName().toStdString() << connected;
                EXPECT_EQ(table.keysThrough(port->getName(), connected), walked);
            }
        }
    }

    kv::ManualScheduler clock{1000000};
    std::mt19937 random{7};
    std::vector<std::unique_ptr<Port>> ports;
};

// Random changes to a table of a size that builds its port index, routes
// changed in place among them, and copies of it taken and changed: the counts
// keep covering what it holds, dropping a distance takes exactly its routes,
// and the routes through each port are those a walk finds.
TEST_F(RoutingTableTest, CountsAndPortAnswersFollowEveryChange)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        RoutingTable table;
        std::map<QString, std::shared_ptr<IPRoute>> model;
        const int span = 700;
        for (int n = 0; n < 600; ++n) {
            const auto made = route(pick(span));
            table.insert(made->getKey(), made);
            model[made->getKey()] = made;
        }
        std::vector<RoutingTable> copies;
        for (int step = 0; step < 400; ++step) {
            const int n = pick(span);
            const QString k = key(n);
            switch (pick(10)) {
            case 0: {
                const auto made = route(n, pick(8) == 0);
                table.insert(k, made);
                model[k] = made;
                break;
            }
            case 1: {
                const auto made = route(n);
                table.insert(table.lowerBound(k), k, made);
                model[k] = made;
                break;
            }
            case 2:
                EXPECT_EQ(table.remove(k), qsizetype(model.erase(k)));
                break;
            case 3:
                EXPECT_EQ(table.take(k), model.count(k) ? model[k] : nullptr);
                model.erase(k);
                break;
            case 4:
                if (const auto at = table.constFind(k); at != table.cend()) {
                    table.erase(at);
                    model.erase(k);
                }
                break;
            case 5:
                // A distance or the ports changed in place, or the next hop cleared.
                if (const auto at = model.find(k); at != model.end()) {
                    switch (pick(4)) {
                    case 0:
                        at->second->setAdminDistance(kDistances[pick(int(std::size(kDistances)))]);
                        break;
                    case 1:
                        at->second->markOspf(0);
                        break;
                    case 2:
                        at->second->clearNextHop();
                        break;
                    default:
                        at->second->setInterfaces(somePorts());
                        break;
                    }
                }
                break;
            case 6: {
                const int distance = kDistances[pick(int(std::size(kDistances)))];
                qsizetype expected = 0;
                for (auto it = model.begin(); it != model.end();) {
                    if (it->second->getAdministrativeDistance() == distance) {
                        it = model.erase(it);
                        ++expected;
                    } else {
                        ++it;
                    }
                }
                EXPECT_EQ(table.removeDistance(distance), expected);
                // Distances no protocol gives share one count.
                if (distance != 30 && distance != 255) {
                    EXPECT_FALSE(table.holdsDistance(distance));
                }
                break;
            }
            case 7:
                copies.push_back(table);
                if (copies.size() > 3)
                    copies.erase(copies.begin());
                break;
            case 8:
                if (!copies.empty()) {
                    RoutingTable& copy = copies[std::size_t(pick(int(copies.size())))];
                    copy.removeDistance(kDistances[pick(int(std::size(kDistances)))]);
                    copy.insert(k, route(n));
                    expectCountsCover(copy, "copy");
                }
                break;
            default:
                expectThrough(table);
                break;
            }
            QStringList keys;
            for (const auto& [held, unused] : model)
                keys << held;
            ASSERT_EQ(table.keys(), keys);
            for (const auto& [held, made] : model)
                ASSERT_EQ(table.value(held), made);
            expectCountsCover(table, "table");
        }
        expectThrough(table);
        table.clear();
        for (int distance : kDistances)
            EXPECT_FALSE(table.holdsDistance(distance));
        EXPECT_FALSE(table.holdsNextHop());
        EXPECT_FALSE(table.holdsOtherDistance({}));
    }
}

// A table made whole by a constructor counts what it holds when first asked.
TEST_F(RoutingTableTest, TableMadeWholeCountsWhenAsked)
{
    auto ospf = route(1);
    ospf->markOspf(0);
    RoutingTable table{{ospf->getKey(), ospf}};
    EXPECT_TRUE(table.holdsDistance(IPRoute::OSPF_DEFAULT_AD));
    EXPECT_FALSE(table.holdsDistance(IPRoute::RIP_DEFAULT_AD));
    EXPECT_FALSE(table.holdsOtherDistance({IPRoute::DIRECT_AD, IPRoute::OSPF_DEFAULT_AD}));
    EXPECT_TRUE(table.holdsOtherDistance({IPRoute::DIRECT_AD}));
    // Asked once, the route is held: its distance changed in place is seen.
    ospf->markRIP();
    EXPECT_TRUE(table.holdsDistance(IPRoute::RIP_DEFAULT_AD));
    EXPECT_TRUE(table.holdsOtherDistance({IPRoute::DIRECT_AD, IPRoute::OSPF_DEFAULT_AD}));
    EXPECT_EQ(table.removeDistance(IPRoute::OSPF_DEFAULT_AD), 0);
    EXPECT_EQ(table.removeDistance(IPRoute::RIP_DEFAULT_AD), 1);
    EXPECT_TRUE(table.isEmpty());
}

// What a port's change did before the table took it over, step by step: the
// routes through the port collected first, then each in key order losing the
// port and, left with none, going by its own key from both tables. Those of
// the distance `spared` are left alone.
void withdrawnAsBefore(RoutingTable& table, RoutingTable& inactive, const QString& name, std::optional<int> spared)
{
    std::vector<std::shared_ptr<IPRoute>> routes;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const std::shared_ptr<IPRoute>& held = it.value();
        if (held && held->getInterfaces() && held->getInterfaces()->contains(name) && !held->isStatic()
            && held->getAdministrativeDistance() != spared)
            routes.push_back(held);
    }
    for (const auto& held : routes) {
        IPRoute::InterfaceMap map;
        if (held->getInterfaces()->size() > 1) {
            map = *held->getInterfaces();
            map.remove(name);
        }
        held->setInterfaces(map);
        if (!map.isEmpty())
            continue;
        const QString k = held->getKey();
        table.remove(k);
        inactive.remove(k);
    }
}

QStringList dump(const RoutingTable& table)
{
    QStringList out;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QString line = it.key() + QLatin1Char(' ') + it.value()->getKey() + QLatin1Char(' ')
            + QString::number(it.value()->getAdministrativeDistance());
        if (const auto& map = it.value()->getInterfaces())
            line += QLatin1Char(' ') + map->keys().join(QLatin1Char(','));
        out << line;
    }
    return out;
}

// Two tables built alike, entries under other routes' keys, one route under
// two keys, shared copies and waiting routes among them: withdrawing each port
// in turn, sparing a distance or not, leaves what the step-by-step way leaves,
// in both tables. Between turns both change alike: routes come in, go, and
// change in place (a distance, a port gained, a next hop lost), which what a
// spared withdrawal keeps of the table must follow.
TEST_F(RoutingTableTest, WithdrawingAPortLeavesWhatTheStepByStepWayLeft)
{
    const auto changeAlike = [&](RoutingTable (&tables)[2], RoutingTable (&inactives)[2]) {
        const int size = int(tables[0].size());
        const int kind = pick(6);
        const int at = pick(std::max(size, 1) * 2);
        const unsigned seed = random();
        const int distance = kDistances[pick(int(std::size(kDistances)))];
        const QString port = ports[std::size_t(pick(int(ports.size())))]->getName();
        for (int side = 0; side < 2; ++side) {
            RoutingTable& table = tables[side];
            if (kind == 0) {
                random.seed(seed);
                table.insert(key(at), route(at, at % 7 == 0));
                continue;
            }
            if (table.isEmpty())
                continue;
            const auto entry = std::next(table.cbegin(), at % size);
            IPRoute& held = *entry.value();
            switch (kind) {
            case 1:
                inactives[side].remove(entry.key());
                table.remove(entry.key());
                break;
            case 2:
            case 3:
                held.setAdminDistance(distance);
                break;
            case 4: {
                IPRoute::InterfaceMap map = held.getInterfaces().value_or(IPRoute::InterfaceMap());
                map.insert(port, nullptr);
                held.setInterfaces(map);
                break;
            }
            default:
                held.clearNextHop();
                break;
            }
        }
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = random();
        RoutingTable tables[2];
        RoutingTable inactives[2];
        for (int side = 0; side < 2; ++side) {
            random.seed(seed);
            const int size = 1 + pick(round < 20 ? 40 : 900);
            for (int n = 0; n < size; ++n) {
                const int at = pick(size * 2);
                const auto made = route(at, pick(10) == 0);
                tables[side].insert(key(at), made);
                if (pick(12) == 0)
                    tables[side].insert(key(at + 1), made);
                if (pick(6) == 0)
                    inactives[side].insert(made->getKey(), route(at));
            }
        }
        const bool shared = round % 3 == 0;
        const RoutingTable held = shared ? tables[1] : RoutingTable();
        for (int turn = 0; turn < 12; ++turn) {
            const QString name = ports[std::size_t(pick(int(ports.size())))]->getName();
            // Some turns spare a protocol's routes, as the network-wide walk does.
            const std::optional<int> spared = turn % 2 == 1 ? std::optional(IPRoute::OSPF_DEFAULT_AD) : std::nullopt;
            withdrawnAsBefore(tables[0], inactives[0], name, spared);
            tables[1].withdrawPort(name, inactives[1], spared);
            ASSERT_EQ(dump(tables[1]), dump(tables[0])) << name.toStdString();
            ASSERT_EQ(dump(inactives[1]), dump(inactives[0]));
            if (round >= 10 && !shared)
                for (int change = pick(4); change > 0; --change)
                    changeAlike(tables, inactives);
        }
        EXPECT_EQ(held.isEmpty(), !shared);
    }
}

}  // namespace
