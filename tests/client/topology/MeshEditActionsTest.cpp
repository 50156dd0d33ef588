/*
 * Exercises cut, copy, paste, delete, clear and undo by running MeshEditActions against a small
 * test window. The actions take the selection from that window, change its board and leave their
 * undo record in its single slot, while copies travel through the system clipboard. Results are
 * read from device names, cable counts, the slot and, for cable names, a saved network file. A
 * manual clock shows whether devices that are off the board have stopped their timers.
 */
#include "client/topology/MeshEditActions.h"

#include "ClientTestKit.h"
#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/NetworkTransferable.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/topology/DeviceBoard.h"
#include "network/topology/UndoSlot.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using namespace kv;

// A window over a bare network: the selection is a list of devices.
class TestWindow : public MeshEditHost {
public:
    TestWindow() : board_(network) {}
    DeviceBoard& board() override { return board_; }
    void setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit) override { slot.setEdit(std::move(edit)); }
    std::shared_ptr<KovrelUndoableEdit> getUndoEdit() override
    {
        // The cast is unchecked, so the slot must hold nothing but KovrelUndoableEdit objects,
        // which is what setUndoEdit() accepts.
        return std::static_pointer_cast<KovrelUndoableEdit>(slot.edit());
    }
    QWidget* dialogOwner() override { return &widget; }
    QList<Node*> selectedDevices() override { return selection; }
    QList<Attachment> selectedAttachments() override { return attachments; }
    void clearSelection() override
    {
        selection.clear();
        attachments.clear();
    }
    bool clearCanvas() override
    {
        // Plays a canvas that declines to clear: the devices stay and false tells the caller to
        // leave name, title and saved mark alone.
        if (!canvasClears)
            return false;
        network.removeAllNodes();
        return true;
    }
    QString nextDefaultNetworkName() override { return QStringLiteral("<new network2>"); }
    // Counted rather than flagged, so that a second reset in one action would be noticed.
    void resetTitle() override { ++titleResets; }
    void changesSaved() override { saved = true; }

    // Must stay ahead of board_, which is constructed from it; members are initialised in
    // declaration order.
    Network network{QStringLiteral("lab")};
    NetworkBoard board_;
    UndoSlot slot;
    QWidget widget;
    QList<Node*> selection;
    QList<Attachment> attachments;
    bool canvasClears = true;
    int titleResets = 0;
    bool saved = false;
};

QStringList names(const QList<Node*>& devices)
{
    QStringList out;
    for (const Node* d : devices)
        out << d->getName();
    return out;
}

int cableCount(const Network& network)
{
    // A cable shows up at both of its ports, so the ends are halved: two cables give four ends and
    // a result of 2. The division drops an odd end, so a cable attached at one side alone is not
    // counted.
    int ends = 0;
    for (const Node* d : network.getNodes())
        ends += static_cast<int>(d->getConnectedInterfaces().size());
    return ends / 2;
}

// The cables of the saved network file, in file order, as
// "name: initiating id port - destination id port".
QStringList savedCables(const Network& network)
{
    const QString file = kvtest::workDir() + QStringLiteral("/pasted-cables.pxm");
    NetworkFile::save(network, file);
    QFile in(file);
    // The message takes the place of the list, so the caller's comparison fails and shows the
    // path.
    if (!in.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable ") + file};
    QStringList out;
    QXmlStreamReader xml(&in);
    QString line;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString end = a.value(QLatin1String("id")).toString() + QLatin1Char(' ')
            + a.value(QLatin1String("interface")).toString();
        // A line is built up over three elements: the connection gives the name, the initiating
        // device the first end, and the destination completes and stores it. This needs the
        // elements in that order within a connection. One result is "2600 RouterAF0/0: A F0/0 - A
        // E0/0".
        if (xml.name() == QLatin1String("connection"))
            line = a.value(QLatin1String("name")).toString() + QLatin1Char(':');
        else if (xml.name() == QLatin1String("initiatingDevice"))
            line += QLatin1Char(' ') + end;
        else if (xml.name() == QLatin1String("destinationDevice"))
            out << line + QStringLiteral(" - ") + end;
    }
    return out;
}

void cable(Node& a, const char* pa, Node& b, const char* pb)
{
    NodeInterface* from = a.getInterface(QString::fromLatin1(pa));
    NodeInterface* to = b.getInterface(QString::fromLatin1(pb));
    // Both ports share this one Connection, with a as the initiating side. The destination is
    // filled in before either port receives it. The board is not told, so getCables() does not
    // list a cable made here unless showCable() follows.
    auto c = from->createConnection(&a);
    c->setDestination(&b, to);
    from->setConnection(c);
    to->setConnection(c);
}

class MeshEditActionsTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        // The clipboard outlives the test and may hold copied devices, so it is emptied first. The
        // window and its devices follow, and the scheduler is withdrawn last.
        QGuiApplication::clipboard()->clear();
        w.reset();
        Scheduler::setInstance(nullptr);
    }
    // A device on the board, as the window's insertion puts it there.
    Node* addDevice(std::unique_ptr<Node> device)
    {
        Node* added = w->board_.addDevice(device);
        // The slot keeps one record, so after several insertions it holds the last. Tests use its
        // presence to see whether an action replaces, clears or keeps it.
        w->slot.setEdit(std::make_shared<AddDeviceEdit>(w->board_, added));
        return added;
    }

    ManualScheduler clock;
    // Built before SetUp() installs the clock, which works because its network is still empty;
    // devices come later through addDevice().
    std::unique_ptr<TestWindow> w = std::make_unique<TestWindow>();
    // Bound to *w, so it has to be declared after it and must not be used once TearDown() has
    // reset w.
    MeshEditActions edits{*w};
};

TEST_F(MeshEditActionsTest, CopyAndPasteMakeNewDevicesOverTheOldOnesWithTheirCables)
{
    Node* ra = addDevice(std::make_unique<Router2600>());
    Node* rb = addDevice(std::make_unique<Router2600>());
    Node* ha = addDevice(std::make_unique<Host>());
    cable(*ra, "F0/0", *ha, "E0/0");
    cable(*ra, "F0/1", *rb, "F0/0");
    dynamic_cast<AbstractNode*>(ra)->setPoint(QPoint(40, 60));
    // Router B is left out, so its cable to Router A has just one end in the selection and must
    // not be copied.
    w->selection = {ra, ha};

    edits.copy();
    // addDevice() had filled the slot, so copying is what emptied it.
    EXPECT_FALSE(w->slot.holdsEdit());
    ASSERT_TRUE(NetworkTransferable::onClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList{"application/x-plexavian-network-segment"});

    // The two pastes give Router C with Host B, then Router D with Host C. Each new device takes
    // the next free letter of its own kind, which is why routers and hosts run apart.
    edits.paste();
    edits.paste();
    EXPECT_EQ(names(w->network.getNodes()), (QStringList{"2600 Router A", "2600 Router B", "Host A", "2600 Router C",
                                                         "Host B", "2600 Router D", "Host C"}));
    // Node 3 is the pasted Router C, which lands exactly on Router A's position with no offset.
    EXPECT_EQ(dynamic_cast<AbstractNode*>(w->network.getNodes().at(3))->getPoint(), QPoint(40, 60));
    // Two cables of their own, none to router B.
    EXPECT_EQ(cableCount(w->network), 4);
    // The network has four cables, two originals and one from each paste. The board lists just the
    // pasted ones, because cable() joined the originals without showing them.
    EXPECT_EQ(w->board_.getCables().size(), 2);

    // Undo takes the last paste off; the clipboard keeps the segment.
    edits.undo();
    EXPECT_EQ(w->network.getNodes().size(), 5);
    // The undo freed the letters of the last paste, so this one uses Router D and Host C again.
    edits.paste();
    EXPECT_EQ(names(w->network.getNodes()).mid(5), (QStringList{"2600 Router D", "Host C"}));

    // A cut and its undo bring back the same cable; a paste of the cut copies
    // gives theirs the name a drawn cable would have.
    w->selection = w->network.getNodes().mid(5);
    // The cut replaces the clipboard with copies of Router D and Host C. The undo returns the
    // originals under their old names, so the paste after it has to produce Router E and Host D.
    edits.cut();
    edits.undo();
    edits.paste();
    EXPECT_EQ(savedCables(w->network),
              (QStringList{"2600 RouterAF0/0: A F0/0 - A E0/0", "2600 RouterCF0/0: C F0/0 - B E0/0",
                           "2600 RouterDF0/0: D F0/0 - C E0/0", "2600 RouterEF0/0: E F0/0 - D E0/0",
                           "2600 RouterAF0/1: A F0/1 - B F0/0"}));
}

TEST_F(MeshEditActionsTest, UndoOfCutBringsBackDevicesCablesAndAttachments)
{
    Node* ra = addDevice(std::make_unique<Router2600>());
    Node* sa = addDevice(std::make_unique<Switch2950>());
    Node* ha = addDevice(std::make_unique<Host>());
    cable(*ra, "F0/0", *sa, "F0/1");
    cable(*ha, "E0/0", *sa, "F0/2");
    const Attachment notes(QStringLiteral("notes.txt"), QByteArray("lab"));
    w->network.addAttachment(notes);
    // Only the switch in the middle is selected. Both cables end there, so the cut must remove
    // them from the router and the host too, and the undo must join them again.
    w->selection = {sa};
    w->attachments = {notes};

    edits.cut();
    EXPECT_EQ(names(w->network.getNodes()), (QStringList{"2600 Router A", "Host A"}));
    EXPECT_EQ(cableCount(w->network), 0);
    EXPECT_TRUE(w->network.getAttachments().isEmpty());
    EXPECT_TRUE(w->selection.isEmpty());

    edits.undo();
    // The restored switch keeps its name but comes back at the end of the list, not between the
    // router and the host.
    EXPECT_EQ(names(w->network.getNodes()), (QStringList{"2600 Router A", "Host A", "2950 Switch A"}));
    EXPECT_EQ(cableCount(w->network), 2);
    EXPECT_TRUE(w->network.getAttachment(QStringLiteral("notes.txt")));
    // The segment is still there: a paste adds a second switch.
    edits.paste();
    EXPECT_EQ(names(w->network.getNodes()).last(), QStringLiteral("2950 Switch B"));
}

// Devices waiting in the undo record keep still, and so do the copies a cut
// puts on the clipboard: with the board empty nothing is scheduled. Back on
// the board, and pasted, their timers run again.
TEST_F(MeshEditActionsTest, CutDevicesKeepStillUntilUndone)
{
    auto* router = static_cast<Router2600*>(addDevice(std::make_unique<Router2600>()));
    auto* sw = static_cast<Switch2950*>(addDevice(std::make_unique<Switch2950>()));
    sw->buildSpanningTree();
    router->setRipRunning(true);
    cable(*router, "F0/0", *sw, "F0/1");
    // Reports the RIP, CDP and spanning tree activity, in that order. The check before the cut
    // expects three times true, so the false values afterwards really show a stop.
    auto running = [](Node* r, Node* s) {
        auto* rt = static_cast<Router2600*>(r);
        auto* sn = static_cast<Switch2950*>(s);
        return QList<bool>{rt->getRipProtocol()->isTimerRunning(), sn->isCdpTimerRunning(),
                           sn->getSpanningTreeProtocol().isSendingPackets()};
    };
    ASSERT_EQ(running(router, sw), (QList<bool>{true, true, true}));
    clock.advance(120000);

    w->selection = {router, sw};
    edits.cut();
    ASSERT_TRUE(w->network.getNodes().isEmpty());
    EXPECT_EQ(running(router, sw), (QList<bool>{false, false, false}));
    // Covers the clipboard copies as well, which the test holds no pointers to: a timer left
    // running in one of them would be pending here or raise the fired count below.
    EXPECT_FALSE(clock.hasPendingTimers());
    const auto fired = clock.getFiredCount();
    clock.advance(300000);
    EXPECT_EQ(clock.getFiredCount(), fired);
    EXPECT_EQ(running(router, sw), (QList<bool>{false, false, false}));

    edits.undo();
    ASSERT_EQ(w->network.getNodes().size(), 2);
    EXPECT_EQ(running(router, sw), (QList<bool>{true, true, true}));
    EXPECT_TRUE(router->isRIPRunning());

    edits.paste();
    ASSERT_EQ(w->network.getNodes().size(), 4);
    // Nodes 2 and 3 are the pasted router and switch, following the restored pair.
    EXPECT_EQ(running(w->network.getNodes().at(2), w->network.getNodes().at(3)), (QList<bool>{true, true, true}));
}

TEST_F(MeshEditActionsTest, DeleteAsksAndOnlyYesDeletes)
{
    addDevice(std::make_unique<Host>());
    Node* hb = addDevice(std::make_unique<Host>());
    UndoableEdit* before = w->slot.getEdit();
    w->selection = {hb};
    struct Row {
        QString button;  // empty: the close box
        int devicesAfter;
    };
    // The two refusals come first and leave Host B in place for the next row; the confirmed
    // deletion has to be last.
    const Row rows[] = {{QStringLiteral("button_no"), 2}, {QString(), 2}, {QStringLiteral("button_yes"), 1}};
    for (const Row& r : rows) {
        QString title;
        // The title is filled in when the dialog appears, so checking it also proves that the
        // question was asked.
        kvtest::answerNextDialog(r.button, [&title](QWidget* d) { title = d->windowTitle(); });
        edits.deleteSelection();
        EXPECT_EQ(title, QStringLiteral("Confirm Delete"));
        EXPECT_EQ(w->network.getNodes().size(), r.devicesAfter) << r.button.toStdString();
    }
    EXPECT_NE(w->slot.getEdit(), before);
    edits.undo();
    EXPECT_EQ(names(w->network.getNodes()), (QStringList{"Host A", "Host B"}));
}

TEST_F(MeshEditActionsTest, TwoDeletionsInARowUndoOnlyTheSecond)
{
    Node* ha = addDevice(std::make_unique<Host>());
    Node* hb = addDevice(std::make_unique<Host>());
    w->selection = {ha};
    edits.deleteSelectedNodes();
    w->selection = {hb};
    // Replaces the record of the first deletion in the single slot, so Host A cannot be brought
    // back and the undo returns Host B alone.
    edits.deleteSelectedNodes();
    edits.undo();
    EXPECT_EQ(names(w->network.getNodes()), QStringList{"Host B"});
}

TEST_F(MeshEditActionsTest, ClearRenamesOnlyWhenTheCanvasWasCleared)
{
    struct Row {
        QString button;
        bool canvasClears;  // false: the canvas's own question about a linked connector answered No
        QString nameAfter;
        int devicesAfter;
        bool followsUp;  // hints on, title reset, saved mark
    };
    // Columns are the button pressed, whether the canvas agrees to clear, and the name, device
    // count and follow-up expected. The third row confirms the question but has the canvas refuse,
    // so it must end like a No.
    const Row rows[] = {
        {QStringLiteral("button_no"), true, QStringLiteral("lab"), 1, false},
        {QString(), true, QStringLiteral("lab"), 1, false},
        {QStringLiteral("button_yes"), false, QStringLiteral("lab"), 1, false},
        {QStringLiteral("button_yes"), true, QStringLiteral("<new network2>"), 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button.toStdString() + (r.canvasClears ? " clears" : " kept"));
        if (w->network.getNodes().isEmpty())
            addDevice(std::make_unique<Host>());
        ASSERT_TRUE(w->slot.holdsEdit() || w->network.getNodes().size() == 1);
        // Each clear() empties the slot, so it is refilled for every row; otherwise the last check
        // of the loop would pass without showing anything.
        w->slot.setEdit(std::make_shared<AddDeviceEdit>(w->board_, w->network.getNodes().first()));
        // Starts from false, so a true after clear() must have been set by it, which is expected
        // in the last row alone.
        w->network.setSleuthixEnabled(false);
        w->saved = false;
        w->titleResets = 0;
        w->canvasClears = r.canvasClears;
        QString question;
        kvtest::answerNextDialog(r.button, [&question](QWidget* d) { question = d->windowTitle(); });
        edits.clear();
        EXPECT_EQ(question, QStringLiteral("Confirm Clear Meshdraft"));
        EXPECT_EQ(w->network.getName(), r.nameAfter);
        EXPECT_EQ(w->network.getNodes().size(), r.devicesAfter);
        EXPECT_EQ(w->network.isSleuthixEnabled(), r.followsUp);
        EXPECT_EQ(w->titleResets, r.followsUp ? 1 : 0);
        EXPECT_EQ(w->saved, r.followsUp);
        // After either answer the undo slot is empty.
        EXPECT_FALSE(w->slot.holdsEdit());
    }
}

TEST_F(MeshEditActionsTest, PasteOfOtherContentOnlyLogs)
{
    addDevice(std::make_unique<Host>());
    UndoableEdit* before = w->slot.getEdit();
    QGuiApplication::clipboard()->setText(QStringLiteral("show ip route"));
    // Drops earlier entries, so the error found below comes from this paste.
    kvtest::LogCapture::clear();
    edits.paste();
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to paste: ")));
    EXPECT_EQ(w->network.getNodes().size(), 1);
    // The failed paste leaves the earlier record in the slot, so the insertion can still be
    // undone.
    EXPECT_EQ(w->slot.getEdit(), before);
}

TEST_F(MeshEditActionsTest, ADropIsUndoneLikeAnInsertion)
{
    addDevice(std::make_unique<Host>());
    Node* dropped = addDevice(std::make_unique<Router2600>());
    // Takes the place of the record made by addDevice(), this time with the drop position.
    w->slot.setEdit(std::make_shared<DropEdit>(w->board_, dropped, QPoint(40, 30)));
    EXPECT_EQ(static_cast<KovrelUndoableEdit*>(w->slot.getEdit())->getPoint(), QPoint(40, 30));
    edits.undo();
    EXPECT_EQ(names(w->network.getNodes()), QStringList{"Host A"});
}

TEST_F(MeshEditActionsTest, CableEditsUndoTheCabling)
{
    Node* ra = addDevice(std::make_unique<Router2600>());
    Node* rb = addDevice(std::make_unique<Router2600>());
    cable(*ra, "S0/0", *rb, "S0/1");
    const auto made = ra->getInterface(QStringLiteral("S0/0"))->getConnection();
    // cable() joins just the ports, so the cable is put on the board here; the undo then has to
    // remove it from the ports and from the board's list.
    w->board_.showCable(made);

    w->slot.setEdit(std::make_shared<AddConnectionEdit>(w->board_, made));
    EXPECT_EQ(w->slot.getEdit() ? static_cast<KovrelUndoableEdit*>(w->slot.getEdit())->getConnection() : nullptr, made);
    edits.undo();
    EXPECT_EQ(cableCount(w->network), 0);
    EXPECT_TRUE(w->board_.getCables().isEmpty());

    cable(*ra, "S0/0", *rb, "S0/1");
    const auto removed = ra->getInterface(QStringLiteral("S0/0"))->getConnection();
    // Taken while both ports are still connected, since the two calls below detach them and the
    // undo needs to know the ends.
    const CableRecord record = CableRecord::of(removed);
    rb->getInterface(QStringLiteral("S0/1"))->removeConnection();
    ra->getInterface(QStringLiteral("S0/0"))->removeConnection();
    w->slot.setEdit(std::make_shared<RemoveConnectionEdit>(w->board_, record));
    edits.undo();
    // Compared by pointer: the undo must put the same Connection object back on both ports, not an
    // equal new one.
    EXPECT_EQ(ra->getInterface(QStringLiteral("S0/0"))->getConnection(), removed);
    EXPECT_EQ(rb->getInterface(QStringLiteral("S0/1"))->getConnection(), removed);
    EXPECT_EQ(removed->getDestinationNode(), rb);
    // This cable was not passed to showCable(), so its entry on the board comes from the undo.
    EXPECT_EQ(w->board_.getCables(), QList<std::shared_ptr<Connection>>{removed});
}

}  // namespace
