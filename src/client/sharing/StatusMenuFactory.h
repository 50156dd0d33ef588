#pragma once

#include "client/sharing/ContactStatus.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <functional>

namespace kv {

// Whose status the controls show and change: the manager window.
class StatusOwner {
public:
    virtual ~StatusOwner() = default;
    virtual const Status* getStatus() const = 0;
    // Applies a status; false only for none.
    virtual bool setStatus(const Status* status) = 0;
    // The owner as an object: a control that outlives it changes nothing.
    virtual QObject* statusObject() = 0;
};

// The controls with which the user picks the status shown to the contacts, in
// the fixed order Online, Busy, Be Right Back, Away, Offline; every choice goes
// through `changeStatus`, which hands a new status to the manager.
class StatusMenuFactory {
public:
    StatusMenuFactory() = delete;

    static QAction* getItem(PresenceModeOpt mode, StatusOwner* manager, QObject* parent);
    // "My Status" with the five items.
    static QMenu* getMenu(StatusOwner* manager, QWidget* parent = nullptr);
    static QMenu* getPopup(StatusOwner* manager, QWidget* parent = nullptr);
    // Four rows visible, Online selected when new.
    static QComboBox* getComboBox(StatusOwner* manager, QWidget* parent = nullptr);
    // The modes of the fixed order (the fifth is none: Offline).
    static QList<PresenceModeOpt> modes();
    // Applies `status` unless it is the current one.
    static void changeStatus(StatusOwner* manager, const Status& status);
};

}  // namespace kv
