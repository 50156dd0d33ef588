#pragma once

#include "client/PXAction.h"

#include <QMainWindow>
#include <QMenu>

namespace kv {

// The image `name` from the program's images; a null pixmap when there is none.
QPixmap getImage(const QString& name);

// The base of the program's main windows: window icon, F1 for help, the Help
// menu, the Consoles menu and its enabling rule, menu items carrying their
// action's accelerator, image toolbar buttons, and bringing the window forward.
class PXFrame : public QMainWindow {
public:
    explicit PXFrame(const QString& title = QString(), QWidget* parent = nullptr);

    void getOnTop();
    void toggleMenuBar();
    // Shows "not available yet" for an action whose window does not exist yet.
    static void showNotDoneYetMessage(QWidget* parent);
    static void showFutureReleaseMessage(QWidget* parent);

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
};

}  // namespace kv
