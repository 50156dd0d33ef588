#pragma once

#include "assessment/Examora.h"
#include "client/widgets/PXFrame.h"

#include <QStandardItemModel>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableView;
class QToolBar;

namespace kv {

class AssessmentCriteria;
class AssessmentReport;
class Network;
class PXImageButton;

// The reports table's rows: Name, Results, Score and the hidden Key of each
// report; nothing in it can be edited.
class ReportsTableModel : public QStandardItemModel {
public:
    static constexpr int KEY_COLUMN = 3;
    explicit ReportsTableModel(QObject* parent = nullptr);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

// The assessment window: one per run, over one assessment session. It opens
// the master network, keeps its templates, makes and gathers test networks,
// assesses them and lists the reports. It changes the session only through
// the session's operations and follows the session's events; events sent on
// another thread are applied on the UI thread, in the order they were sent.
class ExamoraFrame : public PXFrame, public ExamoraListener {
public:
    // How a save ended: written, given up by the user (chooser or overwrite
    // question), or failed with its message shown.
    enum class SaveResult { Saved, Cancelled, Failed };

    using Reports = std::vector<std::shared_ptr<AssessmentReport>>;
    using ReportSink = std::function<void(const std::shared_ptr<AssessmentReport>&)>;
    // The template dialog over the window's session: template mode or values
    // mode for the template of that name (a null name: a new template). Modal.
    // The program's dialog unless replaced; an empty one restores it.
    using CriteriaDialog = std::function<void(ExamoraFrame& owner, const QString& name, bool templateMode)>;
    // The report viewer over the reports, modal.
    using ReportViewer = std::function<void(ExamoraFrame& owner, const Reports& reports)>;
    // Scores copies of the test networks against a copy of the master on a
    // worker thread; each report goes to the sink, in order. Returns one text
    // per test network that failed. The assessment engine unless replaced;
    // an empty one restores it.
    using Assessor = std::function<QStringList(Network& master, const QList<Network*>& tests,
                                               const AssessmentCriteria& criteria, const ReportSink& sink)>;
    // Opens a topology window on the master network.
    using MeshdraftOpener = std::function<void(const std::shared_ptr<Network>& network)>;

    static void setCriteriaDialog(CriteriaDialog dialog);
    static void setReportViewer(ReportViewer viewer);
    static void setAssessor(Assessor assessor);
    static void setMeshdraftOpener(MeshdraftOpener opener);

    // The window of the run, made with a new session on the first call; the
    // caller shows it.
    static ExamoraFrame& getInstance();
    // Puts the window behind the program's entries to it, and the program's
    // dialogs behind the window's commands.
    static void install();

    explicit ExamoraFrame(std::shared_ptr<Examora> session = std::make_shared<Examora>());
    ~ExamoraFrame() override;

    Examora& getExamora() { return *examora_; }

    void testNetworkUpdated(const ExamoraEvent& event) override;
    void reportUpdated(const ExamoraEvent& event) override;
    void networkUpdated(const ExamoraEvent& event) override;
    void criteriaUpdated(const ExamoraEvent& event) override;

    void resetTitle();
    // Asks about unsaved changes, then empties the session and hides the
    // window; false when the user kept the window.
    bool close();
    void clear();
    // Saves the master (true) or the generated test network (false) to a file
    // the user chooses.
    SaveResult saveNetwork(bool master);

    // ---- commands ----
    void openMaster();
    void saveMaster();
    void addCriteria();
    void editCriteria();
    void removeCriteria();
    void editValues();
    void createTestNetwork();
    void addTestNetworks();
    void removeTestNetworks();
    // Starts the assessment on a blocking worker; returns at once.
    void assess();
    void viewReports();
    void removeReports();
    void newMeshdraft();
    void preferences();

    // ---- files ----
    using Networks = std::vector<std::shared_ptr<Network>>;
    // The chooser, then the chosen files read in order on a blocking worker;
    // `done` gets the networks on the UI thread (after a failed read, shown
    // as an error, that element and the later ones stay empty). Nothing is
    // called when the chooser was cancelled.
    void openNetwork(bool single, const QString& title, const QString& approveText,
                     std::function<void(const Networks&)> done);
    // On any thread: the network of the file, detached (built from `origin`,
    // which the UI thread took) when read away from the UI thread; the
    // password prompt runs on the UI thread. Throws LoadNetworkException with
    // the message to show.
    std::shared_ptr<Network> loadFromFile(const QString& path,
                                          const DetachedBuild::Origin& origin = DetachedBuild::Origin::forThisThread());
    // Writes `network` to `path` (asking before an overwrite) through a
    // temporary file, so a failed save keeps the old file and the network its
    // name. The error text to show, or none; `result` tells how it ended.
    std::optional<QString> saveToFile(const QString& path, Network& network, SaveResult& result);
    // The chosen path with ".pxm" added unless it ends in "pxm".
    static QString withExtension(const QString& path);

    // ---- for tests and screenshots ----
    QLabel* masterNameLabel() const { return masterNameLbl_; }
    QLineEdit* masterPasswordField() const { return masterPwdFld_; }
    QListWidget* criteriaList() const { return criteriaList_; }
    QListWidget* assessList() const { return assessList_; }
    QTableView* reportsTable() const { return reportsTable_; }
    ReportsTableModel* reportsModel() const { return reportsTableModel_; }
    QToolBar* toolbar() const { return toolbar_; }
    PXAction* saveAction() const { return actionSave_; }
    PXAction* openAction() const { return actionOpen_; }
    PXAction* newAction() const { return actionKovrel_; }
    PXAction* clearAction() const { return actionClear_; }
    PXAction* closeAction() const { return actionClose_; }
    QAction* toolbarFileItem() const { return cbToolbarFileItem_; }
    QAction* toolbarEditItem() const { return cbToolbarEditItem_; }
    // The panel buttons by name: criteriaAdd, criteriaEdit, criteriaRemove,
    // testEdit, testCreate, assessAdd, assessRemove, assessAssess,
    // reportsView, reportsRemove.
    PXImageButton* button(const QString& name) const;
    QRadioButton* assessSelectAll() const { return assessSelectAllRb_; }
    QRadioButton* assessUnselectAll() const { return assessUnselectAllRb_; }
    QRadioButton* reportsSelectAll() const { return reportsSelectAllRb_; }
    QRadioButton* reportsUnselectAll() const { return reportsUnselectAllRb_; }
    // True while a task (reading files, an assessment) runs.
    bool isBusy() const { return busy_ > 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class AssessWorker;
    class LoadWorker;

    void buildFrame();
    void buildMenuBar();
    QList<QObject*> buildPopupMenuContents();
    void addButtons(QToolBar* toolbar);
    QWidget* buildMasterPanel();
    QWidget* buildCriteriaPanel();
    QWidget* buildEditValuesPanel();
    QWidget* buildCreateNetworkPanel();
    QWidget* buildAssessPanel();
    QWidget* buildReportsPanel();
    QLabel* buildLabel(const QString& text);
    PXImageButton* panelButton(const QString& objectName, const QString& image);
    void manageToolbar();
    void toggleToolbar(QAction* item, const QString& key);
    void registerKeyboardActions();
    void enableControls();
    void criteriaSelected(bool selected);
    void testNetworksSelected();
    void reportsSelected();
    bool askToSaveChanges();
    // Runs `apply` on the UI thread: at once there, queued in order from elsewhere.
    void onUiThread(std::function<void()> apply);
    QString selectedCriteriaName() const;
    void showError(const QString& message);
    void openCriteriaDialog(const QString& name, bool templateMode);
    void finishAssessment(const Reports& reports, const QStringList& failures);
    void startTask(std::unique_ptr<BlockingBackgroundWorker> worker);
    void taskEnded();

    std::shared_ptr<Examora> examora_;
    PXAction* actionOpen_ = nullptr;
    PXAction* actionSave_ = nullptr;
    PXAction* actionKovrel_ = nullptr;
    PXAction* actionPreferences_ = nullptr;
    PXAction* actionClose_ = nullptr;
    PXAction* actionClear_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QAction* cbToolbarFileItem_ = nullptr;
    QAction* cbToolbarEditItem_ = nullptr;
    QList<QAction*> toolbarButtons_;
    QLabel* masterNameLbl_ = nullptr;
    QLineEdit* masterPwdFld_ = nullptr;
    QListWidget* criteriaList_ = nullptr;
    PXImageButton* criteriaAddBtn_ = nullptr;
    PXImageButton* criteriaEditBtn_ = nullptr;
    PXImageButton* criteriaRemoveBtn_ = nullptr;
    PXImageButton* testEditBtn_ = nullptr;
    PXImageButton* testCreateBtn_ = nullptr;
    QRadioButton* assessSelectAllRb_ = nullptr;
    QRadioButton* assessUnselectAllRb_ = nullptr;
    QListWidget* assessList_ = nullptr;
    PXImageButton* assessAddBtn_ = nullptr;
    PXImageButton* assessRemoveBtn_ = nullptr;
    PXImageButton* assessAssessBtn_ = nullptr;
    QRadioButton* reportsSelectAllRb_ = nullptr;
    QRadioButton* reportsUnselectAllRb_ = nullptr;
    QTableView* reportsTable_ = nullptr;
    ReportsTableModel* reportsTableModel_ = nullptr;
    PXImageButton* reportsViewBtn_ = nullptr;
    PXImageButton* reportsRemoveBtn_ = nullptr;
    std::unique_ptr<class UIController> controller_;
    std::vector<std::unique_ptr<BlockingBackgroundWorker>> workers_;
    int busy_ = 0;
};

}  // namespace kv
