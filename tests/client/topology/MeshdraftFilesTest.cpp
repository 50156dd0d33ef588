// Opening and saving network files from the topology window, and closing it
// with its questions: real windows, real choosers and message dialogs
// answered through their buttons, the real file layer on temporary folders.
#include "client/console/ConsoleUI.h"
#include "client/console/TerminalView.h"
#include "client/shell/ClientFrame.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFiles.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/NetworkFileFilter.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "ClientTestKit.h"
#include "client/topology/NodeFactory.h"
#include "console/ConsoleController.h"
#include "ScenarioRunner.h"
#include "network/AssessmentCriteriaBase.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/Confluo.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>

using namespace kv;
using kvtest::LogCapture;

namespace {

// Answers the modal dialogs as they come, one step each, and records what
// each showed: "title: message" for a message dialog, "chooser title [proposed
// name]" for a file chooser. Steps: "yes", "no", "ok", "cancel", "close" (the
// close box), "choose:PATH" and "reject" for a chooser, "password:TEXT"
// (typed, then OK). A dialog beyond the steps is recorded and closed.
class DialogScript {
public:
    // The timer also fires inside the event loop of a modal dialog, which lets a dialog be
    // answered while the call that opened it has not yet returned. The script must therefore exist
    // before that call and outlast the last dialog expected from it.
    explicit DialogScript(QStringList steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    QStringList seen;

private:
    // Handles at most one dialog a tick, the topmost modal one, and takes one step for it. A
    // question opened on top of a chooser therefore gets the step after the chooser's.
    void poll()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || dialog->property("kvAnswered").toBool())
            return;
        // The mark is set on the dialog before it is answered. One that is still visible at the
        // next tick is then passed over and does not use up the step meant for its successor.
        dialog->setProperty("kvAnswered", true);
        // Running out of steps does not hang the test: "unexpected" matches no branch below, so a
        // chooser is rejected and a message dialog closed, and the extra entry in seen makes the
        // comparison fail.
        const QString step = steps_.isEmpty() ? QStringLiteral("unexpected") : steps_.takeFirst();
        if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
            // The file name field of Qt's own, non-native chooser is found by its object name.
            // Where there is no such field the proposed name is recorded as empty.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            seen << QStringLiteral("chooser ") + chooser->windowTitle() + QStringLiteral(" [")
                    + (name ? name->text() : QString()) + u']';
            if (step.startsWith(QLatin1String("choose:"))) {
                // "choose:" is seven characters long, so mid(7) leaves the bare path.
                chooser->selectFile(step.mid(7));
                // QFileDialog makes its accept() protected, while it is public in QDialog; the
                // call through the base still reaches the override, as the function is virtual.
                static_cast<QDialog*>(chooser)->accept();  // the chooser's own checks run
            } else if (step.startsWith(QLatin1String("type:")) && name) {
                // As a user types into the chooser as it opens, then Return.
                QTest::keyClicks(name, step.mid(5));
                // The field is not cleared first, so the typed text replaces the proposed name
                // only if the chooser opened with that name selected.
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                // Besides "reject", a step that does not fit a chooser ends here, and so does
                // "type:" when there is no name field.
                chooser->reject();
            }
            return;
        }
        // The label may hold markup, so the text is reduced to plain characters before it is
        // recorded. Trimming drops blanks at the ends only: a message ending in "save? " is
        // recorded as "save?", while a blank before an inner line break stays.
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
        seen << dialog->windowTitle() + QStringLiteral(": ")
                + (message ? QTextDocumentFragment::fromHtml(message->text()).toPlainText().trimmed() : QString());
        auto* input = dialog->findChild<QLineEdit*>(QStringLiteral("input"));
        // Records the echo mode along with the text, so a password field that showed its input in
        // clear would fail the comparison.
        if (input && input->echoMode() == QLineEdit::Password)
            seen.last() += QStringLiteral(" (masked)");
        QString button = step;
        // "password:" is nine characters long and the rest is entered untouched: "password:Pw "
        // enters "Pw " with its closing blank, which the password cases depend on.
        if (step.startsWith(QLatin1String("password:"))) {
            if (input)
                input->setText(step.mid(9));
            button = QStringLiteral("ok");
        }
        // Buttons are found by object name, so "yes" clicks "button_yes". A step with no matching
        // button closes the dialog instead, as the close box would.
        if (auto* b = dialog->findChild<QWidget*>(QStringLiteral("button_") + button))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    }

    // Consumed from the front, one entry for each dialog answered.
    QStringList steps_;
    QTimer timer_;
};

// The dialogs' texts one a line, so that a failure shows them readably.
std::string lines(const QStringList& seen) { return seen.join(u'\n').toStdString(); }
// A macro and not a function, so that a failure reports the line of the calling test and the
// caller can append its case name with <<.
#define EXPECT_SEEN(got, want) EXPECT_EQ(lines(got), lines(want))

// These constants have the form DialogScript records: window title, colon, plain message. Their
// line breaks are part of the dialogs' texts.
const QString Save = QStringLiteral("Save: There are unsaved changes to the network.\nDo you want to save the changes?");
const QString Templates = QStringLiteral(
    "Save: This is a Examora Master network. Saving this\nnetwork will remove any existing Assessment Templates\nstored "
    "in the network. Do you wish to save?");
const QString Link = QStringLiteral(
    "Warning: This Confluo device is connected to a remote network.\nPlease confirm that you want to close the "
    "connection.");
// Cases in which the failed write gives a reason append it on a line of its own; the read-only
// folder case expects this sentence alone.
const QString CannotCreate = QStringLiteral("Error: Unable to create file. Save aborted.");

// Works like a user at a window: a test builds one with window(), runs an action through run()
// with the answers listed beforehand, then compares the recorded dialogs, the files in folder_ and
// the state of the network.
class MeshdraftFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scheduler::setInstance(&scheduler_);
        // The folder bears the running test's name, so tests do not see each other's files and can
        // compare complete directory listings.
        folder_ = kvtest::workDir() + QStringLiteral("/files-")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run may have left files here, and those would break the listings.
        QDir(folder_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder_));
        // This directory is state of the whole program, so without this line it would still be the
        // one used by the test before.
        ApplicationManager::setLastDirectoryUsed(folder_);
        // containsText() searches what has been captured so far, so messages of earlier tests have
        // to go first.
        LogCapture::clear();
    }
    void TearDown() override
    {
        for (const QPointer<MeshdraftFrame>& w : windows_) {
            // A window that has already been destroyed leaves its QPointer null and needs nothing
            // more.
            if (!w)
                continue;
            // Closed without questions, since no script is running here to answer them.
            if (w->isVisible())
                w->forcedCloseDown();
            // Deleting at once is fine even if the close has scheduled a deletion, because Qt
            // drops the events still posted to an object that is destroyed.
            delete w.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scheduler::setInstance(nullptr);
    }
    // A window on the small lab, with unsaved changes unless told otherwise.
    MeshdraftFrame* window(std::unique_ptr<Network> network = nullptr, bool changed = true)
    {
        // Only the default lab is renamed here; a network passed in keeps its name, so a test that
        // builds its own lab sets "<new network1>" itself where it expects that in the chooser.
        if (!network) {
            network = kvtest::makeSmallLab();
            network->setName(QStringLiteral("<new network1>"));
        }
        auto* w = new MeshdraftFrame(nullptr, std::move(network));
        windows_ << w;
        // nodeWasMoved() serves to flag the network as changed without moving anything. The other
        // branch clears the flag, so that closing or opening asks no save question.
        if (changed)
            w->getMeshdraft()->nodeWasMoved();
        else
            w->getMeshdraft()->changesSaved();
        return w;
    }
    static Network* networkOf(MeshdraftFrame* w) { return w->getMeshdraft()->getNetwork(); }
    // Runs the action with the dialogs answered; returns what they showed.
    static QStringList run(MeshdraftFrame* w, const std::function<void()>& act, const QStringList& steps)
    {
        // Created before the action and alive until the return, so it also answers dialogs that
        // appear after act() has come back.
        DialogScript script(steps);
        act();
        // The action may return while a worker is still reading or writing. The state is looked at
        // only when that work has ended, with ten seconds as the limit.
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->isFileWorkRunning(); }, 10000));
        // A dialog that a worker's finishing step shows comes a moment later.
        QTest::qWait(30);
        // A dialog without a fitting step is closed by the script, so this wait ends even when the
        // steps were too few.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
        return script.seen;
    }
    QString path(const QString& name) const { return folder_ + u'/' + name; }
    // Built from the same resource text as the window's title, so the expectation follows a change
    // of wording.
    QString title(const QString& name) const
    {
        return Resources::getInstance().getFormattedString(QStringLiteral("kovrel_title"), QVariant(name));
    }
    // Goes straight to the file layer, without a window or a dialog. The optional change is
    // applied to the lab before it is written, for instance to set a password.
    void writeLab(const QString& name, const std::function<void(Network&)>& change = {})
    {
        auto lab = kvtest::makeSmallLab();
        if (change)
            change(*lab);
        NetworkFile::save(*lab, path(name));
    }

    ManualScheduler scheduler_;
    QString folder_;
    // Guarded pointers, because a window can be destroyed before TearDown gets to it.
    QList<QPointer<MeshdraftFrame>> windows_;
};

// ---- the filter ----

TEST(NetworkFileFilterTest, AcceptsFoldersAndTheExactEnding)
{
    const QString dir = kvtest::workDir() + QStringLiteral("/filter");
    // A folder whose ending would be refused on a file: it has to be accepted for being a folder.
    QDir().mkpath(dir + QStringLiteral("/sub.PXM"));
    // The ending is compared with its case, so "LAB1.PXM" is refused, and it must be the last
    // part, so "lab1.pxm.bak" is refused too. The bare ".pxm" passes.
    const std::pair<const char*, bool> cases[] = {{"lab1.pxm", true}, {"LAB1.PXM", false}, {"lab1.Pxm", false},
                                                  {"lab1.pxm.bak", false}, {"lab1", false}, {".pxm", true},
                                                  {"sub.PXM", true}};
    // One character for each case, joined and compared once. The expected string is "x....xx", so
    // a failure shows by position which names went wrong.
    QString got;
    QString want;
    for (const auto& [name, accepted] : cases) {
        if (!QFileInfo(dir + u'/' + QLatin1String(name)).isDir())
            kvtest::writeFile(dir + u'/' + QLatin1String(name), "x");
        got += NetworkFileFilter::accept(QFileInfo(dir + u'/' + QLatin1String(name))) ? u'x' : u'.';
        want += accepted ? u'x' : u'.';
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(NetworkFileFilter::getDescription(), QStringLiteral("Plexavian Network Files (.pxm)"));
}

// ---- saving ----

TEST_F(MeshdraftFilesTest, SaveNamesTheFileAndTheNetwork)
{
    struct Case {
        const char* typed;
        const char* file;
        const char* name;
    };
    // ".pxm" is added unless the typed name already ends in exactly that. "lab3.PXM" thus becomes
    // the file "lab3.PXM.pxm", and the network's name is the file name less that one ending,
    // "lab3.PXM".
    const Case cases[] = {{"lab1", "lab1.pxm", "lab1"},
                          {"lab2.pxm", "lab2.pxm", "lab2"},
                          {"lab3.PXM", "lab3.PXM.pxm", "lab3.PXM"},
                          {"my lab", "my lab.pxm", "my lab"}};
    for (const Case& c : cases) {
        MeshdraftFrame* w = window();
        const QStringList seen = run(w, [w] { w->actionSave_->trigger(); },
                                     {QStringLiteral("choose:") + path(QLatin1String(c.typed))});
        EXPECT_SEEN(seen, QStringList{QStringLiteral("chooser Save... [<new network1>]")}) << c.typed;
        EXPECT_TRUE(QFileInfo::exists(path(QLatin1String(c.file)))) << c.typed;
        EXPECT_EQ(networkOf(w)->getName(), QLatin1String(c.name));
        EXPECT_EQ(w->windowTitle(), title(QLatin1String(c.name)));
        EXPECT_FALSE(w->getMeshdraft()->hasNetworkChanged());
        // Reading the file back shows that it is complete and not merely present.
        EXPECT_EQ(NetworkFile::load(path(QLatin1String(c.file)))->getNodes().size(), 3);
    }
    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files, QDir::Name),
              (QStringList{"lab1.pxm", "lab2.pxm", "lab3.PXM.pxm", "my lab.pxm"}));

    // The next save proposes the new name; overwriting asks first.
    MeshdraftFrame* w = windows_.first();
    // Flags the saved network as changed again, so the later check shows that the second save
    // cleared the flag.
    w->getMeshdraft()->nodeWasMoved();
    const QStringList seen = run(w, [w] { w->saveNetwork(); }, {QStringLiteral("choose:") + path("lab1.pxm"), "yes"});
    EXPECT_SEEN(seen, (QStringList{"chooser Save... [lab1]",
                                 "Save...: lab1.pxm already exists. \nDo you want to overwrite it?"}));
    EXPECT_FALSE(w->getMeshdraft()->hasNetworkChanged());
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), folder_);
}

TEST_F(MeshdraftFilesTest, ASaveThatDidNotHappenChangesNothing)
{
    // spoil runs once the window is built and before the save starts. steps and seen leave out the
    // template warning, which comes first in every case and is added in the loop.
    struct Case {
        const char* what;
        std::function<void(MeshdraftFrame*)> spoil;
        QStringList steps;
        QStringList seen;
        bool logged;
    };
    const QString file = path(QStringLiteral("old.pxm"));
    // Limits the size of files that can be written while it holds a value, to imitate a full disk.
    // It is declared ahead of the table because a lambda there fills it, with half the size of
    // old.pxm at the moment the case runs.
    std::optional<kvtest::FileSizeLimit> fullDisk;
    const Case cases[] = {
        {"overwrite refused", {}, {"choose:" + file, "no"},
         {"chooser Save... [<new network1>]", "Save...: old.pxm already exists. \nDo you want to overwrite it?"},
         false},
        {"read-only file",
         [&](MeshdraftFrame*) { QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther); },
         {"choose:" + file, "yes", "ok"},
         {"chooser Save... [<new network1>]", "Save...: old.pxm already exists. \nDo you want to overwrite it?",
          "Error: The existing file is read-only. Save aborted."},
         false},
        {"read-only folder",
         [&](MeshdraftFrame*) {
             // Without the write bit the folder can still be read but takes no new entry. old.pxm
             // itself stays writable, so the expected failure shows that a save has to create
             // something in the folder and does not simply write over the file.
             QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
         },
         {"choose:" + file, "yes", "ok"},
         {"chooser Save... [<new network1>]", "Save...: old.pxm already exists. \nDo you want to overwrite it?",
          CannotCreate},
         true},
        {"a text the file cannot carry",
         [](MeshdraftFrame* w) {
             // "bell" takes four characters, so the control character is the fifth, the position
             // the expected message names.
             networkOf(w)->getNodes().at(0)->getInterface(QStringLiteral("F0/1"))->setDescription(
                 QStringLiteral("bell\x07"));
         },
         {"choose:" + file, "yes", "ok"},
         {"chooser Save... [<new network1>]", "Save...: old.pxm already exists. \nDo you want to overwrite it?",
          CannotCreate + QStringLiteral("\nthe 2600 Router A (Router), setting runningInterfaces > fastEthernet F0/1 "
                                        "> description: the text holds a control character (U+0007, character 5) "
                                        "that a network file cannot store")},
         true},
        {"a disk that takes only part of the file",
         [&](MeshdraftFrame*) { fullDisk.emplace(kvtest::readFile(file).size() / 2); },
         {"choose:" + file, "yes", "ok"},
         {"chooser Save... [<new network1>]", "Save...: old.pxm already exists. \nDo you want to overwrite it?",
          CannotCreate + QStringLiteral("\nFile too large")},
         true},
        {"chooser cancelled", {}, {"reject"}, {"chooser Save... [<new network1>]"}, false},
    };
    for (const Case& c : cases) {
        // The case before may have left the folder read-only, and then the old file could not be
        // removed.
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removed rather than overwritten, since one case takes away its write permission;
        // writeLab() then creates it afresh with ordinary ones.
        QFile::remove(file);
        writeLab(QStringLiteral("old.pxm"));
        const QByteArray old = kvtest::readFile(file);
        LogCapture::clear();
        auto lab = kvtest::makeSmallLab();
        lab->setName(QStringLiteral("<new network1>"));
        // A template is removed by a successful save, so its survival shows below that a failed
        // one left the network alone.
        lab->addAssessmentCriteria(std::make_shared<AssessmentCriteriaBase>(QStringLiteral("t1")));
        MeshdraftFrame* w = window(std::move(lab));
        if (c.spoil)
            c.spoil(w);
        // The leading "ok" answers the template warning.
        const QStringList seen = run(w, [w] { w->actionSave_->trigger(); }, QStringList{"ok"} + c.steps);
        // Lifted right after the save, so that neither the checks nor the next case's files fall
        // under the limit.
        fullDisk.reset();
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_SEEN(seen, QStringList{Templates} + c.seen) << c.what;
        // Compared byte for byte: a write that broke off halfway must not have touched the earlier
        // file.
        EXPECT_EQ(kvtest::readFile(file), old) << c.what;
        // No partly written helper file may stay behind either.
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{"old.pxm"}) << c.what;
        EXPECT_TRUE(w->getMeshdraft()->hasNetworkChanged()) << c.what;
        EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("<new network1>")) << c.what;
        EXPECT_EQ(networkOf(w)->getAssessmentCriteria().size(), 1) << c.what;
        // Only a write that was tried and failed is logged. A refusal, a cancelled chooser or a
        // file found to be read-only leaves no entry.
        EXPECT_EQ(LogCapture::containsText(QStringLiteral("Unable to save network: ")), c.logged) << c.what;
    }
}

// A format that cannot hold all of the network asks first, naming the
// devices and what each would lose; only a yes writes the file.
TEST_F(MeshdraftFilesTest, AnOlderFormatAsksBeforeItLeavesSettingsOut)
{
    const QString file = path(QStringLiteral("first.pxm"));
    const QString question = QStringLiteral(
        "Save...: The chosen file format cannot hold the following; the saved file will lack it:\n"
        "2600 Router A (Router): address translation\n"
        "Save without them?");
    // Closing the question counts the same as "no".
    const struct {
        const char* answer;
        bool written;
    } cases[] = {{"no", false}, {"close", false}, {"yes", true}};
    for (const auto& c : cases) {
        // Removed in each round, so that the file's presence afterwards speaks for this answer
        // alone.
        QFile::remove(file);
        auto lab = kvtest::makeSmallLab();
        // Address translation is the one setting added to the lab, and so the only one the
        // question may list.
        lab->getNodes().at(0)->getInterface(QStringLiteral("F0/0"))->setNat(true);
        MeshdraftFrame* w = window(std::move(lab));
        SaveNetworkUI::Result result;
        // saveToFile() is called directly with the path and the older format's converter, so no
        // chooser appears and the question is the first dialog.
        const QStringList seen = run(
            w, [&] { result = SaveNetworkUI::saveToFile(file, w, XMLConstants::KV4_DOM_NETWORK_CONVERTER); },
            {QLatin1String(c.answer)});
        EXPECT_SEEN(seen, QStringList{question}) << c.answer;
        EXPECT_EQ(result.written, c.written) << c.answer;
        // Declining is not an error: nothing is written, yet the message stays empty.
        EXPECT_TRUE(result.message.isEmpty()) << c.answer;
        EXPECT_EQ(QFileInfo::exists(file), c.written) << c.answer;
    }
    // The current format holds it all and asks nothing.
    MeshdraftFrame* w = window();
    // Without a converter argument the current format is used. The empty list of steps would show
    // any question as an extra entry.
    EXPECT_SEEN(run(w, [&] { SaveNetworkUI::saveToFile(path(QStringLiteral("current.pxm")), w); }, {}), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("current.pxm"))));
}

TEST_F(MeshdraftFilesTest, TemplatesGoOnlyWithASuccessfulSave)
{
    auto lab = kvtest::makeSmallLab();
    lab->setName(QStringLiteral("master"));
    lab->addAssessmentCriteria(std::make_shared<AssessmentCriteriaBase>(QStringLiteral("t1")));
    MeshdraftFrame* w = window(std::move(lab));
    // The resource text ends in a blank, which DialogScript trims; the Templates constant
    // therefore ends without it.
    EXPECT_TRUE(uiText(QStringLiteral("kovrel_removeAssessCriteria")).endsWith(QStringLiteral("save? ")));
    // Cancel at the warning: no chooser, nothing written.
    EXPECT_SEEN(run(w, [w] { w->actionSave_->trigger(); }, {"cancel"}), QStringList{Templates});
    // The warning comes ahead of the chooser, so a cancel there leaves the folder empty, the
    // template in place and the network still flagged as changed.
    EXPECT_TRUE(QDir(folder_).isEmpty());
    EXPECT_EQ(networkOf(w)->getAssessmentCriteria().size(), 1);
    EXPECT_TRUE(w->getMeshdraft()->hasNetworkChanged());

    EXPECT_SEEN(run(w, [w] { w->actionSave_->trigger(); }, {"ok", "choose:" + path("master")}),
              (QStringList{Templates, "chooser Save... [master]"}));
    // The templates leave both the network in the window and the written file, but not before the
    // save has succeeded.
    EXPECT_TRUE(networkOf(w)->getAssessmentCriteria().isEmpty());
    EXPECT_TRUE(NetworkFile::load(path("master.pxm"))->getAssessmentCriteria().isEmpty());
    EXPECT_FALSE(w->getMeshdraft()->hasNetworkChanged());
    // Without templates, no warning.
    w->getMeshdraft()->nodeWasMoved();
    EXPECT_SEEN(run(w, [w] { w->actionSave_->trigger(); }, {"choose:" + path("master.pxm"), "yes"}),
              (QStringList{"chooser Save... [master]",
                           "Save...: master.pxm already exists. \nDo you want to overwrite it?"}));
}

TEST_F(MeshdraftFilesTest, ALinkedConnectorSavesOnlyUnderItsOwnName)
{
    auto lab = kvtest::makeSmallLab();
    // The name carries the file ending here, while the chooser proposes it without: "shared.pxm"
    // is offered as "shared".
    lab->setName(QStringLiteral("shared.pxm"));
    auto* confluo = static_cast<Confluo*>(lab->add(std::make_unique<Confluo>()));
    // A remote user and network set on the connector make it count as linked, without any real
    // connection.
    confluo->setCurrentRemoteUser(QStringLiteral("bob"));
    confluo->setCurrentRemoteNetwork(QStringLiteral("lab"));
    MeshdraftFrame* w = window(std::move(lab));
    // "other" differs from the network's name, so the save stops after the chooser and writes
    // nothing.
    EXPECT_SEEN(run(w, [w] { w->saveNetwork(); }, {"choose:" + path("other"), "ok"}),
              (QStringList{"chooser Save... [shared]",
                           "Save Error: This Confluo device is connected to a remote network\nand you are trying to "
                           "save the network with a different\nname. Please disconnect before saving."}));
    EXPECT_TRUE(QDir(folder_).isEmpty());
    // The same linked network may be saved when the chosen file keeps its name, and no message
    // appears then.
    EXPECT_SEEN(run(w, [w] { w->saveNetwork(); }, {"choose:" + path("shared.pxm")}),
              QStringList{"chooser Save... [shared]"});
    EXPECT_TRUE(QFileInfo::exists(path("shared.pxm")));
    confluo->setCurrentRemoteUser(std::nullopt);
}

// ---- opening ----

TEST_F(MeshdraftFilesTest, OpenShowsTheFileInThisWindow)
{
    writeLab(QStringLiteral("lab1.pxm"));
    MeshdraftFrame* w = window(std::make_unique<Network>(QStringLiteral("<new network1>")), false);
    // The added host leaves an undo record, which the opening has to drop because it belongs to
    // the replaced network.
    ASSERT_TRUE(w->addDispNode(NodeFactory().makeHostNode()));
    // Adding the host counted as a change. The flag is cleared so that the open chooser comes
    // without the save question.
    w->getMeshdraft()->changesSaved();
    // Pointed at another directory first, so the check below shows that opening a file moved it to
    // that file's folder.
    ApplicationManager::setLastDirectoryUsed(kvtest::workDir());
    EXPECT_SEEN(run(w, [w] { w->actionLoad_->trigger(); }, {"choose:" + path("lab1.pxm")}),
              QStringList{"chooser Open... []"});
    EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("lab1"));
    EXPECT_EQ(w->windowTitle(), title(QStringLiteral("lab1")));
    EXPECT_EQ(w->getMeshdraft()->getDispNodes().size(), 3);
    EXPECT_FALSE(w->getMeshdraft()->hasNetworkChanged());
    EXPECT_EQ(w->getUndoEdit(), nullptr);
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), folder_);
    // The text breaks off before the closing quote, so only the start of the logged entry is
    // fixed.
    EXPECT_TRUE(LogCapture::containsText(QStringLiteral("file='") + path("lab1.pxm")));
}

// After an Open as after a Save, the chooser proposes the network's name,
// selected in its field, so what the user types replaces it; the network keeps
// one name, the file's.
TEST_F(MeshdraftFilesTest, SaveAfterOpenReplacesTheProposedName)
{
    writeLab(QStringLiteral("rip lab.pxm"));
    MeshdraftFrame* w = window(std::make_unique<Network>(QStringLiteral("<new network1>")), false);
    run(w, [w] { w->actionLoad_->trigger(); }, {"choose:" + path("rip lab.pxm")});
    EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("rip lab"));
    // Saves twice in a row under new names, once without the ending and once with it. If the typed
    // text were added to the proposal instead, the listing below would show names such as "rip
    // lablab2.pxm".
    for (const char* typed : {"lab2", "lab3.pxm"}) {
        EXPECT_SEEN(run(w, [w] { w->actionSave_->trigger(); }, {QStringLiteral("type:") + QLatin1String(typed)}),
                    QStringList{QStringLiteral("chooser Save... [") + networkOf(w)->getName() + u']'});
    }
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files, QDir::Name), (QStringList{"lab2.pxm", "lab3.pxm", "rip lab.pxm"}));
    // The network follows the file saved last, and the same name is read back from that file.
    EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("lab3"));
    EXPECT_EQ(w->windowTitle(), title(QStringLiteral("lab3")));
    EXPECT_EQ(NetworkFile::load(path("lab3.pxm"))->getName(), QStringLiteral("lab3"));
}

// A reopened network looks as it did when saved: every view at its bounds,
// none cut below what it draws, the canvas drawn the same.
TEST_F(MeshdraftFilesTest, AReopenedNetworkLooksAsItWasSaved)
{
    auto lab = kvtest::makeSmallLab();
    lab->setName(QStringLiteral("<new network1>"));
    int x = 40;
    // The three devices go to x = 40, 220 and 400 on one line, so each has a place of its own to
    // be restored.
    for (Node* device : lab->getNodes()) {
        static_cast<AbstractNode*>(device)->setPoint(QPoint(x, 60));
        x += 180;
    }
    MeshdraftFrame* saved = window(std::move(lab));
    saved->show();
    run(saved, [saved] { saved->saveNetwork(); }, {"choose:" + path("lab1.pxm")});
    ASSERT_TRUE(QFileInfo::exists(path("lab1.pxm")));
    auto boundsOf = [](MeshdraftFrame* w) {
        QMap<QString, QRect> out;
        for (DisplayableNode* view : w->getMeshdraft()->getDispNodes()) {
            // A view smaller than its size hint would cut off part of its picture or label.
            EXPECT_GE(view->width(), view->sizeHint().width()) << view->getName().toStdString();
            EXPECT_GE(view->height(), view->sizeHint().height()) << view->getName().toStdString();
            // Keyed by type and id, not by the caption. The size check on the map below also
            // proves the keys distinct, as two equal ones would merge.
            out.insert(view->getNode()->getType() + u' ' + view->getNode()->getId().value_or(QString()),
                       view->geometry());
        }
        return out;
    };
    const QMap<QString, QRect> before = boundsOf(saved);
    ASSERT_EQ(before.size(), 3);

    // Starts under another name and with no devices, so what is compared later can only come from
    // the file.
    MeshdraftFrame* reopened = window(std::make_unique<Network>(QStringLiteral("<new network2>")), false);
    reopened->show();
    run(reopened, [reopened] { reopened->actionLoad_->trigger(); }, {"choose:" + path("lab1.pxm")});
    ASSERT_EQ(networkOf(reopened)->getName(), QStringLiteral("lab1"));
    EXPECT_EQ(boundsOf(reopened), before);
    Meshdraft* a = saved->getMeshdraft();
    Meshdraft* b = reopened->getMeshdraft();
    // Both canvases get the same size, so the two images cover the same area and can be compared
    // pixel by pixel.
    b->resize(a->size());
    const QRect area = QRect(QPoint(0, 0), a->size());
    EXPECT_EQ(a->grab(area).toImage(), b->grab(area).toImage());
}

// Protocols at work change no setting: a lab left alone for a minute closes
// without the save question; a typed command brings it.
TEST_F(MeshdraftFilesTest, ProtocolsAtWorkLeaveTheNetworkUnchanged)
{
    struct Lab {
        const char* protocol;
        QStringList process;
    };
    // Each protocol gets only the lines that start it; the interfaces are configured alike for all
    // three in the loop below.
    const Lab labs[] = {
        {"ospf", {"router ospf 1", "network 10.0.0.0 0.255.255.255 area 0"}},
        {"rip", {"router rip", "network 10.0.0.0"}},
        {"eigrp", {"router eigrp 10", "network 10.0.0.0"}},
    };
    for (const Lab& l : labs) {
        SCOPED_TRACE(l.protocol);
        const QString file = path(QLatin1String(l.protocol) + QStringLiteral(".pxm"));
        {
            // The runner lives only in this block. Its lab is gone before the saved file is opened
            // in a window.
            scenario::ScenarioRunner lab;
            QStringList lines{"@add router2600 R1", "@add router2600 R2", "@add switch2950 SW",
                              "@link R1 F0/0 SW F0/1", "@link R2 F0/0 SW F0/2"};
            for (const char* r : {"R1", "R2"}) {
                // mid(1) turns "R2" into "2", which becomes the last octet of that router's F0/0
                // address and the third octet of its loopback network.
                const QString n = QLatin1String(r).mid(1);
                lines << QStringLiteral("@console ") + QLatin1String(r) << "" << "enable" << "configure terminal"
                      << "interface fastethernet 0/0" << "ip address 10.0.0." + n + " 255.255.255.0" << "no shutdown"
                      << "exit" << "interface loopback 0" << "ip address 10.9." + n + ".1 255.255.255.0" << "exit"
                      << l.process << "end";
            }
            // The lab runs on before it is saved, so the file is written with the protocols
            // already at work.
            lines << "@advance 60" << "@save " + file;
            lab.run(lines);
        }
        // The fixture's scheduler is installed again after the runner, because the opened network
        // has to run on the one that advance() moves below.
        Scheduler::setInstance(&scheduler_);
        ASSERT_TRUE(QFileInfo::exists(file));
        MeshdraftFrame* w = window(std::make_unique<Network>(QStringLiteral("<new network1>")), false);
        run(w, [w] { w->actionLoad_->trigger(); }, {"choose:" + file});
        ASSERT_EQ(networkOf(w)->getName(), QFileInfo(file).completeBaseName());
        Meshdraft* canvas = w->getMeshdraft();
        ASSERT_FALSE(canvas->hasNetworkChanged());
        // A minute in milliseconds. Protocol traffic in that time must not set the changed flag.
        scheduler_.advance(60000);
        EXPECT_FALSE(canvas->hasNetworkChanged());

        canvas->openConsole(*canvas->getDispNodes().at(0));
        ASSERT_NE(canvas->getConsole(), nullptr);
        TerminalView* view = canvas->getConsole()->getConsoleView();
        // The first four lines only look around or change the mode; hostname is the one that
        // alters a setting and so has to set the flag.
        for (const QString& line : {QString(), QStringLiteral("enable"), QStringLiteral("show ip route"),
                                    QStringLiteral("configure terminal"), QStringLiteral("hostname Edge")}) {
            QTest::keyClicks(view, line);
            QTest::keyClick(view, Qt::Key_Return);
            // Console output arrives by timer, and time moves only through advance(). The loop
            // steps until the controller is idle, with 2000 rounds as the limit so that a stuck
            // command cannot hang the test.
            for (int i = 0; i < 2000 && view->getController()->isTimerActive(); ++i)
                scheduler_.advance(ConsoleController::DELAY_MS);
        }
        // The route to the other router's loopback can only have been learned through the
        // protocol. Without this check a protocol that never ran would pass as one that changes
        // nothing.
        EXPECT_TRUE(view->text().contains(QStringLiteral("10.9.2.0 ["))) << view->text().toStdString();
        EXPECT_TRUE(canvas->hasNetworkChanged());
        // Closed without the save question, since the new hostname has left the network changed.
        w->forcedCloseDown();
    }
}

// The Open chooser's labels read on its dark blue background.
TEST_F(MeshdraftFilesTest, TheOpenChoosersLabelsReadOnItsBackground)
{
    MeshdraftFrame* w = window(nullptr, false);
    QStringList unreadable;
    int labels = 0;
    kvtest::answerNextDialog(QString(), [&](QWidget* dialog) {
        // Returns from this lambda alone if it fails. labels then stays 0, and the check after the
        // dialog fails as well.
        ASSERT_EQ(dialog->objectName(), QStringLiteral("openNetworkChooser"));
        // Contrast ratio of the text's and the background's relative luminance.
        auto luminance = [](const QColor& c) {
            // Undoes the sRGB transfer curve: small values are linear, the others follow a power.
            // The weights in the next line add up to 1, so white has luminance 1 and black 0.
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double background = luminance(dialog->palette().color(QPalette::Window));
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // A label that paints its own background is left out, because the ratio is taken
            // against the dialog's; hidden and empty ones show no text to read.
            if (!label->isVisible() || label->text().isEmpty() || label->autoFillBackground())
                continue;
            ++labels;
            const double text = luminance(label->palette().color(label->foregroundRole()));
            // The lighter value goes on top, so the ratio is never below 1. Black on white gives
            // 1.05 / 0.05 = 21.
            const double ratio = (std::max(text, background) + 0.05) / (std::min(text, background) + 0.05);
            // 4.5 is the least contrast that WCAG level AA asks for text of normal size.
            if (ratio < 4.5)
                unreadable << label->text();
        }
    });
    LoadNetworkUI::showDialog(w);
    // Without a label examined the list below would be empty for the wrong reason.
    EXPECT_GT(labels, 0);
    EXPECT_EQ(unreadable, QStringList());
}

TEST_F(MeshdraftFilesTest, AFileThatCannotBeOpenedChangesNothing)
{
    // The value "lab" in text is a marker: the loop then writes a real lab, altered by the lab
    // function. Other text goes into the file as it stands.
    struct Case {
        const char* what;
        QByteArray text;  // empty: no file
        std::function<void(Network&)> lab;
        QStringList steps;
        QStringList seen;
        bool opens;
    };
    const QString prompt = QStringLiteral(
        "Enter Password: This network is password protected. Please \nenter the password to open the network: "
        "(masked)");
    const QString invalid = QStringLiteral("Error: An invalid password was entered.\nUnable to open the network.");
    // The stored password ends in a blank, so the cases can show that input is compared exactly,
    // with its blanks and its case.
    auto password = [](Network& n) { n.setPassword(QStringLiteral("Pw ")); };
    // Builds the recorded text for a file that cannot be read: the general sentence, then the
    // path, then the reader's own reason.
    const auto refused = [this](const char* reason) {
        return QStringLiteral("Error: Unable to load file. Please contact technical support.\nUnable to read the network file ")
            + path(QStringLiteral("in.pxm")) + QStringLiteral(": ") + QLatin1String(reason);
    };
    // Cancelling the password prompt is answered like a wrong password. A password of blanks only
    // asks for none, and the two-connector case sets just the counter, with no connector in the
    // lab.
    const Case cases[] = {
        {"missing", {}, {}, {"ok"}, {"Error: File does not exist. Load aborted."}, false},
        // The reason shows under the sentence, the file's own words as text.
        {"malformed", "<network><devices>", {}, {"ok"}, {refused("the file names no schema (a network file names \"kv5.xsd\")")}, false},
        {"not XML", "\x01\x02 binary", {}, {"ok"}, {refused("line 1, column 1: invalid document structure")},
         false},
        {"a DOCTYPE", "<?xml version=\"1.0\"?><!DOCTYPE network [<!ENTITY a \"<b>\">]><network/>", {}, {"ok"},
         {refused("a DOCTYPE is not allowed")}, false},
        {"password as stored", "lab", password, {"password:Pw "}, {prompt}, true},
        {"password without its blank", "lab", password, {"password:Pw", "ok"}, {prompt, invalid}, false},
        {"password in other case", "lab", password, {"password:pw ", "ok"}, {prompt, invalid}, false},
        {"password cancelled", "lab", password, {"cancel", "ok"}, {prompt, invalid}, false},
        {"blank password", "lab", [](Network& n) { n.setPassword(QStringLiteral("  ")); }, {}, {}, true},
        {"two connectors", "lab", [](Network& n) { n.setConfluoCounter(2); }, {"ok"},
         {"Error: Only one Confluo device is allowed per network."}, false},
    };
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("in.pxm"));
        // All cases share one file name, so the file of the case before has to go, above all for
        // "missing".
        QFile::remove(file);
        if (c.text == "lab")
            writeLab(QStringLiteral("in.pxm"), c.lab);
        else if (!c.text.isEmpty())
            kvtest::writeFile(file, c.text);
        MeshdraftFrame* w = window(nullptr, false);
        // Kept to check identity: after a failed open the window must still hold the very same
        // network object, not an equal one.
        Network* before = networkOf(w);
        const QStringList seen =
            run(w, [w] { w->actionLoad_->trigger(); }, QStringList{"choose:" + file} + c.steps);
        EXPECT_SEEN(seen, QStringList{"chooser Open... []"} + c.seen) << c.what;
        if (c.opens) {
            // The opened network takes its name from the file, "in.pxm".
            EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("in")) << c.what;
            EXPECT_EQ(w->getMeshdraft()->getDispNodes().size(), 3) << c.what;
            continue;
        }
        EXPECT_EQ(networkOf(w), before) << c.what;
        EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("<new network1>")) << c.what;
        EXPECT_EQ(networkOf(w)->getNodes().size(), 3) << c.what;
        EXPECT_EQ(w->windowTitle(), title(QStringLiteral("<new network1>"))) << c.what;
    }
}

// An edit puts the save question ahead of the open chooser, and only "no" or a completed save
// leads on to it.
TEST_F(MeshdraftFilesTest, OpenStopsUnlessTheChangesWereSavedOrGivenUp)
{
    writeLab(QStringLiteral("lab1.pxm"));
    // opens tells whether another network replaced the old one, keepsUndo whether the edit made
    // before can still be undone.
    struct Case {
        const char* what;
        QStringList steps;
        QStringList seen;
        bool opens;
        bool keepsUndo;
    };
    // In the last case the network stays but its undo record does not: answering "no" gives the
    // record up even if the chooser is then cancelled. The saved case needs two "choose:" steps,
    // for the save chooser and then the open chooser.
    const Case cases[] = {
        {"cancel", {"cancel"}, {Save}, false, true},
        {"yes, then the save chooser cancelled", {"yes", "reject"}, {Save, "chooser Save... [<new network1>]"}, false,
         true},
        {"yes, saved", {"yes", "choose:" + path("mine"), "choose:" + path("lab1.pxm")},
         {Save, "chooser Save... [<new network1>]", "chooser Open... []"}, true, false},
        {"no", {"no", "choose:" + path("lab1.pxm")}, {Save, "chooser Open... []"}, true, false},
        {"close box", {"close"}, {Save}, false, true},
        {"no, then the open chooser cancelled", {"no", "reject"}, {Save, "chooser Open... []"}, false, false},
    };
    for (const Case& c : cases) {
        MeshdraftFrame* w = window();
        Network* before = networkOf(w);
        // Creates the undo record that the keepsUndo column is about.
        ASSERT_TRUE(w->addDispNode(NodeFactory().makeHostNode()));
        EXPECT_SEEN(run(w, [w] { w->actionLoad_->trigger(); }, c.steps), c.seen) << c.what;
        EXPECT_EQ(networkOf(w) != before, c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(networkOf(w)->getName(), QStringLiteral("lab1")) << c.what;
        }
        EXPECT_EQ(w->getUndoEdit() != nullptr, c.keepsUndo) << c.what;
    }
    // Left by the case that answered "yes" and saved before it opened the other file.
    EXPECT_TRUE(QFileInfo::exists(path("mine.pxm")));
}

TEST_F(MeshdraftFilesTest, CtrlSAndCtrlOOnTheCanvasReachTheChoosers)
{
    MeshdraftFrame* w = window(nullptr, false);
    w->show();
    // The shortcuts need an active window and the focus on the canvas, so both are set explicitly.
    QApplication::setActiveWindow(w);
    w->getMeshdraft()->setFocus();
    EXPECT_SEEN(run(w, [w] { QTest::keyClick(w->getMeshdraft(), Qt::Key_S, Qt::ControlModifier); }, {"reject"}),
                {"chooser Save... [<new network1>]"});
    // Set again, because the first chooser was active in the meantime.
    QApplication::setActiveWindow(w);
    w->getMeshdraft()->setFocus();
    EXPECT_SEEN(run(w, [w] { QTest::keyClick(w->getMeshdraft(), Qt::Key_O, Qt::ControlModifier); }, {"reject"}),
                {"chooser Open... []"});
}

// ---- new ----

TEST_F(MeshdraftFilesTest, NewOpensAnotherWindowAndLeavesThisOneAsItWas)
{
    ClientFrame* launcher = ClientFrame::getClientFrame();
    // This window comes from the launcher and is not in windows_, so TearDown does not know it and
    // the test has to close it itself.
    QPointer<MeshdraftFrame> first = launcher->openMeshdraft();
    // An edit and its undo record in the first window, to show that New neither asks about them
    // nor drops them.
    ASSERT_TRUE(first->addDispNode(NodeFactory().makeHostNode()));
    Network* network = networkOf(first);
    const auto undo = first->getUndoEdit();
    EXPECT_SEEN(run(first, [&first] { first->actionNew_->trigger(); }, {}), {});
    const QList<Network*> shown = launcher->getDisplayedNetworks();
    ASSERT_EQ(shown.size(), 2);
    // The networks are listed in the order of their windows, so index 1 is the one New has just
    // opened.
    QPointer<MeshdraftFrame> second = launcher->getDisplayedNetwork(shown.at(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->windowTitle(), title(QStringLiteral("<new network2>")));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(networkOf(first), network);
    EXPECT_EQ(first->windowTitle(), title(QStringLiteral("<new network1>")));
    EXPECT_EQ(first->getUndoEdit(), undo);
    // The second window has no changes and closes without a question; the first has the added host
    // and would ask, so it is forced.
    second->close();
    first->forcedCloseDown();
    // The closed windows are deleted through posted events. Handling them here makes both guarded
    // pointers null before the launcher goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // The other tests' windows run without a launcher.
    delete launcher;
}

// ---- closing ----

TEST_F(MeshdraftFilesTest, CancelAtTheSaveQuestionCancelsTheExit)
{
    ClientFrame* launcher = ClientFrame::getClientFrame();
    QPointer<MeshdraftFrame> w = launcher->openMeshdraft();
    w->getMeshdraft()->nodeWasMoved();
    {
        // run() is not used here, since the wait must be for the launcher's exit to end and not
        // for file work in a window. The script stays alive across that wait.
        DialogScript script({"cancel"});
        launcher->closeDown();
        // closeDown() can return before the exit is decided. The cancel at the window's question
        // has to end the exit, and the launcher then no longer reports one.
        EXPECT_TRUE(QTest::qWaitFor([launcher] { return !launcher->isExiting(); }, 10000));
        // Asked once, and the program's own exit question never came.
        EXPECT_SEEN(script.seen, {Save});
    }
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(launcher->getDisplayedNetworks().size(), 1);
    // The window is still flagged as changed, so an ordinary close would ask again.
    w->forcedCloseDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete launcher;
}

TEST_F(MeshdraftFilesTest, CloseQuestions)
{
    // changed, templates and linked set up the window, and steps and seen are the whole exchange
    // of dialogs, starting from the Close action.
    struct Case {
        const char* what;
        bool changed;
        bool templates;
        bool linked;
        QStringList steps;
        QStringList seen;
        bool closes;
        const char* saved;  // the file written, if any
    };
    const QString chooser = QStringLiteral("chooser Save... [<new network1>]");
    // The order of the questions is fixed: the link first, then the changes, then after a "yes"
    // the templates and the chooser. Declining the link, cancelling or closing any later question,
    // or a failed write keeps the window open; only "no" to the save question goes on without
    // saving.
    const Case cases[] = {
        {"unchanged", false, false, false, {}, {}, true, nullptr},
        {"changed, cancel", true, false, false, {"cancel"}, {Save}, false, nullptr},
        {"changed, no", true, false, false, {"no"}, {Save}, true, nullptr},
        {"changed, close box", true, false, false, {"close"}, {Save}, false, nullptr},
        {"changed, yes, saved", true, false, false, {"yes", "choose:" + path("a")}, {Save, chooser}, true, "a.pxm"},
        {"changed, yes, chooser cancelled", true, false, false, {"yes", "reject"}, {Save, chooser}, false, nullptr},
        {"changed, yes, write failed", true, false, false, {"yes", "choose:" + path("no/such/b"), "ok"},
         {Save, chooser, CannotCreate + QStringLiteral("\nNo such file or directory")}, false, nullptr},
        {"templates, yes, cancel", true, true, false, {"yes", "cancel"}, {Save, Templates}, false, nullptr},
        {"templates, yes, ok, saved", true, true, false, {"yes", "ok", "choose:" + path("c")},
         {Save, Templates, chooser}, true, "c.pxm"},
        {"linked, no", false, false, true, {"no"}, {Link}, false, nullptr},
        {"linked, close box", true, false, true, {"close"}, {Link}, false, nullptr},
        {"linked, yes, unchanged", false, false, true, {"yes"}, {Link}, true, nullptr},
        {"linked, yes, changed, cancel", true, false, true, {"yes", "cancel"}, {Link, Save}, false, nullptr},
    };
    for (const Case& c : cases) {
        auto lab = kvtest::makeSmallLab();
        lab->setName(QStringLiteral("<new network1>"));
        if (c.templates)
            lab->addAssessmentCriteria(std::make_shared<AssessmentCriteriaBase>(QStringLiteral("t1")));
        // Points into the lab, which goes to the window below, so it is usable only as long as
        // that window keeps its network.
        Confluo* confluo = nullptr;
        if (c.linked) {
            confluo = static_cast<Confluo*>(lab->add(std::make_unique<Confluo>()));
            confluo->setCurrentRemoteUser(QStringLiteral("bob"));
            confluo->setCurrentRemoteNetwork(QStringLiteral("lab"));
        }
        MeshdraftFrame* w = window(std::move(lab), c.changed);
        // Shown first, because visibility is how the test tells a closed window from an open one.
        w->show();
        const QStringList seen = run(w, [w] { w->actionClose_->trigger(); }, c.steps);
        EXPECT_SEEN(seen, c.seen) << c.what;
        EXPECT_EQ(!w->isVisible(), c.closes) << c.what;
        // Compared as a complete listing, so a case without a saved file must leave the folder
        // empty.
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files), c.saved ? QStringList{c.saved} : QStringList()) << c.what;
        // The folder serves all cases, so the saved file is removed before the next listing.
        for (const QString& f : QDir(folder_).entryList(QDir::Files))
            QFile::remove(path(f));
        // Only the connector of a window that stayed open is unlinked; for a closed one the
        // pointer is not used again.
        if (confluo && w->isVisible())
            confluo->setCurrentRemoteUser(std::nullopt);
    }
}

}  // namespace
