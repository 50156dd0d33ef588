/*
 * Exercises the network container itself: how it names devices, owns them, tells listeners about
 * changes and lets devices go. Adding hands a device's ownership to the network, and removing
 * returns it, so several tests keep the removed device alive to look at it before destroying it.
 * New ids come from a counter per model combined with the ids already in use, which is why tests
 * set the counter directly to reach awkward states. The later tests join devices by cables and
 * telnet sessions and check that neither end keeps a link to a device that is gone.
 */
#include "network/Network.h"

#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kv::Network;
using kv::NetworkEvent;
using kv::NodeModel;
using kvtest::RecordingNetworkListener;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

// Counts in letters with no zero digit: 26 is Z, 27 is 1*26+1 and so AA, 53 is 2*26+1 and so BA.
// 702 is 26*26+26, the last two-letter id, and 703 starts the three-letter ones.
TEST(NetworkTest, IdsAreBijectiveBase26)
{
    const struct {
        int n;
        const char* id;
    } cases[] = {{1, "A"}, {5, "E"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Network::createIdFor(c.n), QString::fromLatin1(c.id));
    }
}

TEST(NetworkTest, DevicesGetLettersPerModel)
{
    TestNetworkBuilder b;
    QStringList routers;
    for (int i = 0; i < 5; ++i)
        routers << *b.router().getId();
    EXPECT_EQ(routers, (QStringList{"A", "B", "C", "D", "E"}));
    // The host starts at A again although five routers exist, since each model has its own
    // letters.
    EXPECT_EQ(*b.host().getId(), QStringLiteral("A"));
    EXPECT_EQ(b.network().getRouter2600Counter(), 5);

    // One host is already there, so these 26 more make 27 and the last one gets AA.
    for (int i = 2; i <= 27; ++i)
        b.host();
    EXPECT_EQ(*b.network().getNodes().last()->getId(), QStringLiteral("AA"));

    // A device with an id keeps it; assignId false never touches ids or counters.
    auto named = std::make_unique<TestDevice>(NodeModel::Router2600, QStringLiteral("2600 Router"));
    named->setId(QStringLiteral("Q"));
    EXPECT_EQ(*b.network().add(std::move(named))->getId(), QStringLiteral("Q"));
    kv::Node* bare = b.network().add(std::make_unique<TestDevice>(NodeModel::Router2600, QStringLiteral("2600 Router")), false);
    EXPECT_FALSE(bare->getId().has_value());
    // Neither the router that brought its own id nor the one added without an id moved the counter
    // from 5.
    EXPECT_EQ(b.network().getRouter2600Counter(), 5);
    // Other kinds of device get no id.
    EXPECT_FALSE(b.network().add(std::make_unique<TestDevice>(NodeModel::Other, QStringLiteral("Thing")))->getId());
}

// The counter is a starting point for the search, not a count of the devices: after a removal and
// an addition it stands at 4 with three routers present.
TEST(NetworkTest, RemovingLowersTheCounterAndAllNodesResetsStoredCounters)
{
    TestNetworkBuilder b;
    b.router();
    TestDevice& second = b.router();
    b.router();
    EXPECT_NE(b.network().remove(&second), nullptr);
    EXPECT_EQ(b.network().getRouter2600Counter(), 2);
    // The lowered counter would name the existing C again: the new router skips to D.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("D"));
    // Removing B lowered the counter from 3 to 2. The next number, 3, names C, which is taken, so
    // the search moves on to 4 and the counter stays there.
    EXPECT_EQ(b.network().getRouter2600Counter(), 4);
    EXPECT_EQ(b.network().getNodes().size(), 3);

    b.device(NodeModel::Router3200, QStringLiteral("3200 Router"), {});
    b.network().removeAllNodes();
    EXPECT_TRUE(b.network().getNodes().isEmpty());
    EXPECT_EQ(b.network().getRouter2600Counter(), 0);
    EXPECT_EQ(*b.router().getId(), QStringLiteral("A"));
    // removeAllNodes() puts the 2600 counter back to zero but not the 3200 one, so the new 3200
    // router is B although the earlier A is gone.
    EXPECT_EQ(*b.device(NodeModel::Router3200, QStringLiteral("3200 Router"), {}).getId(), QStringLiteral("B"));
    EXPECT_EQ(b.network().remove(nullptr), nullptr);
}

// The search starts one above the counter, and at A for a negative one, and stops at the first
// free letter. From 0 it passes A and B and takes C, leaving 3; from 3 it passes D and takes E,
// leaving 5. From 9 it takes J at once, as lower gaps are not looked for.
TEST(NetworkTest, NewIdsSkipThoseOfDevicesStillHere)
{
    // Counters as a file or removals may leave them, against the routers A, B and D.
    const struct {
        int counter;
        const char* id;
        int after;
    } cases[] = {{0, "C", 3}, {1, "C", 3}, {3, "E", 5}, {-4, "C", 3}, {4, "E", 5}, {9, "J", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        TestNetworkBuilder b;
        for (const char* id : {"A", "B", "D"}) {
            auto named = std::make_unique<TestDevice>(NodeModel::Router2600, QStringLiteral("2600 Router"));
            named->setId(QString::fromLatin1(id));
            b.network().add(std::move(named));
        }
        b.host();  // another model's A does not count
        // Set only after the routers and the host are in, so that adding them cannot disturb the
        // starting value under test.
        b.network().setRouter2600Counter(c.counter);
        EXPECT_EQ(*b.router().getId(), QString::fromLatin1(c.id));
        EXPECT_EQ(b.network().getRouter2600Counter(), c.after);
    }
}

TEST(NetworkTest, NewIdsFollowIdsChangedRemovedAndReAdded)
{
    TestNetworkBuilder b;
    TestDevice& first = b.router();  // A
    TestDevice& second = b.router();  // B
    b.network().setRouter2600Counter(0);
    // A device that takes another id while here frees its old one and holds the new.
    first.setId(QStringLiteral("C"));
    // A became free when the first router renamed itself to C.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("A"));
    // B is still held by the second router and C by the renamed first one, so the search goes on
    // to D.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("D"));
    // A removed device holds nothing, whatever it is called afterwards; added
    // again, it holds its id once.
    auto removed = b.network().remove(&second);
    // Renamed while outside the network, so this E must not block anything until the device is
    // added again.
    removed->setId(QStringLiteral("E"));
    b.network().setRouter2600Counter(1);
    // B was the removed router's id when it left and is free again.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("B"));
    kv::Node* back = b.network().add(std::move(removed));
    EXPECT_EQ(*back->getId(), QStringLiteral("E"));
    // From B the search passes C, D and the returned E, and takes F.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("F"));
    EXPECT_NE(b.network().remove(back), nullptr);
    b.network().setRouter2600Counter(4);
    // E is free once more after the second removal. Had the id been recorded twice when the device
    // came back, it would still be blocked here.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("E"));
    // Another model's ids never count.
    b.network().setRouter2600Counter(0);
    b.host().setId(QStringLiteral("G"));
    b.network().setRouter2600Counter(5);
    // From 5 the search passes F, which a router holds, and takes G, although a host bears that
    // same letter.
    EXPECT_EQ(*b.router().getId(), QStringLiteral("G"));
}

TEST(NetworkTest, ListenersHearEachChangeInOrder)
{
    Network network(QStringLiteral("Lab"));
    network.setName(QStringLiteral("quiet"));  // no listener yet: only stored
    QStringList order;
    RecordingNetworkListener first, second;
    // Both recorders write their tags into one list, which makes the order between them visible.
    first.order = second.order = &order;
    first.tag = QStringLiteral("1");
    second.tag = QStringLiteral("2");
    network.addListener(&first);
    network.addListener(&second);
    network.setName(QStringLiteral("Lab"));
    EXPECT_EQ(order, (QStringList{"1", "2"}));
    // Only one event: the name set before registration is not reported afterwards.
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].type, NetworkEvent::NETWORK_CHANGED);
    network.setBackgroundColorRGB(0x112233);
    EXPECT_EQ(first.count(NetworkEvent::NETWORK_CHANGED), 2);

    kv::Node* device = network.add(std::make_unique<TestDevice>(NodeModel::Host, QStringLiteral("Host")));
    EXPECT_EQ(first.events.back().type, NetworkEvent::DEVICE_ADDED);
    EXPECT_EQ(first.events.back().device, device);
    EXPECT_EQ(first.events.back().port, nullptr);
    // From here on only the first listener may hear anything; the removal that follows proves it.
    network.removeListener(&second);
    auto removed = network.remove(device);
    EXPECT_EQ(first.events.back().type, NetworkEvent::DEVICE_REMOVED);
    EXPECT_EQ(second.count(NetworkEvent::DEVICE_REMOVED), 0);
    // remove() gives back the very object that was added, now owned by the caller.
    EXPECT_EQ(removed.get(), device);
}

// A null name becomes DEFAULT, while a blank one is kept as it is. The display name loses
// surrounding blanks and every trailing ".pxm", so "a.pxm.pxm" becomes "a".
TEST(NetworkTest, IdentityAndTroubleshootingList)
{
    EXPECT_EQ(Network(QString()).getName(), QStringLiteral("DEFAULT"));
    EXPECT_EQ(Network(QStringLiteral("  ")).getName(), QStringLiteral("  "));
    EXPECT_EQ(Network(QStringLiteral("  Lab1.pxm  ")).getDisplayName(), QStringLiteral("Lab1"));
    EXPECT_EQ(Network(QStringLiteral("a.pxm.pxm")).getDisplayName(), QStringLiteral("a"));
    Network lab(QStringLiteral("Lab"));
    Network spaced(QStringLiteral(" Lab"));
    Network lower(QStringLiteral("lab"));
    // Comparison ignores blanks around the name but not upper and lower case.
    EXPECT_TRUE(lab.equals(&spaced));
    EXPECT_FALSE(lab.equals(&lower));
    EXPECT_FALSE(lab.equals(nullptr));
    EXPECT_FALSE(lab.isPasswordProtected());
    lab.setPassword(QStringLiteral("   "));
    // A password made only of blanks counts as none.
    EXPECT_FALSE(lab.isPasswordProtected());
    lab.setPassword(QStringLiteral("pw"));
    EXPECT_TRUE(lab.isPasswordProtected());

    lab.addSleuthixMessage(QStringLiteral("one\n"));
    lab.addMultipleSleuthixMessages({QStringLiteral("two\n"), QStringLiteral("one\n")});
    // The repeated "one" is dropped and the first occurrence keeps its place.
    EXPECT_EQ(lab.getSleuthixMessages(), (QStringList{"one\n", "two\n"}));
    EXPECT_TRUE(lab.isSleuthixEnabled());
    lab.clearSleuthixMessages();
    EXPECT_TRUE(lab.getSleuthixMessages().isEmpty());
}

TEST(NetworkTest, PacketListenersAndAttachments)
{
    Network network;
    kvtest::RecordingPacketListener a, b;
    network.addPacketListener(&a);
    network.addPacketListener(&b);
    kv::Packet packet(kv::Packet::ECHO_REQUEST);
    network.firePacketUpdate(kv::PacketEvent(nullptr, std::nullopt, &packet, true));
    EXPECT_EQ(a.seen.size(), 1);
    EXPECT_EQ(b.seen.size(), 1);
    // Null matches neither recorder by address, yet after this call the first one hears no further
    // packet.
    network.removePacketListener(nullptr);
    network.firePacketUpdate(kv::PacketEvent(nullptr, std::nullopt, &packet, true));
    EXPECT_EQ(a.seen.size(), 1);

    network.addAttachment(kv::Attachment(QStringLiteral("notes.txt"), QByteArray("x")));
    // Same full name, so it replaces the earlier attachment instead of standing beside it.
    network.addAttachment(kv::Attachment(QStringLiteral("notes.txt"), QByteArray("y")));
    ASSERT_EQ(network.getAttachments().size(), 1);
    EXPECT_EQ(network.getAttachment(QStringLiteral("notes.txt"))->getData(), QByteArray("y"));
    network.remove(*network.getAttachment(QStringLiteral("notes.txt")));
    EXPECT_FALSE(network.getAttachment(QStringLiteral("notes.txt")).has_value());

    // Templates are kept by name; one of the same name replaces the old one.
    auto first = std::make_shared<kv::AssessmentCriteriaBase>(QStringLiteral("lab1"));
    network.addAssessmentCriteria(first);
    network.addAssessmentCriteria(std::make_shared<kv::AssessmentCriteriaBase>(QStringLiteral("lab1")));
    network.addAssessmentCriteria(std::make_shared<kv::AssessmentCriteriaBase>(QStringLiteral("lab2")));
    EXPECT_EQ(network.getAssessmentCriteria().size(), 2);
    // Compares the pointers, since both templates bear the same name and only identity shows which
    // one was kept.
    EXPECT_NE(network.getAssessmentCriteria(QStringLiteral("lab1")), first);
    network.removeAssessmentCriteria(QStringLiteral("lab2"));
    EXPECT_FALSE(network.containsAssessmentCriteria(QStringLiteral("lab2")));
    network.clearAssessmentCriteria();
    EXPECT_TRUE(network.getAssessmentCriteria().isEmpty());
}

// A device with cables, telnet sessions and listeners leaves nothing dangling.
TEST(NetworkTest, RemovingADeviceUnhooksCablesAndSessions)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    TestDevice& sw = b.switch2950();
    b.address(r1, "F0/0", "10.0.0.1", "255.255.255.0").address(r2, "F0/0", "10.0.0.2", "255.255.255.0");
    b.cable(r1, "F0/0", sw, "F0/1");
    b.cable(r2, "F0/0", sw, "F0/2");
    // The session leaves a trace at both ends: a session on r1 and a user on r2. Both must go when
    // r1 is removed.
    ASSERT_EQ(r1.telnet(kvtest::ip("10.0.0.2")), &r2);
    ASSERT_EQ(r2.getTelnetUsers().getSize(), 1);

    kvtest::RecordingTelnetListener telnetListener;
    kvtest::RecordingPropertyListener propertyListener;
    RecordingNetworkListener networkListener;
    r1.addTelnetListener(&telnetListener);
    r1.addPropertyChangeListener(&propertyListener);
    b.network().addListener(&networkListener);

    // Removing a cabled device clears the connection at both cable ends, closes its telnet session
    // and tells the telnet listener exactly once. The network then reports a single
    // DEVICE_REMOVED.
    auto removed = b.network().remove(&r1);
    ASSERT_EQ(removed.get(), &r1);
    EXPECT_EQ(sw.getInterface(QStringLiteral("F0/1"))->getConnection(), nullptr);
    EXPECT_EQ(r1.getInterface(QStringLiteral("F0/0"))->getConnection(), nullptr);
    EXPECT_EQ(r1.getTelnetSessions().getSize(), 0);
    EXPECT_EQ(r2.getTelnetUsers().getSize(), 0);
    EXPECT_EQ(telnetListener.types, (QList<int>{kv::TelnetEvent::DISCONNECT}));
    EXPECT_EQ(networkListener.count(NetworkEvent::DEVICE_REMOVED), 1);
    EXPECT_EQ(b.network().getRouter2600Counter(), 1);
    // The listeners registered on r1 are still alive at this point. The reference r1 is dangling
    // afterwards and must not be used again.
    removed.reset();  // destroyed while the rest of the network lives on

    // The last 2950 to go stops its spanning tree.
    auto gone = b.network().remove(&sw);
    // The cast reaches the counter that the test device keeps of its spanning tree stops.
    EXPECT_EQ(static_cast<TestDevice*>(gone.get())->spanningTreeStops, 1);
    EXPECT_EQ(r2.getInterface(QStringLiteral("F0/0"))->getConnection(), nullptr);
}

// Without cables a removed device keeps its sessions; once it is destroyed the
// far device no longer lists a vty user from it.
TEST(NetworkTest, DestroyedDeviceLeavesNoVtyUserBehind)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    b.address(r1, "F0/0", "10.0.0.1", "255.255.255.0").address(r2, "F0/0", "10.0.0.2", "255.255.255.0");
    b.cable(r1, "F0/0", r2, "F0/0");
    // A session in each direction, so that r2 is both the far end of one and the owner of another.
    ASSERT_EQ(r1.telnet(kvtest::ip("10.0.0.2")), &r2);
    ASSERT_EQ(r2.telnet(kvtest::ip("10.0.0.1")), &r1);
    // Each end drops its own side of the cable, so r1 has no connection left when it is removed.
    r1.getInterface(QStringLiteral("F0/0"))->removeConnection();
    r2.getInterface(QStringLiteral("F0/0"))->removeConnection();
    auto removed = b.network().remove(&r1);
    // The device still exists, so its session and the user it shows on r2 stay in place until it
    // is destroyed.
    EXPECT_EQ(r1.getTelnetSessions().getSize(), 1);
    EXPECT_EQ(r2.getTelnetUsers().getSize(), 1);
    removed.reset();
    EXPECT_EQ(r2.getTelnetUsers().getSize(), 0);
    // The session r2 had opened to r1 is gone too, or it would point to a destroyed device.
    EXPECT_EQ(r2.getTelnetSessions().getSize(), 0);
}

// Tearing down cabled devices is clean whichever end goes first.
TEST(NetworkTest, DestroyingCabledDevices)
{
    for (bool emptyFirst : {true, false}) {
        SCOPED_TRACE(emptyFirst);
        // Held by pointer so that the whole network can be destroyed inside the loop, at the
        // reset() below.
        auto b = std::make_unique<TestNetworkBuilder>();
        TestDevice& a = b->switch2950();
        TestDevice& c = b->switch2950();
        TestDevice& h = b->host();
        b->cable(a, "F0/1", c, "F0/1");
        // A second cable between the same switches, laid the other way round, forms a loop. Each
        // switch is thus met at both a first and a second cable end during teardown.
        b->cable(c, "F0/2", a, "F0/2");
        b->cable(h, "E0/0", a, "F0/3");
        if (emptyFirst) {
            RecordingNetworkListener listener;
            b->network().addListener(&listener);
            b->network().removeAllNodes();
            EXPECT_EQ(listener.count(NetworkEvent::DEVICE_REMOVED), 3);
            // The listener lives only in this block while the network lives until reset(), so it
            // has to be taken off before it goes out of scope.
            b->network().removeListener(&listener);
        }
        // In the second round this destroys the network with its devices still cabled; in the
        // first it is already empty. The test has no check here: it passes if the teardown runs
        // through.
        b.reset();
    }
}
