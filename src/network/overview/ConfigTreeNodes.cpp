/*
 * Keeps each node's parent link and row number in step with its parent's child list as children
 * come and go. Both insert and removeAt finish by renumbering from the changed place on, and add
 * is an insert at the end. The row classes read their text from the network, device or
 * sub-interface they point to, which they do not own.
 */
#include "network/overview/ConfigTreeNodes.h"

#include "network/Network.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/port/SubInterface.h"

namespace kv {

// Rows before `index` keep their numbers. After row 1 of 4 is removed, the old rows 2 and 3 become
// 1 and 2.
void PXTreeNode::renumberFrom(int index)
{
    for (std::size_t i = std::size_t(index); i < children_.size(); ++i)
        children_[i]->row_ = int(i);
}

void PXTreeNode::insert(std::unique_ptr<PXTreeNode> child, int index)
{
    child->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
    renumberFrom(index);
}

std::unique_ptr<PXTreeNode> PXTreeNode::removeAt(int index)
{
    // A bad index throws here, before anything has changed. The pointer must be moved out before
    // the erase, which would otherwise destroy the node.
    std::unique_ptr<PXTreeNode> out = std::move(children_.at(std::size_t(index)));
    children_.erase(children_.begin() + index);
    out->parent_ = nullptr;
    out->row_ = -1;
    renumberFrom(index);
    return out;
}

PXTreeNode* PXTreeNode::add(std::unique_ptr<PXTreeNode> child)
{
    PXTreeNode* raw = child.get();
    insert(std::move(child), getChildCount());
    return raw;
}

NetworkNode::NetworkNode(Network* network) : network_(network)
{
    initIcon(iconName);
}

QString NetworkNode::text() const
{
    return network_->getName();
}

DeviceTreeNode::DeviceTreeNode(Node* device) : device_(device)
{
    initIcon(iconName);
}

QString DeviceTreeNode::text() const
{
    return device_->getName();
}

Network* DeviceTreeNode::getNetwork() const
{
    const PXTreeNode* parent = getParent();
    return parent && parent->kind() == Kind::Network ? static_cast<const NetworkNode*>(parent)->getNetwork() : nullptr;
}

Color InterfaceTreeNode::getColor() const
{
    return nodeInterface_->isRunning() ? RUNNING_COLOR : STOPPED_COLOR;
}

SubInterfaceNode::SubInterfaceNode(SubInterface* subInterface)
    : PXTreeNode(getNameFor(*subInterface)), subInterface_(subInterface)
{
}

QString SubInterfaceNode::getNameFor(const SubInterface& subInterface)
{
    return QStringLiteral("0/") + subInterface.getNamePostSlash();
}

}  // namespace kv
