/*
 * Builds the rows of a template in two passes and then keeps their ticks consistent. The first
 * pass turns the criteria into a tree of AssessmentTreeNode objects owned through root_, leaving
 * out headings that end up with no rows. The second pass, mirror(), gives each node a view item
 * and puts the node's panel into it, so it has to run once the node tree is complete. Ticks come
 * back through the callback that createNode() hands to each node, and spread over the node tree
 * rather than over the view items. The mode given to the constructor decides which rows exist, so
 * it must be settled before building.
 */
#include "client/assessment/AssessmentCriteriaTree.h"

#include "client/assessment/AssessmentTreeNode.h"
#include "client/widgets/PXAction.h"
#include "util/Logging.h"

#include <QHeaderView>
#include <QWidget>

namespace kv {

namespace {

auto logger = logging::getLogger("AssessmentCriteriaTree");

using C = AssessmentCriteria;

// The order here is the order in which the device groups appear under the root.
const QLatin1String KINDS[] = {C::HOST, C::ROUTER2600, C::SWITCH1900, C::SWITCH2950, C::SWITCH3550};

}  // namespace

// The criteria pointer must not be null, since the body reads it at once. It does so through
// criteria_ because the parameter has already been moved from.
AssessmentCriteriaTree::AssessmentCriteriaTree(std::shared_ptr<AssessmentCriteria> criteria,
                                               TemplateEditorSession* session, bool selectMode)
    : criteria_(std::move(criteria)), session_(session), selectMode_(selectMode)
{
    KV_LOG_INFO(logger, criteria_->toString());
    initialize();
}

AssessmentCriteriaTree::~AssessmentCriteriaTree()
{
    // The rows' panels belong to the view; they go with it, then the rows.
    clear();
    // Members are destroyed before the QTreeWidget base, so without the clear() above the view
    // items would outlive the nodes they were built from.
    root_.reset();
}

void AssessmentCriteriaTree::initialize()
{
    root_ = createAtn(C::NETWORK, C::NETWORK);
    createNodes(root_.get());
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Row panels differ in height, so the view has to ask each row for its own size hint.
    setUniformRowHeights(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // Runs over the finished node tree; a node added after this call would have no view item.
    mirror(root_.get(), nullptr);
    if (QTreeWidgetItem* top = topLevelItem(0))
        top->setExpanded(true);
    // This connection only logs; ticks travel through the node callback instead.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [] { KV_LOG_INFO(logger, QStringLiteral("valueChanged")); });
}

// Recurses parent first, because a child's view item is created inside its parent's item. The item
// also has to be in the tree before setItemWidget() can attach the panel, which the view then
// owns.
void AssessmentCriteriaTree::mirror(AssessmentTreeNode* node, QTreeWidgetItem* parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setTreeItem(item);
    QWidget* panel = node->getPanel();
    // Keeps a row at least 20 pixels high: a panel hint of 14 gives 20, a hint of 32 stays 32.
    item->setSizeHint(0, QSize(panel->sizeHint().width(), std::max(20, panel->sizeHint().height())));
    setItemWidget(item, 0, panel);
    for (const auto& child : node->children())
        mirror(child.get(), item);
}

// The callback captures this tree, which owns the nodes and so must outlive them. The session
// passed on is null when the tree was built from the criteria alone.
std::unique_ptr<AssessmentTreeNode> AssessmentCriteriaTree::createNode(const std::shared_ptr<AssessmentCriteriaItem>& item)
{
    return std::make_unique<AssessmentTreeNode>(
        [this](AssessmentTreeNode* node, bool selected) { itemStateChanged(node, selected); }, item, session_,
        selectMode_);
}

// Used for headings and for device, port and protocol rows: the item is made just for the row and
// is not one of the items held by criteria_.
std::unique_ptr<AssessmentTreeNode> AssessmentCriteriaTree::createAtn(const QString& key, const QString& label)
{
    return createNode(std::make_shared<AssessmentCriteriaItem>(key, label));
}

// A null item gets no row in either mode; an item that is not assessable gets one in select mode
// only.
bool AssessmentCriteriaTree::displayNode(const AssessmentCriteriaItem* item) const
{
    return item && (selectMode_ || item->isAssessable());
}

// Decides whether an interface, sub-interface or protocol gets a row. Devices are not tested with
// it; createDeviceNode() judges them by their ticked rows.
bool AssessmentCriteriaTree::hasContent(const QString& key) const
{
    return criteria_->containsValue(criteria_->getValues(key), isValueMode());
}

void AssessmentCriteriaTree::addItemRows(AssessmentTreeNode* parent, const QString& key, bool withValues)
{
    const AssessmentItems* items = criteria_->getValues(key);
    if (!items)
        return;
    for (const auto& item : *items) {
        if (!displayNode(item.get()))
            continue;
        // Ownership moves into the parent here, so the returned plain pointer is what
        // createValues() works on.
        AssessmentTreeNode* row = parent->add(createNode(item));
        if (withValues)
            createValues(row);
    }
}

void AssessmentCriteriaTree::createNodes(AssessmentTreeNode* root)
{
    const AssessmentItems* network = criteria_->getNetwork();
    if (network && !network->empty()) {
        auto counts = createAtn(uiText(QStringLiteral("acTreeDeviceCountLbl")),
                                uiText(QStringLiteral("acTreeDeviceCountLbl")));
        // The last network item is kept out of the device count heading and goes directly under
        // the root. With 6 items, indexes 0 to 4 go under the heading and index 5 beside it.
        for (size_t i = 0; i + 1 < network->size(); ++i) {
            if (displayNode((*network)[i].get()))
                counts->add(createNode((*network)[i]));
        }
        // In values mode every count may have been filtered out; the heading is then dropped
        // instead of showing empty.
        if (counts->getChildCount() > 0)
            root->add(std::move(counts));
        if (displayNode(network->back().get()))
            root->add(createNode(network->back()));
    }
    for (const QLatin1String& kind : KINDS) {
        for (const QString& id : criteria_->getDevices(kind))
            createDeviceNode(root, kind, id);
    }
    // Has to follow all the additions, since it clears the tick of each inner row according to the
    // rows below it.
    checkAndDeselect(root);
}

// Adds the device's own items first, then interfaces, then protocols, which are built for
// ROUTER2600 only. In select mode the device is added whatever its ticks; in values mode it is
// added only if a ticked item lies below it, and is otherwise destroyed on return.
void AssessmentCriteriaTree::createDeviceNode(AssessmentTreeNode* parent, const QString& kind, const QString& id)
{
    const QString key = kind + id;
    auto device = createAtn(key, kind + QLatin1Char(' ') + id);
    const AssessmentItems* items = criteria_->getValues(key);
    // This block only logs; the rows themselves come from addItemRows() below.
    if (items) {
        KV_LOG_INFO(logger, QStringLiteral("key=") + key + QStringLiteral(" ary size=") + QString::number(items->size()));
        for (const auto& item : *items) {
            if (displayNode(item.get()))
                KV_LOG_INFO(logger, QStringLiteral("    ") + item->toString());
        }
    }
    addItemRows(device.get(), key, true);
    if (auto interfaces = createInterfaceNodes(kind, id))
        device->add(std::move(interfaces));
    if (kind == C::ROUTER2600) {
        if (auto protocols = createProtocolNodes(kind, id))
            device->add(std::move(protocols));
    }
    // Must be computed after the rows are added, as it looks at the device's children.
    const bool childSelected = isChildSelected(device.get());
    KV_LOG_INFO(logger, QStringLiteral(" device.getChildCount()=") + QString::number(device->getChildCount())
                            + QStringLiteral("  childSelected=") + (childSelected ? QStringLiteral("true")
                                                                                  : QStringLiteral("false")));
    if (device->getChildCount() == 0 || !childSelected) {
        device->setSelected(false);
        KV_LOG_INFO(logger, QStringLiteral(" DEVICE SELECTED FALSE"));
    }
    if (selectMode_) {
        parent->add(std::move(device));
    } else if (childSelected) {
        KV_LOG_INFO(logger, QStringLiteral("VALUE & CHILD SELECTED"));
        parent->add(std::move(device));
    }
}

std::unique_ptr<AssessmentTreeNode> AssessmentCriteriaTree::createInterfaceNodes(const QString& kind, const QString& id)
{
    const QString deviceKey = kind + id;
    // The heading reuses the device's key, so a device row and its headings can share one key;
    // findNode() depends on its visiting order to tell them apart.
    auto heading = createAtn(deviceKey, uiText(QStringLiteral("acTreeInterfacesLbl")));
    for (const QString& port : criteria_->getInterfaces(kind, id)) {
        if (hasContent(deviceKey + C::DELIM + port))
            heading->add(createInterfaceNode(kind, id, port));
    }
    // A null result tells the caller that there is nothing to add, so no empty heading appears.
    return heading->getChildCount() > 0 ? std::move(heading) : nullptr;
}

std::unique_ptr<AssessmentTreeNode> AssessmentCriteriaTree::createInterfaceNode(const QString& kind, const QString& id,
                                                                                const QString& port)
{
    const QString key = kind + id + C::DELIM + port;
    auto row = createAtn(key, port);
    addItemRows(row.get(), key, true);
    if (auto subs = createSubInterfaceNodes(kind, id, port))
        row->add(std::move(subs));
    return row;
}

std::unique_ptr<AssessmentTreeNode> AssessmentCriteriaTree::createSubInterfaceNodes(const QString& kind,
                                                                                    const QString& id,
                                                                                    const QString& port)
{
    const QString portKey = kind + id + C::DELIM + port;
    auto heading = createAtn(portKey, uiText(QStringLiteral("acTreeSubInterfacesLbl")));
    for (const QString& sub : criteria_->getSubInterfaces(kind, id, port)) {
        const QString key = portKey + C::DELIM + sub;
        if (!hasContent(key))
            continue;
        auto row = createAtn(key, sub);
        // Sub-interface items get no rows for their child items, unlike those of devices, ports
        // and protocols.
        addItemRows(row.get(), key, false);
        heading->add(std::move(row));
    }
    return heading->getChildCount() > 0 ? std::move(heading) : nullptr;
}

std::unique_ptr<AssessmentTreeNode> AssessmentCriteriaTree::createProtocolNodes(const QString& kind, const QString& id)
{
    const QString deviceKey = kind + id;
    auto heading = createAtn(deviceKey, uiText(QStringLiteral("acTreeProtocolsLbl")));
    for (const QString& protocol : criteria_->getProtocols(kind, id)) {
        const QString key = deviceKey + C::DELIM + protocol;
        if (!hasContent(key))
            continue;
        auto row = createAtn(key, protocol);
        addItemRows(row.get(), key, true);
        heading->add(std::move(row));
    }
    return heading->getChildCount() > 0 ? std::move(heading) : nullptr;
}

// Does nothing in select mode. Child items are added without the displayNode() test, so a child
// shows under its displayed parent even if it is not assessable itself; null children are skipped.
void AssessmentCriteriaTree::createValues(AssessmentTreeNode* node)
{
    if (selectMode_ || !node->getAssessmentCriteriaItem()->hasChildren())
        return;
    for (const auto& child : *node->getAssessmentCriteriaItem()->getChildren()) {
        if (!child)
            continue;
        AssessmentTreeNode* row = node->add(createNode(child));
        createValues(row);
    }
}

// Works bottom up and only clears ticks, never sets them. An inner row loses its tick when none of
// its direct children is ticked after their own check. Leaf children are read but left alone; the
// leaf branch matters for a root without rows.
void AssessmentCriteriaTree::checkAndDeselect(AssessmentTreeNode* node)
{
    if (node->isLeaf()) {
        node->setSelected(false);
        return;
    }
    bool anySelected = false;
    for (const auto& child : node->children()) {
        if (!child->isLeaf())
            checkAndDeselect(child.get());
        anySelected = anySelected || child->isSelected();
    }
    if (!anySelected)
        node->setSelected(false);
}

// Only leaves count, and only those whose item has an index of 0 or more. An inner row's own tick
// is ignored: a ticked port whose leaves are all unticked gives false.
bool AssessmentCriteriaTree::isChildSelected(const AssessmentTreeNode* node) const
{
    for (const auto& child : node->children()) {
        KV_LOG_INFO(logger, QStringLiteral("                node.isSelected()=")
                                + (child->isSelected() ? QStringLiteral("true") : QStringLiteral("false"))
                                + QStringLiteral("  ") + child->getAssessmentCriteriaItem()->toString());
        if (child->isLeaf()) {
            if (child->isSelected() && child->getAssessmentCriteriaItem()->getIdx() >= 0) {
                KV_LOG_INFO(logger, QStringLiteral("                   SELECTED #1"));
                return true;
            }
        } else if (isChildSelected(child.get())) {
            KV_LOG_INFO(logger, QStringLiteral("                   SELECTED #2"));
            return true;
        }
    }
    return false;
}

bool AssessmentCriteriaTree::isAssessableItemSelected() const
{
    return isChildSelected(root_.get());
}

void AssessmentCriteriaTree::deselect(AssessmentTreeNode* node)
{
    for (const auto& child : node->children())
        deselect(child.get());
    node->setSelected(false);
}

void AssessmentCriteriaTree::selectChildren(AssessmentTreeNode* node, bool selected)
{
    KV_LOG_INFO(logger, QStringLiteral("select children ") + node->getAssessmentCriteriaItem()->toString());
    node->setSelected(selected);
    for (const auto& child : node->children())
        selectChildren(child.get(), selected);
}

void AssessmentCriteriaTree::selectParent(AssessmentTreeNode* node)
{
    for (AssessmentTreeNode* p = node->parentNode(); p; p = p->parentNode())
        p->setSelected(true);
}

// Ticking spreads down and up, unticking only down. If a device has two ticked items and both are
// unticked one by one, the device row keeps its tick, yet isAssessableItemSelected() does not
// count it because it looks at leaves.
void AssessmentCriteriaTree::itemStateChanged(AssessmentTreeNode* node, bool selected)
{
    if (!node)
        return;
    KV_LOG_INFO(logger, QStringLiteral("node = ") + node->getAssessmentCriteriaItem()->toString());
    if (node->treeItem())
        setCurrentItem(node->treeItem());
    if (selected) {
        KV_LOG_INFO(logger, QStringLiteral("ItemEvent.SELECTED"));
        selectChildren(node, true);
        selectParent(node);
        node->setSelected(true);
    } else {
        KV_LOG_INFO(logger, QStringLiteral("ItemEvent.DESELECTED"));
        selectChildren(node, false);
    }
    viewport()->update();
}

void AssessmentCriteriaTree::expandNode(AssessmentTreeNode* node, bool expand)
{
    if (!node || node->isLeaf())
        return;
    for (const auto& child : node->children())
        expandNode(child.get(), expand);
    if (!node->treeItem())
        return;
    // The root is left open on collapse, so collapsing from the root still shows the rows directly
    // beneath it.
    if (expand)
        node->treeItem()->setExpanded(true);
    else if (node != root_.get())
        node->treeItem()->setExpanded(false);
}

// Expands the ancestors only; the node's own expansion stays as it is. A null node just causes a
// repaint.
void AssessmentCriteriaTree::revealNode(AssessmentTreeNode* node)
{
    for (AssessmentTreeNode* p = node ? node->parentNode() : nullptr; p; p = p->parentNode()) {
        if (p->treeItem())
            p->treeItem()->setExpanded(true);
    }
    if (node && node->treeItem())
        scrollToItem(node->treeItem());
    viewport()->update();
}

// Tests a row before its children, so a device key finds the device row and not the headings below
// it that carry the same key.
AssessmentTreeNode* AssessmentCriteriaTree::findNode(const QString& key) const
{
    std::function<AssessmentTreeNode*(AssessmentTreeNode*)> walk = [&](AssessmentTreeNode* node) -> AssessmentTreeNode* {
        if (node->getAssessmentCriteriaItem()->getKey() == key)
            return node;
        for (const auto& child : node->children()) {
            if (AssessmentTreeNode* found = walk(child.get()))
                return found;
        }
        return nullptr;
    };
    return root_ ? walk(root_.get()) : nullptr;
}

}  // namespace kv
