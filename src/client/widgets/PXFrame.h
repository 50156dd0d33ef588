#pragma once

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/Workers.h"

#include <QMainWindow>
#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

class Network;

// The base of the program's main windows: window icon, F1 for help, the Help
// menu, the Consoles menu and its enabling rule, menu items carrying their
// action's accelerator, image toolbar buttons, and bringing the window forward.
class PXFrame : public QMainWindow {
public:
    explicit PXFrame(const QString& title = QString(), QWidget* parent = nullptr);

    void getOnTop();
    void toggleMenuBar();
    // The network this window shows or works on, if any.
    virtual const Network* shownNetwork() const { return nullptr; }
    // Shows "not available yet" for an action whose window does not exist yet.
    static void showNotDoneYetMessage(QWidget* parent);
    static void showFutureReleaseMessage(QWidget* parent);

    // The problem-report form: made on the UI thread with the frame as owner,
    // modal, returning once the user has sent or cancelled it. Until a form is
    // installed the Help menu's entry is disabled.
    using ReportProblemForm = std::function<void(PXFrame& owner)>;
    static void setReportProblemForm(ReportProblemForm form);
    static bool hasReportProblemForm();

    // The multi-user manager's window, opened by Ctrl+M in every frame that
    // shows the action. Until a window installs its opener the action is shown
    // disabled; frames made afterwards enable it.
    using ConfluoManagerOpener = std::function<void(PXFrame& owner)>;
    static void setConfluoManagerOpener(ConfluoManagerOpener opener);

    // The windows behind every frame's How do I, About and packet monitor
    // entries; they lie in families above this one, and the shell installs
    // them at start-up.
    struct FrameWindows {
        std::function<void()> howTo;
        std::function<void(PXFrame& owner)> about;
        std::function<void()> packetMonitor;
    };
    static void setFrameWindows(FrameWindows windows);

    // Opens the problem report on a blocking worker; returns at once.
    virtual void openReportProblem();
    // The How-do-I list, brought forward; the About box owned by this frame.
    virtual void openHelpHowTo();
    virtual void openHelpAbout();

    // Blocks the frame's input while its problem-report form is open.
    class ReportProblemWorker : public BlockingBackgroundWorker {
    public:
        ReportProblemWorker(PXFrame* frame, QWidget* owner) : BlockingBackgroundWorker(owner), frame_(frame) {}

    protected:
        void doNonUILogic() override;
        void doUIUpdateLogic() override {}

    private:
        QPointer<PXFrame> frame_;
    };

    // Consoles submenu positions.
    enum ConsolesSubmenu { HostMenu = 0, Router2600Menu, Switch1900Menu, Switch2950Menu, Switch3550Menu };

protected:
    QMenu* createHelpMenu();
    // The Labs page action (in spite of its name, an action).
    PXAction* createLabMenu();
    PXAction* createTraceletMonitorAction();
    PXAction* createConfluoManagerAction();
    // A Consoles menu with its five device-kind submenus, all enabled.
    QMenu* createConsolesMenu();
    static void enableConsolesMenu(QMenu* menu);
    static QMenu* consolesSubmenu(QMenu* menu, int index);
    void addMenuItem(QMenu* menu, QAction* action);
    PXImageButton* makeToolBarButton(const QString& imageBase, QAction* action, const QString& textKey);
    void openHelpTopics();

private:
    PXAction* helpTopics_ = nullptr;
    std::vector<std::unique_ptr<ReportProblemWorker>> reportWorkers_;
};

}  // namespace kv
