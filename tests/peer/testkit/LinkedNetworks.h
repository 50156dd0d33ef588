/*
 * Holds the whole set-up as members of one fixture object. The constructor installs the clock,
 * starts both facades serving and puts a connector into each network; a test then adds devices,
 * cables them and finally calls one of the two link functions. The destructor empties the networks
 * while the clock, the peer link and the facades still exist.
 */
#pragma once

#include "network/testkit/TestNetwork.h"

// Two networks of real device models, each with a connector device, that a test
// links either within this program or across two "programs" joined by an
// in-process peer link on a manual clock (alice owns alpha.pxm, bob beta.pxm).

#include "peer/ConfluoFacade.h"
#include "peer/InProcessPeerLink.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/device/Host.h"
#include "network/Network.h"
#include "network/port/SerialInterface.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <memory>

namespace kvtest {

class LinkedNetworks {
public:
    LinkedNetworks()
    {
        kv::Scheduler::setInstance(&clock);
        // Each side finds only its own network by name and gets null for other names. The function
        // captures this, one reason the object cannot be copied.
        facadeA->setNetworkLookup([this](const QString& n) { return n == alpha.getName() ? &alpha : nullptr; });
        facadeB->setNetworkLookup([this](const QString& n) { return n == beta.getName() ? &beta : nullptr; });
        facadeA->serve();
        facadeB->serve();
        ca = &add<kv::Confluo>(alpha);
        cb = &add<kv::Confluo>(beta);
        ca->setFacade(facadeA);
        cb->setFacade(facadeB);
    }
    ~LinkedNetworks()
    {
        // Devices go first, since they may still use the scheduler and the connectors' facades.
        // The global pointer is cleared last, just before the clock it points to is destroyed.
        alpha.removeAllNodes();
        beta.removeAllNodes();
        kv::Scheduler::setInstance(nullptr);
    }
    LinkedNetworks(const LinkedNetworks&) = delete;
    LinkedNetworks& operator=(const LinkedNetworks&) = delete;

    template <class T>
    static T& add(kv::Network& network, std::unique_ptr<T> device = std::make_unique<T>())
    {
        // Taken before the move empties the unique_ptr. The network owns the device, so the
        // reference lasts until the device is removed from it.
        T* raw = device.get();
        network.add(std::move(device));
        return *raw;
    }
    static kv::Switch2950& add2950(kv::Network& network)
    {
        auto& s = add<kv::Switch2950>(network);
        s.buildSpanningTree();
        return s;
    }
    // A null gateway leaves the default gateway unset.
    static kv::Host& addHost(kv::Network& network, const char* address, const char* mask = "255.255.255.0",
                             const char* gateway = nullptr)
    {
        auto& h = add<kv::Host>(network);
        h.getE00Interface()->getIPConfig().setIPAddress(addr(address), addr(mask));
        if (gateway)
            h.getE00Interface()->getIPConfig().setDefaultGateway(addr(gateway));
        return h;
    }
    static kv::NodeInterface* port(kv::Node& n, const char* name) { return n.getInterface(QString::fromLatin1(name)); }
    // Serial cables start at a (DCE).
    static void cable(kv::Node& a, const char* pa, kv::Node& b, const char* pb) { kvtest::cable(a, pa, b, pb); }
    static kv::Address addr(const char* text) { return kv::Address(QString::fromLatin1(text)); }

    // Links the two connectors; both must be cabled first.
    void linkInThisProgram() { alpha.connect(QString(), beta); }
    void linkAcrossPrograms()
    {
        // Passes Bob's address and the name-only network, so Alice's side has no pointer to the
        // real beta. Messages from linking are then cleared, so tests count just their own.
        alpha.connect(QStringLiteral("bob@lab"), betaAsSeen);
        peers.a().clearSent();
        peers.b().clearSent();
    }

    // Declared first and so destroyed last: the reply waiters are built on it, the facades on the
    // peers, and the order below follows that.
    kv::ManualScheduler clock;
    kv::InProcessPeerLink peers{QStringLiteral("alice@lab"), QStringLiteral("bob@lab"), QStringLiteral("ALTUM1.0"),
                                std::make_unique<kv::ManualReplyWaiter>(clock),
                                std::make_unique<kv::ManualReplyWaiter>(clock)};
    std::shared_ptr<kv::ConfluoFacade> facadeA = std::make_shared<kv::ConfluoFacade>(peers.a());
    std::shared_ptr<kv::ConfluoFacade> facadeB = std::make_shared<kv::ConfluoFacade>(peers.b());
    kv::Network alpha{QStringLiteral("alpha.pxm")};
    kv::Network beta{QStringLiteral("beta.pxm")};
    kv::Network betaAsSeen{QStringLiteral("beta.pxm")};  // what alice knows of bob's network: its name
    kv::Confluo* ca = nullptr;
    kv::Confluo* cb = nullptr;
};

}  // namespace kvtest
