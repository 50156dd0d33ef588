// The tables a grid and a ring converge to, from a file-style build (statements
// first, one network-wide refresh), are the same after an hour of simulated
// time, and are these exact tables (digest of every entry with its next hop,
// ports and sender): work on how refreshes are run or flooded must not change them.
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfFlood.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingFixture.h"
#include "network/switch/Switch2950.h"

#include <QCryptographicHash>

using kvtest::ip;

namespace {

class ConvergedTablesTest : public kvtest::RoutingTest {
protected:
    void ospf(kv::Router2600& r, const QList<kv::OspfNetwork>& statements = {{ip("0.0.0.0"), ip("255.255.255.255"), 0}})
    {
        auto process = std::make_unique<kv::OspfProtocol>(&r, 1);
        for (const kv::OspfNetwork& n : statements)
            process->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
        r.addOspfProtocol(std::move(process));
        r.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    }
    void rip(kv::Router2600& r)
    {
        kv::IPProtocol* process = r.getRipProtocol();
        for (const char* n : {"10.0.0.0", "172.16.0.0"})
            process->addNetworkStatement(QString::fromLatin1(n), {ip(n), std::nullopt, 0});
        r.getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
        process->timerStart();
    }
    void link(kv::Router2600& a, const char* pa, kv::Router2600& b, const char* pb, const QString& net)
    {
        cable(a, pa, b, pb);
        up(a, pa, qPrintable(net + QStringLiteral("1")));
        up(b, pb, qPrintable(net + QStringLiteral("2")));
    }
    // n x n, all OSPF: S0/0 to the right, F0/0 down. With `border`, the rows
    // below it are in area 1 and its routers are the border routers: their
    // downward port in area 1, the rest in area 0. With `bridged`, a 2950
    // between that router's F0/0 and the F0/1 of the one below.
    void grid(int n, int border = -1, int bridged = -1)
    {
        network->setBuildInProgress(true);
        for (int i = 0; i < n * n; ++i)
            routers << &router(qPrintable(QStringLiteral("R%1").arg(i)));
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                kv::Router2600& here = *routers[row * n + column];
                if (column + 1 < n)
                    link(here, "S0/0", *routers[row * n + column + 1], "S0/1", QStringLiteral("10.%1.%2.").arg(row).arg(column));
                if (row + 1 < n && row * n + column == bridged) {
                    kv::Router2600& below = *routers[(row + 1) * n + column];
                    kv::Node& sw = *network->add(std::make_unique<kv::Switch2950>());
                    cable(here, "F0/0", sw, "F0/1");
                    cable(sw, "F0/2", below, "F0/1");
                    up(here, "F0/0", qPrintable(QStringLiteral("11.%1.%2.1").arg(row).arg(column)));
                    up(below, "F0/1", qPrintable(QStringLiteral("11.%1.%2.2").arg(row).arg(column)));
                } else if (row + 1 < n) {
                    link(here, "F0/0", *routers[(row + 1) * n + column], "F0/1", QStringLiteral("11.%1.%2.").arg(row).arg(column));
                }
            }
        }
        const kv::OspfNetwork all{ip("0.0.0.0"), ip("255.255.255.255"), 0};
        for (int i = 0; i < n * n; ++i) {
            const int row = i / n;
            if (border < 0 || row < border)
                ospf(*routers[i]);
            else if (row == border)
                ospf(*routers[i], {{ip(qPrintable(QStringLiteral("11.%1.%2.0").arg(row).arg(i % n))), ip("0.0.0.255"), 1}, all});
            else
                ospf(*routers[i], {{all.networkNumber, all.wildcardMask, 1}});
        }
        converge();
    }
    // A ring: the first half RIP, the second OSPF, the two routers between both.
    void ring(int n)
    {
        network->setBuildInProgress(true);
        for (int i = 0; i < n; ++i)
            routers << &router(qPrintable(QStringLiteral("R%1").arg(i)));
        for (int i = 0; i < n; ++i) {
            link(*routers[i], "S0/0", *routers[(i + 1) % n], "S0/1", QStringLiteral("10.0.%1.").arg(i));
            up(*routers[i], "F0/0", qPrintable(QStringLiteral("172.16.%1.1").arg(i)));
        }
        for (int i = 0; i < n; ++i) {
            if (i < n / 2 || i == n - 1)
                rip(*routers[i]);
            if (i >= n / 2 - 1)
                ospf(*routers[i]);
        }
        converge();
    }
    // rows x columns, all IS-IS (level 1-2, area 49) on every addressed port: S0/0 to the right, F0/0 down.
    void isisGrid(int rows, int columns)
    {
        network->setBuildInProgress(true);
        for (int i = 0; i < rows * columns; ++i)
            routers << &router(qPrintable(QStringLiteral("R%1").arg(i)));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                kv::Router2600& here = *routers[row * columns + column];
                if (column + 1 < columns)
                    link(here, "S0/0", *routers[row * columns + column + 1], "S0/1", QStringLiteral("10.%1.%2.").arg(row).arg(column));
                if (row + 1 < rows)
                    link(here, "F0/0", *routers[(row + 1) * columns + column], "F0/1", QStringLiteral("11.%1.%2.").arg(row).arg(column));
            }
        }
        for (int i = 0; i < routers.size(); ++i) {
            for (kv::NodeInterface* port : routers[i]->getInterfaces())
                if (port->getIPConfig().getIPAddress())
                    port->setIsisEnabled(true);
            auto* isis = dynamic_cast<kv::IsisProtocol*>(routers[i]->getIsisProtocol());
            isis->addNET(kv::Address(0, 0, 0, 49), kv::Address(0, 0, 0, i + 1), kv::Address(0, 0, 0, 0));
        }
        converge();
    }
    // Every router's IS-IS link-state database: key and the port it names.
    QString isisDump() const
    {
        QString out;
        for (kv::Router2600* r : routers) {
            auto* isis = dynamic_cast<kv::IsisProtocol*>(r->getRunningConfig()->getIsisProtocol());
            if (!isis)
                continue;
            for (auto it = isis->getLsaDb().cbegin(); it != isis->getLsaDb().cend(); ++it)
                out += QStringLiteral("  %1 %2 %3\n")
                           .arg(it.key(), it.value()->getNode()->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()),
                                it.value()->getName());
        }
        return out;
    }
    void converge()
    {
        network->setBuildInProgress(false);
        network->requestRouterUpdates();
        network->startOspfElectionProcess();
    }
    // Every entry of every table: key, metric, distance, next hop, ports, sender.
    QString dump() const
    {
        QString out;
        for (kv::Router2600* r : routers) {
            out += r->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()) + QLatin1Char('\n');
            for (auto it = r->getRoutingTable().cbegin(); it != r->getRoutingTable().cend(); ++it) {
                const kv::IPRoute& route = **it;
                QStringList ports;
                if (route.getInterfaces())
                    ports = route.getInterfaces()->keys();
                const auto& sender = route.getSender();
                out += QStringLiteral("  %1 %2 %3 %4 %5 %6\n")
                           .arg(it.key())
                           .arg(route.getMetric())
                           .arg(route.getAdministrativeDistance())
                           .arg(route.getNextHop() ? route.getNextHop()->toString() : QStringLiteral("-"))
                           .arg(ports.join(QLatin1Char(',')))
                           .arg(sender && sender->getIPAddress() ? sender->getIPAddress()->toString() : QStringLiteral("-"));
            }
        }
        return out;
    }
    // Every router's OSPF link-state database.
    QString ospfDump() const
    {
        QString out;
        for (kv::Router2600* r : routers)
            if (const kv::LsaDatabase* db = r->getRunningConfig()->findOspfLsaDatabase())
                out += r->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()) + QLatin1Char('\n') + db->print();
        return out;
    }
    // Routes two neighbours learned through each other: a loop between them.
    QStringList pointedAtEachOther() const
    {
        QStringList out;
        for (kv::Router2600* r : routers) {
            for (const auto& route : r->getRoutingTable()) {
                if (!route->isIpProtocol() || !route->getInterfaces() || route->getInterfaces()->isEmpty())
                    continue;
                kv::NodeInterface* far = route->getInterfaces()->first()->getOtherEnd();
                auto* peer = far ? dynamic_cast<kv::Router*>(far->getNode()) : nullptr;
                const auto back = peer ? peer->getRoutingTable().value(route->getKey()) : nullptr;
                if (back && back->isIpProtocol() && back->getInterfaces() && !back->getInterfaces()->isEmpty()
                    && back->getInterfaces()->first() == far)
                    out << r->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()) + QLatin1Char(' ')
                            + route->getKey();
            }
        }
        return out;
    }
    static QByteArray digest(const QString& text)
    {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    }

    QList<kv::Router2600*> routers;
};

TEST_F(ConvergedTablesTest, GridTablesAreTheirOwnAndStayForAnHour)
{
    grid(4);
    const QString converged = dump();
    EXPECT_EQ(digest(converged), QByteArray("dcf4572aec30fd8f")) << qPrintable(converged);
    clock.advance(3600 * 1000);
    EXPECT_EQ(dump(), converged);
}

// The last two rows in area 1: what crosses the border routers, with their
// summary links, is pinned with the databases.
TEST_F(ConvergedTablesTest, GridWithASecondAreaIsItsOwnAndStaysForAnHour)
{
    grid(5, 2);
    EXPECT_TRUE(kv::OspfFlood(*network).admits());
    const QString converged = dump() + ospfDump();
    EXPECT_EQ(digest(converged), QByteArray("b87bd887e7d3234c")) << qPrintable(converged);
    clock.advance(3600 * 1000);
    EXPECT_EQ(dump() + ospfDump(), converged);
}

// The same grid with a switch between two routers in its middle, which the
// replay takes: the switch passes the updates on unchanged, so the tables are
// the plain grid's.
TEST_F(ConvergedTablesTest, GridWithASwitchSegmentTablesAreTheirOwnAndStayForAnHour)
{
    grid(4, -1, 5);
    EXPECT_TRUE(kv::OspfFlood(*network).admits());
    const QString converged = dump();
    EXPECT_EQ(digest(converged), QByteArray("dcf4572aec30fd8f")) << qPrintable(converged);
    clock.advance(3600 * 1000);
    EXPECT_EQ(dump(), converged);
}

TEST_F(ConvergedTablesTest, RingTablesAreTheirOwnAndStayForAnHour)
{
    ring(10);
    const QString converged = dump();
    // The two routers running both protocols never take back what they passed on.
    EXPECT_EQ(pointedAtEachOther(), QStringList());
    EXPECT_EQ(digest(converged), QByteArray("833039b4caeae8dc")) << qPrintable(converged);
    clock.advance(3600 * 1000);
    EXPECT_EQ(dump(), converged);
}

// IS-IS goes on refreshing over time: the tables and databases are pinned as
// loaded and again an hour on.
TEST_F(ConvergedTablesTest, IsisMeshTablesAndDatabasesAreTheirOwn)
{
    isisGrid(3, 4);
    const QString converged = dump() + isisDump();
    EXPECT_EQ(digest(converged), QByteArray("89686a620478c131")) << qPrintable(converged);
    clock.advance(3600 * 1000);
    const QString later = dump() + isisDump();
    EXPECT_EQ(digest(later), QByteArray("ca131d34ae7e7fcc")) << qPrintable(later);
}

// Thousands of learned routes through a few ports: those through one port hold
// that port's one map, and those from one neighbour address one sender record.
TEST_F(ConvergedTablesTest, LearnedRoutesShareTheirPortMapAndSender)
{
    grid(4);
    clock.advance(600 * 1000);
    for (kv::Router2600* r : routers) {
        QMap<QString, const kv::IPConfig*> senders;
        for (const auto& route : r->getRoutingTable()) {
            if (route->getAdministrativeDistance() != kv::IPRoute::OSPF_DEFAULT_AD)
                continue;
            ASSERT_TRUE(route->getInterfaces() && route->getInterfaces()->size() == 1) << qPrintable(route->getKey());
            kv::NodeInterface* port = route->getInterfaces()->first();
            EXPECT_TRUE(route->getInterfaces()->isSharedWith(port->getRouteMap())) << qPrintable(route->getKey());
            const auto& sender = route->getSender();
            ASSERT_TRUE(sender && sender->getIPAddress()) << qPrintable(route->getKey());
            const QString from = sender->getIPAddress()->toString();
            EXPECT_EQ(senders.value(from, sender.get()), sender.get()) << qPrintable(route->getKey());
            senders.insert(from, sender.get());
        }
        EXPECT_FALSE(senders.isEmpty());
    }
}

}  // namespace
