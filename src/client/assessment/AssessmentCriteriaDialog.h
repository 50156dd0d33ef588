#pragma once

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentValue.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kv {

class AssessmentCriteriaTree;
class AssessmentTreeNode;
class BackgroundWorker;
class Network;
class TemplateEditorSession;

// The modal dialog of one assessment template. Template mode: its name,
// description and the tick tree of what it assesses. Values mode: the
// assessed items with value editors filled from the master network,
// Randomize and Remove per item, the counts of automatic changes, and the
// buttons that write the values into the template and the generated test
// network (and go on to save that network to a file).
class AssessmentCriteriaDialog : public QDialog {
public:
    static constexpr QLatin1String EXPAND_VALUES{"jqExpandValuesSetting"};
    static constexpr QLatin1String RANDOM_CHANGE_NUMBER{"jqDefaultRandomChangeNumber"};

    // Saves the generated test network to a file for Create test; true when saved.
    using TestNetworkSaver = std::function<bool(QWidget* owner)>;

    // Builds the dialog over the session's template of that name (a null name:
    // a new template). Values mode starts the copy of the master network.
    AssessmentCriteriaDialog(QWidget* owner, TemplateEditorSession* session, const QString& name, bool selectMode);
    AssessmentCriteriaDialog(QWidget* owner, TemplateEditorSession* session)
        : AssessmentCriteriaDialog(owner, session, QString(), true)
    {
    }
    ~AssessmentCriteriaDialog() override;

    // Build and show; they return when the dialog has closed.
    static int showSelectDialog(QWidget* owner, TemplateEditorSession* session, const QString& name);
    static int showValueDialog(QWidget* owner, TemplateEditorSession* session, const QString& name);

    // Where Create test saves the generated network; the assessment window installs it.
    static void setTestNetworkSaver(TestNetworkSaver saver);

    bool isSelectMode() const { return selectMode_; }
    bool isValueMode() const { return !selectMode_; }
    void setSelectMode(bool selectMode) { selectMode_ = selectMode; }
    bool isEdit() const { return !name_.isNull() && !name_.trimmed().isEmpty(); }
    AssessmentCriteriaTree* getTree() const { return tree_; }
    TemplateEditorSession* getExamora() const { return session_; }
    const std::shared_ptr<AssessmentCriteria>& getAssessmentCriteria() const { return criteria_; }
    const QString& getName() const { return name_; }
    // The copy of the master network for this opening is there.
    bool isCopyReady() const { return copyReady_; }
    // The items the last save attempt changed.
    const std::vector<std::shared_ptr<AssessmentCriteriaItem>>& modifiedItems() const { return modifiedAciList_; }

    // The buttons' actions.
    bool save();
    void createTest();
    void resetValues();
    void cancel();
    void refreshValueForAllNodes(AssessmentTreeNode* node);
    void setExpandValues(bool expand);

    // The value a row's editors hold, checked as saving checks it; a failed
    // check marks the row in error and throws AssessmentValueException.
    static AssessmentValue valueFromEditors(AssessmentTreeNode& node);
    // The network entity title check of the IS-IS title field.
    static bool isNetworkEntityTitle(const QString& text);

    QLineEdit* nameField() const { return nameFld_; }
    QLabel* nameLabel() const { return nameLbl_; }
    QPlainTextEdit* descriptionField() const { return descFld_; }
    QSpinBox* randomSpinner() const { return randomSpinner_; }
    QSpinBox* removeSpinner() const { return removeSpinner_; }
    QCheckBox* expandValuesBox() const { return expandBox_; }
    QAbstractButton* button(const QString& imageName) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class CopyWorker;
    void layOut();
    QWidget* buildTopPanel();
    QWidget* buildYouCanPanel();
    QWidget* buildButtons();
    void copyFinished(Network* copy, bool failed);
    bool validateFields();
    bool validateName();
    void setValueForModifiedNodes(AssessmentTreeNode* root);
    void showError(const QString& message);
    int clampedCount(int stored, const char* what) const;

    TemplateEditorSession* session_;
    QString name_;
    std::shared_ptr<AssessmentCriteria> criteria_;
    bool selectMode_;
    bool copyReady_ = false;
    std::vector<std::shared_ptr<AssessmentCriteriaItem>> modifiedAciList_;
    QLineEdit* nameFld_ = nullptr;
    QLabel* nameLbl_ = nullptr;
    QPlainTextEdit* descFld_ = nullptr;
    AssessmentCriteriaTree* tree_ = nullptr;
    QSpinBox* randomSpinner_ = nullptr;
    QSpinBox* removeSpinner_ = nullptr;
    QCheckBox* expandBox_ = nullptr;
    std::vector<QAbstractButton*> buttons_;
    std::unique_ptr<CopyWorker> copier_;
};

}  // namespace kv
