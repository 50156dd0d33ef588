#pragma once

#include "assessment/AssessmentCriteria.h"

#include <QTreeWidget>

#include <memory>

namespace kv {

class AssessmentTreeNode;
class TemplateEditorSession;

// One assessment template as a tree of rows under "Network": device counts,
// devices, their interfaces, sub-interfaces and protocols. In select mode
// every item shows with a tick box, and ticks spread down to the rows below
// and up to the root; in values mode only the assessed items show, with their
// value editors. A tick goes straight into the item's assessable flag.
class AssessmentCriteriaTree : public QTreeWidget {
public:
    AssessmentCriteriaTree(std::shared_ptr<AssessmentCriteria> criteria, TemplateEditorSession* session,
                           bool selectMode);
    explicit AssessmentCriteriaTree(std::shared_ptr<AssessmentCriteria> criteria)
        : AssessmentCriteriaTree(std::move(criteria), nullptr, true)
    {
    }
    ~AssessmentCriteriaTree() override;

    bool isSelectMode() const { return selectMode_; }
    bool isValueMode() const { return !selectMode_; }
    // Some template item in the tree is ticked.
    bool isAssessableItemSelected() const;
    // Unticks every row below the node, each after the rows below it, then the node.
    void deselect(AssessmentTreeNode* node);
    // Sets the node and every row below it, a row before its children.
    void selectChildren(AssessmentTreeNode* node, bool selected);
    // In values mode: rows for the child items of the node's item.
    void createValues(AssessmentTreeNode* node);
    // The tick handler: a user's tick on a row's box.
    void itemStateChanged(AssessmentTreeNode* node, bool selected);

    AssessmentTreeNode* getRoot() const { return root_.get(); }
    AssessmentCriteria* getAssessmentCriteria() const { return criteria_.get(); }
    TemplateEditorSession* getExamora() const { return session_; }
    // Expands (or collapses, but for the root) every inner row.
    void expandNode(AssessmentTreeNode* node, bool expand);
    // Expands the rows down to the node and shows it.
    void revealNode(AssessmentTreeNode* node);
    // The first row, depth first, whose item has that key; none when no row has it.
    AssessmentTreeNode* findNode(const QString& key) const;

private:
    void initialize();
    void createNodes(AssessmentTreeNode* root);
    void createDeviceNode(AssessmentTreeNode* parent, const QString& kind, const QString& id);
    std::unique_ptr<AssessmentTreeNode> createInterfaceNodes(const QString& kind, const QString& id);
    std::unique_ptr<AssessmentTreeNode> createInterfaceNode(const QString& kind, const QString& id,
                                                            const QString& port);
    std::unique_ptr<AssessmentTreeNode> createSubInterfaceNodes(const QString& kind, const QString& id,
                                                                const QString& port);
    std::unique_ptr<AssessmentTreeNode> createProtocolNodes(const QString& kind, const QString& id);
    std::unique_ptr<AssessmentTreeNode> createAtn(const QString& key, const QString& label);
    std::unique_ptr<AssessmentTreeNode> createNode(const std::shared_ptr<AssessmentCriteriaItem>& item);
    void addItemRows(AssessmentTreeNode* parent, const QString& key, bool withValues);
    bool displayNode(const AssessmentCriteriaItem* item) const;
    bool hasContent(const QString& key) const;
    void checkAndDeselect(AssessmentTreeNode* node);
    bool isChildSelected(const AssessmentTreeNode* node) const;
    void selectParent(AssessmentTreeNode* node);
    void mirror(AssessmentTreeNode* node, QTreeWidgetItem* parent);

    std::shared_ptr<AssessmentCriteria> criteria_;
    TemplateEditorSession* session_;
    bool selectMode_;
    std::unique_ptr<AssessmentTreeNode> root_;
};

}  // namespace kv
