/*
 * Builds the two-program setup that tests of linked connectors start from. A facade on each
 * session answers the peer's requests for one network, and each network's host is cabled to a
 * connector that uses its own side's facade. SetUp needs the signed-in sessions first, then the
 * scheduler and facades, then the devices; TearDown removes the devices while the sessions still
 * exist. Derived fixtures make the link themselves.
 */
#pragma once

#include "XmppTestKit.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/EthernetInterface.h"
#include "network/testkit/TestNetwork.h"
#include "peer/ConfluoFacade.h"
#include "util/Scheduler.h"

#include <memory>

namespace kvtest {

// Alice's alpha.pxm and bob's beta.pxm, each with a host (10.0.0.1, 10.0.0.2)
// cabled to its connector, each program serving its peer through the test
// server; nothing is linked yet.
class XmppLinkedPairTest : public XmppPairTest {
protected:
    void SetUp() override
    {
        XmppPairTest::SetUp();
        // A skip or fatal failure in the base only returns from the base, so it is checked here
        // before alice_ and bob_ are dereferenced.
        if (IsSkipped() || HasFatalFailure())
            return;
        kv::Scheduler::setInstance(&clock_);
        facadeA_ = std::make_shared<kv::ConfluoFacade>(*alice_);
        facadeB_ = std::make_shared<kv::ConfluoFacade>(*bob_);
        // Only the full name matches: "alpha.pxm" finds the network, "alpha" gives null.
        facadeA_->setNetworkLookup([this](const QString& n) { return n == alpha_.getName() ? &alpha_ : nullptr; });
        facadeB_->setNetworkLookup([this](const QString& n) { return n == beta_.getName() ? &beta_ : nullptr; });
        facadeA_->setSharedNetworks([this] { return QList<kv::Network*>{&alpha_}; });
        facadeB_->setSharedNetworks([this] { return QList<kv::Network*>{&beta_}; });
        facadeA_->serve();
        facadeB_->serve();
        hostA_ = addHost(alpha_, "10.0.0.1");
        kv::Host* hostB = addHost(beta_, "10.0.0.2");
        ca_ = add<kv::Confluo>(alpha_);
        cb_ = add<kv::Confluo>(beta_);
        ca_->setFacade(facadeA_);
        cb_->setFacade(facadeB_);
        kvtest::cable(*hostA_, "E0/0", *ca_, "F0/0");
        kvtest::cable(*hostB, "E0/0", *cb_, "F0/0");
    }
    void TearDown() override
    {
        alpha_.removeAllNodes();
        beta_.removeAllNodes();
        alice_.reset();
        bob_.reset();
        // clock_ dies with the fixture, so the global pointer to it must not stay set.
        kv::Scheduler::setInstance(nullptr);
        XmppPairTest::TearDown();
    }

    template <class T>
    static T* add(kv::Network& network)
    {
        auto device = std::make_unique<T>();
        // Taken before the move, because the network owns the device afterwards.
        T* raw = device.get();
        network.add(std::move(device));
        return raw;
    }
    static kv::Host* addHost(kv::Network& network, const char* address)
    {
        kv::Host* host = add<kv::Host>(network);
        host->getE00Interface()->getIPConfig().setIPAddress(kv::Address(QString::fromLatin1(address)),
                                                           kv::Address(QStringLiteral("255.255.255.0")));
        return host;
    }

    kv::ManualScheduler clock_;
    std::shared_ptr<kv::ConfluoFacade> facadeA_;
    std::shared_ptr<kv::ConfluoFacade> facadeB_;
    kv::Network alpha_{QStringLiteral("alpha.pxm")};
    kv::Network beta_{QStringLiteral("beta.pxm")};
    kv::Host* hostA_ = nullptr;
    kv::Confluo* ca_ = nullptr;
    kv::Confluo* cb_ = nullptr;
};

}  // namespace kvtest
