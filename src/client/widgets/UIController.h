#pragma once

#include <QList>
#include <QMenu>
#include <QObject>

namespace kv {

class PXFrame;

// A window's right-click popup menu, built from a list of entries in menu
// order: an action becomes an item that follows the action, a menu a submenu,
// a null entry a separator; anything else is skipped.
class UIController {
public:
    explicit UIController(const QList<QObject*>& items = {}, QWidget* parent = nullptr);
    virtual ~UIController() = default;
    QMenu* popup() const { return popup_; }
    void showPopup(const QPoint& globalPos) { popup_->popup(globalPos); }
    // Appends the "Menu Bar" check item that hides and shows the window's menu bar.
    void addMenuBarItem(bool afterItems);

protected:
    virtual void toggleMenuBar() = 0;

private:
    QMenu* popup_;
};

// The popup controller of a frame: "Menu Bar" toggles that frame's menu bar.
class PXFrameController : public UIController {
public:
    PXFrameController(const QList<QObject*>& items, PXFrame* frame);

protected:
    void toggleMenuBar() override;

private:
    PXFrame* frame_;
};

}  // namespace kv
