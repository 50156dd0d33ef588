/*
 * Networks are built in memory, written out as XML and read back, and the loaded copy is compared
 * with what was set up. Most tests fill the fixture's network through add and kvtest::cable, call
 * roundTrip once, and then look devices up again by type and id, because pointers into the first
 * network say nothing about the loaded one. The first network stays alive after the trip, so some
 * checks compare both directly. Two tests look at output text instead: one at the layout of a
 * dumped element tree, the other at whether repeated runs write equal bytes in three dialects.
 */
#include "xml/XmlTestKit.h"

#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "util/Clock.h"
#include "util/Random.h"
#include "xml/NetworkDocumentParser.h"

#include <QHashSeed>
#include <QRegularExpression>

using namespace kv;
using kvtest::ip;

namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class RoundTripTest : public kvtest::NetworkFileTest {};

TEST_F(RoundTripTest, EmptyNetworkKeepsFrame)
{
    network.setBackgroundColorRGB(-1);
    // The network holds no router, so a counter of 2 can only come back if the counter itself is
    // saved and not recounted from the devices.
    network.setRouter2600Counter(2);
    network.setSleuthixEnabled(false);
    network.setPassword(QStringLiteral("s3cret"));
    const QByteArray text = kvtest::toBytes(network);
    // The tag is searched without its closing bracket, so an element with attributes would be
    // found too. An empty network must leave the element out altogether.
    EXPECT_FALSE(text.contains("<devices")) << text.constData();
    EXPECT_TRUE(text.contains("sxEnabled=\"false\""));
    // The password must not stand in the file as typed, yet the load below has to return it, so
    // the file needs a form that can be turned back.
    EXPECT_FALSE(text.contains("s3cret"));
    Network& back = roundTrip();
    EXPECT_EQ(back.getName(), QStringLiteral("lab"));
    EXPECT_EQ(back.getRouter2600Counter(), 2);
    EXPECT_EQ(back.getBackgroundColorRGB(), -1);
    EXPECT_FALSE(back.isSleuthixEnabled());
    EXPECT_EQ(back.getPassword(), std::optional<QString>(QStringLiteral("s3cret")));
}

TEST_F(RoundTripTest, DevicesKeepIdsOrderedByModel)
{
    auto& r = add(std::make_unique<Router2600>());
    add(std::make_unique<Host>());
    add(std::make_unique<Confluo>());
    add(std::make_unique<Host>());
    r.setPoint(QPoint(40, 60));
    // Index 1 is the first host, as devices are listed here in the order they were added. After
    // the load that same host is at index 0.
    kvtest::cable(r, "F0/0", *network.getNodes().at(1), "E0/0");
    // Both flags are set after the cabling, so whatever connecting a cable does to them cannot
    // decide what is saved.
    r.setChanged(true);
    dynamic_cast<AbstractNode*>(network.getNodes().at(1))->setChanged(false);
    Network& back = roundTrip();
    QStringList seen;
    for (Node* n : back.getNodes())
        seen << n->getType() + QLatin1Char(' ') + n->getId().value_or(QString());
    // The file groups devices by model: router, host, Confluo, host comes back as both hosts, then
    // the router, then the Confluo. Within a model the order of adding stays, which keeps Host A
    // ahead of Host B. Code that holds a list index across a save would therefore reach another
    // device.
    EXPECT_EQ(seen, (QStringList{"Host A", "Host B", "2600 Router A", "Confluo A"}));
    auto* r2 = dynamic_cast<Router2600*>(back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->getPoint(), std::optional<QPoint>(QPoint(40, 60)));
    EXPECT_TRUE(r2->hasChanged());
    // A cabled device saved unchanged reads back unchanged.
    EXPECT_FALSE(dynamic_cast<AbstractNode*>(back.getNodes().at(0))->hasChanged());
    // The loaded router already has id A, so the next one of its model must become B. Numbering
    // that started afresh after a load would give out A twice.
    back.add(std::make_unique<Router2600>());
    EXPECT_EQ(back.getNodes().last()->getId(), std::optional<QString>(QStringLiteral("B")));
}

// Each of these was lost or broken by a save and load.
TEST_F(RoundTripTest, MendedFaultsSurvive)
{
    auto& r = add(std::make_unique<Router2600>());
    Config& store = *r.getRunningConfig();
    // The colons belong to the password. They must come back inside the value without cutting it
    // short or disturbing the level 15 and the encrypted flag stored with it.
    store.put(QStringLiteral("ENABLE_PASSWORD"), ConfigValue(Password(QStringLiteral("a:b::c"), QStringLiteral("15"), true)));
    // This password has no level, and it must read back with none, not with an empty or default
    // one.
    store.put(QStringLiteral("LINE_CON_PASSWORD"), ConfigValue(Password(QStringLiteral("plain"))));
    AccessList* list = r.createAccessList(101);
    AccessListEntry entry(true, ip("10.0.0.1"));
    entry.setDestAddress(ip("10.0.0.9"));
    entry.setIsDestinationHost(true);
    entry.setProtocol(QStringLiteral("tcp"));
    list->addEntry(entry);
    r.setRip2Running(true);
    // Switching RIP version 2 on is what makes the protocol object available. The cast is checked
    // first because the next statement dereferences the same result.
    ASSERT_NE(dynamic_cast<RipProtocol*>(r.getRunningConfig()->getRipProtocol()), nullptr);
    dynamic_cast<RipProtocol*>(r.getRunningConfig()->getRipProtocol())->setDefaultInfoOriginate(true);
    auto& r32 = add(std::make_unique<Router3200>());
    r32.getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("Edge"));
    add(std::make_unique<WirelessHost>());

    Network& back = roundTrip();
    auto* r2 = dynamic_cast<Router*>(back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_NE(r2, nullptr);
    const auto enable = r2->getRunningConfig()->getPassword(QStringLiteral("ENABLE_PASSWORD"));
    ASSERT_TRUE(enable);
    EXPECT_EQ(enable->getValueIgnoreEncryption(), QStringLiteral("a:b::c"));
    EXPECT_EQ(enable->getLevel(), std::optional<QString>(QStringLiteral("15")));
    EXPECT_TRUE(enable->isEncrypted());
    const auto con = r2->getRunningConfig()->getPassword(QStringLiteral("LINE_CON_PASSWORD"));
    ASSERT_TRUE(con);
    EXPECT_EQ(con->getLevel(), std::nullopt);
    ASSERT_NE(r2->getAccessList(101), nullptr);
    EXPECT_TRUE(r2->getAccessList(101)->getEntries().at(0).isDestinationHost());
    EXPECT_TRUE(r2->isRIP2Running());
    const auto* rip = dynamic_cast<const RipProtocol*>(r2->getRunningConfig()->getRipProtocol());
    ASSERT_NE(rip, nullptr);
    EXPECT_TRUE(rip->isDefaultInfoOriginate()) << "RIP default-information survives a save";
    auto* edge = back.getNode(QStringLiteral("3200 Router"), QStringLiteral("A"));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getRunningConfig()->getString(QString(Node::HOSTNAME)), QStringLiteral("Edge"));
    EXPECT_NE(back.getNode(QStringLiteral("Wireless Host"), QStringLiteral("A")), nullptr);
    // The counters belong to the network and not to a device, so they are checked apart from the
    // lookups. One device of each model was added, hence 1.
    EXPECT_EQ(back.getRouter3200Counter(), 1);
    EXPECT_EQ(back.getWirelessHostCounter(), 1);
}

TEST_F(RoundTripTest, PortsCablesAndRoutingData)
{
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    auto& sw = add(std::make_unique<Switch2950>());
    auto& h = add(std::make_unique<Host>());
    sw.buildSpanningTree();
    kvtest::cable(r1, "S0/0", r2, "S0/0");
    kvtest::cable(r1, "F0/0", sw, "F0/1");
    kvtest::cable(h, "E0/0", sw, "F0/2");
    // r1 is the first end given to the serial cable, so it is the initiating side and gets the
    // clock. After the load the side reads "source" and hasClock holds for S0/0 of r1.
    r1.getInterface(QStringLiteral("S0/0"))->getConnection()->setClockSide(QString(Connection::INITIATER_HAS_CLOCK));

    auto* s00 = dynamic_cast<SerialInterface*>(r1.getInterface(QStringLiteral("S0/0")));
    s00->getIPConfig().setIPAddress(ip("10.1.1.1"), ip("255.255.255.252"));
    s00->setClockRate(64000);
    s00->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    s00->setDlcis({102, 103});
    // The route and the map entry both use DLCI 102, which is in the list set just before. The
    // subinterface added further down takes the same number.
    s00->addFrameRelayRoute(FrameRelayRoute(102, 201, QStringLiteral("S0/1")));
    s00->addFrameRelayMapEntry(ip("10.1.1.2"), 102);
    // Angle brackets, the ampersand and quotes have to be escaped in XML. The line ending needs
    // care as well: an XML reader turns a raw carriage return and line feed into a single line
    // feed, so the return must be written as a character reference for the text to come back
    // equal.
    s00->setDescription(QStringLiteral("to R2 <wan> & \"core\"\r\n"));
    s00->setOspfHelloInterval(5);
    auto sub = std::make_unique<SubInterface>(QStringLiteral("S0/0.102"), s00);
    sub->getIPConfig().setIPAddress(ip("10.2.2.1"), ip("255.255.255.0"));
    sub->setDlci(102);
    // Ownership passes to the serial port here, so the address and the DLCI are set before the
    // move.
    s00->addSubInterface(std::move(sub));
    auto loop = std::make_unique<LoopbackInterface>(7, &r1);
    loop->getIPConfig().setIPAddress(ip("1.1.1.1"), ip("255.255.255.255"));
    r1.getRunningPorts()->add(std::move(loop));
    s00->setShutdown(false);
    r2.getInterface(QStringLiteral("S0/0"))->setShutdown(false);
    ASSERT_TRUE(r1.addRoute(ip("192.168.5.0"), ip("255.255.255.0"), ip("10.1.1.2")));
    ASSERT_TRUE(r1.getRoutingTable().contains(QStringLiteral("192.168.5.0/24")));
    r1.addDefaultNetwork(ip("10.0.0.0"));
    r1.addOspfStubArea(5, std::nullopt);
    auto ospf = r1.newProcess(RoutingProtocol::Ospf, 7);
    ospf->addNetworkStatement(QStringLiteral("10.0.0.0/0.255.255.255"),
                              IPProtocol::NetworkStatement{ip("10.0.0.0"), ip("0.255.255.255"), 5});
    // The raw pointer is taken before the move below empties ospf. The passive setting has to name
    // the very process object that the router now owns.
    IPProtocol* ospfRaw = ospf.get();
    r1.addOspfProtocol(std::move(ospf));
    r1.getInterface(QStringLiteral("F0/0"))->setPassive(ospfRaw, true);
    r1.getRunningConfig()->getNat()->addNatPool(QStringLiteral("pub"), ip("200.0.0.1"), ip("200.0.0.9"),
                                                ip("255.255.255.0"));
    // The second slot is left empty on purpose for the check after the load, where it must still
    // be empty and not have become an address.
    r1.getRunningConfig()->getNat()->getStatisticsTranslationMap()[ip("10.0.0.5")] = {ip("200.0.0.1"), std::nullopt};
    DhcpPoolEntry pool(QStringLiteral("lan"));
    pool.setNetwork(ip("192.168.1.0"), ip("255.255.255.0"));
    pool.setDomainName(QStringLiteral("lab.example"));
    r1.getRunningConfig()->getDhcpPools().insert(QStringLiteral("lan"), pool);
    // Excluded ranges (first address to last) and the leases handed out.
    r1.getRunningConfig()->getDhcpExcluded().insert(QStringLiteral("192.168.1.1"), ip("192.168.1.9"));
    // A range of one address has the same first and last address.
    r1.getRunningConfig()->getDhcpExcluded().insert(QStringLiteral("192.168.1.200"), ip("192.168.1.200"));
    r1.getRunningConfig()->getDhcpBindings().insert(QStringLiteral("192.168.1.10"),
                                                   MacAddress(QStringLiteral("0001.0002.0003")));
    r1.getRunningConfig()->getOspfLsaDatabase()->addOspfNeighbor(ip("2.2.2.2"), QStringLiteral("DR"), 1);
    sw.addVlan(10, QStringLiteral("staff"));
    auto* f3 = dynamic_cast<FastEthernetInterface*>(sw.getInterface(QStringLiteral("F0/3")));
    f3->setVlanId(10);
    f3->setTrunkMode(QString(FastEthernetInterface::TRUNK_ON));
    f3->excludeVlan(5);
    f3->getSecureMACAddresses().insert(QStringLiteral("00aa.00bb.00cc"));
    sw.getRunningConfig()->getMacAddressTable().insert(
        QStringLiteral("0001.0002.0003"), MacAddressTableEntry(MacAddress(QStringLiteral("0001.0002.0003")), 1,
                                                               QStringLiteral("F0/3"), 10));
    h.getInterface(QStringLiteral("E0/0"))->getIPConfig().setIPAddress(ip("192.168.1.5"), ip("255.255.255.0"));
    // The lambda lets the attachment get its position before it is handed to the network.
    network.addAttachment([] {
        Attachment a(QStringLiteral("notes.txt"), QByteArray(100, 'x'));
        a.setPoint(QPoint(40, 60));
        return a;
    }());

    // Base64 makes 34 groups of 4 characters out of 100 bytes, 136 in all, so the data fills one
    // line of 76 and one of 60.
    const QByteArray text = kvtest::toBytes(network);
    // 100 bytes of Base64 in lines of 76 characters, each ended by a line feed.
    EXPECT_TRUE(text.contains("<attachmentData>" + QByteArray(100, 'x').toBase64().left(76) + "\n"
                              + QByteArray(100, 'x').toBase64().mid(76) + "\n</attachmentData>"));
    Network& back = roundTrip();
    auto* b1 = dynamic_cast<Router*>(back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_NE(b1, nullptr);
    auto* bs = dynamic_cast<SerialInterface*>(b1->getInterface(QStringLiteral("S0/0")));
    ASSERT_NE(bs->getConnection(), nullptr);
    // The pointers are compared, not the contents: both routers must share one connection object,
    // or a change made at one end would not be seen at the other.
    EXPECT_EQ(bs->getConnection(),
              back.getNode(QStringLiteral("2600 Router"), QStringLiteral("B"))->getInterface(QStringLiteral("S0/0"))->getConnection());
    EXPECT_EQ(bs->getConnection()->getClockSide(), std::optional<QString>(QStringLiteral("source")));
    EXPECT_TRUE(bs->hasClock());
    EXPECT_EQ(bs->getClockRate(), 64000);
    EXPECT_EQ(bs->getDescription(), std::optional<QString>(QStringLiteral("to R2 <wan> & \"core\"\r\n")));
    EXPECT_EQ(bs->getSubInterface(QStringLiteral("S0/0.102"))->getDlci(), 102);
    EXPECT_EQ(bs->getOspfHelloInterval(), 5);
    ASSERT_NE(b1->getInterface(QStringLiteral("LOOPBACK/7")), nullptr);
    EXPECT_TRUE(b1->getRoutingTable().contains(QStringLiteral("192.168.5.0/24")));
    // The fallback of true tells a lost area from a kept one. If area 5 were missing, value would
    // return true and the check would fail, while an area stored without a setting gives nullopt.
    EXPECT_EQ(b1->getOspfStubs().value(5, true), std::nullopt);
    IPProtocol* ospf7 = b1->findOspfProtocol(7);
    ASSERT_NE(ospf7, nullptr);
    // A passive setting refers to a process object, so the loaded port must point to the loaded
    // process number 7, not to the one in the first network.
    EXPECT_TRUE(b1->getInterface(QStringLiteral("F0/0"))->isPassive(ospf7));
    EXPECT_EQ(b1->getRunningConfig()->getNat()->getStatisticsTranslationMap().at(ip("10.0.0.5"))[1], std::nullopt);
    const QMap<QString, Address> excluded{{QStringLiteral("192.168.1.1"), ip("192.168.1.9")},
                                          {QStringLiteral("192.168.1.200"), ip("192.168.1.200")}};
    EXPECT_EQ(b1->getRunningConfig()->getDhcpExcluded(), excluded);
    ASSERT_EQ(b1->getRunningConfig()->getDhcpBindings().keys(), QStringList{QStringLiteral("192.168.1.10")});
    EXPECT_EQ(b1->getRunningConfig()->getDhcpBindings().first().toString(),
              MacAddress(QStringLiteral("0001.0002.0003")).toString());
    EXPECT_EQ(back.getAttachment(QStringLiteral("notes.txt"))->getPoint(), std::optional<QPoint>(QPoint(40, 60)));
    auto* bsw = dynamic_cast<Switch2950*>(back.getNode(QStringLiteral("2950 Switch"), QStringLiteral("A")));
    ASSERT_NE(bsw, nullptr);
    // buildSpanningTree was called on the first switch only, so the loaded one must have its
    // spanning tree working again through the load alone.
    EXPECT_TRUE(bsw->getSpanningTreeProtocol().isSendingPackets());
    EXPECT_EQ(bsw->getVlan(10)->getName(), QStringLiteral("staff"));
}

TEST_F(RoundTripTest, DumpShowsTheTree)
{
    XmlElement root(QStringLiteral("network"));
    root.setAttribute(QStringLiteral("networkName"), QStringLiteral("n"));
    root.add(QStringLiteral("hostCounter"), QStringLiteral("3"));
    // Each level of nesting indents by three spaces, and attributes and text values stand two
    // further in than their owner. The root is at 3 and its attribute at 5, the child at 6, its
    // text line at 9 and the value at 11. The length counts the characters of the text, 1 for "3".
    EXPECT_EQ(XMLWriter::dump(root), QStringLiteral("DOCUMENT\n   ELEMENT: network\n     ATTRIBUTE networkName=\"n\"\n"
                                                    "      ELEMENT: hostCounter\n         TEXT length=1\n           3\n"));
}

TEST_F(RoundTripTest, HeldBackSettingsRunAfterThePorts)
{
    auto& h = add(std::make_unique<Host>());
    // The flag goes straight into the configuration, as does the OSPF one below, so the state the
    // loaded devices report has to come from the saved settings.
    h.getRunningConfig()->putBoolean(QString(Node::IS_DHCP_SEARCH_RUNNING), true);
    auto& r = add(std::make_unique<Router2600>());
    r.getRunningConfig()->putBoolean(QString(Node::IS_OSPF_RUNNING), true);
    Network& back = roundTrip();
    // For an index past the end, value gives a null pointer, so a lost host fails the assertion
    // instead of reading outside the list.
    auto* host = dynamic_cast<EndHost*>(back.getNodes().value(0));
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isDhcpSearchRunning());
    auto* router = dynamic_cast<Router*>(back.getNodes().value(1));
    EXPECT_TRUE(router->isOspfRunning());
}

}  // namespace

TEST_F(RoundTripTest, RoutingProcessSettingsSurvive)
{
    auto& r = add(std::make_unique<Router2600>());
    Config& store = *r.getRunningConfig();
    // The map key repeats the process number given to newProcess, and the checks after the load
    // look each process up by that number.
    store.getIgrpProtocols()[10] = r.newProcess(RoutingProtocol::Igrp, 10);
    dynamic_cast<IgrpProtocol&>(*store.getIgrpProtocols()[10]).setVariance(4);
    store.getEigrpProtocols()[20] = r.newProcess(RoutingProtocol::Eigrp, 20);
    auto& eigrp = dynamic_cast<EigrpProtocol&>(*store.getEigrpProtocols()[20]);
    eigrp.setVariance(2);
    eigrp.setHelloInterval(7);
    eigrp.setHoldTime(21);
    eigrp.setBandwidthPercent(30);
    store.getOspfProtocols()[1] = r.newProcess(RoutingProtocol::Ospf, 1);
    auto& ospf = dynamic_cast<OspfProtocol&>(*store.getOspfProtocols()[1]);
    ospf.addAreaAuthentication(3);
    ospf.setDefaultInfoOriginate(true);
    // The new process lands in the router's running configuration, which is the object store
    // refers to, so it can be fetched from there.
    r.createBgpProtocol(100);
    auto& bgp = dynamic_cast<BgpProtocol&>(*store.getBgpProtocol());
    bgp.addNeighbor(ip("10.1.1.2"), 200);
    bgp.setSynchronization(false);
    // No call here creates the IS-IS process; the router hands one out when asked.
    auto& isis = dynamic_cast<IsisProtocol&>(*r.getIsisProtocol());
    isis.addNET(ip("49.0.0.0"), ip("0.0.0.1"), ip("0.0.0.0"));
    isis.setLevel(2, false);

    Network& back = roundTrip();
    auto* r2 = dynamic_cast<Router*>(back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_NE(r2, nullptr);
    Config& s2 = *r2->getRunningConfig();
    // On a number that was not loaded, operator[] inserts an empty pointer. This check, like those
    // for EIGRP and OSPF, must therefore come before the dereference.
    ASSERT_TRUE(s2.getIgrpProtocols()[10]);
    EXPECT_EQ(dynamic_cast<IgrpProtocol&>(*s2.getIgrpProtocols()[10]).getVariance(), 4);
    ASSERT_TRUE(s2.getEigrpProtocols()[20]);
    const auto& e2 = dynamic_cast<EigrpProtocol&>(*s2.getEigrpProtocols()[20]);
    // Comparing the four numbers as one list makes a failure print them all, in the order
    // variance, hello interval, hold time, bandwidth percent.
    EXPECT_EQ((std::vector<int>{e2.getVariance(), e2.getHelloInterval(), e2.getHoldTime(), e2.getBandwidthPercent()}),
              (std::vector<int>{2, 7, 21, 30}));
    ASSERT_TRUE(s2.getOspfProtocols()[1]);
    const auto& o2 = dynamic_cast<OspfProtocol&>(*s2.getOspfProtocols()[1]);
    EXPECT_TRUE(o2.hasAreaAuthentication(3));
    EXPECT_TRUE(o2.isDefaultInfoOriginate());
    const auto* b2 = dynamic_cast<BgpProtocol*>(s2.getBgpProtocol());
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->getNeighborStatements().value(QStringLiteral("10.1.1.2")), 200);
    EXPECT_FALSE(b2->isSynchronization());
    const auto* i2 = dynamic_cast<IsisProtocol*>(r2->getIsisProtocol());
    ASSERT_NE(i2, nullptr);
    EXPECT_EQ(i2->getNets().size(), 1);
    EXPECT_EQ(i2->getLevel(), 2);
    EXPECT_EQ(i2->getSystemIdString(), isis.getSystemIdString());
}

namespace {

// Port security is read as the file holds it: switching it on while reading
// learns no sticky addresses from the MAC table, and re-made cables neither
// learn addresses nor count violations.
TEST_F(RoundTripTest, PortSecurityIsReadAsTheFileHoldsIt)
{
    auto& sw = add(std::make_unique<Switch2950>());
    sw.buildSpanningTree();
    auto& h1 = add(std::make_unique<Host>());
    auto& h2 = add(std::make_unique<Host>());
    auto& h3 = add(std::make_unique<Host>());
    auto port = [&sw](const char* name) { return sw.getInterface(QString::fromLatin1(name)); };
    for (const char* name : {"F0/2", "F0/3", "F0/4"}) {
        port(name)->setSecurityEnabled(true);
        port(name)->setSecurityMacAddrSticky(true);
    }
    // Saved before any host was cabled: the startup ports hold no address.
    sw.copyRunStart();
    // The single allowed place is filled by hand before the cable is plugged in. The address of h3
    // is then one too many, which counts one violation and shuts the port down.
    port("F0/4")->setMaximumSecureAddresses(1);
    port("F0/4")->getSecureMACAddresses().insert(QStringLiteral("0000.0000.0001"));
    kvtest::cable(h1, "E0/0", sw, "F0/2");
    kvtest::cable(h2, "E0/0", sw, "F0/3");
    kvtest::cable(h3, "E0/0", sw, "F0/4");
    // A sticky address removed by hand; the violation on F0/4 cleared by hand.
    port("F0/3")->getSecureMACAddresses().clear();
    ASSERT_TRUE(port("F0/4")->isShutDown());
    // Bringing the port up leaves the violation count at 1. The loaded port must show exactly
    // that: up, with 1 violation. A re-made cable that was checked again would shut it or raise
    // the count to 2.
    port("F0/4")->setShutdown(false);
    // The table still has entries for a load to learn from, so the emptied F0/3 would show it if
    // sticky learning ran while the file was read.
    ASSERT_EQ(sw.getRunningConfig()->getMacAddressTable().size(), 3);

    Network& back = roundTrip();
    auto* sw2 = dynamic_cast<Switch2950*>(back.getNode(sw.getType(), sw.getId()));
    ASSERT_NE(sw2, nullptr);
    const auto secure = [](NodePorts* ports, const char* name) {
        return ports->getInterface(QString::fromLatin1(name))->getSecureMACAddresses();
    };
    // Startup and running ports are separate sets. F0/2 must be empty in the startup set, copied
    // before the cabling, and hold what it learned in the running one.
    EXPECT_EQ(secure(sw2->getStartupPorts(), "F0/2"), std::set<QString>{});
    EXPECT_EQ(secure(sw2->getRunningPorts(), "F0/2"), port("F0/2")->getSecureMACAddresses());
    EXPECT_EQ(secure(sw2->getRunningPorts(), "F0/3"), std::set<QString>{});
    NodeInterface* f04 = sw2->getInterface(QStringLiteral("F0/4"));
    EXPECT_FALSE(f04->isShutDown());
    EXPECT_EQ(f04->getSecurityViolations(), 1);
    EXPECT_EQ(f04->getSecureMACAddresses(), std::set<QString>{QStringLiteral("0000.0000.0001")});
}

// The same network made and saved as separate runs would, each drawing other
// addresses under another hash seed, at one pinned time: with the drawn
// addresses blanked out, every dialect writes the same bytes, and a text its
// schema accepts. The switches' address tables list the ports of several cables.
TEST_F(RoundTripTest, RunsThatDrawOtherAddressesWriteTheSameText)
{
    Clock::pinMillis([] { return qint64(1'700'000'000'123); });
    const auto save = [](std::uint64_t seed, int converter) {
        // The random source is declared before the scope that installs it, and both before the
        // network. Destruction runs in reverse, so the source outlives everything that may draw
        // from it.
        SeededRandom drawn(seed);
        ScopedRandom scope(drawn);
        Network lab(QStringLiteral("lab"));
        // This hides the fixture's add, so devices go into the local network. The return type must
        // be spelled out, since a plain lambda would drop the reference.
        const auto add = [&lab](std::unique_ptr<Node> device) -> Node& { return *lab.add(std::move(device)); };
        Node& s1 = add(std::make_unique<Switch2950>());
        Node& s2 = add(std::make_unique<Switch1900>());
        Node& r1 = add(std::make_unique<Router2600>());
        Node& r2 = add(std::make_unique<Router2600>());
        for (const char* port : {"F0/1", "F0/2", "F0/3"})
            kvtest::cable(add(std::make_unique<Host>()), "E0/0", s1, port);
        kvtest::cable(s1, "F0/4", s2, "E0/1");
        kvtest::cable(add(std::make_unique<Host>()), "E0/0", s2, "E0/2");
        kvtest::cable(r1, "F0/0", s1, "F0/5");
        kvtest::cable(r1, "S0/0", r2, "S0/0");
        const QByteArray text = XMLHelper::documentToBytes(*NetworkDirector::convertNetwork(&lab, converter));
        lab.removeAllNodes();
        return text;
    };
    const auto blanked = [](QByteArray text) {
        // Three groups of four lowercase hex digits joined by dots, so 0001.0002.0003 becomes MAC.
        // An address written in another form would stay in the text and show up as a difference.
        static const QRegularExpression mac(QStringLiteral("[0-9a-f]{4}\\.[0-9a-f]{4}\\.[0-9a-f]{4}"));
        return QString::fromUtf8(text).replace(mac, QStringLiteral("MAC")).toUtf8();
    };
    using Schema = NetworkDocumentParser::Dialect;
    // Each writer is paired with the schema its text must satisfy. A further dialect is covered by
    // adding a row.
    const struct {
        int converter;
        Schema schema;
    } dialects[] = {
        {XMLConstants::KV5_DOM_NETWORK_CONVERTER, Schema::Current},
        {XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER, Schema::Version4Third},
        {XMLConstants::KV4_DOM_NETWORK_CONVERTER, Schema::Version4First},
    };
    for (const auto& dialect : dialects) {
        // The reference text is written with Qt's fixed hash seed. This is set again for each
        // dialect because the inner loop leaves a random one behind.
        QHashSeed::setDeterministicGlobalSeed();
        const QByteArray first = save(1, dialect.converter);
        // The text is parsed as written, with its real addresses; blanking is only for the
        // comparison.
        EXPECT_NO_THROW(NetworkDocumentParser::parse(first, dialect.schema)) << dialect.converter;
        for (const std::uint64_t seed : {2, 3, 4}) {
            // A new hash seed changes the order in which Qt's hash containers are walked. A writer
            // that followed that order without sorting would give different text here.
            QHashSeed::resetRandomGlobalSeed();
            const QByteArray again = blanked(save(seed, dialect.converter));
            // Comparing inside EXPECT_TRUE keeps both whole documents out of the failure message,
            // which shows just the differing lines.
            EXPECT_TRUE(again == blanked(first)) << "writer " << dialect.converter << ", seed " << seed << "\n"
                                                 << kvtest::lineDiff(blanked(first), again).toStdString();
        }
    }
    // The hash seed and the pinned clock hold for the whole process, so both are put back for the
    // tests that run afterwards.
    QHashSeed::resetRandomGlobalSeed();
    Clock::pinMillis(nullptr);
}

}  // namespace
