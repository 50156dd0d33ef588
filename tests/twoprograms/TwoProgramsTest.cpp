// Two programs as two processes on the test server: this test is alice's
// program; kv_peer_serve is bob's, serving a network it opened from a file.
// Linking opens the copy of bob's network here; a host behind alice's router
// pings bob's router and the host behind it once RIP updates have crossed the
// link both ways; a refresh fetches a fresh copy; unlinking closes the copy
// and takes down bob's side too.
#include "XmppTestKit.h"

#include "support/TestEnv.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/router/Router2600.h"
#include "network/routing/RipProtocol.h"
#include "network/testkit/TestNetwork.h"
#include "peer/ConfluoFacade.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"
#include "xml/PeerNetworkText.h"

#include <map>

#include <QProcess>

namespace kvtest {
namespace {

kv::Address ip(const char* text) { return kv::Address(QString::fromLatin1(text)); }

void up(kv::Node& d, const char* name, const char* address)
{
    kv::NodeInterface* port = d.getInterface(QString::fromLatin1(name));
    port->getIPConfig().setIPAddress(ip(address), ip("255.255.255.0"));
    port->setShutdown(false);
    d.notifyNetworkChanged(port);
}

kv::Router2600& addRouter(kv::Network& net, const char* hostname)
{
    auto& r = static_cast<kv::Router2600&>(*net.add(std::make_unique<kv::Router2600>()));
    r.getRunningConfig()->put(kv::Node::HOSTNAME, QString::fromLatin1(hostname));
    return r;
}

kv::Host& addHost(kv::Network& net, const char* address, const char* gateway)
{
    auto& h = static_cast<kv::Host&>(*net.add(std::make_unique<kv::Host>()));
    h.getE00Interface()->getIPConfig().setIPAddress(ip(address), ip("255.255.255.0"));
    h.getE00Interface()->getIPConfig().setDefaultGateway(ip(gateway));
    return h;
}

kv::RipProtocol& rip(kv::Router& r) { return *dynamic_cast<kv::RipProtocol*>(r.getRipProtocol()); }

// A router with its LAN and its port on the connector, running RIP on both.
kv::Router2600& routerOnConnector(kv::Network& net, const char* hostname, const char* wan, const char* lan,
                                  const char* hostAddress, const char* lanNetwork)
{
    auto& router = addRouter(net, hostname);
    auto& confluo = static_cast<kv::Confluo&>(*net.add(std::make_unique<kv::Confluo>()));
    auto& host = addHost(net, hostAddress, lan);
    kvtest::cable(router, "F0/0", confluo, "F0/0");
    kvtest::cable(host, "E0/0", router, "F0/1");
    up(router, "F0/0", wan);
    up(router, "F0/1", lan);
    rip(router).addNetwork(ip("10.0.0.0"));
    rip(router).addNetwork(ip(lanNetwork));
    return router;
}

class TwoProgramsTest : public XmppTest {
protected:
    // The copies of bob's network that this program opened, by name, where
    // the program opens a read-only topology window.
    void installCopies()
    {
        kv::ConfluoFacade::NetworkCopies copies;
        copies.toText = [](kv::Network& network) -> std::optional<QString> { return kv::PeerNetworkText::write(network); };
        copies.readCopy = [](const QString& text, const QString&) { return kv::PeerNetworkText::read(text); };
        copies.openCopy = [this](const QString& text, const QString&) {
            auto copy = kv::PeerNetworkText::read(text);
            const QString name = copy->getName();
            openCopies_[name] = std::move(copy);
            return true;
        };
        copies.closeCopy = [this](const QString& name) { openCopies_.erase(name); };
        kv::ConfluoFacade::setNetworkCopies(std::move(copies));
    }

    void TearDown() override
    {
        kv::ConfluoFacade::setNetworkCopies({});
        for (auto& entry : openCopies_)
            entry.second->removeAllNodes();
        if (bob_) {
            bob_->write("quit\n");
            if (!bob_->waitForFinished(10000))
                bob_->kill();
        }
        alpha_.removeAllNodes();
        kv::Scheduler::setInstance(nullptr);
        XmppTest::TearDown();
    }

    // Sends one command to bob's program and returns its answer.
    QString ask(const QByteArray& command)
    {
        bob_->write(command + '\n');
        QString line;
        EXPECT_TRUE(waitUntil([&] {
            if (!bob_->canReadLine())
                return false;
            line = QString::fromUtf8(bob_->readLine()).trimmed();
            return true;
        })) << command.constData();
        return line;
    }

    // Asks until bob's program gives `expected`: routing updates cross
    // without a reply, so they may still be on their way.
    bool answers(const QByteArray& command, const QString& expected)
    {
        return waitUntil([&] { return ask(command) == expected; }, 5000);
    }

    // Both programs' clocks move on together, a RIP period at a time.
    void advanceBoth(int periods)
    {
        for (int i = 0; i < periods; ++i) {
            clock_.advance(30000);
            EXPECT_TRUE(ask("advance 30000").startsWith(QLatin1String("ok ")));
        }
    }

    kv::ManualScheduler clock_;
    kv::Network alpha_{QStringLiteral("alpha.pxm")};
    std::unique_ptr<QProcess> bob_;
    std::map<QString, std::unique_ptr<kv::Network>> openCopies_;
};

int routersIn(const kv::Network& network)
{
    int n = 0;
    for (kv::Node* node : network.getNodes())
        n += node->isRouter() ? 1 : 0;
    return n;
}

TEST_F(TwoProgramsTest, HostBehindOneProgramPingsARouterBehindTheOther)
{
    kv::Scheduler::setInstance(&clock_);
    const QString aliceName = newUser(QStringLiteral("alice"), QStringLiteral("pa"));
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pb"));

    // Bob's network, saved as his program will open it.
    const QString file = server_->folder() + QStringLiteral("/beta.pxm");
    {
        kv::Network beta{QStringLiteral("beta.pxm")};
        routerOnConnector(beta, "R2", "10.0.0.254", "172.16.0.1", "172.16.0.5", "172.16.0.0");
        kv::NetworkFile::save(beta, file);
        beta.removeAllNodes();
    }

    auto alice = signedIn(aliceName, QStringLiteral("pa"));
    const QString bobAddress = bobName + QStringLiteral("@localhost");
    alice->setSubscriptionRequestHandler([&](const QString& from) { alice->answerSubscription(from, from == bobAddress); });
    bob_ = std::make_unique<QProcess>();
    bob_->setWorkingDirectory(server_->folder());
    bob_->setProcessChannelMode(QProcess::SeparateChannels);
    bob_->setStandardErrorFile(server_->folder() + QStringLiteral("/bob.err"));
    bob_->start(QStringLiteral(KV_PEER_SERVE),
                {QString::number(server_->port()), server_->caFile(), bobName, QStringLiteral("pb"), alice->getUser(), file});
    ASSERT_TRUE(bob_->waitForStarted(10000));
    alice->addEntry(bobAddress, QStringLiteral("bob"), QStringLiteral("Contacts"));
    QString first;
    ASSERT_TRUE(waitUntil([&] {
        if (bob_->canReadLine())
            first = QString::fromUtf8(bob_->readLine()).trimmed();
        return !first.isEmpty() && alice->isTrustedSender(bobAddress);
    }, 20000)) << kvtest::readFile(server_->folder() + QStringLiteral("/bob.err")).constData();
    ASSERT_EQ(first, QStringLiteral("ready"));

    // Alice's side: her router, its LAN with a host, and her connector.
    installCopies();
    kv::ConfluoFacade facade(*alice);
    auto shared = std::shared_ptr<kv::ConfluoFacade>(&facade, [](kv::ConfluoFacade*) {});
    facade.setNetworkLookup([this](const QString& n) { return n == alpha_.getName() ? &alpha_ : nullptr; });
    facade.serve();
    auto& r1 = routerOnConnector(alpha_, "R1", "10.0.0.1", "192.168.1.1", "192.168.1.5", "192.168.1.0");
    auto* ca = dynamic_cast<kv::Confluo*>(alpha_.getConfluo());
    ca->setFacade(shared);
    kv::Host* host = nullptr;
    for (kv::Node* n : alpha_.getNodes())
        if (auto* h = dynamic_cast<kv::Host*>(n))
            host = h;
    ASSERT_NE(host, nullptr);

    EXPECT_FALSE(r1.getRoutingTable().contains(QStringLiteral("172.16.0.0/24")));
    kv::Network betaAsSeen{QStringLiteral("beta.pxm")};
    alpha_.connect(bobAddress, betaAsSeen);
    ASSERT_TRUE(ca->isConnected());
    EXPECT_EQ(ask("linked"), QStringLiteral("yes"));
    // Linking opened the copy of bob's network here.
    ASSERT_EQ(openCopies_.size(), 1u);
    EXPECT_EQ(routersIn(*openCopies_.begin()->second), 1);

    // Linking asks both sides for routing updates; then the RIP timers of
    // both programs keep them crossing.
    advanceBoth(3);
    EXPECT_TRUE(waitUntil([&] { return r1.getRoutingTable().contains(QStringLiteral("172.16.0.0/24")); }, 5000))
        << QStringList(r1.getRoutingTable().keys()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(answers("route 192.168.1.0/24", QStringLiteral("yes")));

    EXPECT_TRUE(host->ping(ip("10.0.0.254"))) << alpha_.getSleuthixMessages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(host->ping(ip("172.16.0.5")));
    EXPECT_FALSE(host->ping(ip("172.16.0.9")));

    // A refresh fetches a fresh copy of bob's network.
    std::unique_ptr<kv::Network> fresh = facade.refreshNetwork(*ca);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(routersIn(*fresh), 1);
    EXPECT_EQ(fresh->getNodes().size(), openCopies_.begin()->second->getNodes().size());
    fresh->removeAllNodes();

    // Unlinking closes the copy and takes bob's side down as well; nothing
    // crosses any more.
    alpha_.disconnect();
    EXPECT_TRUE(openCopies_.empty());
    EXPECT_FALSE(ca->isConnected());
    EXPECT_TRUE(answers("linked", QStringLiteral("no")));
    EXPECT_FALSE(host->ping(ip("10.0.0.254")));
    alice->disconnect();
}

}  // namespace
}  // namespace kvtest
