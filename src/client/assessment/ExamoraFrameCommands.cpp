// The assessment window's commands: opening and saving network files, the
// templates, test networks, the assessment on a blocking worker, and the reports.
#include "client/assessment/ExamoraFrame.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentEvaluator.h"
#include "assessment/AssessmentReport.h"
#include "client/assessment/AssessmentCriteriaDialog.h"
#include "client/assessment/ExamoraEditorSession.h"
#include "client/widgets/NetworkFileFilter.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/Workers.h"
#include "network/DetachedBuild.h"
#include "network/Network.h"
#include "util/ApplicationManager.h"
#include "util/LoadNetworkException.h"
#include "util/Logging.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QTableView>
#include <QThread>

namespace kv {

namespace {

// Shared by the functions and workers below, so their log lines all appear under the window's
// name.
auto logger = logging::getLogger("ExamoraFrame");

// Takes the key of a UI text as plain characters, so the commands can write their keys as bare
// literals.
QString text(const char* key) { return uiText(QLatin1String(key)); }

// As the topology window's Open: the sentence, then the reason under it in
// the file's own words (the dialog shows it as text).
QString notFormatted(const QString& why)
{
    return text("load_fileNotFormatted") + QStringLiteral("<br>") + why;
}

constexpr QLatin1String NET_EXTENSION = NetworkFileFilter::NET_FILE_EXTENSION;

// The editor session is a local that wraps the window's session. It has to outlive the dialog that
// points to it, and it does because both dialog calls are modal and return only once the dialog is
// closed.
void showCriteriaDialog(ExamoraFrame& owner, const QString& name, bool templateMode)
{
    ExamoraEditorSession session(owner.getExamora());
    if (templateMode)
        AssessmentCriteriaDialog::showSelectDialog(&owner, &session, name);
    else
        AssessmentCriteriaDialog::showValueDialog(&owner, &session, name);
}

// Returns a reference to a function-local static, so the default is in place at the first use,
// whatever the order of static initialisation, and a setter can assign through the same call. The
// three accessors that follow work in the same way.
ExamoraFrame::CriteriaDialog& criteriaDialog()
{
    static ExamoraFrame::CriteriaDialog dialog = showCriteriaDialog;
    return dialog;
}

ExamoraFrame::ReportViewer& reportViewer()
{
    // Starts empty, unlike the criteria dialog and the assessor. Until a viewer is set,
    // viewReports() shows the "not done yet" message instead.
    static ExamoraFrame::ReportViewer viewer;
    return viewer;
}

// Adapts the evaluator to the Assessor signature. A fresh evaluator is made for each run, so no
// evaluator object is carried over from one assessment to the next.
QStringList evaluate(Network& master, const QList<Network*>& tests, const AssessmentCriteria& criteria,
                     const ExamoraFrame::ReportSink& sink)
{
    return AssessmentEvaluator().assessAll(master, tests, criteria, sink);
}

ExamoraFrame::Assessor& assessor()
{
    static ExamoraFrame::Assessor assessor = evaluate;
    return assessor;
}

ExamoraFrame::MeshdraftOpener& meshdraftOpener()
{
    // Empty until setMeshdraftOpener() is called; newMeshdraft() tests for that before calling it.
    static ExamoraFrame::MeshdraftOpener opener;
    return opener;
}

}  // namespace

void ExamoraFrame::setCriteriaDialog(CriteriaDialog dialog)
{
    // The default is wrapped in CriteriaDialog so that both arms of the conditional have the same
    // type; a bare function name would not match the std::function in the other arm.
    criteriaDialog() = dialog ? std::move(dialog) : CriteriaDialog(showCriteriaDialog);
}
// An empty viewer is stored as it is, since there is no default to fall back to; viewing reports
// then shows the "not done yet" message.
void ExamoraFrame::setReportViewer(ReportViewer viewer) { reportViewer() = std::move(viewer); }
void ExamoraFrame::setAssessor(Assessor a) { assessor() = a ? std::move(a) : Assessor(evaluate); }
void ExamoraFrame::setMeshdraftOpener(MeshdraftOpener opener) { meshdraftOpener() = std::move(opener); }

// ---- reading ----

// Reads the chosen files in order away from the UI thread; the networks are
// attached on the UI thread.
class ExamoraFrame::LoadWorker : public BlockingBackgroundWorker {
public:
    // Must be constructed on the UI thread, because the origin for the detached builds is taken
    // here. `networks_` gets one empty slot per file, so each network keeps the position of its
    // file.
    LoadWorker(ExamoraFrame* frame, QStringList files, std::function<void(const Networks&)> done)
        : BlockingBackgroundWorker(frame), frame_(frame), files_(std::move(files)), done_(std::move(done)),
          networks_(files_.size()), origin_(DetachedBuild::Origin::forWorker())
    {
    }

protected:
    // Stops at the first file that fails. With three files and a bad second one, `networks_` ends
    // as {first, null, null}, `error_` holds the message and the third file is not read.
    void doNonUILogic() override
    {
        for (int i = 0; i < files_.size(); ++i) {
            try {
                networks_[i] = frame_->loadFromFile(files_.at(i), origin_);
            } catch (const LoadNetworkException& e) {
                // This message is already worded for the user, so it is kept as it is. The handler
                // has to stand before the std::exception one, which wraps the bare reason in the
                // "not formatted" sentence.
                error_ = e.getMessage();
                return;
            } catch (const std::exception& e) {
                KV_LOG_ERROR(logger, QStringLiteral("Unable to load network: ") + QString::fromUtf8(e.what()));
                error_ = notFormatted(QString::fromUtf8(e.what()));
                return;
            }
        }
    }

    // Runs on the UI thread once the reading is over. The order is attach, show the error, hand
    // over the networks, end the task, so `done_` receives attached networks and the window counts
    // as busy until `done_` has returned.
    void doUIUpdateLogic() override
    {
        for (const std::shared_ptr<Network>& network : networks_) {
            if (network && network->isDetached())
                network->attach();
        }
        // The window may have been destroyed while the files were read. The callbacks given to
        // openNetwork() capture the window, so `done_` must not be called without it.
        if (!frame_)
            return;
        if (error_)
            frame_->showError(*error_);
        done_(networks_);
        frame_->taskEnded();
    }

private:
    // A QPointer turns null when the window is destroyed, which is what the check in
    // doUIUpdateLogic() relies on.
    QPointer<ExamoraFrame> frame_;
    // Has to stay declared before `networks_`: members are initialised in declaration order, and
    // the constructor sizes `networks_` from this list after the argument has been moved into it.
    QStringList files_;
    std::function<void(const Networks&)> done_;
    Networks networks_;
    DetachedBuild::Origin origin_;
    std::optional<QString> error_;
};

// Takes ownership of the worker and starts it. Workers that have finished are freed here, at the
// next start, and not in taskEnded(), because taskEnded() is called from inside a worker's own
// doUIUpdateLogic() and would destroy the object still running it.
void ExamoraFrame::startTask(std::unique_ptr<BlockingBackgroundWorker> worker)
{
    std::erase_if(workers_, [](const std::unique_ptr<BlockingBackgroundWorker>& w) { return w->isFinished(); });
    // A counter and not a flag, so that tasks may overlap: with two running it is 2, and the first
    // to end leaves 1, which isBusy() still reports as busy. Each task started here must end with
    // one taskEnded().
    ++busy_;
    workers_.push_back(std::move(worker));
    workers_.back()->start();
}

void ExamoraFrame::taskEnded()
{
    // Keeps the counter from going below zero, where a later start would only bring it back to 0
    // and isBusy() would miss a running task.
    if (busy_ > 0)
        --busy_;
}

// Returns once the worker is started. `done` is called later, so it must not capture locals of the
// caller by reference.
void ExamoraFrame::openNetwork(bool single, const QString& title, const QString& approveText,
                               std::function<void(const Networks&)> done)
{
    QFileDialog chooser(this, title);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(single ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    chooser.setDirectory(ApplicationManager::getLastDirectoryUsed());
    NetworkFileFilter::install(chooser);
    if (!approveText.isEmpty())
        chooser.setLabelText(QFileDialog::Accept, approveText);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    QStringList files = chooser.selectedFiles();
    if (single)
        files = files.mid(0, 1);
    // `files` holds at least one entry at this point, since an empty selection has already
    // returned.
    ApplicationManager::setLastDirectoryUsed(QFileInfo(files.first()).absolutePath());
    startTask(std::make_unique<LoadWorker>(this, files, std::move(done)));
}

// The steps run from cheap to costly: the file exists, it can be opened, it builds, and the
// password matches. Failures of these checks leave as LoadNetworkException; a build exception of
// another type passes through to the caller, and LoadWorker catches those derived from
// std::exception.
std::shared_ptr<Network> ExamoraFrame::loadFromFile(const QString& path, const DetachedBuild::Origin& origin)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw LoadNetworkException(path, text("load_fileNotExist"));
    KV_LOG_DEBUG(logger, QStringLiteral("file='") + path);
    // Opened only to learn whether the file can be read, so an unreadable file is reported before
    // the parser is started. It is closed again because the load below works from the path.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to load network: ") + probe.errorString());
        throw LoadNetworkException(path, text("load_fileNotExist"));
    }
    probe.close();
    std::shared_ptr<Network> network;
    try {
        // thread() is the thread the window lives on, which is the UI thread. Anywhere else the
        // network is built detached and stays so until LoadWorker::doUIUpdateLogic() attaches it.
        const bool onUiThread = QThread::currentThread() == thread();
        network = onUiThread ? std::shared_ptr<Network>(NetworkFile::load(path))
                             : std::shared_ptr<Network>(NetworkFile::loadDetached(path, origin));
    } catch (const BuildNetworkException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to load network: ") + e.getMessage());
        throw LoadNetworkException(path, notFormatted(e.getMessage()));
    }
    network->setName(info.fileName());
    if (network->isPasswordProtected()) {
        // Stays without a value when the prompt is cancelled, which differs from an empty text
        // confirmed with OK: the first is refused outright, the second is compared with the
        // password.
        std::optional<QString> typed;
        // Widgets may be used on the UI thread only, and this code may be on a worker. The lambda
        // writes to the local `typed`, which is read right after, so the prompt has to be finished
        // when this call returns.
        runOnUiThread([this, &typed] {
            // The field's text exactly as typed: a password may begin or end with blanks.
            PXDialog prompt(this, text("enterPasswordTitle"), PXDialog::MESSAGE_INFO, text("enterPasswordMsg"),
                            PXDialog::OPTION_OK_CANCEL, true, true);
            prompt.exec();
            const int answer = prompt.getValueAsInt();
            if (answer != PXDialog::BUTTON_CANCEL && answer != PXDialog::BUTTON_NO && answer != PXDialog::NO_VALUE)
                typed = prompt.inputField()->text();
        });
        if (!typed || *typed != network->getPassword().value_or(QString()))
            throw LoadNetworkException(path, text("enterPasswordErrorMsg"));
    }
    return network;
}

// ---- writing ----

QString ExamoraFrame::withExtension(const QString& path)
{
    // "lab" becomes "lab.pxm", while "lab.pxm" is returned unchanged.
    return path.endsWith(NET_EXTENSION) ? path : path + QLatin1Char('.') + NET_EXTENSION;
}

std::optional<QString> ExamoraFrame::saveToFile(const QString& path, Network& network, SaveResult& result)
{
    const QFileInfo info(path);
    // Set first, so the error returns below need only give their text. A missing text does not
    // mean success, because a refused overwrite returns none as well; callers have to look at
    // `result`.
    result = SaveResult::Failed;
    if (info.exists()) {
        // PXDialog shows the message as text: the file name cannot become markup.
        const int answer = PXDialog::showConfirmDialog(this, text("menu_save"), PXDialog::MESSAGE_QUESTION,
                                                       info.fileName() + QLatin1Char(' ')
                                                           + text("save_filealreadyexists"),
                                                       PXDialog::OPTION_YES_NO);
        if (answer != PXDialog::BUTTON_YES) {
            result = SaveResult::Cancelled;
            return std::nullopt;
        }
        if (!info.isWritable())
            return text("save_fileIsReadOnly");
    }
    // Kept so that a failed write can give the network its name back.
    const QString oldName = network.getName();
    const QString fileName = info.fileName();
    // Drops the last four characters, the extension with its dot: "lab.pxm" names the network
    // "lab". The lower bound of 0 keeps the length from going negative for a file name shorter
    // than that.
    network.setName(fileName.left(std::max<qsizetype>(0, fileName.size() - 4)));
    try {
        // Written beside the target and then moved over it: a failure keeps the old file.
        NetworkFile::save(network, path);
    } catch (const PlexavianException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to save network: ") + e.getMessage());
        network.setName(oldName);
        return text("save_unableToCreate");
    }
    result = SaveResult::Saved;
    return std::nullopt;
}

// Without a network there is nothing to save, and the result is Cancelled with no message shown.
// Errors from saveToFile() are shown here, so callers need not report them again.
ExamoraFrame::SaveResult ExamoraFrame::saveNetwork(bool master)
{
    const std::shared_ptr<Network> network = master ? examora_->getNetwork() : examora_->getGeneratedNetwork();
    if (!network)
        return SaveResult::Cancelled;
    if (master) {
        const QString typed = masterPwdFld_->text().trimmed();
        // Reached only when something was typed; an empty field leaves the network's password as
        // it is.
        if (!typed.isEmpty())
            network->setPassword(typed);
    }
    QFileDialog chooser(this);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is ours, asked after the extension is added.
    chooser.setOption(QFileDialog::DontConfirmOverwrite, true);
    chooser.setDirectory(ApplicationManager::getLastDirectoryUsed());
    NetworkFileFilter::install(chooser);
    chooser.selectFile(network->getName());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return SaveResult::Cancelled;
    setCursor(Qt::WaitCursor);
    // The extension is added before saveToFile() looks at the disk, so the overwrite question
    // concerns the file that will really be written. For a chosen "lab" that is "lab.pxm".
    const QString path = withExtension(chooser.selectedFiles().first());
    ApplicationManager::setLastDirectoryUsed(QFileInfo(path).absolutePath());
    SaveResult result = SaveResult::Failed;
    const std::optional<QString> message = saveToFile(path, *network, result);
    unsetCursor();
    if (message) {
        showError(*message);
        return SaveResult::Failed;
    }
    // Only a saved master clears the session's unsaved state; writing a generated test network
    // leaves it alone. setChanged(false) comes last, so a change mark set during networkUpdated()
    // would not remain.
    if (result == SaveResult::Saved && master) {
        examora_->networkUpdated();
        examora_->setChanged(false);
    }
    return result;
}

// ---- the master ----

void ExamoraFrame::openMaster()
{
    // Asked before the chooser opens, because the callback below empties the session and with it
    // any unsaved work.
    if (!askToSaveChanges())
        return;
    openNetwork(true, text("jqOpenMasterNetworkTitle"), QString(), [this](const Networks& networks) {
        for (const std::shared_ptr<Network>& network : networks) {
            if (network)
                network->stopAllTimers();
        }
        // Has to come before setNetwork(), or it would clear the master just opened. The chooser
        // is in single mode, so `networks` holds one element.
        examora_->clear();
        examora_->setNetwork(networks.empty() ? nullptr : networks.front());
    });
}

void ExamoraFrame::saveMaster() { saveNetwork(true); }

void ExamoraFrame::newMeshdraft()
{
    if (!examora_->hasNetwork())
        return;
    if (meshdraftOpener())
        meshdraftOpener()(examora_->getNetwork());
    else
        showNotDoneYetMessage(this);
}

// ---- templates ----

void ExamoraFrame::openCriteriaDialog(const QString& name, bool templateMode)
{
    if (criteriaDialog())
        criteriaDialog()(*this, name, templateMode);
    else
        showNotDoneYetMessage(this);
}

// The null name asks the dialog for a new template.
void ExamoraFrame::addCriteria() { openCriteriaDialog(QString(), true); }

void ExamoraFrame::editCriteria() { openCriteriaDialog(selectedCriteriaName(), true); }

// Opens the same template as editCriteria(), but in values mode.
void ExamoraFrame::editValues() { openCriteriaDialog(selectedCriteriaName(), false); }

void ExamoraFrame::removeCriteria()
{
    const QList<QListWidgetItem*> selected = criteriaList_->selectedItems();
    // The first row of the list cannot be removed; the command ignores it even when it is
    // selected.
    if (selected.isEmpty() || criteriaList_->row(selected.first()) == 0)
        return;
    examora_->removeCriteria(examora_->getCriteria(selected.first()->text()));
}

// ---- test networks ----

void ExamoraFrame::createTestNetwork()
{
    if (!examora_->hasNetwork())
        return;
    const std::shared_ptr<Network> generated = examora_->createGeneratedNetwork();
    if (!generated)
        return;
    const auto criteria = std::dynamic_pointer_cast<AssessmentCriteria>(
        examora_->getNetwork()->getAssessmentCriteria(selectedCriteriaName()));
    if (!criteria)
        return;
    QStringList unapplied;
    // Puts the template's values into the generated copy, not into the master. Whatever could not
    // be applied is gathered in `unapplied`, one text per item, and a single entry is enough to
    // give up the copy.
    examora_->updateValues(generated.get(), *criteria, false, &unapplied);
    if (!unapplied.isEmpty()) {
        // No copy is written that keeps the master's answers.
        examora_->setGeneratedNetwork(nullptr);
        showError(text("jqCreateTestNotApplied") + QStringLiteral("<br>") + unapplied.join(QStringLiteral("<br>")));
        return;
    }
    // Must be done before saving, since saveNetwork(false) takes its network from the session and
    // not from this function.
    examora_->setGeneratedNetwork(generated);
    saveNetwork(false);
}

// Files that were not read arrive as empty elements and are skipped, so the networks read before a
// failure are still added.
void ExamoraFrame::addTestNetworks()
{
    openNetwork(false, text("jqAddTestNetworksTitle"), text("jqAddTxt"), [this](const Networks& networks) {
        for (const std::shared_ptr<Network>& network : networks) {
            if (network)
                examora_->addTestNetwork(network);
        }
    });
}

void ExamoraFrame::removeTestNetworks()
{
    // The names are gathered before anything is removed: the window follows the session's events,
    // so a removal may change the list while it is being walked. The removals then run from the
    // last entry to the first.
    QStringList names;
    for (int i = 0; i < assessList_->count(); ++i) {
        if (assessList_->item(i)->isSelected())
            names.append(assessList_->item(i)->text());
    }
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        examora_->removeTestNetwork(*it);
}

// ---- assessing ----

// Scores copies made on the UI thread, so nothing the worker reads can change
// under it (the master may be open in a topology window).
class ExamoraFrame::AssessWorker : public BlockingBackgroundWorker {
public:
    // A network as its name and its text. It holds no pointer into the live network, so the worker
    // can build its own from it.
    struct Copy {
        QString name;
        QByteArray text;
    };

    AssessWorker(ExamoraFrame* frame, Copy master, std::vector<Copy> tests,
                 std::shared_ptr<AssessmentCriteria> criteria, Assessor run)
        : BlockingBackgroundWorker(frame), frame_(frame), master_(std::move(master)), tests_(std::move(tests)),
          criteria_(std::move(criteria)), run_(std::move(run)), origin_(DetachedBuild::Origin::forWorker())
    {
    }

protected:
    // The networks built here are locals and are gone when this returns; only `reports_` and
    // `failures_` are carried over to the UI thread. A master that cannot be built ends the run,
    // since there is nothing to compare with.
    void doNonUILogic() override
    {
        std::unique_ptr<Network> master;
        try {
            master = build(master_);
        } catch (const PlexavianException& e) {
            failures_.append(master_.name + QStringLiteral(": ") + e.getMessage());
            return;
        }
        std::vector<std::unique_ptr<Network>> tests;
        // Plain pointers for the assessor, owned by `tests`. They stay valid when that vector
        // grows, because only the unique_ptrs move and not the networks.
        QList<Network*> testPointers;
        for (const Copy& copy : tests_) {
            try {
                tests.push_back(build(copy));
                testPointers.append(tests.back().get());
            } catch (const PlexavianException& e) {
                // A test that cannot be built is noted and left out; the others are still scored.
                failures_.append(copy.name + QStringLiteral(": ") + e.getMessage());
            }
        }
        try {
            // Reports are collected one by one through the sink, so if the assessor throws midway,
            // those already delivered are kept and the exception becomes one more failure line.
            failures_ += run_(*master, testPointers, *criteria_,
                              [this](const std::shared_ptr<AssessmentReport>& report) { reports_.push_back(report); });
        } catch (const std::exception& e) {
            failures_.append(QString::fromUtf8(e.what()));
        }
    }

    void doUIUpdateLogic() override
    {
        if (!frame_)
            return;
        frame_->finishAssessment(reports_, failures_);
        frame_->taskEnded();
    }

private:
    std::unique_ptr<Network> build(const Copy& copy) const
    {
        std::unique_ptr<Network> network = NetworkDirector::buildDetachedNetwork(copy.text, origin_);
        // The name travels beside the text and is set again on the network built from it.
        network->setName(copy.name);
        return network;
    }

    QPointer<ExamoraFrame> frame_;
    Copy master_;
    std::vector<Copy> tests_;
    std::shared_ptr<AssessmentCriteria> criteria_;
    Assessor run_;
    DetachedBuild::Origin origin_;
    Reports reports_;
    QStringList failures_;
};

void ExamoraFrame::assess()
{
    // A local despite the trailing underscore; `template` is a C++ keyword.
    const QList<QListWidgetItem*> template_ = criteriaList_->selectedItems();
    if (template_.isEmpty() || !examora_->hasNetwork() || !assessor())
        return;
    const std::shared_ptr<AssessmentCriteria> criteria = examora_->getCriteria(template_.first()->text());
    if (!criteria)
        return;
    std::vector<AssessWorker::Copy> tests;
    QStringList failures;
    try {
        for (int i = 0; i < assessList_->count(); ++i) {
            if (!assessList_->item(i)->isSelected())
                continue;
            const std::shared_ptr<Network> test = examora_->getTestNetwork(assessList_->item(i)->text());
            if (test)
                tests.push_back({test->getName(), Examora::masterText(*test)});
        }
    } catch (const PlexavianException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to copy a test network: ") + e.getMessage());
        failures.append(e.getMessage());
    }
    if (tests.empty() && failures.isEmpty())
        return;
    const Network& master = *examora_->getNetwork();
    AssessWorker::Copy masterCopy{master.getName(), {}};
    try {
        masterCopy.text = Examora::masterText(master);
    } catch (const PlexavianException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to convert master network: ") + e.getMessage());
        // No task has been started yet, so the failure is reported directly and the busy counter
        // is not touched.
        finishAssessment({}, {master.getDisplayName() + QStringLiteral(": ") + e.getMessage()});
        return;
    }
    startTask(std::make_unique<AssessWorker>(this, std::move(masterCopy), std::move(tests), criteria, assessor()));
}

// Adds the reports before showing the errors, so a partly failed run still lists its results: with
// three tests and one failure, two reports are added and the message has one line. Called on the
// UI thread, by the worker's final step or straight from assess().
void ExamoraFrame::finishAssessment(const Reports& reports, const QStringList& failures)
{
    for (const std::shared_ptr<AssessmentReport>& report : reports)
        examora_->addReport(report);
    if (!failures.isEmpty()) {
        for (const QString& failure : failures)
            KV_LOG_ERROR(logger, QStringLiteral("Unable to assess ") + failure);
        showError(text("jqAssessFailed") + QStringLiteral("<br>") + failures.join(QStringLiteral("<br>")));
    }
}

// ---- reports ----

void ExamoraFrame::viewReports()
{
    Reports reports;
    const QModelIndexList rows = reportsTable_->selectionModel()->selectedRows(ReportsTableModel::KEY_COLUMN);
    QList<int> order;
    for (const QModelIndex& index : rows)
        order.append(index.row());
    // The selection model does not promise table order. Sorting the rows makes the viewer follow
    // the table: rows 4 and 1 picked in that order are shown as 1, 4.
    std::sort(order.begin(), order.end());
    for (int row : order) {
        // The hidden key column links a row to its report in the session; a row whose key finds no
        // report is passed over.
        if (auto report = examora_->getReport(reportsTableModel_->item(row, ReportsTableModel::KEY_COLUMN)->text()))
            reports.push_back(report);
    }
    if (reports.empty())
        return;
    if (reportViewer())
        reportViewer()(*this, reports);
    else
        showNotDoneYetMessage(this);
}

void ExamoraFrame::removeReports()
{
    // Keys and not row numbers are remembered, because rows shift as reports are removed, while a
    // key still names the same report.
    QStringList keys;
    for (int row = 0; row < reportsTableModel_->rowCount(); ++row) {
        if (reportsTable_->selectionModel()->isRowSelected(row, QModelIndex()))
            keys.append(reportsTableModel_->item(row, ReportsTableModel::KEY_COLUMN)->text());
    }
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        examora_->removeReport(*it);
}

}  // namespace kv
