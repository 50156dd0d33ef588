// The Edit and Insert operations in a real topology window: keys, the
// in-process clipboard and the questions answered through their buttons.
#include "ClientTestKit.h"
#include "client/topology/DeviceList.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshEditing.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NetworkTransferable.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A test makes its windows through window(), which keeps them in windows_ for TearDown to close
// and delete, so a body that stops at a failed ASSERT leaves none behind.
class MeshEditingTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setInstance(&scheduler_); }
    void TearDown() override
    {
        // The clipboard belongs to the application and outlives the windows, so a device copied in
        // one test would otherwise still be there for the next one's paste.
        QGuiApplication::clipboard()->clear();
        // Closed first, without the save question, so that the launcher's registry lets their networks go.
        for (MeshdraftFrame* w : windows_) {
            w->forcedCloseDown();
            delete w;
        }
        // No event loop runs between tests, so objects handed to deleteLater() would linger. They
        // are destroyed here, while scheduler_ is still the installed instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scheduler::setInstance(nullptr);
    }
    // The default argument is evaluated anew at each call, so each window gets an empty network of
    // its own. The window takes the network over; the returned pointer stays owned by windows_.
    MeshdraftFrame* window(std::unique_ptr<Network> network = std::make_unique<Network>(QStringLiteral("lab 1")))
    {
        windows_.push_back(new MeshdraftFrame(nullptr, std::move(network)));
        return windows_.back();
    }
    // The names come in the network's own order, so a comparison also checks where a pasted or
    // restored device was put.
    static QStringList devices(MeshdraftFrame* w)
    {
        QStringList out;
        for (const Node* d : w->getMeshdraft()->getNetwork()->getNodes())
            out << d->getName();
        return out;
    }
    // Replaces the whole selection. A name that no device bears is skipped silently, so a misspelt
    // one selects nothing. The views are passed in canvas order, not in the order of names.
    static void select(MeshdraftFrame* w, const QStringList& names)
    {
        QList<Displayable*> views;
        for (DisplayableNode* v : w->getMeshdraft()->getDispNodes()) {
            if (names.contains(v->getNode()->getName()))
                views << v;
        }
        w->getMeshdraft()->setSelections(views);
    }
    // A key on the canvas, where the window's shortcuts apply.
    static void key(MeshdraftFrame* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A failed wait leaves only this helper, since ASSERT_TRUE returns from the function it
        // stands in; the failure is recorded and the test body goes on.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->getMeshdraft()->setFocus();
        QTest::keyClick(w->getMeshdraft(), k, mods);
    }

    ManualScheduler scheduler_;
    std::vector<MeshdraftFrame*> windows_;
};

// Undo keeps one record, that of the latest edit. With two hosts inserted, the first undo takes
// off Host B and leaves nothing for a second one.
TEST_F(MeshEditingTest, InsertPlacesAtTheVisibleCornerAndUndoTakesOnlyTheLastOff)
{
    MeshdraftFrame* w = window();
    // A scroll bar clamps its value to its range, so the canvas must exceed the viewport by at
    // least 300 across and 200 down for the expected positions to hold.
    w->scrollPane()->horizontalScrollBar()->setValue(300);
    w->scrollPane()->verticalScrollBar()->setValue(200);
    w->actionAddHost_->trigger();
    w->actionAddHost_->trigger();
    EXPECT_EQ(devices(w), (QStringList{"Host A", "Host B"}));
    for (DisplayableNode* v : w->getMeshdraft()->getDispNodes()) {
        // The visible corner is at (300, 200) and a new device is set 5 pixels in from it on both
        // axes, giving (305, 205). The second host gets the same spot; nothing staggers them.
        EXPECT_EQ(v->pos(), QPoint(305, 205));
        // The point is kept twice, in the view and in the device, and the two must agree.
        EXPECT_EQ(dynamic_cast<AbstractNode*>(v->getNode())->getPoint(), QPoint(305, 205));
    }
    EXPECT_TRUE(w->actionUndo_->isEnabled());
    w->actionUndo_->trigger();
    EXPECT_EQ(devices(w), QStringList{"Host A"});
    EXPECT_FALSE(w->actionUndo_->isEnabled());
}

// A network takes one Confluo. The second insert ends in a message dialog, and the undo record
// must still be the router's.
TEST_F(MeshEditingTest, ARefusedConnectorLeavesTheEarlierUndoRecord)
{
    MeshdraftFrame* w = window();
    w->actionAddConfluo_->trigger();
    w->actionAddRouter2600_->trigger();
    const auto before = w->getUndoEdit();
    // Set up before the trigger, because the dialog may hold the trigger call until it is
    // answered.
    kvtest::answerNextDialog(QStringLiteral("button_ok"));
    w->actionAddConfluo_->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->getUndoEdit(), before);
    w->actionUndo_->trigger();
    // Taking off the router, not the connector, proves which edit the surviving record belongs to.
    EXPECT_EQ(devices(w), QStringList{"Confluo A"});
}

TEST_F(MeshEditingTest, CopyInOneWindowPastesIntoAnotherWithItsIdsAndCables)
{
    MeshdraftFrame* first = window(kvtest::makeSmallLab());
    MeshdraftFrame* second = window();
    // This router occupies the name "2600 Router A" in the target, so the pasted router has to
    // become "2600 Router B", while the pasted switch meets no clash and stays "A".
    second->actionAddRouter2600_->trigger();
    select(first, {"2600 Router A", "2950 Switch A"});
    key(first, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(NetworkTransferable::onClipboard());
    // Copying changes nothing in the source network, so it leaves no undo record there.
    EXPECT_FALSE(first->actionUndo_->isEnabled());

    key(second, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(devices(second), (QStringList{"2600 Router A", "2600 Router B", "2950 Switch A"}));
    // Only the cable between the copied devices came along, and the canvas shows it.
    EXPECT_EQ(second->getMeshdraft()->getConnections().size(), 1);
    // Pasted devices follow the existing ones, so index 1 is the first of them, the router.
    Node* pastedRouter = second->getMeshdraft()->getNetwork()->getNodes().at(1);
    EXPECT_TRUE(pastedRouter->getInterface(QStringLiteral("F0/0"))->getConnection());
    // The pasted views lie where the copied ones stood; the last one is selected.
    EXPECT_EQ(second->getMeshdraft()->getDispNode(pastedRouter)->pos(),
              first->getMeshdraft()->getDispNodes().at(0)->pos());
    ASSERT_EQ(second->getMeshdraft()->getCurrentSelections().size(), 1);

    // One undo takes back the whole paste, both devices and the cable between them.
    key(second, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(devices(second), QStringList{"2600 Router A"});
    EXPECT_TRUE(second->getMeshdraft()->getConnections().isEmpty());
}

TEST_F(MeshEditingTest, CutAndUndoBringBackTheDevicesAndEveryCable)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    DisplayableNode* switchView = w->getMeshdraft()->getDispNodes().at(1);
    // A position of its own, so that the check after the undo can tell a restored place from a
    // default one.
    switchView->setLocation(QPoint(120, 80));
    select(w, {"2950 Switch A"});
    EXPECT_TRUE(w->actionCut_->isEnabled());
    key(w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(devices(w), (QStringList{"2600 Router A", "Host A"}));
    // Both cables of the small lab end at the switch, so cutting it alone leaves none.
    EXPECT_TRUE(w->getMeshdraft()->getConnections().isEmpty());
    EXPECT_FALSE(w->actionCut_->isEnabled());

    key(w, Qt::Key_Z, Qt::ControlModifier);
    // The switch comes back at the end of the list, not at its former second place; its view is
    // likewise the last.
    EXPECT_EQ(devices(w), (QStringList{"2600 Router A", "Host A", "2950 Switch A"}));
    EXPECT_EQ(w->getMeshdraft()->getConnections().size(), 2);
    ASSERT_EQ(w->getMeshdraft()->getDispNodes().size(), 3);
    EXPECT_EQ(w->getMeshdraft()->getDispNodes().last()->pos(), QPoint(120, 80));
    // The clipboard still holds the cut switch.
    key(w, Qt::Key_V, Qt::ControlModifier);
    // The undo has taken the name "2950 Switch A" again, so the pasted copy gets the next letter.
    EXPECT_EQ(devices(w).last(), QStringLiteral("2950 Switch B"));
}

TEST_F(MeshEditingTest, DeletingTheDeviceOfAPendingCableDropsTheCable)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    Node* router = canvas->getNetwork()->getNodes().first();
    NodeInterface* start = router->getInterface(QStringLiteral("F0/1"));
    // A pending cable has one end plugged in, here at F0/1, and waits on the canvas for the other.
    canvas->setPendingConnection(start->createConnection(router));
    select(w, {"2600 Router A"});
    w->actionCut_->trigger();
    EXPECT_FALSE(canvas->getPendingConnection());
    // The undo restores the finished cable at F0/0 but not the half-drawn one at F0/1. The checks
    // go through the earlier router pointer, so they rely on the undo putting back the same object
    // and not a copy.
    w->actionUndo_->trigger();
    EXPECT_FALSE(router->getInterface(QStringLiteral("F0/1"))->getConnection());
    EXPECT_TRUE(router->getInterface(QStringLiteral("F0/0"))->getConnection());
}

TEST_F(MeshEditingTest, AnotherNetworkOnTheWindowDropsTheUndoRecord)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    select(w, {"Host A"});
    w->actionCut_->trigger();
    ASSERT_TRUE(w->actionUndo_->isEnabled());
    ASSERT_TRUE(w->setNetwork(std::make_unique<Network>(QStringLiteral("lab 2"))));
    EXPECT_FALSE(w->actionUndo_->isEnabled());
    // Triggered although disabled: Host A belonged to the replaced network and must not turn up in
    // "lab 2".
    w->actionUndo_->trigger();
    EXPECT_TRUE(devices(w).isEmpty());
}

TEST_F(MeshEditingTest, UndoTakesADroppedDeviceOffAgain)
{
    MeshdraftFrame* w = window();
    w->actionAddHost_->trigger();
    // The events hold only a pointer to this data, so it has to outlive both of them.
    const NewDeviceTransferable data(QStringLiteral("2600 Router"));
    // Step 0 sends the drag entering the canvas and step 1 the drop, the order a real drag has.
    for (int step = 0; step < 2; ++step) {
        QDragEnterEvent enter(QPoint(60, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QDropEvent drop(QPointF(60, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->getMeshdraft(), step == 0 ? static_cast<QEvent*>(&enter) : &drop);
    }
    ASSERT_EQ(devices(w), (QStringList{"Host A", "2600 Router A"}));
    ASSERT_TRUE(w->getUndoEdit());
    EXPECT_EQ(w->getUndoEdit()->getPoint(), QPoint(60, 40));
    w->actionUndo_->trigger();
    EXPECT_EQ(devices(w), QStringList{"Host A"});
}

TEST_F(MeshEditingTest, DeleteAsksFirst)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    select(w, {"Host A"});
    QString asked;
    kvtest::answerNextDialog(QStringLiteral("button_no"), [&asked](QWidget* d) { asked = d->windowTitle(); });
    key(w, Qt::Key_Delete);
    EXPECT_EQ(asked, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(devices(w).size(), 3);
    kvtest::answerNextDialog(QStringLiteral("button_yes"));
    // No new select() comes before this key, so the test also needs the selection to survive the
    // refused question.
    key(w, Qt::Key_Delete);
    EXPECT_EQ(devices(w), (QStringList{"2600 Router A", "2950 Switch A"}));
    w->actionUndo_->trigger();
    EXPECT_EQ(devices(w).size(), 3);
    EXPECT_EQ(w->getMeshdraft()->getConnections().size(), 2);
}

TEST_F(MeshEditingTest, ClearEmptiesTheCanvasAndRenamesTheNetwork)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    // Gives the window an undo record and a fourth device, so the refused Clear below has
    // something to be measured against.
    w->actionAddHost_->trigger();
    EXPECT_TRUE(w->actionClear_->isEnabled());
    kvtest::answerNextDialog(QStringLiteral("button_no"));
    w->actionClear_->trigger();
    EXPECT_EQ(devices(w).size(), 4);
    // The undo record is gone even after a "no", although all four devices stay.
    EXPECT_FALSE(w->actionUndo_->isEnabled());
    kvtest::answerNextDialog(QStringLiteral("button_yes"));
    w->actionClear_->trigger();
    EXPECT_TRUE(devices(w).isEmpty());
    EXPECT_TRUE(w->getMeshdraft()->getDispNodes().isEmpty());
    // The emptied network counts as unchanged.
    EXPECT_FALSE(w->getMeshdraft()->hasNetworkChanged());
    const QString name = w->getMeshdraft()->getNetwork()->getName();
    // Only the prefix is compared, which leaves open the number that follows it in the name.
    EXPECT_TRUE(name.startsWith(QStringLiteral("<new network"))) << name.toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Plexavian Meshdraft - ") + name);
}

}  // namespace
