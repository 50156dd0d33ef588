/*
 * Checks the third-edition writer from both sides: the element tree it produces is inspected
 * directly, and its text is read back through the edition's reader and written again. The fixture
 * does that round trip and keeps the network it read in `loaded`, where a test can go on to
 * examine it. Comparing two texts cannot show what the writer drops both times, so tests also look
 * at the tree or at the restored devices. The last test does the same with random networks, which
 * are first reduced to what the edition can hold.
 */
#include "RandomNetworks.h"

#include "network/routing/IsisProtocol.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "xml/KV4FenraDOMNetworkConverter.h"
#include "xml/NetworkDocumentParser.h"

#include <QDir>

#include <thread>

using namespace kv;

namespace {

// The third-edition writer, and reading its text back through the edition's
// own reader (the schema check included).

std::unique_ptr<XmlElement> toFenra(const Network& n)
{
    // The caller owns the tree, and references taken into it last no longer than this pointer.
    return NetworkDirector::convertNetwork(&n, XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER);
}

QByteArray fenraBytes(const Network& n)
{
    return XMLHelper::documentToBytes(*toFenra(n));
}

std::unique_ptr<Network> fromFenra(const QByteArray& bytes)
{
    // Text the reader refuses comes out as a BuildNetworkException, which the callers catch to
    // show the message.
    return NetworkDirector::buildNetwork(bytes, XMLConstants::KV4_FENRA_DOM_NETWORK_BUILDER);
}

const XmlElement& portElement(const XmlElement& ports, const QString& name)
{
    // A port is found by its type attribute, which holds its name, since several ports share one
    // element name. A missing port throws, so the test fails instead of following a null pointer.
    for (const auto& c : ports.children())
        if (c->attribute(QStringLiteral("type")) == name)
            return *c;
    throw std::runtime_error("no port " + name.toStdString());
}

QStringList childNames(const XmlElement& e)
{
    // Direct children only, in document order, so comparing the list also checks the sequence.
    QStringList out;
    for (const auto& c : e.children())
        out << c->name();
    return out;
}

// Steps down one name at a time, taking the first child that bears it: {"runningConfig",
// "routingTable"} goes from a device to its routes. An empty list gives `from` itself. The result
// refers into the tree, which must outlive it.
const XmlElement& path(const XmlElement& from, const QStringList& names)
{
    const XmlElement* e = &from;
    for (const QString& n : names) {
        e = e->first(n);
        if (!e)
            throw std::runtime_error("no element " + n.toStdString());
    }
    return *e;
}

// The returned reference points into `loaded`, so it holds until the next round trip or reset.
class FenraWriterTest : public kvtest::NetworkFileTest {
protected:
    // Writes, reads back through the edition's reader and writes again: the
    // two texts must be the same.
    Network& fenraRoundTrip()
    {
        const QByteArray first = fenraBytes(network);
        try {
            loaded = fromFenra(first);
        } catch (const BuildNetworkException& e) {
            // The refused text is printed with the reason; rethrowing then ends the test, as there
            // is no network to return.
            ADD_FAILURE() << e.getMessage().toStdString() << "\n" << first.toStdString();
            throw;
        }
        // Whatever the reader lost or changed is missing or different in this second text.
        const QByteArray second = fenraBytes(*loaded);
        EXPECT_TRUE(first == second) << kvtest::lineDiff(first, second).toStdString();
        return *loaded;
    }
};

TEST_F(FenraWriterTest, EmptyNetworkGivesTheFrameOnly)
{
    network.setName(QStringLiteral("empty"));
    // The exact attribute list below proves that the password is not written.
    network.setPassword(QStringLiteral("kept out"));
    const auto doc = toFenra(network);
    QStringList attrs;
    for (const auto& a : doc->attributes())
        attrs << a.first;
    EXPECT_EQ(attrs, (QStringList{"xmlns:xsi", "xsi:noNamespaceSchemaLocation", "networkName", "userId", "buildNumber"}));
    EXPECT_EQ(doc->attribute(QStringLiteral("xsi:noNamespaceSchemaLocation")), QStringLiteral("kovrel4_0_fenra.xsd"));
    EXPECT_EQ(doc->attribute(QStringLiteral("userId")), QStringLiteral("0"));
    EXPECT_EQ(childNames(*doc), (QStringList{"backgroundRGB", "hostCounter", "router2600Counter", "switch1900Counter",
                                             "switch2950Counter", "switch3550Counter", "switch4000Counter", "devices",
                                             "connections"}));
    // Both containers must be present even with nothing to hold.
    EXPECT_FALSE(doc->first(QStringLiteral("devices"))->hasChildren());
    EXPECT_FALSE(doc->first(QStringLiteral("connections"))->hasChildren());
    EXPECT_EQ(NetworkDocumentParser::dialectOf(XMLHelper::documentToBytes(*doc)),
              NetworkDocumentParser::Dialect::Version4Third);
    EXPECT_EQ(fenraRoundTrip().getName(), QStringLiteral("empty"));
}

// Each row changes one router and names the elements its port or
// configuration must then hold.
TEST_F(FenraWriterTest, RouterRows)
{
    // One table entry: `change` edits the first router, `at` leads from its device element to the
    // part of interest, and `check` gets that part along with the router read back. An ASSERT
    // inside either function leaves just that function, so the loop goes on with the row.
    struct Row {
        const char* name;
        std::function<void(Router2600&)> change;
        QStringList at;  // the element the check looks under, from the running configuration's device
        std::function<void(const XmlElement&, Router2600&)> check;
    };
    const Row rows[] = {
        {"OSPF defaults are left out",
         [](Router2600&) {},
         {"runningInterfaces"},
         [](const XmlElement& ports, Router2600&) {
             // The port list must not mention OSPF timers or cost while they stand at their
             // defaults.
             const QStringList names = childNames(portElement(ports, QStringLiteral("F0/0")));
             for (const char* n : {"ospfHelloInterval", "ospfDeadInterval", "ospfRetransmitInterval",
                                   "ospfTransmitDelay", "ospfCost"})
                 EXPECT_FALSE(names.contains(QString::fromLatin1(n))) << n;
         }},
        {"only the changed OSPF cost is written",
         [](Router2600& r) { r.getInterface(QStringLiteral("F0/0"))->setOspfCost(65); },
         {"runningInterfaces"},
         [](const XmlElement& ports, Router2600&) {
             const XmlElement& f00 = portElement(ports, QStringLiteral("F0/0"));
             ASSERT_NE(f00.first(QStringLiteral("ospfCost")), nullptr);
             EXPECT_EQ(f00.first(QStringLiteral("ospfCost"))->text(), QStringLiteral("65"));
             // One changed value must not pull its unchanged neighbours into the text.
             EXPECT_EQ(f00.first(QStringLiteral("ospfHelloInterval")), nullptr);
         }},
        {"one static route",
         [](Router2600& r) {
             // A next hop on a cabled port's subnet.
             auto& far = dynamic_cast<Router2600&>(*r.getNetwork()->getNodes().value(1));
             kvtest::cable(r, "S0/0", far, "S0/0");
             far.getInterface(QStringLiteral("S0/0"))->setShutdown(false);
             r.getInterface(QStringLiteral("S0/0"))->setShutdown(false);
             r.getInterface(QStringLiteral("S0/0"))
                 ->getIPConfig()
                 .setIPAddress(kvtest::ip("10.1.1.1"), kvtest::ip("255.255.255.252"));
             ASSERT_TRUE(r.addRoute(kvtest::ip("192.168.5.0"), kvtest::ip("255.255.255.0"), kvtest::ip("10.1.1.2")));
         },
         {"runningConfig", "routingTable"},
         [](const XmlElement& table, Router2600& back) {
             ASSERT_EQ(table.children().size(), 1u);
             EXPECT_EQ(path(table, {"route", "nextHop"}).text(), QStringLiteral("10.1.1.2"));
             EXPECT_TRUE(back.getRoutingTable().contains(QStringLiteral("192.168.5.0/24")));
         }},
        {"IS-IS at level 2 without nets",
         [](Router2600& r) {
             ASSERT_NE(r.getIsisProtocol(), nullptr);
             dynamic_cast<IsisProtocol&>(*r.getIsisProtocol()).setLevel(2, false);
         },
         {"runningConfig", "protocols", "isis"},
         [](const XmlElement& isis, Router2600& back) {
             // The empty networkMap has to be written as well, before the level.
             EXPECT_EQ(childNames(isis), (QStringList{"networkMap", "defaultInformationOriginate", "level"}));
             EXPECT_FALSE(isis.first(QStringLiteral("networkMap"))->hasChildren());
             EXPECT_EQ(dynamic_cast<IsisProtocol&>(*back.getIsisProtocol()).getLevel(), 2);
         }},
        {"a non-empty address translator has all six tables",
         [](Router2600& r) {
             // A single pool is enough to make the translator non-empty; the other tables are
             // still expected, in this order.
             r.getRunningConfig()->getNat()->addNatPool(QStringLiteral("pub"), kvtest::ip("200.0.0.1"),
                                                        kvtest::ip("200.0.0.9"), kvtest::ip("255.255.255.0"));
         },
         {"runningConfig", "networkAddressTranslator"},
         [](const XmlElement& nat, Router2600& back) {
             EXPECT_EQ(childNames(nat),
                       (QStringList{"natPoolMap", "natInsideSourceTranslationMap", "natInsideDestinationTranslationMap",
                                    "natOutsideSourceTranslationMap", "natStatisticsTranslationMap",
                                    "natTranslationCounter"}));
             EXPECT_TRUE(back.getRunningConfig()->getNat()->getNatPool(QStringLiteral("pub")));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with an empty network, so index 0 is again the router it changes and
        // nothing from the previous row remains.
        network.removeAllNodes();
        loaded.reset();
        auto& r = add(std::make_unique<Router2600>());
        add(std::make_unique<Router2600>());
        row.change(r);
        // This tree comes from the edited network itself and stays alive until the check; the
        // round trip below writes its own.
        const auto doc = toFenra(network);
        // Both devices are of one model, so the first element is expected to be the router added
        // first.
        const XmlElement& device = *doc->first(QStringLiteral("devices"))->children().front();
        Network& back = fenraRoundTrip();
        auto* r2 = dynamic_cast<Router2600*>(back.getNodes().value(0));
        ASSERT_NE(r2, nullptr);
        row.check(path(device, row.at), *r2);
    }
}

TEST_F(FenraWriterTest, DeviceTheEditionCannotHoldIsLeftOutWithItsCablesAndAWarning)
{
    // The router is added before the host, yet the host's element is expected first in the list
    // below.
    auto& r = add(std::make_unique<Router2600>());
    auto& h = add(std::make_unique<Host>());
    auto& c = add(std::make_unique<Confluo>());
    kvtest::cable(h, "E0/0", r, "F0/0");
    // The temporary behind constData() lives until the end of the full statement, so the pointer
    // stays valid during the call.
    kvtest::cable(c, c.getInterfaces().value(0)->getName().toLatin1().constData(), r, "F0/1");
    // Cleared here so that the warning found below comes from this conversion.
    kvtest::LogCapture::clear();
    const auto doc = toFenra(network);
    EXPECT_EQ(childNames(*doc->first(QStringLiteral("devices"))), (QStringList{"host", "router2600"}));
    // Of the two cables, the one from the host to F0/0 stays; the one that ends at the omitted
    // device goes with it.
    EXPECT_EQ(doc->first(QStringLiteral("connections"))->children().size(), 1u);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("cannot hold")));
    Network& back = fenraRoundTrip();
    EXPECT_EQ(back.getNodes().size(), 2);
}

TEST_F(FenraWriterTest, PasswordTheReaderCouldNotSplitFailsNamingDeviceAndKey)
{
    auto& r = add(std::make_unique<Router2600>());
    r.getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("Edge"));
    // Two values are refused: one with the ":" at which the reader splits, and one that is null.
    // The message must name the setting and the host but must not reveal the secret.
    for (const QString& secret : {QStringLiteral("Orc:hid"), QString()}) {
        r.getRunningConfig()->put(QStringLiteral("ENABLE_PASSWORD"), ConfigValue(Password(secret)));
        kvtest::LogCapture::clear();
        try {
            toFenra(network);
            // Reached only when the writer accepted the value.
            ADD_FAILURE() << "written: " << secret.toStdString();
        } catch (const ConvertNetworkException& e) {
            EXPECT_TRUE(e.getMessage().contains(QStringLiteral("ENABLE_PASSWORD"))) << e.getMessage().toStdString();
            EXPECT_TRUE(e.getMessage().contains(QStringLiteral("Edge"))) << e.getMessage().toStdString();
            // An empty string is contained in every string, so this check would fail for the null
            // secret whatever the message says.
            if (!secret.isEmpty()) {
                EXPECT_FALSE(e.getMessage().contains(secret));
                EXPECT_FALSE(kvtest::LogCapture::containsText(secret));
            }
        }
    }
    // Without a level, with one, encrypted: each reads back as it was.
    const Password kept[] = {Password(QStringLiteral("Orchid")), Password(QStringLiteral("Lily"), QStringLiteral("15")),
                             Password(QStringLiteral("x1"), QStringLiteral("5"), true)};
    for (const Password& p : kept) {
        network.removeAllNodes();
        loaded.reset();
        auto& r1 = add(std::make_unique<Router2600>());
        r1.getRunningConfig()->put(QStringLiteral("ENABLE_PASSWORD"), ConfigValue(p));
        kvtest::LogCapture::clear();
        Network& back = fenraRoundTrip();
        // `got` points into this variant, so the copy must stay in scope while the fields are
        // compared.
        const ConfigValue v = back.getNodes().value(0)->getRunningConfig()->get(QStringLiteral("ENABLE_PASSWORD"));
        const auto* got = std::get_if<Password>(&v);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->getValueIgnoreEncryption(), p.getValueIgnoreEncryption());
        EXPECT_EQ(got->getLevel(), p.getLevel());
        EXPECT_EQ(got->isEncrypted(), p.isEncrypted());
        // The secret must not reach the log on a successful save and load either.
        EXPECT_FALSE(kvtest::LogCapture::containsText(p.getValueIgnoreEncryption()));
    }
}

// The edition holds no clock flag: the cable names the clocking end, taken
// from the ports even when the cable itself names none.
TEST_F(FenraWriterTest, SerialLineKeepsItsDceEndAndClockRate)
{
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    auto link = kvtest::cable(r1, "S0/0", r2, "S0/0");
    auto* dce = dynamic_cast<SerialInterface*>(r2.getInterface(QStringLiteral("S0/0")));
    auto* dte = dynamic_cast<SerialInterface*>(r1.getInterface(QStringLiteral("S0/0")));
    dte->setClockSide(false);
    dce->setClockSide(true);
    dce->setClockRate(64000);
    // With no side named on the cable, only the flags of the ports can tell the writer which end
    // clocks.
    link->setClockSide(std::nullopt);
    link->setColor(std::nullopt);
    const auto doc = toFenra(network);
    const XmlElement& c = path(*doc, {"connections", "connection"});
    // r2 is the second end given to cable() and its port has the clock, hence "destination".
    EXPECT_EQ(path(c, {"clockSide"}).text(), QStringLiteral("destination"));
    // A cable without a colour is named as a new serial cable is.
    EXPECT_EQ(c.attribute(QStringLiteral("color")), QStringLiteral("red"));
    Network& back = fenraRoundTrip();
    auto* b1 = dynamic_cast<SerialInterface*>(back.getNodes().value(0)->getInterface(QStringLiteral("S0/0")));
    auto* b2 = dynamic_cast<SerialInterface*>(back.getNodes().value(1)->getInterface(QStringLiteral("S0/0")));
    ASSERT_TRUE(b1 && b2);
    // The reader has to turn the cable's clockSide back into flags on both ports: off at the
    // initiating end, on at the other.
    EXPECT_FALSE(b1->hasClock());
    EXPECT_TRUE(b2->hasClock());
    EXPECT_EQ(b2->getClockRate(), 64000);
}

TEST_F(FenraWriterTest, OneWriterServesTwoSavesAtOnce)
{
    NetworkConverter* writer =
        NetworkConverterFactory::getInstance().getNetworkConverter(XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER);
    // Both lookups must give the same object; otherwise the threads below would not be sharing one
    // writer.
    ASSERT_EQ(writer, NetworkConverterFactory::getInstance().getNetworkConverter(
                          XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER));
    for (int i = 0; i < 4; ++i) {
        auto& r = add(std::make_unique<Router2600>());
        r.getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("R") + QString::number(i));
    }
    // The reference text is made before the threads start, with nothing running beside it.
    const QByteArray alone = XMLHelper::documentToBytes(*writer->convertNetwork(&network));
    // Each thread fills its own slot, and the slots are read only after both joins, so the results
    // need no lock.
    QByteArray texts[2];
    std::thread a([&] {
        for (int i = 0; i < 20 && texts[0].isEmpty(); ++i)
            texts[0] = XMLHelper::documentToBytes(*writer->convertNetwork(&network));
    });
    std::thread b([&] {
        for (int i = 0; i < 20 && texts[1].isEmpty(); ++i)
            texts[1] = XMLHelper::documentToBytes(*writer->convertNetwork(&network));
    });
    a.join();
    b.join();
    EXPECT_EQ(texts[0], alone);
    EXPECT_EQ(texts[1], alone);
}

TEST_F(FenraWriterTest, SaveWritesTheFileOnlyWhenItsReaderTakesIt)
{
    auto& r = add(std::make_unique<Router2600>());
    const QString folder = kvtest::workDir() + QStringLiteral("/fenra-saves");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/lab.pxm");
    // The first save must succeed, to leave a good file that the failed one could damage.
    NetworkFile::save(network, file, XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER);
    const QByteArray before = kvtest::readFile(file);
    EXPECT_TRUE(before.contains("kovrel4_0_fenra.xsd"));
    EXPECT_EQ(NetworkFile::load(file)->getNodes().size(), 1);
    // A value the edition's schema refuses: the old file stays whole.
    dynamic_cast<FastEthernetInterface*>(r.getInterface(QStringLiteral("F0/0")))->setSpeed(QStringLiteral("1000"));
    EXPECT_THROW(NetworkFile::save(network, file, XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER),
                 ConvertNetworkException);
    // Byte equality shows that the refused save neither emptied nor partly rewrote the file.
    EXPECT_EQ(kvtest::readFile(file), before);
}

// What the third edition holds of a random network: no later models and no
// network-wide extras (left out when built), passwords the edition's reader
// can split, no destination-host flag on access-list entries, and each serial
// cable naming the end whose port clocks it.
void cutToThirdEdition(Network& n)
{
    // Changes the network in place. It has to run before the first write, so that the later
    // comparison is against what the edition can carry.
    for (Node* node : n.getNodes()) {
        for (Config* store : {node->getRunningConfig()}) {
            for (const QString& key : store->keySet()) {
                // A copy, so `p` stays valid while put() replaces the stored value.
                const ConfigValue v = store->get(key);
                if (const auto* p = std::get_if<Password>(&v)) {
                    QString secret = p->getValueIgnoreEncryption();
                    // "a:b" becomes "a-b"; level and encryption flag are kept.
                    secret.replace(QLatin1Char(':'), QLatin1Char('-'));
                    store->put(key, ConfigValue(Password(secret, p->getLevel(), p->isEncrypted())));
                }
            }
            for (auto& list : store->getAccessLists())
                for (AccessListEntry& e : list->getEntries())
                    e.setIsDestinationHost(false);
        }
        // A cable is met once from each of its ports. Requiring the port to be the source handles
        // it a single time, and the null checks skip uncabled ports and cables without a serial
        // port at both ends.
        for (NodeInterface* port : node->getInterfaces()) {
            const auto& link = port->getConnection();
            auto* from = link ? dynamic_cast<SerialInterface*>(link->getSourceInterface()) : nullptr;
            auto* to = link ? dynamic_cast<SerialInterface*>(link->getDestinationInterface()) : nullptr;
            if (!from || !to || port != from)
                continue;
            // A clocking source port wins, then a clocking destination port; the side named on the
            // cable counts only when neither port clocks. If both ports clock, the result is
            // source on, destination off and the cable naming the initiating end. With no hint at
            // all the cable is left alone.
            bool fromClocks = from->hasClock();
            bool toClocks = !fromClocks && to->hasClock();
            if (!fromClocks && !toClocks && link->getClockSide()) {
                fromClocks = *link->getClockSide() == Connection::INITIATER_HAS_CLOCK;
                toClocks = *link->getClockSide() == Connection::DESTINATION_HAS_CLOCK;
            }
            if (fromClocks || toClocks) {
                from->setClockSide(fromClocks);
                to->setClockSide(toClocks);
                link->setClockSide(QString(fromClocks ? Connection::INITIATER_HAS_CLOCK
                                                      : Connection::DESTINATION_HAS_CLOCK));
            }
        }
    }
}

TEST_F(FenraWriterTest, RandomNetworksCutToTheEditionWriteAndReadBackEqual)
{
    // Models the edition lacks are excluded while building, because the writer would leave them
    // out and the fingerprints would differ.
    kvtest::Holds third;
    third.models.remove(kvtest::Holds::WirelessHost);
    third.models.remove(kvtest::Holds::Router3200);
    third.models.remove(kvtest::Holds::Connector);
    third.networkExtras = false;
    // The seed is printed with each failure, so the failing network can be built again by itself.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::unique_ptr<Network> original = kvtest::Randomiser(seed, third).build();
        cutToThirdEdition(*original);
        const QByteArray first = fenraBytes(*original);
        std::unique_ptr<Network> back;
        try {
            back = fromFenra(first);
        } catch (const BuildNetworkException& e) {
            FAIL() << "seed " << seed << ": " << e.getMessage().toStdString();
        }
        // Taken from the networks and not from the text, so that a value the writer never wrote
        // shows up as a difference.
        const QStringList want = kvtest::fingerprint(*original);
        const QStringList got = kvtest::fingerprint(*back);
        // Runs to the longer list; value() gives an empty string past the end, so a surplus
        // non-empty line on either side fails too.
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
            ASSERT_EQ(want.value(i), got.value(i)) << "seed " << seed << ", line " << i;
        const QByteArray second = fenraBytes(*back);
        ASSERT_TRUE(first == second) << "seed " << seed << "\n" << kvtest::lineDiff(first, second).toStdString();
        back->removeAllNodes();
        original->removeAllNodes();
    }
}

}  // namespace
