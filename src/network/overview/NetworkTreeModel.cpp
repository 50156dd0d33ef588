/*
 * Serves a tree of PXTreeNode objects to Qt views and tells them of each change to it. An index
 * carries its node's address: indexOf puts it in, nodeOf reads it back, and the invalid index
 * stands for the root in both directions. Changes to rows run between a begin and an end notice,
 * with the positions worked out before the tree is touched. replaceChildren builds on these steps
 * to turn an old list of rows into a new one with as few losses as it can.
 */
#include "network/overview/NetworkTreeModel.h"

namespace kv {

NetworkTreeModel::NetworkTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<PXTreeNode>(QStringLiteral("networks")))
{
}

NetworkTreeModel::~NetworkTreeModel() = default;

PXTreeNode* NetworkTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<PXTreeNode*>(index.internalPointer()) : root_.get();
}

// The root, a null node and a node without a parent give the invalid index. The index holds a bare
// pointer, so it must not be used once its node is gone.
QModelIndex NetworkTreeModel::indexOf(const PXTreeNode* node) const
{
    if (!node || node == root_.get() || !node->getParent())
        return {};
    const int row = node->getParent()->getIndex(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<PXTreeNode*>(node));
}

NetworkNode* NetworkTreeModel::getNodeFor(Network* network) const
{
    for (int i = 0; i < root_->getChildCount(); ++i) {
        PXTreeNode* child = root_->getChildAt(i);
        // The kind is tested before the cast, since children of other kinds may sit in the same
        // list.
        if (child->kind() == PXTreeNode::Kind::Network && static_cast<NetworkNode*>(child)->getNetwork() == network)
            return static_cast<NetworkNode*>(child);
    }
    return nullptr;
}

DeviceTreeNode* NetworkTreeModel::getNodeFor(Network* network, Node* device) const
{
    // Each longer lookup starts from the shorter one, so a missing network row ends the search for
    // its devices and ports too.
    const NetworkNode* net = getNodeFor(network);
    if (!net)
        return nullptr;
    for (int i = 0; i < net->getChildCount(); ++i) {
        PXTreeNode* child = net->getChildAt(i);
        if (child->kind() == PXTreeNode::Kind::Device && static_cast<DeviceTreeNode*>(child)->getDevice() == device)
            return static_cast<DeviceTreeNode*>(child);
    }
    return nullptr;
}

InterfaceTreeNode* NetworkTreeModel::getNodeFor(Network* network, Node* device, NodeInterface* port) const
{
    const DeviceTreeNode* dev = getNodeFor(network, device);
    if (!dev)
        return nullptr;
    for (int i = 0; i < dev->getChildCount(); ++i) {
        PXTreeNode* child = dev->getChildAt(i);
        if (child->kind() == PXTreeNode::Kind::Interface && static_cast<InterfaceTreeNode*>(child)->getInterface() == port)
            return static_cast<InterfaceTreeNode*>(child);
    }
    return nullptr;
}

// The row reads the network's name afresh whenever a view asks for its text, so a notice is enough
// and nothing is copied here.
void NetworkTreeModel::updateNode(Network* network)
{
    if (NetworkNode* node = getNodeFor(network))
        rowChanged(node);
}

void NetworkTreeModel::rowChanged(PXTreeNode* node)
{
    const QModelIndex i = indexOf(node);
    if (i.isValid())
        emit dataChanged(i, i);
}

// The node must have a parent; the callers pass rows just found by getNodeFor.
void NetworkTreeModel::removeFromParent(PXTreeNode* node)
{
    PXTreeNode* parent = node->getParent();
    const int row = parent->getIndex(node);
    beginRemoveRows(indexOf(parent), row, row);
    // Holding the node in a local keeps it alive until after endRemoveRows, so views never deal
    // with a deleted node during the notices.
    std::unique_ptr<PXTreeNode> gone = parent->removeAt(row);
    endRemoveRows();
}

void NetworkTreeModel::removeNode(Network* network, Node* device)
{
    if (DeviceTreeNode* node = getNodeFor(network, device))
        removeFromParent(node);
}

void NetworkTreeModel::removeNode(Network* network)
{
    if (NetworkNode* node = getNodeFor(network))
        removeFromParent(node);
}

void NetworkTreeModel::removeChildNodesFor(PXTreeNode* node)
{
    if (!node || node->getChildCount() == 0)
        return;
    removeChildRows(node, 0, node->getChildCount() - 1);
}

PXTreeNode* NetworkTreeModel::removeChildNodesFor(Network* network, Node* device)
{
    DeviceTreeNode* node = getNodeFor(network, device);
    // A device without a row gives null here, which the other overload accepts.
    removeChildNodesFor(node);
    return node;
}

void NetworkTreeModel::addNetworkNode(std::unique_ptr<PXTreeNode> node)
{
    std::vector<std::unique_ptr<PXTreeNode>> one;
    one.push_back(std::move(node));
    appendChildren(root_.get(), std::move(one));
}

void NetworkTreeModel::addDeviceNode(Network* network, std::unique_ptr<PXTreeNode> node)
{
    NetworkNode* net = getNodeFor(network);
    // Without a network row the new node is simply destroyed with its unique_ptr.
    if (!net)
        return;
    std::vector<std::unique_ptr<PXTreeNode>> one;
    one.push_back(std::move(node));
    appendChildren(net, std::move(one));
}

void NetworkTreeModel::appendChildren(PXTreeNode* parent, std::vector<std::unique_ptr<PXTreeNode>> children)
{
    // An empty list must stop here: the last row would come before the first, which
    // beginInsertRows does not accept.
    if (children.empty())
        return;
    const int first = parent->getChildCount();
    // Both ends are inclusive. With 3 children present and 2 to add, the notice names rows 3 to 4.
    beginInsertRows(indexOf(parent), first, first + int(children.size()) - 1);
    for (auto& child : children)
        parent->add(std::move(child));
    endInsertRows();
}

void NetworkTreeModel::removeChildRows(PXTreeNode* parent, int first, int last)
{
    beginRemoveRows(indexOf(parent), first, last);
    std::vector<std::unique_ptr<PXTreeNode>> gone;
    // Going from the last row down leaves the numbers of the rows still to be removed unchanged:
    // for 2 to 4 it takes 4, 3, 2. The nodes are destroyed on return, after the end notice.
    for (int i = last; i >= first; --i)
        gone.push_back(parent->removeAt(i));
    endRemoveRows();
}

bool NetworkTreeModel::sameRow(const PXTreeNode& a, const PXTreeNode& b)
{
    // The casts below rely on both rows being of the same kind.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case PXTreeNode::Kind::Network:
        return static_cast<const NetworkNode&>(a).getNetwork() == static_cast<const NetworkNode&>(b).getNetwork();
    case PXTreeNode::Kind::Device:
        return static_cast<const DeviceTreeNode&>(a).getDevice() == static_cast<const DeviceTreeNode&>(b).getDevice();
    case PXTreeNode::Kind::Interface:
        return static_cast<const InterfaceTreeNode&>(a).getInterface()
            == static_cast<const InterfaceTreeNode&>(b).getInterface();
    case PXTreeNode::Kind::SubInterface:
        return static_cast<const SubInterfaceNode&>(a).getSubInterface()
            == static_cast<const SubInterfaceNode&>(b).getSubInterface();
    case PXTreeNode::Kind::Line:
        break;
    }
    return a.text() == b.text();
}

// Only such a row can be rewritten by text alone; one with children or an object behind it has
// more to carry over.
bool NetworkTreeModel::isPlainLine(const PXTreeNode& node)
{
    return node.kind() == PXTreeNode::Kind::Line && node.getChildCount() == 0;
}

bool NetworkTreeModel::matchesLater(const PXTreeNode& node, const std::vector<std::unique_ptr<PXTreeNode>>& fresh,
                                    const std::unique_ptr<PXTreeNode>* from)
{
    // `from` must point into `fresh`, as its distance from the start gives the position. Rows
    // before it may already have been moved out and be null, so the search may only look after it.
    for (auto it = fresh.begin() + (from - fresh.data()) + 1; it != fresh.end(); ++it) {
        if (sameRow(node, **it))
            return true;
    }
    return false;
}

// Before each step, rows 0 to i - 1 already are the first i rows of `fresh`. From old lines a, b,
// c and fresh a, c, d: a is kept, c is found at row 2 so b is removed, and d is inserted at row 2.
// Rows that swap places are not moved: from a, b to b, a, the old a is removed and a new one
// inserted, so its open state is lost.
void NetworkTreeModel::replaceChildren(PXTreeNode* parent, std::vector<std::unique_ptr<PXTreeNode>> fresh,
                                       std::vector<PXTreeNode*>* inserted)
{
    int i = 0;
    for (auto& row : fresh) {
        int match = -1;
        for (int k = i; k < parent->getChildCount(); ++k) {
            if (sameRow(*parent->getChildAt(k), *row)) {
                match = k;
                break;
            }
        }
        // The old line is overwritten only if no later fresh row wants it. With old line a and
        // fresh x, a, overwriting a with x would lose it; instead x is inserted before it and a is
        // kept on the next turn.
        if (match < 0 && i < parent->getChildCount() && isPlainLine(*parent->getChildAt(i)) && isPlainLine(*row)
            && !matchesLater(*parent->getChildAt(i), fresh, &row)) {
            // A line whose text changed (an address, a name) is rewritten in place.
            PXTreeNode* line = parent->getChildAt(i);
            line->setText(row->text());
            rowChanged(line);
        } else if (match < 0) {
            beginInsertRows(indexOf(parent), i, i);
            // The address is taken before the move empties `row`; the node itself stays where it
            // is in memory.
            PXTreeNode* raw = row.get();
            parent->insert(std::move(row), i);
            endInsertRows();
            if (inserted)
                inserted->push_back(raw);
        } else {
            // Old rows skipped on the way to the match have no place before it any more. Once they
            // are gone, the match sits at row i.
            if (match > i)
                removeChildRows(parent, i, match - 1);
            PXTreeNode* kept = parent->getChildAt(i);
            // This must be noted before the recursive call fills the row.
            const bool wasEmpty = kept->getChildCount() == 0;
            std::vector<std::unique_ptr<PXTreeNode>> below;
            // Taking the first child each time keeps the order and clears each child's parent link
            // before it is handed on.
            while (row->getChildCount() > 0)
                below.push_back(row->removeAt(0));
            // `inserted` is not passed down, so only rows directly under `parent` are reported.
            replaceChildren(kept, std::move(below));
            if (inserted && wasEmpty && kept->getChildCount() > 0)
                inserted->push_back(kept);
        }
        ++i;
    }
    // Old rows left past the end of `fresh` are in none of its rows.
    if (i < parent->getChildCount())
        removeChildRows(parent, i, parent->getChildCount() - 1);
}

QModelIndex NetworkTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const PXTreeNode* p = nodeOf(parent);
    if (column != 0 || row < 0 || row >= p->getChildCount())
        return {};
    return createIndex(row, 0, p->getChildAt(row));
}

QModelIndex NetworkTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // A row directly under the root gets the invalid index, which is how Qt marks the top level.
    return indexOf(nodeOf(child)->getParent());
}

int NetworkTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return nodeOf(parent)->getChildCount();
}

int NetworkTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant NetworkTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const PXTreeNode* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->text();
    case KindRole:
        return int(node->kind());
    case ColorRole:
        return node->kind() == PXTreeNode::Kind::Interface
            ? QVariant(uint(static_cast<const InterfaceTreeNode*>(node)->getColor().rgb()))
            : QVariant(uint(0));
    case IconRole:
        return node->getIcon();
    case BoldRole:
        return node->kind() == PXTreeNode::Kind::Device;
    default:
        return {};
    }
}

Qt::ItemFlags NetworkTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kv
