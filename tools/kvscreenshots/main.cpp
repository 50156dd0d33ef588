// Writes a PNG of every window and dialog state of one edition in one
// language, for review (no comparison is made).
// Usage: kvscreenshots brevo|altum en|ja OUTPUT_DIR
#include "client/sharing/AddContactDialog.h"
#include "client/shell/ApplicationEntry.h"
#include "client/sharing/ConfluoInfoDialog.h"
#include "client/sharing/ConfluoManager.h"
#include "client/sharing/SignInDialog.h"
#include "client/sharing/StatusMenuFactory.h"
#include "client/sharing/ChatRoomWindow.h"
#include "client/sharing/ChatWindow.h"
#include "peer/XMPP.h"
#include "util/Clock.h"
#include "client/sharing/ContactsPopupMenu.h"
#include "client/sharing/HeadlinesWindow.h"
#include "client/monitor/CfgvaultUI.h"
#include "client/sharing/ContactsPanel.h"
#include <QTreeWidget>
#include "assessment/Examora.h"
#include "client/assessment/AccessListDialog.h"
#include "client/assessment/AssessmentCriteriaDialog.h"
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "client/assessment/ExamoraEditorSession.h"
#include "network/packet/AccessList.h"
#include "client/shell/AboutDialog.h"
#include "client/assessment/AssessmentReportDialog.h"
#include "client/widgets/ColorCanvas.h"
#include "client/sharing/ConfluoConfigUI.h"
#include "peer/XMPP.h"
#include "client/console/ConsoleUI.h"
#include "client/topology/DeviceBack.h"
#include "client/shell/ClientFrame.h"
#include "client/topology/DeviceList.h"
#include "client/assessment/ExamoraFrame.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/NodeFactory.h"
#include "client/widgets/Helpers.h"
#include "client/shell/HowToHelpUI.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftCabling.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/shell/ReportProblemDialog.h"
#include "client/topology/SerialTypeDialog.h"
#include "client/topology/HostConfigUI.h"
#include "network/addr/IPConfig.h"
#include "client/topology/OptionsUI.h"
#include "client/console/SleuthixUI.h"
#include "client/console/TerminalView.h"
#include "client/monitor/TraceletFrame.h"
#include "console/ConsoleController.h"
#include "network/AssessmentCriteriaBase.h"
#include "assessment/AssessmentReport.h"
#include "assessment/AssessmentCriteria.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/device/Host.h"
#include "network/device/Node.h"
#include "network/link/Confluo.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/topology/ConnectionRules.h"
#include "network/device/Config.h"
#include "network/device/Password.h"
#include "network/routing/OspfProtocol.h"
#include "util/Resources.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QLineEdit>

#include <cstdio>
#include <memory>
#include <tuple>

namespace {

using namespace kv;

// The folder for the pictures. main fills it from its third argument before the first shoot; shoot
// and the monitor's printed page add the slash between it and the file name, so the argument needs
// none at its end.
QString outDir;
// Counts pictures that could not be written and states that were not reached. A failure does not
// stop the run, so the remaining pictures are still made; main turns a count above zero into exit
// status 1.
int failures = 0;

// Leaves the widget shown: callers hide or close it themselves when a later picture must not have
// it open. A name such as brevo_en_launcher becomes OUTPUT_DIR/brevo_en_launcher.png, and a file
// already there under that name is replaced.
void shoot(QWidget* w, const QString& name)
{
    w->show();
    // main does not run the application's event loop, so the events that showing, resizing and
    // laying out the widget have queued are worked off here. Without this the grab could catch the
    // widget before its contents have settled.
    QCoreApplication::processEvents();
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    // grab renders the widget into a pixmap itself and does not copy the screen, which is why it
    // works with the offscreen platform. save takes the PNG format from the suffix and returns
    // false when the folder is missing or not writable.
    if (!w->grab().save(path)) {
        std::fprintf(stderr, "kvscreenshots: could not write %s\n", qPrintable(path));
        ++failures;
    }
}

// A modal dialog made by a static operation: pictured from its own event loop, then closed.
void shootNextDialog(const QString& name)
{
    // The timer can fire only once an event loop runs, and the next one to run should be the
    // dialog's own. So call this directly before the blocking call: if events were processed in
    // between, the timer would find no dialog, and the dialog opened later would have nobody to
    // close it. The name is captured by value because this function has returned by the time the
    // lambda runs.
    QTimer::singleShot(0, [name] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) {
            ++failures;
            return;
        }
        shoot(d, name);
        // Closing ends the dialog's nested loop, and only then does the static call that opened it
        // return to main. It has the effect of the close box, not of a button.
        d->close();
    });
}

// Joins two ports directly, without ConnectionRules and therefore without a DCE or DTE choice.
// Both names must be ports of the given nodes, since the looked-up interfaces are used without a
// null check.
void cable(Node* a, const QString& portA, Node* b, const QString& portB)
{
    NodeInterface* pa = a->getRunningPorts()->getInterface(portA);
    NodeInterface* pb = b->getRunningPorts()->getInterface(portB);
    auto connection = pa->createConnection(a);
    // The far end is set before either port receives the connection, so neither port holds a cable
    // with an open end. Both ports then share this one connection object.
    connection->setDestination(b, pb);
    pa->setConnection(connection);
    pb->setConnection(connection);
}

// The consoles' lab: a router and a host cabled to a switch.
std::unique_ptr<Network> makeLab()
{
    // The order of the add calls is part of the contract: callers take node 0 as the router (and
    // cast it to Router2600), node 1 as the switch, and place the three on the canvas by the same
    // indexes.
    auto network = std::make_unique<Network>();
    // add takes over the device and hands back a plain pointer, which is good for as long as the
    // network keeps the node. It comes back as a Node, so calls specific to a model need a cast.
    Node* router = network->add(std::make_unique<Router2600>());
    Node* sw = network->add(std::make_unique<Switch2950>());
    Node* host = network->add(std::make_unique<Host>());
    static_cast<Switch2950*>(sw)->buildSpanningTree();
    // The host takes F0/1 of the switch and the router F0/2. On the router itself only F0/0 is
    // used; its F0/1 stays free, and the back panel picture later starts a cable from exactly that
    // port.
    cable(host, QStringLiteral("E0/0"), sw, QStringLiteral("F0/1"));
    cable(router, QStringLiteral("F0/0"), sw, QStringLiteral("F0/2"));
    return network;
}

}  // namespace

// Works through the windows in one pass, each group in a block of its own so that its stack
// objects are gone before the next group starts. Events run only where the code lets them: in
// processEvents, in the loops of modal dialogs and in qWait. The exit status is 2 for a wrong
// number of arguments, 1 when something failed and 0 otherwise.
int main(int argc, char** argv)
{
    // Four counts the program name and its three arguments. Only the number is checked here;
    // further down, a language other than ja selects the English locale.
    if (argc != 4) {
        std::fprintf(stderr, "usage: kvscreenshots brevo|altum en|ja OUTPUT_DIR\n");
        return 2;
    }
    // QApplication picks its platform plugin while it is being constructed, so this has to come
    // first. It also replaces a value inherited from the environment, and the run needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString edition = QString::fromLatin1(argv[1]);
    const QString language = QString::fromLatin1(argv[2]);
    // Sets the locale that a QLocale built later without arguments takes. It comes before the
    // first window, so that the windows do not start under the machine's own locale.
    QLocale::setDefault(QLocale(language == QLatin1String("ja") ? QLocale::Japanese : QLocale::English));
    SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    SystemProperties::set(QStringLiteral("kv.product"), edition);
    SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    SystemProperties::set(QStringLiteral("kv.minorversion"), QStringLiteral("0"));
    SystemProperties::set(QStringLiteral("kv.build"), QStringLiteral("1"));
    // No widget may exist before this object or outlive it. It stands outside the blocks below, so
    // it is still there when the last of their windows is destroyed.
    QApplication app(argc, argv);
    // These three calls come after the application object exists and before the first window is
    // built, so that all the pictures are taken with them in effect.
    installApplicationFont();
    installWindowSeams();
    installDialogFitting();
    // The folder may contain characters outside Latin-1, so it is read in the local encoding,
    // unlike the two plain words before it.
    outDir = QString::fromLocal8Bit(argv[3]);
    // mkpath creates missing parent folders and also succeeds when the folder exists. Its result
    // is not looked at: if it fails, the saves in shoot fail and are counted there.
    QDir().mkpath(outDir);
    // Gives for instance brevo_ja_, so the runs for several editions and languages can share one
    // output folder without overwriting each other.
    const QString prefix = edition + QLatin1Char('_') + language + QLatin1Char('_');

    // Dated texts (packet times, report dates) read one fixed moment, so that
    // two runs draw the same pictures.
    const auto pinRunClock = [] { Clock::pin([] { return QDateTime(QDate(2026, 3, 4), QTime(14, 30)); }); };
    // The pin stays in force until the conversation windows set another time. The lambda has a
    // name so that they can call it again to return to this moment.
    pinRunClock();
    // Time on this scheduler moves only when advance is called, so console output appears in steps
    // the code controls and not at the speed of the machine. It is a local handed out by address,
    // which is why main takes it back before returning.
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    {
        // The network is declared before the window that gets a plain pointer to it, so the window
        // is destroyed first.
        auto network = makeLab();
        Node* router = network->getNodes().at(0);
        ConsoleUI window(network.get(), router);
        window.resize(700, 500);
        shoot(&window, prefix + QStringLiteral("console_router_start"));
        // Enters one console line and then lets the console finish its answer. An empty string
        // sends Return alone.
        auto type = [&](const QString& line) {
            QTest::keyClicks(window.getConsoleView(), line);
            QTest::keyClick(window.getConsoleView(), Qt::Key_Return);
            // Advances one console delay at a time and stops as soon as the console's timer is
            // idle. The limit of 400 steps keeps the run from hanging if the timer stays active;
            // the next picture then shows whatever has been printed so far.
            for (int i = 0; i < 400 && window.getConsoleView()->getController()->isTimerActive(); ++i)
                scheduler.advance(ConsoleController::DELAY_MS);
        };
        type(QString());
        type(QStringLiteral("enable"));
        // The question mark goes in without the type helper: no Return follows and the scheduler
        // is not advanced, so the picture shows what the key alone brings up.
        QTest::keyClicks(window.getConsoleView(), QStringLiteral("?"));
        shoot(&window, prefix + QStringLiteral("console_router_more"));
        // Q leaves the paged listing. If the listing were still waiting, the next command would be
        // typed into the page stop and not at the prompt. The same key ends the show listing
        // below.
        QTest::keyClick(window.getConsoleView(), Qt::Key_Q);
        shoot(&window, prefix + QStringLiteral("console_router_prompt"));
        type(QStringLiteral("show interfaces"));
        shoot(&window, prefix + QStringLiteral("console_router_show"));
        QTest::keyClick(window.getConsoleView(), Qt::Key_Q);
        // One window serves all devices: showNode switches it, and the device name becomes part of
        // the file name with underscores for spaces. A device called Router 2600 1 would give
        // console_Router_2600_1.
        for (Node* device : network->getNodes()) {
            window.showNode(device);
            shoot(&window, prefix + QStringLiteral("console_") + device->getName().replace(QLatin1Char(' '), QLatin1Char('_')));
        }
        // The loop above ends on the last device, so the router is chosen again before the menus
        // are pictured.
        window.showNode(router);
        // The menus, opened.
        const char* menuNames[] = {"file", "edit", "view", "tools", "help"};
        // Counts only the entries that really open a menu, so one without a menu uses up no name.
        // The limit of 5 matches the length of menuNames and keeps the index inside the array
        // should the bar have more menus.
        int m = 0;
        for (QAction* menu : window.menuBar()->actions()) {
            if (!menu->menu() || m >= 5)
                continue;
            // popup returns at once, where exec would wait for a choice, so the open menu can be
            // pictured from here. It is hidden afterwards so that the next one opens alone.
            menu->menu()->popup(window.mapToGlobal(QPoint(0, 0)));
            shoot(menu->menu(), prefix + QStringLiteral("console_menu_") + QLatin1String(menuNames[m++]));
            menu->menu()->hide();
        }
        window.consolesMenu()->popup(QPoint(0, 0));
        shoot(window.consolesMenu(), prefix + QStringLiteral("console_menu_consoles"));
        window.consolesMenu()->hide();
        window.popupMenu()->popup(QPoint(0, 0));
        shoot(window.popupMenu(), prefix + QStringLiteral("console_popup"));
        window.popupMenu()->hide();
        // Triggering runs the actions as a click would. The same two triggers after the picture
        // flip both groups back, so the window ends as it began.
        for (int g = 0; g < 2; ++g)
            window.toolbarToggle(g)->trigger();
        shoot(&window, prefix + QStringLiteral("console_toolbar_tools_only"));
        for (int g = 0; g < 2; ++g)
            window.toolbarToggle(g)->trigger();

        // Declared after the window it is given, so it is destroyed first. If the window owned it
        // as a child and went first, it would try to delete an object on the stack.
        SleuthixUI hints(&window);
        hints.setText(window.sleuthixText());
        shoot(&hints, prefix + QStringLiteral("dialog_sleuthix"));
        hints.close();
    }
    {
        // The window as a console first opens, packed to its preferred size:
        // a page of a show listing fits it whole, lines and "--More--".
        auto network = makeLab();
        // The console comes back as a plain pointer and is deleted at the end of this block, while
        // the network it shows is still alive.
        ConsoleUI* window = ConsoleUI::startupConsole(network.get(), network->getNodes().at(0));
        TerminalView* view = window->getConsoleView();
        // The same typing and waiting as in the block above, spelled out because the type helper
        // belonged to that block and to its window. The final Q is left out here, so the listing
        // is still standing at its page when pictured.
        for (const QString& line : {QString(), QStringLiteral("enable"), QStringLiteral("show interfaces")}) {
            QTest::keyClicks(view, line);
            QTest::keyClick(view, Qt::Key_Return);
            for (int i = 0; i < 400 && view->getController()->isTimerActive(); ++i)
                scheduler.advance(ConsoleController::DELAY_MS);
        }
        shoot(window, prefix + QStringLiteral("console_router_default_show"));
        window->close();
        delete window;
    }
    // One row per picture: the end of the file name, the message type, the set of buttons, and
    // whether the dialog asks for input or only shows the message.
    struct DialogCase {
        const char* name;
        int type;
        int option;
        bool input;
    };
    const DialogCase dialogs[] = {
        {"dialog_info_ok", PXDialog::MESSAGE_INFO, PXDialog::OPTION_OK, false},
        {"dialog_warn_ok_cancel", PXDialog::MESSAGE_WARN, PXDialog::OPTION_OK_CANCEL, false},
        {"dialog_error_ok", PXDialog::MESSAGE_ERROR, PXDialog::OPTION_OK, false},
        {"dialog_question_yes_no", PXDialog::MESSAGE_QUESTION, PXDialog::OPTION_YES_NO, false},
        {"dialog_question_yes_no_cancel", PXDialog::MESSAGE_QUESTION, PXDialog::OPTION_YES_NO_CANCEL, false},
        {"dialog_none_ok", PXDialog::MESSAGE_NONE, PXDialog::OPTION_OK, false},
        {"dialog_input", PXDialog::MESSAGE_QUESTION, PXDialog::OPTION_OK_CANCEL, true},
    };
    // Only the message follows the language; the title is the same in both. The line break tag in
    // both texts makes the dialog show more than one line.
    const QString message = language == QLatin1String("ja")
        ? QStringLiteral("\u30cd\u30c3\u30c8\u30ef\u30fc\u30af\u306b\u672a\u4fdd\u5b58\u306e\u5909\u66f4\u304c\u3042\u308a\u307e\u3059\u3002<br>\u4fdd\u5b58\u3057\u307e\u3059\u304b?")
        : QStringLiteral("There are unsaved changes to the network.<br>Do you want to save the changes?");
    for (const DialogCase& d : dialogs) {
        // Must stay directly ahead of the show call, which blocks until the dialog is closed. The
        // answer the dialog returns is not used.
        shootNextDialog(prefix + QLatin1String(d.name));
        if (d.input)
            PXDialog::showInputDialog(nullptr, QStringLiteral("Testing"), d.type, message, d.option);
        else
            PXDialog::showMessageDialog(nullptr, QStringLiteral("Testing"), d.type, message, d.option);
    }
    shootNextDialog(prefix + QStringLiteral("dialog_password"));
    PXDialog::showPasswordDialog(nullptr, QStringLiteral("Testing"), PXDialog::MESSAGE_QUESTION, QStringLiteral("Password:"));
    // A refusal whose reason quotes a port name of 300,000 characters: wrapped, the name shortened.
    shootNextDialog(prefix + QStringLiteral("dialog_error_long_reason"));
    PXDialog::showMessageDialog(nullptr, Resources::getInstance().get(QStringLiteral("errorTitle")), PXDialog::MESSAGE_ERROR,
                                Resources::getInstance().get(QStringLiteral("load_fileNotFormatted"))
                                    + QStringLiteral("<br>Unable to read the network file /home/student/labs/lab 4.pxm: "
                                                     "the device Router 2600 1 has no port \"")
                                    + QString(300000, u'X') + QStringLiteral("\""));
    {
        ColorCanvas canvas{QColor(Qt::white), QColor(Qt::white)};
        // QColor reads the number as red, green and blue bytes and ignores any alpha: 0x009933 is
        // red 0, green 153, blue 51, opaque.
        canvas.setColor(QColor(0x009933));
        shoot(&canvas, prefix + QStringLiteral("colour_canvas"));
        // The dialog is given the canvas by address, so it is declared after it and goes first.
        // Its selected colour, 200, 120, 40, differs from the one on the canvas.
        RGBDialog rgb(&canvas);
        rgb.setSelectedColor(QColor(200, 120, 40));
        shoot(&rgb, prefix + QStringLiteral("dialog_rgb"));
    }
    // ---- device palette ----
    {
        // The palette is a single shared window, so getSingleton is used only between showWindow
        // and closeWindow.
        DeviceList::showWindow();
        shoot(DeviceList::getSingleton(), prefix + QStringLiteral("device_list"));
        DeviceList::closeWindow();
        // Objects passed to deleteLater are normally deleted when control returns to the event
        // loop, and main has none running; processEvents leaves them alone too. Sending these
        // events by hand deletes them now, so a closed window does not linger into later pictures.
        // The same call below serves the same end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // ---- topology window: toolbar groups, Edit and Insert menus ----
    {
        // The frame takes over the network, so there is no separate object to keep alive.
        MeshdraftFrame window(nullptr, std::make_unique<Network>(QStringLiteral("lab 1")));
        window.addDispNode(NodeFactory().makeRouter2600Node());
        shoot(&window, prefix + QStringLiteral("meshdraft_toolbar"));
        for (QAction* menu : window.menuBar()->actions()) {
            // The menus are recognised by their text in the current language, looked up through
            // the same keys, so the comparison does not depend on the language or on the position
            // in the bar. Other entries are passed over.
            if (!menu->menu() || (menu->text() != uiText(QStringLiteral("editMenu"))
                                  && menu->text() != uiText(QStringLiteral("kovrel_addMenu"))))
                continue;
            menu->menu()->popup(window.mapToGlobal(QPoint(0, 0)));
            const bool edit = menu->text() == uiText(QStringLiteral("editMenu"));
            shoot(menu->menu(), prefix + (edit ? QStringLiteral("meshdraft_menu_edit") : QStringLiteral("meshdraft_menu_insert")));
            menu->menu()->hide();
        }
        // The Insert group alone, without writing the settings.
        for (auto g : {MeshdraftFrame::ToolbarFile, MeshdraftFrame::ToolbarEdit, MeshdraftFrame::ToolbarTools})
            window.toolbarItem(g)->setChecked(false);
        // setChecked emits toggled but not triggered, so handlers bound to a trigger have not run
        // for the three groups switched off above. This call brings the toolbar in line with the
        // new check marks.
        window.manageToolbar();
        shoot(&window, prefix + QStringLiteral("meshdraft_toolbar_insert_only"));
        // An ordinary close could stop at a question about the router just added, and no
        // shootNextDialog is waiting here to close it.
        window.forcedCloseDown();
    }
    // ---- topology window ----
    {
        auto network = std::make_unique<Network>(QStringLiteral("lab 1"));
        Node* r1 = network->add(std::make_unique<Router2600>());
        Node* r2 = network->add(std::make_unique<Router2600>());
        Node* sw = network->add(std::make_unique<Switch2950>());
        Node* host = network->add(std::make_unique<Host>());
        // Positions on the canvas, given to the devices before the window is built, so it can
        // place them there from the start. The pairs hold plain pointers; the network owns the
        // devices.
        const std::pair<Node*, QPoint> places[] = {
            {r1, QPoint(60, 60)}, {r2, QPoint(420, 60)}, {sw, QPoint(60, 300)}, {host, QPoint(520, 330)}};
        for (const auto& [device, at] : places) {
            static_cast<AbstractNode*>(device)->setPoint(at);
            static_cast<AbstractNode*>(device)->setDimension(std::nullopt);
        }
        // This joins the routers' serial ports without asking which end is DCE, because the cable
        // helper bypasses that question. It leaves F0/0 of the second router free for the pending
        // cable below.
        cable(r1, QStringLiteral("S0/0"), r2, QStringLiteral("S0/0"));
        cable(r1, QStringLiteral("F0/0"), sw, QStringLiteral("F0/1"));
        cable(host, QStringLiteral("E0/0"), sw, QStringLiteral("F0/2"));
        // Moving the network hands over the same object, so r1, r2, sw and host stay good for as
        // long as the window keeps its network.
        MeshdraftFrame window(nullptr, std::move(network));
        Meshdraft* canvas = window.getMeshdraft();
        shoot(&window, prefix + QStringLiteral("meshdraft_cables"));
        DisplayableNode* router = canvas->getDispNode(r1);
        // Two devices are selected while the console is opened on a third, the second router, so
        // one picture shows both states.
        canvas->setSelections({router, canvas->getDispNode(host)});
        canvas->openConsole(*canvas->getDispNode(r2));
        shoot(&window, prefix + QStringLiteral("meshdraft_selection_console"));
        // The canvas may have no console, hence the check. Closing it keeps it out of the cable
        // and menu pictures that follow.
        if (ConsoleUI* console = canvas->getConsole())
            console->close();
        // Builds half a cable: the connection is created and set on its first port but is given no
        // destination. Handing it to the canvas as the pending one makes the canvas draw its loose
        // end.
        NodeInterface* port = r2->getInterface(QStringLiteral("F0/0"));
        auto pending = port->createConnection(r2);
        port->setConnection(pending);
        canvas->setPendingConnection(pending);
        // A move with no button pressed, at 640, 250 in the canvas's own coordinates, tells the
        // canvas where the loose end belongs. The event carries the matching global position, and
        // sendEvent delivers it before returning, so the picture already has it.
        QMouseEvent move(QEvent::MouseMove, QPointF(640, 250), canvas->mapToGlobal(QPointF(640, 250)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        shoot(&window, prefix + QStringLiteral("meshdraft_pending_cable"));
        // Drops the half-made cable, so the menus below open on a canvas with no cable in
        // progress.
        canvas->cancelPendingConn();
        window.popupMenu()->popup(QPoint(0, 0));
        shoot(window.popupMenu(), prefix + QStringLiteral("meshdraft_popup"));
        window.popupMenu()->hide();
        window.consolesMenu()->popup(QPoint(0, 0));
        shoot(window.consolesMenu(), prefix + QStringLiteral("meshdraft_menu_consoles"));
        window.consolesMenu()->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // ---- launcher strip and the exit question ----
        ClientFrame* launcher = ClientFrame::getClientFrame();
        shoot(launcher, prefix + QStringLiteral("launcher"));
        // No real pointer hovers over the button, so the enter event is made by hand, with the
        // same point as local, scene and global position.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(launcher->openButton(), &enter);
        shoot(launcher, prefix + QStringLiteral("launcher_open_rollover"));
        QEvent leave(QEvent::Leave);
        // Ends the rollover, so the next picture shows the button merely disabled and not disabled
        // under a pointer.
        QApplication::sendEvent(launcher->openButton(), &leave);
        launcher->openButton()->setEnabled(false);
        shoot(launcher, prefix + QStringLiteral("launcher_open_disabled"));
        launcher->openButton()->setEnabled(true);
        shootNextDialog(prefix + QStringLiteral("launcher_confirm_exit"));
        PXDialog::showMessageDialog(launcher, uiText(QStringLiteral("main_confirmExitTitle")), PXDialog::MESSAGE_QUESTION,
                                    uiText(QStringLiteral("main_confirmExitText")), PXDialog::OPTION_OK_CANCEL);
        launcher->hide();
        delete launcher;
    }
    {
        // ---- problem report form ----
        ReportProblemDialog form(nullptr);
        // Replaces the file chooser with one that returns a fixed path at once. addNetworkFiles
        // therefore opens no file dialog, which would otherwise wait for a choice.
        form.setFileChooser([](QWidget*) { return QStringList{QStringLiteral("/home/student/labs/lab5.pxm")}; });
        form.addNetworkFiles();
        shoot(&form, prefix + QStringLiteral("problem_report"));
        form.hide();
    }
    {
        // ---- back panels and the DCE/DTE question ----
        Network network;
        Node* routerA = network.add(std::make_unique<Router2600>());
        Node* routerB = network.add(std::make_unique<Router2600>());
        Node* switchA = network.add(std::make_unique<Switch2950>());
        Node* host = network.add(std::make_unique<Host>());
        Node* connector = network.add(std::make_unique<Confluo>());
        // The cables as rows of device, port, device, port. Three of them end on the one 2950
        // switch, at F0/1, F0/2 and F0/3, so its panel shows several used ports.
        const std::tuple<Node*, const char*, Node*, const char*> cables[] = {
            {routerA, "S0/0", routerB, "S0/0"}, {routerA, "F0/0", switchA, "F0/1"}, {host, "E0/0", switchA, "F0/2"},
            {connector, "F0/0", switchA, "F0/3"}};
        for (const auto& [a, pa, b, pb] : cables) {
            // These cables go through ConnectionRules, unlike those of the cable helper, and start
            // at their first device as the DCE end. Inside the loop the variable cable hides the
            // function of that name.
            auto cable = ConnectionRules::startCable(*a, *a->getInterface(QLatin1String(pa)), Connection::DCE);
            ConnectionRules::completeCable(cable, *b, *b->getInterface(QLatin1String(pb)), std::nullopt);
        }
        // Added after the cables, so the panels of these four models are pictured with no cable
        // plugged in.
        network.add(std::make_unique<Router3200>());
        network.add(std::make_unique<Switch1900>());
        network.add(std::make_unique<Switch3550>());
        network.add(std::make_unique<WirelessHost>());
        for (Node* device : network.getNodes()) {
            // On the canvas's own dark blue, as the panel shows in the window.
            QWidget backdrop;
            // Filling has to be switched on for the widget to paint its palette's window colour
            // behind the panel.
            QPalette palette = backdrop.palette();
            palette.setColor(QPalette::Window, QColor(0, 0, 102));
            backdrop.setPalette(palette);
            backdrop.setAutoFillBackground(true);
            // The panel sits on the backdrop as its child, so it is deleted with the backdrop at
            // the end of each turn and needs no delete here.
            auto* panel = new DeviceBack(*device, nullptr, &backdrop);
            panel->move(10, 10);
            // Leaves 10 pixels on each side, matching the move to 10, 10: a panel of 400 by 100
            // gets a backdrop of 420 by 120.
            backdrop.resize(panel->width() + 20, panel->height() + 20);
            shoot(&backdrop, prefix + QStringLiteral("backpanel_") + device->getName().replace(QLatin1Char(' '), QLatin1Char('_')));
        }
        {
            // In the topology window: the router's back panel open, then a cable pending from it.
            MeshdraftCabling::install();
            auto window = std::make_unique<MeshdraftFrame>(nullptr, makeLab());
            window->resize(900, 600);
            window->show();
            Meshdraft* canvas = window->getMeshdraft();
            // One place each for the lab's router, switch and host, in the order in which makeLab
            // adds them. The loop stops at the shorter of this array and the canvas's list.
            const QPoint places[] = {QPoint(380, 80), QPoint(380, 300), QPoint(150, 300)};
            for (int i = 0; i < canvas->getDispNodes().size() && i < 3; ++i) {
                DisplayableNode* v = canvas->getDispNodes().at(i);
                // Only the position changes; the view keeps its size. The cables drawn to it must
                // be brought up to date afterwards, which is what the next call is for.
                v->setBounds(QRect(places[i], v->size()));
                canvas->updateNodeConnections(*v);
            }
            QCoreApplication::processEvents();
            DisplayableNode* view = canvas->getDispNodes().value(0);
            view->openDeviceBack();
            shoot(window.get(), prefix + QStringLiteral("topology_backpanel"));
            // The panel is missing if it did not open; the click is then skipped and the run goes
            // on.
            if (auto* panel = static_cast<DeviceBack*>(view->backPanel())) {
                // The port's point is taken as the top left corner of a 30 by 23 area on the
                // panel, and the click goes to its centre. For a port at 100, 50 that is 114, 61,
                // since QRect counts its right and bottom edges as 129 and 72. F0/1 is used
                // because the lab leaves it uncabled on the router.
                QTest::mouseClick(panel, Qt::LeftButton, {},
                                  QRect(view->getNode()->getInterface(QStringLiteral("F0/1"))->getPoint(),
                                        QSize(30, 23))
                                      .center());
            }
            // Deletes whatever the click scheduled for deletion, so the next picture does not show
            // leftovers of the panel.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Gives the pending cable a loose end at 640, 420, away from the three devices.
            // Without a move there would be no pointer position for it to follow.
            QTest::mouseMove(canvas, QPoint(640, 420));
            shoot(window.get(), prefix + QStringLiteral("topology_pending_cable"));
            canvas->cancelPendingConn();
            window->forcedCloseDown();
        }
        shootNextDialog(prefix + QStringLiteral("dialog_dce_dte_start"));
        // The flag tells the two ends apart: true for the end where the cable starts, false for
        // the one where it ends. The choice returned is not used.
        SerialTypeDialog::ask(nullptr, QStringLiteral("S0/0"), true);
        shootNextDialog(prefix + QStringLiteral("dialog_dce_dte_end"));
        SerialTypeDialog::ask(nullptr, QStringLiteral("S0/1"), false);
        network.removeAllNodes();
    }
    {
        // The topology window's Delete and Clear questions, asked by its own actions.
        auto* window = new MeshdraftFrame(nullptr, makeLab());
        Meshdraft* canvas = window->getMeshdraft();
        // Delete is triggered with the first device, the router, selected. The list type is
        // spelled out because the canvas selects displayables in general, not only devices.
        canvas->setSelections(QList<Displayable*>{canvas->getDispNodes().first()});
        shootNextDialog(prefix + QStringLiteral("meshdraft_question_delete"));
        // trigger runs the action's handler before returning, so the question opens and is closed
        // inside this call. The timer set on the line above is therefore used up before the next
        // one is set.
        window->actionDelete_->trigger();
        shootNextDialog(prefix + QStringLiteral("meshdraft_question_clear"));
        window->actionClear_->trigger();
        window->forcedCloseDown();
        delete window;
    }
    {
        // ---- How-do-I list and About box ----
        HowToHelpUI::showWindow();
        // With no current window there is nothing to picture. That counts as a failure, so a
        // missing picture is not passed over.
        if (HowToHelpUI* howTo = HowToHelpUI::current()) {
            QCoreApplication::processEvents();
            shoot(howTo, prefix + QStringLiteral("how_to_help"));
            howTo->showAgainCheckBox()->setChecked(true);
            // Scrolls to the end of the text, so the second picture shows its last part together
            // with the ticked box.
            howTo->editor()->verticalScrollBar()->setValue(howTo->editor()->verticalScrollBar()->maximum());
            shoot(howTo, prefix + QStringLiteral("how_to_help_end_ticked"));
            // Closed with the choice it started with, so every run pictures the same states.
            howTo->showAgainCheckBox()->setChecked(Resources::getInstance().getBoolean(Resources::SHOW_HOW_TO));
            howTo->dispose();
        } else {
            ++failures;
        }
        // Returns the open box without waiting for it to be closed, so it can be pictured directly
        // and closed from here.
        AboutDialog* about = AboutDialog::showDialog(nullptr);
        shoot(about, prefix + QStringLiteral("about"));
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // ---- host address dialog ----
        // A static host, the same host switched to DHCP in the dialog, and the
        // error a field that does not read gives.
        Network network;
        auto* host = static_cast<Host*>(network.add(std::make_unique<Host>()));
        host->getE00Interface()->getIPConfig().setIPAddress(Address(192, 168, 1, 10), Address(255, 255, 255, 0));
        host->getE00Interface()->getIPConfig().setDefaultGateway(Address(192, 168, 1, 1));
        host->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("pc1"));
        HostConfigUI dialog(nullptr, *host);
        shoot(&dialog, prefix + QStringLiteral("host_config_static"));
        dialog.autoButton()->setChecked(true);
        shoot(&dialog, prefix + QStringLiteral("host_config_auto_chosen"));
        // Back to the manual setting, so that the address fields count again when save reads the
        // dialog.
        dialog.manualButton()->setChecked(true);
        // The first part of an address can be 255 at most, so 256 makes save refuse the address
        // and open its error message. That message blocks, which is why its picture is arranged
        // before save is called.
        dialog.hostField()->part(0)->setText(QStringLiteral("256"));
        shootNextDialog(prefix + QStringLiteral("host_config_bad_address"));
        dialog.save();
        dialog.hide();
        // ---- Preferences dialog and the View menu's switches ----
        MeshdraftFrame window(nullptr, makeLab());
        {
            OptionsUI options(&window);
            // The dialog starts from the canvas's present background colour, so the first picture
            // shows it with nothing chosen yet.
            options.setDefaultColor(window.getMeshdraft()->getBackground());
            shoot(&options, prefix + QStringLiteral("options"));
            options.colorPanel()->clickSwatch(3);
            options.devListCheckbox()->setChecked(!options.devListCheckbox()->isChecked());
            shoot(&options, prefix + QStringLiteral("options_colour_chosen"));
            // Put back what the pictures changed, so every run starts alike.
            options.devListCheckbox()->setChecked(!options.devListCheckbox()->isChecked());
            window.changeBackgroundTo(Meshdraft::getDefaultBackground());
            options.close();
        }
        for (QAction* a : window.menuBar()->actions()) {
            if (a->text() == uiText(QStringLiteral("view")) && a->menu()) {
                a->menu()->popup(QPoint(0, 0));
                shoot(a->menu(), prefix + QStringLiteral("meshdraft_menu_view"));
                a->menu()->hide();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // ---- packet monitor ----
        // The Tracelet Monitor with rows of every monitored type, separators
        // between exchanges, and its View menu.
        auto network = makeLab();
        // One shared monitor, registered with the network before the first event is sent so that
        // it receives them all.
        TraceletFrame* monitor = TraceletFrame::getInstance();
        network->addPacketListener(monitor);
        monitor->setVisible(true);
        Node* a = network->getNodes().at(0);
        Node* b = network->getNodes().at(1);
        const QString kinds[] = {QStringLiteral("Echo Request"), QStringLiteral("Echo Reply"),
                                 QStringLiteral("Telnet Request"), QStringLiteral("Telnet Reply"),
                                 QStringLiteral("RIP Update"), QStringLiteral("IGRP Update"),
                                 QStringLiteral("EIGRP Update"), QStringLiteral("OSPF Update")};
        for (const QString& kind : kinds) {
            // An event without port and packet is the separator. Each kind gives one of these and
            // two rows, one per device with the flag reversed: 8 kinds make 24 events, 16 of them
            // with a packet.
            network->firePacketUpdate(PacketEvent(a, std::nullopt, nullptr, true));
            // The packet lives for one turn of the loop only, and the events carry its address.
            // Both must be sent before the turn ends.
            Packet packet(kind);
            network->firePacketUpdate(PacketEvent(a, QStringLiteral("F0/0"), &packet, true));
            network->firePacketUpdate(PacketEvent(b, QStringLiteral("F0/1"), &packet, false));
        }
        QCoreApplication::processEvents();
        // Rows count from 0, so this marks the second one.
        monitor->table()->selectRow(1);
        shoot(monitor, prefix + QStringLiteral("tracelet_monitor"));
        int m = 0;
        for (QAction* menu : monitor->menuBar()->actions()) {
            if (!menu->menu())
                continue;
            menu->menu()->popup(monitor->mapToGlobal(QPoint(0, 0)));
            // The first entry with a menu is named file and a later one view; only the first test
            // sees m at 0.
            shoot(menu->menu(), prefix + QStringLiteral("tracelet_menu_") + QLatin1String(m++ == 0 ? "file" : "view"));
            menu->menu()->hide();
        }
        // Its first printed page, on A4 with half-inch margins.
        QImage page(595, 842, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is painted white first. At 72 points to the
        // inch, 595 by 842 is an A4 page.
        page.fill(Qt::white);
        {
            // The painter gets a block of its own so that it has finished with the image before
            // the image is saved.
            QPainter g(&page);
            g.setFont(applicationFont());
            // The half-inch margin is 36 points, so the printed area is 523 by 770, from 595 and
            // 842 less 72 each. The last argument, 0, asks for the first page.
            monitor->print(g, QRectF(36, 36, 595 - 72, 842 - 72), 0);
        }
        // An image is saved here and not a widget, so shoot cannot be used; the failure is counted
        // in the same way.
        if (!page.save(outDir + QLatin1Char('/') + prefix + QStringLiteral("tracelet_printed_page.png")))
            ++failures;
        network->removePacketListener(nullptr);
        // The monitor is shared and outlives this block, so its rows are removed here.
        monitor->clearScreen();
    }
    // ---- configuration overview ----
    {
        // Stands in for the host that the overview asks for the networks on display. It does not
        // own them, and opening a console does nothing, as the overview is only pictured.
        struct Registry : CfgvaultHost {
            QList<Network*> networks;
            QList<Network*> getDisplayedNetworks() const override { return networks; }
            void openConsole(Network*, Node*) override {}
        } registry;
        auto network = makeLab();
        auto* router = static_cast<Router2600*>(network->getNodes().at(0));
        // The host name, the secret, an interface address and OSPF process 1 are set before the
        // overview opens, so that it has configuration to show beyond a new router's.
        router->getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("R1"));
        router->getRunningConfig()->putPassword(Node::ENABLE_SECRET, Password(QStringLiteral("class"), std::nullopt, true));
        NodeInterface* f00 = router->getInterface(QStringLiteral("F0/0"));
        f00->getIPConfig().setIPAddress(Address(10, 0, 0, 1), Address(255, 255, 255, 0));
        f00->setShutdown(false);
        router->addOspfProtocol(std::make_unique<OspfProtocol>(router, 1));
        registry.networks << network.get();
        // The overview is handed the registry's address. It is therefore closed and its pending
        // deletions are carried out at the end of this block, while registry and network still
        // exist.
        CfgvaultUI::showCfgvault(&registry);
        CfgvaultUI* overview = CfgvaultUI::getInstance();
        shoot(overview, prefix + QStringLiteral("cfgvault"));
        overview->resize(360, 620);
        shoot(overview, prefix + QStringLiteral("cfgvault_large"));
        overview->popupMenu()->popup(overview->mapToGlobal(QPoint(40, 40)));
        shoot(overview->popupMenu(), prefix + QStringLiteral("cfgvault_popup"));
        overview->popupMenu()->hide();
        CfgvaultUI::closeCfgvault();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // ---- assessment template and value editor, access-list entry editor ----
    {
        Examora examora;
        auto master = makeLab();
        auto* r1 = static_cast<Router2600*>(master->getNodes().at(0));
        Config& config = *r1->getRunningConfig();
        config.put(Node::HOSTNAME, QStringLiteral("R1"));
        NodeInterface* lan = r1->getInterface(QStringLiteral("F0/0"));
        lan->getIPConfig().setIPAddress(Address(10, 0, 0, 1), Address(255, 255, 255, 0));
        lan->setShutdown(false);
        r1->addRoute(Address(0, 0, 0, 0), Address(0, 0, 0, 0), Address(10, 0, 0, 2));
        auto standard = std::make_unique<AccessList>(&config, 1);
        standard->getEntries().append(AccessListEntry(true, Address(10, 0, 0, 0), Address(0, 0, 0, 255)));
        config.getAccessLists().push_back(std::move(standard));
        // The router is fully set up before the network is handed over, since the session and the
        // default criteria are asked for afterwards. Sharing moves only the ownership; the network
        // stays the same object.
        examora.setNetwork(std::shared_ptr<Network>(std::move(master)));
        ExamoraEditorSession session(examora);
        // Takes the default criteria, gives them a name and adds them under it. The dialogs below
        // look the template up as Lab 1, so the name must be set before addCriteria and must match
        // theirs.
        auto stored = examora.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
        stored->setName(QStringLiteral("Lab 1"));
        stored->setDescription(QStringLiteral("Router R1 and its LAN"));
        examora.addCriteria(stored);
        {
            // The same dialog class serves three uses: without a name it makes a new template,
            // with a name and true it edits the template, and with a name and false it edits the
            // values.
            AssessmentCriteriaDialog created(nullptr, &session);
            shoot(&created, prefix + QStringLiteral("criteria_new"));
            AssessmentCriteriaDialog edited(nullptr, &session, QStringLiteral("Lab 1"), true);
            edited.getTree()->expandNode(edited.getTree()->getRoot(), true);
            shoot(&edited, prefix + QStringLiteral("criteria_edit"));
        }
        {
            AssessmentCriteriaDialog values(nullptr, &session, QStringLiteral("Lab 1"), false);
            // The copy becomes ready only while events run, and qWait lets them. The wait ends as
            // soon as it is ready and after about 5 seconds at most, 500 turns of 10 ms; running
            // out of time counts as a failure.
            for (int i = 0; i < 500 && !values.isCopyReady(); ++i)
                QTest::qWait(10);
            if (!values.isCopyReady())
                ++failures;
            AssessmentCriteriaTree* tree = values.getTree();
            tree->expandNode(tree->getRoot(), true);
            AssessmentTreeNode* removedRow = nullptr;
            // Visits a row and then its children, so one call on the root reaches the whole tree.
            // It is a std::function because the lambda calls itself by name, which a plain auto
            // variable does not allow.
            std::function<void(AssessmentTreeNode*)> mark = [&](AssessmentTreeNode* node) {
                const AssessmentCriteriaItem* item = node->getAssessmentCriteriaItem();
                if (item->getDataType() == AssessmentCriteria::DATA_TYPE_STRING && item->getIdx() == 0 && node->getTextField())
                    node->getTextField()->setText(QStringLiteral("Lab1-R"));
                else if (item->getDataType() == AssessmentCriteria::DATA_TYPE_DEFAULT_ROUTE && node->getTextField3())
                    node->getTextField3()->setText(QStringLiteral("10.0.0.256"));
                else if (item->getDataType() == AssessmentCriteria::DATA_TYPE_ACL && node->getRemoveCheckBox()) {
                    node->getRemoveCheckBox()->setChecked(true);
                    removedRow = node;
                }
                for (const auto& child : node->children())
                    mark(child.get());
            };
            mark(tree->getRoot());
            // The bad next hop makes save open its message, so the picture is arranged first. The
            // dialog stays open afterwards and is pictured with its edits in place.
            shootNextDialog(prefix + QStringLiteral("values_error_message"));
            values.save();
            // Puts the removed row at the bottom of the visible part, so the rows above it are in
            // the picture too. It is null when no access list row was found.
            if (removedRow)
                tree->scrollToItem(removedRow->treeItem(), QAbstractItemView::PositionAtBottom);
            shoot(&values, prefix + QStringLiteral("values_changed_error_removed"));
        }
        {
            AccessListDialog standardForm(nullptr, true, AccessListEntry(true, Address(10, 0, 0, 0), Address(0, 0, 0, 255)));
            shoot(&standardForm, prefix + QStringLiteral("acl_standard"));
            AccessListEntry www(true, QStringLiteral("tcp"), Address(0, 0, 0, 0), Address(255, 255, 255, 255),
                                Address(10, 1, 1, 1), Address(0, 0, 0, 0));
            www.setIsDestinationHost(true);
            www.setPort(QStringLiteral("www"));
            AccessListDialog extendedForm(nullptr, false, www);
            shoot(&extendedForm, prefix + QStringLiteral("acl_extended"));
        }
        examora.setGeneratedNetwork(nullptr);
        examora.setNetwork(nullptr);
    }
    // ---- topology window: the password prompt of Open and the close questions ----
    {
        shootNextDialog(prefix + QStringLiteral("meshdraft_open_password"));
        PXDialog::showPasswordDialog(nullptr, uiText(QStringLiteral("enterPasswordTitle")), PXDialog::MESSAGE_INFO,
                                     uiText(QStringLiteral("enterPasswordMsg")), PXDialog::OPTION_OK_CANCEL);
        auto network = makeLab();
        // Each of the three questions needs its own ground: this template for the last one, the
        // connector's remote user and network for the link question, and the reported node move
        // for the one about saving.
        network->addAssessmentCriteria(std::make_shared<AssessmentCriteriaBase>(QStringLiteral("t1")));
        auto* confluo = static_cast<Confluo*>(network->add(std::make_unique<Confluo>()));
        confluo->setCurrentRemoteUser(QStringLiteral("bob"));
        confluo->setCurrentRemoteNetwork(QStringLiteral("lab"));
        auto* window = new MeshdraftFrame(nullptr, std::move(network));
        window->getMeshdraft()->nodeWasMoved();
        // Each closed by its close box: the link stays, the changes go unsaved, the templates stay.
        shootNextDialog(prefix + QStringLiteral("meshdraft_question_link"));
        window->prepareToClose();
        shootNextDialog(prefix + QStringLiteral("meshdraft_question_save"));
        window->askToSaveChanges();
        shootNextDialog(prefix + QStringLiteral("meshdraft_question_templates"));
        window->saveNetwork();
        // The link is cleared first, so the connector no longer counts as linked when the window
        // is taken down.
        confluo->setCurrentRemoteUser(std::nullopt);
        window->forcedCloseDown();
        delete window;
    }
    // ---- sharing feature: the contact tree with a contact in every status ----
    {
        ContactsPanel panel;
        panel.resize(220, 300);
        // Each status appears once. An empty mode stands for somebody who is offline: that contact
        // is added without a resource, as the loop below shows.
        const std::pair<const char*, std::optional<XMPP::PresenceMode>> people[] = {
            {"alice", XMPP::PresenceMode::Available}, {"bob", XMPP::PresenceMode::DoNotDisturb},
            {"carol", XMPP::PresenceMode::ExtendedAway}, {"dave", XMPP::PresenceMode::Away},
            {"erin", std::nullopt}, {"frank", XMPP::PresenceMode::Chat},
        };
        for (const auto& person : people) {
            auto contact = std::make_shared<ContactStatus>(QLatin1String(person.first) + QStringLiteral("@confluo.plexavian.com"));
            if (person.second)
                contact->addResource(QStringLiteral("brevo5.0"), 0, person.second, QString());
            panel.checkAddEntry(contact);
        }
        auto friendContact = std::make_shared<ContactStatus>(QStringLiteral("grace@confluo.plexavian.com"));
        // The group has to be set before the contact is added to the panel. It puts this contact
        // apart from the six others.
        friendContact->setTempGroup(QStringLiteral("Friends"));
        panel.checkAddEntry(friendContact);
        panel.show();
        QCoreApplication::processEvents();
        shoot(&panel, prefix + QStringLiteral("confluo_contacts"));
        // Child 4 is the fifth contact, erin, the one without a resource, when the six stand in
        // the order they were added. The item relies on their group being the second at the top
        // level.
        panel.getTree()->setCurrentItem(panel.getTree()->topLevelItem(1)->child(4));
        QCoreApplication::processEvents();
        shoot(&panel, prefix + QStringLiteral("confluo_contacts_offline_selected"));
    }
    // ---- topology window: attachments, and every menu of the menu bar ----
    {
        auto network = std::make_unique<Network>(QStringLiteral("lab 1"));
        for (const auto& [name, at] : {std::pair<const char*, QPoint>{"lab1.txt", QPoint(40, 180)},
                                       std::pair<const char*, QPoint>{"topology.pdf", QPoint(160, 180)}}) {
            Attachment attachment(QLatin1String(name), QByteArray("attached"));
            attachment.setPoint(at);
            network->addAttachment(attachment);
        }
        MeshdraftFrame window(nullptr, std::move(network));
        window.addDispNode(NodeFactory().makeRouter2600Node());
        // The view is looked up by file name and is null if the canvas does not have it; the
        // picture is then taken without a selection.
        if (DisplayableDocument* view = window.getMeshdraft()->getDisplayableDocument(QStringLiteral("lab1.txt")))
            window.getMeshdraft()->setSelections({view});
        shoot(&window, prefix + QStringLiteral("meshdraft_attachments"));
        const char* const names[] = {"file", "edit", "view", "insert", "tools", "help"};
        // As for the console's menus, only entries with a menu use up a name, and 6 is the length
        // of the list. The prefix menubar keeps these files apart from the earlier pictures of the
        // Edit, Insert and View menus.
        int m = 0;
        for (QAction* menu : window.menuBar()->actions()) {
            if (!menu->menu() || m >= 6)
                continue;
            menu->menu()->popup(window.mapToGlobal(QPoint(0, 0)));
            shoot(menu->menu(), prefix + QStringLiteral("meshdraft_menubar_") + QLatin1String(names[m++]));
            menu->menu()->hide();
        }
        // The question before an attachment is opened (closed unanswered: nothing is written).
        if (DisplayableDocument* view = window.getMeshdraft()->getDisplayableDocument(QStringLiteral("lab1.txt"))) {
            // openAttachment blocks on its question, so the picture has to be arranged before the
            // call.
            shootNextDialog(prefix + QStringLiteral("dialog_open_attachment"));
            window.getMeshdraft()->openAttachment(*view);
        }
        // The error of a file that cannot be read, shown once the worker has tried.
        {
            // shootNextDialog does not fit here: its single timer would fire before the worker has
            // reported, find no dialog and count a failure. A repeating timer looks every 10 ms
            // until a visible modal dialog turns up, and this flag tells the waiting loop that it
            // was pictured.
            bool shown = false;
            auto* poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, [poll, &shown, name = prefix + QStringLiteral("dialog_attachment_unreadable")] {
                QWidget* d = QApplication::activeModalWidget();
                if (!d || !d->isVisible())
                    return;
                // Stopped before shoot, which processes events: a further tick there would picture
                // the same dialog again.
                poll->stop();
                shoot(d, name);
                d->close();
                shown = true;
            });
            poll->start(10);
            window.attachFileAt(QDir::temp().filePath(QStringLiteral("kvscreenshots-no-such-file.txt")));
            // qWait keeps both the timer and the worker's report moving. The loop gives up after
            // about 5 seconds, 500 turns of 10 ms, and a dialog that has not come by then counts
            // as a failure.
            for (int i = 0; i < 500 && !shown; ++i)
                QTest::qWait(10);
            if (!shown)
                ++failures;
        }
        // Closed without its save question.
        window.forcedCloseDown();
    }
    // ---- multi-user manager: the window signed out and in, its status menu, its dialogs ----
    {
        ConfluoManager manager;
        shoot(&manager, prefix + QStringLiteral("confluo_manager_signed_out"));
        // The signed-in look (no server here: the menus and status as a sign-in leaves them).
        manager.setMenusEnabled(true);
        manager.setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Available));
        shoot(&manager, prefix + QStringLiteral("confluo_manager_signed_in"));
        manager.statusMenu()->popup(manager.mapToGlobal(QPoint(0, 0)));
        shoot(manager.statusMenu(), prefix + QStringLiteral("confluo_status_menu"));
        manager.statusMenu()->hide();
        manager.statusPopupMenu()->popup(manager.mapToGlobal(QPoint(0, 0)));
        shoot(manager.statusPopupMenu(), prefix + QStringLiteral("confluo_status_popup"));
        manager.statusPopupMenu()->hide();
        // An empty mode is the signed-out status. Setting it takes the manager back from the
        // signed-in look before the dialogs are built on it.
        manager.setStatus(&StatusFactory::getStatus(std::nullopt));
        manager.hide();

        SignInDialog signIn(&manager, QString(), QString(), {});
        shoot(&signIn, prefix + QStringLiteral("confluo_sign_in"));
        signIn.hide();
        // The callback that would receive the registration does nothing, so this form reaches no
        // server.
        ConfluoInfoDialog registration(nullptr, [](const QString&, const QString&, const QString&) {});
        // A name with a space in it is what the form refuses. okButtonClicked then opens the error
        // message, and the form stays open for the picture after it.
        registration.nameField()->setText(QStringLiteral("two words"));
        shoot(&registration, prefix + QStringLiteral("confluo_registration"));
        shootNextDialog(prefix + QStringLiteral("confluo_registration_error"));
        registration.okButtonClicked();
        shoot(&registration, prefix + QStringLiteral("confluo_registration_after_error"));
        registration.hide();
        AddContactDialog addContact(&manager, QString(), {});
        shoot(&addContact, prefix + QStringLiteral("confluo_add_contact"));
        addContact.hide();
    }
    // ---- report viewer, in each view ----
    {
        // The pages' images, as start-up places them beside the pages.
        const QString reports = AssessmentReportPage::reportsFolder();
        // The folder must exist before the copies, as QFile::copy creates none. copy also does not
        // replace an existing file, so images from an earlier run stay; its result is not counted.
        QDir().mkpath(reports);
        const QString images = QCoreApplication::applicationDirPath() + QStringLiteral("/../working/docs/images/");
        for (const char* image : {"examora_enabled.png", "greencheck.gif", "redx.gif"})
            QFile::copy(images + QLatin1String(image), reports + u'/' + QLatin1String(image));
        const auto item = [](const char* label, const char* expected, const char* yours) {
            return AssessmentReportItem(QLatin1String(label), AssessmentValue(QLatin1String(yours)),
                                        AssessmentValue(QLatin1String(expected)), QLatin1String(expected) == QLatin1String(yours));
        };
        // The host name and the host's address match, the interface address and the gateway do
        // not. That is 2 correct of 4, the totals given to the first report below; the second list
        // matches in both items, hence 2 of 2.
        const AssessmentReportItems first{item("R:Router0 Hostname", "R1", "R1"), item("R:Router0 F0/0 IP Address", "10.0.0.1", "10.0.0.9"),
                                          item("H:Host0 IP Address", "10.0.0.2", "10.0.0.2"),
                                          item("H:Host0 Default Gateway", "10.0.0.1", "null")};
        const AssessmentReportItems second{item("R:Router0 Hostname", "R1", "R1"), item("H:Host0 IP Address", "10.0.0.2", "10.0.0.2")};
        const QList<AssessmentReport> list{
            AssessmentReport(QStringLiteral("lab"), QStringLiteral("lab_test"), QStringLiteral("Full Network (All items selected)"), 4, 2, first),
            AssessmentReport(QStringLiteral("lab"), QStringLiteral("lab_test2"), QStringLiteral("Full Network (All items selected)"), 2, 2, second)};
        // Set before the viewer is built, so it starts from the same view in each run, and set
        // again after it, so the clicks below leave no other view behind.
        Resources::getInstance().add(QStringLiteral("jqfReportViewType"), QStringLiteral("0"), false);
        AssessmentReportDialog viewer(nullptr, list);
        const std::pair<const char*, const char*> views[] = {
            {"viewBoth", "report_viewer_both"}, {"viewIncorrect", "report_viewer_incorrect"}, {"viewCorrect", "report_viewer_correct"}};
        for (const auto& [button, name] : views) {
            // Found by object name, so the names must match those of the dialog's buttons. click
            // acts as a user's click, where setChecked would not emit clicked.
            viewer.findChild<QRadioButton*>(QLatin1String(button))->click();
            QCoreApplication::processEvents();
            shoot(&viewer, prefix + QLatin1String(name));
        }
        viewer.close();
        Resources::getInstance().add(QStringLiteral("jqfReportViewType"), QStringLiteral("0"), false);
    }
    // ---- conversation windows: a chat, headlines, the contact menu ----
    {
        // The chat gets a time of its own, 15:07; the run's 14:30 is pinned again at the end of
        // this block.
        Clock::pin([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 7)); });
        // Not connected here; the windows only need an object to refer to. It is declared before
        // them, so it outlives them.
        XMPP offline;
        auto ann = std::make_shared<ContactStatus>(QStringLiteral("ann@confluo.plexavian.com"));
        ChatWindow chat(ann, &offline);
        chat.receiveMessage(QString(), QStringLiteral("hello, is R1 cabled to _your_ switch yet?"), QStringLiteral("NA"));
        chat.signedOn();
        // The own line is put straight into the text area, in the form chatLine gives it. Sending
        // it through the window would involve the connection.
        chat.area()->append(ChatWindow::chatLine(QStringLiteral("me"), QStringLiteral("yes, see http://example.org/lab"),
                                                 QStringLiteral("black")));
        chat.input()->textField()->setPlainText(QStringLiteral("ping works now"));
        QCoreApplication::processEvents();
        shoot(&chat, prefix + QStringLiteral("chat_window"));
        chat.hide();
        auto server = std::make_shared<ContactStatus>(QStringLiteral("confluo.plexavian.com"));
        HeadlinesWindow headlines(server, &offline);
        headlines.receiveMessage(QStringLiteral("subject"), QStringLiteral("The server restarts at 22:00 UTC."), QString());
        headlines.receiveMessage(QString(), QStringLiteral("Details: http://example.org/status"), QString());
        QCoreApplication::processEvents();
        shoot(&headlines, prefix + QStringLiteral("headlines_window"));
        headlines.hide();
        // The actions are left empty because no entry is chosen. prepare comes before popup, so
        // the menu is set up for this contact when it opens.
        ContactsPopupMenu menu(ContactsPopupMenu::Actions{}, nullptr);
        menu.prepare(nullptr, ann);
        menu.popup(QPoint(0, 0));
        shoot(&menu, prefix + QStringLiteral("contact_popup"));
        menu.hide();
        pinRunClock();
    }
    // ---- the connector configuration dialog: unlinked, linked, with a contact ----
    {
        Network alpha(QStringLiteral("alpha.pxm")), beta(QStringLiteral("beta.pxm")), gamma(QStringLiteral("Gamma.pxm"));
        auto* ca = static_cast<Confluo*>(alpha.add(std::make_unique<Confluo>()));
        beta.add(std::make_unique<Confluo>());
        gamma.add(std::make_unique<Confluo>());
        // The source refers to the three local networks, so it has to be taken back before they go
        // out of scope; the end of this block does so. The contact source holds bob by shared
        // pointer and keeps him alive until it is replaced.
        ConfluoConfigUI::setNetworkSource([&] { return QList<Network*>{&alpha, &beta, &gamma}; });
        auto bob = std::make_shared<ContactStatus>(QStringLiteral("bob@lab"));
        bob->addResource(QStringLiteral("ALTUM1.0"), 5, XMPP::PresenceMode::Available, QString());
        ConfluoConfigUI::setContactSource([bob] {
            return QHash<QString, ConfluoConfigUI::ContactPtr>{{QStringLiteral("bob@lab"), bob}};
        });
        {
            // The dialog is built anew for each state, after the link has been made or cut, so
            // each picture starts from the connector as it stands then.
            ConfluoConfigUI dialog(nullptr, *ca);
            shoot(&dialog, prefix + QStringLiteral("dialog_connector_unlinked"));
        }
        alpha.connect(QStringLiteral("<Local>"), beta);
        {
            ConfluoConfigUI dialog(nullptr, *ca);
            shoot(&dialog, prefix + QStringLiteral("dialog_connector_linked"));
        }
        alpha.disconnect();
        {
            ConfluoConfigUI dialog(nullptr, *ca);
            dialog.userChoice()->setCurrentIndex(1);
            // Setting the index from code does not emit activated, which QComboBox keeps for a
            // user's choice. Emitting it by hand makes the dialog react to entry 1 as if it had
            // been picked.
            emit dialog.userChoice()->activated(1);
            shoot(&dialog, prefix + QStringLiteral("dialog_connector_contact"));
        }
        ConfluoConfigUI::setNetworkSource({});
        ConfluoConfigUI::setContactSource({});
        alpha.removeAllNodes();
        beta.removeAllNodes();
        gamma.removeAllNodes();
    }
    // ---- assessment window ----
    // Empty, then full: a master with a template, two test networks and their
    // reports; the unsaved-changes question of Close.
    {
        ExamoraFrame examora;
        examora.show();
        shoot(&examora, prefix + QStringLiteral("examora_empty"));
        Examora& session = examora.getExamora();
        std::shared_ptr<Network> master = makeLab();
        master->setName(QStringLiteral("lab.pxm"));
        master->setPassword(QStringLiteral("class"));
        session.setNetwork(master);
        auto criteria = session.getCriteria(QString());
        criteria->setName(QStringLiteral("Routing lab"));
        session.addCriteria(criteria);
        // Each student gets a separate lab, named alice.pxm and bob.pxm, so the window lists two
        // test networks beside the master.
        for (const char* student : {"alice", "bob"}) {
            std::shared_ptr<Network> test = makeLab();
            test->setName(QLatin1String(student) + QStringLiteral(".pxm"));
            session.addTestNetwork(test);
        }
        // Selects the second row, so the list must hold at least two entries by now. That is why
        // the template is added first.
        examora.criteriaList()->item(1)->setSelected(true);
        // The reports are made by hand with totals only, 7 of 9 here and 9 of 9 for the other, and
        // no items. No assessment has to run for the list to fill.
        session.addReport(std::make_shared<AssessmentReport>(QStringLiteral("lab"), QStringLiteral("alice"),
                                                             QStringLiteral("Routing lab"), 9, 7,
                                                             AssessmentReportItems{}));
        session.addReport(std::make_shared<AssessmentReport>(QStringLiteral("lab"), QStringLiteral("bob"),
                                                             QStringLiteral("Routing lab"), 9, 9,
                                                             AssessmentReportItems{}));
        shoot(&examora, prefix + QStringLiteral("examora_full"));
        for (QAction* menu : examora.menuBar()->actions()) {
            if (menu->menu() && menu->text() == uiText(QStringLiteral("file"))) {
                menu->menu()->popup(examora.mapToGlobal(QPoint(0, 0)));
                shoot(menu->menu(), prefix + QStringLiteral("examora_menu_file"));
                menu->menu()->hide();
            }
        }
        // The flag makes close ask its question, which blocks until the timer closes it. It is
        // cleared afterwards, so taking the window down does not ask again with nobody to answer.
        session.setChanged(true);
        shootNextDialog(prefix + QStringLiteral("examora_question_save"));
        examora.close();
        session.setChanged(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // ---- the chat room: the room's line, others' lines, the own line, the list ----
    {
        XMPP offline;
        auto self = std::make_shared<ContactStatus>(QStringLiteral("ann@confluo.plexavian.com"));
        ChatRoomWindow room(self, QStringLiteral("Public"), &offline);
        // The own name, ann, is entered like the others, so the list shows four participants.
        for (const char* nick : {"ann", "ben", "chen", "dara"})
            room.addParticipant(QString::fromLatin1(nick));
        room.receiveMessage(QStringLiteral("Public"), QStringLiteral("Welcome to the public room."), QString());
        room.receiveMessage(QStringLiteral("ben"), QStringLiteral("who has <u>R2</u> cabled?"), QString());
        // The sender is given with a part after the at sign, unlike ben above, and the text holds
        // a link in HTML form.
        room.receiveMessage(QStringLiteral("chen@lab"),
                            QStringLiteral("see <a href=\"http://example.org/lab\">http://example.org/lab</a>"), QString());
        room.input()->textField()->setPlainText(QStringLiteral("mine pings now"));
        room.setWindowTitle(QStringLiteral("Chat Room - Public"));
        QCoreApplication::processEvents();
        shoot(&room, prefix + QStringLiteral("chat_room"));
        room.hide();
    }
    // The scheduler is a local of main, so it is withdrawn before it is destroyed and nothing that
    // runs later can reach it through the shared instance.
    Scheduler::setInstance(nullptr);
    std::printf("kvscreenshots: %s %s written to %s\n", argv[1], argv[2], argv[3]);
    return failures == 0 ? 0 : 1;
}
