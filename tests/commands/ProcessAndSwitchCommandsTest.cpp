// The configuration commands of DHCP, routing processes and switching through
// their command interface: what they store, what they refuse, and what the
// model then does with it (leases, timers, frames between hosts).

#include "commands/CommandFixture.h"
#include "commands/config/DhcpPoolCommands.h"
#include "commands/config/RoutingCommands.h"
#include "commands/config/RouterProtocolCommands.h"
#include "commands/config/RoutingInterfaceCommands.h"
#include "commands/config/SwitchPortCommands.h"
#include "commands/config/VlanCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/SpanningTreeProtocol.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "parser/ParserException.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

using C = ModeConstants;

Address ip(const char* text)
{
    return Address(QString::fromLatin1(text));
}

// Holds the edition property at a fixed value for the life of one test and adds hosts, cables and
// port lookup to the run and session helpers of the base fixture.
class ProcessAndSwitchCommandsTest : public kvtest::CommandFixture {
protected:
    // The edition with the DHCP-pool, BGP and IS-IS modes.
    ProcessAndSwitchCommandsTest() : edition_(SystemProperties::get(QStringLiteral("kv.product")))
    {
        // The old value is read in the initialiser list before it is overwritten here. The tests
        // add their devices in their bodies, so those are created under the new edition.
        SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    }
    ~ProcessAndSwitchCommandsTest() override
    {
        network_.reset();  // before the edition goes back
        // A null string stands for a property that was not set. It is removed again in that case,
        // since setting it to an empty text would leave a different state for later tests.
        if (edition_.isNull())
            SystemProperties::remove(QStringLiteral("kv.product"));
        else
            SystemProperties::set(QStringLiteral("kv.product"), edition_);
    }

    // Switches come with their spanning tree built.
    template <class D> D& add()
    {
        // This template hides the one in the base class, so the call has to be qualified; without
        // that it would call itself.
        D& added = CommandFixture::add<D>();
        // Going through Node makes this a runtime check that works for any device type. A router
        // or host yields null and is left as it is, while the 3550 passes because it is also a
        // Switch2950.
        if (auto* family = dynamic_cast<Switch2950*>(static_cast<Node*>(&added)))
            family->buildSpanningTree();
        return added;
    }
    Host& addHost(const char* address)
    {
        auto& host = add<Host>();
        host.getE00Interface()->getIPConfig().setIPAddress(ip(address), ip("255.255.255.0"));
        return host;
    }
    // Joins two ports by one link object. The order of the arguments matters for serial ports,
    // because the first device becomes the DCE end.
    static void cable(Node& a, const char* pa, Node& b, const char* pb)
    {
        NodeInterface* from = a.getInterface(QString::fromLatin1(pa));
        NodeInterface* to = b.getInterface(QString::fromLatin1(pb));
        auto link = dynamic_cast<SerialInterface*>(from)
            ? static_cast<SerialInterface*>(from)->createConnection(Connection::DCE, &a)
            : from->createConnection(&a);
        // The far end is filled in before either port receives the link, so no port ever holds a
        // cable with an open end. Some tests depend on what a port does the moment it is
        // connected.
        link->setDestination(&b, to);
        from->setConnection(link);
        to->setConnection(link);
    }
    // The result of the cast is dereferenced unchecked, so the name must belong to an existing
    // port that is a FastEthernetInterface.
    static FastEthernetInterface& fast(Node& node, const char* name)
    {
        return *dynamic_cast<FastEthernetInterface*>(node.getInterface(QString::fromLatin1(name)));
    }

    // The edition found at construction; null when the property was not set.
    QString edition_;
};

// ---- DHCP ----

TEST_F(ProcessAndSwitchCommandsTest, PoolsAndExcludedRangesAnswerAsTheirRulesSay)
{
    // The pool command moves the session into the pool's mode, and the gateway and domain commands
    // then find their pool through that same context.
    IpDhcpPoolCommand pool;
    IpDhcpExcludedAddressCommand excluded;
    DefaultRouterCommand gateway;
    DomainNameCommand domain;
    auto& r = add<Router2600>();
    Config& config = *r.getRunningConfig();

    auto context = session(C::ROUTER_CONFIG_MODE);
    EXPECT_EQ(run(pool, r, QStringLiteral("ip dhcp pool LAN"), *context), QString());
    EXPECT_EQ(context->getModeType(), C::ROUTER_CONFIG_DHCP_MODE);
    EXPECT_EQ(context->getModeDataAsString(), QStringLiteral("LAN"));
    run(gateway, r, QStringLiteral("default-router 10.1.1.1"), *context);
    run(domain, r, QStringLiteral("domain-name example"), *context);
    run(domain, r, QStringLiteral("no domain-name"), *context);
    // Naming an existing pool again must open it and not replace it, so the gateway set before is
    // still there afterwards.
    run(pool, r, QStringLiteral("ip dhcp pool LAN"), C::ROUTER_CONFIG_MODE);
    // The fallback entry has no gateway, so a missing pool shows up as a failed comparison.
    EXPECT_EQ(config.getDhcpPools().value(QStringLiteral("LAN"), DhcpPoolEntry(QString())).getDefaultRouter(),
        ip("10.1.1.1"));
    EXPECT_FALSE(config.getDhcpPools().value(QStringLiteral("LAN"), DhcpPoolEntry(QString())).getDomainName());

    struct Row {
        const char* line;
        const char* answer;
    };
    const Row rows[] = {
        {"no ip dhcp pool WAN", "% WAN is not in the database.\n"},
        {"ip dhcp excluded-address 10.1.1.1 10.1.1.10", ""},
        {"ip dhcp excluded-address 10.1.1.1 10.1.1.5", ""},
        {"no ip dhcp excluded-address 10.1.1.1 10.1.1.10", "% Range [10.1.1.1, 10.1.1.10] is not in the database.\n"},
        {"no ip dhcp excluded-address 10.1.1.1 10.1.1.5", ""},
        {"ip dhcp excluded-address 10.1.1.9 10.1.1.2", "% [10.1.1.9, 10.1.1.2] is an illegal address range.\n"},
        {"ip dhcp excluded-address 10.0.0.1 200.0.0.1", ""},
        {"ip dhcp excluded-address 10.2.2.2", ""},
        {"no ip dhcp excluded-address 10.2.2.3", "% Range [10.2.2.3, 10.2.2.3] is not in the database.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Picks the command from the text of the line. The cast gives both branches the common
        // base type that the conditional expression needs.
        PlexavianCommand& command = QString::fromLatin1(row.line).contains(QLatin1String("pool"))
            ? static_cast<PlexavianCommand&>(pool)
            : excluded;
        EXPECT_EQ(
            run(command, r, QString::fromLatin1(row.line), C::ROUTER_CONFIG_MODE), QString::fromLatin1(row.answer));
    }
    const auto& ranges = config.getDhcpExcluded();
    // Only the two ranges that were added and not removed are left, each under its first address.
    EXPECT_EQ(ranges.keys(), (QStringList {QStringLiteral("10.0.0.1"), QStringLiteral("10.2.2.2")}));
    EXPECT_EQ(ranges.value(QStringLiteral("10.2.2.2"), Address::ZERO_ADDRESS), ip("10.2.2.2"));
}

// The host sits behind a switch on the relay's F0/0, and the server is reached only over the
// serial link. A DHCP request is a broadcast that a router does not forward by itself, so the
// lease depends on the helper address.
TEST_F(ProcessAndSwitchCommandsTest, AHostTakesItsLeaseThroughTheRelayTheCommandsSetUp)
{
    IpDhcpPoolCommand pool;
    NetworkCommand network;
    DefaultRouterCommand gateway;
    IpDhcpExcludedAddressCommand excluded;
    IpHelperAddressCommand helper;
    auto& relay = add<Router2600>();
    auto& server = add<Router2600>();
    auto& sw = add<Switch2950>();
    auto& host = add<Host>();
    cable(relay, "S0/0", server, "S0/0");
    cable(relay, "F0/0", sw, "F0/1");
    cable(host, "E0/0", sw, "F0/2");
    // The relay was passed to cable first and is therefore the DCE end, the side that has to
    // supply the clock rate.
    static_cast<SerialInterface*>(relay.getInterface(QStringLiteral("S0/0")))->setClockRate(64000);
    // Gives a port its address and then brings it up, working directly on the interface because
    // the addressing commands are not what is being tested.
    const auto up = [](Router2600& r, const char* port, const char* address, const char* mask) {
        r.getInterface(QString::fromLatin1(port))->getIPConfig().setIPAddress(ip(address), ip(mask));
        r.getInterface(QString::fromLatin1(port))->setShutdown(false);
    };
    up(relay, "F0/0", "10.1.1.1", "255.255.255.0");
    up(relay, "S0/0", "192.168.0.1", "255.255.255.252");
    up(server, "S0/0", "192.168.0.2", "255.255.255.252");

    // This context is carried from line to line: the pool command stores FAR in it, and the next
    // two commands fill that pool.
    auto context = session(C::ROUTER_CONFIG_MODE);
    run(pool, server, QStringLiteral("ip dhcp pool FAR"), *context);
    run(network, server, QStringLiteral("network 10.1.1.0 255.255.255.0"), *context);
    run(gateway, server, QStringLiteral("default-router 10.1.1.1"), *context);
    run(excluded, server, QStringLiteral("ip dhcp excluded-address 10.1.1.1 10.1.1.9"), C::ROUTER_CONFIG_MODE);
    auto port = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));
    // The same helper typed twice is kept once, and removing one that was never set changes
    // nothing, which leaves a single entry.
    run(helper, relay, QStringLiteral("ip helper-address 192.168.0.2"), *port);
    run(helper, relay, QStringLiteral("ip helper-address 192.168.0.2"), *port);
    run(helper, relay, QStringLiteral("no ip helper-address 10.9.9.9"), *port);
    EXPECT_EQ(relay.getInterface(QStringLiteral("F0/0"))->getIpHelperAddresses().size(), 1u);
    // The no form needs its address. The lease below also shows that the helper is still in place
    // after this refusal.
    EXPECT_THROW(run(helper, relay, QStringLiteral("no ip helper-address"), *port), std::exception);

    host.setObtainIpAddressAuto(true);
    // One search period of simulated time is enough for the request to go through the relay and
    // for the answer to come back.
    scheduler_.advance(Host::DHCP_SEARCH_PERIOD_MS);
    const IPConfig& lease = host.getE00Interface()->getIPConfig();
    EXPECT_EQ(lease.getIPAddress(), ip("10.1.1.10"));
    // The gateway comes from the server's pool and is the relay's own port on the host's side.
    EXPECT_EQ(lease.getDefaultGateway(), ip("10.1.1.1"));
}

// ---- routing processes ----

// A process that reports its timers being stopped.
class WatchedProcess : public RoutingProcess {
public:
    // The process keeps a pointer to the caller's list, so the list must outlive it. The test
    // removes both watched processes before its local list goes out of scope.
    WatchedProcess(RoutingProtocol kind, Router* router, int number, QStringList* log)
        : RoutingProcess(kind, router, number),
          log_(log)
    {
    }
    // The overrides only write down the call and the process number, so the log shows which
    // process was stopped and in what order.
    void timerStop() override { *log_ << QStringLiteral("timer %1").arg(getNumber()); }
    void stopHelloTimer() override { *log_ << QStringLiteral("hello %1").arg(getNumber()); }

private:
    // Not owned; it points at a list in the test body.
    QStringList* log_;
};

// Compares when each protocol comes into being and what is left after a no line, using one session
// for each process.
TEST_F(ProcessAndSwitchCommandsTest, ProcessesStartWithTheirFirstStatementAndGoWithTheirTimers)
{
    RouterCommand router;
    NetworkCommand network;
    auto& r = add<Router2600>();
    Config& config = *r.getRunningConfig();

    auto rip = session(C::ROUTER_CONFIG_MODE);
    // Entering the mode does not start RIP. It runs from the first network statement onwards.
    run(router, r, QStringLiteral("router rip"), *rip);
    EXPECT_EQ(rip->getModeDataAsString(), QStringLiteral("RIP"));
    EXPECT_FALSE(r.isRIPRunning());
    run(network, r, QStringLiteral("network 10.1.1.0"), *rip);
    run(network, r, QStringLiteral("no network 10.0.0.0"), *rip);
    EXPECT_TRUE(r.isRIPRunning());
    EXPECT_EQ(r.getRipProtocol()->getNetworks().keys(), QStringList {QStringLiteral("10.1.1.0")});

    // IGRP behaves like RIP here: there is no process for AS 10 until a network is given.
    auto igrp = session(C::ROUTER_CONFIG_MODE);
    run(router, r, QStringLiteral("router igrp 10"), *igrp);
    EXPECT_TRUE(r.getIgrpProtocols().empty());
    run(network, r, QStringLiteral("network 10.0.0.0"), *igrp);
    EXPECT_TRUE(r.igrpASExists(10));
    EXPECT_TRUE(r.isIgrpRunning());

    auto ospf = session(C::ROUTER_CONFIG_MODE);
    // OSPF differs in that the router line itself creates the process and sets the running flag.
    run(router, r, QStringLiteral("router ospf 1"), *ospf);
    EXPECT_EQ(ospf->getModeDataAsString(), QStringLiteral("OSPF/1"));
    ASSERT_TRUE(r.hasOspfProtocol(1));
    EXPECT_TRUE(config.getBoolean(Node::IS_OSPF_RUNNING));
    run(network, r, QStringLiteral("network 10.1.1.0 0.0.0.255 area 0.0.0.1"), *ospf);
    ASSERT_TRUE(r.findOspfProtocol(1)->getNetworks().contains(QStringLiteral("10.1.1.0/0.0.0.255")));
    EXPECT_EQ(r.findOspfProtocol(1)->getNetworks().find(QStringLiteral("10.1.1.0/0.0.0.255"))->area, 1);
    // The area is not part of the key, so the same network and wildcard with another area
    // overwrites the entry from 1 to 3 and adds none.
    run(network, r, QStringLiteral("network 10.1.1.0 0.0.0.255 area 3"), *ospf);
    EXPECT_EQ(r.findOspfProtocol(1)->getNetworks().size(), 1);
    EXPECT_EQ(r.findOspfProtocol(1)->getNetworks().first().area, 3);
    // A second network, so that the process still has a statement when the first one is removed.
    run(network, r, QStringLiteral("network 10.2.2.0 0.0.0.255 area 0"), *ospf);
    // The area of a no line is not compared: the line says 5, the stored area is 3, and the
    // statement goes all the same.
    run(network, r, QStringLiteral("no network 10.1.1.0 0.0.0.255 area 5"), *ospf);
    ASSERT_TRUE(r.findOspfProtocol(1));
    EXPECT_EQ(r.findOspfProtocol(1)->getNetworks().keys(), QStringList {QStringLiteral("10.2.2.0/0.0.0.255")});

    // Removing a process stops what it runs, not only its statements.
    QStringList stopped;
    // The watched processes are handed to the router directly, since the router command would
    // create ordinary ones.
    r.addOspfProtocol(std::make_unique<WatchedProcess>(RoutingProtocol::Ospf, &r, 2, &stopped));
    r.addEigrpProtocol(std::make_unique<WatchedProcess>(RoutingProtocol::Eigrp, &r, 7, &stopped));
    // Set by hand because adding the process directly bypasses the command.
    r.setEigrpRunning(true);
    run(router, r, QStringLiteral("no router ospf 2"), C::ROUTER_CONFIG_MODE);
    // There is no process for AS 5, so this line must leave AS 7 and the running flag alone.
    run(router, r, QStringLiteral("no router eigrp 5"), C::ROUTER_CONFIG_MODE);
    EXPECT_TRUE(r.eigrpASExists(7));
    EXPECT_TRUE(r.isEigrpRunning());
    run(router, r, QStringLiteral("no router eigrp 7"), C::ROUTER_CONFIG_MODE);
    // For each process the timers are stopped first and the hello timer second. The missing AS 5
    // leaves no trace in the log.
    EXPECT_EQ(stopped,
        (QStringList {QStringLiteral("timer 2"), QStringLiteral("hello 2"), QStringLiteral("timer 7"),
            QStringLiteral("hello 7")}));
    EXPECT_FALSE(r.hasOspfProtocol(2));
    // The other OSPF process is not touched, while the EIGRP flag goes off with the last EIGRP
    // process.
    EXPECT_TRUE(r.hasOspfProtocol(1));
    EXPECT_FALSE(r.isEigrpRunning());

    // 70000 does not fit the 16 bits of a process number, and the BGP line lacks its AS number;
    // both are refused by an exception.
    EXPECT_THROW(run(router, r, QStringLiteral("router ospf 70000"), C::ROUTER_CONFIG_MODE), std::exception);
    EXPECT_THROW(run(router, r, QStringLiteral("router bgp"), C::ROUTER_CONFIG_MODE), std::exception);
}

// BGP allows a single process on a router, which the first half checks. The second half covers
// options typed inside process and pool modes.
TEST_F(ProcessAndSwitchCommandsTest, OneBgpProcessAndTheProcessOptions)
{
    RouterCommand router;
    RipVersionCommand version;
    AutoSummaryCommand summary;
    PassiveInterfaceCommand passive;
    NetworkCommand network;
    IpDhcpPoolCommand pool;
    auto& r = add<Router2600>();

    auto bgp = session(C::ROUTER_CONFIG_MODE);
    run(router, r, QStringLiteral("router bgp 100"), *bgp);
    EXPECT_EQ(bgp->getModeDataAsString(), QStringLiteral("BGP/100"));
    auto other = session(C::ROUTER_CONFIG_MODE);
    // A second AS is turned down with the number of the running one, and the session stays in
    // configuration mode instead of entering the BGP mode.
    EXPECT_EQ(run(router, r, QStringLiteral("router bgp 200"), *other),
        QStringLiteral("BGP is already running; AS is 100\n"));
    EXPECT_EQ(other->getModeType(), C::ROUTER_CONFIG_MODE);
    // The number has to match for removal as well, so AS 100 survives this line.
    run(router, r, QStringLiteral("no router bgp 200"), C::ROUTER_CONFIG_MODE);
    ASSERT_TRUE(r.getBgpProtocol());
    // Repeating the number of the running process is no conflict and simply enters its mode.
    run(router, r, QStringLiteral("router bgp 100"), *other);
    EXPECT_EQ(other->getModeType(), C::ROUTER_CONFIG_ROUTER_BGP_MODE);
    EXPECT_EQ(other->getModeDataAsString(), QStringLiteral("BGP/100"));
    // In BGP mode the line must leave the router's own auto-summary flag as it was, whatever its
    // value.
    const bool before = r.isAutoSummary();
    run(summary, r, QStringLiteral("no auto-summary"), *bgp);
    EXPECT_EQ(r.isAutoSummary(), before);
    run(router, r, QStringLiteral("no router bgp 100"), C::ROUTER_CONFIG_MODE);
    EXPECT_FALSE(r.getBgpProtocol());

    // The session is placed directly in RIP mode, without a router line before it. The version
    // command starts RIP by itself.
    auto rip = session(C::ROUTER_CONFIG_ROUTER_RIP_MODE, QStringLiteral("RIP"));
    run(version, r, QStringLiteral("version 2"), *rip);
    // Going back to version 1 ends version 2 but leaves RIP running.
    run(version, r, QStringLiteral("version 1"), *rip);
    EXPECT_TRUE(r.isRIPRunning());
    EXPECT_FALSE(r.isRIP2Running());
    // The port may be written with or without a space and with its long name; both forms are
    // reduced to the short names S0/1 and F0/0.
    run(passive, r, QStringLiteral("passive-interface serial 0/1"), *rip);
    run(passive, r, QStringLiteral("passive-interface fastethernet0/0"), *rip);
    IPProtocol* process = r.getRipProtocol();
    QStringList passives;
    // Collected in the order of the router's interface list, in which the serial ports come before
    // the FastEthernet ones.
    for (NodeInterface* port : r.getInterfaces())
        if (port->isPassive(process))
            passives << port->getName();
    EXPECT_EQ(passives, (QStringList {QStringLiteral("S0/1"), QStringLiteral("F0/0")}));
    // Only the named port is released.
    run(passive, r, QStringLiteral("no passive-interface serial0/1"), *rip);
    EXPECT_FALSE(r.getInterface(QStringLiteral("S0/1"))->isPassive(process));
    auto eigrp = session(C::ROUTER_CONFIG_ROUTER_EIGRP_MODE, QStringLiteral("EIGRP/9"));
    // No process for AS 9 exists yet. The line creates it and marks the ports of the router
    // passive for that process.
    run(passive, r, QStringLiteral("passive-interface default"), *eigrp);
    // Stops here if the process is missing, because the loop below passes it on for every port.
    ASSERT_TRUE(r.eigrpASExists(9));
    for (const char* name : {"S0/0", "S0/1", "F0/0", "F0/1"})
        EXPECT_TRUE(r.getInterface(QString::fromLatin1(name))->isPassive(r.findEigrpProtocol(9))) << name;

    auto dhcp = session(C::ROUTER_CONFIG_MODE);
    run(pool, r, QStringLiteral("ip dhcp pool LAN"), *dhcp);
    run(network, r, QStringLiteral("network 172.16.0.0"), *dhcp);
    // Looks the pool up anew on each call, so every check sees the state after the latest command.
    const auto entry
        = [&r] { return r.getRunningConfig()->getDhcpPools().value(QStringLiteral("LAN"), DhcpPoolEntry({})); };
    EXPECT_EQ(entry().getNetworkMask(), ip("255.255.0.0"));
    run(network, r, QStringLiteral("no network"), *dhcp);
    EXPECT_FALSE(entry().getNetworkNumber());
}

// The rows build on each other, because what an area may become depends on what it is already.
TEST_F(ProcessAndSwitchCommandsTest, StubAndNssaAreasExcludeEachOther)
{
    AreaStubCommand stub;
    AreaNssaCommand nssa;
    NetworkCommand network;
    RouterCommand router;
    auto& r = add<Router2600>();
    auto ospf = session(C::ROUTER_CONFIG_MODE);
    run(router, r, QStringLiteral("router ospf 1"), *ospf);
    struct Row {
        PlexavianCommand* command;
        const char* line;
        const char* answer;
    };
    // Area 2 starts as a stub and refuses NSSA. The line "no area 2 nssa" clears even the stub
    // setting, after which NSSA is accepted and stub refused. Area 0 is accepted as a stub only
    // while no network statement has placed anything in it; once one has, both kinds are refused
    // for the backbone.
    const Row rows[] = {
        {&stub, "area 2 stub", ""},
        {&nssa, "area 2 nssa", "OSPF: Area is configured as stub area already\n"},
        {&nssa, "no area 2 nssa", ""},
        {&nssa, "area 2 nssa", ""},
        {&stub, "area 2 stub", "OSPF: Area is configured as NSSA already\n"},
        {&stub, "area 0 stub", ""},
        {&stub, "no area 0 stub", ""},
        {&network, "network 10.0.0.0 0.255.255.255 area 0", ""},
        {&stub, "area 0 stub", "OSPF: Backbone can not be configured as stub area\n"},
        {&nssa, "area 0 nssa", "OSPF: Backbone can not be configured as NSSA area\n"},
        {&stub, "area 3 stub no-summary", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(*row.command, r, QString::fromLatin1(row.line), *ospf), QString::fromLatin1(row.answer));
    }
    // The value has two layers. An empty outer optional means an ordinary area; a filled one holds
    // true for a stub with summaries, false for a stub typed with no-summary, and an empty inner
    // optional for an NSSA.
    EXPECT_EQ(r.getOspfStubArea(3), std::optional<std::optional<bool>>(false));
    // Typing the stub line again without no-summary brings the summaries back.
    run(stub, r, QStringLiteral("area 3 stub"), *ospf);
    EXPECT_EQ(r.getOspfStubArea(3), std::optional<std::optional<bool>>(true));
    // Area 2 ended as an NSSA, so the outer layer is filled and the inner one empty.
    EXPECT_EQ(r.getOspfStubArea(2), std::optional<std::optional<bool>>(std::optional<bool>()));
    // Area 0 has no entry left: its stub setting was removed and later attempts were refused.
    EXPECT_FALSE(r.getOspfStubArea(0));
}

// Runs the area commands against one process, then reads the collected state from the process
// itself.
TEST_F(ProcessAndSwitchCommandsTest, OspfRangesVirtualLinksAndAuthenticatedAreas)
{
    RouterCommand router;
    NetworkCommand network;
    AreaRangeCommand range;
    AreaVirtualLinkCommand link;
    AreaAuthenticationCommand authentication;
    DefaultInformationOriginateCommand origin;
    auto& r = add<Router2600>();
    auto ospf = session(C::ROUTER_CONFIG_MODE);
    run(router, r, QStringLiteral("router ospf 1"), *ospf);
    // Bound to the process object for the whole test. It must not be used after the last lines,
    // which remove the process.
    auto& process = *dynamic_cast<OspfProtocol*>(r.findOspfProtocol(1));

    struct Row {
        PlexavianCommand* command;
        const char* line;
        const char* answer;
    };
    const Row rows[] = {
        {&range, "area 1 range 10.1.0.0 255.255.0.0", ""},
        {&range, "area 1 range 10.2.0.0 255.255.0.0", ""},
        {&range, "no area 1 range 10.2.0.0 255.255.255.0", "OSPF: Specified area is not configured\n"},
        {&range, "area 1 range 10.0.0.0 255.0.255.0", "% OSPF: Dis-contiguous mask 255.0.255.0 not supported\n"},
        {&range, "area 1 range 10.0.0.0 255.255.255.255",
            "% OSPF: Dis-contiguous mask 255.255.255.255 not supported\n"},
        {&range, "area 1 range 10.0.0.0 0.0.0.0", "% OSPF: Dis-contiguous mask 0.0.0.0 not supported\n"},
        {&range, "area 1 range 255.255.255.255 255.255.255.0",
            "OSPF: Cannot add this range as 255.255.255.255/24 represents default\n"},
        {&range, "area 4 range 10.4.0.0 255.252.0.0", ""},
        {&link, "area 1 virtual-link 10.0.0.1", ""},
        {&link, "area 1 virtual-link 10.0.0.1", ""},
        {&link, "area 2 virtual-link 10.0.0.2", ""},
        {&link, "no area 2 virtual-link 10.0.0.2", ""},
        {&link, "no area 2 virtual-link 10.0.0.9", ""},
        {&authentication, "no area 5 authentication", "OSPF: Specified area is not configured\n"},
        {&authentication, "area 5 authentication", ""},
        {&authentication, "area 6 authentication", ""},
        {&authentication, "no area 6 authentication", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(*row.command, r, QString::fromLatin1(row.line), *ospf), QString::fromLatin1(row.answer));
    }
    // Asserted, because the next line follows the entry found for area 1. Keys 1 and 4 also show
    // that the refused ranges left no entry.
    ASSERT_EQ(process.getRanges().keys(), (QList<qint64> {1, 4}));
    EXPECT_EQ(process.getRanges().find(1)->getNetworkNumber(), ip("10.2.0.0"));
    // Here network, mask and area all match, so the range of area 4 goes without a message.
    EXPECT_EQ(run(range, r, QStringLiteral("no area 4 range 10.4.0.0 255.252.0.0"), *ospf), QString());
    EXPECT_EQ(process.getRanges().keys(), (QList<qint64> {1}));
    // An area beyond 32 bits cannot be read as a range's area; nothing changes.
    EXPECT_THROW(run(range, r, QStringLiteral("area 3000000000 range 10.3.0.0 255.255.0.0"), *ospf), std::exception);
    // 3000000000 is larger than 2147483647, the highest signed 32-bit value. The refused line
    // leaves the single range of area 1 in place.
    EXPECT_EQ(process.getRanges().size(), 1);
    // The link of area 1 was typed twice and is stored once; the one of area 2 was removed.
    EXPECT_EQ(process.getVirtualLinks().size(), 1);
    EXPECT_EQ(process.getVirtualLinks().first(), ip("10.0.0.1"));
    // Area 6 was switched on and off again, so only 5 is left in the set.
    EXPECT_EQ(process.getAreaAuthenticationSet(), (std::set<qint64> {5}));

    // The word always is accepted, and the no form works without it.
    run(origin, r, QStringLiteral("default-information originate always"), *ospf);
    EXPECT_TRUE(process.isDefaultInfoOriginate());
    run(origin, r, QStringLiteral("no default-information originate"), *ospf);
    EXPECT_FALSE(process.isDefaultInfoOriginate());
    // The command sets the flag on the process the session is in, so the same line typed in RIP
    // mode reaches the RIP process.
    auto rip = session(C::ROUTER_CONFIG_ROUTER_RIP_MODE, QStringLiteral("RIP"));
    run(origin, r, QStringLiteral("default-information originate"), *rip);
    EXPECT_TRUE(dynamic_cast<RipProtocol*>(r.getRipProtocol())->isDefaultInfoOriginate());

    // The statements go through the process itself: its backbone statement starts its hellos.
    run(network, r, QStringLiteral("network 10.1.1.0 0.0.0.255 area 0"), *ospf);
    EXPECT_TRUE(process.isHelloTimerRunning());
    // With its last network gone the process no longer counts as running, but it still exists
    // until the router line removes it.
    run(network, r, QStringLiteral("no network 10.1.1.0 0.0.0.255 area 0"), *ospf);
    EXPECT_TRUE(process.getNetworks().isEmpty());
    EXPECT_FALSE(r.isOspfRunning());
    // The ranges, links and areas go with the process.
    run(router, r, QStringLiteral("no router ospf 1"), C::ROUTER_CONFIG_MODE);
    EXPECT_FALSE(r.hasOspfProtocol(1));
}

// Part one sets values inside a process's own mode. Part two sets them from interface modes, where
// the line itself names the AS.
TEST_F(ProcessAndSwitchCommandsTest, VarianceAndTheEigrpProcessValuesOfAnyPort)
{
    VarianceCommand variance;
    IpHelloIntervalCommand hello;
    IpHoldTimeCommand hold;
    IpBandwidthPercentCommand percent;
    auto& r = add<Router2600>();
    auto eigrp = session(C::ROUTER_CONFIG_ROUTER_EIGRP_MODE, QStringLiteral("EIGRP/10"));
    // No process exists for AS 10 at this point; the command creates it from the number in the
    // session's mode data.
    run(variance, r, QStringLiteral("variance 200"), *eigrp);
    auto* process = dynamic_cast<EigrpProtocol*>(r.findEigrpProtocol(10));
    ASSERT_TRUE(process);
    EXPECT_EQ(process->getVariance(), 200);
    // The no form returns to a variance of 1.
    run(variance, r, QStringLiteral("no variance"), *eigrp);
    EXPECT_EQ(process->getVariance(), 1);
    // The same command object serves IGRP, which is chosen by the mode of the session.
    auto igrp = session(C::ROUTER_CONFIG_ROUTER_IGRP_MODE, QStringLiteral("IGRP/3"));
    run(variance, r, QStringLiteral("variance 4"), *igrp);
    EXPECT_EQ(dynamic_cast<IgrpProtocol*>(r.findIgrpProtocol(3))->getVariance(), 4);

    // A new process gets its defaults and the typed value; the value holds for the process.
    auto f0 = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));
    auto s0 = session(C::ROUTER_INTERFACE_S_MODE, QStringLiteral("S0/0"));
    // Typed on F0/0 for an AS that does not exist yet. The process is created with 180 for the
    // hold time and 50 for the bandwidth percentage, and only the hello interval takes the typed
    // 5.
    run(hello, r, QStringLiteral("ip hello-interval eigrp 20 5"), *f0);
    auto* fresh = dynamic_cast<EigrpProtocol*>(r.findEigrpProtocol(20));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getHelloInterval(), 5);
    EXPECT_EQ(fresh->getHoldTime(), 180);
    EXPECT_EQ(fresh->getBandwidthPercent(), 50);
    // Entered on S0/0, yet the process created from F0/0 changes, so these values are kept per
    // process and not per port.
    run(hold, r, QStringLiteral("ip hold-time eigrp 20 15"), *s0);
    run(percent, r, QStringLiteral("ip bandwidth-percent eigrp 20 75"), *s0);
    EXPECT_EQ(fresh->getHoldTime(), 15);
    EXPECT_EQ(fresh->getBandwidthPercent(), 75);
    // Each value is reset from the opposite port to the one it was typed on, which must work for
    // the same reason. The hello interval returns to 60 and not to the 5 it was created with.
    run(hello, r, QStringLiteral("no ip hello-interval eigrp 20"), *s0);
    run(hold, r, QStringLiteral("no ip hold-time eigrp 20"), *f0);
    run(percent, r, QStringLiteral("no ip bandwidth-percent eigrp 20"), *f0);
    EXPECT_EQ(fresh->getHelloInterval(), 60);
    EXPECT_EQ(fresh->getHoldTime(), 180);
    EXPECT_EQ(fresh->getBandwidthPercent(), 50);
    EXPECT_THROW(run(hello, r, QStringLiteral("ip hello-interval eigrp 70000 5"), *f0), std::exception);
    // The number is refused before anything is created, so no process for 70000 is left behind.
    EXPECT_FALSE(r.findEigrpProtocol(70000));
}

// Works on one process without a partner, so that only the stored statements matter.
TEST_F(ProcessAndSwitchCommandsTest, BgpNeighboursAggregatesAndSynchronization)
{
    NeighborCommand neighbour;
    AggregateAddressCommand aggregate;
    SynchronizationCommand synchronization;
    auto& r = add<Router2600>();
    auto bgp = session(C::ROUTER_CONFIG_ROUTER_BGP_MODE, QStringLiteral("BGP/100"));
    // The process is created on demand, with AS 100 taken from the mode data; 200 is the
    // neighbour's AS and goes into the statement.
    run(neighbour, r, QStringLiteral("neighbor 10.0.0.2 remote-as 200"), *bgp);
    auto* process = dynamic_cast<BgpProtocol*>(r.getBgpProtocol());
    ASSERT_TRUE(process);
    EXPECT_EQ(process->getAsNumber(), 100);
    EXPECT_EQ(process->getNeighborStatements(), (QMap<QString, int> {{QStringLiteral("10.0.0.2"), 200}}));
    run(neighbour, r, QStringLiteral("no neighbor 10.0.0.2 remote-as 200"), *bgp);
    EXPECT_TRUE(process->getNeighborStatements().isEmpty());

    EXPECT_EQ(run(aggregate, r, QStringLiteral("aggregate-address 10.0.0.0 255.0.0.0"), *bgp), QString());
    run(aggregate, r, QStringLiteral("aggregate-address 10.0.0.0 255.0.0.0"), *bgp);
    run(aggregate, r, QStringLiteral("aggregate-address 172.16.0.0 255.255.0.0"), *bgp);
    run(aggregate, r, QStringLiteral("no aggregate-address 10.0.0.0 255.0.0.0"), *bgp);
    // Asserted, since first() on an empty list is not allowed.
    ASSERT_EQ(process->getAggregates().size(), 1);
    EXPECT_EQ(process->getAggregates().first().getNetworkNumber(), ip("172.16.0.0"));
    EXPECT_EQ(process->getAggregates().first().getMask(), ip("255.255.0.0"));
    // A clone must carry the aggregates along with it.
    EXPECT_EQ(dynamic_cast<BgpProtocol&>(*process->clone()).getAggregates().size(), 1);

    run(synchronization, r, QStringLiteral("no synchronization"), *bgp);
    EXPECT_FALSE(process->isSynchronization());
    run(synchronization, r, QStringLiteral("synchronization"), *bgp);
    EXPECT_TRUE(process->isSynchronization());
}

// Two directly cabled routers in different systems, to see a statement travel from one routing
// table to the other.
TEST_F(ProcessAndSwitchCommandsTest, BgpStatementsReachAnEstablishedNeighbour)
{
    RouterCommand router;
    NeighborCommand neighbour;
    NetworkCommand network;
    SynchronizationCommand synchronization;
    auto& a = add<Router2600>();
    auto& b = add<Router2600>();
    cable(a, "F0/0", b, "F0/0");
    // The address and the state are set straight on the port and not through commands, so the
    // router is told of the change explicitly.
    const auto up = [](Router2600& r, const char* address) {
        NodeInterface* port = r.getInterface(QStringLiteral("F0/0"));
        port->getIPConfig().setIPAddress(ip(address), ip("255.255.255.0"));
        port->setShutdown(false);
        r.notifyNetworkChanged(port);
    };
    up(a, "10.0.0.1");
    up(b, "10.0.0.2");
    auto modeA = session(C::ROUTER_CONFIG_MODE);
    auto modeB = session(C::ROUTER_CONFIG_MODE);
    run(router, a, QStringLiteral("router bgp 100"), *modeA);
    run(router, b, QStringLiteral("router bgp 200"), *modeB);
    // Each side names the address and the AS of the other. The pair has to agree in both
    // directions for the session to come up.
    run(neighbour, a, QStringLiteral("neighbor 10.0.0.2 remote-as 200"), *modeA);
    run(neighbour, b, QStringLiteral("neighbor 10.0.0.1 remote-as 100"), *modeB);
    // Entered on b alone, the router whose routing table is checked below.
    run(synchronization, b, QStringLiteral("no synchronization"), *modeB);
    // Twelve simulated seconds, enough for the session to reach the established state. No time
    // passes after this, so the route checks cover updates sent at once.
    scheduler_.advance(12000);
    ASSERT_EQ(dynamic_cast<BgpProtocol*>(a.getBgpProtocol())->getState(), BgpProtocol::ESTABLISHED);

    // A statement typed once the session is up reaches the neighbour at once, and its removal withdraws it.
    run(network, a, QStringLiteral("network 172.16.0.0 mask 255.255.0.0"), *modeA);
    EXPECT_TRUE(b.getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
    run(network, a, QStringLiteral("no network 172.16.0.0 mask 255.255.0.0"), *modeA);
    EXPECT_FALSE(b.getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
}

// Enters several NETs one after another on one process and then steps through the level settings.
TEST_F(ProcessAndSwitchCommandsTest, IsisNetsAndLevels)
{
    NetCommand net;
    IsTypeCommand level;
    auto& r = add<Router2600>();
    auto mode = session(C::ROUTER_CONFIG_ROUTER_ISIS_MODE, QStringLiteral("ISIS"));
    // The system ID in the message is the one fixed by the first NET, 0000.0000.0001.
    const char* clns = "%CLNS: System ID (0000.0000.0001.00) must not change when defining additional area addresses\n";
    const char* invalid = "%IS-IS: Invalid NET length\n";
    struct Row {
        const char* line;
        const char* answer;
        int nets;
    };
    // In 49.0000.0000.0001.00 the area is 49 and the system ID 0000.0000.0001. A second area with
    // the same ID is added, which gives two NETs, while the ID ending in 0002 is refused. The
    // count in each row is the total after that row.
    const Row rows[] = {
        {"net 49.0000.0000.0001.00", "", 1},
        {"net 50.0000.0000.0001.00", "", 2},
        {"net 49.0000.0000.0002.00", clns, 2},
        {"net 49.0000.0300.0001.00", invalid, 2},
        {"net 49.0000.0001", invalid, 2},
        {"no net 50.0000.0000.0001.00", "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(net, r, QString::fromLatin1(row.line), *mode), QString::fromLatin1(row.answer));
        auto* isis = dynamic_cast<IsisProtocol*>(r.getIsisProtocol());
        // The first row has to create the process; the checks below would otherwise follow a null
        // pointer.
        ASSERT_TRUE(isis);
        EXPECT_EQ(isis->getNets().size(), row.nets);
        // A refused NET leaves the process as it was.
        EXPECT_EQ(isis->getSystemIdString(), QStringLiteral("0000.0000.0001"));
    }

    auto* isis = dynamic_cast<IsisProtocol*>(r.getIsisProtocol());
    struct Level {
        const char* line;
        int level;
    };
    // The no form leaves the level unassigned, which is a value of its own and not the same as
    // level-1-2.
    const Level levels[] = {
        {"is-type level-1", IsisProtocol::L1},
        {"is-type level-2-only", IsisProtocol::L2},
        {"is-type level-1-2", IsisProtocol::L1L2},
        {"no is-type", IsisProtocol::UNASSIGNED},
    };
    for (const Level& row : levels) {
        SCOPED_TRACE(row.line);
        run(level, r, QString::fromLatin1(row.line), *mode);
        EXPECT_EQ(isis->getLevel(), row.level);
    }
}

// ---- OSPF, EIGRP and IS-IS on a port ----

TEST_F(ProcessAndSwitchCommandsTest, PortOspfSettingsKeysAndTheirKinds)
{
    IpOspfHelloIntervalCommand hello;
    IpOspfCostCommand cost;
    IpOspfPriorityCommand priority;
    IpOspfAuthenticationKeyCommand simple;
    IpOspfMD5KeyCommand digest;
    auto& r = add<Router2600>();
    NodeInterface& port = *r.getInterface(QStringLiteral("F0/0"));
    auto f0 = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));

    run(hello, r, QStringLiteral("ip ospf hello-interval 5"), *f0);
    EXPECT_EQ(port.getOspfHelloInterval(), 5);
    // Changing the hello interval does not recalculate the dead interval: it stays at 40 and does
    // not become four times 5.
    EXPECT_EQ(port.getOspfDeadInterval(), 40);
    run(hello, r, QStringLiteral("no ip ospf hello-interval"), *f0);
    EXPECT_EQ(port.getOspfHelloInterval(), 10);
    run(cost, r, QStringLiteral("ip ospf cost 70000"), *f0);
    // 70000 comes back unchanged, so the value must not be held in 16 bits.
    EXPECT_EQ(port.getOspfCost(), 70000);
    run(priority, r, QStringLiteral("ip ospf priority 7"), *f0);
    run(priority, r, QStringLiteral("no ip ospf priority"), *f0);
    // Removal leaves no priority set at all; the optional is empty and no default number is filled
    // in.
    EXPECT_FALSE(port.getOspfPriority());

    struct Row {
        PlexavianCommand* command;
        const char* line;
        const char* answer;
        int kind;
    };
    // The number follows from which keys are present: 1 for none, 2 for the simple key, 3 for a
    // digest key and 5 for both. Adding the digest key to the simple one gives 5, removing the
    // simple one gives 3, and removing the last gives 1. Key numbers are compared as numbers, so
    // 001 is the existing key 1, and the refused lines leave the number unchanged.
    const Row rows[] = {
        {&simple, "ip ospf authentication-key 0 abcdef ghijk", "", 2},
        {&digest, "ip ospf message-digest-key 1 md5 0 k1234567890123456789", "", 5},
        {&digest, "ip ospf message-digest-key 001 md5 0 other", "OSPF: Key 1 already exists\n", 5},
        {&simple, "no ip ospf authentication-key", "", 3},
        {&digest, "no ip ospf message-digest-key 9", "OSPF: Key 9 does not exist\n", 3},
        {&digest, "no ip ospf message-digest-key 1", "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(*row.command, r, QString::fromLatin1(row.line), *f0), QString::fromLatin1(row.answer));
        EXPECT_EQ(port.getOspfAuthentication(), row.kind);
        if (QByteArray(row.line) == "ip ospf authentication-key 0 abcdef ghijk") {
            // The simple key is kept in slot 0 as its type and text. The words abcdef and ghijk
            // are joined without the blank and cut to eight characters, which gives abcdefgh.
            EXPECT_EQ(port.getOspfMD5Key(0), (QStringList {QStringLiteral("0"), QStringLiteral("abcdefgh")}));
        }
        // The blank after the 1 limits this check to the line that sets the key, and leaves out
        // the one with 001.
        if (QByteArray(row.line).startsWith("ip ospf message-digest-key 1 ")) {
            // Position 1 holds the text after the type. The 20 characters typed are cut to 16: the
            // letter k and 15 digits.
            EXPECT_EQ(port.getOspfMD5Key(1)->value(1), QStringLiteral("k123456789012345"));
        }
    }
}

// The summary, the IS-IS switch and the priorities are all kept on the port, so one interface
// session serves for the whole test.
TEST_F(ProcessAndSwitchCommandsTest, EigrpSummariesAndIsisOnAPort)
{
    IpSummaryAddressCommand summary;
    IpRouterIsisCommand isis;
    IsisPriorityCommand priority;
    auto& r = add<Router2600>();
    NodeInterface& port = *r.getInterface(QStringLiteral("F0/0"));
    auto f0 = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));

    // Entered twice but held once, under AS 10. The no line has another mask, so it does not match
    // and removes nothing.
    run(summary, r, QStringLiteral("ip summary-address eigrp 10 10.1.0.0 255.255.0.0"), *f0);
    run(summary, r, QStringLiteral("ip summary-address eigrp 10 10.1.0.0 255.255.0.0"), *f0);
    run(summary, r, QStringLiteral("no ip summary-address eigrp 10 10.1.0.0 255.0.0.0"), *f0);
    EXPECT_EQ(port.getEigrpSummaryAddresses(10), (std::set<QString> {QStringLiteral("10.1.0.0 255.255.0.0")}));

    // IS-IS for IP needs an address on the port; the refusal must leave it switched off.
    EXPECT_EQ(run(isis, r, QStringLiteral("ip router isis"), *f0),
        QStringLiteral("Cannot enable ISIS-IP. Configure IP address or make the interface unnumbered\n"));
    EXPECT_FALSE(port.isIsisEnabled());
    port.getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.255.255.0"));
    run(isis, r, QStringLiteral("ip router isis"), *f0);
    EXPECT_TRUE(port.isIsisEnabled());
    // Enabling the first port also sets a flag in the configuration of the whole router.
    EXPECT_TRUE(r.getRunningConfig()->getBoolean(Node::IS_CLNS_ENABLED));
    run(isis, r, QStringLiteral("no ip router isis"), *f0);
    EXPECT_FALSE(port.isIsisEnabled());

    struct Row {
        const char* line;
        int level1;
        int level2;
    };
    // Each row starts from the result of the one before. A line without a level sets level 1 only,
    // so 10 leaves level 2 at 64. The no form goes back to 64 and takes no notice of a number
    // typed with it, as the 5 shows.
    const Row rows[] = {
        {"isis priority 10", 10, 64},
        {"isis priority 20 level-2", 10, 20},
        {"no isis priority 5 level-1", 64, 20},
        {"isis priority 30 level-1", 30, 20},
        {"no isis priority level-2", 30, 64},
        {"no isis priority", 64, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        run(priority, r, QString::fromLatin1(row.line), *f0);
        EXPECT_EQ(port.getIsisPriorityLevel1(), row.level1);
        EXPECT_EQ(port.getIsisPriorityLevel2(), row.level2);
    }
}

// ---- switch ports ----

TEST_F(ProcessAndSwitchCommandsTest, AccessVlansDecideWhichHostsReachEachOther)
{
    SwitchportAccessVlanCommand access;
    auto& sw = add<Switch2950>();
    auto& a = addHost("10.0.0.1");
    auto& b = addHost("10.0.0.2");
    auto& c = addHost("10.0.0.3");
    cable(a, "E0/0", sw, "F0/1");
    cable(b, "E0/0", sw, "F0/2");
    cable(c, "E0/0", sw, "F0/3");
    // Before any command the three ports share a VLAN. This makes the failed pings below
    // attributable to the VLAN change and not to the cabling.
    ASSERT_TRUE(a.ping(ip("10.0.0.3")));

    // Moves two of the three ports. VLAN 10 is not created by a command beforehand; setting it on
    // the ports is enough for these two hosts to reach each other.
    for (const char* port : {"F0/1", "F0/2"})
        run(access, sw, QStringLiteral("switchport access vlan 10"), C::SWITCH_2950_INTERFACE_F0_MODE,
            QString::fromLatin1(port));
    EXPECT_TRUE(a.ping(ip("10.0.0.2")));
    EXPECT_TRUE(b.ping(ip("10.0.0.1")));
    // The separation is checked from both sides, once from the host left behind and once from a
    // host that moved.
    EXPECT_FALSE(c.ping(ip("10.0.0.1")));
    EXPECT_FALSE(a.ping(ip("10.0.0.3")));

    // Puts F0/1 back into the VLAN that F0/3 never left, so these two hosts meet again.
    run(access, sw, QStringLiteral("no switchport access vlan"), C::SWITCH_2950_INTERFACE_F0_MODE,
        QStringLiteral("F0/1"));
    EXPECT_TRUE(a.ping(ip("10.0.0.3")));
    // A number above 1005 is accepted for an access port.
    run(access, sw, QStringLiteral("switchport access vlan 4000"), C::SWITCH_2950_INTERFACE_F0_MODE,
        QStringLiteral("F0/3"));
    EXPECT_EQ(fast(sw, "F0/3").getVlanId(), 4000);
}

// Checks the stored trunk words, then the messages for malformed lists, then how valid lists add
// up.
TEST_F(ProcessAndSwitchCommandsTest, TrunkModesAndAllowedListsWithTheirRefusals)
{
    SwitchportModeCommand mode;
    SwitchportTrunkAllowedCommand allowed;
    TrunkCommand trunk;
    auto& sw = add<Switch2950>();
    auto& s1900 = add<Switch1900>();
    // Opens a new session on F0/1 for each line, so nothing carries over except what the port
    // itself stores.
    const auto onF1 = [&](PlexavianCommand& command, const char* line) {
        return run(command, sw, QString::fromLatin1(line), C::SWITCH_2950_INTERFACE_F0_MODE, QStringLiteral("F0/1"));
    };
    onF1(mode, "switchport mode access");
    // The stored words differ from the typed ones: access becomes Off, trunk becomes On, and
    // without a setting the port goes back to Desirable.
    EXPECT_EQ(fast(sw, "F0/1").getTrunkMode(), QStringLiteral("Off"));
    onF1(mode, "switchport mode trunk");
    EXPECT_EQ(fast(sw, "F0/1").getTrunkMode(), QStringLiteral("On"));
    onF1(mode, "no switchport mode");
    EXPECT_EQ(fast(sw, "F0/1").getTrunkMode(), QStringLiteral("Desirable"));

    struct Row {
        const char* list;
        const char* answer;
    };
    const QString prefix = QStringLiteral("Command rejected: Bad VLAN list - character #");
    // Positions count from zero: the letter in "2,a" is character 2 and the second hyphen in
    // "1-2-3" is character 3. A range needs an end larger than its start, so 5-5 is refused like
    // 5-3. For the open range in "7,9-" the message points at the 9 and not at the hyphen.
    const Row rows[] = {
        {"2,a", "2 is a non-numeric\ncharacter ('a').\n"},
        {"5-3", "1 (EOL) delimits a VLAN\nnumber (3) end of range not larger than the start of range (5).\n"},
        {"-5", "0 is a hypen deliminting\n a VLAN number (0) out of the range 1 to 1005.\n"},
        {"1-2-3", "3 is the second hypen in a range.\n"},
        {"5-5", "1 (EOL) delimits a VLAN\nnumber (5) end of range not larger than the start of range (5).\n"},
        {"7,9-", "2 is a non-numeric\ncharacter ('9').\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(onF1(allowed, (QByteArray("switchport trunk allowed vlan except ") + row.list).constData()),
            prefix + QString::fromLatin1(row.answer));
    }
    // Not one of the refused lists may have left a part of itself behind, such as the 2 or the 7
    // that came before the error.
    EXPECT_TRUE(fast(sw, "F0/1").getExcludedVlans().empty());
    // A second except line adds to the first and does not replace it: 2 and 5 to 7, followed by 9,
    // give five VLANs.
    onF1(allowed, "switchport trunk allowed vlan except 2,5-7");
    onF1(allowed, "switchport trunk allowed vlan except 9");
    EXPECT_EQ(fast(sw, "F0/1").getExcludedVlans(), (std::set<int> {2, 5, 6, 7, 9}));

    // The 1900 has a command of its own for this; the lower-case words are stored with a capital
    // first letter.
    for (const auto& [word, stored] : {std::pair {"auto", "Auto"}, {"on", "On"}, {"off", "Off"}}) {
        run(trunk, s1900, QStringLiteral("trunk ") + QLatin1String(word), C::SWITCH_1900_INTERFACE_F0_MODE,
            QStringLiteral("F0/26"));
        EXPECT_EQ(fast(s1900, "F0/26").getTrunkMode(), QLatin1String(stored));
    }
}

// Begins with a 3550 port that is a trunk, because both the refusal and the up and down messages
// depend on that.
TEST_F(ProcessAndSwitchCommandsTest, EncapsulationPortFastAndSpanningTreePriority)
{
    SwitchportTrunkEncapsulationCommand encapsulation;
    SwitchportModeCommand mode;
    SpanningTreeCommand portfast;
    SpanningTreeVlanCommand priority;
    auto& l3 = add<Switch3550>();
    auto f5 = session(C::SWITCH_3550_INTERFACE_F0_MODE, QStringLiteral("F0/5"));
    run(mode, l3, QStringLiteral("switchport mode trunk"), *f5);
    // Removing the encapsulation would mean negotiating it, which a port fixed to trunk mode
    // refuses.
    EXPECT_EQ(run(encapsulation, l3, QStringLiteral("no switchport trunk encapsulation"), *f5),
        QStringLiteral("Command rejected: A port which is configured to trunk mode can not be configured to "
                       "negotiate\nthe encapsulation.\n"));
    // A change on a trunk takes the line down and up again. The text is checked in pieces, because
    // what stands before each message is not fixed here.
    const QString messages = run(encapsulation, l3, QStringLiteral("switchport trunk encapsulation dot1q"), *f5);
    EXPECT_TRUE(messages.startsWith(QStringLiteral("$D$$D$$D$$D$"))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral(
        ": %LINEPROTO-5-UPDOWN: Line protocol on Interface FastEthernet0/5, changed state\nto down\n$D$$D$$D$$D$")));
    EXPECT_TRUE(messages.endsWith(QStringLiteral("FastEthernet0/5, changed state to up")));
    // The typed dot1q is stored as 802.1q.
    EXPECT_EQ(fast(l3, "F0/5").getTrunkEncapsulation(), QStringLiteral("802.1q"));
    // The value is already set, so the line does not go down and nothing is printed.
    EXPECT_EQ(run(encapsulation, l3, QStringLiteral("switchport trunk encapsulation dot1q"), *f5), QString());
    // Once the port is no longer fixed to trunk mode, the line refused above is accepted.
    run(mode, l3, QStringLiteral("no switchport mode"), *f5);
    run(encapsulation, l3, QStringLiteral("no switchport trunk encapsulation"), *f5);
    EXPECT_EQ(fast(l3, "F0/5").getTrunkEncapsulation(), QStringLiteral("DEFAULT"));

    // Only the end of the answer is compared, since other text may come before it. The port takes
    // the setting in spite of the warning.
    EXPECT_TRUE(run(portfast, l3, QStringLiteral("spanning-tree portfast"), *f5)
                    .endsWith(QStringLiteral("%Portfast has been configured on FastEthernet0/5 but will only\n"
                                             " have effect when the interface is in a non-trunking mode.\n")));
    EXPECT_TRUE(fast(l3, "F0/5").getPortFast());
    run(portfast, l3, QStringLiteral("no spanning-tree portfast"), *f5);
    EXPECT_FALSE(fast(l3, "F0/5").getPortFast());

    auto& sw = add<Switch2950>();
    // Available because add has built the spanning tree of the switch. The same pointer is read
    // after each command, so the priority has to change in place.
    const auto* data = sw.getSpanningTreeProtocol().getData(1);
    ASSERT_TRUE(data);
    run(priority, sw, QStringLiteral("spanning-tree vlan 1 priority 4096"), C::SWITCH_2950_CONFIG_MODE);
    EXPECT_EQ(data->getSwitchPriority(), 4096);
    // 100 is a valid number but not a multiple of 4096, so the command answers with a text and
    // throws nothing.
    EXPECT_EQ(run(priority, sw, QStringLiteral("spanning-tree vlan 1 priority 100"), C::SWITCH_2950_CONFIG_MODE),
        QStringLiteral("% Bridge Priority must be in increments of 4096.\n"));
    try {
        // Six digits are a fault of input and not of value, so this line throws. The caret is 30,
        // the position where the number starts after "spanning-tree vlan 1 priority ".
        run(priority, sw, QStringLiteral("spanning-tree vlan 1 priority 123456"), C::SWITCH_2950_CONFIG_MODE);
        ADD_FAILURE() << "a six-digit priority is invalid input";
    } catch (const InvalidInputException& e) {
        EXPECT_EQ(e.getIndexOfError(), 30);
    }
    run(priority, sw, QStringLiteral("no spanning-tree vlan 1 priority"), C::SWITCH_2950_CONFIG_MODE);
    // The default priority, 8 times 4096.
    EXPECT_EQ(data->getSwitchPriority(), 32768);
}

// One port allows one address, then a second host is plugged into it.
TEST_F(ProcessAndSwitchCommandsTest, PortSecurityRefusesTrunksAndShutsOnAViolation)
{
    SwitchportPortSecurityCommand security;
    SwitchportModeCommand mode;
    auto& sw = add<Switch2950>();
    auto f2 = session(C::SWITCH_2950_INTERFACE_F0_MODE, QStringLiteral("F0/2"));
    // The port has not been set to access mode yet, which is a condition for security; the next
    // line provides it.
    EXPECT_EQ(run(security, sw, QStringLiteral("switchport port-security"), *f2),
        QStringLiteral("Command rejected: Not eligible for secure port.\n"));
    run(mode, sw, QStringLiteral("switchport mode access"), *f2);
    run(security, sw, QStringLiteral("switchport port-security"), *f2);
    run(security, sw, QStringLiteral("switchport port-security maximum 1"), *f2);
    run(security, sw, QStringLiteral("switchport port-security violation shutdown"), *f2);
    FastEthernetInterface& port = fast(sw, "F0/2");
    EXPECT_TRUE(port.isSecurityEnabled());
    EXPECT_EQ(port.getMaximumSecureAddresses(), 1);

    auto& a = addHost("10.0.0.1");
    auto& b = addHost("10.0.0.2");
    auto& c = addHost("10.0.0.3");
    cable(a, "E0/0", sw, "F0/1");
    cable(b, "E0/0", sw, "F0/2");
    // The ping makes b known on F0/2 and so uses up the single address allowed there.
    EXPECT_TRUE(a.ping(ip("10.0.0.2")));
    // Both ends have to be released, because cable gave the same link to both ports.
    port.removeConnection();
    b.getE00Interface()->removeConnection();
    // Plugging in the second host is itself the violation: the port is already down in the next
    // line, without any ping from c.
    cable(c, "E0/0", sw, "F0/2");
    EXPECT_TRUE(port.isShutDown());
    EXPECT_EQ(port.getSecurityViolations(), 1);
    EXPECT_FALSE(a.ping(ip("10.0.0.3")));

    run(security, sw, QStringLiteral("switchport port-security mac-address sticky"), *f2);
    EXPECT_TRUE(port.isSecurityMacAddrSticky());
    run(security, sw, QStringLiteral("no switchport port-security mac-address sticky 0000.1111.2222"), *f2);
    // After the last two lines the maximum reads 132 in place of the 1 set earlier, while sticky
    // learning stays on, as removing one address does not end it.
    EXPECT_EQ(port.getMaximumSecureAddresses(), 132);
    EXPECT_TRUE(port.isSecurityMacAddrSticky());
    run(security, sw, QStringLiteral("no switchport port-security"), *f2);
    EXPECT_FALSE(port.isSecurityEnabled());
}

// The 1900 has its own wording for port security and VLAN membership, with partly different
// effects.
TEST_F(ProcessAndSwitchCommandsTest, The1900PortCommands)
{
    PortSecureCommand secure;
    VlanMembershipCommand membership;
    auto& sw = add<Switch1900>();
    auto e3 = session(C::SWITCH_1900_INTERFACE_E0_MODE, QStringLiteral("E0/3"));
    NodeInterface& port = *sw.getInterface(QStringLiteral("E0/3"));
    // One line switches on security and sticky learning together.
    run(secure, sw, QStringLiteral("port secure"), *e3);
    EXPECT_TRUE(port.isSecurityEnabled());
    EXPECT_TRUE(port.isSecurityMacAddrSticky());
    auto& table = sw.getRunningConfig()->getMacAddressTable();
    // Three learnt addresses are put on the port directly, so that the limit has something to be
    // compared with.
    for (const char* mac : {"0000.0000.0001", "0000.0000.0002", "0000.0000.0003"}) {
        const MacAddressTableEntry entry(
            MacAddress(QString::fromLatin1(mac)), MacAddressTableEntry::DYNAMIC, QStringLiteral("E0/3"));
        table.insert(entry.getKey(), entry);
    }
    // The limit may equal the number of known addresses but not fall below it: 2 is refused with
    // three entries present, 3 is accepted.
    EXPECT_EQ(run(secure, sw, QStringLiteral("port secure max-mac-count 2"), *e3),
        QStringLiteral("Error: Address table size cannot be smaller than current number of addresses.\n"));
    EXPECT_EQ(run(secure, sw, QStringLiteral("port secure max-mac-count 3"), *e3), QString());
    EXPECT_EQ(port.getMaximumSecureAddresses(), 3);
    // The number in a no line does not matter for the result; the limit goes back to 132.
    run(secure, sw, QStringLiteral("no port secure max-mac-count 3"), *e3);
    EXPECT_EQ(port.getMaximumSecureAddresses(), 132);
    run(secure, sw, QStringLiteral("no port secure"), *e3);
    EXPECT_FALSE(port.isSecurityEnabled());

    run(membership, sw, QStringLiteral("vlan-membership static 7"), *e3);
    EXPECT_EQ(dynamic_cast<EthernetInterface&>(port).getVlanId(), 7);
    // Without a membership the port belongs to VLAN 1.
    run(membership, sw, QStringLiteral("no vlan-membership"), *e3);
    EXPECT_EQ(dynamic_cast<EthernetInterface&>(port).getVlanId(), 1);
}

// Static entries are checked for the spelling of the port, for an exact match on removal, and for
// what happens to the address of a host that is really connected.
TEST_F(ProcessAndSwitchCommandsTest, StaticMacEntriesNameTheirPortAndFallBackToLearning)
{
    MacAddressTableCommand mac;
    auto& sw = add<Switch2950>();
    auto& host = addHost("10.0.0.1");
    cable(host, "E0/0", sw, "F0/4");
    auto& table = sw.getRunningConfig()->getMacAddressTable();
    // Taken from the host, since its address is not known in advance, and in the text form the
    // table uses as a key.
    const QString own = host.getMACAddress()->toString();

    // The blank and the leading zero in "fastethernet 0/04" are dropped, so the entry names port
    // F0/4.
    run(mac, sw, QStringLiteral("mac-address-table static 0000.1111.2222 vlan 1 interface fastethernet 0/04"),
        C::SWITCH_2950_CONFIG_MODE);
    ASSERT_TRUE(table.contains(QStringLiteral("0000.1111.2222")));
    // The fallback entry has an empty port, so a missing address cannot pass the comparison.
    EXPECT_EQ(table.value(QStringLiteral("0000.1111.2222"), MacAddressTableEntry(MacAddress(0, 0, 0), 1, {}))
                  .getDestinationPort(),
        QStringLiteral("F0/4"));
    // The VLAN is part of the match. With 2 in place of 1 the entry is not found and stays in the
    // table.
    EXPECT_EQ(
        run(mac, sw, QStringLiteral("no mac-address-table static 0000.1111.2222 vlan 2 interface fastethernet0/4"),
            C::SWITCH_2950_CONFIG_MODE),
        QStringLiteral("MAC address could not be removed\nAddress not found\n"));
    run(mac, sw, QStringLiteral("no mac-address-table static 0000.1111.2222 vlan 1 interface fastethernet0/4"),
        C::SWITCH_2950_CONFIG_MODE);
    EXPECT_FALSE(table.contains(QStringLiteral("0000.1111.2222")));

    // The address of the cabled host stays known on its port as a learnt entry.
    run(mac, sw,
        QStringLiteral("mac-address-table static ") + own + QStringLiteral(" vlan 1 interface fastethernet0/4"),
        C::SWITCH_2950_CONFIG_MODE);
    // The typed entry takes the place of a learnt one for the same address.
    EXPECT_TRUE(table.value(own, MacAddressTableEntry(MacAddress(0, 0, 0), 2, {})).isStatic());
    run(mac, sw,
        QStringLiteral("no mac-address-table static ") + own + QStringLiteral(" vlan 1 interface fastethernet 0/4"),
        C::SWITCH_2950_CONFIG_MODE);
    // The made-up address above vanished on removal, whereas this one belongs to a cabled host and
    // falls back to a learnt entry.
    EXPECT_TRUE(table.value(own, MacAddressTableEntry(MacAddress(0, 0, 0), 1, {})).isDynamic());

    auto& s1900 = add<Switch1900>();
    MacAddressTableCommand permanent;
    // On the 1900 the port follows the address directly, without VLAN or interface words.
    run(permanent, s1900, QStringLiteral("mac-address-table permanent 0000.1111.3333 ethernet0/3"),
        C::SWITCH_1900_CONFIG_MODE);
    const auto& table1900 = s1900.getRunningConfig()->getMacAddressTable();
    EXPECT_EQ(table1900.value(QStringLiteral("0000.1111.3333"), MacAddressTableEntry(MacAddress(0, 0, 0), 2, {}))
                  .getDestinationPort(),
        QStringLiteral("E0/3"));
    // The address exists but on E0/3, so naming E0/5 does not find it.
    EXPECT_EQ(run(permanent, s1900, QStringLiteral("no mac-address-table permanent 0000.1111.3333 ethernet 0/5"),
                  C::SWITCH_1900_CONFIG_MODE),
        QStringLiteral("Error: Address not found\n"));
}

// ---- VLANs and VTP ----

TEST_F(ProcessAndSwitchCommandsTest, ConfigurationModeVlansAndTheClientRefusal)
{
    // The 3550's VLAN configuration mode is in both editions; the 2950's only in the first.
    VlanCommand vlan;
    // Works on the VLAN the session is in, so it needs the context that the vlan command has
    // changed.
    VlanNameCommand name;
    VtpClientCommand client;
    auto& sw = add<Switch3550>();
    auto context = session(C::SWITCH_3550_CONFIG_MODE);
    // In configuration mode the VLAN is created at once, with no apply step. The session moves
    // into its mode with the number as mode data.
    run(vlan, sw, QStringLiteral("vlan 20"), *context);
    EXPECT_EQ(context->getModeType(), C::SWITCH_3550_CONFIG_VLAN_MODE);
    EXPECT_EQ(context->getModeDataAsString(), QStringLiteral("20"));
    ASSERT_TRUE(sw.getVlan(20));
    // The default name pads the number to four digits, so 20 gives VLAN0020.
    EXPECT_EQ(sw.getVlan(20)->getName(), QStringLiteral("VLAN0020"));
    run(name, sw, QStringLiteral("name Sales"), *context);
    EXPECT_EQ(sw.getVlan(20)->getName(), QStringLiteral("Sales"));
    // Entering the VLAN again resets its name to the default and drops the typed Sales.
    run(vlan, sw, QStringLiteral("vlan 20"), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_EQ(sw.getVlan(20)->getName(), QStringLiteral("VLAN0020"));

    EXPECT_EQ(run(client, sw, QStringLiteral("vtp mode client"), C::SWITCH_3550_CONFIG_MODE),
        QStringLiteral("Setting device to VTP CLIENT mode.\n"));
    const QString refusal = QStringLiteral("VTP VLAN configuration not allowed when device is in CLIENT mode.\n");
    auto port = session(C::SWITCH_3550_CONFIG_MODE);
    // The interface mode is reached by a change from configuration mode, as on a console, and not
    // by opening a session there.
    port->change(C::MODE_CHANGE_INTERFACE_F);
    ASSERT_EQ(port->getModeType(), C::SWITCH_3550_INTERFACE_F0_MODE);
    // Typed in an interface mode, the vlan line takes the session back to configuration mode even
    // though it is refused. The second try shows that the refusal is the same from there.
    EXPECT_EQ(run(vlan, sw, QStringLiteral("vlan 30"), *port), refusal);
    EXPECT_EQ(port->getModeType(), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_EQ(run(vlan, sw, QStringLiteral("vlan 30"), *port), refusal);
    EXPECT_EQ(port->getModeType(), C::SWITCH_3550_CONFIG_MODE);
    // The refused lines have created nothing on the client.
    EXPECT_FALSE(sw.getVlan(30));
}

// In database mode the lines only collect changes on the switch; apply then carries them over to
// its VLANs.
TEST_F(ProcessAndSwitchCommandsTest, VlanDatabaseMessagesAndApplying)
{
    VlanCommand vlan;
    VlanDatabaseCommand database;
    ApplyCommand apply;
    VtpClientCommand client;
    auto& sw = add<Switch2950>();
    auto context = session(C::SWITCH_2950_PRIV_MODE);
    run(database, sw, QStringLiteral("vlan database"), *context);
    ASSERT_EQ(context->getModeType(), C::SWITCH_2950_VLAN_DATABASE_MODE);
    struct Row {
        const char* line;
        const char* answer;
    };
    // The answers depend on what has been collected so far, so the order counts: VLAN 10 is added
    // by its first line and modified by the second. VLAN 40 is added and deleted again before
    // apply and must never reach the switch. VLANs 1 and 1002 are defaults, which can be neither
    // deleted nor renamed.
    const Row rows[] = {
        {"no vlan 1", "A default VLAN may not be deleted.\n"},
        {"no vlan 1002", "A default VLAN may not be deleted.\n"},
        {"vlan 1002 name X", "A default VLAN may not have its name changed.\n"},
        {"vlan 1", "VLAN 1 modified:\n"},
        {"no vlan 30", "VLAN 30 does not exist\n"},
        {"vlan 10 name Sales", "VLAN 10 added:\n    Name: Sales\n"},
        {"vlan 10 name Sales", "VLAN 10 modified:\n    Name: Sales\n"},
        {"vlan 40", "VLAN 40 added:\n"},
        {"no vlan 40", "Deleting VLAN 40...\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(vlan, sw, QString::fromLatin1(row.line), *context), QString::fromLatin1(row.answer));
    }
    // Before apply the switch itself knows nothing of VLAN 10.
    EXPECT_FALSE(sw.getVlan(10));
    EXPECT_EQ(run(apply, sw, QStringLiteral("apply"), *context), QString());
    ASSERT_TRUE(sw.getVlan(10));
    EXPECT_EQ(sw.getVlan(10)->getName(), QStringLiteral("Sales"));
    EXPECT_FALSE(sw.getVlan(40));

    // A new visit starts empty; a client says its changes cannot be applied.
    run(vlan, sw, QStringLiteral("vlan 50"), *context);
    // Another session enters the database mode and thereby empties the list, which belongs to the
    // switch and not to a session. The apply from the first session then finds nothing to do, and
    // VLAN 50 is lost.
    run(database, sw, QStringLiteral("vlan database"), C::SWITCH_2950_PRIV_MODE);
    run(apply, sw, QStringLiteral("apply"), *context);
    EXPECT_FALSE(sw.getVlan(50));
    run(client, sw, QStringLiteral("vtp client"), *context);
    run(vlan, sw, QStringLiteral("vlan 60"), *context);
    EXPECT_EQ(
        run(apply, sw, QStringLiteral("apply"), *context), QStringLiteral("In CLIENT state, no apply attempted.\n"));
    EXPECT_FALSE(sw.getVlan(60));
    // The refused apply discards the collected change too, so it cannot take effect later if the
    // switch becomes a server again.
    EXPECT_FALSE(sw.getVlanDatabase().vlanAddExists(60));

    auto& l3 = add<Switch3550>();
    // The 3550 accepts 2000 in database mode, a number above 1005. The session is opened in that
    // mode directly.
    EXPECT_EQ(run(vlan, l3, QStringLiteral("vlan 2000 name X"), C::SWITCH_3550_VLAN_DATABASE_MODE),
        QStringLiteral("VLAN 2000 added:\n    Name: X\n"));
}

// Sets up roles and domains on three switches, then lets the client learn a VLAN from the server.
TEST_F(ProcessAndSwitchCommandsTest, VtpRolesDomainsAndAClientThatLearnsOverATrunk)
{
    VtpServerCommand server;
    VtpClientCommand client;
    VtpDomainCommand domain;
    VtpPasswordCommand password;
    VlanCommand vlan;
    auto& s1 = add<Switch3550>();
    auto& s2 = add<Switch3550>();
    auto& s1900 = add<Switch1900>();
    struct Row {
        Switch* device;
        PlexavianCommand* command;
        const char* line;
        const char* answer;
    };
    // The rows run in order, as each answer depends on the role the switch has by then. The 3550s
    // report each change, while the 1900 stays silent and only stores it. Both 3550s get the same
    // domain here, which the exchange further down needs.
    const Row rows[] = {
        {&s1, &server, "vtp mode server", "Device mode already VTP SERVER.\n"},
        {&s1, &client, "no vtp client", "Device mode not VTP CLIENT.\n"},
        {&s1, &domain, "vtp domain Lab", "Changing VTP domain name from NULL to Lab\n"},
        {&s2, &domain, "vtp domain Lab", "Changing VTP domain name from NULL to Lab\n"},
        {&s2, &client, "vtp mode client", "Setting device to VTP CLIENT mode.\n"},
        {&s2, &client, "vtp mode client", "Device mode already VTP CLIENT.\n"},
        {&s1900, &domain, "vtp domain Lab", ""},
        {&s1900, &password, "vtp password Secret1", ""},
        {&s1900, &client, "vtp client", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Every row uses the same mode number whatever the device, so the answers differ only by
        // the switch and its state.
        EXPECT_EQ(run(*row.command, *row.device, QString::fromLatin1(row.line), C::SWITCH_2950_CONFIG_MODE),
            QString::fromLatin1(row.answer));
    }
    EXPECT_TRUE(s1900.isVtpClient());
    EXPECT_EQ(s1900.getRunningConfig()->getString(Node::VTP_PASSWORD), QStringLiteral("Secret1"));

    SwitchportModeCommand mode;
    // VTP travels over trunk links only, so both ends are made trunks before the cable is plugged
    // in.
    for (Switch* device : {&s1, &s2})
        run(mode, *device, QStringLiteral("switchport mode trunk"), C::SWITCH_3550_INTERFACE_F0_MODE,
            QStringLiteral("F0/1"));
    cable(s1, "F0/1", s2, "F0/1");
    // Created on the server after the link is up. The client has to learn it at once, because no
    // simulated time passes before the check.
    run(vlan, s1, QStringLiteral("vlan 30"), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_TRUE(s2.getVlan(30));
    // The client takes over the server's revision number together with the VLANs.
    EXPECT_EQ(s2.getVtpRevNumber(), s1.getVtpRevNumber());
}

}  // namespace
