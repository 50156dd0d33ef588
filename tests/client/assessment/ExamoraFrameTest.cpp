/*
 * Drives the Examora window from outside with clicks, key presses and menu actions, and checks its
 * widgets, the session behind it and the files it writes. Each test gets a session, a window over
 * it and a folder of its own. Modal dialogs block the call that opens them, so their answers are
 * armed beforehand with onNext() and its wrappers, and a chain of dialogs is armed step by step,
 * each answer arming the next before it closes its own dialog. Reading files and assessing go on
 * after the click has returned, so tests wait until isBusy() is false before they look. Handlers
 * set on the window classes are static and outlast a test, so they are reset in TearDown() or at
 * the end of the test that installed them.
 */
#include "ClientTestKit.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentFileFormat.h"
#include "assessment/AssessmentReport.h"
#include "client/assessment/AssessmentCriteriaDialog.h"
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "client/shell/ClientFrame.h"
#include "client/assessment/ExamoraFrame.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "network/Network.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <thread>

using kv::Examora;
using kv::ExamoraFrame;
using kv::Network;

namespace {

// Runs `answer` on the next modal dialog of kind T once it shows, from its own
// event loop; the dialog active when this is armed does not count.
template <typename T>
void onNext(std::function<void(QWidget*)> answer, QPointer<QWidget> previous = QApplication::activeModalWidget(),
            int tries = 4000)
{
    // Looks once, and if the dialog is not there yet arms itself again a millisecond later, up to
    // 4000 times. The captures are copies, since the caller has long returned when the timer
    // fires. The default for "previous" is evaluated at each outside call, so an answer armed from
    // inside another answer ignores the dialog that is still open.
    QTimer::singleShot(1, [answer, previous, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        // The QPointer turns null when the earlier dialog is deleted, so a new dialog at the same
        // address is not mistaken for it. The cast lets dialogs of another kind pass: a wait for a
        // PXDialog goes on while a file chooser is in front.
        if (!dialog || !dialog->isVisible() || dialog == previous || !dynamic_cast<T*>(dialog)) {
            if (tries > 0)
                onNext<T>(answer, previous, tries - 1);
            return;
        }
        answer(dialog);
    });
}

void onNextDialog(std::function<void(QWidget*)> answer) { onNext<kv::PXDialog>(std::move(answer)); }

// Types `names` (one, or several quoted) into the next file chooser and
// approves it; `next` arms the answer of what follows; `seen` gets the
// chooser's proposed name first.
void chooseFiles(const QString& names, std::function<void()> next = {}, QString* seen = nullptr)
{
    // The order matters: the proposed name is read before it is overwritten, and the next answer
    // is armed while the chooser is still the active dialog, so that the chooser counts as the
    // previous one.
    onNext<QFileDialog>([names, next, seen](QWidget* w) {
        auto* chooser = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(chooser);
        // This is the object name of the name field in Qt's own file dialog. A native chooser has
        // no such child, and the assertion below would fail.
        auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        if (seen)
            *seen = edit->text();
        if (next)
            next();
        edit->setText(names);
        // accept() is protected in QFileDialog and is therefore called by name. Queued, it runs
        // after this callback has returned, so anything the chooser's closing opens does not nest
        // inside the callback.
        QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
    });
}

void cancelChooser()
{
    // Leaves the chooser by the same queued route as chooseFiles(), but with reject(), so the
    // caller gets no file.
    onNext<QFileDialog>([](QWidget* w) {
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    });
}

// The message of a PXDialog.
QString messageOf(QWidget* dialog)
{
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("message"));
    // A dialog without a message label gives an empty text, which fails the caller's comparison
    // instead of crashing here.
    return label ? label->text() : QString();
}

// Answers the next PXDialog through `button` (empty: its close box), keeping its message.
void answer(const QString& button, QString* message = nullptr, std::function<void()> next = {})
{
    // The message is read and the next answer armed before the click, because the click can close
    // this dialog and open the next one before it returns.
    onNextDialog([button, message, next](QWidget* dialog) {
        ASSERT_TRUE(dynamic_cast<kv::PXDialog*>(dialog)) << dialog->metaObject()->className();
        if (message)
            *message = messageOf(dialog);
        if (next)
            next();
        auto* b = button.isEmpty() ? nullptr : dialog->findChild<QWidget*>(button);
        // An unknown button name ends up here as null too, and the dialog is then closed like one
        // left by its close box, so it does not keep the test blocked.
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    });
}

// Looks the wording up in the program's own texts, so a reworded message does not break the tests,
// while a wrong key does.
QString ui(const char* key) { return kv::uiText(QLatin1String(key)); }

// The message as PXDialog shows it.
QString shown(const QString& message) { return kv::PXDialog::messageHtml(message, false); }

// Holds what each test starts from: a manual scheduler, an empty folder, a session without a
// network and a visible window. Tests that need a master call setMaster() or open a file written
// by writeLab().
class ExamoraFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In place before the session and the window are made and taken away after both are gone,
        // so that scheduler_ serves them for their whole life.
        kv::Scheduler::setInstance(&scheduler_);
        // Templates travel in the network file, as in the program.
        kv::installAssessmentFileFormat();
        // The counter is static and grows with each test, giving examora-1, examora-2 and so on.
        // It starts again in a new process, so a folder left by an earlier run is removed first.
        folder_ = kvtest::workDir() + QStringLiteral("/examora-") + QString::number(++counter_);
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        // The tests type bare names such as "lab.pxm" into the choosers and then look for the
        // files through path(). That works because the choosers start in this folder.
        kv::ApplicationManager::setLastDirectoryUsed(folder_);
        session_ = std::make_shared<Examora>();
        frame_ = std::make_unique<ExamoraFrame>(session_);
        frame_->show();
    }
    void TearDown() override
    {
        // The lambdas set by the tests capture local variables by reference, which are gone by
        // now. Left in place, they would be called by the next test's window.
        ExamoraFrame::setAssessor({});
        ExamoraFrame::setReportViewer({});
        ExamoraFrame::setCriteriaDialog({});
        // With unsaved changes, closing the window asks a question, and nobody is left to answer
        // it at this point.
        session_->setChanged(false);
        // The window goes first, as it was built on the session; dropping session_ afterwards
        // releases the fixture's share.
        frame_.reset();
        session_.reset();
        kv::Scheduler::setInstance(nullptr);
    }

    QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    // The small lab written to `name` in the test folder, with an optional password.
    QString writeLab(const QString& name, const std::optional<QString>& password = std::nullopt)
    {
        // The network lives only until the return, so the file is all that remains of it. Without
        // a password the file opens with no prompt.
        auto network = kvtest::makeSmallLab();
        network->setPassword(password);
        NetworkFile::save(*network, path(name));
        return path(name);
    }

    // A master named "lab" with a template "T1" of all its items.
    void setMaster(bool withTemplate = true)
    {
        // The name keeps its extension here, while the window title shows "lab".
        std::shared_ptr<Network> master = kvtest::makeSmallLab();
        master->setName(QStringLiteral("lab.pxm"));
        session_->setNetwork(master);
        if (withTemplate) {
            // A null name asks for the criteria of the whole network. The result can be renamed
            // and added as a template without touching the default entry, which stays in the list
            // beside "T1".
            auto criteria = session_->getCriteria(QString());
            criteria->setName(QStringLiteral("T1"));
            session_->addCriteria(criteria);
        }
        // Done last, so that a later hasChanged() reports what the test did and not this
        // preparation.
        session_->setChanged(false);
    }

    bool enabled(const char* name) const { return frame_->button(QLatin1String(name))->isEnabled(); }
    QStringList rows(QListWidget* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Reads all four columns from the model and not from the table, so the key is included
    // although its column is hidden.
    QStringList reportRow(int row) const
    {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << frame_->reportsModel()->item(row, c)->text();
        return out;
    }

    using NetworkFile = kv::NetworkFile;
    // Members are destroyed in reverse order, so even without TearDown() the window would go
    // before the session and the session before the scheduler.
    kv::ManualScheduler scheduler_;
    QString folder_;
    std::shared_ptr<Examora> session_;
    std::unique_ptr<ExamoraFrame> frame_;
    static inline int counter_ = 0;
};

const char* const panelButtons[] = {"criteriaAdd", "criteriaEdit", "criteriaRemove", "testEdit",  "testCreate",
                                    "assessAdd",   "assessRemove", "assessAssess",   "reportsView", "reportsRemove"};

// Without a master the panels are dead: no button works, and of the commands only Open and Close
// are on. The name label then holds three blanks rather than an empty text.
TEST_F(ExamoraFrameTest, FirstOpeningIsEmpty)
{
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora"));
    EXPECT_EQ(frame_->masterNameLabel()->text(), QStringLiteral("   "));
    EXPECT_FALSE(frame_->masterPasswordField()->isEnabled());
    EXPECT_TRUE(frame_->masterPasswordField()->text().isEmpty());
    for (const char* name : panelButtons)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(frame_->criteriaList()->isEnabled());
    EXPECT_FALSE(frame_->saveAction()->isEnabled());
    EXPECT_FALSE(frame_->clearAction()->isEnabled());
    EXPECT_FALSE(frame_->newAction()->isEnabled());
    EXPECT_TRUE(frame_->openAction()->isEnabled());
    EXPECT_TRUE(frame_->closeAction()->isEnabled());
    // The headers and the hidden Key column.
    EXPECT_EQ(frame_->reportsModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(frame_->reportsModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Key"));
    EXPECT_TRUE(frame_->reportsTable()->isColumnHidden(kv::ReportsTableModel::KEY_COLUMN));
}

// Steps the selection through none, the default row, the template and none again, and writes the
// state of seven controls as a string of ones and zeros.
TEST_F(ExamoraFrameTest, TemplateSelectionEnablesItsControls)
{
    setMaster();
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora - lab"));
    EXPECT_EQ(rows(frame_->criteriaList()), (QStringList{Examora::DEFAULT_CRITERIA_NAME(), QStringLiteral("T1")}));
    EXPECT_TRUE(frame_->saveAction()->isEnabled());
    EXPECT_TRUE(frame_->newAction()->isEnabled());
    struct Case {
        int row;  // -1: none selected
        QString expected;  // add edit remove editValues create testList testAdd
    };
    // Read in the order given above: "1101011" for the default row means that Remove and Create
    // are off, as it can be neither removed nor used to create a test. "1111111" for T1 turns on
    // all seven. The last case has none selected, like the first, yet Add is off as well.
    const Case cases[] = {{-1, QStringLiteral("1000000")}, {0, QStringLiteral("1101011")},
                          {1, QStringLiteral("1111111")}, {-1, QStringLiteral("0000000")}};
    for (const Case& c : cases) {
        // In the first case nothing is selected yet, so this call changes nothing and Add keeps
        // the state the master gave it. In the last case it takes back a real selection, and every
        // control goes off.
        if (c.row < 0)
            frame_->criteriaList()->clearSelection();
        else
            frame_->criteriaList()->item(c.row)->setSelected(true);
        QString state;
        for (bool on : {enabled("criteriaAdd"), enabled("criteriaEdit"), enabled("criteriaRemove"),
                        enabled("testEdit"), enabled("testCreate"), frame_->assessList()->isEnabled(),
                        enabled("assessAdd")})
            state += on ? QLatin1Char('1') : QLatin1Char('0');
        // The first row starts with nothing selected: only Add is enabled by the master.
        if (&c == &cases[0])
            EXPECT_EQ(state, c.expected) << "at first";
        else
            EXPECT_EQ(state, c.expected) << "row " << c.row;
    }

    // Removing the template: no question, its row goes, Add stays while rows remain.
    frame_->criteriaList()->item(1)->setSelected(true);
    QTest::mouseClick(frame_->button(QStringLiteral("criteriaRemove")), Qt::LeftButton);
    EXPECT_EQ(rows(frame_->criteriaList()), QStringList{Examora::DEFAULT_CRITERIA_NAME()});
    EXPECT_FALSE(session_->containsCriteria(QStringLiteral("T1")));
    EXPECT_TRUE(session_->hasChanged());
    EXPECT_TRUE(enabled("criteriaAdd"));
    EXPECT_FALSE(enabled("criteriaEdit"));
    EXPECT_FALSE(enabled("testCreate"));
}

// The list starts as default, T1, T2. Removing T1 moves T2 up to row 1, the place just clicked. If
// T2 became selected there, a second click on Remove would delete it without a question.
TEST_F(ExamoraFrameTest, RemovingATemplateLeavesNoTemplateSelectedForASecondClick)
{
    setMaster();
    auto second = session_->getCriteria(QString());
    second->setName(QStringLiteral("T2"));
    session_->addCriteria(second);
    // Chosen as a click chooses it: the row is current and selected.
    QListWidget* list = frame_->criteriaList();
    // An item view takes its mouse events on the viewport, so the click goes there. setSelected()
    // alone would select the row without making it the current one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    ASSERT_TRUE(enabled("criteriaRemove"));
    QTest::mouseClick(frame_->button(QStringLiteral("criteriaRemove")), Qt::LeftButton);
    EXPECT_EQ(rows(frame_->criteriaList()), (QStringList{Examora::DEFAULT_CRITERIA_NAME(), QStringLiteral("T2")}));
    EXPECT_TRUE(frame_->criteriaList()->selectedItems().isEmpty());
    EXPECT_FALSE(enabled("criteriaRemove"));
    EXPECT_FALSE(enabled("criteriaEdit"));
    EXPECT_FALSE(enabled("testEdit"));
    EXPECT_FALSE(enabled("testCreate"));
    EXPECT_TRUE(enabled("criteriaAdd"));
    // A second click finds nothing to remove.
    QTest::mouseClick(frame_->button(QStringLiteral("criteriaRemove")), Qt::LeftButton);
    EXPECT_TRUE(session_->containsCriteria(QStringLiteral("T2")));
}

// Changes the session directly and checks that the lists, buttons and title follow through its
// events, with no command of the window involved until the removals.
TEST_F(ExamoraFrameTest, SessionEventsFollowTheLists)
{
    setMaster();
    auto test = std::shared_ptr<Network>(kvtest::makeSmallLab());
    test->setName(QStringLiteral("alice.pxm"));
    // The new row arrives already selected, and that is enough to enable Assess and Remove: no
    // template has been chosen at this point.
    session_->addTestNetwork(test);
    EXPECT_EQ(rows(frame_->assessList()), QStringList{QStringLiteral("alice")});
    EXPECT_EQ(frame_->assessList()->selectedItems().size(), 1);
    EXPECT_TRUE(enabled("assessAssess"));
    EXPECT_TRUE(enabled("assessRemove"));

    // Reports sent from another thread arrive on the UI thread, in order.
    std::thread worker([this] {
        // Four reports with three different keys, a key being the master, test and template names
        // run together, such as "labaliceT1". The first three give the rows alice, bob, carol; the
        // second one for alice replaces the first and goes to the end, leaving bob, carol, alice.
        for (const char* name : {"alice", "bob", "carol"})
            session_->addReport(std::make_shared<kv::AssessmentReport>(QStringLiteral("lab"), QLatin1String(name),
                                                                       QStringLiteral("T1"), 9, 7,
                                                                       kv::AssessmentReportItems{}));
        session_->addReport(std::make_shared<kv::AssessmentReport>(QStringLiteral("lab"), QStringLiteral("alice"),
                                                                   QStringLiteral("T1"), 4, 4,
                                                                   kv::AssessmentReportItems{}));
    });
    worker.join();
    // The worker has finished sending, but the rows appear only as this thread runs its event
    // loop, which QTRY_COMPARE does while it waits.
    QTRY_COMPARE(frame_->reportsModel()->rowCount(), 3);
    // 7 of 9 is 77.777..., rounded to 77.78 and written with the decimal sign of the current
    // locale. A full score is written as "100%" without decimals.
    EXPECT_EQ(reportRow(0), (QStringList{QStringLiteral("bob"), QStringLiteral("7 out of 9"),
                                         QLocale().toString(77.78, 'f', 2) + QLatin1Char('%'),
                                         QStringLiteral("labbobT1")}));
    // The same key again: one row for it, now the last, and every row selected.
    EXPECT_EQ(reportRow(2), (QStringList{QStringLiteral("alice"), QStringLiteral("4 out of 4"), QStringLiteral("100%"),
                                         QStringLiteral("labaliceT1")}));
    EXPECT_EQ(frame_->reportsTable()->selectionModel()->selectedRows().size(), 3);
    EXPECT_TRUE(enabled("reportsView"));

    // Removing every report disables View, Remove and the radio buttons.
    QTest::mouseClick(frame_->button(QStringLiteral("reportsRemove")), Qt::LeftButton);
    EXPECT_EQ(frame_->reportsModel()->rowCount(), 0);
    EXPECT_TRUE(session_->getReports().isEmpty());
    EXPECT_FALSE(enabled("reportsView"));
    EXPECT_FALSE(enabled("reportsRemove"));
    EXPECT_FALSE(frame_->reportsSelectAll()->isEnabled());

    // A removed test network takes its row; Clear empties the window without a question.
    QTest::mouseClick(frame_->button(QStringLiteral("assessRemove")), Qt::LeftButton);
    EXPECT_EQ(frame_->assessList()->count(), 0);
    EXPECT_FALSE(enabled("assessAssess"));
    session_->setChanged(true);
    // No answer is armed, although the session is marked as changed. A question here would block
    // the test.
    frame_->clearAction()->trigger();
    EXPECT_FALSE(session_->hasNetwork());
    EXPECT_FALSE(session_->hasChanged());
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora"));
    EXPECT_EQ(frame_->criteriaList()->count(), 0);
}

// The toolbar is visible as long as one of its two groups is ticked. From both on: File off leaves
// Edit, so it stays; Edit off leaves none, so it goes; File on brings it back.
TEST_F(ExamoraFrameTest, ToolbarItemsShowTheirButtonsAndAreStored)
{
    struct Case {
        QAction* item;
        bool toolbarShown;
    };
    // Both start ticked; untick File, then Edit, then tick File again.
    const Case cases[] = {{frame_->toolbarFileItem(), true}, {frame_->toolbarEditItem(), false},
                          {frame_->toolbarFileItem(), true}};
    for (const Case& c : cases) {
        c.item->trigger();
        EXPECT_EQ(frame_->toolbar()->isVisible(), c.toolbarShown);
    }
    auto& resources = kv::Resources::getInstance();
    EXPECT_TRUE(resources.getBoolean(QStringLiteral("jqfShowToolbarFile")));
    EXPECT_FALSE(resources.getBoolean(QStringLiteral("jqfShowToolbarEdit")));
    EXPECT_TRUE(frame_->toolbarFileItem()->isChecked());
    EXPECT_FALSE(frame_->toolbarEditItem()->isChecked());
    // The settings live in a single object shared by the whole process. This last trigger turns
    // Edit on again, so both groups end as they began and later tests find them so.
    frame_->toolbarEditItem()->trigger();
    EXPECT_TRUE(resources.getBoolean(QStringLiteral("jqfShowToolbarEdit")));
}

// Opens four times in one window: a plain file, a protected one with a wrong and then the right
// password, and a cancelled chooser. Each round starts from the state the one before left behind.
TEST_F(ExamoraFrameTest, OpenReadsTheMasterAndAsksForItsPassword)
{
    writeLab(QStringLiteral("lab.pxm"));
    // Armed before the trigger, because the action opens the chooser and blocks until it is
    // answered.
    chooseFiles(QStringLiteral("lab.pxm"));
    frame_->openAction()->trigger();
    QTRY_VERIFY(!frame_->isBusy());
    ASSERT_TRUE(session_->hasNetwork());
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora - lab"));
    EXPECT_EQ(frame_->masterNameLabel()->text(), QStringLiteral("lab"));
    EXPECT_EQ(rows(frame_->criteriaList()), QStringList{Examora::DEFAULT_CRITERIA_NAME()});
    EXPECT_TRUE(enabled("criteriaAdd"));
    EXPECT_FALSE(enabled("criteriaEdit"));

    // A protected master with a wrong password: the error, then an empty window.
    writeLab(QStringLiteral("locked.pxm"), QStringLiteral("Secret"));
    QString error;
    // Three dialogs follow one another: chooser, password prompt, error box. Each answer is armed
    // inside the one before it.
    chooseFiles(QStringLiteral("locked.pxm"), [&] {
        onNextDialog([&](QWidget* prompt) {
            auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("input"));
            ASSERT_TRUE(field);
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            // Differs from the stored password in the case of one letter, so the comparison has to
            // respect case.
            field->setText(QStringLiteral("secret"));
            // Has to come before the click on OK. The prompt is still active now and is skipped as
            // the previous dialog, so this answer waits for the error box.
            answer(QStringLiteral("button_ok"), &error);
            QTest::mouseClick(prompt->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        });
    });
    frame_->openAction()->trigger();
    QTRY_VERIFY(!frame_->isBusy());
    EXPECT_EQ(error, shown(ui("enterPasswordErrorMsg")));
    // The master opened first is gone as well: a refused password leaves the window empty and does
    // not fall back to the earlier network.
    EXPECT_FALSE(session_->hasNetwork());
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora"));

    // The right password: the master shows it, masked.
    chooseFiles(QStringLiteral("locked.pxm"), [&] {
        onNextDialog([&](QWidget* prompt) {
            prompt->findChild<QLineEdit*>(QStringLiteral("input"))->setText(QStringLiteral("Secret"));
            QTest::mouseClick(prompt->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        });
    });
    frame_->openAction()->trigger();
    QTRY_VERIFY(!frame_->isBusy());
    ASSERT_TRUE(session_->hasNetwork());
    EXPECT_EQ(frame_->masterPasswordField()->text(), QStringLiteral("Secret"));
    EXPECT_EQ(frame_->masterPasswordField()->echoMode(), QLineEdit::Password);

    // Cancel in the chooser changes nothing.
    cancelChooser();
    frame_->openAction()->trigger();
    QTRY_VERIFY(!frame_->isBusy());
    EXPECT_TRUE(session_->hasNetwork());
    // The password has been typed, compared and shown by now, and none of these steps may write it
    // to the log.
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Secret")));
}

// Damages a saved file in one attribute and expects both Open and Add to show the reader's own
// reason inside the window's message.
TEST_F(ExamoraFrameTest, OpenAndAddShowWhyAFileIsRefused)
{
    // The router's host name stored as a password: the reader refuses it.
    QFile file(writeLab(QStringLiteral("damaged.pxm")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const QByteArray stored("<parm name=\"HOSTNAME\" type=\"string\">");
    // replace() does nothing when the text is not found, and the file would then load without an
    // error. This check stops the test if the written form of the host name ever changes.
    ASSERT_TRUE(text.contains(stored));
    text.replace(stored, "<parm name=\"HOSTNAME\" type=\"password\">");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QString reason;
    // Loads the file directly to learn the reader's wording. If nothing is thrown, the reason
    // stays empty and the assertion below ends the test.
    try {
        NetworkFile::load(file.fileName());
    } catch (const kv::BuildNetworkException& e) {
        reason = e.getMessage();
    }
    ASSERT_TRUE(reason.contains(QStringLiteral("HOSTNAME"))) << reason.toStdString();
    // The expected text is built as the window builds it, a fixed line, a line break and the
    // reason, and goes through the same conversion to HTML.
    const QString expected = shown(ui("load_fileNotFormatted") + QStringLiteral("<br>") + reason);
    for (const char* command : {"open", "add"}) {
        setMaster();
        // Add works only with a template row selected. Without this line its button would be
        // disabled, the click ignored, and the armed chooser answer left waiting.
        frame_->criteriaList()->item(0)->setSelected(true);
        QString error;
        chooseFiles(QStringLiteral("damaged.pxm"), [&] { answer(QStringLiteral("button_ok"), &error); });
        if (QLatin1String(command) == QLatin1String("open"))
            frame_->openAction()->trigger();
        else
            QTest::mouseClick(frame_->button(QStringLiteral("assessAdd")), Qt::LeftButton);
        ASSERT_TRUE(kvtest::waitFor([&] { return !frame_->isBusy(); }));
        EXPECT_EQ(error.toStdString(), expected.toStdString()) << command;
    }
}

// Saves under a typed name and checks the file, the master's new name, the title and the template
// in the file read back.
TEST_F(ExamoraFrameTest, SaveNamesTheFileAndTheMaster)
{
    struct Case {
        QString typed;
        QString file;
        QString networkName;
    };
    // "lab2" has no extension and gets ".pxm". "labpxm" already ends in those three letters, so
    // the file keeps the name as typed, and the master's name loses its last four characters,
    // which leaves "la".
    const Case cases[] = {{QStringLiteral("lab2"), QStringLiteral("lab2.pxm"), QStringLiteral("lab2")},
                          {QStringLiteral("labpxm"), QStringLiteral("labpxm"), QStringLiteral("la")}};
    for (const Case& c : cases) {
        setMaster();
        session_->setChanged(true);
        chooseFiles(c.typed);
        frame_->saveAction()->trigger();
        EXPECT_TRUE(QFileInfo::exists(path(c.file))) << c.typed.toStdString();
        EXPECT_EQ(session_->getNetwork()->getName(), c.networkName) << c.typed.toStdString();
        EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora - ") + session_->getNetwork()->getDisplayName());
        EXPECT_FALSE(session_->hasChanged()) << c.typed.toStdString();
        // The template was saved with the master.
        const auto back = NetworkFile::load(path(c.file));
        EXPECT_TRUE(back->containsAssessmentCriteria(QStringLiteral("T1"))) << c.typed.toStdString();
    }
}

// No and the close box count the same: the file keeps its text, the session stays changed and the
// master keeps its name. Yes changes all three.
TEST_F(ExamoraFrameTest, OverwriteAnswersNoOrClosedWriteNothing)
{
    struct Case {
        QString button;
        QString name;
        bool written;
    };
    // The question shows a file name as text, never as markup.
    const Case cases[] = {{QStringLiteral("button_no"), QStringLiteral("old"), false},
                          {QString(), QStringLiteral("old"), false},
                          {QStringLiteral("button_yes"), QStringLiteral("<b>old&amp;"), true}};
    for (const Case& c : cases) {
        const QString file = path(c.name + QStringLiteral(".pxm"));
        // Puts a file with known content under the name about to be typed. It brings up the
        // overwrite question and shows afterwards whether anything was written.
        kvtest::writeFile(file, "old text");
        setMaster();
        session_->setChanged(true);
        QString question;
        // The question follows the chooser, so its answer is armed from inside it. An empty button
        // name leaves the question through its close box.
        chooseFiles(c.name, [&] { answer(c.button, &question); });
        frame_->saveAction()->trigger();
        EXPECT_EQ(question, shown(c.name + QStringLiteral(".pxm ") + ui("save_filealreadyexists")))
            << c.button.toStdString();
        EXPECT_EQ(kvtest::readFile(file) != "old text", c.written) << c.button.toStdString();
        EXPECT_EQ(session_->hasChanged(), !c.written) << c.button.toStdString();
        // The name follows the file: it changes when the save went through, and a refused
        // overwrite must leave "lab.pxm".
        EXPECT_EQ(session_->getNetwork()->getName(), c.written ? c.name : QStringLiteral("lab.pxm"))
            << c.button.toStdString();
    }
    // The expected question above is made with the same conversion the dialog uses, so the
    // comparison alone would not show that markup is escaped. This line checks the conversion by
    // itself.
    EXPECT_TRUE(shown(QStringLiteral("<b>old")).contains(QStringLiteral("&lt;b&gt;")));
}

// A save that breaks off must leave everything as it was: the old file, the master's name, the
// changed mark and the title.
TEST_F(ExamoraFrameTest, FailedSaveKeepsTheOldFileAndTheName)
{
    kvtest::writeFile(path(QStringLiteral("old.pxm")), "old text");
    setMaster();
    session_->setChanged(true);
    // A text a network file cannot hold makes the write fail.
    for (kv::Node* node : session_->getNetwork()->getNodes()) {
        // Character 7 is a control character that XML 1.0 does not allow, so the writer has to
        // give up on the description.
        if (auto* router = dynamic_cast<kv::Router2600*>(node))
            router->getInterface(QStringLiteral("F0/0"))->setDescription(QStringLiteral("bell\x07"));
    }
    QString error;
    // Chooser, overwrite question, error box: the answers are nested three deep, because each
    // dialog appears only after the one before has been answered.
    chooseFiles(QStringLiteral("old"), [&] { answer(QStringLiteral("button_yes"), nullptr, [&] {
        answer(QStringLiteral("button_ok"), &error);
    }); });
    frame_->saveAction()->trigger();
    EXPECT_EQ(error, shown(ui("save_unableToCreate")));
    // The old text must survive in full, so the writer may not empty the target file before the
    // new content is complete.
    EXPECT_EQ(kvtest::readFile(path(QStringLiteral("old.pxm"))), QByteArray("old text"));
    EXPECT_EQ(session_->getNetwork()->getName(), QStringLiteral("lab.pxm"));
    EXPECT_TRUE(session_->hasChanged());
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Examora - lab"));
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("Unable to save network: ")));
}

// Closing asks about unsaved changes. Cancel and the close box keep the window, No closes without
// saving, and Yes depends on the chooser behind it: approved, the window closes; cancelled, it
// stays with its network.
TEST_F(ExamoraFrameTest, CloseGoesOnOnlyAfterACompletedSave)
{
    struct Case {
        QString button;  // of the unsaved-changes question; empty: its close box
        bool saveChooserApproved;
        bool closed;
    };
    const Case cases[] = {{QStringLiteral("button_cancel"), false, false},
                          {QString(), false, false},
                          {QStringLiteral("button_yes"), false, false},
                          {QStringLiteral("button_yes"), true, true},
                          {QStringLiteral("button_no"), false, true}};
    int n = 0;
    for (const Case& c : cases) {
        setMaster();
        session_->setChanged(true);
        // A case that closed the window hid it and dropped its network, so both are brought back
        // for each pass.
        frame_->show();
        // A new name on each pass, closed1 to closed5, so that no overwrite question can come
        // between.
        const QString file = QStringLiteral("closed%1").arg(++n);
        answer(c.button, nullptr, [&] {
            if (c.button == QLatin1String("button_yes")) {
                if (c.saveChooserApproved)
                    chooseFiles(file);
                else
                    cancelChooser();
            }
        });
        // close() returns whether the window accepted it. All dialogs of the case run inside this
        // call.
        EXPECT_EQ(frame_->close(), c.closed) << n;
        EXPECT_EQ(frame_->isVisible(), !c.closed) << n;
        EXPECT_EQ(session_->hasNetwork(), !c.closed) << n;
        // A file may exist only where the save chooser was approved, so No and the cancelled cases
        // must leave nothing on disk.
        EXPECT_EQ(QFileInfo::exists(path(file + QStringLiteral(".pxm"))), c.saveChooserApproved) << n;
    }
}

// The password is taken over when the field loses focus and not with each key. The test moves the
// focus to the list and lets the events run before it looks.
TEST_F(ExamoraFrameTest, PasswordFieldProtectsTheMaster)
{
    setMaster();
    frame_->masterPasswordField()->setFocus();
    // Leaving an empty field over an unprotected master changes nothing.
    frame_->criteriaList()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(session_->hasChanged());
    frame_->masterPasswordField()->setFocus();
    QTest::keyClicks(frame_->masterPasswordField(), QStringLiteral("pw1"));
    frame_->criteriaList()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(session_->hasChanged());
    EXPECT_EQ(session_->getPassword(), QStringLiteral("pw1"));
}

// The copy has the master's nodes but neither its password nor its templates, so whoever receives
// it can open it and does not see what will be assessed.
TEST_F(ExamoraFrameTest, CreateTestNetworkProposesTheTestNameAndWritesACopy)
{
    setMaster();
    session_->getNetwork()->setPassword(QStringLiteral("pw"));
    frame_->criteriaList()->item(1)->setSelected(true);
    QString proposed;
    // The typed name equals the expected proposal, so the file alone would not show what was
    // proposed. The third argument gets the text that stood in the field before typing.
    chooseFiles(QStringLiteral("lab_test.pxm"), {}, &proposed);
    QTest::mouseClick(frame_->button(QStringLiteral("testCreate")), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("lab_test.pxm"));
    const auto written = NetworkFile::load(path(QStringLiteral("lab_test.pxm")));
    EXPECT_FALSE(written->isPasswordProtected());
    EXPECT_TRUE(written->getAssessmentCriteria().isEmpty());
    EXPECT_EQ(written->getNodes().size(), session_->getNetwork()->getNodes().size());
    // The copy is not listed; the master is untouched.
    EXPECT_EQ(frame_->assessList()->count(), 0);
    EXPECT_EQ(session_->getNetwork()->getName(), QStringLiteral("lab.pxm"));
}

// One template item cannot be applied to the master. The command must name it and stop, with
// neither a file nor a generated network left behind.
TEST_F(ExamoraFrameTest, CreateTestNetworkNamesTheItemsItCouldNotApplyAndWritesNoCopy)
{
    setMaster();
    // A hand-edited item: its key names a router the master lacks.
    auto damaged = std::make_shared<kv::AssessmentCriteriaItem>(true, QStringLiteral("Router 2600 Config: Hostname"),
                                                                QStringLiteral("Router 2600Z"),
                                                                kv::AssessmentCriteria::ROUTER_2600_HOSTNAME,
                                                                kv::AssessmentCriteria::DATA_TYPE_STRING);
    damaged->resetValue(kv::AssessmentValue(QStringLiteral("Student")));
    kv::AssessmentCriteria::CriteriaMap map;
    // The map is keyed by the same name as the item, so the damage is consistent: the template is
    // well formed, and only the master has no such router.
    map.insert(QStringLiteral("Router 2600Z"), {damaged});
    session_->addCriteria(
        std::make_shared<kv::AssessmentCriteria>(QStringLiteral("T2"), QStringLiteral("d"), map));
    const QList<QListWidgetItem*> rows = frame_->criteriaList()->findItems(QStringLiteral("T2"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    rows.first()->setSelected(true);
    QString error;
    answer(QStringLiteral("button_ok"), &error);
    // A save chooser would mean a copy is on its way: it is turned down.
    QObject guard;
    std::function<void()> watch = [&] {
        // Looks every 5 ms and, unlike onNext(), never gives up while the test runs. A chooser
        // that did appear is rejected, so the test goes on to its checks instead of blocking.
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            chooser->reject();
            return;
        }
        QTimer::singleShot(5, &guard, watch);
    };
    QTimer::singleShot(5, &guard, watch);
    QTest::mouseClick(frame_->button(QStringLiteral("testCreate")), Qt::LeftButton);
    ASSERT_TRUE(kvtest::waitFor([&] { return !error.isEmpty(); }));
    // shown() returns a whole HTML document. Its closing tags, 14 characters, are cut off, because
    // in the real message the names of the items follow the fixed text before the document ends.
    EXPECT_TRUE(error.startsWith(shown(ui("jqCreateTestNotApplied")).chopped(QStringLiteral("</body></html>").size())))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Router 2600Z"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("lab_test.pxm"))));
    EXPECT_EQ(session_->getGeneratedNetwork(), nullptr);
}

// Files are read in the order given. alice is added, bob stops the run with a wrong password, and
// carol is not added although nothing is wrong with that file.
TEST_F(ExamoraFrameTest, AddTestNetworksStopsAtTheFirstFailedFile)
{
    setMaster();
    frame_->criteriaList()->item(0)->setSelected(true);
    writeLab(QStringLiteral("alice.pxm"));
    writeLab(QStringLiteral("bob.pxm"), QStringLiteral("pw"));
    writeLab(QStringLiteral("carol.pxm"));
    QString error;
    // Several names are typed in quotes, separated by blanks, which is how Qt's file dialog takes
    // a multiple selection.
    chooseFiles(QStringLiteral("\"alice.pxm\" \"bob.pxm\" \"carol.pxm\""), [&] {
        onNextDialog([&](QWidget* prompt) {
            prompt->findChild<QLineEdit*>(QStringLiteral("input"))->setText(QStringLiteral("wrong"));
            answer(QStringLiteral("button_ok"), &error);
            QTest::mouseClick(prompt->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        });
    });
    QTest::mouseClick(frame_->button(QStringLiteral("assessAdd")), Qt::LeftButton);
    QTRY_VERIFY(!frame_->isBusy());
    EXPECT_EQ(error, shown(ui("enterPasswordErrorMsg")));
    EXPECT_EQ(rows(frame_->assessList()), QStringList{QStringLiteral("alice")});

    // The same name again: one row, its selection kept.
    chooseFiles(QStringLiteral("alice.pxm"));
    QTest::mouseClick(frame_->button(QStringLiteral("assessAdd")), Qt::LeftButton);
    QTRY_VERIFY(!frame_->isBusy());
    EXPECT_EQ(rows(frame_->assessList()), QStringList{QStringLiteral("alice")});
    EXPECT_EQ(frame_->assessList()->selectedItems().size(), 1);
}

// Replaces the scoring with a stand-alone function, to check what the window hands over and how it
// treats results and failures, without depending on real scores.
TEST_F(ExamoraFrameTest, AssessScoresCopiesOnAWorkerAndNamesTheFailures)
{
    setMaster();
    for (const char* name : {"alice", "bob"}) {
        auto test = std::shared_ptr<Network>(kvtest::makeSmallLab());
        test->setName(QLatin1String(name) + QStringLiteral(".pxm"));
        session_->addTestNetwork(test);
    }
    frame_->criteriaList()->item(1)->setSelected(true);
    frame_->assessList()->selectAll();
    const Network* liveMaster = session_->getNetwork().get();
    std::vector<const Network*> seen;
    bool onWorker = true;
    // Runs on the worker thread and writes to local variables of the test. The test reads them
    // after isBusy() has turned false, when the run is over.
    ExamoraFrame::setAssessor([&](Network& master, const QList<Network*>& tests, const kv::AssessmentCriteria& criteria,
                                  const ExamoraFrame::ReportSink& sink) {
        // Gathers over all calls: a single call on the UI thread turns the flag false for good.
        onWorker &= QThread::currentThread() != qApp->thread();
        seen.push_back(&master);
        QStringList failures;
        for (Network* test : tests) {
            // One network fails and the loop goes on, so a run can deliver reports through the
            // sink and failures through the return value together.
            if (test->getDisplayName() == QLatin1String("bob")) {
                failures << QStringLiteral("bob: no such port");
                continue;
            }
            sink(std::make_shared<kv::AssessmentReport>(master.getDisplayName(), test->getDisplayName(),
                                                        criteria.getName(), 3, 2, kv::AssessmentReportItems{}));
        }
        return failures;
    });
    QString error;
    // The box with the failures comes up when the worker is done, some time after the click, so
    // its answer waits from now on.
    answer(QStringLiteral("button_ok"), &error);
    QTest::mouseClick(frame_->button(QStringLiteral("assessAssess")), Qt::LeftButton);
    QTRY_VERIFY(!frame_->isBusy());
    QTRY_VERIFY(!error.isEmpty());
    EXPECT_TRUE(onWorker);
    ASSERT_EQ(seen.size(), 1u);
    // The master the assessor receives is another object than the session's, so scoring cannot
    // disturb the network that is being shown. The pointers are compared and not followed.
    EXPECT_NE(seen[0], liveMaster);
    EXPECT_EQ(frame_->reportsModel()->rowCount(), 1);
    // 2 of 3 is 66.666..., rounded to 66.67. bob has no row, as the sink was never called for it.
    EXPECT_EQ(reportRow(0), (QStringList{QStringLiteral("alice"), QStringLiteral("2 out of 3"),
                                         QLocale().toString(66.67, 'f', 2) + QLatin1Char('%'),
                                         QStringLiteral("labaliceT1")}));
    EXPECT_TRUE(error.contains(QStringLiteral("bob: no such port")));
    ASSERT_TRUE(session_->getReport(QStringLiteral("labaliceT1")));

    // View hands the selected reports to the viewer, in table order.
    QStringList viewed;
    ExamoraFrame::setReportViewer([&](ExamoraFrame&, const ExamoraFrame::Reports& reports) {
        for (const auto& r : reports)
            viewed << r->getKey();
    });
    // The report arrived selected, so View can be clicked without choosing a row first.
    QTest::mouseClick(frame_->button(QStringLiteral("reportsView")), Qt::LeftButton);
    EXPECT_EQ(viewed, QStringList{QStringLiteral("labaliceT1")});
}

}  // namespace

namespace {

// No assessor is set here, so the window's own scoring runs. Master and test are the same small
// lab, every item matches, and the score must be 100%.
TEST_F(ExamoraFrameTest, AssessWithTheWholeNetworkRowScoresEveryItem)
{
    // Without a template the list has just the default row, which stands for all items of the
    // network.
    setMaster(false);
    writeLab(QStringLiteral("same.pxm"));
    frame_->criteriaList()->item(0)->setSelected(true);
    chooseFiles(QStringLiteral("same.pxm"));
    QTest::mouseClick(frame_->button(QStringLiteral("assessAdd")), Qt::LeftButton);
    QTRY_VERIFY(!frame_->isBusy());
    ASSERT_EQ(rows(frame_->assessList()), QStringList{QStringLiteral("same")});
    QTest::mouseClick(frame_->button(QStringLiteral("assessAssess")), Qt::LeftButton);
    QTRY_COMPARE(frame_->reportsModel()->rowCount(), 1);
    const QStringList row = reportRow(0);
    EXPECT_EQ(row.at(0), QStringLiteral("same"));
    EXPECT_EQ(row.at(2), QStringLiteral("100%"));
    const auto report = session_->getReport(row.at(3));
    ASSERT_TRUE(report);
    // A full score over a handful of items would say little, so the test also asks for more than
    // ten points to be possible.
    EXPECT_GT(report->getMasterPossible(), 10);
    EXPECT_EQ(report->getCriteriaName(), Examora::DEFAULT_CRITERIA_NAME());
    // Assessing it again keeps one row for it.
    QTest::mouseClick(frame_->button(QStringLiteral("assessAssess")), Qt::LeftButton);
    // The second report has the same key as the first and replaces it, so the count stays at one.
    QTRY_VERIFY(!frame_->isBusy());
    EXPECT_EQ(frame_->reportsModel()->rowCount(), 1);
}

}  // namespace

namespace {

// Puts a recorder in place of the dialog and checks, for each command, which template name and
// which mode it passes.
TEST_F(ExamoraFrameTest, TemplateCommandsOpenTheDialogInTheirMode)
{
    setMaster();
    QStringList opened;
    ExamoraFrame::setCriteriaDialog([&](ExamoraFrame&, const QString& name, bool templateMode) {
        // Uses isNull() and not isEmpty(): a new template is marked by a null name, and a name
        // that is empty but not null would be recorded differently and fail.
        opened << (name.isNull() ? QStringLiteral("<new>") : name) + (templateMode ? QStringLiteral(" template")
                                                                                  : QStringLiteral(" values"));
    });
    struct Case {
        int row;
        const char* button;  // null: a double click on the row
        QString expected;
    };
    // Add is clicked with the default row selected and still has to ask for a new template, so it
    // must not pass on the selected name.
    const Case cases[] = {{0, "criteriaAdd", QStringLiteral("<new> template")},
                          {0, "criteriaEdit", Examora::DEFAULT_CRITERIA_NAME() + QStringLiteral(" template")},
                          {1, "criteriaEdit", QStringLiteral("T1 template")},
                          {0, "testEdit", Examora::DEFAULT_CRITERIA_NAME() + QStringLiteral(" values")},
                          {1, "testEdit", QStringLiteral("T1 values")},
                          {1, nullptr, QStringLiteral("T1 template")}};
    for (const Case& c : cases) {
        opened.clear();
        QListWidgetItem* item = frame_->criteriaList()->item(c.row);
        item->setSelected(true);
        if (c.button) {
            QTest::mouseClick(frame_->button(QLatin1String(c.button)), Qt::LeftButton);
        } else {
            QWidget* viewport = frame_->criteriaList()->viewport();
            const QPoint at = frame_->criteriaList()->visualItemRect(item).center();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        }
        // The list must hold exactly one entry, so a command that opened the dialog twice, for
        // instance on a double click, would fail too.
        EXPECT_EQ(opened, QStringList{c.expected}) << (c.button ? c.button : "double click");
    }
}

}  // namespace

namespace {

// The master's name contains markup, which the label must show as it is, less the extension. Then
// the window gets an event type it does not handle.
TEST_F(ExamoraFrameTest, NamesShowAsTextAndUnknownEventsChangeNothing)
{
    std::shared_ptr<Network> master = kvtest::makeSmallLab();
    master->setName(QStringLiteral("<b>lab</b>.pxm"));
    session_->setNetwork(master);
    EXPECT_EQ(frame_->masterNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(frame_->masterNameLabel()->text(), QStringLiteral("<b>lab</b>"));

    // Emptied so that the warning found below can come only from the event sent in the next line.
    kvtest::LogCapture::clear();
    frame_->networkUpdated(kv::ExamoraEvent(session_.get(), kv::ExamoraEvent::CHANGED));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("Unrecognized ExamoraEvent type: 4")));
    // One row, the default one: the event was logged and neither emptied nor refilled the list.
    EXPECT_EQ(frame_->criteriaList()->count(), 1);
    EXPECT_TRUE(frame_->saveAction()->isEnabled());
}

}  // namespace

namespace {

// Uses the real dialog where the tests above use a recorder. install() connects it to the window,
// first for a new template and then for creating a test network from its values.
TEST_F(ExamoraFrameTest, TheTemplateDialogAddsTemplatesAndSavesTheTestNetwork)
{
    ExamoraFrame::install();
    setMaster(false);
    // The answer waits for this dialog class alone. Add needs no selected row, as the master by
    // itself enables it.
    onNext<kv::AssessmentCriteriaDialog>([](QWidget* w) {
        auto* dialog = static_cast<kv::AssessmentCriteriaDialog*>(w);
        EXPECT_TRUE(dialog->isSelectMode());
        dialog->nameField()->setText(QStringLiteral("T2"));
        dialog->getTree()->getRoot()->getSelectCheckBox()->click();
        EXPECT_TRUE(dialog->save());
        dialog->close();
    });
    QTest::mouseClick(frame_->button(QStringLiteral("criteriaAdd")), Qt::LeftButton);
    ASSERT_EQ(rows(frame_->criteriaList()), (QStringList{Examora::DEFAULT_CRITERIA_NAME(), QStringLiteral("T2")}));
    EXPECT_TRUE(session_->hasChanged());

    // Create test in the values dialog saves the generated network through this window.
    frame_->criteriaList()->item(1)->setSelected(true);
    QString proposed;
    onNext<kv::AssessmentCriteriaDialog>([&](QWidget* w) {
        auto* dialog = static_cast<kv::AssessmentCriteriaDialog*>(w);
        EXPECT_TRUE(dialog->isValueMode());
        // The dialog prepares its copy of the network in the background, and createTest() is
        // called once that is ready. The wait runs an event loop inside the dialog's own.
        QTRY_VERIFY(dialog->isCopyReady());
        // createTest() opens the save chooser, so the answer is armed first. The dialog being
        // answered is active now and counts as the previous one.
        chooseFiles(QStringLiteral("lab_test.pxm"), {}, &proposed);
        dialog->createTest();
        dialog->close();
    });
    QTest::mouseClick(frame_->button(QStringLiteral("testEdit")), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("lab_test.pxm"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("lab_test.pxm"))));
    // TearDown() does not reset this static handler, so it is cleared here before the window it
    // saves through is destroyed.
    kv::AssessmentCriteriaDialog::setTestNetworkSaver(nullptr);
}

}  // namespace

namespace {

// Works on the program's single window from getInstance(), which is a different object from the
// fixture's frame_.
TEST_F(ExamoraFrameTest, TheTopologyWindowsAssessmentCommandShowsTheOneWindow)
{
    ExamoraFrame::install();
    {
        kv::MeshdraftFrame window(nullptr, kvtest::makeSmallLab());
        auto* action = window.findChild<QAction*>(QStringLiteral("examora"));
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(ExamoraFrame::getInstance().isVisible());
        EXPECT_EQ(&ExamoraFrame::getInstance(), &ExamoraFrame::getInstance());
        // The single instance lives on after the test, so it has to be closed here, or it would
        // still be visible in later ones.
        ExamoraFrame::getInstance().close();
        EXPECT_FALSE(ExamoraFrame::getInstance().isVisible());
        window.forcedCloseDown();
    }
    // Reset after the block has destroyed the topology window. Both handlers are static and are
    // not touched by TearDown().
    kv::MeshdraftFrame::setExamoraOpener({});
    kv::AssessmentCriteriaDialog::setTestNetworkSaver(nullptr);
}

}  // namespace

namespace {

// The topology window must work on the master object itself and not on a copy, so that changes
// made there reach the session.
TEST_F(ExamoraFrameTest, NewOpensATopologyWindowOnTheMasterItself)
{
    ExamoraFrame::install();
    setMaster(false);
    // The test holds a share of its own, so the network can still be read after the session and
    // the window have let it go.
    const std::shared_ptr<Network> master = session_->getNetwork();
    const int devices = int(master->getNodes().size());
    kv::ClientFrame* launcher = kv::ClientFrame::getClientFrame();
    frame_->newAction()->trigger();
    // The window may open after the trigger has returned, so the test waits for it to be listed.
    QTRY_VERIFY(launcher->getDisplayedNetworks().contains(master.get()));
    kv::MeshdraftFrame* window = launcher->getDisplayedNetwork(master.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getMeshdraft()->getNetwork(), master.get());
    // The window keeps the network while it shows it, even when the session lets it go.
    session_->clear();
    EXPECT_EQ(int(window->getMeshdraft()->getNetwork()->getNodes().size()), devices);
    window->forcedCloseDown();
    // Closing leaves the window to be deleted later, and Qt does that only from the event loop.
    // Sending these events by hand finishes the deletion now, so the checks below see the launcher
    // without the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(launcher->getDisplayedNetworks().contains(master.get()));
    // Closing the window must not take the devices out of the network, which others may still be
    // using.
    EXPECT_EQ(int(master->getNodes().size()), devices);
    ExamoraFrame::setMeshdraftOpener({});
    kv::MeshdraftFrame::setExamoraOpener({});
    kv::AssessmentCriteriaDialog::setTestNetworkSaver(nullptr);
}

}  // namespace
