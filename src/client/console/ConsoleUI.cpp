/*
 * Runs a window that shows the command consoles of a network's devices one at a time, as cards of
 * a stack. The constructor and the Consoles menus lead to showNode, which creates a console on
 * first use, moves the network's telnet listening to it and makes it current. Copy, paste and
 * print then work on the current console. Pasted text becomes a timed run that hands lines to the
 * controller. The maps and order_ hold bare device pointers, so removeFromConsolesMenus has to run
 * before a device is deleted.
 */
#include "client/console/ConsoleUI.h"

#include "client/widgets/BrowserLauncher.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "client/console/SleuthixUI.h"
#include "client/console/TerminalView.h"
#include "client/widgets/Workers.h"
#include "commands/DeviceSettings.h"
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>

namespace kv {

namespace {

auto logger = logging::getLogger("ConsoleUI");

// The Consoles submenu of a device kind; -1 for kinds listed in none.
int submenuOf(const Node* device)
{
    switch (device->getModel()) {
    case NodeModel::Host: return PXFrame::HostMenu;
    case NodeModel::Router2600: return PXFrame::Router2600Menu;
    case NodeModel::Switch1900: return PXFrame::Switch1900Menu;
    case NodeModel::Switch2950: return PXFrame::Switch2950Menu;
    case NodeModel::Switch3550: return PXFrame::Switch3550Menu;
    default: return -1;
    }
}

// Indexed by toolbar group: 0 file, 1 edit, 2 tools. toggleKeys in buildMenuBar and the group
// numbers in manageToolbar follow the same order.
const QLatin1String toolbarSettings[] = {Resources::CON_SHOW_TOOLBAR_FILE, Resources::CON_SHOW_TOOLBAR_EDIT,
                                         Resources::CON_SHOW_TOOLBAR_TOOLS};

}  // namespace

// ---- printing ----

ConsolePageable::ConsolePageable(const QString& text, double imageableHeightPoints)
    : textLines_(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)), height_(imageableHeightPoints)
{
}

// Can be zero or negative on a low page, so callers have to check. If height_ / FONT_POINTS is
// 70.4, the cast cuts it to 70 and the result is 59.
int ConsolePageable::getNumLinesPerPage() const { return static_cast<int>(height_ / FONT_POINTS) - 11; }

// Gives 0 for text without a non-empty line and -1 when the page is too low for one line;
// printConsole takes the first as success and the second as an error. With 59 lines a page, 120
// lines give 2 full pages and 2 lines over, hence 3.
int ConsolePageable::getNumberOfPages() const
{
    if (textLines_.isEmpty())
        return 0;
    const int l = getNumLinesPerPage();
    if (l <= 0)
        return -1;
    return static_cast<int>(textLines_.size()) / l + (textLines_.size() % l ? 1 : 0);
}

// pageIndex counts from 0. The last page may be shorter: of 120 lines at 59 a page, page 2 starts
// at index 118 and has 2.
QStringList ConsolePageable::linesOfPage(int pageIndex) const
{
    const int l = getNumLinesPerPage();
    if (l <= 0)
        return {};
    return textLines_.mid(pageIndex * l, l);
}

// ---- pasted scripts ----

struct ConsoleUI::PasteRun {
    QStringList lines;
    int idx = 0;
    // Its callback holds a raw pointer to this run, so the run must not be destroyed from within a
    // tick; stopPaste therefore just stops the timer.
    std::unique_ptr<Timer> timer;
};

// ---- window ----

ConsoleUI::ConsoleUI(Network* network, Node* device, QWidget* parent)
    : PXFrame(QString(), parent),
      network_(network),
      displayHostnames_(Resources::getInstance().getBoolean(Resources::SHOW_HOSTNAMES))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    cardPane_ = new QStackedWidget(this);
    setCentralWidget(cardPane_);
    // The order matters: buildToolBar uses the actions made by buildMenuBar, manageToolbar reads
    // the toggles and buttons of both, and showNode needs the menus and the card stack.
    buildMenuBar();
    buildToolBar();
    manageToolbar();
    resize(600, 405);
    // F2 from any component of the window.
    addAction(actionSleuthix_);
    GUIHelper::center(this);
    showNode(device);
}

ConsoleUI::~ConsoleUI()
{
    if (std::function<void()> notice = std::move(closingNotice_))
        notice();
    for (auto& run : pastes_)
        run->timer->stop();
    // Listeners come off the devices before the consoles are destroyed, so that no event is sent
    // to a dead console.
    if (network_) {
        for (auto& [node, entry] : consoles_)
            network_->unregisterTelnetEventListenerFromAllDevices(entry.console.get());
    }
    // Consoles go before their views.
    for (auto& [node, entry] : consoles_)
        entry.console.reset();
}

// From a worker thread the call repeats itself on the UI thread, where widgets have to be created.
// It depends on runOnUiThread returning after the lambda has run, since made is a local. The
// window deletes itself on close, so the caller must not delete it afterwards.
ConsoleUI* ConsoleUI::startupConsole(Network* network, Node* device)
{
    if (qApp && QThread::currentThread() != qApp->thread()) {
        ConsoleUI* made = nullptr;
        runOnUiThread([&] { made = startupConsole(network, device); });
        return made;
    }
    auto* window = new ConsoleUI(network, device);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->adjustSize();
    window->show();
    if (TerminalView* view = window->getConsoleView())
        view->setFocus();
    return window;
}

// Makes the actions that the menus, toolbar and popup share, so disabling one shows in each place.
// The Consoles menu is built twice, with separate items and groups for bar and popup.
void ConsoleUI::buildMenuBar()
{
    actionPrint_ = new PXAction(QStringLiteral("print"), this);
    actionCopy_ = new PXAction(QStringLiteral("copy"), this);
    actionPaste_ = new PXAction(QStringLiteral("editPaste"), this);
    actionSleuthix_ = new PXAction(QStringLiteral("sleuthix"), this, QKeySequence(Qt::Key_F2));
    actionSleuthix_->setShortcutContext(Qt::WindowShortcut);
    actionMeshdraft_ = new PXAction(QStringLiteral("kovrel"), this);
    actionSuppCommands_ = new PXAction(QStringLiteral("supportedcommands"), this);
    actionTraceletMonitor_ = createTraceletMonitorAction();
    actionLabs_ = createLabMenu();
    // Until the topology window says how to reach it.
    actionMeshdraft_->setEnabled(false);
    connect(actionMeshdraft_, &QAction::triggered, this, [this] {
        if (raiseTopologyWindow_)
            raiseTopologyWindow_();
    });
    connect(actionPrint_, &QAction::triggered, this, [this] { print(); });
    connect(actionCopy_, &QAction::triggered, this, [this] { copy(); });
    connect(actionPaste_, &QAction::triggered, this, [this] { paste(); });
    connect(actionSleuthix_, &QAction::triggered, this, [this] { openSleuthix(); });
    connect(actionSuppCommands_, &QAction::triggered, this, [] {
        BrowserLauncher::openURLNoExceptions(Resources::getInstance().get(QStringLiteral("helpURL_suppCommands")));
    });

    QMenu* file = menuBar()->addMenu(uiText(QStringLiteral("file")));
    addMenuItem(file, actionPrint_);
    file->addSeparator();
    QAction* close = file->addAction(uiText(QStringLiteral("close")));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(uiText(QStringLiteral("editMenu")));
    addMenuItem(edit, actionCopy_);
    addMenuItem(edit, actionPaste_);
    QMenu* view = menuBar()->addMenu(uiText(QStringLiteral("view")));
    view->addAction(actionLabs_);
    consolesMenu_ = createConsolesMenu();
    menuGroup_ = new QActionGroup(this);
    view->addMenu(consolesMenu_);
    view->addSeparator();
    QMenu* toolbars = view->addMenu(uiText(QStringLiteral("toolbars")));
    toolbars->setObjectName(QStringLiteral("toolbars"));
    const char* toggleKeys[] = {"file", "edit", "tools"};
    // The connection uses triggered, which setChecked does not emit, so the setChecked call in
    // toggleToolbar does not start it again.
    for (int i = 0; i < 3; ++i) {
        auto* toggle = new PXToggleAction(QLatin1String(toggleKeys[i]), this);
        toggle->setChecked(Resources::getInstance().getBoolean(toolbarSettings[i]));
        connect(toggle, &QAction::triggered, this, [this, i] { toggleToolbar(i); });
        toolbars->addAction(toggle);
        toolbarToggles_.append(toggle);
    }
    view->addSeparator();
    view->addAction(actionMeshdraft_);
    view->addAction(actionSuppCommands_);
    QMenu* tools = menuBar()->addMenu(uiText(QStringLiteral("tools")));
    addMenuItem(tools, actionTraceletMonitor_);
    addMenuItem(tools, actionSleuthix_);
    menuBar()->addMenu(createHelpMenu());

    // The terminal's popup menu.
    consolesPopupMenu_ = createConsolesMenu();
    popupGroup_ = new QActionGroup(this);
    uiController_ = std::make_unique<PXFrameController>(
        QList<QObject*>{actionPrint_, nullptr, actionCopy_, actionPaste_, nullptr, actionLabs_, consolesPopupMenu_,
                        actionMeshdraft_, actionSuppCommands_, nullptr, actionSleuthix_, actionTraceletMonitor_, nullptr,
                        createHelpMenu()},
        this);
    if (network_) {
        for (Node* device : network_->getNodes())
            addToConsolesMenu(device);
    }
    enableConsolesMenu(consolesMenu_);
    enableConsolesMenu(consolesPopupMenu_);
}

void ConsoleUI::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("console"));
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setFloatable(false);
    toolBar_->setMovable(false);
    struct Button {
        const char* image;
        QAction* action;
        const char* key;
    };
    const Button buttons[] = {{"printer", actionPrint_, "toolbar_button_text_print"},
                              {"copy", actionCopy_, "toolbar_button_text_copy"},
                              {"paste", actionPaste_, "toolbar_button_text_paste"},
                              {"sleuthix", actionSleuthix_, "toolbar_button_text_sleuthix"},
                              {"traceletmon", actionTraceletMonitor_, "toolbar_button_text_traceletmon"}};
    for (int i = 0; i < 5; ++i) {
        if (i == 1 || i == 3)
            toolBar_->addSeparator();
        PXImageButton* b = makeToolBarButton(QLatin1String(buttons[i].image), buttons[i].action,
                                             QLatin1String(buttons[i].key));
        toolbarButtons_.append(b);
        // The toolbar's own action for the widget carries its visibility.
        toolbarButtonActions_.append(toolBar_->addWidget(b));
    }
}

// Brings the buttons in line with the toggles and hides the whole bar when all three are off. With
// just edit on, buttons 1 and 2, copy and paste, stay visible.
void ConsoleUI::manageToolbar()
{
    bool shown[3];
    for (int i = 0; i < 3; ++i)
        shown[i] = toolbarToggles_.at(i)->isChecked();
    toolBar_->setVisible(shown[0] || shown[1] || shown[2]);
    const int group[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
        toolbarButtonActions_.at(i)->setVisible(shown[group[i]]);
}

// Flips the stored setting, not the toggle's own check mark. Console windows share the setting, so
// the mark here may be out of date; setChecked corrects it before manageToolbar reads it.
void ConsoleUI::toggleToolbar(int group)
{
    Resources& r = Resources::getInstance();
    const bool b = !r.getBoolean(toolbarSettings[group]);
    toolbarToggles_.at(group)->setChecked(b);
    r.add(toolbarSettings[group], b ? QStringLiteral("true") : QStringLiteral("false"), true);
    manageToolbar();
}

// Ignores null, connector devices and devices already listed; menuItems_ is the record for both
// menus. order_ keeps the order of adding, and showNode(nullptr) takes its first device.
void ConsoleUI::addToConsolesMenu(Node* device)
{
    if (!device || device->getModel() == NodeModel::Confluo || menuItems_.contains(device))
        return;
    auto make = [&](QMenu* menu, QActionGroup* group, QHash<Node*, QAction*>& items) {
        auto* item = new QAction(deviceLabel(device), this);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, device] { showNode(device); });
        items.insert(device, item);
        const int sub = submenuOf(device);
        // Models without a submenu, such as Router3200 or WirelessHost, keep their action in the
        // map and group but appear in no submenu. They can still be shown through showNode.
        if (sub >= 0)
            consolesSubmenu(menu, sub)->addAction(item);
    };
    make(consolesMenu_, menuGroup_, menuItems_);
    make(consolesPopupMenu_, popupGroup_, popupItems_);
    order_.append(device);
    enableConsolesMenu(consolesMenu_);
    enableConsolesMenu(consolesPopupMenu_);
}

// A device without an open console is done once its menu items are gone. Otherwise the console
// leaves the telnet events and is destroyed, and its view goes with the erased entry.
void ConsoleUI::removeFromConsolesMenus(Node* device)
{
    for (auto* items : {&menuItems_, &popupItems_}) {
        if (QAction* item = items->take(device))
            delete item;
    }
    order_.removeAll(device);
    enableConsolesMenu(consolesMenu_);
    enableConsolesMenu(consolesPopupMenu_);
    auto it = consoles_.find(device);
    if (it == consoles_.end())
        return;
    const bool wasCurrent = it->second.console.get() == current_;
    if (network_)
        network_->unregisterTelnetEventListenerFromAllDevices(it->second.console.get());
    QWidget* card = it->second.view.get();
    cardPane_->removeWidget(card);
    it->second.console.reset();
    consoles_.erase(it);
    if (!wasCurrent)
        return;
    // Cleared before showNode runs, which would otherwise unregister current_ through a pointer to
    // the destroyed console. The window closes when no listed device remains.
    current_ = nullptr;
    currentDevice_ = nullptr;
    if (order_.isEmpty())
        close();
    else
        showNode(nullptr);
}

// The view is looked up when the queued call runs, so one already removed by then matches nothing.
// With the window as context object, Qt drops the call if the window is destroyed first.
void ConsoleUI::closeConsoleOf(TerminalView* view)
{
    // The session that ended may still be on the stack: the console goes once it has returned.
    QMetaObject::invokeMethod(
        this,
        [this, view] {
            for (auto it = consoles_.begin(); it != consoles_.end(); ++it) {
                if (it->second.view.get() != view)
                    continue;
                const bool wasCurrent = it->second.console.get() == current_;
                if (network_)
                    network_->unregisterTelnetEventListenerFromAllDevices(it->second.console.get());
                cardPane_->removeWidget(view);
                it->second.console.reset();
                consoles_.erase(it);
                if (wasCurrent) {
                    current_ = nullptr;
                    // Kept for the case that this was the last open console. If it is null too,
                    // showNode falls back to the first device of order_.
                    Node* previous = currentDevice_;
                    currentDevice_ = nullptr;
                    // Another open console is shown; without one the device's console starts afresh.
                    Node* next = consoles_.empty() ? previous : consoles_.begin()->first;
                    showNode(next);
                }
                return;
            }
        },
        Qt::QueuedConnection);
}

// Throws std::runtime_error for a model without a console, such as Confluo, or when no controller
// is made. Both throws come before the entry is stored, so a failure leaves consoles_ unchanged.
Console* ConsoleUI::createConsole(Node* device)
{
    ConsoleViewKind kind;
    switch (device->getModel()) {
    case NodeModel::Router2600:
    case NodeModel::Router3200: kind = ConsoleViewKind::Router; break;
    case NodeModel::Switch1900: kind = ConsoleViewKind::Switch1900; break;
    case NodeModel::Switch2950:
    case NodeModel::Switch3550:
    case NodeModel::Switch4000: kind = ConsoleViewKind::Switch2950; break;
    case NodeModel::Host:
    case NodeModel::WirelessHost: kind = ConsoleViewKind::Host; break;
    default:
        throw std::runtime_error(("In ConsoleUI.startupConsole(): Unknown class: " + device->getType()).toStdString());
    }
    auto controller = Console::createController(device);
    if (!controller)
        throw std::runtime_error(("In ConsoleUI.startupConsole(): Unknown class: " + device->getType()).toStdString());
    Entry entry;
    // The view is made first because the console is built on a raw pointer to it. Teardown goes
    // the other way round, console before view.
    entry.view = std::make_unique<TerminalView>(kind);
    entry.view->setConsoleUI(this);
    entry.console = std::make_unique<Console>(entry.view.get(), std::move(controller));
    TerminalView* view = entry.view.get();
    Console* console = entry.console.get();
    consoles_.emplace(device, std::move(entry));
    relabelEntries();
    if (kind != ConsoleViewKind::Host)
        view->reinitialize();
    return console;
}

// The host name is used when hostnames are displayed and it is not blank: a HOSTNAME of spaces
// gives the device's own name instead.
QString ConsoleUI::deviceLabel(const Node* device) const
{
    if (displayHostnames_) {
        const auto host = DeviceSettings::text(device, QStringLiteral("HOSTNAME"));
        if (host && !host->trimmed().isEmpty())
            return *host;
    }
    return device->getName();
}

void ConsoleUI::relabelEntries()
{
    for (auto it = menuItems_.begin(); it != menuItems_.end(); ++it)
        relabel(it.key());
}

void ConsoleUI::relabel(Node* device)
{
    const QString label = deviceLabel(device);
    if (QAction* a = menuItems_.value(device))
        a->setText(label);
    if (QAction* a = popupItems_.value(device))
        a->setText(label);
    if (device == currentDevice_)
        retitle();
}

void ConsoleUI::retitle()
{
    if (current_)
        setWindowTitle(Resources::getInstance().getFormattedString(QStringLiteral("console_title"),
                                                                   current_->getName(displayHostnames_)));
}

// The last retitle also covers a current device that has no menu entry, which relabelEntries does
// not reach.
void ConsoleUI::setDisplayHostnames(bool show)
{
    displayHostnames_ = show;
    relabelEntries();
    retitle();
}

void ConsoleUI::setTopologyWindowRaiser(std::function<void()> raise)
{
    raiseTopologyWindow_ = std::move(raise);
    actionMeshdraft_->setEnabled(static_cast<bool>(raiseTopologyWindow_));
}

// Switching to another console goes through here. Null means the first listed device, or nothing
// when the list is empty. A console that is already current is merely raised and focused;
// otherwise it is found or created, then made current.
void ConsoleUI::showNode(Node* device)
{
    // The topology window opens consoles from a background worker: the window's part runs on the UI thread.
    if (QThread::currentThread() != thread()) {
        runOnUiThread([this, device] { showNode(device); });
        return;
    }
    if (!device) {
        KV_LOG_DEBUG(logger, "dNode is NULL");
        if (order_.isEmpty())
            return;
        device = order_.first();
    }
    actionPaste_->setEnabled(!device->isHost() && device->getModel() != NodeModel::WirelessHost);
    auto it = consoles_.find(device);
    if (it != consoles_.end() && it->second.console.get() == current_) {
        getOnTop();
        it->second.view->setFocus();
        KV_LOG_DEBUG(logger, "console not CURRENT");
        return;
    }
    Console* console = nullptr;
    if (it == consoles_.end()) {
        KV_LOG_DEBUG(logger, "console IS NULL ");
        console = createConsole(device);
        TerminalView* view = consoles_.at(device).view.get();
        cardPane_->addWidget(view);
        view->moveToEndOfLastLine();
    } else {
        console = it->second.console.get();
    }
    currentDevice_ = device;
    // The old console stops listening before the new one starts, so telnet events go to the one on
    // screen. If createConsole throws, this point is not reached and the old console stays
    // current.
    if (current_ && network_) {
        KV_LOG_DEBUG(logger, "CurrentConsole is NOT null - unregisterTelnetEventListenterFromAllDevices");
        network_->unregisterTelnetEventListenerFromAllDevices(current_);
    }
    if (network_)
        network_->registerTelnetEventListenerToAllDevices(console);
    TerminalView* view = consoles_.at(device).view.get();
    cardPane_->setCurrentWidget(view);
    current_ = console;
    retitle();
    selectConsolesMenuItem(device);
    if (currentDeviceNotice_)
        currentDeviceNotice_(device);
    getOnTop();
    view->setFocus();
}

// setChecked does not emit triggered, so showNode is not entered again; the exclusive groups
// uncheck the previous device.
void ConsoleUI::selectConsolesMenuItem(Node* device)
{
    if (QAction* a = menuItems_.value(device))
        a->setChecked(true);
    if (QAction* a = popupItems_.value(device))
        a->setChecked(true);
}

// The cast relies on createConsole, which gives its consoles a TerminalView. The result is null
// while no console is current, so callers have to check.
TerminalView* ConsoleUI::getConsoleView() const
{
    return current_ ? static_cast<TerminalView*>(current_->getView()) : nullptr;
}

void ConsoleUI::showPopup(const QPoint& globalPos) { uiController_->showPopup(globalPos); }

// A window without WA_DeleteOnClose outlives its closing, so pastes are stopped here as well as in
// the destructor; otherwise their ticks would go on typing into a hidden console.
void ConsoleUI::closeEvent(QCloseEvent* e)
{
    for (auto& run : pastes_)
        run->timer->stop();
    // Every telnet listener and session of the network goes with the window.
    if (network_)
        network_->unregisterTelnetEventListenerFromAllDevices(nullptr);
    PXFrame::closeEvent(e);
}

// ---- copy, paste, print ----

void ConsoleUI::copy()
{
    if (TerminalView* view = getConsoleView())
        QGuiApplication::clipboard()->setText(view->text());
}

void ConsoleUI::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) {
        KV_LOG_DEBUG(logger, "The clipboard does not contain String data");
        return;
    }
    pasteText(data->text());
}

namespace {

// What the console's keys can type: control characters other than line breaks
// and tab (a word processor's vertical tab, say), non-characters and lone
// surrogates would otherwise reach settings that no file can store.
QString typable(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        const char16_t u = c.unicode();
        // A surrogate pair is one character in two units: both are copied and i skips the second.
        // A half without its partner is dropped by the test below.
        if (c.isHighSurrogate() && i + 1 < raw.size() && raw.at(i + 1).isLowSurrogate()) {
            out += c;
            out += raw.at(++i);
            continue;
        }
        // The vertical tab, 0x0B, is dropped and the tab, 0x09, kept. Carriage returns pass too;
        // where a line ends in "\r\n", the trimmed() in tick removes them.
        const bool control = (u < 0x20 && u != '\n' && u != '\r' && u != '\t') || (u >= 0x7F && u <= 0x9F);
        if (control || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

}  // namespace

// Starts a run and returns without waiting for it; nothing is sent without text or an initialized
// controller. Outer blank lines are trimmed, while inner ones stay and use up a tick.
void ConsoleUI::pasteText(const QString& raw)
{
    // Finished runs are dropped here, never from inside their own tick.
    std::erase_if(pastes_, [](const auto& run) { return !run->timer->isRunning(); });
    const QString text = typable(raw).trimmed();
    TerminalView* view = getConsoleView();
    if (text.isEmpty() || !view || !view->getController() || !view->getController()->isInitialized())
        return;
    auto run = std::make_unique<PasteRun>();
    run->lines = text.split(QLatin1Char('\n'));
    KV_LOG_DEBUG(logger, QStringLiteral("ExecuteCommandsAction has been started size=")
                             + QString::number(run->lines.size()));
    // Stays valid after the move into pastes_, because the unique_ptr moves and the run itself
    // does not.
    PasteRun* r = run.get();
    run->timer = std::make_unique<Timer>(ConsoleController::DELAY_MS, [this, r] { tick(r); });
    run->timer->setInitialDelay(0);
    pastes_.push_back(std::move(run));
    r->timer->start();
}

// Counts by timer, as finished runs stay in pastes_ until the next paste.
int ConsoleUI::runningPastes() const
{
    return static_cast<int>(std::count_if(pastes_.begin(), pastes_.end(),
                                          [](const auto& run) { return run->timer->isRunning(); }));
}

void ConsoleUI::stopPaste(PasteRun* run)
{
    run->timer->stop();
    KV_LOG_DEBUG(logger, "Execute commands timer has been stopped.");
}

// Sends at most one line per tick, to the console that is current at that moment. A run of three
// lines takes at least four ticks: idx goes through 0, 1 and 2, and the tick that finds 3 stops
// the timer.
void ConsoleUI::tick(PasteRun* run)
{
    if (run->idx >= run->lines.size()) {
        stopPaste(run);
        return;
    }
    TerminalView* view = getConsoleView();
    ConsoleController* c = view ? view->getController() : nullptr;
    if (!c)
        return;
    // While the controller is busy idx stays put, so the same line is tried again on the next
    // tick.
    if (c->isTimerActive())
        return;
    const QString line = run->lines.at(run->idx).trimmed();
    // A line starting with '!' is a comment in device scripts: it uses up a tick but is not
    // echoed, executed or added to the history.
    if (line.startsWith(QLatin1Char('!'))) {
        ++run->idx;
        return;
    }
    KV_LOG_DEBUG(logger, QStringLiteral("before passing cla to command processor - '") + c->maskedForLog(line)
                             + QLatin1Char('\''));
    if (!line.isEmpty()) {
        // A pasted line, too, starts on a prompt line of its own after debug output.
        view->resumeLiveLine();
        view->append(line + QLatin1Char('\n'));
        c->addToHistory(line);
        // If a session ends inside this call, closeConsoleOf queues the removal, so the view is
        // still there for the getController call that follows.
        c->execute(line);
        // The controller may have changed with a telnet session: ask the view again.
        c = view->getController();
        if (c && c->hasMoreOutputData()) {
            // No key finished these pages, so none may be swallowed: the next
            // character the user types after the paste still shows.
            const bool echo = c->displayTypedKey();
            while (c->hasMoreOutputData())
                c->doPageOutput();
            c->setDisplayTypedKey(echo);
        }
        // A controller that now has a list of inputs to collect, or is no longer initialized, ends
        // the run, so the remaining lines are not taken as answers.
        if (c && c->hasInputSequenceList())
            stopPaste(run);
        else if (c && !c->isInitialized())
            stopPaste(run);
    }
    ++run->idx;
}

void ConsoleUI::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printConsole(printer);
}

// Returns false without a console or after a failure, which the fail lambda logs and shows in a
// dialog. An empty console returns true without starting a job.
bool ConsoleUI::printConsole(QPrinter& printer)
{
    TerminalView* view = getConsoleView();
    if (!view)
        return false;
    printer.setDocName(QStringLiteral("Plexavian"));
    const ConsolePageable pageable(view->text(), printer.pageLayout().paintRect(QPageLayout::Point).height());
    auto fail = [&](const QString& why) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to print console: ") + why);
        PXDialog::showMessageDialog(this, uiText(QStringLiteral("console_PrintErrTitle")), PXDialog::MESSAGE_ERROR,
                                    uiText(QStringLiteral("console_PrintErrMsg")), PXDialog::OPTION_OK);
        return false;
    };
    const int pages = pageable.getNumberOfPages();
    if (pages < 0)
        return fail(QStringLiteral("the page holds no line"));
    if (pages == 0)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("the printer could not start the job"));
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("IPAGothic")});
    font.setPointSize(ConsolePageable::FONT_POINTS);
    painter.setFont(font);
    // drawText takes the baseline, so the first line goes at h; at 0 it would lie above the page.
    // With h = 20 the lines are at 20, 40 and 60.
    const int h = painter.fontMetrics().height() + painter.fontMetrics().leading();
    for (int i = 0; i < pages; ++i) {
        // The painter starts on the first page, so newPage is called from the second on: three
        // pages need two calls.
        if (i > 0 && !printer.newPage())
            return fail(QStringLiteral("the printer refused a page"));
        const QStringList lines = pageable.linesOfPage(i);
        for (int k = 0; k < lines.size(); ++k)
            painter.drawText(0, h + k * h, lines.at(k));
    }
    painter.end();
    return true;
}

// ---- troubleshooting ----

QString ConsoleUI::sleuthixText()
{
    // The current device's own network comes first; network_ is used while no device is current.
    // With neither, the text is empty.
    Network* network = currentDevice_ ? currentDevice_->getNetwork() : network_;
    return network ? SleuthixUI::buildText(*network) : QString();
}

void ConsoleUI::openSleuthix()
{
    SleuthixUI dialog(this);
    dialog.setText(sleuthixText());
    dialog.exec();
}

}  // namespace kv
