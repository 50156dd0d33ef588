/*
 * Checks how editing a network changes its devices, cables, ids and attachments: pasting a copied
 * segment, taking devices off, putting them back, and holding one edit for undo. The network tests
 * use one fixture, whose board works on the same network that the test adds its devices to. Each
 * test changes that network through the board or the free functions, then reads the result back as
 * names, cables and counters. Letters are given in the order of adding, so the order of the add
 * calls decides the names expected later. The undo slot tests need no network and use an edit that
 * writes its name to a log.
 */
#include "network/topology/DeviceBoard.h"
#include "network/topology/NetworkSegment.h"
#include "network/topology/TopologyEditing.h"
#include "network/topology/UndoSlot.h"

#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"
#include "support/LogCapture.h"
#include "util/Resources.h"

#include <gtest/gtest.h>

using kv::Node;
using kv::NodeModel;

namespace {

// "2600 Router C" style names of the devices, in network order.
QStringList names(const QList<Node*>& devices)
{
    QStringList out;
    for (const Node* d : devices)
        out << d->getName();
    return out;
}

// Every cable of the network once, as "A F0/0 - B E0/0" by device names.
QStringList cables(const kv::Network& network)
{
    QStringList out;
    for (const Node* d : network.getNodes()) {
        for (kv::NodeInterface* p : d->getConnectedInterfaces()) {
            // A plugged cable is met twice, once from each end. Keeping only the visit from its
            // source port lists it once and fixes the direction in the text.
            const auto& c = p->getConnection();
            if (c->getSourceInterface() != p)
                continue;
            out << c->getSourceNode()->getName() + QLatin1Char(' ') + c->getSourceInterface()->getName()
                    + QStringLiteral(" - ") + c->getDestinationNode()->getName() + QLatin1Char(' ')
                    + c->getDestinationInterface()->getName();
        }
    }
    // Sorted so that expected lists do not depend on the order of devices or ports.
    out.sort();
    return out;
}

// Every cable's own name once, sorted.
QStringList cableNames(const kv::Network& network)
{
    QStringList out;
    for (const Node* d : network.getNodes()) {
        for (kv::NodeInterface* p : d->getConnectedInterfaces()) {
            // The same source-end test as in cables(), so both lists have one entry per cable.
            if (p->getConnection()->getSourceInterface() == p)
                out << p->getConnection()->getName();
        }
    }
    out.sort();
    return out;
}

// Gives each device a made-up view place. x grows before it is used, so the first device stands at
// (110, 50), the second at (210, 50) and the third at (310, 50), each 60 by 70 in size. The paste
// test checks the second of these places.
kv::NetworkSegment segmentOf(const QList<Node*>& devices)
{
    QList<kv::SegmentSource> sources;
    int x = 10;
    for (Node* d : devices)
        sources << kv::SegmentSource{d, QPoint(x += 100, 50), QSize(60, 70)};
    return kv::NetworkSegment(sources);
}

// The board is bound to the network member of the base class, which is already built when the
// board's initialiser runs.
class TopologyEditingTest : public kvtest::ModelNetworkTest {
protected:
    TopologyEditingTest() : ModelNetworkTest(QStringLiteral("lab")), board(network) {}
    void TearDown() override
    {
        // Resources is one instance for the whole process, so a limit raised in one test would
        // reach the next test run in it. Setting it to 1 here keeps the connector tests
        // independent of their order.
        kv::Resources::getInstance().add(QStringLiteral("confluoDeviceLimit"), QStringLiteral("1"), false);
        ModelNetworkTest::TearDown();
    }
    kv::NetworkBoard board;
};

}  // namespace

// The network starts with routers A and B but one host and one switch, so one paste gives C for
// the router and B for the others: each model counts for itself.
TEST_F(TopologyEditingTest, PastedDevicesTakeTheNextIdsOfTheirModels)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& rb = add(std::make_unique<kv::Router2600>());
    auto& ha = add(std::make_unique<kv::Host>());
    auto& sa = add(std::make_unique<kv::Switch2950>());
    kvtest::cable(ra, "F0/0", ha, "E0/0");
    const kv::NetworkSegment segment = segmentOf({&ra, &ha, &sa});

    // Each row: what one more paste gives, in segment order.
    const QStringList rows[] = {
        {"2600 Router C", "Host B", "2950 Switch B"},
        {"2600 Router D", "Host C", "2950 Switch C"},
    };
    for (const QStringList& row : rows)
        EXPECT_EQ(names(kv::pasteDevices(board, segment.read())), row);

    // Removing a router lowers its counter, yet no letter that a router holds is given again.
    board.removeDevice(&rb);
    // Routers A to D less B leave 3. Going by the count alone, the next letter would be the
    // fourth, D, which is still held, so the paste moves on to E. The freed B is not used either.
    EXPECT_EQ(network.getRouter2600Counter(), 3);
    EXPECT_EQ(names(kv::pasteDevices(board, segment.read())),
              (QStringList{"2600 Router E", "Host D", "2950 Switch D"}));
}

// Router A has one cable to a copied host and one to router B, which is left out of the segment.
// Only the first may appear again among the copies.
TEST_F(TopologyEditingTest, PasteKeepsOnlyTheCablesAmongTheCopiedDevices)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& rb = add(std::make_unique<kv::Router2600>());
    auto& ha = add(std::make_unique<kv::Host>());
    kvtest::cable(ra, "F0/0", ha, "E0/0");
    kvtest::cable(ra, "S0/0", rb, "S0/0");
    ra.getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("Core"));
    const kv::NetworkSegment segment = segmentOf({&ra, &ha});
    // A snapshot: later changes do not reach it.
    ra.getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("Edge"));

    // One segment is read twice, and each read must yield its own devices and cables, or the
    // second paste would disturb the first.
    const QList<Node*> first = kv::pasteDevices(board, segment.read());
    const QList<Node*> second = kv::pasteDevices(board, segment.read());
    EXPECT_EQ(cables(network), (QStringList{"2600 Router A F0/0 - Host A E0/0", "2600 Router A S0/0 - 2600 Router B S0/0",
                                            "2600 Router C F0/0 - Host B E0/0", "2600 Router D F0/0 - Host C E0/0"}));
    // Each pasted cable is named after its own router, as a drawn one is.
    EXPECT_EQ(cableNames(network),
              (QStringList{"2600 RouterAF0/0", "2600 RouterAS0/0", "2600 RouterCF0/0", "2600 RouterDF0/0"}));
    // The segment was taken while the name was Core, so the copy has Core although the original
    // now says Edge.
    EXPECT_EQ(first.first()->getRunningConfig()->getString(Node::HOSTNAME), QStringLiteral("Core"));
    EXPECT_NE(first.first()->getInterface(QStringLiteral("F0/0"))->getConnection(),
              second.first()->getInterface(QStringLiteral("F0/0"))->getConnection());
    // The network has four cables but the board lists two: kvtest::cable is given no board, so
    // only the pasted ones are on it.
    EXPECT_EQ(board.getCables().size(), 2);
    // The copies stand where the views stood, with their size.
    auto* placed = dynamic_cast<kv::AbstractNode*>(first.last());
    // The host was second in the segment, so its x is 10 + 100 + 100 = 210.
    EXPECT_EQ(placed->getPoint(), QPoint(210, 50));
    EXPECT_EQ(placed->getDimension(), QSize(60, 70));
}

// The original has a clock side set, so an empty value on the copy shows that this setting is left
// behind while the serial type and the direction are kept.
TEST_F(TopologyEditingTest, CopiedSerialCablesHaveNoClockSide)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& rb = add(std::make_unique<kv::Router2600>());
    kvtest::cable(ra, "S0/1", rb, "S0/0")->setClockSide(QString(kv::Connection::INITIATER_HAS_CLOCK));
    const QList<Node*> pasted = kv::pasteDevices(board, segmentOf({&ra, &rb}).read());
    const auto& copy = pasted.first()->getInterface(QStringLiteral("S0/1"))->getConnection();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isSerial());
    EXPECT_EQ(copy->getClockSide(), std::nullopt);
    // Direction survives the copy: the source was the first device of the segment and the
    // destination the last.
    EXPECT_EQ(copy->getDestinationNode(), pasted.last());
}

TEST_F(TopologyEditingTest, AConnectorStaysOutOfASegmentWithItsCables)
{
    // A connector's ports stand for its link and cannot be copied: the segment
    // holds the rest, without the cables to the connector.
    auto& ca = add(std::make_unique<kv::Confluo>());
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& ha = add(std::make_unique<kv::Host>());
    kvtest::cable(ca, "F0/0", ra, "F0/0");
    kvtest::cable(ra, "F0/1", ha, "E0/0");
    // Emptied first, so the message found below must come from building this segment. It is
    // checked before any paste, as the connector is turned away when the segment is made.
    kvtest::LogCapture::clear();
    const kv::NetworkSegment segment = segmentOf({&ca, &ra, &ha});
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to copy device Confluo A: ")));
    EXPECT_EQ(names(kv::pasteDevices(board, segment.read())), (QStringList{"2600 Router B", "Host B"}));
    EXPECT_EQ(cables(network), (QStringList{"2600 Router A F0/1 - Host A E0/0", "2600 Router B F0/1 - Host B E0/0",
                                            "Confluo A F0/0 - 2600 Router A F0/0"}));
}

// Relies on the limit being 1 at the start: the first connector fits and the second does not.
TEST_F(TopologyEditingTest, TheBoardRefusesAConnectorOverTheLimit)
{
    auto offer = [this] {
        std::unique_ptr<Node> device = std::make_unique<kv::Confluo>();
        // addDevice takes the pointer by reference and empties it only on success, so the pointer
        // must be looked at after the call.
        const bool taken = board.addDevice(device) != nullptr;
        // A refused device stays with the caller.
        EXPECT_EQ(taken, device == nullptr);
        return taken;
    };
    EXPECT_TRUE(offer());
    EXPECT_FALSE(offer());
    kv::Resources::getInstance().add(QStringLiteral("confluoDeviceLimit"), QStringLiteral("2"), false);
    // The new limit counts at once for the same board, so one more connector fits and the next is
    // refused.
    EXPECT_TRUE(offer());
    EXPECT_FALSE(offer());
    // Four were offered and two taken; refused ones do not raise the counter.
    EXPECT_EQ(network.getConfluoCounter(), 2);
    // Other models are never limited.
    std::unique_ptr<Node> host = std::make_unique<kv::Host>();
    EXPECT_TRUE(board.addDevice(host));
}

TEST_F(TopologyEditingTest, PuttingRemovedDevicesBackRestoresIdsCablesAndAttachments)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& rb = add(std::make_unique<kv::Router2600>());
    auto& ha = add(std::make_unique<kv::Host>());
    auto& sa = add(std::make_unique<kv::Switch1900>());
    kvtest::cable(ra, "F0/0", sa, "E0/1");
    kvtest::cable(ha, "E0/0", sa, "E0/2");
    kvtest::cable(ra, "S0/0", rb, "S0/0");
    kv::Attachment notes(QStringLiteral("notes.txt"), QByteArray("lab notes"));
    network.addAttachment(notes);
    const QStringList before = cables(network);

    // The router and the switch go; the cable between them is recorded once.
    kv::RemovedDevices removed = kv::RemovedDevices::takeOff(board, {&ra, &sa}, {notes});
    // Router A has two cables and the switch two, with one in common: 2 + 2 - 1 = 3. The cables to
    // router B and host A count too, although those devices stay.
    EXPECT_EQ(removed.getConnections().size(), 3);
    EXPECT_EQ(names(network.getNodes()), (QStringList{"2600 Router B", "Host A"}));
    EXPECT_TRUE(cables(network).isEmpty());
    EXPECT_TRUE(network.getAttachments().isEmpty());

    // Two routers less one leave 1, and the only 1900 switch leaves 0.
    EXPECT_EQ(network.getRouter2600Counter(), 1);
    EXPECT_EQ(network.getSwitch1900Counter(), 0);
    const QList<Node*> back = removed.putBack(board);
    // Undo counts the devices again, as before the deletion.
    EXPECT_EQ(network.getRouter2600Counter(), 2);
    EXPECT_EQ(network.getSwitch1900Counter(), 1);
    EXPECT_EQ(names(back), (QStringList{"2600 Router A", "1900 Switch A"}));
    EXPECT_EQ(cables(network), before);
    // The cables were first made without the board; putting them back goes through it, so it now
    // lists all three.
    EXPECT_EQ(board.getCables().size(), 3);
    EXPECT_TRUE(network.getAttachment(QStringLiteral("notes.txt")));
    // The ids stay taken: the next router is C.
    EXPECT_EQ(names(kv::pasteDevices(board, segmentOf({back.first()}).read())), QStringList{"2600 Router C"});
}

// Taking host A off frees F0/0 of the router, and host B then uses that port. Putting host A back
// must leave the newer cable alone, so the recorded one is dropped.
TEST_F(TopologyEditingTest, ACableIsNotPluggedBackIntoAPortTakenSince)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& ha = add(std::make_unique<kv::Host>());
    auto& hb = add(std::make_unique<kv::Host>());
    kvtest::cable(ra, "F0/0", ha, "E0/0");
    kv::RemovedDevices removed = kv::RemovedDevices::takeOff(board, {&ha}, {});
    kvtest::cable(ra, "F0/0", hb, "E0/0");
    removed.putBack(board);
    EXPECT_EQ(cables(network), QStringList{"2600 Router A F0/0 - Host B E0/0"});
}

// A record can be used more than once: it unplugs, plugs in, unplugs again, and reports by its
// return value when an end no longer exists.
TEST_F(TopologyEditingTest, CableRecordsUnplugAndPlugBack)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& rb = add(std::make_unique<kv::Router2600>());
    const kv::CableRecord record = kv::CableRecord::of(kvtest::cable(ra, "S0/0", rb, "S0/1"));
    record.unplug();
    EXPECT_TRUE(cables(network).isEmpty());
    ASSERT_TRUE(record.plugIn());
    EXPECT_EQ(cables(network), QStringList{"2600 Router A S0/0 - 2600 Router B S0/1"});
    // Once a device is gone, there is nothing to plug into.
    record.unplug();
    board.removeDevice(&rb);
    EXPECT_FALSE(record.plugIn());
}

TEST_F(TopologyEditingTest, TakingOffAddedDevicesPassesOverThoseAlreadyGone)
{
    auto& ra = add(std::make_unique<kv::Router2600>());
    auto& ha = add(std::make_unique<kv::Host>());
    // The reference must be made while the host still exists; afterwards it can tell that the
    // device is gone without touching it.
    const kv::DeviceRef gone(&ha);
    board.removeDevice(&ha);  // handed back and dropped here
    EXPECT_FALSE(gone.alive());
    kv::takeOffAdded(board, {kv::DeviceRef(&ra), gone});
    EXPECT_TRUE(network.getNodes().isEmpty());
}

namespace {

// Appends its name on each undo that is carried out. It holds the log by reference, so the log
// must outlive the edit.
struct RecordingEdit : kv::UndoableEdit {
    RecordingEdit(QStringList& log, QString name) : log_(log), name_(std::move(name)) {}
    void undoChange() override { log_ << name_; }
    QStringList& log_;
    QString name_;
};

}  // namespace

TEST(UndoSlotTest, HoldsOneEditAndEmptiesOnUndo)
{
    QStringList log;
    QList<bool> states;
    kv::UndoSlot slot;
    // The listener hears of each setEdit and each undo, so four calls give four states, even
    // though the last undo finds the slot empty.
    slot.setListener([&states](bool holds) { states << holds; });
    slot.setEdit(std::make_unique<RecordingEdit>(log, QStringLiteral("first")));
    // Replaces the first edit without undoing it, which is why the log ends with only the second
    // name.
    slot.setEdit(std::make_unique<RecordingEdit>(log, QStringLiteral("second")));
    EXPECT_FALSE(slot.getEdit()->canRedo());
    slot.undo();
    slot.undo();  // an empty slot: nothing happens
    EXPECT_EQ(log, QStringList{"second"});
    EXPECT_EQ(states, (QList<bool>{true, true, false, false}));
    EXPECT_FALSE(slot.holdsEdit());
}

TEST(UndoSlotTest, ARefusingEditIsLoggedAndDroppedAllTheSame)
{
    QStringList log;
    auto edit = std::make_unique<RecordingEdit>(log, QStringLiteral("once"));
    // Uses up the edit, so the next call throws before undoChange runs and the log keeps a single
    // entry.
    edit->undo();
    EXPECT_THROW(edit->undo(), kv::CannotUndoException);
    kv::UndoSlot slot;
    slot.setEdit(std::move(edit));
    kvtest::LogCapture::clear();
    // The slot catches the exception of the used-up edit, logs a warning and still empties itself,
    // so a failing edit cannot block it.
    slot.undo();
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("Unexpected Undo failure: ")));
    EXPECT_FALSE(slot.holdsEdit());
    EXPECT_EQ(log, QStringList{"once"});
}
