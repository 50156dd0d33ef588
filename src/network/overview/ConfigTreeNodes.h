#pragma once

#include "util/Color.h"

#include <QString>

#include <memory>
#include <vector>

namespace kv {

class Network;
class Node;
class NodeInterface;
class SubInterface;

// One row of the configuration overview's tree. A node owns its children; the
// tree holds no widget, so a row's icon is kept as the image's file name and
// the window draws it from the program's images.
class PXTreeNode {
public:
    enum class Kind { Line, Network, Device, Interface, SubInterface };

    PXTreeNode() = default;
    explicit PXTreeNode(QString text, bool allowsChildren = true)
        : text_(std::move(text)), allowsChildren_(allowsChildren)
    {
    }
    virtual ~PXTreeNode() = default;
    PXTreeNode(const PXTreeNode&) = delete;
    PXTreeNode& operator=(const PXTreeNode&) = delete;

    virtual Kind kind() const { return Kind::Line; }
    // What the row shows.
    virtual QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

    // None (empty) by default.
    void setIcon(const QString& imageName) { icon_ = imageName; }
    void initIcon(const QString& imageName) { setIcon(imageName); }
    const QString& getIcon() const { return icon_; }
    bool getAllowsChildren() const { return allowsChildren_; }

    PXTreeNode* getParent() const { return parent_; }
    int getChildCount() const { return int(children_.size()); }
    PXTreeNode* getChildAt(int index) const { return children_.at(std::size_t(index)).get(); }
    // -1 when `child` is not a child of this node. Each node keeps its own
    // place, so this takes no search: item views ask for it all the time.
    int getIndex(const PXTreeNode* child) const
    {
        return child && child->parent_ == this ? child->row_ : -1;
    }
    // The model inserts and removes through these, so that its views hear of it.
    void insert(std::unique_ptr<PXTreeNode> child, int index);
    std::unique_ptr<PXTreeNode> removeAt(int index);
    // Appends without any notification: for a node not yet in a model.
    PXTreeNode* add(std::unique_ptr<PXTreeNode> child);

private:
    void renumberFrom(int index);

    QString text_;
    QString icon_;
    bool allowsChildren_ = true;
    PXTreeNode* parent_ = nullptr;
    int row_ = -1;  // place under parent_
    std::vector<std::unique_ptr<PXTreeNode>> children_;
};

// A network's row; its text is the network's name as it is now.
class NetworkNode : public PXTreeNode {
public:
    static constexpr QLatin1String iconName{"kovrelicon.gif"};
    explicit NetworkNode(Network* network);
    Kind kind() const override { return Kind::Network; }
    QString text() const override;
    Network* getNetwork() const { return network_; }

private:
    Network* network_;
};

// A device's row ("2600 Router A"), always under its network's row.
class DeviceTreeNode : public PXTreeNode {
public:
    static constexpr QLatin1String iconName{"cfgvault_device.gif"};
    explicit DeviceTreeNode(Node* device);
    Kind kind() const override { return Kind::Device; }
    QString text() const override;
    // The network of the parent row.
    Network* getNetwork() const;
    Node* getDevice() const { return device_; }

private:
    Node* device_;
};

// A port's row, drawn in the running or the stopped colour as the port is now.
class InterfaceTreeNode : public PXTreeNode {
public:
    static constexpr Color RUNNING_COLOR{0, 153, 51};
    static constexpr Color STOPPED_COLOR{255, 0, 0};
    InterfaceTreeNode(const QString& label, NodeInterface* port) : PXTreeNode(label), nodeInterface_(port) {}
    Kind kind() const override { return Kind::Interface; }
    NodeInterface* getInterface() const { return nodeInterface_; }
    // Running: cabled and not shut down.
    Color getColor() const;

private:
    NodeInterface* nodeInterface_;
};

// A sub-interface's row: "0/" and its name after the first "/" (F0/1.5 shows 0/1.5).
class SubInterfaceNode : public PXTreeNode {
public:
    explicit SubInterfaceNode(SubInterface* subInterface);
    Kind kind() const override { return Kind::SubInterface; }
    SubInterface* getSubInterface() const { return subInterface_; }
    static QString getNameFor(const SubInterface& subInterface);

private:
    SubInterface* subInterface_;
};

}  // namespace kv
