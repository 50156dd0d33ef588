/*
 * Checks the packet as a value and the XML form in which it crosses to a peer. One part covers the
 * time to live, the readable text and what toXml writes or leaves out; the other feeds text to
 * PacketXmlReader and looks at the packet it builds or the PacketFormatException it throws. Round
 * trips write a packet, read it back and write it again, so reader and writer have to agree on
 * each item kind used here. Pointers to devices and ports do not survive the trip, which is why
 * some items come back empty or not at all. The last tests hold the reader to its limits on items,
 * depth and size and to its ban on document type declarations.
 */
#include "network/routing/LsaDatabase.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketXmlReader.h"
#include "network/router/Router.h"

#include <gtest/gtest.h>

#include <functional>

using kv::Address;
using kv::Packet;
using kv::PacketXmlReader;

namespace {
Address A(const char* text)
{
    return Address(QString::fromLatin1(text));
}

// The least a router needs to be created here. Name and id together give "2600 Router A", the text
// expected in the TCP item. copy() gives null, so a Device must not be used where a real copy is
// needed.
struct Device : kv::Router {
    Device() : kv::Router(QStringLiteral("2600 Router")) { setId(QStringLiteral("A")); }
    QRect getCloseButton() const override { return QRect(); }
    std::unique_ptr<kv::Node> copy() const override { return nullptr; }
    QString getShowProtocolOutput() const override { return QString(); }
    // Opens the router's own stub table to the tests: writing to stubs changes what a database
    // owned by this device writes out.
    OspfStubMap& stubs{getOspfStubs()};
};

// Stands in for a real port where an IS-IS item needs a pointer; its name S0/0 is what the XML
// shows. clone() gives null, so it cannot be duplicated.
struct Port : kv::NodeInterface {
    Port() : kv::NodeInterface(QStringLiteral("S0/0"), {}, {}, 0, nullptr) {}
    std::unique_ptr<kv::NodeInterface> clone() const override { return nullptr; }
};

// A route with many optional fields filled. The update time needs more than 32 bits, so it would
// come back changed if it were cut to an integer anywhere. The sender has an address and a mask
// but no gateway.
std::shared_ptr<kv::IPRoute> ripRoute()
{
    auto r = std::make_shared<kv::IPRoute>(A("10.0.0.0"), A("255.0.0.0"), A("192.168.1.2"));
    r->markRIP2();
    r->setMetric(2);
    r->setLastProtocolUpdate(1700000000123);
    r->setSender(std::make_shared<kv::IPConfig>(A("192.168.1.2"), A("255.255.255.0"), nullptr));
    return r;
}
}  // namespace

TEST(PacketTest, TimeToLiveRunsOutIntoADeadPacket)
{
    Packet p(Packet::ECHO_REQUEST, A("10.0.0.1"), A("10.0.0.2"));
    // The item is there to show that data stays until the packet dies and is gone afterwards.
    p.setData(QStringLiteral("vlan ID"), 5);
    EXPECT_EQ(p.getTTL(), 32);
    // 32 steps take the count from 32 to 0, and the packet is still whole at 0.
    for (int i = 0; i < 32; ++i)
        p.decrementTTL();
    EXPECT_EQ(p.getTTL(), 0);
    EXPECT_EQ(p.getType(), Packet::ECHO_REQUEST);
    EXPECT_NE(p.getData(QStringLiteral("vlan ID")), nullptr);
    // Only the step below zero kills the packet: the type becomes "Dead", the addresses and data
    // are dropped, and the count stays at 0 instead of going to -1.
    p.decrementTTL();
    EXPECT_EQ(p.getType(), QStringLiteral("Dead"));
    EXPECT_EQ(p.getTTL(), 0);
    EXPECT_TRUE(p.getDataMap().isEmpty());
    EXPECT_FALSE(p.getSource().has_value());
    EXPECT_FALSE(p.getDestination().has_value());
}

TEST(PacketTest, TextAndXmlOfSimplePackets)
{
    Packet echo(Packet::ECHO_REQUEST, A("10.0.0.1"), A("10.0.0.2"));
    EXPECT_EQ(echo.toString(), QStringLiteral("Packet [ source=10.0.0.1, destination=10.0.0.2, type=Echo Request, "
                                              "data size=0, data value=, timeToLive=32 ]"));
    // Without data no map element is written, but the blank before the closing tag stays. The
    // peer's form is compared to the letter, so that blank counts.
    EXPECT_EQ(echo.toXml(), QStringLiteral("<kovrelpacket type=\"Echo Request\" ttl=\"32\" source=\"10.0.0.1\" "
                                           "destination=\"10.0.0.2\"> </kovrelpacket>"));
    // A missing address is written as the word "null", which the reader turns back into no
    // address.
    EXPECT_EQ(Packet(Packet::VTP_UPDATE_REQUEST).toXml(),
              QStringLiteral("<kovrelpacket type=\"VTP Update Request\" ttl=\"32\" source=\"null\" destination=\"null\"> </kovrelpacket>"));

    Packet vlan(Packet::ECHO_REPLY, A("10.0.0.2"), A("10.0.0.1"));
    // The item type is taken from the stored value: an int gives "integer". The map stands before
    // the blank.
    vlan.setData(QStringLiteral("vlan ID"), 5);
    EXPECT_EQ(vlan.toXml(), QStringLiteral("<kovrelpacket type=\"Echo Reply\" ttl=\"32\" source=\"10.0.0.2\" destination=\"10.0.0.1\">"
                                           "<map><item key=\"vlan ID\" type=\"integer\">5</item></map> </kovrelpacket>"));
}

TEST(PacketTest, TextKeepsPasswordsAndKeysOut)
{
    Packet p(Packet::VTP_UPDATE, A("1.1.1.1"), Address::BROADCAST_ADDRESS);
    p.setData(QStringLiteral("vtpDomain"), QStringLiteral("lab"));
    p.setData(QStringLiteral("vtpPassword"), QStringLiteral("vtpS3cret"));
    // One entry has a number and a key, the other only a key, so masking must not depend on the
    // shape of an entry.
    p.setData(Packet::OSPF_AUTHENTICATION, kv::OspfAuthList{{QStringLiteral("1"), QStringLiteral("md5Key")}, {QStringLiteral("plainKey")}});
    p.setData(Packet::OSPF_AUTHENTICATION_AREAS, std::any(QStringLiteral("areaKey")));
    // toString is the form meant for reading, so it shows the names of secret items with five
    // stars in place of the value, whatever its length. The whole text is searched, so a secret
    // that slipped out under another item would be found too.
    const QString text = p.toString();
    for (const char* secret : {"vtpS3cret", "md5Key", "plainKey", "areaKey"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(text.contains(QStringLiteral("[vtpPassword=*****] ")));
    EXPECT_TRUE(text.contains(QStringLiteral("[OSPF Authentication=*****] ")));
    EXPECT_TRUE(text.contains(QStringLiteral("[vtpDomain=lab] ")));
    // The form that crosses to the peer still carries the password.
    EXPECT_TRUE(p.toXml().contains(QStringLiteral("vtpS3cret")));
}

TEST(PacketTest, ValuesThatDoNotCrossWriteNoItem)
{
    Device device;
    Packet p(Packet::TELNET_REQUEST, A("10.0.0.1"), A("10.0.0.2"));
    // A device pointer means nothing outside this process, so this item is left out, as are an
    // empty value and empty lists.
    p.setData(QStringLiteral("Telnet Data Packet"), static_cast<kv::Node*>(&device));
    p.setData(QStringLiteral("nothing"), std::monostate{});
    p.setData(QStringLiteral("routertable"), kv::RouteList{});
    p.setData(QStringLiteral("vlanList"), kv::VlanList{});
    p.setData(QStringLiteral("OSPF_NEIGHBORS"), kv::OspfNeighborMap{});
    // A number under a key that should hold other data is dropped as well; it raises no error.
    p.setData(QStringLiteral("OSPF Authentication Areas"), std::any(3));
    // The map element itself is still written, because the packet does have data. That sets it
    // apart from a packet without items, which has no map at all.
    EXPECT_EQ(p.toXml(), QStringLiteral("<kovrelpacket type=\"Telnet Request\" ttl=\"32\" source=\"10.0.0.1\" "
                                        "destination=\"10.0.0.2\"><map></map> </kovrelpacket>"));

    Packet route(Packet::RIP_UPDATE);
    // A route without next hop, metric or sender writes just its address and mask; fields that are
    // not set get no element.
    auto connected = std::make_shared<kv::IPRoute>(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
    route.setData(QStringLiteral("routertable"), kv::RouteList{connected});
    EXPECT_TRUE(route.toXml().contains(QStringLiteral("<rtable><route><destAddr>10.0.0.0</destAddr>"
                                                      "<destSubnet>255.0.0.0</destSubnet></route></rtable>")));
}

namespace {
// The packet is made by a function, so it is built only when its case runs. The link-state case
// relies on this, because it changes the shared device while building.
struct RoundTrip {
    const char* name;
    std::function<Packet()> make;
};
}  // namespace

TEST(PacketXmlTest, RoundTripsEveryItemKind)
{
    // Static, because the lambdas in the table capture nothing and can still name a static local.
    static Device device;
    static Port port;
    const RoundTrip cases[] = {
        {"echo without data", [] { return Packet(Packet::ECHO_REQUEST, A("10.0.0.1"), A("10.0.0.2")); }},
        {"no addresses, low ttl", [] {
             Packet p(Packet::BDPU_UPDATE);
             // A value other than the default shows that the time to live is really read and not
             // just left at 32.
             p.setTTL(3);
             p.setData(QStringLiteral("VLAN"), 1);
             p.setData(QStringLiteral("SWITCH_PRIORITY"), 32768);
             p.setData(QStringLiteral("MAC_ADDRESS"), kv::MacAddress(QStringLiteral("00e0.0c12.3f4e")));
             return p;
         }},
        {"escaped texts", [] {
             Packet p(Packet::VTP_UPDATE, A("1.1.1.1"), Address::BROADCAST_ADDRESS);
             // Markup characters, outer blanks, a key that itself needs escaping and letters
             // outside Latin-1 must come back unchanged. Trimming the text on reading would break
             // the spaced name.
             p.setData(QStringLiteral("vtpDomain"), QStringLiteral("a<b&c>\"d'"));
             p.setData(QStringLiteral("vtpServerName"), QStringLiteral("  spaced  "));
             p.setData(QStringLiteral("vtpRevisionNumber"), 7);
             p.setData(QStringLiteral("key & <odd>"), QStringLiteral("\u65e5\u672c"));
             // A VLAN without a name must not come back with one, so it stands next to a named
             // one.
             p.setData(QStringLiteral("vlanList"), kv::VlanList{kv::Vlan(1, std::nullopt), kv::Vlan(10, QStringLiteral("Sales & <Ops>"))});
             return p;
         }},
        {"hello", [] {
             Packet p(Packet::OSPF_HELLO, A("10.0.0.1"), A("224.0.0.5"));
             // 4294967296 is 2^32, one more than 32 bits can hold, so this item must travel as a
             // long. The priority next to it covers a negative integer.
             p.setData(QStringLiteral("hello area number"), qint64(4294967296LL));
             p.setData(QStringLiteral("OSPF_PRIORITY"), -1);
             p.setData(QStringLiteral("OSPF_STATE"), QStringLiteral("DR"));
             p.setData(QStringLiteral("OSPF_NEIGHBORS"), kv::OspfNeighborMap{{QStringLiteral("2.2.2.2"), QStringLiteral("FULL")}});
             p.setData(QStringLiteral("OSPF Authentication"),
                       kv::OspfAuthList{{QStringLiteral("1"), QStringLiteral("k&y")}, {QStringLiteral("2"), QStringLiteral("md5")}});
             return p;
         }},
        {"routing table", [] {
             Packet p(Packet::RIP_UPDATE, A("192.168.1.2"), Address::BROADCAST_ADDRESS);
             // The routes that follow differ in protocol and optional fields, so that a field
             // missing in one route is not filled from the route before it.
             auto eigrp = std::make_shared<kv::IPRoute>(A("172.16.0.0"), A("255.255.0.0"), std::nullopt);
             eigrp->markEigrp(100);
             eigrp->setSummary(true);
             eigrp->setCandidateDefault(true);
             auto bgp = std::make_shared<kv::IPRoute>(A("0.0.0.0"), A("0.0.0.0"), A("1.1.1.1"));
             bgp->markBgp();
             bgp->setAutonomousSystemsTraversed({{QStringLiteral("65001"), 65001}, {QStringLiteral("7"), 7}});
             auto ospf = std::make_shared<kv::IPRoute>(A("10.1.0.0"), A("255.255.0.0"), std::nullopt);
             // 8589934592 is 2^33, so the number kept with an OSPF route needs 64 bits too.
             ospf->markOspf(8589934592LL);
             auto onlyGateway = std::make_shared<kv::IPRoute>(A("10.2.0.0"), A("255.255.0.0"), std::nullopt);
             // A sender with only a gateway: address and mask are missing and must stay so.
             auto sender = std::make_shared<kv::IPConfig>();
             sender->setDefaultGateway(A("10.2.0.1"));
             onlyGateway->setSender(sender);
             p.setData(QStringLiteral("routertable"), kv::RouteList{ripRoute(), eigrp, bgp, ospf, onlyGateway});
             return p;
         }},
        {"link-state database", [] {
             // A stub entry has three states: true, false and no value. The table belongs to the
             // device, and the database writes it out through its owner.
             device.stubs = {{1, true}, {2, false}, {3, std::nullopt}};
             auto db = std::make_shared<kv::LsaDatabase>(&device);
             // The links are added straight into the map the database hands out for the area, so
             // no separate store step follows.
             kv::LsaDatabase::addLink(db->getRouterLinks(0), A("10.0.0.1"), A("1.1.1.1"));
             kv::LsaDatabase::addLink(db->getSummaryLinks(0), A("10.9.0.0"), A("2.2.2.2"));
             db->getRouterLinks(5);  // an area without links
             db->setDR(A("1.1.1.1"));
             db->addOspfNeighbor(A("2.2.2.2"), QStringLiteral("FULL/BDR"), 1);
             Packet p(Packet::OSPF_UPDATE, A("10.0.0.1"), A("10.0.0.2"));
             p.setData(Packet::OSPF_LSA_UPDATE, std::shared_ptr<kv::LsaDatabase>(db));
             return p;
         }},
        {"empty link-state database", [] {
             Packet p(Packet::OSPF_UPDATE);
             // Neither owner nor links: the writer has to manage without a router to ask for
             // stubs. The cast gives the constructor a null pointer of the right type.
             p.setData(Packet::OSPF_LSA_UPDATE, std::make_shared<kv::LsaDatabase>(static_cast<kv::Router*>(nullptr)));
             return p;
         }},
        {"relays and trace", [] {
             Packet p(Packet::TRACE_ROUTES, A("10.0.0.1"), A("10.0.0.9"));
             p.setData(Packet::TRACE_ROUTES, kv::AddressList{A("10.0.0.2"), A("10.0.0.1"), A("10.0.0.2")});
             // In a set the order carries no meaning, but the text does have one. Equal sets must
             // be written alike, or the comparison of the two texts would fail.
             p.setData(QStringLiteral("RELAYS"), kv::AddressSet{A("9.9.9.9"), A("10.0.0.1")});
             p.setData(QStringLiteral("RELAY_MASK"), A("255.255.255.0"));
             p.setData(QStringLiteral("defaultgateway"), A("10.0.0.254"));
             return p;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Packet original = c.make();
        const QString xml = original.toXml();
        const Packet back = PacketXmlReader::read(xml);
        // Comparing texts catches an item that was lost or changed on reading. It cannot show what
        // the writer left out both times, so other tests look at the values themselves.
        EXPECT_EQ(back.toXml(), xml);
        EXPECT_EQ(back.getType(), original.getType());
        EXPECT_EQ(back.getTTL(), original.getTTL());
        EXPECT_EQ(back.getSource(), original.getSource());
        EXPECT_EQ(back.getDestination(), original.getDestination());
    }
}

TEST(PacketXmlTest, ReadsBackTheDetailsThatMatter)
{
    Packet p(Packet::RIP_UPDATE);
    p.setData(QStringLiteral("vtpDomain"), QStringLiteral("a<b&c"));
    p.setData(QStringLiteral("routertable"), kv::RouteList{ripRoute()});
    // The two items hold the same number 5 and differ only in their C++ type. The item type in the
    // XML has to keep them apart, because getDataAs finds a value only under the type it was
    // stored with.
    p.setData(QStringLiteral("hello area number"), qint64(5));
    p.setData(QStringLiteral("OSPF_PRIORITY"), 5);
    const Packet back = PacketXmlReader::read(p.toXml());
    EXPECT_EQ(*back.getDataAs<QString>(QStringLiteral("vtpDomain")), QStringLiteral("a<b&c"));
    // A long stays a long and an integer an integer.
    EXPECT_NE(back.getDataAs<qint64>(QStringLiteral("hello area number")), nullptr);
    EXPECT_NE(back.getDataAs<qint32>(QStringLiteral("OSPF_PRIORITY")), nullptr);
    const auto* routes = back.getDataAs<kv::RouteList>(QStringLiteral("routertable"));
    // Both assertions stop the test before the first route is used, so a missing or empty table
    // gives a failure and not a crash.
    ASSERT_NE(routes, nullptr);
    ASSERT_EQ(routes->size(), 1);
    const kv::IPRoute& r = *routes->first();
    EXPECT_TRUE(r.isRIP2());
    EXPECT_EQ(r.getMetric(), 2);
    EXPECT_EQ(r.getNextHop(), A("192.168.1.2"));
    EXPECT_EQ(r.getLastProtocolUpdate(), 1700000000123);
    ASSERT_NE(r.getSender(), nullptr);
    EXPECT_EQ(r.getSender()->getSubnetMask(), A("255.255.255.0"));
    // A gateway that was never set comes back as no value, not as a zero address.
    EXPECT_FALSE(r.getSender()->getDefaultGateway().has_value());
}

TEST(PacketXmlTest, OfferTcpAndIsisItemsLoseWhatStaysBehind)
{
    static Device device;
    static Port port;
    Packet p(Packet::DHCP_OFFER, A("10.0.0.1"), Address::BROADCAST_ADDRESS);
    // The domain name is the one part of the offer that is not written, so the offer read back
    // equals the first one only with that field empty.
    p.setData(Packet::DHCP_OFFER, kv::DhcpOffer{A("10.0.0.5"), A("255.255.255.0"), A("10.0.0.1"), QStringLiteral("lab.example")});
    p.setData(QStringLiteral("TCP Data Packet"), static_cast<kv::Node*>(&device));
    // The key joins the port name and the area with a slash. The name S0/0 has a slash of its own,
    // so S0/0/49.0001 is divided at the last one, into S0/0 and 49.0001.
    p.setData(Packet::ISIS_LSA_UPDATE, kv::IsisLsaMap{{QStringLiteral("S0/0/49.0001"), &port}});
    const QString xml = p.toXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<item key=\"DHCP Offer\" type=\"dhcpoffer\"><kvIpConfig><address>10.0.0.5</address>"
                                            "<mask>255.255.255.0</mask><gateway>10.0.0.1</gateway></kvIpConfig></item>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("lab.example")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<item key=\"TCP Data Packet\" type=\"tcpdata\"><tcpData id=\"A\">2600 Router A</tcpData></item>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<isislsa><port key=\"S0/0\" area=\"49.0001\" >S0/0</port></isislsa>")));

    const Packet back = PacketXmlReader::read(xml);
    EXPECT_EQ(*back.getDataAs<kv::DhcpOffer>(Packet::DHCP_OFFER),
              (kv::DhcpOffer{A("10.0.0.5"), A("255.255.255.0"), A("10.0.0.1"), std::nullopt}));
    // The TCP item is written with the id and name of the device but gives no data on reading,
    // since there is no device to point to.
    EXPECT_EQ(back.getData(QStringLiteral("TCP Data Packet")), nullptr);
    // The IS-IS entry behaves differently: its key is put together again and kept, and only the
    // port pointer becomes null.
    EXPECT_EQ(*back.getDataAs<kv::IsisLsaMap>(Packet::ISIS_LSA_UPDATE), (kv::IsisLsaMap{{QStringLiteral("S0/0/49.0001"), nullptr}}));
}

TEST(PacketXmlTest, ReadsTheDatabaseWithoutAnOwner)
{
    Device device;
    device.stubs = {{1, true}, {3, std::nullopt}};
    auto db = std::make_shared<kv::LsaDatabase>(&device);
    kv::LsaDatabase::addLink(db->getRouterLinks(0), A("10.0.0.1"), A("1.1.1.1"));
    // Only the BDR is set, so a reader that mixed up the two roles or filled in the DR would be
    // noticed.
    db->setBDR(A("3.3.3.3"));
    Packet p(Packet::OSPF_UPDATE);
    p.setData(Packet::OSPF_LSA_UPDATE, db);
    const Packet back = PacketXmlReader::read(p.toXml());
    // This refers to the pointer stored inside the packet, so the packet has to outlive it.
    const auto& read = *back.getDataAs<std::shared_ptr<kv::LsaDatabase>>(Packet::OSPF_LSA_UPDATE);
    // No device is built for it: the stub table travels with the database and out again.
    EXPECT_EQ(read->getOwner(), nullptr);
    // The database has no router to ask, so it must answer from the table it was read with,
    // including the entry without a value.
    EXPECT_EQ(read->getOspfStubs(), device.stubs);
    EXPECT_EQ(back.toXml(), p.toXml());
    EXPECT_EQ(read->getAreas(), QList<qint64>{0});
    // The zero address is the fallback for a missing link; it differs from the expected address,
    // so a lost link fails the check.
    EXPECT_EQ(read->getRouterLinks(0).value(A("10.0.0.1"), Address::ZERO_ADDRESS), A("1.1.1.1"));
    EXPECT_FALSE(read->getDR().has_value());
    EXPECT_EQ(read->getBDR(), A("3.3.3.3"));
}

TEST(PacketXmlTest, RefusesMoreItemsThanTheFormHolds)
{
    auto packet = [](const QString& items) {
        return QStringLiteral("<kovrelpacket type=\"OSPF Update\" ttl=\"32\" source=\"null\" destination=\"null\"><map>")
            + items + QStringLiteral("</map> </kovrelpacket>");
    };
    // The content goes in unescaped, so a case can pass whole elements as well as plain text.
    auto item = [](const QString& key, const char* type, const char* content) {
        return QStringLiteral("<item key=\"") + key + QStringLiteral("\" type=\"") + QLatin1String(type)
            + QStringLiteral("\">") + QLatin1String(content) + QStringLiteral("</item>");
    };
    const char* db = "<lsaDb><ospfStubs><stub key=\"1\">true</stub></ospfStubs></lsaDb>";
    QString many;
    // Counting up to and including the limit gives one item too many; the loop after it stops at
    // exactly the limit. The keys k0, k1 and so on are distinct, so a repeated key cannot be the
    // cause of the refusal.
    for (int i = 0; i <= PacketXmlReader::MAX_ITEMS; ++i)
        many += item(QStringLiteral("k%1").arg(i), "string", "v");
    QString enough;
    for (int i = 0; i < PacketXmlReader::MAX_ITEMS; ++i)
        enough += item(QStringLiteral("k%1").arg(i), "string", "v");
    // Databases and routing tables are limited to one per packet by their type: a second one is
    // refused even under another key. A repeated key is refused even when the type is unknown and
    // the item would otherwise be skipped, so the key must be checked before the type is looked
    // at.
    const struct {
        const char* name;
        QString xml;
        bool accepted;
    } cases[] = {
        {"one database", packet(item(Packet::OSPF_LSA_UPDATE, "ospflsaupdate", db)), true},
        {"two databases", packet(item(Packet::OSPF_LSA_UPDATE, "ospflsaupdate", db) + item(QStringLiteral("x"), "ospflsaupdate", db)), false},
        {"a key twice", packet(item(QStringLiteral("vtpDomain"), "string", "a") + item(QStringLiteral("vtpDomain"), "string", "b")), false},
        {"a key twice, unknown type", packet(item(QStringLiteral("k"), "futurekind", "") + item(QStringLiteral("k"), "futurekind", "")), false},
        {"two routing tables", packet(item(QStringLiteral("routertable"), "routertable", "<rtable/>")
                                      + item(QStringLiteral("other"), "routertable", "<rtable/>")), false},
        {"as many items as allowed", packet(enough), true},
        {"one item more", packet(many), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted)
            EXPECT_NO_THROW(PacketXmlReader::read(c.xml));
        else
            EXPECT_THROW(PacketXmlReader::read(c.xml), kv::PacketFormatException);
    }
}

TEST(PacketXmlTest, ATimeToLiveReadIsBoundedByTheLocalMaximum)
{
    // Numbers outside 0 to 32 are pulled to the nearer end and not refused: 33 becomes 32 and -7
    // becomes 0. A peer therefore cannot give a packet a longer life than a local one has. Text
    // that is no number is an error instead, as the table of refused texts shows.
    const struct {
        const char* ttl;
        int read;
    } cases[] = {{"2147483647", 32}, {"33", 32}, {"32", 32}, {"5", 5}, {"0", 0}, {"-7", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ttl);
        const Packet p = PacketXmlReader::read(QStringLiteral("<kovrelpacket type=\"Echo Request\" ttl=\"")
                                               + QLatin1String(c.ttl)
                                               + QStringLiteral("\" source=\"10.0.0.1\" destination=\"10.0.0.2\"/>"));
        EXPECT_EQ(p.getTTL(), c.read);
    }
}

TEST(PacketXmlTest, SkipsUnknownItemTypesAndReadsNullAddresses)
{
    // The unknown item has an element inside, and the item behind it must still be read, so
    // skipping has to end at the matching closing tag. A blank address counts as none, just like
    // "null".
    const Packet p = PacketXmlReader::read(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kovrelpacket type=\"X\" ttl=\"4\" source=\"null\" destination=\" \">"
        "<map><item key=\"a\" type=\"futurekind\"><whatever/></item><item key=\"b\" type=\"string\"></item></map></kovrelpacket>"));
    EXPECT_FALSE(p.getSource().has_value());
    EXPECT_FALSE(p.getDestination().has_value());
    EXPECT_EQ(p.getData(QStringLiteral("a")), nullptr);
    // An item without content is still an item: the key is there with an empty text. The skipped
    // one leaves no key behind.
    EXPECT_EQ(*p.getDataAs<QString>(QStringLiteral("b")), QString());
}

TEST(PacketXmlTest, RefusesMalformedAndHostileText)
{
    const QString head = QStringLiteral("<kovrelpacket type=\"T\" ttl=\"32\" source=\"null\" destination=\"null\">");
    const QString tail = QStringLiteral(" </kovrelpacket>");
    // Puts the content into an otherwise valid packet, so that the item itself is the reason for
    // the refusal.
    auto item = [&](const QString& type, const QString& content) {
        return head + QStringLiteral("<map><item key=\"k\" type=\"") + type + QStringLiteral("\">") + content
            + QStringLiteral("</item></map>") + tail;
    };
    QString laughs = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">");
    // Ten copies per level: lol1 stands for 10 words, lol2 for 100 and lol9 for 10^9, about three
    // billion letters from a short text. The loop fills %1 with the level and %2 with the one
    // below it.
    laughs += QStringLiteral("<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">");
    for (int i = 2; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY lol%1 \"&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;\">")
                      .arg(i)
                      .arg(i - 1);
    laughs += QStringLiteral("]><kovrelpacket type=\"&lol9;\" ttl=\"1\"/>");
    // A hundred maps, one inside the other and none of them closed.
    QString deep = head;
    for (int i = 0; i < 100; ++i)
        deep += QStringLiteral("<map>");

    struct Case {
        const char* name;
        QString xml;
    } cases[] = {
        {"billion laughs", laughs},
        {"external entity", QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                           "<kovrelpacket type=\"&x;\" ttl=\"1\"/>")},
        {"doctype without subset", QStringLiteral("<!DOCTYPE kovrelpacket SYSTEM \"http://example.invalid/p.dtd\"><kovrelpacket type=\"a\" ttl=\"1\"/>")},
        {"empty", QString()},
        {"not xml", QStringLiteral("hello")},
        {"truncated", (head + QStringLiteral("<map><item key=\"k\" type=\"string\">v</item>")).left(60)},
        {"unclosed map", head + QStringLiteral("<map>") + tail},
        {"two roots", head + tail + head + tail},
        {"deep nesting", deep},
        {"wrong root", QStringLiteral("<packet type=\"a\" ttl=\"1\"/>")},
        {"missing type", QStringLiteral("<kovrelpacket ttl=\"1\"/>")},
        {"missing ttl", QStringLiteral("<kovrelpacket type=\"a\"/>")},
        {"bad ttl", QStringLiteral("<kovrelpacket type=\"a\" ttl=\"x\"/>")},
        {"bad source", QStringLiteral("<kovrelpacket type=\"a\" ttl=\"1\" source=\"1.2.3.256\"/>")},
        {"wrong element in root", head + QStringLiteral("<data/>") + tail},
        {"wrong element in map", head + QStringLiteral("<map><entry key=\"k\" type=\"string\">v</entry></map>") + tail},
        {"item without key", head + QStringLiteral("<map><item type=\"string\">v</item></map>") + tail},
        {"text in map", head + QStringLiteral("<map>stray</map>") + tail},
        {"integer that is no number", item(QStringLiteral("integer"), QStringLiteral("abc"))},
        {"integer out of range", item(QStringLiteral("integer"), QStringLiteral("4294967296"))},
        {"long that is no number", item(QStringLiteral("long"), QStringLiteral("1.5"))},
        {"bad ipaddress", item(QStringLiteral("ipaddress"), QStringLiteral("10.0.0"))},
        {"bad macaddress", item(QStringLiteral("macaddress"), QStringLiteral("zzzz.0.0"))},
        {"string with markup", item(QStringLiteral("string"), QStringLiteral("<b>x</b>"))},
        {"routertable without rtable", item(QStringLiteral("routertable"), QStringLiteral("<routes/>"))},
        {"route without mask", item(QStringLiteral("routertable"), QStringLiteral("<rtable><route><destAddr>10.0.0.0</destAddr></route></rtable>"))},
        {"route with odd element", item(QStringLiteral("routertable"),
                                        QStringLiteral("<rtable><route><destAddr>10.0.0.0</destAddr><destSubnet>255.0.0.0</destSubnet><colour/></route></rtable>"))},
        {"route with bad flag", item(QStringLiteral("routertable"),
                                     QStringLiteral("<rtable><route><destAddr>10.0.0.0</destAddr><destSubnet>255.0.0.0</destSubnet><rip2>yes</rip2></route></rtable>"))},
        {"lsa with bad link", item(QStringLiteral("ospflsaupdate"),
                                   QStringLiteral("<lsaDb><linkAreas><area id=\"0\"><rlaLinks><link id=\"x\" rid=\"1.1.1.1\"/></rlaLinks></area></linkAreas></lsaDb>"))},
        {"lsa with odd part", item(QStringLiteral("ospflsaupdate"), QStringLiteral("<lsaDb><ospf/></lsaDb>"))},
        {"vlan without id", item(QStringLiteral("vlanlist"), QStringLiteral("<vlans><vlan>x</vlan></vlans>"))},
        {"relay that is no address", item(QStringLiteral("relays"), QStringLiteral("<address>x</address>"))},
        {"trace with odd element", item(QStringLiteral("traceroutes"), QStringLiteral("<hop>1.1.1.1</hop>"))},
        {"offer with odd element", item(QStringLiteral("dhcpoffer"), QStringLiteral("<kvIpConfig><domain>x</domain></kvIpConfig>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The line after this is reached only if nothing was thrown. An exception of another
            // type is not caught here and fails the test as well.
            PacketXmlReader::read(c.xml);
            ADD_FAILURE() << "accepted";
        } catch (const kv::PacketFormatException& e) {
            // Whichever step refuses the text, the message starts the same way.
            EXPECT_TRUE(e.getMessage().startsWith(QStringLiteral("Invalid packet XML: "))) << e.what();
        }
    }
    EXPECT_THROW(PacketXmlReader::read(QByteArray(PacketXmlReader::MAX_INPUT_BYTES + 1, ' ')), kv::PacketFormatException);
}

TEST(PacketXmlTest, HostileTextThatPassesTheTextSearchMeetsTheParserGuards)
{
    // The entities grow tenfold: a has 10 letters, b 100, c 1000 and d 10000.
    const QString laughs = QStringLiteral(
        "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<kovrelpacket type=\"&d;\" ttl=\"1\"/>");
    const QString external = QStringLiteral(
        "<!DOCTYPE p [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><kovrelpacket type=\"&x;\" ttl=\"1\"/>");
    // Writes two bytes for each UTF-16 unit: "<" becomes 3C 00 in little-endian and 00 3C in
    // big-endian order. The zero bytes pull the letters of a keyword apart, so a search for plain
    // bytes does not find it. The mark in front is FF FE or FE FF and is given with its length of
    // 2.
    auto utf16 = [](const QString& text, QSysInfo::Endian order, bool bom) {
        QByteArray out;
        if (bom)
            out += order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(order == QSysInfo::LittleEndian ? lo : hi).append(order == QSysInfo::LittleEndian ? hi : lo);
        }
        return out;
    };
    // Used without a byte order mark, so the parser has to work out the order from the first bytes
    // of the declaration.
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    const QString refused = QStringLiteral("a DOCTYPE is not allowed");
    // The UTF-16 cases hold a proper DOCTYPE and must be refused for exactly that reason. In XML
    // the keyword is upper case and follows "<!" directly, so the other spellings are plain syntax
    // errors and only the start of the message is checked.
    const struct {
        const char* name;
        QByteArray bytes;
        const QString* reason;  // none: any parse error
    } cases[] = {
        {"UTF-16LE billion laughs", utf16(laughs, QSysInfo::LittleEndian, true), &refused},
        {"UTF-16BE billion laughs", utf16(laughs, QSysInfo::BigEndian, true), &refused},
        {"UTF-16LE external entity", utf16(external, QSysInfo::LittleEndian, true), &refused},
        {"UTF-16BE declared, no mark", utf16(declared + external, QSysInfo::BigEndian, false), &refused},
        {"lower-case doctype", QByteArray("<!doctype p [<!entity x \"y\">]><kovrelpacket type=\"&x;\" ttl=\"1\"/>"), nullptr},
        {"mixed-case doctype", QByteArray("<!DocType p [<!Entity x \"y\">]><kovrelpacket type=\"&x;\" ttl=\"1\"/>"), nullptr},
        {"blank inside the doctype", QByteArray("<! DOCTYPE p [<! ENTITY x \"y\">]><kovrelpacket type=\"&x;\" ttl=\"1\"/>"), nullptr},
        {"line break inside the doctype", QByteArray("<!\nDOCTYPE p [<!\tENTITY x \"y\">]><kovrelpacket type=\"&x;\" ttl=\"1\"/>"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // None of these is caught before the parser.
        ASSERT_FALSE(c.bytes.contains("<!DOCTYPE") || c.bytes.contains("<!ENTITY"));
        try {
            PacketXmlReader::read(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const kv::PacketFormatException& e) {
            EXPECT_TRUE(e.getMessage().startsWith(QStringLiteral("Invalid packet XML: "))) << e.what();
            if (c.reason) {
                EXPECT_EQ(e.getMessage().toStdString(), (QStringLiteral("Invalid packet XML: ") + *c.reason).toStdString());
            }
        }
    }
}

// A text the parser cannot read names where it broke; a refusal of the reader
// itself gives only its reason.
TEST(PacketXmlTest, AFailureNamesWhereTheTextBrokeOrWhyItWasRefused)
{
    // The root counts as a level too, so the maps added by the loop bring the nesting to one above
    // the limit.
    QByteArray deep = "<kovrelpacket type=\"a\" ttl=\"1\">";
    for (int i = 0; i < PacketXmlReader::MAX_DEPTH; ++i)
        deep += "<map>";
    // The short text is 36 characters long, 31 for the root tag and 5 for the map, so the parser
    // reports the end of input at column 37. The deep text is not closed either, but the depth
    // limit stops it before its end is reached, and its message has no line or column.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* failure;
    } cases[] = {
        {"not XML", "hello", "Invalid packet XML: line 1, column 1: invalid document structure"},
        {"cut short", "<kovrelpacket type=\"a\" ttl=\"1\"><map>",
         "Invalid packet XML: line 1, column 37: input ended before all started tags were ended; last tag started is "
         "'map'"},
        {"nested too deeply", deep, "Invalid packet XML: elements nested too deeply"},
    };
    for (const auto& c : cases) {
        // Stays in place if the text is accepted, so that case shows up as a mismatch with the
        // expected message.
        QString failure = QStringLiteral("no failure");
        try {
            PacketXmlReader::read(c.bytes);
        } catch (const kv::PacketFormatException& e) {
            failure = e.getMessage();
        }
        EXPECT_EQ(failure.toStdString(), c.failure) << c.name;
    }
}
