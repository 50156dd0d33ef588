#pragma once

#include "client/widgets/Helpers.h"
#include "network/topology/DisplayableConnection.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>

#include <memory>

class QMouseEvent;
class QWidget;

namespace kv {

class ConsoleUI;
class Connection;
class Displayable;
class DisplayableDocument;
class DisplayableNode;
class Meshdraft;
class Network;
class Node;

// The canvas as its views and its cable layer see it: they lie on it and
// hand it their mouse, so they reach it through this and never include it.
class ViewCanvas {
public:
    virtual ~ViewCanvas() = default;

    virtual QWidget& widget() = 0;
    // The canvas itself, for the back panel's opener.
    virtual Meshdraft& meshdraft() = 0;

    virtual Network* getNetwork() const = 0;
    virtual QList<DisplayableNode*> getDispNodes() const = 0;
    virtual DisplayableNode* getDispNode(const Node* device) const = 0;
    virtual const QHash<const Connection*, DisplayableConnection>& getConnections() const = 0;
    virtual const std::shared_ptr<Connection>& getPendingConnection() const = 0;
    virtual bool isConnectionDragOn() const = 0;
    virtual QPoint pendingPointer() const = 0;
    virtual bool getDisplayHostnames() const = 0;
    virtual QColor getBackground() const = 0;
    // The colour of the views' labels: white, or black where white would not
    // read on the background.
    QColor labelColour() const { return legibleColour(Qt::white, getBackground()); }
    virtual ConsoleUI* getConsole() const = 0;
    // A device view's label changed: its entries in the window's consoles menus follow.
    virtual void relabelConsoleEntries(DisplayableNode& view) = 0;

    virtual void viewPressed(Displayable& view, QMouseEvent* event) = 0;
    virtual void viewDoubleClicked(DisplayableNode& view) = 0;
    virtual bool dragView(DisplayableNode& view, QPoint pointer, bool rightButton) = 0;
    virtual bool dragDocument(DisplayableDocument& view, QPoint pointer) = 0;
    virtual void openAttachment(DisplayableDocument& view) = 0;
};

}  // namespace kv
