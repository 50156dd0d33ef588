#pragma once

// Routers on a manual clock, cabled port to port, for tests of the routing
// processes: advance the clock and read the routing tables.

#include "network/Network.h"
#include "network/device/DebugListener.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/IPRoute.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kvtest {

inline kv::Address ip(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

struct RecordingListener : kv::DebugListener {
    QStringList received;
    void actionPerformed(const void*, const QString& text) override { received << text; }
};

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        network.reset();
        kv::Scheduler::setInstance(nullptr);
    }

    kv::Router2600& router(const char* name)
    {
        auto& r = static_cast<kv::Router2600&>(*network->add(std::make_unique<kv::Router2600>()));
        r.getRunningConfig()->put(kv::Node::HOSTNAME, QString::fromLatin1(name));
        return r;
    }
    static kv::NodeInterface* port(kv::Node& d, const char* name) { return d.getInterface(QString::fromLatin1(name)); }
    // Gives the port an address and brings it up, rebuilding its connected route.
    static void up(kv::Node& d, const char* name, const char* address, const char* mask = "255.255.255.0")
    {
        port(d, name)->getIPConfig().setIPAddress(ip(address), ip(mask));
        port(d, name)->setShutdown(false);
        d.notifyNetworkChanged(port(d, name));
    }
    static void cable(kv::Node& a, const char* pa, kv::Node& b, const char* pb)
    {
        kv::NodeInterface* x = port(a, pa);
        kv::NodeInterface* y = port(b, pb);
        std::shared_ptr<kv::Connection> c;
        if (auto* serial = dynamic_cast<kv::SerialInterface*>(x)) {
            c = serial->createConnection(kv::Connection::DCE, &a);
            serial->setClockRate(64000);
        } else {
            c = x->createConnection(&a);
        }
        c->setDestination(&b, y);
        x->setConnection(c);
        y->setConnection(c);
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

    kv::ManualScheduler clock;
    std::unique_ptr<kv::Network> network = std::make_unique<kv::Network>();
};

}  // namespace kvtest
