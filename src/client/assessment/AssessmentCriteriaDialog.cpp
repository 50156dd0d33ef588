/*
 * Runs one modal dialog in two modes over a template held by the editing session: choosing the
 * items to assess, or editing the values those items take in a test network. Value mode starts a
 * background copy of the master network, and saving stays blocked until the session has taken that
 * copy back on the UI thread. Saving validates first, writes the planned row values into the copy,
 * then stores the description and change counts in the template and accepts. Creating a test
 * builds on a successful save, then applies the random changes and removals and calls a
 * process-wide saver hook.
 */
#include "client/assessment/AssessmentCriteriaDialog.h"

#include "assessment/AssessmentValueException.h"
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentEditorSupport.h"
#include "client/assessment/AssessmentRowValues.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/assessment/TemplateEditorSession.h"
#include "client/widgets/Workers.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv {

namespace {

auto logger = logging::getLogger("AssessmentCriteriaDialog");

using C = AssessmentCriteria;
using Value = AssessmentValue;
using Reason = AssessmentValueException::Reason;

// A function-local static, so the hook is built on first use and does not depend on the
// initialization order of other source files. It stays an empty std::function until
// setTestNetworkSaver fills it, and createTest tests for that.
AssessmentCriteriaDialog::TestNetworkSaver& testNetworkSaver()
{
    static AssessmentCriteriaDialog::TestNetworkSaver saver;
    return saver;
}

QString text(const QString& key)
{
    return Resources::getInstance().get(key);
}

// The body goes into the markup unescaped, so this suits the program's own resource texts.
// Anything a user typed, such as the template name, goes through plainLabel instead.
QLabel* htmlLabel(const QString& body, bool bold = false)
{
    auto* label = new QLabel(QStringLiteral("<html>") + (bold ? QStringLiteral("<strong>") : QString()) + body
                             + (bold ? QStringLiteral("</strong>") : QString()) + QStringLiteral("</html>"));
    label->setTextFormat(Qt::RichText);
    label->setFont(applicationFont());
    return label;
}

QLabel* caption(const QString& key)
{
    auto* label = assessmenteditor::plainLabel(text(key) + QLatin1Char(':'));
    QFont font = applicationFont();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// Copies the master network on its own thread; the dialog hears of it on the UI thread.
class AssessmentCriteriaDialog::CopyWorker : public BackgroundWorker {
public:
    // The session pointer is kept beside the guarded dialog pointer because finished() hands the
    // copy to the session whether or not the dialog still exists.
    CopyWorker(AssessmentCriteriaDialog* dialog, std::function<std::shared_ptr<Network>()> job)
        : dialog_(dialog), session_(dialog->session_), job_(std::move(job))
    {
    }
    // The job runs on the worker: it must end before the job goes.
    ~CopyWorker() override { get(); }

protected:
    // Both branches yield the same shared_ptr type, which matters because the any_cast in
    // finished() needs an exact match. An empty job gives a null network, which is passed on
    // through finished() like any other result.
    std::any construct() override { return job_ ? job_() : std::shared_ptr<Network>(); }
    void finished() override
    {
        auto copy = std::any_cast<std::shared_ptr<Network>>(getValue());
        // The session gets the copy before the dialog is told, so by the time copyFinished enables
        // the buttons the session has already processed it. A null return is treated there as a
        // failure.
        Network* generated = session_->finishGeneratedCopy(std::move(copy));
        if (dialog_)
            dialog_->copyFinished(generated, false);
    }
    void failed(const QString&) override
    {
        if (dialog_)
            dialog_->copyFinished(nullptr, true);
    }

private:
    // A QPointer turns null when the dialog is destroyed, so a late callback skips the dialog
    // instead of calling into a dead object.
    QPointer<AssessmentCriteriaDialog> dialog_;
    TemplateEditorSession* session_;
    std::function<std::shared_ptr<Network>()> job_;
};

// Throws std::invalid_argument when the session is null or does not know the name, before any
// widget is built. The later steps rely on this: the layout code reads criteria_ without checking
// it again.
AssessmentCriteriaDialog::AssessmentCriteriaDialog(QWidget* owner, TemplateEditorSession* session,
                                                   const QString& name, bool selectMode)
    : QDialog(owner), session_(session), name_(name), selectMode_(selectMode)
{
    setModal(true);
    setWindowTitle(text(QStringLiteral("criteriaDialogTitle")));
    criteria_ = session_ ? session_->getCriteria(name_) : nullptr;
    if (!criteria_)
        throw std::invalid_argument("AssessmentCriteriaDialog: the session holds no such template");
    layOut();
    if (isValueMode()) {
        setWindowTitle(text(QStringLiteral("editValuesDialogTitle")));
        // Only the copy runs on the worker; the session takes it back on this thread.
        copier_ = std::make_unique<CopyWorker>(this, session_->startGeneratedCopy());
        copier_->start();
        if (Resources::getInstance().getBoolean(EXPAND_VALUES))
            tree_->expandNode(tree_->getRoot(), true);
    } else if (criteria_->getName().isNull() || criteria_->getName().isEmpty()) {
        // A template without a name is a new one, so the tree starts with its selection cleared
        // from the root down.
        tree_->deselect(tree_->getRoot());
    }
    adjustSize();
    GUIHelper::center(this);
    // The window is made 35 pixels wider than its layout asks for and then frozen: a layout width
    // of 600 becomes a fixed 635.
    resize(width() + 35, height());
    setFixedSize(size());
}

AssessmentCriteriaDialog::~AssessmentCriteriaDialog()
{
    // Waits for a copy still running; its result is the session's.
    copier_.reset();
}

// Blocks until the dialog closes. The result is QDialog::Accepted after a successful save and
// QDialog::Rejected after Cancel or closing the window.
int AssessmentCriteriaDialog::showSelectDialog(QWidget* owner, TemplateEditorSession* session, const QString& name)
{
    AssessmentCriteriaDialog dialog(owner, session, name, true);
    return dialog.exec();
}

// Blocks like the select variant. The dialog lives on this stack frame, so its members stay usable
// until exec() returns, even after accept() has hidden it; createTest depends on that.
int AssessmentCriteriaDialog::showValueDialog(QWidget* owner, TemplateEditorSession* session, const QString& name)
{
    AssessmentCriteriaDialog dialog(owner, session, name, false);
    return dialog.exec();
}

// Uses the same reader as the save path, so a caller sees the value that saving would take from
// this row.
AssessmentValue AssessmentCriteriaDialog::valueFromEditors(AssessmentTreeNode& node)
{
    return assessmentrow::editorValue(node);
}

bool AssessmentCriteriaDialog::isNetworkEntityTitle(const QString& text)
{
    return assessmentrow::isNetworkEntityTitle(text);
}

// Replaces the hook for every dialog in the process. Passing an empty function makes createTest
// fall back to its warning message.
void AssessmentCriteriaDialog::setTestNetworkSaver(TestNetworkSaver saver)
{
    testNetworkSaver() = std::move(saver);
}

// Brings a stored count into the spinner's range and logs when it had to change. With a maximum of
// 5, a stored 12 is shown as 5 and a stored -1 as 0. The template keeps its stored number until
// save() writes the spinner's value.
int AssessmentCriteriaDialog::clampedCount(int stored, const char* what) const
{
    // A negative setting is raised to 0 because std::clamp has undefined behaviour when its upper
    // bound is below its lower one.
    const int max = std::max(0, Resources::getInstance().getInt(RANDOM_CHANGE_NUMBER));
    const int shown = std::clamp(stored, 0, max);
    if (shown != stored)
        KV_LOG_WARN(logger, QStringLiteral("The template's stored count of ") + QLatin1String(what)
                                + QStringLiteral(" (") + QString::number(stored) + QStringLiteral(") lies outside 0 to ")
                                + QString::number(max) + QStringLiteral("; shown as ") + QString::number(shown));
    return shown;
}

void AssessmentCriteriaDialog::layOut()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    setPalette(palette);
    setAutoFillBackground(true);
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(buildTopPanel());
    tree_ = new AssessmentCriteriaTree(criteria_, session_, selectMode_);
    tree_->setMinimumSize(400, selectMode_ ? 300 : 287);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content->addWidget(tree_, 1);
    if (isValueMode()) {
        expandBox_ = new QCheckBox(text(QStringLiteral("jqExpandValues")));
        expandBox_->setObjectName(QStringLiteral("expandValues"));
        // The stored preference is set before the signal is connected, so loading it does not run
        // setExpandValues and write the preference back.
        expandBox_->setChecked(Resources::getInstance().getBoolean(EXPAND_VALUES));
        connect(expandBox_, &QCheckBox::toggled, this, [this](bool on) { setExpandValues(on); });
        content->addWidget(expandBox_);
    }
    content->addWidget(buildButtons());
}

// Creates either a fixed name label or a name field, and leaves the other pointer null.
// validateName and save use those pointers to tell an existing name from one being typed.
QWidget* AssessmentCriteriaDialog::buildTopPanel()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption(QStringLiteral("criteriaName")), 0, 0);
    const QString name = criteria_->getName();
    if (!name.isNull() && !name.isEmpty()) {
        // The name as typed, never read as markup.
        nameLbl_ = assessmenteditor::plainLabel(name);
        nameLbl_->setObjectName(QStringLiteral("name"));
        nameLbl_->setFont(applicationFont());
        grid->addWidget(nameLbl_, 0, 1);
    } else {
        nameFld_ = new QLineEdit;
        nameFld_->setObjectName(QStringLiteral("name"));
        nameFld_->setFont(applicationFont());
        // Room for about 20 average characters plus a margin: at 7 pixels per character the field
        // is 150 pixels wide.
        nameFld_->setFixedWidth(nameFld_->fontMetrics().averageCharWidth() * 20 + 10);
        grid->addWidget(nameFld_, 0, 1);
    }
    grid->addWidget(caption(QStringLiteral("criteriaDesc")), 0, 2);
    descFld_ = new QPlainTextEdit(criteria_->getDescription());
    descFld_->setObjectName(QStringLiteral("description"));
    descFld_->setFont(applicationFont());
    descFld_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    descFld_->setWordWrapMode(QTextOption::WordWrap);
    descFld_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    descFld_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // In value mode the description can be read but not edited, so the text that save() writes
    // back comes from the template itself.
    descFld_->setReadOnly(isValueMode());
    // About 30 average characters wide and two lines high; with 7-pixel characters and 15-pixel
    // lines that gives 226 by 42 pixels.
    descFld_->setFixedSize(descFld_->fontMetrics().averageCharWidth() * 30 + 16, descFld_->fontMetrics().lineSpacing() * 2 + 12);
    grid->addWidget(descFld_, 0, 3);
    grid->setColumnStretch(4, 1);
    auto* explanation = htmlLabel(text(isSelectMode() ? QStringLiteral("jqSelectExplanationTxt")
                                                      : QStringLiteral("jqEditValuesExplanationTxt")));
    grid->addWidget(explanation, 1, 0, 1, 5);
    if (isValueMode())
        grid->addWidget(buildYouCanPanel(), 2, 0, 1, 5);
    return panel;
}

QWidget* AssessmentCriteriaDialog::buildYouCanPanel()
{
    auto* panel = new QGroupBox(text(QStringLiteral("jqYouCanPnlTitle")));
    auto* grid = new QGridLayout(panel);
    // The order of the rows matters: the last two, at indexes 3 and 4, share their grid rows with
    // the random and removal spinners added below. Inserting a row above them means moving the
    // spinners too.
    const char* rows[][2] = {{"jqYouCanPnlChgTitle", "jqYouCanPnlChgDesc"},
                             {"jqYouCanPnlRndmTitle", "jqYouCanPnlRndmDesc"},
                             {"jqYouCanPnlRmvTitle", "jqYouCanPnlRmvDesc"},
                             {"jqYouCanPnlAutoRndmTitle", "jqYouCanPnlAutoRndmDesc"},
                             {"jqYouCanPnlAutoRmvTitle", "jqYouCanPnlAutoRmvDesc"}};
    const int max = std::max(0, Resources::getInstance().getInt(RANDOM_CHANGE_NUMBER));
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(htmlLabel(text(QLatin1String(rows[r][0])), true), r, 0);
        grid->addWidget(htmlLabel(text(QLatin1String(rows[r][1]))), r, 1);
    }
    randomSpinner_ = new QSpinBox;
    randomSpinner_->setObjectName(QStringLiteral("randomChanges"));
    randomSpinner_->setRange(0, max);
    randomSpinner_->setValue(clampedCount(criteria_->getNoOfRandomChanges(), "random changes"));
    removeSpinner_ = new QSpinBox;
    removeSpinner_->setObjectName(QStringLiteral("removeChanges"));
    removeSpinner_->setRange(0, max);
    removeSpinner_->setValue(clampedCount(criteria_->getNoOfRemoveChanges(), "removals"));
    grid->addWidget(randomSpinner_, 3, 2);
    grid->addWidget(removeSpinner_, 4, 2);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget* AssessmentCriteriaDialog::buildButtons()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(5);
    layout->addStretch();
    // The default template may not be overwritten from here, so its save button stays disabled in
    // both modes.
    const bool isDefault = criteria_->getName() == TemplateEditorSession::defaultCriteriaName();
    // Captures by reference are fine because the lambda runs only while this function does. The
    // click handler outlives it and therefore holds its own copy of the action.
    auto add = [&](const QString& name, bool enabled, std::function<void()> action, bool disabledImage = true) {
        auto* button = assessmenteditor::imageButton(name, true, disabledImage);
        button->setEnabled(enabled);
        connect(button, &QAbstractButton::clicked, this, [action] { action(); });
        layout->addWidget(button);
        buttons_.push_back(button);
    };
    if (isSelectMode()) {
        add(QStringLiteral("save"), !isDefault, [this] { save(); });
    } else {
        // Both write into the copy of the master network: not before it is there.
        add(QStringLiteral("savevalues"), false, [this] { save(); });
        add(QStringLiteral("createtest"), false, [this] { createTest(); });
        // Resetting reads from the master network and not from the copy, so this button works from
        // the start.
        add(QStringLiteral("resetvalues"), true, [this] { resetValues(); });
    }
    add(QStringLiteral("cancel"), true, [this] { cancel(); }, false);
    layout->addStretch();
    return row;
}

// Finds a button by the object name "button_" plus its image name. Callers must handle null, since
// select mode and value mode create different sets: "savevalues", for instance, does not exist in
// select mode.
QAbstractButton* AssessmentCriteriaDialog::button(const QString& imageName) const
{
    for (QAbstractButton* b : buttons_)
        if (b->objectName() == QStringLiteral("button_") + imageName)
            return b;
    return nullptr;
}

// Runs on the UI thread once the worker is done. On failure copyReady_ stays false and both
// writing buttons stay disabled, so the user can still look at values or cancel but not save.
void AssessmentCriteriaDialog::copyFinished(Network* copy, bool failed)
{
    if (!copy || failed) {
        KV_LOG_ERROR(logger, QStringLiteral("The copy of the master network for the values dialog failed"));
        showError(text(QStringLiteral("aveUnexpected")));
        return;
    }
    copyReady_ = true;
    const bool isDefault = criteria_->getName() == TemplateEditorSession::defaultCriteriaName();
    if (QAbstractButton* b = button(QStringLiteral("savevalues")))
        b->setEnabled(!isDefault);
    // Unlike saving values, creating a test is also offered for the default template.
    if (QAbstractButton* b = button(QStringLiteral("createtest")))
        b->setEnabled(true);
}

void AssessmentCriteriaDialog::showError(const QString& message)
{
    PXDialog::showMessageDialog(this, windowTitle(), PXDialog::MESSAGE_ERROR, message);
}

void AssessmentCriteriaDialog::closeEvent(QCloseEvent* e)
{
    // The event is accepted and then routed through cancel(), so closing the window gives the same
    // rejected result as the Cancel button.
    e->accept();
    cancel();
}

void AssessmentCriteriaDialog::cancel()
{
    reject();
}

bool AssessmentCriteriaDialog::validateName()
{
    // The checks run on the name without surrounding blanks, so a name made of spaces alone counts
    // as empty and "  Lab 1 " is compared as "Lab 1".
    const QString name = (nameFld_ ? nameFld_->text() : nameLbl_ ? nameLbl_->text() : QString()).trimmed();
    if (name.isEmpty()) {
        showError(text(QStringLiteral("invalidCriteriaName")));
        return false;
    }
    if (session_->containsCriteria(name) || name == TemplateEditorSession::defaultCriteriaName()) {
        if (!isEdit()) {
            showError(Resources::getInstance().getFormattedString(QStringLiteral("invalidCriteriaNameExists"),
                                                                  QVariant(name)));
            return false;
        }
        if (name != name_) {
            if (auto old = session_->getCriteria(name_))
                session_->removeCriteria(old);
        }
    }
    if (!tree_->isAssessableItemSelected()) {
        showError(text(QStringLiteral("noAssessableItemsSelected")));
        return false;
    }
    return true;
}

// In value mode this is more than a check: a true result means the values of all planned rows have
// already been written into the generated network. Exceptions from the row work end here as a
// message and a false result, which keeps the dialog open.
bool AssessmentCriteriaDialog::validateFields()
{
    if (isSelectMode())
        return validateName();
    try {
        setValueForModifiedNodes(tree_->getRoot());
        return true;
    } catch (const AssessmentValueException& e) {
        // The reason and the item's key only: the message may quote the value.
        KV_LOG_ERROR(logger, QStringLiteral("Problem setting value: ") + AssessmentValueException::reasonName(e.getReason())
                                 + QStringLiteral(" for ") + e.getKey());
        showError(e.getMessage().isEmpty() ? text(QStringLiteral("aveUnexpected")) : e.getMessage());
    } catch (const std::exception&) {
        KV_LOG_ERROR(logger, QStringLiteral("Problem setting value: an unexpected failure"));
        showError(text(QStringLiteral("aveUnexpected")));
    }
    return false;
}

// Works in two passes. The first walks the tree, parents before children, and plans a value for
// each row that is modified, random or to be removed; the second applies the plan in that same
// order. Failures leave by exception, with a row that fails its check or is refused by the network
// revealed and marked in the tree.
void AssessmentCriteriaDialog::setValueForModifiedNodes(AssessmentTreeNode* root)
{
    struct Planned {
        AssessmentTreeNode* node;
        Value value;
    };
    // Every row is read and checked first, so a failed check changes neither
    // the items nor the generated network.
    std::vector<Planned> planned;
    std::function<void(AssessmentTreeNode*)> walk = [&](AssessmentTreeNode* node) {
        AssessmentCriteriaItem& item = *node->getAssessmentCriteriaItem();
        if (node->isModified() || item.isRemove() || item.isRandom()) {
            const int type = item.getDataType();
            // An unknown data type stops the save unless the row is being removed, because a
            // removal needs no value to interpret.
            if (!AssessmentCriteriaItem::isKnownDataType(type) && !item.isRemove()) {
                // A hand-edited template: skipping the row would leave the
                // master's value in the test network.
                tree_->revealNode(node);
                node->setError();
                throw AssessmentValueException(AssessmentValueException::Reason::ERROR, item.getKey(), QString(),
                    Resources::getInstance().getFormattedString(QStringLiteral("jqUnknownDataType"),
                                                                QVariantList{item.getLabel(), QString::number(type)}));
            }
            if (!AssessmentCriteriaItem::isKnownDataType(type)) {
                planned.push_back({node, Value()});
            } else if (assessmentrow::writesNothing(type)) {
                // Types that write nothing are left out of the plan. DATA_TYPE_NONE is expected
                // here and passes silently, while the others are logged.
                if (type != C::DATA_TYPE_NONE)
                    KV_LOG_WARN(logger, QStringLiteral("Data Type ") + QString::number(type)
                                            + QStringLiteral(" not found."));
            } else if (item.isRemove()) {
                planned.push_back({node, Value()});
            } else if (item.isRandom()) {
                // The empty value is a placeholder; the random value is drawn in the second pass.
                // Because the removal test comes first, a row that is both random and to be
                // removed is handled as a removal.
                planned.push_back({node, Value()});
            } else {
                try {
                    planned.push_back({node, assessmentrow::editorValue(*node)});
                } catch (...) {
                    tree_->revealNode(node);
                    node->setError();
                    throw;
                }
            }
        }
        for (const auto& child : node->children())
            walk(child.get());
    };
    walk(root);

    Network* generated = session_->getGeneratedNetwork();
    for (Planned& p : planned) {
        AssessmentCriteriaItem& item = *p.node->getAssessmentCriteriaItem();
        // Set inside the loop, so a save with no planned rows does not mark the session as changed
        // here.
        session_->setChanged(true);
        // Taken before setValue replaces the current value, because the rollback below restores
        // from it. A row that was not modified, merely random or removed, records an empty old
        // value.
        item.setOldValue(p.node->isModified() ? item.getValue() : Value());
        if (!item.isRemove() && item.isRandom())
            p.value = session_->getRandomValue(item, assessmentrow::randomPattern(*p.node));
        try {
            item.setValue(generated, p.value);
        } catch (...) {
            // The device refused the value: the items changed so far get their old values back.
            for (const auto& changed : modifiedAciList_)
                changed->resetValue(changed->getOldValue());
            tree_->revealNode(p.node);
            p.node->setError();
            throw;
        }
        // Recorded only after the network took the value, so the rollback loop covers the rows
        // before the failing one and not the failing row itself. With three rows planned and the
        // third refused, the first two are reset.
        modifiedAciList_.push_back(p.node->item());
    }
}

// Returns false and leaves the dialog open when the copy is not ready or validation fails. The
// template's name, description and counts are touched only after validation has passed.
bool AssessmentCriteriaDialog::save()
{
    // Starts a fresh list for each attempt, so a rollback cannot reset items recorded by an
    // earlier save.
    modifiedAciList_.clear();
    if (isValueMode() && !copyReady_)
        return false;
    if (!validateFields())
        return false;
    if (nameFld_)
        criteria_->setName(nameFld_->text());
    criteria_->setDescription(descFld_->toPlainText());
    if (isValueMode()) {
        criteria_->setNoOfRandomChanges(randomSpinner_->value());
        criteria_->setNoOfRemoveChanges(removeSpinner_->value());
    } else {
        // The name and description are set before the session receives the template, so it is
        // added in its final form.
        session_->addCriteria(criteria_);
    }
    accept();
    return true;
}

// Needs a full save first, which also closes the dialog. The steps after it still use the members,
// and the owner serves as parent for what follows because this window is already hidden.
void AssessmentCriteriaDialog::createTest()
{
    if (!save())
        return;
    // save() has just copied both spinners into the template, so these are the numbers on screen.
    // Two random changes with no removals run the update; zero for both skips it.
    if (criteria_->getNoOfRandomChanges() > 0 || criteria_->getNoOfRemoveChanges() > 0)
        session_->updateValues(session_->getGeneratedNetwork(), *criteria_, true);
    QWidget* owner = parentWidget();
    if (const TestNetworkSaver& saver = testNetworkSaver()) {
        saver(owner);
        return;
    }
    PXDialog::showMessageDialog(owner, windowTitle(), PXDialog::MESSAGE_WARN, text(QStringLiteral("jqCreateTestNoSave")));
}

// Returns the rows to the master's values and the spinners to 0. The template's stored counts
// follow only when the user saves.
void AssessmentCriteriaDialog::resetValues()
{
    refreshValueForAllNodes(tree_->getRoot());
    if (randomSpinner_)
        randomSpinner_->setValue(0);
    if (removeSpinner_)
        removeSpinner_->setValue(0);
}

void AssessmentCriteriaDialog::refreshValueForAllNodes(AssessmentTreeNode* node)
{
    if (!node)
        return;
    AssessmentCriteriaItem& item = *node->getAssessmentCriteriaItem();
    // Only rows that were edited or marked as failed read the master again; the random and remove
    // marks below are cleared on every row.
    if (node->isModified() || node->isError()) {
        item.clearValue();
        try {
            // A row whose value cannot be read is logged by key and the walk goes on, so one bad
            // item does not stop the reset of the others.
            assessmentrow::fillEditors(*node, item.getValue(session_->getNetwork()));
        } catch (const std::exception&) {
            KV_LOG_WARN(logger, QStringLiteral("Unable to read the master's value of ") + item.getKey());
        }
        // Cleared after the editors are filled, so a modified mark caused by the filling itself
        // does not survive.
        node->setModified(false);
        item.clearValue();
    }
    node->setRandomSelected(false);
    node->setRemoveSelected(false);
    // Asking for a repaint at every node is cheap, since Qt merges pending updates into one paint
    // event.
    tree_->viewport()->update();
    for (const auto& child : node->children())
        refreshValueForAllNodes(child.get());
}

void AssessmentCriteriaDialog::setExpandValues(bool expand)
{
    // Stored as text and read back with getBoolean when the next value dialog opens, where it sets
    // both the check box and the initial expansion of the tree.
    Resources::getInstance().add(EXPAND_VALUES, expand ? QStringLiteral("true") : QStringLiteral("false"), true);
    tree_->expandNode(tree_->getRoot(), expand);
}

}  // namespace kv
