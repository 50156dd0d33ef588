#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace kv {

class Address;
class LoopbackInterface;
class Node;
class NodeInterface;

// A device's ports in port order, no two with one name. The set owns them.
class NodePorts {
public:
    NodePorts() = default;
    NodePorts(const NodePorts&) = delete;
    NodePorts& operator=(const NodePorts&) = delete;

    // Copies of every port, in order; each still names the original's device.
    std::unique_ptr<NodePorts> clone() const;
    // The device of the first port, or none.
    Node* getNode() const;
    // Ordered by number; of two with one number only the later one.
    QList<LoopbackInterface*> getLoopbackInterfaces() const;
    const QList<NodeInterface*>& getList() const { return list_; }
    NodeInterface* getInterface(const QString& name) const;
    NodeInterface* getInterface(const Address& address) const;
    // False, and the port is dropped, when one of that name is held already;
    // otherwise appended and its device told that it changed.
    bool add(std::unique_ptr<NodeInterface> port);
    // Takes the port out; the caller owns it.
    std::unique_ptr<NodeInterface> take(NodeInterface* port);

    // The ports holding an OSPF key, in no order: the command log masks every
    // key a device holds at each typed line, and a router may hold thousands
    // of ports without one.
    const QSet<const NodeInterface*>& getKeyedPorts() const { return keyed_; }
    // A port of this list gained or lost its keys (NodeInterface tells it).
    void keysChanged(const NodeInterface* port);

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }
    int size() const { return static_cast<int>(list_.size()); }

private:
    std::vector<std::unique_ptr<NodeInterface>> ports_;
    QList<NodeInterface*> list_;
    // By name (a port's name never changes): a router may hold thousands of loopbacks.
    QHash<QString, NodeInterface*> byName_;
    QSet<const NodeInterface*> keyed_;
};

}  // namespace kv
