// Start-up, the launcher strip and the exit: the per-user folders, the system
// property file, the fatal-start dialog, and the open, help and exit buttons
// over real topology windows.
#include "client/shell/ApplicationEntry.h"
#include "client/widgets/BrowserLauncher.h"
#include "client/monitor/CfgvaultUI.h"
#include "client/shell/ClientFrame.h"
#include "client/shell/HowToHelpUI.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/Workers.h"
#include "ClientTestKit.h"
#include "network/Network.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using namespace kv;
using kvtest::LogCapture;

QString userDir() { return ApplicationManager::getUserDataDirectoryPath(); }

void touch(const QString& path) { kvtest::writeFile(path, "x"); }

// Hidden and system entries are listed as well, so leftovers and broken links show up, and the
// order by name lets callers compare with a fixed list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Answers the next modal dialog, which a worker may show a while from now,
// through its button; `seen` gets its texts first.
void answerWhenShown(const QString& button, QString* seen = nullptr, int triesLeft = 2000)
{
    // The wait is a chain of 5 ms timers with at most 2000 repeats, about 10 seconds, after which
    // it gives up silently. Timers also fire in a modal dialog's own event loop, so this has to be
    // called before the action that blocks. The pointer `seen` is copied, so its string must live
    // until the dialog is answered.
    QTimer::singleShot(5, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            if (triesLeft > 0)
                answerWhenShown(button, seen, triesLeft - 1);
            return;
        }
        // Read before the click, which may destroy the dialog. Title and labels are joined by
        // bars, so an exit question begins with "Exit|".
        if (seen) {
            *seen = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                *seen += u'|' + label->text();
        }
        // Without a child of that object name the dialog is closed, so that its event loop ends
        // and the test can go on.
        if (auto* b = dialog->findChild<QWidget*>(button))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    });
}

// ---- the per-user folders ----

TEST(StartupFoldersTest, OnlyPlainFolderNamesAreTaken)
{
    struct Case {
        const char* value;
        bool taken;
    };
    // Names that are taken are one plain path component. An empty name, the dot names, both kinds
    // of slash and a drive prefix are refused, because they could name the user folder itself or a
    // place outside it.
    const Case cases[] = {{"attachments", true}, {"my reports", true}, {"", false}, {".", false}, {"..", false},
                          {"../elsewhere", false}, {"/tmp", false}, {"a/b", false}, {"a\\b", false}, {"C:x", false}};
    const QString key = QStringLiteral("attachmentsDir");
    const QString before = Resources::getInstance().get(key);
    for (const Case& c : cases) {
        LogCapture::clear();
        Resources::getInstance().add(key, QString::fromUtf8(c.value), false);
        const QString folder = Client::userFolder(key);
        EXPECT_EQ(!folder.isNull(), c.taken) << c.value;
        if (c.taken)
            EXPECT_EQ(folder, userDir() + u'/' + QString::fromUtf8(c.value));
        else
            EXPECT_TRUE(LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("must be a plain folder name"))) << c.value;
    }
    // Resources is shared by the whole process. The loop uses EXPECT, which carries on after a
    // failure, so the old value is put back in that case too.
    Resources::getInstance().add(key, before, false);
}

TEST(StartupFoldersTest, EmptyingKeepsFullSubfoldersAndFollowsNoLinkOut)
{
    QTemporaryDir outside;
    touch(outside.path() + QStringLiteral("/precious.txt"));
    const QString folder = userDir() + QStringLiteral("/attachments");
    touch(folder + QStringLiteral("/old.pxm"));
    QDir().mkpath(folder + QStringLiteral("/empty"));
    touch(folder + QStringLiteral("/full/kept.txt"));
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/link")));

    EXPECT_TRUE(Client::emptyUserFolder(folder));
    // old.pxm, the empty folder and the link itself are gone, while the subfolder with something
    // in it stays. The link is removed as a link, so its target keeps its file.
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("full")});
    EXPECT_EQ(entries(folder + QStringLiteral("/full")), QStringList{QStringLiteral("kept.txt")});
    EXPECT_EQ(entries(outside.path()), QStringList{QStringLiteral("precious.txt")});

    // The folder itself a link out of the user folder: nothing is deleted there.
    const QString linked = userDir() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside.path(), linked));
    LogCapture::clear();
    EXPECT_FALSE(Client::emptyUserFolder(linked));
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Not emptied: ") + linked));
    EXPECT_EQ(entries(outside.path()), QStringList{QStringLiteral("precious.txt")});
    // The reports folder is subject to the same check: nothing is deleted, and no image is copied
    // through the link either.
    Client::cleanAndCopyReports(linked);
    EXPECT_EQ(entries(outside.path()), QStringList{QStringLiteral("precious.txt")});
    QFile::remove(linked);
    QDir(folder).removeRecursively();
}

TEST(StartupFoldersTest, ReportsFolderGetsTheImagesThatExist)
{
    const QString images = kvtest::workDir() + QStringLiteral("/docs/images/");
    kvtest::writeFile(images + QStringLiteral("redx.gif"), "red");
    kvtest::writeFile(images + QStringLiteral("examora_enabled.png"), "heading");
    // Removed in case it was left from before, so that greencheck.gif has to come from
    // KV_WORKING_DIR.
    QFile::remove(images + QStringLiteral("greencheck.gif"));
    const QString reports = userDir() + QStringLiteral("/reports");
    // Both.html is to be deleted, redx.gif to be replaced by the work folder's "red", and older to
    // stay because it is not empty.
    touch(reports + QStringLiteral("/Both.html"));
    kvtest::writeFile(reports + QStringLiteral("/redx.gif"), "stale");
    touch(reports + QStringLiteral("/older/page.html"));

    Client::cleanAndCopyReports(reports);
    // The working folder's images first; one it lacks comes from where the program is installed.
    EXPECT_EQ(entries(reports), (QStringList{"examora_enabled.png", "greencheck.gif", "older", "redx.gif"}));
    EXPECT_EQ(kvtest::readFile(reports + QStringLiteral("/redx.gif")), QByteArray("red"));
    EXPECT_EQ(kvtest::readFile(reports + QStringLiteral("/greencheck.gif")),
              kvtest::readFile(QStringLiteral(KV_WORKING_DIR "/docs/images/greencheck.gif")));
    QDir(reports).removeRecursively();
    QDir(kvtest::workDir() + QStringLiteral("/docs/images")).removeRecursively();
}

// ---- the whole start-up ----

class StartupTest : public testing::Test {
protected:
    // The scheduler is installed before a launcher is made, and a launcher left by an earlier test
    // is deleted so that this one makes its own. The exit handler records the code in place of
    // ending the test process.
    void SetUp() override
    {
        Scheduler::setInstance(&scheduler_);
        delete ClientFrame::getExistingClientFrame();
        Client::setExitHandler([this](int code) { exitCode_ = code; });
        LogCapture::clear();
    }
    // The order matters: the folder workers end first, the windows are released and their queued
    // deletions run, and then the launcher is deleted. The scheduler is taken out last, so windows
    // and launcher still have one while they go, and before scheduler_ dies with the fixture.
    void TearDown() override
    {
        Client::waitForFolderWorkers();
        Client::setExitHandler(nullptr);
        QFile::remove(kvtest::workDir() + QStringLiteral("/kvsys.properties"));
        if (ClientFrame* launcher = ClientFrame::getExistingClientFrame())
            launcher->releaseWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete ClientFrame::getExistingClientFrame();
        Scheduler::setInstance(nullptr);
    }
    ManualScheduler scheduler_;
    // Empty until an exit is carried out, which keeps "no exit" apart from exit code 0.
    std::optional<int> exitCode_;
};

TEST_F(StartupTest, LogsTheEnvironmentTakesThePropertyFileEmptiesTheFoldersAndShowsTheLauncher)
{
    // One new entry, one that clashes with a property already set and one whose value must not be
    // logged. The existing value wins the clash: kv.version stays 5.0, and addedProperties() lists
    // just a and mail.password.
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/kvsys.properties"),
                      "a=1\nkv.version=9.9\nmail.password=hunter2\n");
    touch(userDir() + QStringLiteral("/attachments/opened.txt"));
    // If they were still set from earlier in the process, they would count as existing and the
    // file's values would not be added.
    for (const char* name : {"a", "mail.password"})
        SystemProperties::remove(QLatin1String(name));

    // No value means that start-up succeeded and the program goes on; a failed start returns its
    // exit code, as the fatal failure test shows.
    EXPECT_EQ(Client::main({QStringLiteral("ignored")}), std::nullopt);
    Client::waitForFolderWorkers();
    EXPECT_EQ(SystemProperties::get(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(ApplicationManager::getVersion(), QStringLiteral("5.0"));
    EXPECT_EQ(SystemProperties::get(QStringLiteral("kv.version")), QStringLiteral("5.0"));
    EXPECT_EQ(Client::addedProperties(), (QStringList{"a", "mail.password"}));
    for (const char* line : {"Application Name = Brevo Meshdraft 5.0", "Application Full Version = 5.0.0",
                             "Application Language = en", "Sytem Properties:", "Windows Properties:",
                             "System properties = [ a=1, mail.password=***** ]",
                             "Application is initialized and ready to launch ....", "Application launched ...."})
        EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QString::fromUtf8(line))) << line;
    // The file's entries are not among the properties listed before it was read.
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral(" a = 1")));
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral("hunter2")));
    EXPECT_TRUE(entries(userDir() + QStringLiteral("/attachments")).isEmpty());

    ClientFrame* launcher = ClientFrame::getExistingClientFrame();
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(launcher->isVisible());
    EXPECT_EQ(launcher->windowTitle(), QStringLiteral("Brevo Meshdraft 5.0"));
    EXPECT_EQ(exitCode_, std::nullopt);
}

TEST_F(StartupTest, WithoutThePropertyFileTheSummaryIsEmpty)
{
    EXPECT_EQ(Client::main({}), std::nullopt);
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("System properties not loaded.")));
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("System properties = [  ]")));
}

TEST_F(StartupTest, HowDoIAppearsAtStartOnlyWhenStored)
{
    const QString key = QStringLiteral("showHowTo");
    const QString before = Resources::getInstance().get(key);
    for (const char* stored : {"", "false", "true"}) {
        Resources::getInstance().add(key, QString::fromUtf8(stored), false);
        EXPECT_EQ(Client::main({}), std::nullopt);
        HowToHelpUI* dialog = HowToHelpUI::current();
        EXPECT_EQ(dialog && dialog->isVisible(), QLatin1String(stored) == QLatin1String("true")) << stored;
        if (dialog)
            dialog->close();
        // Run before the next turn, so that current() does not return the dialog of this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Resources::getInstance().add(key, before, false);
}

TEST_F(StartupTest, AFatalFailureShowsTheErrorAndEndsWithStatusOne)
{
    const QString key = QStringLiteral("plexavianbrevoMainBackground");
    const QString picture = Resources::getInstance().get(key);
    // The background picture is replaced by a name that has no image, which makes start-up fail
    // with a known message.
    Resources::getInstance().add(key, QStringLiteral("missing.jpg"), false);
    QString shown;
    // Arranged first, because main() does not return until the error dialog is answered.
    answerWhenShown(QStringLiteral("button_ok"), &shown);
    const std::optional<int> ended = Client::main({});
    // Put back before the checks, so that later tests find the picture whatever their outcome.
    Resources::getInstance().add(key, picture, false);

    EXPECT_EQ(ended, 1);
    EXPECT_EQ(exitCode_, 1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error|"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Unable to run application due to error:<br>no image missing.jpg")))
        << shown.toStdString();
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("FATAL"),
                                     QStringLiteral("Unable to run application due to error: no image missing.jpg")));
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Application is shutting down with code 1.")));
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral("Application launched")));
}

// ---- the launcher's buttons ----

class LauncherTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        launcher_ = ClientFrame::getClientFrame();
        launcher_->show();
        ClientFrame::setDevicePaletteShower([this] { ++paletteShown_; });
    }
    void TearDown() override
    {
        // Both hooks can hold lambdas that refer to the fixture or to a test's locals, so they are
        // cleared before the base closes the windows that are left.
        ClientFrame::setDevicePaletteShower({});
        MeshdraftFrame::setCloseQuestion({});
        StartupTest::TearDown();
    }
    MeshdraftFrame* windowOf(int index) const
    {
        return launcher_->getDisplayedNetwork(launcher_->getDisplayedNetworks().value(index));
    }
    // The launcher takes input again once the open worker has ended.
    void waitForOpen(qsizetype count)
    {
        // The window can be listed before its worker has ended, so both conditions are waited for,
        // up to 10 seconds apiece. No glass pane counts as no worker running.
        QTRY_COMPARE_WITH_TIMEOUT(launcher_->getDisplayedNetworks().size(), count, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!GlassPane::mount(launcher_, false) || GlassPane::mount(launcher_, false)->runningWorkers() == 0,
                                 10000);
    }
    void clickOpen()
    {
        const qsizetype before = launcher_->getDisplayedNetworks().size();
        QTest::mouseClick(launcher_->openButton(), Qt::LeftButton);
        waitForOpen(before + 1);
    }
    void closeAll()
    {
        for (Network* network : launcher_->getDisplayedNetworks())
            launcher_->getDisplayedNetwork(network)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ClientFrame* launcher_ = nullptr;
    int paletteShown_ = 0;
};

TEST_F(LauncherTest, OpenAndEnterGiveNewNetworksAndNumberingStartsAgainWhenAllAreClosed)
{
    clickOpen();
    EXPECT_EQ(windowOf(0)->windowTitle(), QStringLiteral("Plexavian Meshdraft - <new network1>"));
    EXPECT_TRUE(windowOf(0)->isVisible());
    launcher_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(launcher_));
    QTest::keyClick(launcher_, Qt::Key_Return);
    waitForOpen(2);
    ASSERT_TRUE(windowOf(1));
    EXPECT_EQ(windowOf(1)->windowTitle(), QStringLiteral("Plexavian Meshdraft - <new network2>"));
    // The palette is asked for once for two windows, and the count is still one after a window is
    // opened when the others have been closed.
    EXPECT_EQ(paletteShown_, 1);

    // Closing the last window leaves the launcher and closes the overview.
    CfgvaultUI::showCfgvault(launcher_);
    ASSERT_TRUE(CfgvaultUI::getInstance());
    closeAll();
    EXPECT_TRUE(launcher_->getDisplayedNetworks().isEmpty());
    EXPECT_EQ(CfgvaultUI::getInstance(), nullptr);
    EXPECT_TRUE(launcher_->isVisible());
    clickOpen();
    EXPECT_EQ(windowOf(0)->windowTitle(), QStringLiteral("Plexavian Meshdraft - <new network1>"));
    EXPECT_EQ(paletteShown_, 1);
}

TEST_F(LauncherTest, HelpOpensTheTopicsPage)
{
    static QList<QUrl> opened;
    opened.clear();
    BrowserLauncher::setOpener([](const QUrl& u) {
        opened << u;
        return true;
    });
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/docs/help/Brevo5.htm"), "<html></html>");
    QTest::mouseClick(launcher_->helpButton(), Qt::LeftButton);
    BrowserLauncher::setOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.at(0).toLocalFile().endsWith(QStringLiteral("docs/help/Brevo5.htm")));
}

TEST_F(LauncherTest, ExitStopsAtTheFirstWindowThatRefuses)
{
    clickOpen();
    clickOpen();
    QList<QString> asked;
    MeshdraftFrame::setCloseQuestion([&asked](MeshdraftFrame& w) {
        asked << w.getMeshdraft()->getNetwork()->getName();
        // The name is added before the count is compared: the first window makes 1 and agrees, the
        // second makes 2 and refuses.
        return asked.size() < 2;
    });
    const QList<Network*> networks = launcher_->getDisplayedNetworks();
    QTest::mouseClick(launcher_->exitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->isExiting(), 10000);
    EXPECT_EQ(asked, (QList<QString>{"<new network1>", "<new network2>"}));
    // The question put to the user logs "answer=", so its absence shows that the exit stopped
    // before that point. The window that had agreed stays open too.
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral("answer=")));
    EXPECT_EQ(launcher_->getDisplayedNetworks(), networks);
    EXPECT_TRUE(windowOf(0)->isVisible());
    EXPECT_TRUE(windowOf(1)->isVisible());
    EXPECT_EQ(exitCode_, std::nullopt);
    // The hook refers to the local `asked` and would by now refuse further closes, so it is taken
    // out before closeAll().
    MeshdraftFrame::setCloseQuestion({});
    closeAll();
}

TEST_F(LauncherTest, ExitAsksTheUserAndOnlyOkEndsTheProgram)
{
    struct Case {
        const char* how;  // the exit button or the launcher's close box
        const char* answer;
        int code;
    };
    // OK comes last, because an agreed exit releases the windows and the two cases before it still
    // need theirs. `code` is the number logged after "answer=".
    const Case cases[] = {{"button", "button_cancel", 2}, {"closebox", "", -99}, {"closebox", "button_ok", 64}};
    clickOpen();
    for (const Case& c : cases) {
        LogCapture::clear();
        QString shown;
        answerWhenShown(QString::fromUtf8(c.answer), &shown);
        if (QLatin1String(c.how) == QLatin1String("button"))
            QTest::mouseClick(launcher_->exitButton(), Qt::LeftButton);
        else
            launcher_->close();
        // The exit may go on after the click or close() has returned, so its end is waited for
        // before texts and log are read.
        QTRY_VERIFY_WITH_TIMEOUT(!launcher_->isExiting(), 10000);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Exit|"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Please confirm that you want to exit this program.")))
            << shown.toStdString();
        EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("answer=") + QString::number(c.code)));
        const bool ok = c.code == 64;
        EXPECT_EQ(LogCapture::containsText(QStringLiteral("SHUTDOWN")), ok) << c.answer;
        // Refused exits leave exitCode_ empty and OK gives 0. The launcher stays visible even
        // then, since the handler set in SetUp() merely records the code.
        EXPECT_EQ(exitCode_, ok ? std::optional<int>(0) : std::nullopt) << c.answer;
        EXPECT_TRUE(launcher_->isVisible());
        if (!ok) {
            EXPECT_TRUE(windowOf(0)->isVisible()) << c.answer;
        }
    }
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Application is shutting down with code 0.")));
    // The agreed exit released the windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(launcher_->getDisplayedNetworks().isEmpty());
}

TEST_F(LauncherTest, CloseMeshdraftClosesTheNetworksOwnWindowBeforeANamesake)
{
    MeshdraftFrame* first = launcher_->openMeshdraft(std::make_unique<Network>(QStringLiteral("lab")));
    QPointer<MeshdraftFrame> second = launcher_->openMeshdraft(std::make_unique<Network>(QStringLiteral("lab")));
    // Both networks are named lab, so closing the second shows that the window is found by the
    // network object and not by the first matching name.
    launcher_->closeMeshdraft(*second->getMeshdraft()->getNetwork());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    ASSERT_EQ(launcher_->getDisplayedNetworks().size(), 1);
    EXPECT_EQ(windowOf(0), first);
    // A network that is not shown closes the first window of its name.
    const Network other(QStringLiteral("lab"));
    // `other` has no window of its own, so the name decides and the remaining lab window closes.
    launcher_->closeMeshdraft(other);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(launcher_->getDisplayedNetworks().isEmpty());
}

}  // namespace
