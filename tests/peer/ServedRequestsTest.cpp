// What one program answers another's requests with, and what linking does with
// the two networks' texts.

#include "testkit/LinkedNetworks.h"

#include "network/link/LinkConnectionException.h"
#include "network/packet/Packet.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using kvtest::LinkedNetworks;

namespace {

// Stand-ins for the windows layer: each program's network text and copies.
struct Copies {
    QStringList log;
    bool aliceConverts = true;
    bool bobConverts = true;
    bool aliceBuilds = true;

    // The in-process link runs both programs on one thread: a network's own
    // name tells whose program converts it.
    void install()
    {
        kv::ConfluoFacade::NetworkCopies copies;
        copies.toText = [this](const kv::Network& n) -> std::optional<QString> {
            const bool alice = n.getName() == QLatin1String("alpha.pxm");
            if (!(alice ? aliceConverts : bobConverts))
                return std::nullopt;
            return QStringLiteral("<network name=\"%1\" />").arg(n.getName());
        };
        copies.openCopy = [this](const QString& text, const QString& user) {
            log << QStringLiteral("open ") + text + QStringLiteral(" for ") + user;
            // Bob's text is opened by alice.
            return !text.contains(QLatin1String("beta.pxm")) || aliceBuilds;
        };
        copies.readCopy = [this](const QString& text, const QString& user) -> std::unique_ptr<kv::Network> {
            log << QStringLiteral("read ") + text + QStringLiteral(" for ") + user;
            return std::make_unique<kv::Network>(text.section(QLatin1Char('"'), 1, 1));
        };
        copies.closeCopy = [this](const QString& name) { log << QStringLiteral("close ") + name; };
        kv::ConfluoFacade::setNetworkCopies(copies);
    }
    ~Copies() { kv::ConfluoFacade::setNetworkCopies({}); }
};

struct ServedRequests : ::testing::Test {
    LinkedNetworks n;
    Copies copies;

    void SetUp() override
    {
        auto& ha = LinkedNetworks::addHost(n.alpha, "10.0.0.1");
        auto& hb = LinkedNetworks::addHost(n.beta, "10.0.0.2");
        LinkedNetworks::cable(ha, "E0/0", *n.ca, "F0/0");
        LinkedNetworks::cable(hb, "E0/0", *n.cb, "F0/0");
        copies.install();
    }
    // Alice links to bob's network; the failure key when it is refused.
    QString link()
    {
        try {
            n.linkAcrossPrograms();
        } catch (const kv::LinkConnectionException& e) {
            return e.getMessage();
        }
        return QString();
    }
};

}  // namespace

TEST_F(ServedRequests, LinkingExchangesBothNetworksAndUnlinkingClosesBothCopies)
{
    EXPECT_EQ(link(), QString());
    EXPECT_TRUE(n.ca->isConnected());
    EXPECT_TRUE(n.cb->isConnected());
    EXPECT_EQ(copies.log, QStringList({"open <network name=\"alpha.pxm\" /> for alice@lab/ALTUM1.0",
                                       "open <network name=\"beta.pxm\" /> for bob@lab"}));
    copies.log.clear();
    EXPECT_TRUE(n.facadeA->disconnectFromNetwork(*n.ca));
    EXPECT_FALSE(n.ca->isConnected());
    EXPECT_FALSE(n.cb->isConnected());
    EXPECT_EQ(copies.log, QStringList({"close alpha.pxm", "close beta.pxm"}));
}

TEST_F(ServedRequests, ANetworkThatDoesNotConvertIsNotSentAndNothingIsLinked)
{
    for (const bool aliceFails : {true, false}) {
        SCOPED_TRACE(aliceFails ? "alice's network" : "bob's network");
        copies.aliceConverts = !aliceFails;
        copies.bobConverts = aliceFails;
        copies.log.clear();
        n.peers.a().clearSent();
        kvtest::LogCapture::clear();
        EXPECT_EQ(link(), QStringLiteral("cantcreateremoteconn"));
        EXPECT_EQ(n.peers.a().countSent(QStringLiteral("request:network-connect")), aliceFails ? 0 : 1);
        EXPECT_FALSE(n.ca->isConnected());
        EXPECT_FALSE(n.cb->isConnected());
        EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Crap, the network didn't convert into XML")));
        // Bob's program opens alice's copy only once it has linked; here it never did.
        EXPECT_FALSE(copies.log.contains(QStringLiteral("open <network name=\"beta.pxm\" /> for bob@lab")));
        EXPECT_EQ(n.clock.now(), 0);
    }
}

TEST_F(ServedRequests, ACopyThatCannotBeBuiltFailsTheLinkAndUnlinksTheFarSide)
{
    copies.aliceBuilds = false;
    EXPECT_EQ(link(), QStringLiteral("cantcreateremoteconn"));
    EXPECT_FALSE(n.ca->isConnected());
    EXPECT_FALSE(n.cb->isConnected()) << "bob's side had linked and is unlinked again";
    EXPECT_TRUE(copies.log.contains(QStringLiteral("close alpha.pxm"))) << copies.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(n.peers.a().countSent(QStringLiteral("request:network-disconnect")), 1);
}

TEST_F(ServedRequests, NetworkFilesNamedByAPeerAreNeitherOpenedNorClosed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("real.pxm"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<network />");
    out.close();
    ASSERT_EQ(link(), QString());
    copies.log.clear();
    for (const char* id : {"network-load", "network-unload"}) {
        SCOPED_TRACE(id);
        kvtest::LogCapture::clear();
        kv::PeerMessage request;
        request.id = QStringLiteral("request:") + QLatin1String(id);
        request.to = QStringLiteral("bob@lab");
        request.set(QStringLiteral("result"), file);
        const auto reply = n.peers.a().request(request, QStringLiteral("response:") + QLatin1String(id), 1000);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->field(QStringLiteral("result")), QStringLiteral("false"));
        EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("a peer opens or closes no network files here")));
    }
    EXPECT_TRUE(copies.log.isEmpty());
    EXPECT_TRUE(n.ca->isConnected()) << "nothing closed";
}

TEST_F(ServedRequests, AvailableNetworksAreTheWritableOnesWithAConnector)
{
    kv::Network copy{QStringLiteral("gamma.pxm")};
    LinkedNetworks::add<kv::Confluo>(copy);
    copy.setReadOnly(true);
    kv::Network plain{QStringLiteral("delta.pxm")};
    n.facadeB->setSharedNetworks([&] { return QList<kv::Network*>{&n.beta, &copy, &plain}; });
    EXPECT_EQ(n.facadeA->getAvailableNetworks(QStringLiteral("bob@lab")), QStringList{QStringLiteral("beta.pxm")});
    n.facadeB->setSharedNetworks([] { return QList<kv::Network*>{}; });
    EXPECT_EQ(n.facadeA->getAvailableNetworks(QStringLiteral("bob@lab")), QStringList());
    EXPECT_EQ(n.clock.now(), 0);
    n.peers.b().setAnswering(false);
    EXPECT_EQ(n.facadeA->getAvailableNetworks(QStringLiteral("bob@lab")), QStringList());
    EXPECT_EQ(n.clock.now(), 15000);
    copy.removeAllNodes();
}

TEST_F(ServedRequests, RequestsOverALinkAreServedOnlyForItsPartner)
{
    ASSERT_EQ(link(), QString());
    kvtest::LogCapture::clear();
    const char* ids[] = {"request:has-address", "request:ip-config",  "request:node",         "request:network-disconnect",
                         "request:rip-updates", "request:conn-routers1", "request:network-refresh"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        kv::PeerMessage request;
        request.id = QString::fromLatin1(id);
        request.from = QStringLiteral("mallory@lab/ALTUM1.0");
        request.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm"));
        request.set(QStringLiteral("address"), QStringLiteral("10.0.0.2"));
        EXPECT_FALSE(n.facadeB->processReceivedMessage(request));
        EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("dropped ") + request.id
                                                     + QStringLiteral(" from mallory@lab/ALTUM1.0")));
    }
    EXPECT_TRUE(n.cb->isConnected()) << "the third user did not unlink bob";
    // The partner's own requests are answered, addressed back to its network.
    kv::PeerMessage request;
    request.id = QStringLiteral("request:node");
    request.from = QStringLiteral("alice@lab/ALTUM1.0");
    request.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm")).set(QStringLiteral("destConfluo"), QStringLiteral("A"));
    request.set(QStringLiteral("requestNetwork"), QStringLiteral("alpha.pxm")).set(QStringLiteral("requestConfluo"), QStringLiteral("B"));
    const auto reply = n.facadeB->processReceivedMessage(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->field(QStringLiteral("result")), QStringLiteral("Host"));
    EXPECT_EQ(reply->field(QStringLiteral("destNetwork")), QStringLiteral("alpha.pxm"));
    EXPECT_EQ(reply->field(QStringLiteral("destConfluo")), QStringLiteral("B"));
    EXPECT_EQ(reply->field(QStringLiteral("requestNetwork")), QStringLiteral("beta.pxm"));
    EXPECT_EQ(reply->field(QStringLiteral("requestConfluo")), QStringLiteral("A"));
}

TEST_F(ServedRequests, RefreshGivesAFreshCopyOfTheFarNetwork)
{
    ASSERT_EQ(link(), QString());
    copies.log.clear();
    const std::unique_ptr<kv::Network> copy = n.facadeA->refreshNetwork(*n.ca);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), QStringLiteral("beta.pxm"));
    EXPECT_EQ(copies.log, QStringList{QStringLiteral("read <network name=\"beta.pxm\" /> for bob@lab")});
    EXPECT_EQ(n.peers.a().countSent(QStringLiteral("request:network-refresh")), 1);
    // A network that does not convert sends no text: no copy.
    copies.bobConverts = false;
    EXPECT_EQ(n.facadeA->refreshNetwork(*n.ca), nullptr);
    EXPECT_EQ(n.clock.now(), 0);
}

TEST_F(ServedRequests, AReadOnlyCopyServesNobody)
{
    kv::PeerMessage request;
    request.id = QStringLiteral("request:connected-interface");
    request.from = QStringLiteral("alice@lab/ALTUM1.0");
    request.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm"));
    auto reply = n.facadeB->processReceivedMessage(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->field(QStringLiteral("connectedInterfaceName")), QStringLiteral("F0/0"));
    n.beta.setReadOnly(true);
    reply = n.facadeB->processReceivedMessage(request);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->has(QStringLiteral("connectedInterfaceName"))) << "as for a network that is not open here";
    EXPECT_EQ(link(), QStringLiteral("noremotenodes"));
    EXPECT_FALSE(n.cb->isConnected());
}

TEST_F(ServedRequests, RequestsFromSomeoneWhoIsNoContactAreDroppedUnanswered)
{
    ASSERT_EQ(link(), QString());
    n.peers.b().setContacts(QStringList{QStringLiteral("carol@lab")});
    kvtest::LogCapture::clear();
    EXPECT_FALSE(n.facadeA->hasAddress(*n.ca, LinkedNetworks::addr("10.0.0.2")));
    EXPECT_EQ(n.clock.now(), 15000) << "alice waited out her time-out";
    EXPECT_EQ(n.peers.b().countSent(QStringLiteral("response:has-address")), 0);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("dropped request:has-address from alice@lab/ALTUM1.0: not a contact")));
    // Called directly, as a listener may, the responder answers the same.
    kv::PeerMessage request;
    request.id = QStringLiteral("request:node");
    request.from = QStringLiteral("alice@lab/ALTUM1.0");
    request.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm"));
    EXPECT_FALSE(n.facadeB->processReceivedMessage(request));
    n.peers.b().setContacts(std::nullopt);
    EXPECT_TRUE(n.facadeB->processReceivedMessage(request));
    // A reply handed to the responder changes nothing.
    request.id = QStringLiteral("response:node");
    EXPECT_FALSE(n.facadeB->processReceivedMessage(request));
    EXPECT_TRUE(n.cb->isConnected());
}

TEST_F(ServedRequests, EachRequestOfThePartnerGetsItsReply)
{
    ASSERT_EQ(link(), QString());
    const QString echo = kv::Packet(kv::Packet::ECHO_REQUEST, LinkedNetworks::addr("10.0.0.1"),
                                    LinkedNetworks::addr("10.0.0.2")).toXml();
    const QString rip = kv::Packet(kv::Packet::RIP_UPDATE, LinkedNetworks::addr("10.0.0.1"), std::nullopt).toXml();
    const struct {
        const char* id;
        QMap<QString, QString> fields;
        const char* reply;  // the reply's fields as name=value, or null for no reply
    } cases[] = {
        {"request:connected-interface", {}, "connectedInterfaceName=CONNECTED result=FALSE"},
        {"request:ip-config", {{"connectedInterfaceName", "F0/0"}}, "ipc=10.0.0.2 255.255.255.0 null"},
        {"request:has-address", {{"address", "10.0.0.2"}}, "result=true"},
        {"request:has-address", {{"address", "10.0.0.9"}}, "result=false"},
        {"request:node", {}, "result=Host"},
        {"request:packet-received", {{"connectedInterfaceName", "F0/0"}, {"kovrelPacket", echo}}, "result=OK"},
        {"request:packet-received", {{"connectedInterfaceName", "F0/0"}, {"kovrelPacket", rip}}, nullptr},
        {"request:conn-routers1", {}, "result=null"},
        {"request:rip-updates", {}, nullptr},
        {"request:network-load", {{"result", "/etc/passwd"}}, "result=false"},
        {"request:network-disconnect", {}, "result=true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        kv::PeerMessage request;
        request.id = QString::fromLatin1(c.id);
        request.from = QStringLiteral("alice@lab/ALTUM1.0");
        request.fields = c.fields;
        request.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm"));
        const auto reply = n.facadeB->processReceivedMessage(request);
        if (!c.reply) {
            EXPECT_FALSE(reply);
            continue;
        }
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->id, QString::fromLatin1(c.id).replace(QStringLiteral("request:"), QStringLiteral("response:")));
        QStringList seen;
        for (auto it = reply->fields.begin(); it != reply->fields.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("dest")) && !it.key().startsWith(QLatin1String("request")))
                seen << it.key() + QLatin1Char('=') + it.value();
        }
        EXPECT_EQ(seen.join(QLatin1Char(' ')), QString::fromUtf8(c.reply));
    }
    EXPECT_FALSE(n.cb->isConnected()) << "the disconnect unlinked bob's side";
}
