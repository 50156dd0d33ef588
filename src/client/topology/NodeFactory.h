#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class DisplayableNode;
class Node;

// Makes a device and its view from a device type name, and the view of an
// existing device: the one place that pairs models with view classes. A new
// device has no id until the canvas adds it to a network; until then its
// view owns it. Nothing here raises: an unknown name or model gives no view.
class NodeFactory {
public:
    // The six types the device palette offers, in the edition's order.
    static QStringList deviceTypes();

    std::unique_ptr<DisplayableNode> makeNode(const QString& typeName) const;
    // A view of a device that lives elsewhere (a network).
    std::unique_ptr<DisplayableNode> makeNode(Node* model) const;
    // A view that owns its new device.
    std::unique_ptr<DisplayableNode> makeNode(std::unique_ptr<Node> model) const;

    std::unique_ptr<DisplayableNode> makeHostNode() const;
    std::unique_ptr<DisplayableNode> makeRouter2600Node() const;
    std::unique_ptr<DisplayableNode> makeSwitch1900Node() const;
    std::unique_ptr<DisplayableNode> makeSwitch2950Node() const;
    std::unique_ptr<DisplayableNode> makeSwitch3550Node() const;
    std::unique_ptr<DisplayableNode> makeConfluoNode() const;
};

}  // namespace kv
