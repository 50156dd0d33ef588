#pragma once

// A fixture for tests of routers on a manual clock: a network, ports given an
// address and brought up, and cables port to port.

#include "network/testkit/TestNetwork.h"

#include "network/Network.h"
#include "network/device/DebugListener.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace kvtest {

struct RecordingListener : kv::DebugListener {
    QStringList received;
    void actionPerformed(const void*, const QString& text) override { received << text; }
};

class CabledRoutersTest : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        network.reset();
        kv::Scheduler::setInstance(nullptr);
    }

    static kv::NodeInterface* port(kv::Node& d, const char* name) { return d.getInterface(QString::fromLatin1(name)); }
    // Gives the port an address and brings it up; its routes are left to the caller.
    static void up(kv::Node& d, const char* name, const char* address, const char* mask = "255.255.255.0")
    {
        port(d, name)->getIPConfig().setIPAddress(ip(address), ip(mask));
        port(d, name)->setShutdown(false);
    }
    // A serial cable starts at a, the DCE end, clocked at 64000 before the far
    // end is joined.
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

    kv::ManualScheduler clock;
    std::unique_ptr<kv::Network> network = std::make_unique<kv::Network>();
};

}  // namespace kvtest
