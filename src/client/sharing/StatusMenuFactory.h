#pragma once

#include "client/sharing/ContactStatus.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <functional>

namespace kv {

class ConfluoManager;

// The controls with which the user picks the status shown to the contacts, in
// the fixed order Online, Busy, Be Right Back, Away, Offline; every choice goes
// through `changeStatus`, which hands a new status to the manager.
class StatusMenuFactory {
public:
    StatusMenuFactory() = delete;

    static QAction* getItem(PresenceModeOpt mode, ConfluoManager* manager, QObject* parent);
    // "My Status" with the five items.
    static QMenu* getMenu(ConfluoManager* manager, QWidget* parent = nullptr);
    static QMenu* getPopup(ConfluoManager* manager, QWidget* parent = nullptr);
    // Four rows visible, Online selected when new.
    static QComboBox* getComboBox(ConfluoManager* manager, QWidget* parent = nullptr);
    // The modes of the fixed order (the fifth is none: Offline).
    static QList<PresenceModeOpt> modes();
    // Applies `status` unless it is the current one.
    static void changeStatus(ConfluoManager* manager, const Status& status);
};

}  // namespace kv
