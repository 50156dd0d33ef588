#pragma once

#include "assessment/AssessmentCriteriaItem.h"
#include "assessment/AssessmentValue.h"
#include "network/packet/AccessList.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
class QWidget;

namespace kv {

class Network;
class PXImageButton;
class TemplateEditorSession;

// One row of the template item tree: a template item, its row panel and, in
// values mode, its value editors. Ticks, Randomize and Remove go straight
// into the item; typed values stay in the editors until the template dialog
// reads them back. The node keeps the row's modified and error marks.
class AssessmentTreeNode : public QObject {
public:
    // A user's tick on a row's tick box: the node and its new state.
    using TickListener = std::function<void(AssessmentTreeNode*, bool)>;

    static constexpr int TXT_SIZE = 22;
    static constexpr int IPA_SIZE = 20;

    // One entry of a value drop-down: the name shown and the value it stands for.
    class ComboItem {
    public:
        ComboItem(const QString& name, const AssessmentValue& value) : name_(name), value_(value) {}
        const QString& getName() const { return name_; }
        const AssessmentValue& getValue() const { return value_; }
        QString toString() const { return name_; }
        // By value, not by name.
        int compareTo(const ComboItem& other) const;

    private:
        QString name_;
        AssessmentValue value_;
    };

    static QColor modifiedColor();
    static QColor errorColor();

    AssessmentTreeNode(TickListener listener, std::shared_ptr<AssessmentCriteriaItem> item,
                       TemplateEditorSession* session, bool selectMode);
    AssessmentTreeNode(TickListener listener, std::shared_ptr<AssessmentCriteriaItem> item)
        : AssessmentTreeNode(std::move(listener), std::move(item), nullptr, true)
    {
    }
    ~AssessmentTreeNode() override;

    // ---- tree structure ----
    AssessmentTreeNode* parentNode() const { return parent_; }
    const std::vector<std::unique_ptr<AssessmentTreeNode>>& children() const { return children_; }
    int getChildCount() const { return static_cast<int>(children_.size()); }
    AssessmentTreeNode* childAt(int i) const { return children_.at(static_cast<size_t>(i)).get(); }
    bool isLeaf() const { return children_.empty(); }
    AssessmentTreeNode* add(std::unique_ptr<AssessmentTreeNode> child);
    QTreeWidgetItem* treeItem() const { return treeItem_; }
    void setTreeItem(QTreeWidgetItem* item) { treeItem_ = item; }

    // ---- state ----
    void setSelected(bool selected);
    bool isSelected() const;
    void setRemoveSelected(bool selected);
    void setRandomSelected(bool selected);
    void setModified(bool modified);
    void setError();
    bool isModified() const { return modified_; }
    bool isError() const { return error_; }
    bool isSelectMode() const { return selectMode_; }
    bool isValueMode() const { return !selectMode_; }
    void setDataObject(const std::optional<AccessListEntry>& entry) { dataObject_ = entry; }
    const std::optional<AccessListEntry>& getDataObject() const { return dataObject_; }
    // The entry the row was built with (access-list rows).
    const std::shared_ptr<AccessListEntry>& getBuiltEntry() const { return builtEntry_; }
    // The access-list entry is of a standard list: the key's third part reads 1.
    bool isStandardAccessList() const;

    // ---- parts ----
    // Builds the value editors from the item's value in the network, in display order.
    std::vector<QWidget*> getValueComponents(AssessmentCriteriaItem& item, Network* network);
    AssessmentCriteriaItem* getAssessmentCriteriaItem() const { return item_.get(); }
    const std::shared_ptr<AssessmentCriteriaItem>& item() const { return item_; }
    QWidget* getPanel() const { return pnl_; }
    QCheckBox* getSelectCheckBox() const { return selectCheckbox_; }
    QCheckBox* getRandomCheckBox() const { return randomCheckbox_; }
    QCheckBox* getRemoveCheckBox() const { return removeCheckbox_; }
    QLabel* getNameLabel() const { return lbl_; }
    QLabel* getLabel() const { return label_; }
    QLineEdit* getTextField() const { return txtFld_; }
    QLineEdit* getTextField2() const { return txtFld2_; }
    QLineEdit* getTextField3() const { return txtFld3_; }
    QLineEdit* getTextField4() const { return txtFld4_; }
    QComboBox* getComboBox() const { return comboBox_; }
    QComboBox* getBooleanComboBox() const { return booleanComboBox_; }
    QDoubleSpinBox* getSpinner() const { return spinner_; }
    QDoubleSpinBox* getSpinner2() const { return spinner2_; }
    PXImageButton* getEditButton() const { return editButton_; }
    // The entries of the value drop-down, in their shown order.
    const std::vector<ComboItem>& comboItems() const { return comboItems_; }
    // The selected entry of the value drop-down, or none.
    const ComboItem* selectedComboItem() const;
    Network* getMasterNetwork() const;
    Network* getGeneratedNetwork() const;
    TemplateEditorSession* getExamora() const { return session_; }

    // Opens the access-list entry editor, as the edit button does.
    void editAccessListEntry();
    // Selects the first drop-down entry whose value equals `value`; the first entry when none does.
    void selectComboValue(const AssessmentValue& value);

    // The value text of a part: "null" for none.
    static QString partText(const AssessmentValue& value);
    // The elements of a list value (an address array's places as addresses or none).
    static std::vector<AssessmentValue> elements(const AssessmentValue& value);
    static std::optional<qint64> number(const AssessmentValue& value);

private:
    void enableComponents(bool enabled);
    QLineEdit* buildTextField(const QString& text, int columns, bool modified);
    // The network and mask fields of an OSPF or BGP statement; none marks the item broken.
    void buildNetworkFields(const OspfNetwork* network, bool modified);
    QDoubleSpinBox* buildSpinner(const std::optional<qint64>& value, qint64 min, qint64 max, bool modified);
    QComboBox* buildComboBox(const AssessmentValue& value, const QStringList& names,
                             const std::vector<AssessmentValue>& values, bool modified);
    QComboBox* buildBooleanComboBox(const std::optional<bool>& value, const QStringList& names, bool modified);
    static QString getLongestValue(const QStringList& names);
    void setBackground(const QColor& color);
    QComboBox* possibleValuesCombo(AssessmentCriteriaItem& item, const AssessmentValue& value, bool modified);

    bool selectMode_;
    bool modified_ = false;
    bool error_ = false;
    // The editors found the value outside what they can show (limits, list, parts).
    bool broken_ = false;
    std::shared_ptr<AssessmentCriteriaItem> item_;
    TemplateEditorSession* session_;
    AssessmentTreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<AssessmentTreeNode>> children_;
    QTreeWidgetItem* treeItem_ = nullptr;

    QWidget* pnl_ = nullptr;
    QLabel* lbl_ = nullptr;
    QCheckBox* selectCheckbox_ = nullptr;
    QCheckBox* randomCheckbox_ = nullptr;
    QCheckBox* removeCheckbox_ = nullptr;
    QLineEdit* txtFld_ = nullptr;
    QLineEdit* txtFld2_ = nullptr;
    QLineEdit* txtFld3_ = nullptr;
    QLineEdit* txtFld4_ = nullptr;
    QComboBox* booleanComboBox_ = nullptr;
    QComboBox* comboBox_ = nullptr;
    QDoubleSpinBox* spinner_ = nullptr;
    QDoubleSpinBox* spinner2_ = nullptr;
    QLabel* label_ = nullptr;
    PXImageButton* editButton_ = nullptr;
    std::vector<ComboItem> comboItems_;
    std::shared_ptr<AccessListEntry> builtEntry_;
    std::optional<AccessListEntry> dataObject_;
};

}  // namespace kv
