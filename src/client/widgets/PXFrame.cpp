/*
 * Builds the menus, actions and toolbar buttons that the main windows share, and routes their
 * triggers to web pages, message boxes or windows installed from elsewhere. The installed openers
 * sit in function-local statics, one set for the whole process. The setters fill them, some create
 * methods read them to decide whether an entry starts enabled, and the handlers read them again
 * when triggered. So the problem form and the manager opener must be installed before a frame
 * builds its menus, or their entries start disabled there.
 */
#include "client/widgets/PXFrame.h"

#include "client/widgets/BrowserLauncher.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QMenuBar>

namespace kv {

PXFrame::PXFrame(const QString& title, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(title);
    const QPixmap icon = getImage(QStringLiteral("plexavian24.gif"));
    if (!icon.isNull())
        setWindowIcon(QIcon(icon));
    // F1 from any field of the window opens the help page.
    helpTopics_ = new PXAction(QStringLiteral("helptopics"), this, QKeySequence(Qt::Key_F1));
    helpTopics_->setShortcutContext(Qt::WindowShortcut);
    connect(helpTopics_, &QAction::triggered, this, [this] { openHelpTopics(); });
    // A shortcut fires only when its action is attached to a widget, so adding it to the frame
    // makes F1 work even where the Help menu is never built.
    addAction(helpTopics_);
}

void PXFrame::openHelpTopics()
{
    BrowserLauncher::openURLNoExceptions(Resources::getInstance().get(QStringLiteral("helpURL_topics")));
}

void PXFrame::getOnTop()
{
    // raise() alone does not bring back a minimized window, hence showNormal() for that case;
    // activateWindow() then asks for the keyboard focus in both.
    if (isMinimized())
        showNormal();
    else
        raise();
    activateWindow();
}

void PXFrame::toggleMenuBar() { menuBar()->setVisible(!menuBar()->isVisible()); }

void PXFrame::showNotDoneYetMessage(QWidget* parent)
{
    PXDialog::showMessageDialog(parent, uiText(QStringLiteral("feature_notAvailableTitle")), PXDialog::MESSAGE_INFO,
                                uiText(QStringLiteral("feature_notAvailable")), PXDialog::OPTION_OK);
}

void PXFrame::showFutureReleaseMessage(QWidget* parent)
{
    PXDialog::showMessageDialog(parent, uiText(QStringLiteral("future_releaseTitle")), PXDialog::MESSAGE_INFO,
                                uiText(QStringLiteral("future_release")), PXDialog::OPTION_OK);
}

namespace {
PXFrame::ReportProblemForm& reportProblemForm()
{
    // Constructed on the first call, so the setter can run at any point of start-up; returning a
    // reference lets the setter and the readers share one object.
    static PXFrame::ReportProblemForm form;
    return form;
}
}  // namespace

void PXFrame::setReportProblemForm(ReportProblemForm form) { reportProblemForm() = std::move(form); }

// An empty std::function counts as no form, so installing one leaves the entry disabled in menus
// built afterwards.
bool PXFrame::hasReportProblemForm() { return static_cast<bool>(reportProblemForm()); }

void PXFrame::openReportProblem()
{
    // Workers of forms already closed are done with; joining them here is immediate.
    std::erase_if(reportWorkers_, [](const auto& w) { return !w->getGlassPane() && w->isFinished(); });
    // The vector holds pointers, so a running worker keeps its address when the vector grows or
    // drops others.
    reportWorkers_.push_back(std::make_unique<ReportProblemWorker>(this, this));
    reportWorkers_.back()->start();
}

namespace {
PXFrame::FrameWindows& frameWindows()
{
    static PXFrame::FrameWindows windows;
    return windows;
}
}  // namespace

void PXFrame::setFrameWindows(FrameWindows windows) { frameWindows() = std::move(windows); }

void PXFrame::openHelpHowTo()
{
    if (frameWindows().howTo)
        frameWindows().howTo();
}

void PXFrame::openHelpAbout()
{
    if (frameWindows().about)
        frameWindows().about(*this);
}

void PXFrame::ReportProblemWorker::doNonUILogic()
{
    // The form is a window: it is made and shown on the UI thread, and this
    // thread waits there until it has closed.
    QPointer<PXFrame> frame = frame_;
    if (!frame)
        return;
    // The lambda runs on the frame's thread and this worker is held until it returns, which is
    // when the modal form closes. Called from the frame's own thread, a blocking queued call would
    // deadlock.
    QMetaObject::invokeMethod(
        frame.data(),
        [frame] {
            if (frame && hasReportProblemForm())
                reportProblemForm()(*frame);
        },
        Qt::BlockingQueuedConnection);
}

QMenu* PXFrame::createHelpMenu()
{
    auto* menu = new QMenu(uiText(QStringLiteral("help")), this);
    // This is the same action object that carries F1 for the window; a second action with that key
    // would make the shortcut ambiguous.
    menu->addAction(helpTopics_);
    QAction* howTo = menu->addAction(uiText(QStringLiteral("helpHowTo")));
    // The lambda calls the virtual method, so a subclass's override is what the entry runs.
    connect(howTo, &QAction::triggered, this, [this] { openHelpHowTo(); });
    menu->addSeparator();
    QAction* report = menu->addAction(uiText(QStringLiteral("helpReportProblem")));
    report->setEnabled(hasReportProblemForm());
    connect(report, &QAction::triggered, this, [this] { openReportProblem(); });
    menu->addSeparator();
    auto* update = new PXAction(QStringLiteral("helpupdate"), menu);
    connect(update, &QAction::triggered, this, [] {
        BrowserLauncher::openURLNoExceptions(Resources::getInstance().get(QStringLiteral("helpURL_update")));
    });
    menu->addAction(update);
    menu->addSeparator();
    QAction* about = menu->addAction(uiText(QStringLiteral("helpabout")) + QLatin1Char(' ')
                                     + ApplicationManager::getApplicationName());
    connect(about, &QAction::triggered, this, [this] { openHelpAbout(); });
    return menu;
}

PXAction* PXFrame::createLabMenu()
{
    auto* labs = new PXAction(QStringLiteral("console_labs"), this);
    connect(labs, &QAction::triggered, this, [] {
        BrowserLauncher::openURLNoExceptions(Resources::getInstance().get(QStringLiteral("helpURL_labs")));
    });
    return labs;
}

PXAction* PXFrame::createTraceletMonitorAction()
{
    auto* action = new PXAction(QStringLiteral("traceletMonitor"), this, QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(action, &QAction::triggered, this, [] {
        // Looked up at trigger time, so a monitor installed after this action was made still
        // opens.
        if (frameWindows().packetMonitor)
            frameWindows().packetMonitor();
    });
    return action;
}

namespace {
PXFrame::ConfluoManagerOpener& confluoManagerOpener()
{
    static PXFrame::ConfluoManagerOpener opener;
    return opener;
}
}  // namespace

void PXFrame::setConfluoManagerOpener(ConfluoManagerOpener opener) { confluoManagerOpener() = std::move(opener); }

PXAction* PXFrame::createConfluoManagerAction()
{
    auto* action = new PXAction(QStringLiteral("confluoManager"), this, QKeySequence(Qt::CTRL | Qt::Key_M));
    action->setEnabled(static_cast<bool>(confluoManagerOpener()));
    connect(action, &QAction::triggered, this, [this] {
        if (confluoManagerOpener())
            confluoManagerOpener()(*this);
    });
    return action;
}

QMenu* PXFrame::createConsolesMenu()
{
    auto* menu = new QMenu(uiText(QStringLiteral("console")), this);
    // The order must match ConsolesSubmenu, because submenus are found by position: Switch1900Menu
    // is 2, the third key here.
    for (const char* key : {"kovrel_addHost", "kovrel_addRouter2600", "kovrel_addSwitch1900", "kovrel_addSwitch2950",
                            "kovrel_addSwitch3550"})
        menu->addMenu(uiText(QLatin1String(key)));
    return menu;
}

QMenu* PXFrame::consolesSubmenu(QMenu* menu, int index)
{
    // value() gives null for an index out of range, and an action without a submenu gives null
    // too.
    return menu->actions().value(index) ? menu->actions().value(index)->menu() : nullptr;
}

// Needs submenus at positions 0 to 4, as createConsolesMenu() makes them, since the lookups are
// used without a null test. Call it again after entries are added or removed; nothing here watches
// the submenus. With two entries under hosts and none elsewhere, total is 2, so the menu and the
// host submenu are enabled and the other four disabled.
void PXFrame::enableConsolesMenu(QMenu* menu)
{
    int total = 0;
    for (int i = 0; i < 5; ++i)
        total += static_cast<int>(consolesSubmenu(menu, i)->actions().size());
    menu->setEnabled(total > 0);
    menu->menuAction()->setEnabled(total > 0);
    for (int i = 0; i < 5; ++i) {
        QMenu* sub = consolesSubmenu(menu, i);
        const bool on = total > 0 && !sub->actions().isEmpty();
        sub->setEnabled(on);
        sub->menuAction()->setEnabled(on);
    }
}

void PXFrame::addMenuItem(QMenu* menu, QAction* action) { menu->addAction(action); }

PXImageButton* PXFrame::makeToolBarButton(const QString& imageBase, QAction* action, const QString& textKey)
{
    const QString tip = Resources::getInstance().get(textKey);
    auto* button = new PXImageButton(getImage(imageBase + QStringLiteral("_enabled.png")),
                                     getImage(imageBase + QStringLiteral("_rollover.png")),
                                     getImage(imageBase + QStringLiteral("_pressed.png")),
                                     getImage(imageBase + QStringLiteral("_disabled.png")), this);
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    button->setEnabled(action->isEnabled());
    // Copies the action's state back to the button, so enabling or disabling the action is enough
    // to keep both in step. With the button as context, the connection ends when the button is
    // destroyed.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setObjectName(imageBase);
    button->setToolTip(tip);
    // Without its images the button shows its text.
    button->setToolButtonStyle(getImage(imageBase + QStringLiteral("_enabled.png")).isNull() ? Qt::ToolButtonTextOnly
                                                                                           : Qt::ToolButtonIconOnly);
    if (button->toolButtonStyle() == Qt::ToolButtonTextOnly)
        button->setText(tip.isNull() ? imageBase : tip);
    return button;
}

}  // namespace kv
