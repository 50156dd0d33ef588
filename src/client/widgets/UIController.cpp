/*
 * Fills a popup menu once, in the constructor, and sends its check item's trigger to a virtual
 * hook that the frame variant forwards to its frame.
 */
#include "client/widgets/UIController.h"

#include "client/widgets/PXAction.h"
#include "client/widgets/PXFrame.h"

namespace kv {

UIController::UIController(const QList<QObject*>& items, QWidget* parent) : popup_(new QMenu(parent))
{
    for (QObject* item : items) {
        if (!item)
            popup_->addSeparator();
        else if (auto* menu = qobject_cast<QMenu*>(item))
            popup_->addMenu(menu);
        else if (auto* action = qobject_cast<QAction*>(item))
            popup_->addAction(action);
    }
}

void UIController::addMenuBarItem(bool afterItems)
{
    if (afterItems)
        popup_->addSeparator();
    QAction* item = popup_->addAction(uiText(QStringLiteral("menubar")));
    item->setCheckable(true);
    item->setChecked(true);
    // With popup_ as context object the connection ends when the menu is destroyed. The lambda
    // goes through the virtual toggleMenuBar, so the subclass decides what a click does.
    QObject::connect(item, &QAction::triggered, popup_, [this] { toggleMenuBar(); });
}

PXFrameController::PXFrameController(const QList<QObject*>& items, PXFrame* frame)
    : UIController(items, frame), frame_(frame)
{
}

void PXFrameController::toggleMenuBar() { frame_->toggleMenuBar(); }

}  // namespace kv
