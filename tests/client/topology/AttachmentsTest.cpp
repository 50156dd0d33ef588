/*
 * Exercises attachments on a topology window from end to end: inserting a file, moving, saving,
 * selecting and deleting its view, and opening it from disk. The fixture replaces what would reach
 * outside the process, so a preset path stands for the file chooser and a recorded URL list for
 * the desktop. Reading and writing are finished by a worker, so a test starts the action and then
 * runs the event loop, with a limit of five seconds, until the view, message or URL turns up.
 * Dialogs block the code that opens them, so their answers are arranged before the action that
 * brings them up.
 */
#include "ClientTestKit.h"
#include "client/widgets/BrowserLauncher.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/Workers.h"
#include "network/Network.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace kv;

// What the desktop was asked to open; nothing real is started.
QList<QUrl>& opened()
{
    // One list for the whole process, built on first use. It outlives each fixture, so SetUp
    // empties it; otherwise a URL from an earlier test would count for the next one.
    static QList<QUrl> urls;
    return urls;
}
// A dialog's message without the HTML frame the dialog puts around it.
QString messageOf(QWidget* dialog)
{
    // Without a label of this object name the result is empty, which the waiting tests read as
    // nothing shown yet. Other markup stays in the text, such as the <br> in the overwrite
    // question.
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("message"));
    QString text = label ? label->text() : QString();
    text.remove(QStringLiteral("<html><body>"));
    text.remove(QStringLiteral("</body></html>"));
    return text;
}

// Reports success for each URL without starting a program, so the code under test carries on as if
// the desktop had taken it.
bool recordOpen(const QUrl& url)
{
    opened() << url;
    return true;
}

// Holds the windows, the scratch folder and the replaced hooks for one test. The hooks are
// process-wide and one of them captures the fixture, so whatever SetUp installs has to be taken
// out again in TearDown.
class AttachmentsTest : public ::testing::Test {
protected:
    // The hooks are in place before a test body makes its first window. If the scratch folder
    // cannot be made, the assertion skips the test body, but TearDown still runs and removes the
    // scheduler.
    void SetUp() override
    {
        Scheduler::setInstance(&scheduler_);
        ASSERT_TRUE(files_.isValid());
        opened().clear();
        BrowserLauncher::setOpener(recordOpen);
        // The lambda reads chosen_ when it is called, not when it is installed, so a test can set
        // a new path before each trigger. An empty path plays the cancelled chooser.
        MeshdraftFrame::setAttachmentChooser([this](QWidget*) { return chosen_; });
        // Copies written by earlier tests go, so that a later check that a file does not exist
        // says something about the current test.
        QDir(ApplicationManager::getAttachmentsPath()).removeRecursively();
    }
    void TearDown() override
    {
        // The windows go first, while the scheduler and hooks they may still use are in place.
        // Objects given to deleteLater are then destroyed at once by sending their DeferredDelete
        // events, before scheduler_ is withdrawn and dies with the fixture.
        windows_.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserLauncher::setOpener(nullptr);
        MeshdraftFrame::setAttachmentChooser({});
        Scheduler::setInstance(nullptr);
    }
    // The fixture keeps ownership, and the returned pointer is good until TearDown. Further
    // windows may be opened beside it: the vector holds pointers, so its growth does not move a
    // frame.
    MeshdraftFrame* window(std::unique_ptr<Network> network = std::make_unique<Network>(QStringLiteral("lab 1")))
    {
        windows_.push_back(std::make_unique<MeshdraftFrame>(nullptr, std::move(network)));
        return windows_.back().get();
    }
    // Writing a name a second time replaces the old content, since WriteOnly truncates. The file
    // is closed when f goes out of scope, so the content is on disk before the caller uses the
    // path.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = files_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Runs Insert > File on `path` and waits until the worker's outcome is shown.
    static void attach(MeshdraftFrame* w, const QString& path)
    {
        // Waits for the number of views to change, so this helper suits new names. Overwriting an
        // attachment keeps the count and would run into the timeout. The assertion leaves the
        // helper, not the calling test, so callers still check the view they fetch.
        const qsizetype before = w->getMeshdraft()->getDispDocuments().size();
        w->attachFileAt(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->getMeshdraft()->getDispDocuments().size() != before; }, 5000));
    }
    // Answers the modal dialog that a worker's outcome brings, whenever it comes;
    // `seen` receives its message.
    static void answerWhenShown(const QString& button, QString* seen = nullptr)
    {
        // The timer has no parent and lives on after this function returns, since the dialog may
        // not exist yet. It keeps firing inside the dialog's own event loop, which is how a
        // blocked caller gets its answer. `seen` points into the caller, which must stay in scope
        // until then.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, button, seen] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the click, because the click can run further events and a second tick
            // must not answer another dialog. The timer is inside its own signal here, so it is
            // deleted later rather than directly.
            timer->stop();
            timer->deleteLater();
            if (seen)
                *seen = messageOf(dialog);
            // The message was copied above, as the dialog may be gone after the click. If no child
            // has the given name the dialog is closed, so its modal loop ends.
            if (auto* b = dialog->findChild<QWidget*>(button))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                dialog->close();
        });
        timer->start(10);
    }
    // Runs the event loop between checks, so results a worker passes to the window's thread can
    // arrive. Returns false when the condition still fails after five seconds.
    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    ManualScheduler scheduler_;
    QTemporaryDir files_;
    QString chosen_;
    std::vector<std::unique_ptr<MeshdraftFrame>> windows_;
};

TEST_F(AttachmentsTest, AttachedFilesAreNamedAtTheirLastDotAndPlacedAtTheVisibleCorner)
{
    // `text` is both the label of the view and the key in the network: name, dot, extension.
    // "archive.tar.gz" splits into "archive.tar" and "gz"; README has no dot, so its extension is
    // empty and its key is "README.".
    struct Row {
        const char* file;
        QByteArray content;
        const char* name;
        const char* extension;
        const char* text;
    };
    // The second row gives its length, 4, because the content contains a zero byte: built from the
    // literal alone, the array would end after two bytes. The third row covers an empty file,
    // which is attached like the others.
    const Row rows[] = {
        {"lab1.txt", "hostname R1\n", "lab1", "txt", "lab1.txt"},
        {"archive.tar.gz", QByteArray("\x1f\x8b\x00\x01", 4), "archive.tar", "gz", "archive.tar.gz"},
        {"empty.cfg", QByteArray(), "empty", "cfg", "empty.cfg"},
        {"README", "no extension", "README", "", "README."},
    };
    MeshdraftFrame* w = window();
    // A scroll bar clamps setValue to its range, so the window is kept small enough for 40 and 30
    // to be reached.
    w->resize(300, 250);
    w->scrollPane()->horizontalScrollBar()->setValue(40);
    w->scrollPane()->verticalScrollBar()->setValue(30);
    // The visible corner is the scroll position plus a margin of 5, here (45, 35). In an
    // unscrolled window it is (5, 5), the place later tests expect.
    const QPoint corner(40 + 5, 30 + 5);
    for (const Row& row : rows) {
        chosen_ = file(QLatin1String(row.file), row.content);
        // Clears the changed flag left by the previous row, so that the check further down proves
        // this row's own change.
        w->getMeshdraft()->changesSaved();
        const qsizetype before = w->getMeshdraft()->getDispDocuments().size();
        w->actionAddAttachment_->trigger();
        // The trigger returns before the worker is done, so the count is awaited. The new view is
        // then the last in the list.
        ASSERT_TRUE(waitUntil([&] { return w->getMeshdraft()->getDispDocuments().size() == before + 1; })) << row.file;
        DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().last();
        EXPECT_EQ(view->text(), QLatin1String(row.text));
        EXPECT_EQ(view->pos(), corner) << row.file;
        const std::optional<Attachment> stored = w->getMeshdraft()->getNetwork()->getAttachment(QLatin1String(row.text));
        ASSERT_TRUE(stored) << row.file;
        EXPECT_EQ(stored->getName(), QLatin1String(row.name));
        EXPECT_EQ(stored->getExtension(), QLatin1String(row.extension));
        EXPECT_EQ(stored->getData(), row.content);
        EXPECT_EQ(stored->getPoint(), corner);
        // The new view is the selection; the window counts the change, and makes no undo record.
        EXPECT_EQ(w->getMeshdraft()->getCurrentSelections(), QList<Displayable*>({view}));
        EXPECT_TRUE(w->getMeshdraft()->hasNetworkChanged()) << row.file;
        EXPECT_EQ(w->getUndoEdit(), nullptr);
    }
    // A cancelled chooser changes nothing.
    chosen_.clear();
    // With chosen_ empty the count has to stay at 4, one view for each row above.
    w->actionAddAttachment_->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->getMeshdraft()->getDispDocuments().size(), 4);
}

TEST_F(AttachmentsTest, TheChooserOpensOverTheWindowInTheRememberedFolderAndLeavesIt)
{
    // Takes out the fixture's chooser, so the window's own file dialog opens.
    MeshdraftFrame::setAttachmentChooser({});
    MeshdraftFrame* w = window();
    const QString remembered = ApplicationManager::getLastDirectoryUsed();
    QString title;
    QString folder;
    QWidget* parent = nullptr;
    // Set up before the trigger, which does not return while the dialog is open. The callback
    // copies title, parent and folder while the dialog still exists; afterwards the parent is
    // compared as a pointer.
    kvtest::answerNextDialog(QString(), [&](QWidget* d) {
        title = d->windowTitle();
        parent = d->parentWidget();
        if (auto* chooser = qobject_cast<QFileDialog*>(d))
            folder = chooser->directory().absolutePath();
    });
    w->actionAddAttachment_->trigger();
    EXPECT_EQ(title, QStringLiteral("Insert"));
    EXPECT_EQ(parent, w);
    // Compared as directories, so a different spelling of the same path does not matter.
    EXPECT_EQ(QDir(folder), QDir(remembered));
    // Closed without a file: nothing is attached and the remembered folder stays.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->getMeshdraft()->getDispDocuments().isEmpty());
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), remembered);
}

TEST_F(AttachmentsTest, TheFileIsReadOffTheWindowsThreadWhileItsInputIsBlocked)
{
    MeshdraftFrame* w = window();
    // Eight MiB give the worker a noticeable read. No event is processed between attachFileAt and
    // the checks after it, so the view cannot have appeared by then.
    const QByteArray big(8 * 1024 * 1024, 'x');
    const QString path = file(QStringLiteral("big.bin"), big);
    w->attachFileAt(path);
    // Back at once: the window paints on while the worker reads; only its input waits.
    EXPECT_TRUE(w->getMeshdraft()->getDispDocuments().isEmpty());
    // The pane counts the workers that hold back the window's input: 1 while the file is read, and
    // 0 by the time the view is there.
    GlassPane* pane = GlassPane::mount(w, false);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->runningWorkers(), 1);
    ASSERT_TRUE(waitUntil([w] { return !w->getMeshdraft()->getDispDocuments().isEmpty(); }));
    EXPECT_EQ(pane->runningWorkers(), 0);
    EXPECT_EQ(w->getMeshdraft()->getNetwork()->getAttachment(QStringLiteral("big.bin"))->getData().size(), big.size());
}

TEST_F(AttachmentsTest, AttachmentIsSavedWithTheNetworkAndComesBackWhereItWasMoved)
{
    MeshdraftFrame* w = window();
    attach(w, file(QStringLiteral("notes.txt"), "interface f0/0\n"));
    DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().value(0);
    ASSERT_NE(view, nullptr);
    // Moved by the mouse: the point follows, the undo record stays.
    w->setUndoEdit(nullptr);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 35));
    // Built by hand to say that the left button is held: a move has no button of its own, so that
    // field is NoButton, while the held buttons are LeftButton. The pointer ends 100 right and 60
    // down of the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(QPoint(140, 95)), view->mapToGlobal(QPointF(QPoint(140, 95))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    const QPoint moved = view->pos();
    // (5, 5) is where the attachment was placed, so any other point shows the drag worked. The
    // point reached is then the reference for the stored and the reloaded attachment.
    EXPECT_NE(moved, QPoint(5, 5));
    EXPECT_EQ(w->getMeshdraft()->getNetwork()->getAttachment(QStringLiteral("notes.txt"))->getPoint(), moved);

    const QString saved = files_.filePath(QStringLiteral("lab.pxm"));
    NetworkFile::save(*w->getMeshdraft()->getNetwork(), saved);
    // The reloaded network gets its own window beside the first. Building views from loaded
    // attachments must not count as a change, which the last check of this test covers.
    MeshdraftFrame* again = window(NetworkFile::load(saved));
    const QList<DisplayableDocument*> views = again->getMeshdraft()->getDispDocuments();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.at(0)->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(views.at(0)->pos(), moved);
    EXPECT_EQ(views.at(0)->getAttachment()->getData(), QByteArray("interface f0/0\n"));
    EXPECT_EQ(again->getMeshdraft()->getDisplayableDocument(QStringLiteral("notes.txt")), views.at(0));
    EXPECT_FALSE(again->getMeshdraft()->hasNetworkChanged());
}

TEST_F(AttachmentsTest, AttachingTheSameNameAgainAsksAndYesKeepsThePlace)
{
    MeshdraftFrame* w = window();
    const QString path = file(QStringLiteral("lab1.txt"), "first");
    attach(w, path);
    DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().value(0);
    ASSERT_NE(view, nullptr);
    // Puts view and stored attachment at a point away from the usual corner. An overwrite that
    // placed the document anew would give it away.
    view->setLocation(QPoint(200, 120));
    w->getMeshdraft()->storeAttachment(*view);
    // The file on disk already says "second" in both rounds. No has to come first: once Yes has
    // stored "second", a refused overwrite could no longer be told from an accepted one.
    file(QStringLiteral("lab1.txt"), "second");
    for (const char* answer : {"button_no", "button_yes"}) {
        QString message;
        answerWhenShown(QLatin1String(answer), &message);
        w->attachFileAt(path);
        ASSERT_TRUE(waitUntil([&] { return !message.isEmpty(); })) << answer;
        // In the No round the stored data is "first" before and after, so the wait below succeeds
        // at once. Running the pending events first gives an unwanted overwrite a chance to show.
        QCoreApplication::processEvents();
        EXPECT_EQ(message, QStringLiteral("lab1.txt already exists. <br> Do you want to overwrite it?"));
        const QByteArray expected = QLatin1String(answer) == QLatin1String("button_no") ? "first" : "second";
        EXPECT_TRUE(waitUntil([&] {
            return w->getMeshdraft()->getNetwork()->getAttachment(QStringLiteral("lab1.txt"))->getData() == expected;
        })) << answer;
        // The same view object is still the only one: an overwrite changes the data behind it and
        // adds no second view.
        ASSERT_EQ(w->getMeshdraft()->getDispDocuments(), QList<DisplayableDocument*>({view}));
        EXPECT_EQ(view->getAttachment()->getData(), expected);
        EXPECT_EQ(view->pos(), QPoint(200, 120));
        EXPECT_EQ(w->getMeshdraft()->getNetwork()->getAttachment(QStringLiteral("lab1.txt"))->getPoint(),
                  QPoint(200, 120));
    }
}

TEST_F(AttachmentsTest, AFailedReadShowsAnErrorAndChangesNothing)
{
    MeshdraftFrame* w = window();
    attach(w, file(QStringLiteral("kept.txt"), "kept"));
    // Attaching kept.txt marked the network as changed. Without this reset the last check could
    // not tell whether the failed read did so.
    w->getMeshdraft()->changesSaved();
    // The name shows as it is, markup characters included.
    const QString missing = files_.filePath(QStringLiteral("gone \"a&b\" <i>.txt"));
    QString message;
    answerWhenShown(QStringLiteral("button_ok"), &message);
    w->attachFileAt(missing);
    ASSERT_TRUE(waitUntil([&] { return !message.isEmpty(); }));
    // The message is HTML, so it is turned back into what the user reads. Had the name gone in
    // unescaped, its <i> would be taken as a tag and be missing from the plain text.
    const QString shown = QTextDocumentFragment::fromHtml(message).toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The file ") + missing
                                 + QStringLiteral(" could not be read, so nothing was attached.")))
        << qPrintable(shown);
    EXPECT_EQ(w->getMeshdraft()->getNetwork()->getAttachments().keys(), QStringList({"kept.txt"}));
    EXPECT_EQ(w->getMeshdraft()->getDispDocuments().size(), 1);
    EXPECT_FALSE(w->getMeshdraft()->hasNetworkChanged());
}

TEST_F(AttachmentsTest, SelectionBorderChangesOnlyWithTheFlag)
{
    DisplayableDocument view(Attachment(QStringLiteral("a.txt"), "x"));
    DisplayableDocument unknown{std::nullopt};
    EXPECT_EQ(unknown.text(), QStringLiteral("Unknown document"));
    EXPECT_EQ(unknown.objectName(), QStringLiteral("Unknown document"));
    EXPECT_EQ(view.objectName(), QStringLiteral("a.txt"));
    // The offset is the negated point at which a drag holds the view, (40, 35) from its top left
    // corner. dragDocument applies it to the pointer position.
    EXPECT_EQ(QPoint(view.getXOffset(), view.getYOffset()), QPoint(-40, -35));
    EXPECT_FALSE(view.hasBorder());
    view.setNodeSelected(true);
    EXPECT_TRUE(view.hasBorder());
    view.setDocumentSelected(false);  // unchanged flag: the border stays
    EXPECT_TRUE(view.hasBorder());
    view.setNodeSelected(false);
    EXPECT_FALSE(view.hasBorder());
    // The picture is drawn in the view, under the name.
    QImage shot(view.size(), QImage::Format_ARGB32);
    shot.fill(Qt::black);
    view.render(&shot);
    EXPECT_NE(shot.pixelColor(view.width() / 2, view.height() - 10), QColor(Qt::black));
}

TEST_F(AttachmentsTest, DeletingADocumentViewTakesItsAttachmentAndUndoBringsItBack)
{
    MeshdraftFrame* w = window();
    attach(w, file(QStringLiteral("notes.txt"), "n"));
    ASSERT_EQ(w->getMeshdraft()->getDispDocuments().size(), 1);
    EXPECT_TRUE(w->actionDelete_->isEnabled());
    // The question blocks the trigger, so its answer is arranged first. Delete is enabled without
    // a click on the view because a newly attached document is the selection.
    kvtest::answerNextDialog(QStringLiteral("button_yes"));
    w->actionDelete_->trigger();
    EXPECT_TRUE(w->getMeshdraft()->getDispDocuments().isEmpty());
    EXPECT_TRUE(w->getMeshdraft()->getNetwork()->getAttachments().isEmpty());
    // Clears the flag between delete and undo, so that the change reported next is the undo's own.
    w->getMeshdraft()->changesSaved();
    w->actionUndo_->trigger();
    EXPECT_TRUE(w->getMeshdraft()->hasNetworkChanged());
    ASSERT_EQ(w->getMeshdraft()->getDispDocuments().size(), 1);
    EXPECT_EQ(w->getMeshdraft()->getDispDocuments().at(0)->pos(), QPoint(5, 5));
    EXPECT_TRUE(w->getMeshdraft()->getNetwork()->getAttachment(QStringLiteral("notes.txt")));
}

TEST_F(AttachmentsTest, DocumentViewsSizeTheDrawingAndMoveInAReadOnlyNetworkToo)
{
    auto network = std::make_unique<Network>(QStringLiteral("copy"));
    Attachment attachment(QStringLiteral("notes.txt"), "n");
    attachment.setPoint(QPoint(100, 50));
    network->addAttachment(attachment);
    network->setReadOnly(true);
    MeshdraftFrame* w = window(std::move(network));
    // The network holds no device, so the document alone sets the size: 170 beyond its point on
    // each axis, 100 + 170 by 50 + 170.
    EXPECT_EQ(w->getMeshdraft()->getNetworkSize(), QSize(270, 220));
    DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().value(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pos(), QPoint(100, 50));
    // The pointer position is relative to the view and the offset is added to it. Passing (40, 35)
    // + (30, 20) = (70, 55) leaves a shift of (30, 20), which takes the view from (100, 50) to
    // (130, 70).
    EXPECT_TRUE(w->getMeshdraft()->dragDocument(*view, QPoint(-view->getXOffset(), -view->getYOffset()) + QPoint(30, 20)));
    EXPECT_EQ(view->pos(), QPoint(130, 70));
    EXPECT_EQ(w->getMeshdraft()->getNetwork()->getAttachment(QStringLiteral("notes.txt"))->getPoint(), QPoint(130, 70));
}

TEST_F(AttachmentsTest, ARightClickOnADocumentViewShowsTheWindowsPopup)
{
    MeshdraftFrame* w = window();
    w->show();
    attach(w, file(QStringLiteral("notes.txt"), "n"));
    DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().value(0);
    ASSERT_NE(view, nullptr);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &e);
    EXPECT_TRUE(w->popupMenu()->isVisible());
    // An open popup takes the application's mouse and keyboard input, so it is closed before the
    // teardown and the next test.
    w->popupMenu()->hide();
}

// ---- opening ----

TEST_F(AttachmentsTest, OpeningAsksFirstThenWritesIntoTheAttachmentsFolderAndHandsThePathOver)
{
    // The expected file name is the network's name, a space and the attachment's, less the
    // characters dropped from it. "a:b" loses its colon, and "../../escape/run.sh" loses its
    // slashes but keeps its dots, giving "....escaperun.sh".
    struct Row {
        const char* network;
        const char* attachment;
        const char* file;
    };
    const Row rows[] = {
        {"lab 1", "notes.txt", "lab 1 notes.txt"},
        {"a:b", "notes.txt", "ab notes.txt"},
        // A name from a network file cannot lead out of the folder.
        {"lab", "../../escape/run.sh", "lab ....escaperun.sh"},
    };
    const QString folder = ApplicationManager::getAttachmentsPath();
    for (const Row& row : rows) {
        auto network = std::make_unique<Network>(QLatin1String(row.network));
        Attachment attachment(QLatin1String(row.attachment), "payload");
        attachment.setPoint(QPoint(10, 10));
        network->addAttachment(attachment);
        MeshdraftFrame* w = window(std::move(network));
        DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().value(0);
        ASSERT_NE(view, nullptr) << row.network;
        const QString expected = folder + QLatin1Char('/') + QLatin1String(row.file);

        // No: nothing is written and nothing opened.
        kvtest::answerNextDialog(QStringLiteral("button_no"));
        // The refused round runs before the accepted one, since a Yes would leave behind the very
        // file whose absence is checked here.
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(expected)) << row.network;
        EXPECT_TRUE(opened().isEmpty());

        QString question;
        kvtest::answerNextDialog(QStringLiteral("button_yes"), [&question](QWidget* d) {
            question = messageOf(d);
        });
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // Handing over the path is the last step after question and write, so once a URL is
        // recorded the file can be read back.
        ASSERT_TRUE(waitUntil([] { return !opened().isEmpty(); })) << row.network;
        EXPECT_TRUE(question.startsWith(QStringLiteral("Open ") + QLatin1String(row.attachment) + QStringLiteral(" with the program")))
            << qPrintable(question);
        EXPECT_EQ(opened(), QList<QUrl>({QUrl::fromLocalFile(expected)}));
        QFile written(expected);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << qPrintable(expected);
        EXPECT_EQ(written.readAll(), QByteArray("payload"));
        // The written copy carries no execute permission for its owner or the current user,
        // whatever its name; the run.sh row is where this counts.
        EXPECT_FALSE(written.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeUser));
        // Each row expects an empty list at its start and exactly one URL at its end.
        opened().clear();
    }
    // A single click opens nothing.
    QTest::mouseClick(windows_.back()->getMeshdraft()->getDispDocuments().value(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(AttachmentsTest, AFailedWriteShowsAnErrorAndOpensNothing)
{
    // A plain file where the attachments folder should be: nothing can be written there.
    QDir().mkpath(ApplicationManager::getUserDataDirectoryPath());
    // Opening for writing creates the file, which needs its parent folder to exist. With a file at
    // that path, the attachments folder cannot be created.
    QFile blocker(ApplicationManager::getAttachmentsPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto network = std::make_unique<Network>(QStringLiteral("lab 1"));
    network->addAttachment(Attachment(QStringLiteral("notes.txt"), "payload"));
    MeshdraftFrame* w = window(std::move(network));
    DisplayableDocument* view = w->getMeshdraft()->getDispDocuments().value(0);
    ASSERT_NE(view, nullptr);
    QString error;
    kvtest::answerNextDialog(QStringLiteral("button_yes"));
    // Two dialogs follow each other: the question, then the error. answerWhenShown takes whatever
    // modal dialog is active, so it starts 50 ms later to leave the question to the answer
    // arranged above.
    QTimer::singleShot(50, [&error] { answerWhenShown(QStringLiteral("button_ok"), &error); });
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The attachment could not be written to ")
                                 + ApplicationManager::getAttachmentsPath() + QStringLiteral("/lab 1 notes.txt")))
        << qPrintable(error);
    EXPECT_TRUE(opened().isEmpty());
    // SetUp clears away a folder at this path, not a plain file, so the test removes its own
    // blocker and later tests can write there again.
    QFile::remove(ApplicationManager::getAttachmentsPath());
}

}  // namespace
