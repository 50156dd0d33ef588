#include "client/monitor/CfgvaultUI.h"

#include "ClientTestKit.h"
#include "client/shell/ClientFrame.h"
#include "client/console/ConsoleUI.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NodeFactory.h"
#include "client/console/TerminalView.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "network/overview/CfgvaultTree.h"
#include "network/switch/Switch1900.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

namespace {

using namespace kv;

// The launcher registry as the overview sees it.
class TestRegistry : public CfgvaultHost {
public:
    QList<Network*> getDisplayedNetworks() const override { return networks; }
    void openConsole(Network* network, Node* device) override { opened << qMakePair(network, device); }

    // Borrowed pointers: the fixture or the test body owns the networks. The list is read at the
    // moment of the call, so editing it changes what the overview is told next.
    QList<Network*> networks;
    // Requests are only recorded, so a test can count them and compare the exact network and
    // device.
    QList<QPair<Network*, Node*>> opened;
};

// The small lab (router F0/0 and host E0/0 cabled to a 2950 switch) in the
// overview, with the router's console beside it on a manual clock.
class CfgvaultUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the lab is built, so that whatever asks for the global scheduler during
        // construction gets the manual one.
        Scheduler::setInstance(&scheduler_);
        network_ = kvtest::makeSmallLab();
        // The tests count on the lab's first node being the router. The pointer is good until
        // network_ is reset.
        router_ = network_->getNodes().at(0);
        registry_.networks << network_.get();
        CfgvaultUI::showCfgvault(&registry_);
        window_ = CfgvaultUI::getInstance();
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a window that never opened.
        ASSERT_TRUE(window_);
    }
    void TearDown() override
    {
        // The order matters. The window goes first, while the network it displays still exists;
        // then the console, which was built on raw pointers to the network and router; then the
        // network. The global scheduler pointer is cleared last, before scheduler_ itself is
        // destroyed with the fixture.
        CfgvaultUI::closeCfgvault();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        console_.reset();
        network_.reset();
        Scheduler::setInstance(nullptr);
    }
    QTreeView* view() const { return window_->treePanel(); }
    NetworkTreeModel* model() const { return window_->tree()->model(); }
    // Types lines into the router's console, each followed by Return.
    void type(const QStringList& lines)
    {
        // Made on first use and kept for the rest of the test, so a later call goes on in the
        // command mode where the earlier one stopped.
        if (!console_)
            console_ = std::make_unique<ConsoleUI>(network_.get(), router_);
        for (const QString& line : lines) {
            QTest::keyClicks(console_->getConsoleView(), line);
            QTest::keyClick(console_->getConsoleView(), Qt::Key_Return);
            // Lets the console finish its delayed output before the next line is typed. The limit
            // of 400 steps ends the loop if the timer never stops, so a test fails on its checks
            // instead of hanging.
            for (int i = 0; i < 400 && console_->getConsoleView()->getController()->isTimerActive(); ++i)
                scheduler_.advance(ConsoleController::DELAY_MS);
        }
    }
    // The rows the view shows, indented by depth ("+" marks a closed row with children).
    QString shown(const QModelIndex& from = {}) const
    {
        QString out;
        for (int r = 0; r < model()->rowCount(from); ++r) {
            const QModelIndex i = model()->index(r, 0, from);
            // Depth is counted up to the root, not up to the row the call started from. A port's
            // address lies below network, device and port, so it has depth 3 and gets six spaces,
            // even in shown(device).
            int depth = 0;
            for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
                ++depth;
            // A row without children never counts as closed, whatever the view says about it. The
            // rows below a closed one are left out of the text.
            const bool closed = model()->rowCount(i) > 0 && !view()->isExpanded(i);
            out += QString(depth * 2, QLatin1Char(' ')) + (closed ? QStringLiteral("+") : QString())
                + i.data().toString() + QLatin1Char('\n');
            if (!closed)
                out += shown(i);
        }
        return out;
    }
    QModelIndex rowOf(const PXTreeNode* node) const { return model()->indexOf(node); }
    // Looks the row up anew on every call. A plain QModelIndex is not kept up to date when the
    // model changes, so tests call this again after typing instead of holding on to a result.
    QModelIndex port(const char* name) const
    {
        return rowOf(model()->getNodeFor(network_.get(), router_, router_->getInterface(QLatin1String(name))));
    }

    // Members are destroyed in reverse order, so this declaration order agrees with TearDown:
    // console, then network, then scheduler.
    ManualScheduler scheduler_;
    std::unique_ptr<Network> network_;
    Node* router_ = nullptr;
    TestRegistry registry_;
    CfgvaultUI* window_ = nullptr;
    std::unique_ptr<ConsoleUI> console_;
};

TEST_F(CfgvaultUITest, OpensOnceFullyExpandedAtItsPlace)
{
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Cfgvault"));
    EXPECT_EQ(window_->size(), QSize(230, 450));
    EXPECT_EQ(window_->pos(), QPoint(0, 0));
    EXPECT_FALSE(window_->menuBar()->isVisible());
    // A "+" anywhere would mark a closed row, so its absence means the whole tree is open.
    const QString all = shown();
    EXPECT_FALSE(all.contains(QLatin1Char('+'))) << all.toStdString();
    EXPECT_TRUE(all.startsWith(QStringLiteral("DEFAULT\n  2600 Router A\n    Hostname: Router\n")));
    // Showing the overview again must keep the existing window, not make a second one.
    CfgvaultUI::showCfgvault(&registry_);
    EXPECT_EQ(CfgvaultUI::getInstance(), window_);
    // One entry in the popup; Ctrl+P on the tree.
    ASSERT_EQ(window_->popupMenu()->actions().size(), 1);
    EXPECT_EQ(window_->popupMenu()->actions().at(0)->text(), QStringLiteral("Print..."));
    EXPECT_EQ(window_->actionPrint()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(view()->actions().contains(window_->actionPrint()));
}

// A student configures the router in its console; the overview follows, and
// after time has passed it still shows what was typed.
TEST_F(CfgvaultUITest, FollowsWhatIsTypedIntoTheConsole)
{
    // The empty first string types nothing and sends a bare Return ahead of "enable".
    type({QString(), QStringLiteral("enable"), QStringLiteral("configure terminal"), QStringLiteral("hostname R1"),
          QStringLiteral("service password-encryption"), QStringLiteral("enable password cisco"),
          QStringLiteral("interface fastethernet 0/0"), QStringLiteral("ip address 10.0.0.1 255.255.255.0"),
          QStringLiteral("no shutdown"), QStringLiteral("interface loopback 0"),
          QStringLiteral("ip address 1.1.1.1 255.255.255.255"), QStringLiteral("router ospf 20"),
          QStringLiteral("network 10.0.0.0 0.0.0.255 area 0"), QStringLiteral("router ospf 3"),
          QStringLiteral("end")});
    scheduler_.advance(60000);
    const QModelIndex device = rowOf(model()->getNodeFor(network_.get(), router_));
    // The ports in the router's own order.
    QString expected = QStringLiteral("    Hostname: R1\n");
    // Taken from the router so that the test does not fix which ports the lab has. The loopback is
    // skipped because its row is expected after the others, and under the name L0 instead of
    // LOOPBACK/0.
    for (NodeInterface* p : router_->getInterfaces()) {
        if (p->getName() == QLatin1String("F0/0"))
            expected += QStringLiteral("    Interface F0/0\n"
                                       "      IP Address: 10.0.0.1\n"
                                       "      Subnet: 255.255.255.0\n");
        else if (p->getName() != QLatin1String("LOOPBACK/0"))
            expected += QStringLiteral("    Interface ") + p->getName() + QLatin1Char('\n');
    }
    // Process 20 was typed before process 3, yet 3 is expected first. Neither typing order nor
    // text order would pass, since "20" sorts before "3" as text; the rows have to be in numeric
    // order.
    expected += QStringLiteral("    Interface L0\n"
                               "      IP Address: 1.1.1.1\n"
                               "      Subnet: 255.255.255.255\n"
                               // Stored encrypted, shown in clear.
                               "    Password: cisco\n"
                               "    Routing Protocols\n"
                               "      OSPF Routing 3\n"
                               "      OSPF Routing 20\n");
    EXPECT_EQ(shown(device), expected) << shown(device).toStdString();
    // Cabled and switched on: green; not cabled: red.
    EXPECT_EQ(port("F0/0").data(NetworkTreeModel::ColorRole).toUInt(), 0x009933u);
    EXPECT_EQ(port("F0/1").data(NetworkTreeModel::ColorRole).toUInt(), 0xff0000u);
}

// What the user closed stays closed, and what the user opened stays open,
// when the port or its device changes.
TEST_F(CfgvaultUITest, APortChangeKeepsTheTreesExpansion)
{
    type({QString(), QStringLiteral("enable"), QStringLiteral("configure terminal"),
          QStringLiteral("interface fastethernet 0/0"), QStringLiteral("ip address 10.0.0.1 255.255.255.0"),
          QStringLiteral("interface fastethernet 0/0.7"), QStringLiteral("encapsulation dot1q 7"),
          QStringLiteral("ip address 10.7.0.1 255.255.255.0"), QStringLiteral("interface fastethernet 0/1"),
          QStringLiteral("ip address 10.1.0.1 255.255.255.0")});
    // The address is row 0 and the subnet row 1, so the subinterface is row 2. The index is used
    // before the next typing and looked up again afterwards.
    const QModelIndex sub = model()->index(2, 0, port("F0/0"));
    ASSERT_EQ(sub.data().toString(), QStringLiteral("0/0.7"));
    view()->expand(sub);
    view()->collapse(port("F0/1"));
    // Continues in configuration mode from the first batch. F0/0 changes while open and F0/1 while
    // closed, so both kinds of expansion are put to the test.
    type({QStringLiteral("interface fastethernet 0/0"), QStringLiteral("no shutdown"),
          QStringLiteral("interface fastethernet 0/1"), QStringLiteral("ip address 10.2.0.1 255.255.255.0"),
          QStringLiteral("end")});
    scheduler_.advance(30000);
    EXPECT_TRUE(view()->isExpanded(port("F0/0")));
    EXPECT_TRUE(view()->isExpanded(model()->index(2, 0, port("F0/0"))));
    EXPECT_FALSE(view()->isExpanded(port("F0/1")));
    // Read from the model, which has the row even though its parent is closed in the view. It
    // shows that the change did arrive and that the port did not stay closed merely because
    // nothing happened.
    EXPECT_EQ(model()->index(0, 0, port("F0/1")).data().toString(), QStringLiteral("IP Address: 10.2.0.1"));
}

TEST_F(CfgvaultUITest, NetworksAndDevicesAddedLaterComeLast)
{
    Network second(QStringLiteral("second"));
    second.add(std::make_unique<Switch1900>());
    registry_.networks << &second;
    CfgvaultUI::networkOpened(&second);
    // Nothing tells CfgvaultUI about this device; the row has to appear through the network's own
    // notification. The second network, by contrast, is announced with networkOpened after its
    // switch is already in it.
    auto* added = network_->add(std::make_unique<Switch1900>());
    const QModelIndex first = model()->index(0, 0);
    EXPECT_EQ(model()->index(model()->rowCount(first) - 1, 0, first).data().toString(), QStringLiteral("1900 Switch A"));
    EXPECT_TRUE(view()->isExpanded(model()->index(model()->rowCount(first) - 1, 0, first)));
    (void)added;
    const QModelIndex last = model()->index(1, 0);
    EXPECT_EQ(last.data().toString(), QStringLiteral("second"));
    EXPECT_TRUE(view()->isExpanded(last));
    EXPECT_TRUE(view()->isExpanded(model()->index(0, 0, last)));
    // Null as the successor removes the row. This has to happen inside the test, because second is
    // a local and is destroyed before TearDown closes the window.
    CfgvaultUI::replaceNetwork(&second, nullptr);
    EXPECT_EQ(model()->rowCount(), 1);
    registry_.networks.removeLast();
}

// A double click as the platform delivers it: press, release, press, double
// click, release.
void doubleClick(QWidget* w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    // The position is in the widget's own coordinates and is mapped to the screen for the global
    // one. sendEvent returns only after the event is handled, so the event can live on the stack.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

TEST_F(CfgvaultUITest, DoubleClickOnADeviceOpensItsConsole)
{
    const QModelIndex device = rowOf(model()->getNodeFor(network_.get(), router_));
    const QModelIndex hostName = model()->index(0, 0, device);
    window_->show();
    // Two rows are double-clicked but one request is expected: a row inside the device must not
    // ask for a console too. The clicks go to the viewport because visualRect is given in its
    // coordinates.
    for (const QModelIndex& i : {hostName, device}) {
        const QPoint at = view()->visualRect(i).center();
        doubleClick(view()->viewport(), at);
    }
    ASSERT_EQ(registry_.opened.size(), 1);
    EXPECT_EQ(registry_.opened.at(0), qMakePair(network_.get(), router_));
    // A network without a topology window any more: nothing.
    registry_.networks.clear();
    // The list was emptied without telling the overview, so the row is still there to click. The
    // count staying at 1 shows that the registry is consulted at the time of the click.
    doubleClick(view()->viewport(), view()->visualRect(device).center());
    EXPECT_EQ(registry_.opened.size(), 1);
}

TEST_F(CfgvaultUITest, ClosingDisposesAndStopsListening)
{
    // Qualified to reach Qt's own close, which goes through the close event as the window's close
    // button does.
    window_->QWidget::close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old window is gone, so window_ must not be used, nor view() or model(), until it is set
    // again below.
    EXPECT_EQ(CfgvaultUI::getInstance(), nullptr);
    // The network no longer knows the tree: a change reaches nothing.
    router_->getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("X"));
    // With no overview open there is nothing to update, and the call must not bring a window back
    // by itself.
    CfgvaultUI::networkOpened(network_.get());
    CfgvaultUI::showCfgvault(&registry_);
    window_ = CfgvaultUI::getInstance();
    EXPECT_TRUE(shown().contains(QStringLiteral("Hostname: X")));
}

// The overview over the launcher's registry: Ctrl+F in a topology window opens
// it on the displayed networks; it follows windows opened, swapped and closed,
// and a double click opens the console in the device's topology window.
TEST(CfgvaultLauncherTest, FollowsTheTopologyWindows)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    ClientFrame* launcher = ClientFrame::getClientFrame();
    MeshdraftFrame* first = launcher->openMeshdraft();
    ASSERT_TRUE(first->addDispNode(NodeFactory().makeRouter2600Node()));
    QAction* cfgvault = nullptr;
    // Found by its shortcut, so that the text can be checked separately afterwards.
    for (QAction* a : first->findChildren<QAction*>()) {
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F))
            cfgvault = a;
    }
    ASSERT_TRUE(cfgvault);
    EXPECT_EQ(cfgvault->text(), QStringLiteral("Cfgvault"));
    cfgvault->trigger();
    CfgvaultUI* overview = CfgvaultUI::getInstance();
    ASSERT_TRUE(overview);
    NetworkTreeModel* model = overview->tree()->model();
    auto networkNames = [&] {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, 0).data().toString();
        return out;
    };
    EXPECT_EQ(networkNames(), QStringList{QStringLiteral("<new network1>")});

    MeshdraftFrame* second = launcher->openMeshdraft();
    EXPECT_EQ(networkNames(), (QStringList{"<new network1>", "<new network2>"}));
    // The new network has to take over the row of the one it replaces, not be added at the end.
    ASSERT_TRUE(second->setNetwork(std::make_unique<Network>(QStringLiteral("ring.pxm"))));
    EXPECT_EQ(networkNames(), (QStringList{"<new network1>", "ring.pxm"}));

    const QModelIndex device = model->index(0, 0, model->index(0, 0));
    ASSERT_EQ(device.data().toString(), QStringLiteral("2600 Router A"));
    // The cast is valid only for a device row, which the check of the row's text has just
    // established.
    overview->openConsole(*static_cast<DeviceTreeNode*>(model->nodeOf(device)));
    ConsoleUI* console = first->getMeshdraft()->getConsole();
    ASSERT_TRUE(console);
    EXPECT_EQ(console->getCurrentDevice(), first->getMeshdraft()->getNetwork()->getNodes().at(0));

    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(networkNames(), QStringList{QStringLiteral("<new network1>")});
    // Closing the last topology window is expected to take the overview with it, so model and
    // networkNames must not be used after this.
    first->forcedCloseDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CfgvaultUI::getInstance(), nullptr);
    EXPECT_TRUE(launcher->getDisplayedNetworks().isEmpty());
    // The other tests' topology windows run without a launcher.
    delete launcher;
    Scheduler::setInstance(nullptr);
}

TEST(ConfigsPrintableTest, PagesForTreeAndClipHeights)
{
    struct Row {
        int tree;
        double clip;  // points; the page holds clip / 0.75 tree pixels
        int pages;
    };
    // A clip of 75 points holds 75 / 0.75 = 100 pixels, so 200 pixels fill two pages and 201 need
    // a third. An empty tree gives no pages, and a clip without positive height gives -1.
    const Row rows[] = {{50, 75, 1}, {100, 75, 1}, {200, 75, 2}, {201, 75, 3}, {0, 75, 0}, {100, 0, -1}, {100, -3, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(ConfigsPrintable::pageCount(r.tree, r.clip), r.pages) << r.tree << " " << r.clip;
}

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Counts single page objects in the raw file. The lookahead rejects "/Type /Pages", the node
    // that groups them, which would otherwise add one. An unreadable file gives -1, which no count
    // can equal.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

TEST_F(CfgvaultUITest, PrintsEveryOpenRowOverItsPages)
{
    const QString path = kvtest::workDir() + QStringLiteral("/cfgvault.pdf");
    const ConfigsPrintable printable(view());
    const int height = printable.treeHeight();
    ASSERT_GT(height, 0);
    // A page exactly half the tree high: two pages, and no third.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const double clip = height * ConfigsPrintable::SCALE / 2;
    // The page is 20 points higher than the clip because the margins take 10 at the top and 10 at
    // the bottom, leaving exactly half the scaled tree.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(300, clip + 20), QPageSize::Point), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    ASSERT_TRUE(window_->printNetwork(printer));
    EXPECT_EQ(pdfPages(path), 2);
    QImage image(300, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Page indexes start at 0, so index 1 is the second and last page and returns 0 for printed.
    // Index 2 lies past the end and returns 1; a clip without height returns -1.
    EXPECT_EQ(printable.print(painter, QRectF(0, 0, 300, clip), 1), 0);
    EXPECT_EQ(printable.print(painter, QRectF(0, 0, 300, clip), 2), 1);
    EXPECT_EQ(printable.print(painter, QRectF(0, 0, 300, 0), 0), -1);
}

TEST_F(CfgvaultUITest, AClipWithoutHeightGivesThePrintError)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(kvtest::workDir() + QStringLiteral("/flat.pdf"));
    // Margins of 50 points above and below use up the whole 100-point page. The assertion after it
    // makes sure that the layout was accepted as given.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(300, 100), QPageSize::Point), QPageLayout::Portrait,
                                      QMarginsF(10, 50, 10, 50), QPageLayout::Point));
    ASSERT_EQ(printer.pageLayout().paintRect(QPageLayout::Point).height(), 0);
    // Cleared so that the error found below must come from this print job.
    kvtest::LogCapture::clear();
    QString title, message;
    // Set up before printing, because the dialog appears inside printNetwork. The texts are copied
    // out there, as the dialog may be gone once the call returns.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        title = d->windowTitle();
        message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
    });
    EXPECT_FALSE(window_->printNetwork(printer));
    EXPECT_EQ(title, QStringLiteral("Printer Error"));
    EXPECT_TRUE(message.contains(QStringLiteral("An error occurred during printing. Print job has been aborted.")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to print cfgvault: ")));
    EXPECT_TRUE(window_->isVisible());
}

}  // namespace
