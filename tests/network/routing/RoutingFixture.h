#pragma once

// Routers on a manual clock, cabled port to port, for tests of the routing
// processes: advance the clock and read the routing tables.

#include "network/testkit/CabledRoutersTest.h"

#include "network/router/Router2600.h"
#include "network/routing/IPRoute.h"
#include "network/routing/RipProtocol.h"

#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kvtest {

class RoutingTest : public CabledRoutersTest {
protected:
    kv::Router2600& router(const char* name)
    {
        auto& r = static_cast<kv::Router2600&>(*network->add(std::make_unique<kv::Router2600>()));
        r.getRunningConfig()->put(kv::Node::HOSTNAME, QString::fromLatin1(name));
        return r;
    }
    // Gives the port an address and brings it up, rebuilding its connected route.
    static void up(kv::Node& d, const char* name, const char* address, const char* mask = "255.255.255.0")
    {
        CabledRoutersTest::up(d, name, address, mask);
        d.notifyNetworkChanged(port(d, name));
    }
    // The routing table as "key metric distance" texts, in key order.
    static QStringList table(kv::Router& r)
    {
        QStringList out;
        for (auto it = r.getRoutingTable().cbegin(); it != r.getRoutingTable().cend(); ++it)
            out << it.key() + QLatin1Char(' ') + QString::number((*it)->getMetric()) + QLatin1Char(' ')
                    + QString::number((*it)->getAdministrativeDistance());
        return out;
    }
    static bool has(kv::Router& r, const char* key) { return r.getRoutingTable().contains(QString::fromLatin1(key)); }
};

// A (S0/0 10.1.1.1) -- B (S0/0 10.1.1.2) on one serial link, for the
// distance-vector processes; each suite adds its own LAN ports.
class SerialPairTest : public RoutingTest {
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        a = &router("A");
        b = &router("B");
        cable(*a, "S0/0", *b, "S0/0");
        up(*a, "S0/0", "10.1.1.1");
        up(*b, "S0/0", "10.1.1.2");
    }
    static kv::RipProtocol& rip(kv::Router& r) { return *dynamic_cast<kv::RipProtocol*>(r.getRipProtocol()); }

    kv::Router2600* a = nullptr;
    kv::Router2600* b = nullptr;
};

}  // namespace kvtest
