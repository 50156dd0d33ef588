#pragma once

#include "network/overview/ConfigTreeNodes.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace kv {

// The configuration overview's tree as a read-only item model of one column.
// Every insert and removal goes through the model's notices, so a view follows.
// Lookups compare by identity (the same network, device or port object) and
// walk only the direct children of the root, a network row and a device row.
class NetworkTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Roles beside the display text, for the row renderer.
    enum Role {
        KindRole = Qt::UserRole + 1,  // PXTreeNode::Kind as an int
        ColorRole,                    // 0xRRGGBB of the row's text
        IconRole,                     // the image file name, empty for none
        BoldRole,                     // true for a device row
    };

    // The hidden root ("networks").
    explicit NetworkTreeModel(QObject* parent = nullptr);
    ~NetworkTreeModel() override;

    PXTreeNode* getRoot() const { return root_.get(); }
    PXTreeNode* nodeOf(const QModelIndex& index) const;
    // The root gives the invalid index.
    QModelIndex indexOf(const PXTreeNode* node) const;

    // A notice for the network's own row (its name); nothing without a row.
    void updateNode(Network* network);
    void removeNode(Network* network, Node* device);
    void removeNode(Network* network);
    // Empties the device's row and returns it, or none.
    PXTreeNode* removeChildNodesFor(Network* network, Node* device);
    // One removal notice for all children; none does nothing.
    void removeChildNodesFor(PXTreeNode* node);
    InterfaceTreeNode* getNodeFor(Network* network, Node* device, NodeInterface* port) const;
    DeviceTreeNode* getNodeFor(Network* network, Node* device) const;
    NetworkNode* getNodeFor(Network* network) const;
    // Last under the root.
    void addNetworkNode(std::unique_ptr<PXTreeNode> node);
    // Last under the network's row; nothing when the network has none.
    void addDeviceNode(Network* network, std::unique_ptr<PXTreeNode> node);
    // Appends the children to `parent` with one insert notice.
    void appendChildren(PXTreeNode* parent, std::vector<std::unique_ptr<PXTreeNode>> children);
    // Notice that the row's own text or colour may have changed.
    void rowChanged(PXTreeNode* node);
    // Makes `parent`'s children those of `fresh`, keeping every row that `fresh`
    // has too (the same device, port or sub-interface, or a line of the same
    // text), so that views keep whether it is open; rows below kept ones are
    // matched in turn, and a line that only changed its text is rewritten in
    // place. Each row directly under `parent` that had to be
    // inserted, or that was kept but had no children before, is appended to
    // `inserted` when given: no one can have closed it.
    void replaceChildren(PXTreeNode* parent, std::vector<std::unique_ptr<PXTreeNode>> fresh,
                         std::vector<PXTreeNode*>* inserted = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void removeFromParent(PXTreeNode* node);
    void removeChildRows(PXTreeNode* parent, int first, int last);
    static bool sameRow(const PXTreeNode& a, const PXTreeNode& b);
    static bool isPlainLine(const PXTreeNode& node);
    // Whether a row of `fresh` after `from` is the same row as `node`.
    static bool matchesLater(const PXTreeNode& node, const std::vector<std::unique_ptr<PXTreeNode>>& fresh,
                             const std::unique_ptr<PXTreeNode>* from);

    std::unique_ptr<PXTreeNode> root_;
};

}  // namespace kv
