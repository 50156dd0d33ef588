/*
 * Clicks ports on the back panels of network devices and checks the cables, dialogs and undo
 * records that result. The fixture tests work on a test canvas with a small network built fresh
 * each time: clickPort queues the dialog answers, opens or reuses a panel, clicks, and returns the
 * dialogs it saw. The later tests drive a real MeshdraftFrame with mouse clicks, and the last one
 * compares its saved file with one written by the scenario runner. An answer has to be queued
 * before the click that opens its dialog. A cable takes two clicks, one on each device, with a
 * pending connection on the canvas in between.
 */
#include "CablingTestCanvas.h"
#include "ClientTestKit.h"
#include "ScenarioRunner.h"

#include "client/topology/DisplayableNode.h"
#include "client/widgets/Helpers.h"
#include "client/topology/HostConfigUI.h"
#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftCabling.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/SerialTypeDialog.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/topology/BackPanel.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using kv::Connection;
using kv::ConnectionRules;
using kv::Node;
using kv::SerialInterface;
using kvtest::CablingTestCanvas;

// A dialog as the user saw it.
struct Shown {
    QString title;
    QString text;
    // Title and text must match character for character, markup included; the comparisons of whole
    // QList<Shown> values rest on this.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of Shown. An error dialog prints as "[Error] " followed by its text.
std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << '[' << s.title.toStdString() << "] " << s.text.toStdString();
}

// Answers the next dialog through `button` (empty: its close box) and records it.
void answer(const QString& button, QList<Shown>& shown)
{
    // The callback keeps a reference to the caller's list, so the list must still exist when the
    // dialog opens. A dialog without a label named "message" is recorded with an empty text.
    kvtest::answerNextDialog(button, [&shown](QWidget* d) {
        auto* label = d->findChild<QLabel*>(QStringLiteral("message"));
        shown << Shown{d->windowTitle(), label ? label->text() : QString()};
    });
}

// Wraps an expected message in the markup that the plain message dialogs carry. The DCE/DTE
// question has no body tag, so its texts are written out in full.
QString html(const QString& text) { return QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>"); }

// Fixture with two routers, a switch and a host, all uncabled and placed on the test canvas. Tests
// that need a connector or a wireless host add it themselves.
class PortPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock is installed before any device exists, so the network is built and run
        // under it.
        kv::Scheduler::setInstance(&clock);
        network = std::make_unique<kv::Network>();
        // The order of the two adds decides the names: the first router is "2600 Router A" and the
        // second "2600 Router B", which the expected messages quote.
        routerA = network->add(std::make_unique<kv::Router2600>());
        routerB = network->add(std::make_unique<kv::Router2600>());
        switchA = network->add(std::make_unique<kv::Switch2950>());
        host = network->add(std::make_unique<kv::Host>());
        canvas = std::make_unique<CablingTestCanvas>();
        canvas->view(*routerA, QPoint(300, 20));
        canvas->view(*routerB, QPoint(300, 200));
        canvas->view(*switchA, QPoint(300, 400));
        canvas->view(*host, QPoint(20, 400));
    }
    void TearDown() override
    {
        // Teardown runs against the order of setup: the canvas with its views of the nodes goes
        // first, then the nodes and the network, and the clock is detached last.
        canvas.reset();
        network->removeAllNodes();
        network.reset();
        kv::Scheduler::setInstance(nullptr);
    }
    // Opens the device's panel and clicks the port (or a point); the dialogs it shows are answered in order.
    QList<Shown> clickPort(Node* device, const char* port, QStringList answers = {}, QPoint at = {})
    {
        // The queued answers write into this local list by reference, so the dialogs have to come
        // up before the function returns. Pass one answer for each dialog that the click is to
        // open.
        QList<Shown> shown;
        for (const QString& a : answers)
            answer(a, shown);
        // A panel that is still open is reused, which lets a test click twice on the same panel
        // after a refusal or a No.
        kv::DeviceBack* panel = canvas->panel() ? canvas->panel() : canvas->open(*device);
        // Fails when the open panel belongs to another device, so a test must close a panel that
        // stayed open before it moves on to the next device.
        EXPECT_EQ(&panel->getDevice(), device);
        // The point in `at` counts only when port is null; with a port name the click goes to the
        // middle of that port.
        CablingTestCanvas::click(panel, port ? CablingTestCanvas::middle(*device, port) : at);
        // Runs the events the click has posted, so the caller checks the state after them.
        QApplication::processEvents();
        return shown;
    }
    static SerialInterface* serial(Node* d, const char* p)
    {
        // Gives null for a port that is not serial, since the cast is checked at run time.
        return dynamic_cast<SerialInterface*>(d->getInterface(QString::fromLatin1(p)));
    }
    static kv::NodeInterface* port(Node* d, const char* p) { return d->getInterface(QString::fromLatin1(p)); }
    void closePanel()
    {
        // Clicks the panel's own close button as a user would, and does nothing when no panel is
        // open.
        if (kv::DeviceBack* p = canvas->panel()) {
            CablingTestCanvas::click(p, p->getDevice().getCloseButton().center());
            QApplication::processEvents();
        }
    }

    // Members are destroyed in reverse order, so the clock, declared first, outlives the network
    // and the canvas.
    kv::ManualScheduler clock;
    std::unique_ptr<kv::Network> network;
    // Not owned here: the network takes each device as a unique_ptr, and these pointers are valid
    // until removeAllNodes in TearDown.
    Node* routerA = nullptr;
    Node* routerB = nullptr;
    Node* switchA = nullptr;
    Node* host = nullptr;
    std::unique_ptr<CablingTestCanvas> canvas;
};

TEST_F(PortPanelTest, TheDceOrDteQuestionAndItsAnswers)
{
    const QString startText = QStringLiteral(
        "<html>Starting serial connection from port: S0/0. <br>Specify DCE or DTE for this connection:</html>");
    const QString endText = QStringLiteral(
        "<html>Ending serial connection to port: S0/1. <br>Specify DCE or DTE for this connection:</html>");
    struct Row {
        const char* button;  // empty: the close box
        const char* port;
        bool start;
        int answer;
    };
    // The third row shows that the close box counts as DCE. The start flag selects the wording:
    // the last row passes false for S0/1 and expects the "Ending" text.
    const Row rows[] = {
        {"button_dce", "S0/0", true, Connection::DCE},
        {"button_dte", "S0/0", true, Connection::DTE},
        {"", "S0/0", true, Connection::DCE},
        {"button_dte", "S0/1", false, Connection::DTE},
    };
    for (const Row& r : rows) {
        QList<Shown> shown;
        // Both start at -1 so that the order check below also fails when the callback never ran,
        // because -1 is not less than -1.
        int dceX = -1, dteX = -1;
        kvtest::answerNextDialog(QLatin1String(r.button), [&](QWidget* d) {
            shown << Shown{d->windowTitle(), d->findChild<QLabel*>(QStringLiteral("message"))->text()};
            dceX = d->findChild<QWidget*>(QStringLiteral("button_dce"))->x();
            dteX = d->findChild<QWidget*>(QStringLiteral("button_dte"))->x();
        });
        EXPECT_EQ(kv::SerialTypeDialog::ask(canvas.get(), QLatin1String(r.port), r.start), r.answer) << r.button;
        EXPECT_EQ(shown, (QList<Shown>{{QStringLiteral("DCE or DTE"), r.start ? startText : endText}})) << r.button;
        EXPECT_LT(dceX, dteX) << "DCE comes first";
    }
}

TEST_F(PortPanelTest, ASerialCableThroughTwoPanels)
{
    // The start asks DCE or DTE; the pending cable closes the panel and clears the undo record.
    EXPECT_EQ(clickPort(routerA, "S0/0", {QStringLiteral("button_dte")}).size(), 1);
    // An assertion that stops the test, because the next line dereferences the pending cable.
    ASSERT_TRUE(canvas->pending);
    EXPECT_EQ(canvas->pending->getSourceInterface(), port(routerA, "S0/0"));
    EXPECT_EQ(canvas->panel(), nullptr);
    EXPECT_TRUE(canvas->view(*routerA)->isVisible());
    // The undo record was set once and is empty: starting a cable clears the record, and a new one
    // appears only when the cable is complete.
    EXPECT_EQ(canvas->undoSets, 1);
    EXPECT_FALSE(canvas->undo);
    // The far end completes it: both ports hold it, the DTE start leaves the far end the clock.
    EXPECT_TRUE(clickPort(routerB, "S0/1").isEmpty());
    EXPECT_FALSE(canvas->pending);
    ASSERT_EQ(canvas->connections.size(), 1);
    // A shared pointer copied out of the list, so the cable can still be compared after undo has
    // emptied the list.
    const auto cable = canvas->connections.first();
    EXPECT_EQ(port(routerA, "S0/0")->getConnection(), cable);
    EXPECT_EQ(port(routerB, "S0/1")->getConnection(), cable);
    // The start was answered with DTE, so the clock falls to the other end, S0/1 of router B,
    // without a second question.
    EXPECT_EQ(cable->getClockingInterface(), port(routerB, "S0/1"));
    EXPECT_EQ(canvas->panel(), nullptr);
    ASSERT_TRUE(canvas->undo);
    EXPECT_EQ(canvas->undo->kind, kv::CablingEdit::Kind::Added);
    // Undo takes it off both ports and the canvas.
    kv::undoCabling(*canvas, *canvas->undo);
    EXPECT_EQ(port(routerA, "S0/0")->getConnection(), nullptr);
    EXPECT_EQ(port(routerB, "S0/1")->getConnection(), nullptr);
    EXPECT_TRUE(canvas->connections.isEmpty());
}

TEST_F(PortPanelTest, RefusedCablesShowTheQuotedMessagesAndKeepThePanel)
{
    // A cabled switch port and a connector with its one cable.
    Node* connector = network->add(std::make_unique<kv::Confluo>());
    // These cables are made through ConnectionRules and not through the canvas, so the canvas list
    // stays at 0 connections, which every row checks below.
    for (auto [a, pa, b, pb] : {std::tuple{routerB, "F0/1", switchA, "F0/12"}, {connector, "F0/0", switchA, "F0/3"}}) {
        auto c = ConnectionRules::startCable(*a, *port(a, pa), Connection::DCE);
        ConnectionRules::completeCable(c, *b, *port(b, pb), std::nullopt);
    }
    const QString error = QStringLiteral("Error");
    const QString warning = QStringLiteral("Warning");
    struct Row {
        Node* from;  // the pending cable's device; none: no cable pending
        const char* fromPort;
        Node* device;
        const char* port;  // none: a click beside every port
        Shown shown;
        // Whether the pending cable survives the click.
        bool pendingKept;
    };
    // A refused port drops the pending cable, while a click beside the ports keeps it, as the last
    // row shows. F0/12 is refused because the loop above cabled it. The connector's S0/0 is free,
    // but its cable on F0/0 already uses up the one connection it may have.
    const Row rows[] = {
        {nullptr, nullptr, routerA, nullptr,
         {error, html(QStringLiteral("Click an open port to connect or click the close button."))}, false},
        {routerA, "F0/0", routerA, "F0/1", {error, html(QStringLiteral("Cannot connect device to itself."))}, false},
        {routerA, "S0/0", routerB, "F0/0",
         {warning, html(QStringLiteral("Port F0/0 of device 2600 Router B is not serial."))}, false},
        {switchA, "F0/1", routerA, "S0/1",
         {warning, html(QStringLiteral("Port S0/1 of device 2600 Router A is not Ethernet."))}, false},
        {routerA, "F0/0", switchA, "F0/12", {warning, html(QStringLiteral("Port F0/12 of 2950 Switch A is not open."))},
         false},
        {routerA, "S0/1", connector, "S0/0",
         {error, html(QStringLiteral("This Confluo device is already connected to a network node."))}, false},
        {routerA, "S0/1", routerB, nullptr,
         {error, html(QStringLiteral("Click an open port to connect or click the close button."))}, true},
    };
    for (const Row& r : rows) {
        const QString what = r.shown.text;
        // The first row has no source device and so clicks with nothing pending.
        if (r.from)
            canvas->setPendingConnection(ConnectionRules::startCable(*r.from, *port(r.from, r.fromPort), Connection::DCE));
        // Beside every port: the panel's top right corner.
        const QPoint beside(kv::DeviceImageRetriever::getInstance()
                                .findImage(kv::BackPanel::imageName(r.device->getModel()))
                                .width()
                                - 3,
                            2);
        EXPECT_EQ(clickPort(r.device, r.port, {QStringLiteral("button_ok")}, beside), QList<Shown>{r.shown})
            << what.toStdString();
        EXPECT_EQ(canvas->pending != nullptr, r.pendingKept) << what.toStdString();
        if (r.from) {
            // A started cable already occupies its source port, so dropping it has to free that
            // port again, and keeping it must leave the port taken.
            EXPECT_EQ(port(r.from, r.fromPort)->getConnection() != nullptr, r.pendingKept) << what.toStdString();
        }
        ASSERT_NE(canvas->panel(), nullptr) << what.toStdString();
        EXPECT_EQ(canvas->connections.size(), 0) << what.toStdString();
        // The last row leaves its cable pending and every row leaves its panel open; both are
        // cleared so that the next row starts clean.
        canvas->cancelPendingConn();
        closePanel();
    }
}

TEST_F(PortPanelTest, RemovalAsksAndUndoPutsTheCableBack)
{
    // An Ethernet cable asks nothing at either end, so both clicks return an empty list.
    EXPECT_TRUE(clickPort(routerA, "F0/0").isEmpty());
    EXPECT_TRUE(clickPort(switchA, "F0/1").isEmpty());
    // Holds the cable itself, so the checks after undo can tell that the same object came back and
    // not an equal new one.
    const auto cable = port(routerA, "F0/0")->getConnection();
    ASSERT_TRUE(cable);
    const Shown question{QStringLiteral("Remove"),
                         html(QStringLiteral("Port F0/0 of 2600 Router A is not open. Remove this connection?"))};
    // No keeps the cable and the panel.
    EXPECT_EQ(clickPort(routerA, "F0/0", {QStringLiteral("button_no")}), QList<Shown>{question});
    EXPECT_EQ(port(routerA, "F0/0")->getConnection(), cable);
    // The panel is still open here, so the next click lands on it without opening another.
    EXPECT_NE(canvas->panel(), nullptr);
    // Yes removes it from both ports and the canvas.
    EXPECT_EQ(clickPort(routerA, "F0/0", {QStringLiteral("button_yes")}), QList<Shown>{question});
    EXPECT_EQ(port(routerA, "F0/0")->getConnection(), nullptr);
    EXPECT_EQ(port(switchA, "F0/1")->getConnection(), nullptr);
    EXPECT_TRUE(canvas->connections.isEmpty());
    EXPECT_EQ(canvas->panel(), nullptr);
    ASSERT_TRUE(canvas->undo);
    EXPECT_EQ(canvas->undo->kind, kv::CablingEdit::Kind::Removed);
    kv::undoCabling(*canvas, *canvas->undo);
    EXPECT_EQ(port(routerA, "F0/0")->getConnection(), cable);
    EXPECT_EQ(port(switchA, "F0/1")->getConnection(), cable);
    // Undo has to restore the link between the two ports as well as the cable that each of them
    // holds.
    EXPECT_EQ(port(switchA, "F0/1")->getOtherEnd(), port(routerA, "F0/0"));
    EXPECT_EQ(canvas->connections, QList<std::shared_ptr<Connection>>{cable});
}

TEST_F(PortPanelTest, ALinkedConnectorAsksASecondTimeForAnyCable)
{
    auto* connector = static_cast<kv::Confluo*>(network->add(std::make_unique<kv::Confluo>()));
    // This cable joins the two routers and does not touch the connector, yet removing it brings up
    // the question about the connector.
    EXPECT_TRUE(clickPort(routerA, "F0/0").isEmpty());
    EXPECT_TRUE(clickPort(routerB, "F0/0").isEmpty());
    connector->setCurrentRemoteUser(QStringLiteral("peer@example.org"));
    connector->setCurrentRemoteNetwork(QStringLiteral("lab"));
    // The remote user and the remote network set above are what make the connector count as
    // linked.
    ASSERT_TRUE(connector->isConnected());
    const Shown linked{QStringLiteral("Warning"),
                       html(QStringLiteral("This Confluo device is connected to a remote network.<br>Please confirm "
                                           "that you want to close the connection."))};
    const QList<Shown> shown = clickPort(routerA, "F0/0", {QStringLiteral("button_yes"), QStringLiteral("button_no")});
    // Yes to the removal leads to the second question, and No there stops the removal, so the
    // cable is still on its port below.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1), linked);
    EXPECT_TRUE(port(routerA, "F0/0")->getConnection());
    // Its close box goes on, as Yes does.
    closePanel();
    EXPECT_EQ(clickPort(routerA, "F0/0", {QStringLiteral("button_yes"), QString()}).size(), 2);
    EXPECT_FALSE(port(routerA, "F0/0")->getConnection());
}

TEST_F(PortPanelTest, AConnectorCableIsAskedAtItsFarEnd)
{
    Node* connector = network->add(std::make_unique<kv::Confluo>());
    canvas->view(*connector, QPoint(20, 20));
    // No question at the connector's serial port; the router's port is asked, with the end text.
    EXPECT_TRUE(clickPort(connector, "S0/0").isEmpty());
    const QList<Shown> shown = clickPort(routerA, "S0/1", {QStringLiteral("button_dce")});
    // Stops the test on an empty list, because first() requires at least one element.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("<html>Ending serial connection to port: S0/1. <br>Specify DCE or "
                                                 "DTE for this connection:</html>"));
    // The answer given at the far end applies to the router's own port: it becomes the DCE side
    // and supplies the clock.
    EXPECT_EQ(serial(routerA, "S0/1")->getFrameInterfaceType(), QStringLiteral("dce"));
    EXPECT_EQ(port(routerA, "S0/1")->getConnection()->getClockingInterface(), port(routerA, "S0/1"));
    // The other way round it is asked at the start only.
    EXPECT_EQ(clickPort(routerB, "S0/0", {QStringLiteral("button_dce")}).size(), 1);
    closePanel();
    // The connector's one cable sits on S0/0, so even its free port F0/0 is refused. Only the
    // number of dialogs is checked here, not their text.
    EXPECT_EQ(clickPort(connector, "F0/0", {QStringLiteral("button_ok")}).size(), 1) << "the connector is full";
}

TEST_F(PortPanelTest, TheAreasOfThePanel)
{
    // The host's address area opens the address dialog and keeps the panel; close closes it.
    clickPort(host, nullptr, {}, kv::BackPanel::addressArea(*host).center());
    // The test canvas notes the device name for each address dialog asked for, so no real dialog
    // has to be answered.
    EXPECT_EQ(canvas->addressDialogs, QStringList{QStringLiteral("Host A")});
    EXPECT_NE(canvas->panel(), nullptr);
    closePanel();
    EXPECT_EQ(canvas->panel(), nullptr);
    EXPECT_TRUE(canvas->view(*host)->isVisible());
    // A wireless host's panel has no address area: the same point selects no port.
    Node* wireless = network->add(std::make_unique<kv::WirelessHost>());
    canvas->view(*wireless, QPoint(20, 200));
    EXPECT_EQ(clickPort(wireless, nullptr, {QStringLiteral("button_ok")}, QPoint(201, 48)).size(), 1);
    // Still the single entry from the host: the click on the wireless panel brought up the message
    // about open ports instead.
    EXPECT_EQ(canvas->addressDialogs.size(), 1);
    closePanel();
    // The connector's configure area opens its dialog and closes the panel.
    Node* connector = network->add(std::make_unique<kv::Confluo>());
    clickPort(connector, nullptr, {}, kv::BackPanel::configureArea(*connector).center());
    EXPECT_EQ(canvas->connectorDialogs, QStringList{QStringLiteral("Confluo A")});
    EXPECT_EQ(canvas->panel(), nullptr);
}

TEST_F(PortPanelTest, ThePanelOpensOverItsViewAndNeverLeftOfX1)
{
    QWidget* view = canvas->view(*routerA);
    kv::DeviceBack* panel = canvas->open(*routerA);
    // The panel is centred over the view and shares its top edge. For a view 60 wide at x 300 and
    // a panel 500 wide, x would be 300 + 30 - 250 = 80. The hidden view keeps its geometry, so it
    // can still be read.
    EXPECT_EQ(panel->pos(), QPoint(view->x() + view->width() / 2 - panel->width() / 2, view->y()));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(panel->toolTip(), QStringLiteral(" To connect, click once on a port"));
    closePanel();
    kv::DeviceBack* left = canvas->open(*host);
    // The host's view is at x 20, where centring the wider panel would put it left of 1, so x is
    // held at 1 while y stays at the view's 400.
    EXPECT_EQ(left->pos(), QPoint(1, 400));
    closePanel();
}

}  // namespace

// ---- the window and the scenario runner cable alike ----

namespace {

QByteArray contents(const QString& file)
{
    // A file that cannot be opened gives an empty array, the same as an empty file, so callers
    // need a check of their own that something was read.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Right-clicks a device view on the window's canvas and clicks the port on the back panel that opens.
void cableEnd(kv::MeshdraftFrame& window, Node* device, const char* port)
{
    kv::DisplayableNode* view = window.getMeshdraft()->getDispNode(device);
    // A failed assertion leaves only this helper; the calling test goes on with its next
    // statement.
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(view->width() / 2, view->height() / 2));
    // The panel is found by its object name among the canvas's children, and the cast to
    // DeviceBack below relies on that name.
    QWidget* panel = window.getMeshdraft()->findChild<QWidget*>(QStringLiteral("deviceBack"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(view->isVisible());
    CablingTestCanvas::click(static_cast<kv::DeviceBack*>(panel), CablingTestCanvas::middle(*device, port));
    QApplication::processEvents();
    // processEvents does not by itself carry out deletions requested with deleteLater, so they are
    // forced here. Otherwise a closed panel could still be found by name on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.getMeshdraft()->findChild<QWidget*>(QStringLiteral("deviceBack")), nullptr);
    // The view comes back once the panel is gone, after starting, completing or removing a cable
    // alike.
    EXPECT_TRUE(view->isVisible());
}

TEST(CablingWindowTest, TheHostsAddressAreaOpensItsAddressDialog)
{
    kv::MeshdraftCabling::install();
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        auto lab = std::make_unique<kv::Network>();
        Node* host = lab->add(std::make_unique<kv::Host>());
        auto* window = new kv::MeshdraftFrame(nullptr, std::move(lab));
        window->show();
        kv::DisplayableNode* view = window->getMeshdraft()->getDispNode(host);
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(view->width() / 2, view->height() / 2));
        auto* panel = static_cast<kv::DeviceBack*>(window->getMeshdraft()->findChild<QWidget*>(QStringLiteral("deviceBack")));
        ASSERT_NE(panel, nullptr);
        // Stays false when no dialog opens or when the dialog is of another type, since the cast
        // then gives null.
        bool addressDialog = false;
        kvtest::answerNextDialog(QString(), [&](QWidget* d) { addressDialog = dynamic_cast<kv::HostConfigUI*>(d); });
        CablingTestCanvas::click(panel, kv::BackPanel::addressArea(*host).center());
        EXPECT_TRUE(addressDialog);
        // The panel stays open behind it.
        EXPECT_TRUE(panel->isVisible());
        window->close();
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The clock is a local variable, so it is detached before it goes out of scope; the window was
    // deleted in the block above while the clock was still installed.
    kv::Scheduler::setInstance(nullptr);
}

TEST(CablingFileTest, TheWindowAndTheScenarioRunnerCableAlike)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("base.net"));
    const QString placed = dir.filePath(QStringLiteral("placed.net"));
    const QString byPanel = dir.filePath(QStringLiteral("panel.net"));
    const QString byLink = dir.filePath(QStringLiteral("link.net"));
    // Both scenario runs begin with these lines. The link commands use the names R1, R2, S1 and
    // H1, while the window side looks up devices by type and id, so R1 there is "2600 Router" with
    // id "A".
    const QStringList devices{QStringLiteral("@add router2600 R1"), QStringLiteral("@add router2600 R2"),
                              QStringLiteral("@add switch2950 S1"), QStringLiteral("@add host H1")};
    // One uncabled network, so both sides start from the same addresses and clocks.
    kv::scenario::ScenarioRunner().run(devices + QStringList{QStringLiteral("@save ") + base});

    kv::MeshdraftCabling::install();
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        std::unique_ptr<kv::Network> loaded = kv::NetworkFile::load(base);
        // The scenario runner names the network after the file it loads below.
        loaded->setName(QFileInfo(placed).fileName());
        // Taken before the network is moved into the window, because `loaded` is empty afterwards.
        kv::Network* network = loaded.get();
        auto* window = new kv::MeshdraftFrame(nullptr, std::move(loaded));
        window->show();
        // The views place the devices; the scenario runner starts from those places too.
        kv::NetworkFile::save(*network, placed);
        auto node = [&](const char* type, const char* id) {
            return network->getNode(QLatin1String(type), QLatin1String(id));
        };
        Node* r1 = node("2600 Router", "A");
        Node* r2 = node("2600 Router", "B");
        Node* s1 = node("2950 Switch", "A");
        Node* h1 = node("Host", "A");
        ASSERT_TRUE(r1 && r2 && s1 && h1);
        // Order, direction and roles match the link commands at the end of this test, since the
        // two files are compared byte by byte. The third cable starts as DTE, and its link command
        // names no role, so the comparison also holds the runner's default to that result.
        const std::tuple<Node*, const char*, Node*, const char*, const char*> cables[] = {
            {r1, "F0/0", s1, "F0/1", nullptr},
            {r1, "S0/0", r2, "S0/0", "button_dce"},
            {r2, "S0/1", r1, "S0/1", "button_dte"},
            {h1, "E0/0", s1, "F0/2", nullptr},
        };
        for (const auto& [a, pa, b, pb, role] : cables) {
            // Serial cables ask at their first end, so the answer is queued before that click; the
            // second end asks nothing.
            if (role)
                kvtest::answerNextDialog(QLatin1String(role));
            cableEnd(*window, a, pa);
            EXPECT_TRUE(window->getMeshdraft()->getPendingConnection()) << pa;
            cableEnd(*window, b, pb);
            EXPECT_FALSE(window->getMeshdraft()->getPendingConnection()) << pb;
        }
        EXPECT_EQ(window->getMeshdraft()->getConnections().size(), 4);
        EXPECT_TRUE(window->getMeshdraft()->hasNetworkChanged());
        // Saved before the undo checks below, so the file holds all four cables.
        kv::NetworkFile::save(*network, byPanel);
        // The last cable is the window's undo record: Undo takes it off both ports and the canvas.
        ASSERT_TRUE(window->getUndoEdit());
        window->getUndoEdit()->undo();
        EXPECT_FALSE(h1->getInterface(QStringLiteral("E0/0"))->getConnection());
        EXPECT_FALSE(s1->getInterface(QStringLiteral("F0/2"))->getConnection());
        EXPECT_EQ(window->getMeshdraft()->getConnections().size(), 3);
        // A removal on the panel is undone too: the cable goes back on both ports.
        const auto removed = r1->getInterface(QStringLiteral("F0/0"))->getConnection();
        // Queued for the removal question that the click on the occupied port brings up.
        kvtest::answerNextDialog(QStringLiteral("button_yes"));
        cableEnd(*window, r1, "F0/0");
        EXPECT_FALSE(r1->getInterface(QStringLiteral("F0/0"))->getConnection());
        // The removal has replaced the earlier record, so this undo concerns the router cable and
        // not the host's.
        ASSERT_TRUE(window->getUndoEdit());
        window->getUndoEdit()->undo();
        EXPECT_EQ(r1->getInterface(QStringLiteral("F0/0"))->getConnection(), removed);
        EXPECT_EQ(s1->getInterface(QStringLiteral("F0/1"))->getConnection(), removed);
        // Undoing the last cable left 3, the removal made it 2, and this undo brings it back to 3.
        EXPECT_EQ(window->getMeshdraft()->getConnections().size(), 3);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Detached before the runner starts, so both of its runs take place without the manual clock,
    // as the first came before the clock was installed.
    kv::Scheduler::setInstance(nullptr);
    kv::scenario::ScenarioRunner().run(devices
                                       + QStringList{QStringLiteral("@load ") + placed,
                                                     QStringLiteral("@link R1 F0/0 S1 F0/1"),
                                                     QStringLiteral("@link R1 S0/0 R2 S0/0 dce"),
                                                     QStringLiteral("@link R2 S0/1 R1 S0/1"),
                                                     QStringLiteral("@link H1 E0/0 S1 F0/2"),
                                                     QStringLiteral("@save ") + byLink});
    const QByteArray expected = contents(byLink);
    // Makes sure the runner's file was read and holds its four cables; without this, two
    // unreadable files would compare equal as empty arrays.
    EXPECT_EQ(expected.count("<connection "), 4);
    EXPECT_EQ(contents(byPanel), expected);
}

}  // namespace
