#pragma once

#include "network/topology/ConnectionRules.h"

#include <QPoint>

#include <memory>
#include <optional>

class QWidget;

namespace kv {

class Connection;
class Node;

// One cabling step that the window can take back: a cable made or removed.
struct CablingEdit {
    enum class Kind { Added, Removed };
    Kind kind;
    ConnectionRules::CableEnds ends;
};

// What a back panel needs of the canvas it lies on and of that canvas's
// window: the pending cable, the table of cables on screen, the window's one
// undo record, and the dialogs the panel's areas open.
class CablingCanvas {
public:
    virtual ~CablingCanvas() = default;

    // The widget the back panels lie on, above the device views.
    virtual QWidget* canvasWidget() = 0;
    // The topology window: the owner of the panel's dialogs.
    virtual QWidget* frameWidget() = 0;

    virtual std::shared_ptr<Connection> getPendingConnection() const = 0;
    // Holds the cable (the line to the pointer follows it), or none.
    virtual void setPendingConnection(std::shared_ptr<Connection> cable) = 0;
    // Drops the pending cable; its starting port forgets it; repaints.
    virtual void cancelPendingConn() = 0;

    // The table of cables on screen.
    virtual void addConnection(const std::shared_ptr<Connection>& cable) = 0;
    virtual void removeConnection(const std::shared_ptr<Connection>& cable) = 0;

    // Replaces the window's one undo record; none clears it.
    virtual void setUndoEdit(std::optional<CablingEdit> edit) = 0;

    // The back panel over `view` closed: the small view shows again.
    virtual void backPanelClosed(QWidget* view) = 0;

    // The host address dialog and the connector dialog, modal, at `topLeft` (screen).
    virtual void openHostAddressDialog(Node& host, QPoint topLeft) = 0;
    virtual void openConnectorDialog(Node& connector, QPoint topLeft) = 0;
};

// Reverses a cabling step on the ports and in the canvas's table of cables.
void undoCabling(CablingCanvas& canvas, const CablingEdit& edit);

}  // namespace kv
