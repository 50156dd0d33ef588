/*
 * Drives the topology editor through real widgets: it builds windows around small networks, sends
 * them mouse, key and menu input, and checks views, cables, menus, dialogs, console windows and
 * painted pixels. A shared fixture installs a hand-driven scheduler and owns the windows built
 * through its helper, while windows opened by the launcher are closed by their own test. Several
 * tests change process-wide state (settings, the product property, static hooks for back panels
 * and edit records) and put it back before they end, since later tests read the same state. Dialog
 * answers are armed before the call that raises the dialog. Checks on deferred work run the event
 * loop or flush deferred deletes first.
 */
#include "ClientTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "client/shell/ClientFrame.h"
#include "client/topology/ConnectionPanel.h"
#include "client/console/ConsoleUI.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NodeFactory.h"
#include "client/widgets/PXFrame.h"
#include "client/console/TerminalView.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"
#include "network/device/AbstractNode.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Resources.h"
#include "network/topology/TopologyGeometry.h"
#include "util/ApplicationManager.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QLabel>
#include <QMenuBar>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Google Test builds a fresh fixture for each test, so the scheduler and the window list start
// empty every time. TearDown also runs after a failed ASSERT, which leaves the test body early, so
// windows in the list are deleted then too.
class MeshdraftTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setInstance(&scheduler_); }
    void TearDown() override
    {
        // The windows go first, while the manual scheduler is still installed; anything they touch
        // during destruction finds the same scheduler they ran with. Clearing the instance earlier
        // would change that.
        for (MeshdraftFrame* w : windows_)
            delete w;
        // Objects that were given deleteLater() during the test are destroyed here, because no
        // event loop runs between tests to do it. Without the flush they would live on into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scheduler::setInstance(nullptr);
    }
    // Takes over the network and hands back a pointer the test may use but must not delete, since
    // TearDown does that. The default argument is evaluated per call, so each window gets its own
    // network named "lab 1".
    MeshdraftFrame* window(std::unique_ptr<Network> network = std::make_unique<Network>(QStringLiteral("lab 1")))
    {
        windows_.push_back(new MeshdraftFrame(nullptr, std::move(network)));
        return windows_.back();
    }
    // Returns the entry texts of one device kind's submenu in menu order. An empty list means the
    // submenu has no entries, not that the submenu is missing.
    static QStringList consoleEntries(QMenu* menu, int submenu)
    {
        QStringList out;
        for (QAction* a : PXFrameTestAccess::submenu(menu, submenu)->actions())
            out << a->text();
        return out;
    }
    // Derives from PXFrame so that its static function may call consolesSubmenu with derived-class
    // access. No object of it is made. It can be used above its declaration because member
    // function bodies are compiled once the whole class is known.
    struct PXFrameTestAccess : PXFrame {
        static QMenu* submenu(QMenu* m, int i) { return consolesSubmenu(m, i); }
    };
    // Press and release fall on the same point with no move between them, so this is a click that
    // cannot turn into a drag. The point is relative to the widget.
    static void press(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(w, button, mods, at);
        QTest::mouseRelease(w, button, mods, at);
    }
    // One drag step: the pointer at `at` within the view with the button held.
    static void dragTo(QWidget* view, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // A move event has no causing button, hence NoButton, while the held ones go in the button
        // state that drag handling looks at. The position is relative to the view where it stands
        // now, so after the view has moved the same point means another place on the canvas.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        // Sent directly and not posted, so the view has handled the move by the time this returns
        // and the next line can check its position.
        QApplication::sendEvent(view, &move);
    }

    ManualScheduler scheduler_;
    // Raw pointers owned by the fixture. A test must not close or delete a window listed here in a
    // way that destroys it, or TearDown would delete it a second time.
    std::vector<MeshdraftFrame*> windows_;
};

}  // namespace

// ---- the device factory ----

TEST_F(MeshdraftTest, FactoryMakesDevicesByTypeName)
{
    NodeFactory factory;
    // Names match after trimming but with exact case: "  Host  " gives a host view, while "host"
    // and "HOST" give none. A bare "Router" is no type name either, as the model number belongs to
    // it.
    struct Row {
        const char* name;
        const char* view;  // none: no view
    } rows[] = {
        {"  Host  ", "DisplayableHost"}, {"host", nullptr}, {"HOST", nullptr}, {"", nullptr}, {"Router", nullptr},
        {"Wireless Host", "DisplayableWirelessHost"}, {"1900 Switch", "DisplayableSwitch1900"},
        {"2950 Switch", "DisplayableSwitch2950"}, {"3550 Switch", "DisplayableSwitch3550"},
        {"4000 Switch", "DisplayableSwitch4000"}, {"2600 Router", "DisplayableRouter2600"},
        {"3200 Router", "DisplayableRouter3200"}, {"Confluo", "DisplayableConfluo"},
    };
    for (const Row& r : rows) {
        std::unique_ptr<DisplayableNode> view = factory.makeNode(QString::fromLatin1(r.name));
        // Both sides fall back to a null QString, so a row without a view passes through the same
        // comparison as the others.
        EXPECT_EQ(view ? view->viewClass() : QString(), r.view ? QString::fromLatin1(r.view) : QString()) << r.name;
        if (view) {
            // A fresh view owns its device, and the device has no id yet. The id comes with
            // insertion into a network, as with the "A" that the first inserted host receives.
            EXPECT_TRUE(view->ownsNode());
            EXPECT_FALSE(view->getNode()->getId().has_value());
        }
    }
    // The cast selects the overload that takes an existing device; a null device yields no view.
    EXPECT_EQ(factory.makeNode(static_cast<Node*>(nullptr)), nullptr);
    auto a = factory.makeNode(QStringLiteral("Host"));
    auto b = factory.makeNode(QStringLiteral("Host"));
    EXPECT_NE(a->getNode(), b->getNode());
    // Without an id the label is the bare type name. Once inserted, the same kind of view reads
    // "Host A".
    EXPECT_EQ(a->labelText(), QStringLiteral("Host"));
}

TEST_F(MeshdraftTest, PaletteOrderFollowsTheEdition)
{
    // The property is process-wide, so its old value is kept here and written back before the
    // comparison at the end.
    const QString before = SystemProperties::get(QStringLiteral("kv.product"));
    QStringList firsts;
    for (const char* edition : {"brevo", "altum"}) {
        SystemProperties::set(QStringLiteral("kv.product"), QString::fromLatin1(edition));
        // The manager is reset after every change of the property, the restoring one included, and
        // the palette is read only afterwards. This order lets each pass see its own edition.
        ApplicationManager::resetForTesting();
        firsts << NodeFactory::deviceTypes().first();
    }
    SystemProperties::set(QStringLiteral("kv.product"), before);
    ApplicationManager::resetForTesting();
    // The first entry is enough to tell the two orders apart: "brevo" leads with the host, "altum"
    // with the 1900 switch.
    EXPECT_EQ(firsts, (QStringList{QStringLiteral("Host"), QStringLiteral("1900 Switch")}));
}

// ---- device views ----

TEST_F(MeshdraftTest, ViewSizeFollowsImageAndLabel)
{
    NodeFactory factory;
    for (const QString& type : {QStringLiteral("Host"), QStringLiteral("2600 Router"), QStringLiteral("3550 Switch"),
                                QStringLiteral("Confluo")}) {
        auto view = factory.makeNode(type);
        // Measured with the view's own font, so the expected size holds whatever font the platform
        // supplies.
        const QFontMetrics fm(view->font());
        const QSize image = view->getImage().size();
        const QSize label(fm.horizontalAdvance(view->labelText()), fm.height());
        // The connector has a fixed 75 by 75 view and ignores its label; the other types derive
        // their size from picture and label together.
        const QSize want = type == QLatin1String("Confluo") ? QSize(75, 75) : topology::viewSize(image, label, false);
        EXPECT_EQ(view->sizeHint(), want) << type.toStdString();
        // With a missing picture the size check could still agree, because both sides would work
        // from the same empty size. This catches that case.
        EXPECT_FALSE(image.isEmpty()) << type.toStdString();
    }
}

// Every cable anchor (each port of every model) falls on the device's picture.
TEST_F(MeshdraftTest, EachDeviceImageLiesWhereTheViewExpectsIt)
{
    Network network;
    NodeFactory factory;
    for (const char* type : {"Host", "Wireless Host", "1900 Switch", "2950 Switch", "3550 Switch", "4000 Switch",
                             "2600 Router", "3200 Router", "Confluo"}) {
        auto view = factory.makeNode(QString::fromLatin1(type));
        // Setting the bounds also stores point and dimension in the device. The anchor functions
        // below receive just the device and the port, so they depend on those stored values.
        view->setBounds(QRect(QPoint(40, 30), view->sizeHint()));
        // imageRect() is relative to the view and the anchors are canvas coordinates, so the
        // rectangle is shifted by the view's position before the two are compared.
        const QRect image = view->imageRect().translated(view->pos());
        Node* device = view->getNode();
        for (NodeInterface* port : device->getInterfaces()) {
            // Dotted names are subinterfaces and names starting with "Lo" are loopbacks in the
            // usual router naming. Neither is a socket a cable can end in, so they have no anchor
            // to check.
            if (port->getName().contains(QLatin1Char('.')) || port->getName().startsWith(QLatin1String("Lo")))
                continue;
            const QPoint anchor(topology::connectionX(*device, *port), topology::connectionY(*device, false));
            EXPECT_TRUE(image.contains(anchor)) << type << " " << port->getName().toStdString() << " at "
                                                << anchor.x() << "," << anchor.y();
        }
    }
}

// The view keeps its geometry in the device, which is how a position outlives the widget. Moving
// the view must rewrite the point and leave the dimension alone.
TEST_F(MeshdraftTest, BoundsAreTheDevicesPointAndDimension)
{
    auto view = NodeFactory().makeHostNode();
    view->setBounds(QRect(12, 34, 56, 78));
    const auto* node = static_cast<const AbstractNode*>(view->getNode());
    EXPECT_EQ(*node->getPoint(), QPoint(12, 34));
    EXPECT_EQ(*node->getDimension(), QSize(56, 78));
    view->setLocation(QPoint(20, 30));
    EXPECT_EQ(*node->getPoint(), QPoint(20, 30));
    EXPECT_EQ(*node->getDimension(), QSize(56, 78));
}

TEST_F(MeshdraftTest, HostnameLabels)
{
    auto view = NodeFactory().makeRouter2600Node();
    Config* config = view->getNode()->getRunningConfig();
    struct Row {
        // The host name wins only when it is not blank and its display is on. Three spaces with
        // display on and "R1" with display off both fall back to the type name, here without a
        // letter because the router is on no network.
        const char* hostname;
        bool show;
        const char* label;
    } rows[] = {{"   ", true, "2600 Router"}, {"R1", true, "R1"}, {"R1", false, "2600 Router"}};
    for (const Row& r : rows) {
        config->put(QString(Node::HOSTNAME), QString::fromLatin1(r.hostname));
        DisplayableNode::setDisplayName(r.show, *view);
        EXPECT_EQ(view->labelText(), QString::fromLatin1(r.label)) << r.hostname;
    }
}

// ---- the window ----

TEST_F(MeshdraftTest, NewWindowOnAnEmptyNetwork)
{
    // The title drops the surrounding blanks and the .pxm ending, so "  lab 1.pxm  " shows as "lab
    // 1".
    MeshdraftFrame* w = window(std::make_unique<Network>(QStringLiteral("  lab 1.pxm  ")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Plexavian Meshdraft - lab 1"));
    // The states are gathered in one vector so that a failure prints them all together. With no
    // devices there is nothing to select, undo or open a console for, but printing stays possible.
    EXPECT_EQ((std::vector<bool>{w->actionCut_->isEnabled(), w->actionCopy_->isEnabled(), w->actionDelete_->isEnabled(),
                                 w->actionUndo_->isEnabled(), w->consolesMenu()->isEnabled(),
                                 w->consolesPopupMenu()->isEnabled(), w->actionPrint_->isEnabled()}),
              (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_EQ(w->scrollPane()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MeshdraftTest, ConsolesMenusListTheDevicesOfTheirKind)
{
    auto network = std::make_unique<Network>();
    network->add(std::make_unique<Host>());
    network->add(std::make_unique<Host>());
    network->add(std::make_unique<Switch4000>());
    MeshdraftFrame* w = window(std::move(network));
    // The menu bar and the context popup hold separate menus with the same content, so both are
    // checked the same way.
    for (QMenu* menu : {w->consolesMenu(), w->consolesPopupMenu()}) {
        EXPECT_EQ(consoleEntries(menu, PXFrame::HostMenu), (QStringList{QStringLiteral("Host A"), QStringLiteral("Host B")}));
        EXPECT_TRUE(menu->isEnabled());
        // A kind without devices has its own submenu disabled even though the menu around it is
        // enabled.
        EXPECT_FALSE(PXFrameTestAccess::submenu(menu, PXFrame::Switch1900Menu)->isEnabled());
    }
    EXPECT_EQ(w->getConsoleList().size(), 3);  // the 4000 switch keeps its entry, in no submenu

    // An entry opens its device's console (on a worker that blocks the window meanwhile).
    DisplayableNode* second = w->getMeshdraft()->getDispNodes().value(1);
    w->getPopupConsoleList().value(second)->trigger();
    // The console appears when the worker is done, so the test has to keep the event loop running
    // until then. A plain check here would find no console yet.
    QTRY_VERIFY(w->getMeshdraft()->getConsole() != nullptr);
    EXPECT_EQ(w->getMeshdraft()->getConsole()->getCurrentDevice(), second->getNode());

    // A connector gets no entry; removing the hosts empties the menu.
    ASSERT_TRUE(w->addDispNode(NodeFactory().makeConfluoNode()));
    EXPECT_EQ(w->getConsoleList().size(), 3);
    Meshdraft* canvas = w->getMeshdraft();
    for (DisplayableNode* v : canvas->getDispNodes()) {
        // remove() hands back the view's owner, and dropping that result destroys the view at the
        // end of the statement. The connector is spared, which shows that the menu empties for
        // lack of entries and not for lack of devices.
        if (v->getNode()->getModel() != NodeModel::Confluo)
            canvas->remove(v);
    }
    EXPECT_TRUE(w->getConsoleList().isEmpty());
    EXPECT_FALSE(w->consolesMenu()->isEnabled());
}

TEST_F(MeshdraftTest, InsertedDevicePlacedAtTheVisibleCornerAndSelected)
{
    MeshdraftFrame* w = window();
    // The window is made smaller than the canvas so that the scroll bars have room to move.
    w->resize(400, 300);
    w->show();
    // Layout has to run before the bars are set: a scroll bar clamps its value to its range, and
    // the range is known only after the viewport has its size.
    QCoreApplication::processEvents();
    w->scrollPane()->horizontalScrollBar()->setValue(200);
    w->scrollPane()->verticalScrollBar()->setValue(100);
    ASSERT_TRUE(w->addDispNode(NodeFactory().makeHostNode()));
    // value(0) returns null on an empty list, where first() would not be allowed, so a failed
    // insert ends in the assertion below and not in a crash.
    DisplayableNode* view = w->getMeshdraft()->getDispNodes().value(0);
    ASSERT_TRUE(view);
    // The real scroll values are read back, because a request for 200 or 100 may have been clamped
    // to the range. The view is expected 5 pixels right of and below whatever corner is visible.
    const int x = w->scrollPane()->horizontalScrollBar()->value();
    const int y = w->scrollPane()->verticalScrollBar()->value();
    EXPECT_EQ(view->pos(), QPoint(x + 5, y + 5));
    EXPECT_EQ(view->getNode()->getId(), std::optional<QString>(QStringLiteral("A")));
    EXPECT_EQ(view->labelText(), QStringLiteral("Host A"));
    EXPECT_EQ(w->getMeshdraft()->getCurrentSelections(), (QList<Displayable*>{view}));
    EXPECT_TRUE(w->actionDelete_->isEnabled());
    EXPECT_TRUE(w->getMeshdraft()->hasNetworkChanged());
}

TEST_F(MeshdraftTest, ConnectorLimitRefusesTheSecondConnector)
{
    int records = 0;
    // This hook is static and so shared by all frames. It captures the local counter by reference
    // and is therefore taken out again at the end of the test.
    MeshdraftFrame::setAddDeviceEditMaker([&](MeshdraftFrame&, DisplayableNode&) {
        ++records;
        // The record serves as an identity only: it is a plain int behind an edit pointer, to be
        // held and compared but not called. The deleter casts back so that the memory is freed as
        // the int it is.
        return std::shared_ptr<KovrelUndoableEdit>(reinterpret_cast<KovrelUndoableEdit*>(new int(records)),
                                                   [](KovrelUndoableEdit* e) { delete reinterpret_cast<int*>(e); });
    });
    MeshdraftFrame* w = window();
    ASSERT_TRUE(w->addDispNode(NodeFactory().makeConfluoNode()));
    const auto first = w->getUndoEdit();
    QString shown;
    // Armed before the insert, as the dialog comes up as a result of it. The callback collects the
    // text of every label, so the check does not depend on which label holds the message.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        for (QLabel* l : d->findChildren<QLabel*>())
            shown += l->text();
    });
    EXPECT_FALSE(w->addDispNode(NodeFactory().makeConfluoNode()));
    // The dialog may appear after the refused insert has returned. The loop gives it up to 50
    // turns of 10 ms and stops as soon as text has arrived.
    for (int i = 0; i < 50 && shown.isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(shown.contains(QStringLiteral("Only one Confluo device is allowed per network.")));
    EXPECT_EQ(w->getMeshdraft()->getNetwork()->getNodes().size(), 1);
    // The refused insert made no undo record: Undo still reverts the first insert.
    EXPECT_EQ(records, 1);
    EXPECT_EQ(w->getUndoEdit(), first);
    EXPECT_TRUE(w->actionUndo_->isEnabled());
    EXPECT_TRUE(w->addDispNode(NodeFactory().makeHostNode()));  // other models are never limited
    EXPECT_EQ(records, 2);
    MeshdraftFrame::setAddDeviceEditMaker({});
}

// ---- the canvas ----

TEST_F(MeshdraftTest, SelectionByClicks)
{
    // The small lab has a router, a switch and a host as views 0, 1 and 2, with one cable from
    // router to switch and one from switch to host. Other tests rely on the same order.
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    const QList<DisplayableNode*> v = canvas->getDispNodes();
    ASSERT_EQ(v.size(), 3);
    // The views are set well apart so that a press meets one view only, and (900, 900) is left as
    // bare canvas.
    v[0]->setBounds(QRect(QPoint(10, 10), v[0]->size()));
    v[1]->setBounds(QRect(QPoint(300, 10), v[1]->size()));
    v[2]->setBounds(QRect(QPoint(10, 300), v[2]->size()));
    // Keeps order and repeats, as the canvas does. Something selected that is not a device view
    // would show up as null and fail the comparison.
    auto selection = [&] {
        QList<DisplayableNode*> out;
        for (Displayable* d : canvas->getCurrentSelections())
            out << dynamic_cast<DisplayableNode*>(d);
        return out;
    };
    press(v[0], QPoint(5, 5));
    EXPECT_EQ(selection(), (QList<DisplayableNode*>{v[0]}));
    EXPECT_TRUE(v[0]->isNodeSelected());
    EXPECT_TRUE(w->actionCut_->isEnabled());
    press(v[1], QPoint(5, 5), Qt::ShiftModifier);
    press(v[1], QPoint(5, 5), Qt::ShiftModifier);  // added a second time
    EXPECT_EQ(selection(), (QList<DisplayableNode*>{v[0], v[1], v[1]}));
    // A press on bare canvas clears the selection only as a plain left click. With Shift held, or
    // with the right button, the selection stays, which lets the popup menu act on it.
    press(canvas, QPoint(900, 900), Qt::ShiftModifier);
    EXPECT_EQ(selection().size(), 3);
    press(v[2], QPoint(5, 5));
    EXPECT_EQ(selection(), (QList<DisplayableNode*>{v[2]}));
    EXPECT_FALSE(v[0]->isNodeSelected());
    press(canvas, QPoint(900, 900), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selection().size(), 1);
    press(canvas, QPoint(900, 900));
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_FALSE(w->actionCut_->isEnabled());
}

TEST_F(MeshdraftTest, EscapeDropsThePendingCable)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    // Key events reach the canvas reliably only in an active window, so the test waits for
    // activation before it sets the focus.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Meshdraft* canvas = w->getMeshdraft();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Escape);  // nothing pending: nothing happens
    DisplayableNode* router = canvas->getDispNodes().value(0);
    // F0/1 is free on the lab's router; F0/0 already carries the cable to the switch.
    NodeInterface* port = router->getNode()->getInterface(QStringLiteral("F0/1"));
    // A pending cable has one end so far and is known in two places, the port and the canvas.
    // Escape has to clear both, or the port would stay occupied by a cable that nobody can see.
    auto cable = port->createConnection(router->getNode());
    port->setConnection(cable);
    canvas->setPendingConnection(cable);
    EXPECT_TRUE(canvas->isConnectionDragOn());
    // With mouse tracking on, the canvas gets moves without a held button, which the line to the
    // pointer needs.
    EXPECT_TRUE(canvas->hasMouseTracking());
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_FALSE(canvas->isConnectionDragOn());
    EXPECT_EQ(canvas->getPendingConnection(), nullptr);
    EXPECT_EQ(port->getConnection(), nullptr);
    // The remembered pointer goes back to the origin along with the cable, so the next pending
    // cable does not start with an old position.
    EXPECT_EQ(canvas->pendingPointer(), QPoint(0, 0));
    EXPECT_EQ(canvas->getConnections().size(), 2);  // the lab's own cables stay
}

TEST_F(MeshdraftTest, DoubleClickOpensTheDevicesConsoleInTheOneConsoleWindow)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    const QList<DisplayableNode*> v = canvas->getDispNodes();
    press(v[0], QPoint(5, 5), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(canvas->getConsole(), nullptr);  // a right click opens no console
    QTest::mouseClick(v[0], Qt::LeftButton);
    EXPECT_EQ(canvas->getConsole(), nullptr);  // nor does a single click
    QTest::mouseDClick(v[0], Qt::LeftButton);
    ConsoleUI* console = canvas->getConsole();
    ASSERT_TRUE(console);
    EXPECT_EQ(console->getCurrentDevice(), v[0]->getNode());
    EXPECT_TRUE(v[0]->hasConsole());
    // The mark follows the current console only, also when the console window's own menu switches it.
    const auto marks = [&] {
        std::vector<bool> out;
        for (DisplayableNode* view : v)
            out.push_back(view->hasConsole());
        return out;
    };
    // A second device does not open a second window: the existing console switches over, and the
    // mark moves with it.
    QTest::mouseDClick(v[2], Qt::LeftButton);
    EXPECT_EQ(canvas->getConsole(), console);
    EXPECT_EQ(console->getCurrentDevice(), v[2]->getNode());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    console->getConsoleList().value(v[0]->getNode())->trigger();
    EXPECT_EQ(console->getCurrentDevice(), v[0]->getNode());
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    console->close();
    // Pending deferred deletes are run so that the closed window is really gone before the canvas
    // is asked. From here on the console pointer must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(canvas->getConsole(), nullptr);
    EXPECT_FALSE(v[0]->hasConsole());
}

// The canvas lets go of its console window as soon as the window starts to be
// destroyed: whatever asks the canvas while the window's parts go (here as
// the window's terminal goes) finds no console and no device marked as having one.
TEST_F(MeshdraftTest, TheCanvasLetsGoOfItsConsoleWindowBeforeItsPartsGo)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* router = canvas->getDispNodes().value(0);
    // Called directly, openConsole has the console ready on return, unlike the menu entry, which
    // goes through a worker and has to be waited for.
    canvas->openConsole(*router);
    ConsoleUI* console = canvas->getConsole();
    ASSERT_TRUE(console && console->getConsoleView());
    bool asked = false;
    // Both variables start with the opposite of what is expected, so a handler that does not run
    // cannot make the checks pass.
    ConsoleUI* seen = console;
    bool marked = true;
    // The signal comes while the window's destructor is taking its children down. A console handed
    // out at this moment would be a half-destroyed object, so the canvas has to have forgotten it
    // already.
    QObject::connect(console->getConsoleView(), &QObject::destroyed, [&] {
        asked = true;
        seen = canvas->getConsole();
        marked = router->hasConsole();
    });
    delete console;
    ASSERT_TRUE(asked);
    EXPECT_EQ(seen, nullptr);
    EXPECT_FALSE(marked);
    // A console opened afterwards is a new window.
    canvas->openConsole(*router);
    EXPECT_NE(canvas->getConsole(), nullptr);
    EXPECT_TRUE(router->hasConsole());
}

TEST_F(MeshdraftTest, ReadOnlyNetworkIsAViewer)
{
    auto network = kvtest::makeSmallLab();
    // The flag is set before the window is built, so the window is created as a viewer and not
    // switched over later.
    network->setReadOnly(true);
    MeshdraftFrame* w = window(std::move(network));
    // The window is not shown here, so isVisible() would be false for any tool bar. isVisibleTo()
    // asks whether the bar would appear with its window.
    EXPECT_FALSE(w->toolBar()->isVisibleTo(w));
    ASSERT_EQ(w->menuBar()->actions().size(), 1);
    EXPECT_EQ(w->menuBar()->actions().at(0)->text(), QStringLiteral("View"));
    DisplayableNode* view = w->getMeshdraft()->getDispNodes().value(0);
    QTest::mouseDClick(view, Qt::LeftButton);
    EXPECT_EQ(w->getMeshdraft()->getConsole(), nullptr);
    const QPoint before = view->pos();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A drag of 75 pixels in both directions, far beyond the dead zone, so an unmoved view is due
    // to the read-only network and not to a small gesture.
    dragTo(view, QPoint(80, 80));
    EXPECT_EQ(view->pos(), before);
    EXPECT_TRUE(view->toolTip().isEmpty());
}

TEST_F(MeshdraftTest, PrintingRendersOnlyTheFirstPage)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    QImage page(600, 400, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // The result follows the printing convention of page states: 0 means the page was rendered, 1
    // means there is no such page. Pages count from 0, so page 1 is already past the end.
    EXPECT_EQ(w->getMeshdraft()->print(p, 1), 1);
    // The painter is closed before the image is compared and opened again afterwards. The page is
    // still blank at that point, so what differs at the end comes from page 0 alone.
    p.end();
    QImage blank(600, 400, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(page, blank);
    p.begin(&page);
    EXPECT_EQ(w->getMeshdraft()->print(p, 0), 0);
    p.end();
    EXPECT_NE(page, blank);
}

// ---- moving views by drag ----

TEST_F(MeshdraftTest, DragMovesTheViewAndItsCablesOnly)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* router = canvas->getDispNodes().value(0);
    DisplayableNode* sw = canvas->getDispNodes().value(1);
    DisplayableNode* host = canvas->getDispNodes().value(2);
    // The router and switch sit near each other at the top and the host far away at (1200, 1000).
    // This separates what a router drag should touch from what it should leave alone.
    router->setBounds(QRect(QPoint(100, 100), router->size()));
    sw->setBounds(QRect(QPoint(400, 100), sw->size()));
    host->setBounds(QRect(QPoint(1200, 1000), host->size()));
    for (DisplayableNode* v : {router, sw, host})
        canvas->updateNodeConnections(*v);
    // Clears the changed flag, which the setup may have set, so that the later check sees the
    // effect of the drag.
    canvas->changesSaved();
    w->setUndoEdit(std::shared_ptr<KovrelUndoableEdit>(reinterpret_cast<KovrelUndoableEdit*>(new int(0)),
                                                        [](KovrelUndoableEdit* e) { delete reinterpret_cast<int*>(e); }));
    ASSERT_TRUE(w->actionUndo_->isEnabled());

    const Connection* routerCable = router->getNode()->getInterface(QStringLiteral("F0/0"))->getConnection().get();
    const Connection* hostCable = host->getNode()->getInterface(QStringLiteral("E0/0"))->getConnection().get();
    // Kept as a copy of the old bounds, to show afterwards that a cable not attached to the router
    // has stayed put.
    const QRect hostCableBefore = canvas->getConnections().value(hostCable).bounds();

    // The grip point stays under the pointer during a drag. Pressed at (54, 23) and moved to (94,
    // 73), the view shifts by (40, 50), from (100, 100) to (140, 150).
    QTest::mousePress(router, Qt::LeftButton, Qt::NoModifier, QPoint(54, 23));
    // Seven pixels are still within the dead zone: no move, and no changed flag either, so a shaky
    // click does not mark the network as edited.
    dragTo(router, QPoint(54 + 7, 23));  // inside the dead zone
    EXPECT_EQ(router->pos(), QPoint(100, 100));
    EXPECT_FALSE(canvas->hasNetworkChanged());
    dragTo(router, QPoint(54 + 40, 23 + 50));
    EXPECT_EQ(router->pos(), QPoint(140, 150));
    const auto* node = static_cast<const AbstractNode*>(router->getNode());
    EXPECT_EQ(*node->getPoint(), QPoint(140, 150));
    // Fetched after the drag, since value() returns a copy and one taken earlier would still hold
    // the old end points.
    const DisplayableConnection moved = canvas->getConnections().value(routerCable);
    EXPECT_EQ(moved.start(), topology::connectionEnd(*routerCable, *router->getNode()));
    // The cable leaves the router 29 pixels below its top edge, so with the view at y = 150 the
    // end is at 179.
    EXPECT_EQ(moved.start().y(), 150 + 29);
    EXPECT_TRUE(canvas->hasNetworkChanged());
    // Moving a view drops the waiting undo record, so Undo is disabled after the drag.
    EXPECT_FALSE(w->actionUndo_->isEnabled());
    // Only the moved view's neighbourhood is repainted.
    EXPECT_TRUE(canvas->lastDamage().contains(QPoint(120, 120)));
    // The damage has to cover both places: (120, 120) was under the view before the move and (180,
    // 180) is under it now. Leaving out the first would keep a ghost of the view on screen.
    EXPECT_TRUE(canvas->lastDamage().contains(QPoint(180, 180)));
    // Moving the rectangle down by 600 keeps its size but takes it clear of the switch, where the
    // host's cable and the router's cable come close together. What is left is an area the drag
    // has no reason to repaint.
    EXPECT_FALSE(canvas->lastDamage().intersects(hostCableBefore.adjusted(0, 600, 0, 600)));
    EXPECT_EQ(canvas->getConnections().value(hostCable).bounds(), hostCableBefore);

    // Past the edges the view stops at the canvas's bounds.
    dragTo(router, QPoint(-500, -500));
    EXPECT_EQ(router->pos(), QPoint(0, 0));
    dragTo(router, QPoint(3000, 3000));
    // The largest position keeps the whole view on the canvas, so it is the canvas size less the
    // view's size, not the canvas edge itself.
    EXPECT_EQ(router->pos(), QPoint(canvas->width() - router->width(), canvas->height() - router->height()));
    QTest::mouseRelease(router, Qt::LeftButton);
}

TEST_F(MeshdraftTest, SmallRightDragOpensTheBackPanelALongOneMoves)
{
    int opened = 0;
    // The hook replaces the real panel with a counter and an empty widget. It is static and refers
    // to a local variable, so it is cleared at the end of the test.
    DisplayableNode::setBackPanelOpener([&](DisplayableNode&, Meshdraft& canvas) {
        ++opened;
        return new QWidget(&canvas);
    });
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    DisplayableNode* host = w->getMeshdraft()->getDispNodes().value(2);
    host->setBounds(QRect(QPoint(100, 100), host->size()));
    QTest::mousePress(host, Qt::RightButton, Qt::NoModifier, QPoint(25, 30));
    // Three pixels with the right button are enough to open the panel, while the view itself stays
    // in place.
    dragTo(host, QPoint(28, 30), Qt::RightButton);
    EXPECT_EQ(opened, 1);
    dragTo(host, QPoint(28, 32), Qt::RightButton);
    EXPECT_EQ(opened, 1);  // one back panel at a time
    // The test plays the part of a closing panel: the widget is scheduled for deletion and the
    // view is told about it. Without the second call the view would still count its panel as open.
    host->backPanel()->deleteLater();
    host->backPanelClosed();
    QTest::mousePress(host, Qt::RightButton, Qt::NoModifier, QPoint(25, 30));
    // Here the pointer jumps from the press straight to a far point, so the gesture counts as a
    // move: (100, 100) plus (40, 50) gives (140, 150).
    dragTo(host, QPoint(25 + 40, 30 + 50), Qt::RightButton);
    EXPECT_EQ(host->pos(), QPoint(140, 150));
    DisplayableNode::setBackPanelOpener({});
}

// ---- the registry of displayed networks ----

TEST_F(MeshdraftTest, RegistryNamesWindowsAndFollowsSwaps)
{
    // Windows from the launcher are not in the fixture's list, so this test closes them itself.
    // The numbering below also assumes that no other network is on display at the start.
    ClientFrame* launcher = ClientFrame::getClientFrame();
    MeshdraftFrame* first = launcher->openMeshdraft();
    MeshdraftFrame* second = launcher->openMeshdraft();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Plexavian Meshdraft - <new network1>"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Plexavian Meshdraft - <new network2>"));
    EXPECT_EQ(launcher->getDisplayedNetworks().size(), 2);
    EXPECT_EQ(launcher->getDisplayedNetwork(first->getMeshdraft()->getNetwork()), first);

    // A swapped network takes the window's entry along.
    Network* old = second->getMeshdraft()->getNetwork();
    ASSERT_TRUE(second->setNetwork(std::make_unique<Network>(QStringLiteral("ring.pxm"))));
    EXPECT_EQ(launcher->getDisplayedNetwork(old), nullptr);
    EXPECT_EQ(launcher->getDisplayedNetwork(second->getMeshdraft()->getNetwork()), second);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Plexavian Meshdraft - ring"));

    first->close();
    second->close();
    // The closed windows are destroyed here, after which the registry has to be empty and the
    // number 1 is free to be given out again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(launcher->getDisplayedNetworks().isEmpty());
    MeshdraftFrame* again = launcher->openMeshdraft();
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Plexavian Meshdraft - <new network1>"));
    // With network1 on display, the next free number is 2 for either value of the argument. Asking
    // for a name does not use it up, as the second call gives the same answer.
    EXPECT_EQ(launcher->getNextDefaultNetworkName(false), QStringLiteral("<new network2>"));
    EXPECT_EQ(launcher->getNextDefaultNetworkName(true), QStringLiteral("<new network2>"));
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the cable layer ----

namespace {

// The expected colour is taken from the cable itself, so the drawing checks hold for any default
// colour.
QColor colourOf(const Connection& cable)
{
    const Color c = *cable.getColor();
    return QColor(c.red, c.green, c.blue);
}

// Whether a pixel next to `at` (the drawn line may round to either side) has the colour.
bool drawnNear(const QImage& image, QPoint at, const QColor& colour)
{
    // Looks at the 3 by 3 block around the point and wants an exact colour match. The point must
    // lie at least one pixel inside the image, or the lookup would leave it.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (QColor(image.pixel(at + QPoint(dx, dy))) == colour)
                return true;
    return false;
}

// Renders the canvas with its child widgets into an image of the same size, so canvas coordinates
// can be used as pixel positions and the window need not be shown.
QImage drawing(Meshdraft* canvas)
{
    QImage image(canvas->size(), QImage::Format_ARGB32);
    canvas->render(&image);
    return image;
}

}  // namespace

TEST_F(MeshdraftTest, CablesAreDrawnStraightOrAsABoltAndFollowThePointerWhilePending)
{
    // The network keeps ownership of the devices and add() returns plain pointers. They stay valid
    // when the network moves into the window, because only the owning pointer changes hands.
    auto network = std::make_unique<Network>();
    Node* r1 = network->add(std::make_unique<Router2600>());
    Node* r2 = network->add(std::make_unique<Router2600>());
    Node* sw = network->add(std::make_unique<Switch2950>());
    MeshdraftFrame* w = window(std::move(network));
    Meshdraft* canvas = w->getMeshdraft();
    canvas->getDispNode(r1)->setLocation(QPoint(100, 100));
    canvas->getDispNode(r2)->setLocation(QPoint(500, 100));
    canvas->getDispNode(sw)->setLocation(QPoint(100, 400));
    // The cables are made after the window, so the canvas has not picked them up from the network
    // and gets them through addConnection below.
    kvtest::cable(r1, QStringLiteral("S0/0"), r2, QStringLiteral("S0/0"));
    kvtest::cable(r1, QStringLiteral("F0/0"), sw, QStringLiteral("F0/1"));
    // The serial cable is met from both routers and so passed twice, the Ethernet cable once from
    // the first router. The canvas keeps its cables by connection, so both are looked up by that
    // key afterwards.
    for (Node* n : {r1, r2})
        for (NodeInterface* port : n->getConnectedInterfaces())
            canvas->addConnection(port->getConnection());
    const Connection* serial = r1->getInterface(QStringLiteral("S0/0"))->getConnection().get();
    const Connection* ethernet = r1->getInterface(QStringLiteral("F0/0"))->getConnection().get();
    const DisplayableConnection bolt = canvas->getConnections().value(serial);
    const DisplayableConnection line = canvas->getConnections().value(ethernet);
    ASSERT_TRUE(bolt.isSerial());
    QImage image = drawing(canvas);
    // The bolt turns at its two bend points; the Ethernet cable runs straight through its middle.
    EXPECT_TRUE(drawnNear(image, bolt.points()[1], colourOf(*serial)));
    EXPECT_TRUE(drawnNear(image, bolt.points()[2], colourOf(*serial)));
    const QPoint middle = (line.start() + line.end()) / 2;
    EXPECT_TRUE(drawnNear(image, middle, colourOf(*ethernet)));

    // A pending cable shows no line until the pointer moves, then one to the pointer.
    NodeInterface* port = r2->getInterface(QStringLiteral("F0/0"));
    auto pending = port->createConnection(r2);
    port->setConnection(pending);
    canvas->setPendingConnection(pending);
    const QPoint start = topology::pendingStart(*pending);
    // The pointer is put straight below the start of the cable, which makes the line vertical. The
    // point at y = 900 is then on it without any calculation.
    const QPoint pointer(start.x(), 1000);
    const QPoint onTheLine(start.x(), 900);
    EXPECT_FALSE(drawnNear(drawing(canvas), onTheLine, colourOf(*pending)));
    // No button is held in this event: a pending cable follows a hovering pointer, not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(pointer), canvas->mapToGlobal(QPointF(pointer)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    EXPECT_EQ(canvas->pendingPointer(), pointer);
    EXPECT_TRUE(drawnNear(drawing(canvas), onTheLine, colourOf(*pending)));
}

TEST_F(MeshdraftTest, PrintingDrawsWhiteCablesInBlack)
{
    auto network = std::make_unique<Network>();
    Node* r1 = network->add(std::make_unique<Router2600>());
    Node* sw = network->add(std::make_unique<Switch2950>());
    MeshdraftFrame* w = window(std::move(network));
    Meshdraft* canvas = w->getMeshdraft();
    canvas->getDispNode(r1)->setLocation(QPoint(100, 100));
    canvas->getDispNode(sw)->setLocation(QPoint(100, 600));
    kvtest::cable(r1, QStringLiteral("F0/0"), sw, QStringLiteral("F0/1"));
    const auto cable = r1->getInterface(QStringLiteral("F0/0"))->getConnection();
    // White would vanish on the white page, so finding black pixels proves that printing swaps the
    // colour and not merely that something was drawn.
    cable->setColor(Connection::WHITE);
    canvas->addConnection(cable);
    const DisplayableConnection line = canvas->getConnections().value(cable.get());
    QImage page(800, 800, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    canvas->print(p, 0);
    p.end();
    // The page is drawn at 0.45 of the canvas size, so canvas point (200, 400) lands at (90, 180).
    // The one-pixel tolerance of the search absorbs the rounding.
    const QPoint middle = ((line.start() + line.end()) / 2) * 0.45;
    EXPECT_TRUE(drawnNear(page, middle, QColor(Qt::black)));
}

TEST_F(MeshdraftTest, SameThicknessWritesNoSetting)
{
    MeshdraftFrame* w = window();
    Meshdraft* canvas = w->getMeshdraft();
    const int before = canvas->getLineThickness();
    Resources& r = Resources::getInstance();
    // A marker is put where the thickness is stored. If setting the same thickness wrote anything,
    // the marker would be gone.
    r.add(QString(Resources::CONN_THICKNESS), QStringLiteral("marker"), false);
    canvas->setLineThickness(before);
    EXPECT_EQ(r.get(QString(Resources::CONN_THICKNESS)), QStringLiteral("marker"));
    canvas->setLineThickness(before + 1);
    EXPECT_EQ(r.get(QString(Resources::CONN_THICKNESS)), QString::number(before + 1));
    // Puts the old thickness back and also overwrites the marker, which is not a number and must
    // not stay in the settings.
    canvas->setLineThickness(before);
    EXPECT_EQ(canvas->getLineThickness(), before);
}

// Keeping a linked connector keeps the whole old network: no view of the new one appears.
TEST_F(MeshdraftTest, KeepingALinkedConnectorKeepsTheOldNetwork)
{
    // No and the close box both keep the old network; only Yes lets the swap go ahead. Refusal has
    // to be complete, so network, views and title are checked together.
    struct Row {
        const char* button;  // empty: the close box
        bool swapped;
    } rows[] = {{"button_no", false}, {"", false}, {"button_yes", true}};
    for (const Row& r : rows) {
        auto network = std::make_unique<Network>(QStringLiteral("linked"));
        auto* confluo = static_cast<Confluo*>(network->add(std::make_unique<Confluo>()));
        network->add(std::make_unique<Host>());
        // The remote user and remote network make the connector a linked one, which is what raises
        // the question when the network is about to be replaced.
        confluo->setCurrentRemoteUser(QStringLiteral("bob@lab"));
        confluo->setCurrentRemoteNetwork(QStringLiteral("beta.pxm"));
        MeshdraftFrame* w = window(std::move(network));
        Network* old = w->getMeshdraft()->getNetwork();
        auto next = std::make_unique<Network>(QStringLiteral("next"));
        next->add(std::make_unique<Host>());
        QString asked;
        kvtest::answerNextDialog(QString::fromLatin1(r.button), [&](QWidget* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                asked += l->text();
        });
        EXPECT_EQ(w->setNetwork(std::move(next)), r.swapped) << r.button;
        EXPECT_TRUE(asked.contains(QStringLiteral("This Confluo device is connected to a remote network.")));
        Meshdraft* canvas = w->getMeshdraft();
        // Compared by address only. The new network was created while the old one still existed,
        // so the two addresses differ and a match really means the old network is still there.
        EXPECT_EQ(canvas->getNetwork() == old, !r.swapped) << r.button;
        // The old network has two devices, the connector and a host, and the new one has a single
        // host, so the count shows that no views were mixed.
        EXPECT_EQ(canvas->getDispNodes().size(), r.swapped ? 1 : 2) << r.button;
        EXPECT_EQ(w->windowTitle(), r.swapped ? QStringLiteral("Plexavian Meshdraft - next")
                                              : QStringLiteral("Plexavian Meshdraft - linked"));
    }
}

TEST_F(MeshdraftTest, DeletingTwoCabledDevicesRecordsTheirCableOnce)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* router = canvas->getDispNodes().value(0);
    DisplayableNode* sw = canvas->getDispNodes().value(1);
    const Connection* between = router->getNode()->getInterface(QStringLiteral("F0/0"))->getConnection().get();
    const Connection* toHost = sw->getNode()->getInterface(QStringLiteral("F0/1"))->getConnection().get();
    // The switch is listed twice, and its cable to the router is reachable from both selected
    // ends. Each is a way to record something double.
    canvas->setSelections({router, sw, sw});  // Shift-clicked twice
    w->deleteSelectedNodes();
    const auto edit = w->getUndoEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->getDispNodes().size(), 2);
    // The set comparison proves which cables were recorded, and the size check after it that none
    // is there twice. Order does not matter. The edit shares ownership of the cables, so these
    // pointers stay valid after the deletion.
    QList<const Connection*> cables;
    for (const auto& c : edit->getConnections())
        cables << c.get();
    EXPECT_EQ(QSet<const Connection*>(cables.begin(), cables.end()), (QSet<const Connection*>{between, toHost}));
    EXPECT_EQ(cables.size(), 2);
    // Only the host remains. Its cable has gone too, because the other end was on the deleted
    // switch.
    EXPECT_EQ(canvas->getNetwork()->getNodes().size(), 1);
    EXPECT_TRUE(canvas->getConnections().isEmpty());
    EXPECT_TRUE(canvas->getCurrentSelections().isEmpty());
    EXPECT_EQ(consoleEntries(w->consolesMenu(), PXFrame::Router2600Menu), QStringList());
}

TEST_F(MeshdraftTest, EveryDeviceViewButTheConnectorsOpensItsConsole)
{
    auto network = std::make_unique<Network>();
    NodeFactory factory;
    MeshdraftFrame* w = window(std::move(network));
    Meshdraft* canvas = w->getMeshdraft();
    // The canvas takes ownership of each released view, and the devices are added in this order
    // because the expected list further down follows it.
    for (const char* type : {"Host", "Wireless Host", "1900 Switch", "2950 Switch", "3550 Switch", "4000 Switch",
                             "2600 Router", "3200 Router", "Confluo"})
        ASSERT_TRUE(canvas->add(factory.makeNode(QString::fromLatin1(type)).release())) << type;
    QStringList opened;
    QString connectorDialog;
    for (DisplayableNode* view : canvas->getDispNodes()) {
        // The connector opens its configuration dialog instead.
        if (view->getNode()->getModel() == NodeModel::Confluo)
            kvtest::answerNextDialog(QStringLiteral("button_cancel"), [&](QWidget* d) { connectorDialog = d->windowTitle(); });
        QTest::mouseDClick(view, Qt::LeftButton);
        ConsoleUI* console = canvas->getConsole();
        // The one console window stays open from device to device. At the connector it still shows
        // the 3200 router, so comparing the current device, and not just the window's existence,
        // is what yields "-" there.
        opened << (console && console->getCurrentDevice() == view->getNode() ? view->getNode()->getType()
                                                                               : QStringLiteral("-"));
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Host"), QStringLiteral("Wireless Host"), QStringLiteral("1900 Switch"),
                                   QStringLiteral("2950 Switch"), QStringLiteral("3550 Switch"),
                                   QStringLiteral("4000 Switch"), QStringLiteral("2600 Router"),
                                   QStringLiteral("3200 Router"), QStringLiteral("-")}));
    EXPECT_EQ(connectorDialog, QStringLiteral("Configure Confluo A"));
}

TEST_F(MeshdraftTest, ConnectorLimitFollowsItsSetting)
{
    Resources& r = Resources::getInstance();
    // Read before the change so that the limit can be put back; a null string means there was no
    // setting.
    const QString before = r.get(QStringLiteral("confluoDeviceLimit"));
    r.add(QStringLiteral("confluoDeviceLimit"), QStringLiteral("2"), false);
    MeshdraftFrame* w = window();
    Meshdraft* canvas = w->getMeshdraft();
    std::vector<bool> added;
    for (int i = 0; i < 3; ++i) {
        // Two connectors fit under the limit of 2, so the answer is armed for the third alone.
        // Armed earlier, it could be waiting for a dialog that does not come.
        if (i == 2)
            kvtest::answerNextDialog(QStringLiteral("button_ok"));
        auto view = NodeFactory().makeConfluoNode();
        // The view stays in its unique_ptr until the canvas has accepted it. Ownership is given up
        // only then, so a refused view is destroyed at the end of the pass.
        added.push_back(canvas->add(view.get()) != nullptr);
        if (added.back())
            view.release();
    }
    // Gives the refusal dialog time to appear and be answered before the limit changes back.
    QTest::qWait(50);
    r.add(QStringLiteral("confluoDeviceLimit"), before.isNull() ? QStringLiteral("1") : before, false);
    EXPECT_EQ(added, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(canvas->getNetwork()->getNodes().size(), 2);
}

TEST_F(MeshdraftTest, RightClickOnTheCanvasShowsThePopupOnAViewTheBackPanel)
{
    int opened = 0;
    // Counts the request and returns no panel, so there is no widget to clean up.
    DisplayableNode::setBackPanelOpener([&](DisplayableNode&, Meshdraft&) {
        ++opened;
        return nullptr;
    });
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    w->show();
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* host = canvas->getDispNodes().value(2);
    host->setLocation(QPoint(100, 100));
    // The test functions for the mouse send no context menu event, so it is built by hand. On a
    // desktop a right click brings both, which is why the host gets one of each below.
    auto context = [](QWidget* on, QPoint at) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
        QApplication::sendEvent(on, &e);
    };
    context(host, QPoint(5, 5));
    press(host, QPoint(5, 5), Qt::NoModifier, Qt::RightButton);
    // The view must keep the context event to itself. If it passed on to the canvas, the popup
    // would open on top of the back panel.
    EXPECT_FALSE(w->popupMenu()->isVisible());
    EXPECT_EQ(opened, 1);
    context(canvas, QPoint(900, 900));
    EXPECT_TRUE(w->popupMenu()->isVisible());
    w->popupMenu()->hide();
    DisplayableNode::setBackPanelOpener({});
}

// A device taken off the canvas takes its open back panel with it.
TEST_F(MeshdraftTest, TakingADeviceOffClosesItsBackPanel)
{
    DisplayableNode::setBackPanelOpener([](DisplayableNode&, Meshdraft& canvas) {
        auto* panel = new QWidget(&canvas);
        panel->show();
        return panel;
    });
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    w->show();
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* router = canvas->getDispNodes().value(0);
    router->openDeviceBack();
    // A guarded pointer turns null when the panel is deleted, so the check further down can accept
    // either a deleted or a hidden panel without touching freed memory.
    QPointer<QWidget> panel = router->backPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    // Ownership passes to the caller but the view object stays the same, so the router pointer
    // remains good through the removal and after the view is put back.
    std::unique_ptr<DisplayableNode> taken = canvas->remove(router);
    ASSERT_TRUE(taken);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
    EXPECT_EQ(taken->backPanel(), nullptr);
    // Put back, the view shows itself again and can open a panel anew.
    canvas->add(taken.release());
    EXPECT_TRUE(router->isVisible());
    router->openDeviceBack();
    EXPECT_NE(router->backPanel(), nullptr);
    DisplayableNode::setBackPanelOpener({});
}

TEST_F(MeshdraftTest, HostnameDisplayRelabelsViewsAndConsoleEntries)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* router = canvas->getDispNodes().value(0);
    router->getNode()->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("R1"));
    const bool before = canvas->getDisplayHostnames();
    // The switch is a saved setting shared with other tests. It is turned off to start from a
    // known state and returned to its old value at the end.
    if (before)
        canvas->toggleDisplayHostnames();
    // The name appears on the view and in the entries of both menus. The three are compared
    // together because they have to change together.
    auto labels = [&] {
        return QStringList{router->labelText(), w->getConsoleList().value(router)->text(),
                           w->getPopupConsoleList().value(router)->text()};
    };
    // The host name is already set, yet with the switch off the type and letter are shown.
    EXPECT_EQ(labels(), QStringList(3, QStringLiteral("2600 Router A")));
    canvas->toggleDisplayHostnames();
    EXPECT_EQ(labels(), QStringList(3, QStringLiteral("R1")));
    EXPECT_EQ(Resources::getInstance().get(QString(Resources::SHOW_HOSTNAMES)), QStringLiteral("true"));
    // A device change relabels the view, as a typed hostname command does.
    router->getNode()->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("Core"));
    // The canvas learns of a changed device through this notification, and relabels the view and
    // both entries in response.
    router->getNode()->notifyNetworkChanged();
    EXPECT_EQ(labels(), QStringList(3, QStringLiteral("Core")));
    canvas->toggleDisplayHostnames();
    EXPECT_EQ(labels(), QStringList(3, QStringLiteral("2600 Router A")));
    if (before)
        canvas->toggleDisplayHostnames();
}

// The console window names its devices as the canvas does, through a typed
// host name and the Hostnames switch, and View > Meshdraft Screen brings the
// topology window forward.
TEST_F(MeshdraftTest, TheConsoleWindowFollowsHostNamesAndReachesItsTopologyWindow)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    w->show();
    Meshdraft* canvas = w->getMeshdraft();
    const bool before = canvas->getDisplayHostnames();
    if (before)
        canvas->toggleDisplayHostnames();
    DisplayableNode* router = canvas->getDispNodes().value(0);
    QTest::mouseDClick(router, Qt::LeftButton);
    ConsoleUI* console = canvas->getConsole();
    ASSERT_TRUE(console);
    // Types a line and then moves the manual clock on in steps of 250 until the controller's timer
    // rests. The limit of 400 steps ends the loop if the timer keeps running, so the test fails
    // and does not hang.
    auto type = [&](const QString& line) {
        QTest::keyClicks(console->getConsoleView(), line);
        QTest::keyClick(console->getConsoleView(), Qt::Key_Return);
        for (int i = 0; i < 400 && console->getConsoleView()->getController()->isTimerActive(); ++i)
            scheduler_.advance(250);
    };
    auto labels = [&] {
        return QStringList{console->windowTitle(), console->getConsoleList().value(router->getNode())->text(),
                           console->getPopupConsoleList().value(router->getNode())->text(), router->labelText()};
    };
    auto named = [](const char* name) {
        return QStringList{QStringLiteral("Console for ") + QLatin1String(name), QLatin1String(name),
                           QLatin1String(name), QLatin1String(name)};
    };
    // A bare Return comes first, then the commands that lead to configuration mode, where a host
    // name is accepted. The console stays in that mode, so the later "hostname Core" needs no
    // preparation.
    for (const char* line : {"", "enable", "configure terminal", "hostname R1"})
        type(QString::fromLatin1(line));
    EXPECT_EQ(labels(), named("2600 Router A"));
    canvas->toggleDisplayHostnames();
    EXPECT_EQ(labels(), named("R1"));
    type(QStringLiteral("hostname Core"));
    EXPECT_EQ(labels(), named("Core"));
    canvas->toggleDisplayHostnames();
    EXPECT_EQ(labels(), named("2600 Router A"));
    if (before)
        canvas->toggleDisplayHostnames();

    QAction* meshdraftScreen = console->actionMeshdraft();
    ASSERT_TRUE(meshdraftScreen->isEnabled());
    // The console is brought to the front first, so that the topology window becoming active can
    // be put down to the menu entry.
    console->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(console));
    meshdraftScreen->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST_F(MeshdraftTest, PrintingToAFileAndAFailedPrintJob)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(kvtest::workDir() + QStringLiteral("/lab.pdf"));
    EXPECT_TRUE(w->printNetworkOn(printer));
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
    EXPECT_EQ(printer.docName(), w->windowTitle());

    // The folder does not exist, so the print job cannot be started. The failure has to show in
    // three places: the return value, the dialog and the log.
    printer.setOutputFileName(kvtest::workDir() + QStringLiteral("/no such folder/lab.pdf"));
    QString title;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) { title = d->windowTitle(); });
    // Old entries are cleared right before the failing call, so a match in the log belongs to this
    // attempt.
    kvtest::LogCapture::clear();
    EXPECT_FALSE(w->printNetworkOn(printer));
    EXPECT_EQ(title, QStringLiteral("Printer Error"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to print meshdraft: ")));
}

TEST_F(MeshdraftTest, AddressLabelsShowTheHostsAddressBesideItsView)
{
    MeshdraftFrame* w = window(kvtest::makeSmallLab());
    Meshdraft* canvas = w->getMeshdraft();
    DisplayableNode* host = canvas->getDispNodes().value(2);
    host->setLocation(QPoint(300, 300));
    // The cables run off to the right, away from where the address goes.
    canvas->getDispNodes().value(0)->setLocation(QPoint(1000, 300));
    canvas->getDispNodes().value(1)->setLocation(QPoint(1000, 600));
    for (DisplayableNode* v : canvas->getDispNodes())
        canvas->updateNodeConnections(*v);
    host->getNode()->getInterface(QStringLiteral("E0/0"))->getIPConfig().setIPAddress(Address(10, 1, 1, 5),
                                                                                          Address(255, 255, 255, 0));
    // Searches the strip of 150 pixels to the left of the host, over the host's height, for the
    // exact green of an address label. The cables have been led away to the right, so they do not
    // cross it.
    auto greenLeftOfHost = [&] {
        const QImage image = drawing(canvas);
        for (int x = 150; x < 300; ++x)
            for (int y = 300; y < 300 + host->height(); ++y)
                if (QColor(image.pixel(x, y)) == QColor(0, 255, 0))
                    return true;
        return false;
    };
    // The display of addresses is also a saved setting, so the test starts with it off and leaves
    // it as it was found.
    const bool before = canvas->getDrawAddresses();
    if (before)
        canvas->toggleDrawAddresses();
    EXPECT_FALSE(greenLeftOfHost());
    canvas->toggleDrawAddresses();
    EXPECT_TRUE(greenLeftOfHost());
    EXPECT_EQ(Resources::getInstance().get(QString(Resources::SHOW_IPS)), QStringLiteral("true"));
    if (!before)
        canvas->toggleDrawAddresses();
}

// A typed line changes ports and devices by the hundred. The canvas shows of
// their state only the address labels: without them such a burst paints
// nothing, with them it paints the canvas once and only around the changed
// router; and the screen then shows what painting the whole window shows, as
// it does after a cable leaves the canvas and comes back.
TEST_F(MeshdraftTest, ABurstOfPortAndDeviceChangesRepaintsOnceAroundTheChangedDevice)
{
    auto network = std::make_unique<Network>(QStringLiteral("lab 1"));
    QList<Node*> r;
    for (int i = 0; i < 6; ++i) {
        r << network->add(std::make_unique<Router2600>());
        // Places the routers in two rows of three, 250 pixels apart: number 5 gets column 2 and
        // row 1, which is (540, 290). The points are set before the window exists, so the views
        // start out there.
        static_cast<AbstractNode*>(r.last())->setPoint(QPoint(40 + (i % 3) * 250, 40 + (i / 3) * 250));
    }
    kvtest::cable(r[0], QStringLiteral("F0/0"), r[1], QStringLiteral("F0/1"));
    kvtest::cable(r[1], QStringLiteral("F0/0"), r[2], QStringLiteral("F0/1"));
    kvtest::cable(r[3], QStringLiteral("F0/0"), r[4], QStringLiteral("F0/1"));
    kvtest::cable(r[4], QStringLiteral("F0/0"), r[5], QStringLiteral("F0/1"));
    // This serial cable joins the two rows at the first router. Routers 2 and 5 have no cable to
    // router 0, so they serve below as the ones that must not be repainted.
    kvtest::cable(r[0], QStringLiteral("S0/0"), r[3], QStringLiteral("S0/0"));
    MeshdraftFrame* w = window(std::move(network));
    w->show();
    // Paint events come only to an exposed window, so without this wait the paint counts would say
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Meshdraft* canvas = w->getMeshdraft();
    const bool addressesBefore = canvas->getDrawAddresses();
    if (addressesBefore)
        canvas->toggleDrawAddresses();
    QCoreApplication::processEvents();
    NodeInterface* port = r[0]->getInterface(QStringLiteral("F0/0"));
    // Each round makes 50 address changes with two notifications each, 100 in all. The round
    // number is part of the address, so the second burst brings new addresses and not repeats.
    const auto burst = [&](int round) {
        for (int i = 1; i <= 50; ++i) {
            port->getIPConfig().setIPAddress(Address(10, 0, round, i), Address(255, 255, 255, 0));
            r[0]->notifyNetworkChanged(port);
            r[0]->notifyNetworkChanged();
        }
    };
    kvtest::PaintMeter meter(canvas);
    burst(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(meter.widgetsPainted(), 0);
    // Not painting must not mean not noticing: the network still counts as changed after the
    // silent burst.
    EXPECT_TRUE(canvas->hasNetworkChanged());

    canvas->toggleDrawAddresses();
    // Switching the labels on causes a repaint of its own. It is forced and processed before the
    // meter is reset, so that the counts below belong to the burst.
    canvas->update();
    QCoreApplication::processEvents();
    meter.reset();
    burst(2);
    QCoreApplication::processEvents();
    // The update requests pile up until events are processed and are then served in one paint, so
    // 100 notifications cost the canvas, the cable layer and the router one paint each.
    EXPECT_EQ(meter.paintsOf(canvas), 1);
    EXPECT_EQ(meter.paintsOf(canvas->getConnectionPanel()), 1);
    EXPECT_EQ(meter.paintsOf(canvas->getDispNode(r[0])), 1);
    EXPECT_EQ(meter.paintsOf(canvas->getDispNode(r[5])), 0);
    EXPECT_EQ(meter.paintsOf(canvas->getDispNode(r[2])), 0);
    const QImage shown = kvtest::onScreen(w);
    // Two null images compare equal, so this makes sure that the comparison below has real
    // pictures to work on.
    EXPECT_FALSE(shown.isNull());
    // A repaint area that is too small leaves old pixels behind. Comparing the screen with a full
    // repaint shows such remains, which the paint counts cannot.
    EXPECT_EQ(shown, kvtest::repaintedWhole(w)) << "after the burst";

    canvas->toggleDrawAddresses();
    canvas->update();
    QCoreApplication::processEvents();
    // The shared pointer keeps the cable alive while it is off the canvas, so the same object can
    // be added again.
    const std::shared_ptr<Connection> serial = r[0]->getInterface(QStringLiteral("S0/0"))->getConnection();
    canvas->removeConnection(serial.get());
    QCoreApplication::processEvents();
    const QImage without = kvtest::onScreen(w);
    EXPECT_EQ(without, kvtest::repaintedWhole(w)) << "after the cable left";
    canvas->addConnection(serial);
    QCoreApplication::processEvents();
    // The picture has to change when the cable returns. Without this check, a cable missing from
    // both the screen and the full repaint would pass the comparison that follows.
    EXPECT_NE(kvtest::onScreen(w), without);
    const QImage with = kvtest::onScreen(w);
    EXPECT_EQ(with, kvtest::repaintedWhole(w)) << "after the cable came back";
    // Compares the present state with the one at the start, as the switch has been thrown several
    // times on the way.
    if (addressesBefore != canvas->getDrawAddresses())
        canvas->toggleDrawAddresses();
}

// A host name wider than its view keeps its start readable and loses its end;
// the tooltip stays the view's own.
TEST_F(MeshdraftTest, ALongHostnameIsShortenedAtItsEnd)
{
    auto network = std::make_unique<Network>(QStringLiteral("lab 1"));
    Node* router = network->add(std::make_unique<Router2600>());
    // The 200 letters make the name far wider than a view, with a recognisable start and end
    // around them.
    const QString name = QStringLiteral("Campus-Core-Router-") + QString(200, u'x') + QStringLiteral("-END");
    router->getRunningConfig()->put(QString(Node::HOSTNAME), name);
    MeshdraftFrame* w = window(std::move(network));
    w->show();
    Meshdraft* canvas = w->getMeshdraft();
    const bool before = canvas->getDisplayHostnames();
    if (!before)
        canvas->toggleDisplayHostnames();
    ASSERT_EQ(canvas->getDispNodes().size(), 1);
    DisplayableNode* view = canvas->getDispNodes().first();
    const QString tooltip = view->toolTip();
    struct Row {
        QString hostname;
        bool shortened;
    };
    for (const Row& r : {Row{name, true}, Row{QStringLiteral("R1"), false}}) {
        router->getRunningConfig()->put(QString(Node::HOSTNAME), r.hostname);
        DisplayableNode::setDisplayName(true, *view);
        // The view keeps the full name as its label and shortens only what it paints, so both are
        // checked: the label against the whole name, the shown text against the view's width in
        // the view's own font.
        const QString shown = view->shownLabel();
        EXPECT_EQ(view->labelText(), r.hostname);
        EXPECT_LE(QFontMetrics(view->font()).horizontalAdvance(shown), view->width()) << shown.toStdString();
        if (r.shortened) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Campus-Core"))) << shown.toStdString();
            // U+2026 is the single ellipsis character. The shortened text ends with it, so the
            // "-END" of the name is what gets lost.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        } else {
            // A name that fits is painted as it is, with no ellipsis, also right after a long one
            // has been shown.
            EXPECT_EQ(shown, r.hostname);
        }
        EXPECT_EQ(view->toolTip(), tooltip);
    }
    if (!before)
        canvas->toggleDisplayHostnames();
}
