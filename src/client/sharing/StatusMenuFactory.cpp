/*
 * Builds a menu, a popup menu and a combo box from one list of presence modes and passes the
 * user's choice to a StatusOwner. The chosen status is looked up when the user picks it and goes
 * through changeStatus. A QPointer to the owner's object guards the raw manager pointer, so a
 * control can outlive its owner.
 */
#include "client/sharing/StatusMenuFactory.h"

#include "util/ConfluoResources.h"

#include <QPointer>

namespace kv {

// Menu items and combo rows follow this order; the closing nullopt is a mode of its own, not an
// end marker.
QList<PresenceModeOpt> StatusMenuFactory::modes()
{
    return {XMPP::PresenceMode::Available, XMPP::PresenceMode::DoNotDisturb, XMPP::PresenceMode::ExtendedAway,
            XMPP::PresenceMode::Away, std::nullopt};
}

void StatusMenuFactory::changeStatus(StatusOwner* manager, const Status& status)
{
    if (!manager)
        return;
    // A null current status counts as different, so the new one is then applied.
    const Status* current = manager->getStatus();
    if (current && current->equals(status))
        return;
    manager->setStatus(&status);
}

QAction* StatusMenuFactory::getItem(PresenceModeOpt mode, StatusOwner* manager, QObject* parent)
{
    const Status& status = StatusFactory::getStatus(mode);
    auto* item = new QAction(status.getImageIcon(), status.getTitle(), parent);
    item->setObjectName(QStringLiteral("status_") + status.getShortcut());
    // With no manager this stays null: the item is still made, but triggering it changes nothing.
    QPointer<QObject> alive(manager ? manager->statusObject() : nullptr);
    QObject::connect(item, &QAction::triggered, item, [alive, manager, mode] {
        if (alive)
            changeStatus(manager, StatusFactory::getStatus(mode));
    });
    return item;
}

QMenu* StatusMenuFactory::getMenu(StatusOwner* manager, QWidget* parent)
{
    auto* menu = new QMenu(ConfluoResources::getInstance().get(QStringLiteral("myStatus")), parent);
    menu->setObjectName(QStringLiteral("statusMenu"));
    for (PresenceModeOpt mode : modes())
        menu->addAction(getItem(mode, manager, menu));
    return menu;
}

QMenu* StatusMenuFactory::getPopup(StatusOwner* manager, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("statusPopupMenu"));
    for (PresenceModeOpt mode : modes())
        menu->addAction(getItem(mode, manager, menu));
    return menu;
}

QComboBox* StatusMenuFactory::getComboBox(StatusOwner* manager, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("statusCombo"));
    for (PresenceModeOpt mode : modes()) {
        const Status& status = StatusFactory::getStatus(mode);
        // The shortcut is the row's key, which byShortcut turns back into a status.
        box->addItem(status.getImageIcon(), status.getTitle(), status.getShortcut());
    }
    box->setMaxVisibleItems(4);
    box->setFixedSize(120, 25);
    box->setCurrentIndex(0);
    QPointer<QObject> alive(manager ? manager->statusObject() : nullptr);
    // Qt emits activated only for user choices, including the row already selected; changeStatus
    // drops that repeat if the status is unchanged.
    QObject::connect(box, &QComboBox::activated, box, [alive, manager, box](int index) {
        const Status* status = StatusFactory::byShortcut(box->itemData(index).toString());
        if (status && alive)
            changeStatus(manager, *status);
    });
    return box;
}

}  // namespace kv
