// The How-do-I list and the About box, opened from a frame's Help menu.
#include "client/shell/AboutDialog.h"
#include "client/widgets/BrowserLauncher.h"
#include "client/shell/ClientFrame.h"
#include "client/widgets/Helpers.h"
#include "client/shell/HowToHelpUI.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/console/ConsoleUI.h"
#include "client/topology/DisplayableNode.h"
#include "client/widgets/PXFrame.h"
#include "ClientTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"
#include "util/SystemProperties.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

using namespace kv;

// A bare PXFrame whose menu bar holds just the menu createHelpMenu() builds, so the tests trigger
// the real Help entries without opening a topology window. The menu is kept in `help` because
// entry() and the Japanese test read its actions directly.
class Frame : public PXFrame {
public:
    Frame()
    {
        help = createHelpMenu();
        menuBar()->addMenu(help);
    }
    // Returns the first action in menu order whose text begins with `startsWith`, or null. A
    // prefix is enough since the About entry goes on with the product name: "About" finds "About
    // Brevo Meshdraft 5.0".
    QAction* entry(const QString& startsWith) const
    {
        for (QAction* a : help->actions())
            if (!a->isSeparator() && a->text().startsWith(startsWith))
                return a;
        return nullptr;
    }
    QMenu* help;
};

// The About boxes a frame owns.
QList<AboutDialog*> aboutBoxes(const QWidget& owner)
{
    QList<AboutDialog*> boxes;
    for (QDialog* d : owner.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (auto* a = dynamic_cast<AboutDialog*>(d))
            boxes << a;
    return boxes;
}

// Where the view shows the link to `href`, scrolled into sight; (-1,-1) when it has none.
QPoint anchorPoint(QTextBrowser* view, const QString& href)
{
    QTextDocument* doc = view->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isAnchor() && f.charFormat().anchorHref() == href) {
                QTextCursor c(doc);
                // One past the fragment's start lies after the link's first character, so the
                // rectangle's centre falls on the link's text and not on its left border, where a
                // click could miss.
                c.setPosition(f.position() + 1);
                view->setTextCursor(c);
                view->ensureCursorVisible();
                // cursorRect() is in viewport coordinates and changes with the scroll position, so
                // it is taken after ensureCursorVisible(). The point holds until the view scrolls
                // again.
                return view->cursorRect(c).center();
            }
        }
    }
    return {-1, -1};
}

// What the browser launcher was asked to open, and the view's cursor meanwhile.
struct Opened {
    // Static, because open() is installed as a plain function and has no object to keep its
    // records in. They outlive a test, which is why SetUp() and the click loop clear them.
    static inline QList<QUrl> urls;
    static inline QList<Qt::CursorShape> cursors;
    // A QPointer turns null when the watched viewport is deleted, so an open() in a later test
    // does not read a dead widget.
    static inline QPointer<QWidget> watched;
    static bool open(const QUrl& u)
    {
        urls << u;
        // The shape is read during the call, as the wait cursor is gone again once the link has
        // been handled. BlankCursor marks a call made while nothing was watched.
        cursors << (watched ? watched->cursor().shape() : Qt::BlankCursor);
        return true;
    }
};

class HowToHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Opened::urls.clear();
        Opened::cursors.clear();
        BrowserLauncher::setOpener(&Opened::open);
    }
    // The dialog may outlive the test body, also after a failed ASSERT, so it is disposed here.
    // Deferred deletions wait for an event loop to come round; sending them by hand has the dialog
    // gone before the next test asks current().
    void TearDown() override
    {
        BrowserLauncher::setOpener(nullptr);
        if (HowToHelpUI* d = HowToHelpUI::current())
            d->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(HowToHelpTest, TheBuiltInListInFileOrder)
{
    const char* expected[][2] = {
        {"load a network layout?", "loadsuggest.htm"},
        {"places devices on Kovrel?", "device_list.html"},
        {"create my own network?", "createown.htm"},
        {"disconnect devices?", "disconnect.htm"},
        {"remove a device from a network?", "remove.htm"},
        {"clear all devices off a network?", "clear.htm"},
        {"select a lab?", "selectlab.htm"},
        {"enter configurations?", "console.htm"},
        {"open the Meshdraft pop-up menu?", "PXKV_popup.htm"},
        {"open the console pop-up menu?", "console_popup.htm"},
        {"register and sign in with Confluo?", "confluo_registration.html"},
        {"add a Confluo contact?", "confluo_contacts.html"},
        {"connect networks with Confluo?", "confluo_connecting_networks.html"},
        {"create a Examora Template?", "Examora_-_Template.htm"},
        {"edit values in Examora?", "Examora_-_Edit_Values.htm"},
        {"create a Test network?", "Examora_-_Create_A_Test_Network.htm"},
        {"assess a Test network?", "Examora_-_Assessing_A_Test_Network.htm"},
        {"view an assessment report?", "Examora_-_Assessment_Report.htm"},
    };
    QList<HowToHelpUI::HowToQuestion> want;
    // Row i expects movie i + 1: "clear all devices off a network?" at index 5 gets movie=6. The
    // 18 here and in the line count below has to follow the number of rows in `expected`.
    for (int i = 0; i < 18; ++i)
        want << HowToHelpUI::HowToQuestion{
            QString::fromLatin1(expected[i][0]),
            QStringLiteral("https://www.plexavian.example/howto/video.html?movie=%1").arg(i + 1),
            QStringLiteral("docs\\help\\") + QLatin1String(expected[i][1])};
    EXPECT_EQ(HowToHelpUI::getQuestions(), want);
    // The resource's lines end with CR LF, as the list file is written.
    QFile list(HowToHelpUI::listResourcePath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll().count("\r\n"), 18);

    // The dialog shows one row per question: the question, "Show me", "Tell me".
    HowToHelpUI::showWindow();
    HowToHelpUI* dialog = HowToHelpUI::current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("How do I ..."));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), ClientFrame::getClientFrame());
    QTextTable* table = nullptr;
    // The table is a child frame of the document's root frame. Once a table is found the
    // conditional keeps it, so the first one wins, and frames of another kind cast to null.
    for (QTextFrame* f : dialog->editor()->document()->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(f);
    ASSERT_NE(table, nullptr);
    QStringList shown, wanted;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
            cell.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
            cells << cell.selectedText();
        }
        shown << cells.join(QLatin1Char('|'));
    }
    // Cells joined by a bar compare a row as one string, such as "load a network layout?|Show
    // me|Tell me". Comparing the whole lists also catches missing, extra or reordered rows.
    for (const auto& row : expected)
        wanted << QString::fromLatin1(row[0]) + QStringLiteral("|Show me|Tell me");
    EXPECT_EQ(shown, wanted);
    // Beside the links, what a Show me link gives today.
    EXPECT_TRUE(dialog->editor()->toPlainText().contains(QStringLiteral("No video is installed with this program")));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->editor()->verticalScrollBar()->value(), 0);
}

// The build puts every "Tell me" page where the program runs; each opens.
TEST_F(HowToHelpTest, EveryTellMePageIsBuilt)
{
    const QString working = QStringLiteral(KV_WORKING_DIR);
    const QString before = QDir::currentPath();
    // Tell me links such as docs\help\clear.htm are relative, so the process moves to the folder
    // they are to be found from. Nothing in the loop leaves the test early, so the old folder is
    // put back before the check.
    ASSERT_TRUE(QDir::setCurrent(working));
    QStringList missing;
    for (const HowToHelpUI::HowToQuestion& q : HowToHelpUI::getQuestions()) {
        const QUrl url = BrowserLauncher::resolve(q.tellMeLink);
        // An empty URL counts as missing and is tested first, so no file is read for it. The
        // heading looked for in the content tells a real page from an empty file.
        if (url.isEmpty() || !kvtest::readFile(url.toLocalFile()).contains("<h1>"))
            missing << q.tellMeLink;
    }
    QDir::setCurrent(before);
    EXPECT_EQ(missing, QStringList());
}

// Every menu a built help page names ("the <b>X</b> menu") is one the topology
// or console window shows, under the title it shows.
TEST_F(HowToHelpTest, HelpPagesNameTheMenusAsTheWindowsShowThem)
{
    MeshdraftFrame* topology = new MeshdraftFrame(nullptr, kvtest::makeSmallLab());
    Meshdraft* canvas = topology->getMeshdraft();
    canvas->openConsole(*canvas->getDispNodes().first());
    ASSERT_TRUE(canvas->getConsole());
    QSet<QString> shown;
    // A std::function, because the lambda calls itself for submenus and so needs a name of known
    // type. Titles are stored without the mnemonic mark: "&File" becomes "File".
    const std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        shown << menu->title().remove(u'&');
        for (QAction* a : menu->actions())
            if (a->menu())
                collect(a->menu());
    };
    for (QMainWindow* w : {static_cast<QMainWindow*>(topology), static_cast<QMainWindow*>(canvas->getConsole())})
        for (QAction* a : w->menuBar()->actions())
            if (a->menu())
                collect(a->menu());
    // Captures the bold text that stands directly before the word menu, with spaces or line breaks
    // between. Of two bold names joined by "and" before one "menu", the second is taken.
    static const QRegularExpression named(QStringLiteral("<b>([^<]+)</b>\\s+menu"));
    QStringList unknown;
    const QDir pages(QStringLiteral(KV_WORKING_DIR) + QStringLiteral("/docs/help"));
    const QStringList files = pages.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    // With no pages the loop would find no unknown menu, and the test would pass without having
    // checked anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QString text = QString::fromUtf8(kvtest::readFile(pages.filePath(file)));
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const QString menu = it.next().captured(1);
            if (!shown.contains(menu))
                unknown << file + QStringLiteral(": ") + menu;
        }
    }
    EXPECT_EQ(unknown.join(u'\n').toStdString(), "") << "menus shown: " << QStringList(shown.values()).join(u',').toStdString();
    canvas->getConsole()->close();
    delete topology;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A run of percent signs counts as one separator, a leading run gives no empty field, spaces are
// kept, and fields after the third are dropped. So "%a task?%%u%t" gives "a task?", "u" and "t",
// while "a task?%%%" has a single field and gives no row.
TEST_F(HowToHelpTest, LinesSplitAtEveryRunOfPercentSigns)
{
    struct Case {
        const char* line;
        const char* question;  // null: no row
        const char* show;
        const char* tell;
    };
    const Case cases[] = {
        {"a task?%%http://x.example/v?movie=1%docs\\help\\a.htm", "a task?", "http://x.example/v?movie=1", "docs\\help\\a.htm"},
        {"a task?%http://x.example/v%docs\\help\\a.htm", "a task?", "http://x.example/v", "docs\\help\\a.htm"},
        {"a task?%%%http://x.example/v%%docs\\help\\a.htm", "a task?", "http://x.example/v", "docs\\help\\a.htm"},
        {"%a task?%%u%t", "a task?", "u", "t"},
        {"a task?%%u%t%a fourth field", "a task?", "u", "t"},
        {" a task? %% u%t ", " a task? ", " u", "t "},
        {"a task?%%http://x.example/v", nullptr, nullptr, nullptr},
        {"a task?%%%", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto q = HowToHelpUI::createQuestion(QString::fromLatin1(c.line));
        // Rejected lines end here, since reading `*q` from an empty optional is undefined.
        if (!c.question) {
            EXPECT_FALSE(q.has_value());
            continue;
        }
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(*q, (HowToHelpUI::HowToQuestion{QString::fromLatin1(c.question), QString::fromLatin1(c.show),
                                                  QString::fromLatin1(c.tell)}));
    }
    // A file: lines that give no row are skipped, the others keep their order.
    const QString path = kvtest::workDir() + QStringLiteral("/list.txt");
    // Four lines: a full one, a blank one, one with two fields and another full one, giving two
    // rows. The expected "t1" also shows that the CR LF is taken off before the last field is
    // stored.
    kvtest::writeFile(path, "first?%%u1%t1\r\n\r\nonly two?%%u\r\nsecond?%u2%t2\r\n");
    EXPECT_EQ(HowToHelpUI::getQuestions(path),
              (QList<HowToHelpUI::HowToQuestion>{{QStringLiteral("first?"), QStringLiteral("u1"), QStringLiteral("t1")},
                                                 {QStringLiteral("second?"), QStringLiteral("u2"), QStringLiteral("t2")}}));
    kvtest::LogCapture::clear();
    EXPECT_TRUE(HowToHelpUI::getQuestions(kvtest::workDir() + QStringLiteral("/none.txt")).isEmpty());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to read file [")));
}

TEST_F(HowToHelpTest, LinksOpenTheirVideoAndHelpPage)
{
    // These two pages are put in the work folder so that their links resolve there; remove.htm is
    // not written here, for the case that falls back to KV_WORKING_DIR.
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/docs/help/loadsuggest.htm"), "<html></html>");
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/docs/help/Examora_-_Assessment_Report.htm"), "<html></html>");
    Frame frame;
    frame.show();
    QAction* howTo = frame.entry(QStringLiteral("How do I ..."));
    ASSERT_TRUE(howTo && howTo->isEnabled());
    howTo->trigger();
    HowToHelpUI* dialog = HowToHelpUI::current();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTextBrowser* view = dialog->editor();
    Opened::watched = view->viewport();
    const Qt::CursorShape normal = view->viewport()->cursor().shape();

    // Canonical, because the work folder may be reached through a symbolic link, and the URLs are
    // compared with their whole paths.
    const QString base = QDir(kvtest::workDir()).canonicalPath();
    struct Click {
        const char* href;
        QUrl opened;  // empty: nothing opened
    };
    const Click clicks[] = {
        {"https://www.plexavian.example/howto/video.html?movie=1",
         QUrl(QStringLiteral("https://www.plexavian.example/howto/video.html?movie=1"))},
        {"docs\\help\\loadsuggest.htm", QUrl::fromLocalFile(base + QStringLiteral("/docs/help/loadsuggest.htm"))},
        // The last row, below the view's first screen.
        {"docs\\help\\Examora_-_Assessment_Report.htm",
         QUrl::fromLocalFile(base + QStringLiteral("/docs/help/Examora_-_Assessment_Report.htm"))},
        {"https://www.plexavian.example/howto/video.html?movie=18",
         QUrl(QStringLiteral("https://www.plexavian.example/howto/video.html?movie=18"))},
        // A help page the working folder lacks opens where the program is installed.
        {"docs\\help\\remove.htm",
         QUrl::fromLocalFile(QDir(QStringLiteral(KV_WORKING_DIR)).canonicalPath() + QStringLiteral("/docs/help/remove.htm"))},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.href);
        Opened::urls.clear();
        Opened::cursors.clear();
        kvtest::LogCapture::clear();
        // Asked anew for each link, because anchorPoint() scrolls the view and a point from an
        // earlier turn could lie on another row.
        const QPoint at = anchorPoint(view, QString::fromLatin1(c.href));
        ASSERT_NE(at, QPoint(-1, -1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(Opened::urls.isEmpty());
            EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("Unable to open URL[") + QLatin1String(c.href)
                                                         + QStringLiteral("]: ")));
        } else {
            EXPECT_EQ(Opened::urls, QList<QUrl>{c.opened});
            // A single entry shows that one click opens once, and its shape shows that the wait
            // cursor was up while the browser was being asked. The check after the branches sees
            // it taken down again.
            EXPECT_EQ(Opened::cursors, QList<Qt::CursorShape>{Qt::WaitCursor});
        }
        EXPECT_EQ(view->viewport()->cursor().shape(), normal);
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(HowToHelpTest, OneDialogWhateverTheMenuIsUsed)
{
    Frame a, b;
    a.show();
    b.show();
    a.entry(QStringLiteral("How do I ..."))->trigger();
    HowToHelpUI* first = HowToHelpUI::current();
    a.entry(QStringLiteral("How do I ..."))->trigger();
    b.entry(QStringLiteral("How do I ..."))->trigger();
    EXPECT_EQ(HowToHelpUI::current(), first);
    int shown = 0;
    // current() can tell of one dialog alone; counting the visible top-level widgets would find a
    // second one it no longer points to.
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += dynamic_cast<HowToHelpUI*>(w) && w->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // At the left edge of the screen, not resizable.
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
}

TEST_F(HowToHelpTest, ShowAtStartupIsStoredWhenTheDialogGoes)
{
    Resources& r = Resources::getInstance();
    // A first run: nothing stored, so nothing at start and the box unticked.
    // (Earlier tests of the same process may have stored it already.)
    const bool firstRun = r.get(Resources::SHOW_HOW_TO).isNull();
    // An earlier value is overwritten with "false", so that both starts keep the dialog away.
    // `firstRun` is kept because the later isNull() check has to know which start it was.
    if (!firstRun)
        r.add(Resources::SHOW_HOW_TO, QStringLiteral("false"));
    EXPECT_FALSE(HowToHelpUI::showAtStartup());
    EXPECT_EQ(HowToHelpUI::current(), nullptr);
    HowToHelpUI::showWindow();
    // Guarded, since closing deletes the dialog: the pointer turning null is how the test sees
    // that it is really gone.
    QPointer<HowToHelpUI> dialog = HowToHelpUI::current();
    EXPECT_FALSE(dialog->showAgainCheckBox()->isChecked());
    EXPECT_EQ(dialog->showAgainCheckBox()->text(), QStringLiteral("Show at startup."));
    QTest::mouseClick(dialog->showAgainCheckBox(), Qt::LeftButton);
    // The box changes nothing until the dialog goes.
    EXPECT_EQ(r.get(Resources::SHOW_HOW_TO).isNull(), firstRun);
    dialog->close();  // the close box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(HowToHelpUI::current(), nullptr);
    EXPECT_EQ(r.get(Resources::SHOW_HOW_TO), QStringLiteral("true"));
    EXPECT_TRUE(kvtest::readFile(r.getSavedPropFileName()).contains("showHowTo=true"));

    // The next start shows it, ticked; unticked and closed by Escape, it stays away.
    EXPECT_TRUE(HowToHelpUI::showAtStartup());
    dialog = HowToHelpUI::current();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->showAgainCheckBox()->isChecked());
    QTest::mouseClick(dialog->showAgainCheckBox(), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(r.get(Resources::SHOW_HOW_TO), QStringLiteral("false"));
    EXPECT_TRUE(kvtest::readFile(r.getSavedPropFileName()).contains("showHowTo=false"));
    EXPECT_FALSE(HowToHelpUI::showAtStartup());
    EXPECT_EQ(HowToHelpUI::current(), nullptr);
}

// ---- About ----

class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The values are saved by position, so TearDown() has to walk the same keys in the same
        // order. A null value stands for an absent property, as in setProperty().
        for (const char* key : {"kv.company", "kv.product", "kv.version", "kv.minorversion", "kv.build"})
            saved_ << SystemProperties::get(QLatin1String(key));
        savedLocale_ = QLocale();
    }
    void TearDown() override
    {
        // Also after a skip or a failed assertion: later tests of the process read the locale.
        QLocale::setDefault(savedLocale_);
        int i = 0;
        for (const char* key : {"kv.company", "kv.product", "kv.version", "kv.minorversion", "kv.build"})
            setProperty(key, saved_.value(i++));
        // Done after the properties are back, so that the application information is taken from
        // them and not from the edition the test had set.
        ApplicationManager::resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A null string removes the property, which is not the same as setting it to an empty one:
    // absent properties are what bring up the defaults in the third edition case.
    static void setProperty(const char* key, const QString& value)
    {
        if (value.isNull())
            SystemProperties::remove(QLatin1String(key));
        else
            SystemProperties::set(QLatin1String(key), value);
    }
    // A null argument takes its property away, and a null product takes the company with it. The
    // reset comes last, because values read before it would belong to the previous edition.
    static void setProduct(const char* product, const char* version, const char* minor, const char* build)
    {
        setProperty("kv.company", product ? QStringLiteral("plexavian") : QString());
        setProperty("kv.product", product ? QString::fromLatin1(product) : QString());
        setProperty("kv.version", version ? QString::fromLatin1(version) : QString());
        setProperty("kv.minorversion", minor ? QString::fromLatin1(minor) : QString());
        setProperty("kv.build", build ? QString::fromLatin1(build) : QString());
        ApplicationManager::resetForTesting();
    }
    static QStringList lines(AboutDialog* d)
    {
        QStringList t;
        for (QLabel* l : d->lines())
            t << l->text();
        return t;
    }
    // The About box the frame's Help entry opens.
    static AboutDialog* openFrom(Frame& frame)
    {
        // Boxes opened earlier may still be there, so the new one is recognised as the one this
        // snapshot lacks.
        const QList<AboutDialog*> before = aboutBoxes(frame);
        // The text comes from the bundle, so the entry is found in the language in use, and the
        // product name follows the blank. A missing or disabled entry gives null, as does a
        // trigger that opens no new box.
        QAction* about = frame.entry(uiText(QStringLiteral("helpabout")) + QLatin1Char(' '));
        if (!about || !about->isEnabled())
            return nullptr;
        about->trigger();
        for (AboutDialog* d : aboutBoxes(frame))
            if (!before.contains(d))
                return d;
        return nullptr;
    }
    static QImage okImage(const char* language)
    {
        // "en" gives en_btn_enabled_ok.png. QImage comparison takes the pixel format into account,
        // so this and shownImage() bring their pictures to the same one.
        return getImage(QLatin1String(language) + QStringLiteral("_btn_enabled_ok.png")).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    static QImage shownImage(QAbstractButton* b)
    {
        return b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QStringList saved_;
    QLocale savedLocale_;
};

TEST_F(AboutDialogTest, NameVersionAndBuildOfEachEdition)
{
    struct Case {
        const char* product;
        const char* version;
        const char* minor;
        const char* build;
        QStringList lines;
    };
    // The first line carries name and version, the second adds the minor version: "brevo" with
    // "5.0" and "2" gives "Brevo Meshdraft 5.0" and then "Version: 5.0.2".
    const Case cases[] = {
        {"brevo", "5.0", "2", "118",
         {QStringLiteral("Brevo Meshdraft 5.0"), QStringLiteral("Version: 5.0.2"), QStringLiteral("Build Number: 118")}},
        {"altum", "5.1", "0", "7",
         {QStringLiteral("Fenra Meshdraft 5.1"), QStringLiteral("Version: 5.1.0"), QStringLiteral("Build Number: 7")}},
        // Missing start-up properties show the application information's defaults.
        {nullptr, nullptr, nullptr, nullptr,
         {QStringLiteral("APP NAME NOT FOUND NO VERSION SUPPLIED"),
          QStringLiteral("Version: NO VERSION SUPPLIED.NO MINOR VERSION SUPPLIED"),
          QStringLiteral("Build Number: NO BUILD SUPPLIED")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product ? c.product : "none");
        // Set before the frame is made, since its constructor builds the Help menu with the
        // edition's name in the About entry.
        setProduct(c.product, c.version, c.minor, c.build);
        Frame frame;
        frame.show();
        QPointer<AboutDialog> d = openFrom(frame);
        ASSERT_FALSE(d.isNull());
        EXPECT_EQ(frame.entry(QStringLiteral("About"))->text(), QStringLiteral("About ") + c.lines.at(0));
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->isModal());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(lines(d), c.lines);
        EXPECT_TRUE(d->lines().at(0)->font().bold());
        EXPECT_FALSE(d->lines().at(1)->font().bold());
        // This needs fonts sized in pixels: for sizes given in points pixelSize() is -1 on both
        // sides, and -1 does not equal -1 + 2.
        EXPECT_EQ(d->lines().at(0)->font().pixelSize(), d->lines().at(1)->font().pixelSize() + 2);
        EXPECT_EQ(shownImage(d->okButton()), okImage("en"));
        // OK closes it.
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
}

TEST_F(AboutDialogTest, EachCallMakesANewCentredBoxAndEnterClosesIt)
{
    setProduct("brevo", "5.0", "0", "1");
    Frame frame;
    frame.show();
    QPointer<AboutDialog> first = openFrom(frame);
    QPointer<AboutDialog> second = openFrom(frame);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.data(), second.data());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (AboutDialog* d : {first.data(), second.data()}) {
        EXPECT_TRUE(d->isVisible());
        const QRect frame = d->frameGeometry();
        // The frame with its title bar is centred on the whole screen, not the content alone, and
        // integer division drops a half pixel: a 300 x 200 frame on a 1920 x 1080 screen starts at
        // (810, 440).
        EXPECT_EQ(frame.topLeft(), QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
    }
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QPointer<AboutDialog> d = key == Qt::Key_Return ? first : second;
        // The keypad's Enter arrives with KeypadModifier, the main Return key without it, and
        // either key has a box of its own to close.
        QTest::keyClick(d.data(), static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
    // Without an owner it stands by itself.
    QPointer<AboutDialog> alone = AboutDialog::showDialog(nullptr);
    EXPECT_EQ(alone->parentWidget(), nullptr);
    EXPECT_TRUE(alone->isVisible());
    alone->close();
}

// The bundle is read once per process in the locale of that moment; ctest runs
// each test in a process of its own, so this one starts in Japanese.
TEST_F(AboutDialogTest, TextsAndButtonImagesInJapanese)
{
    // Set before this test first uses Resources, since a bundle once read keeps its language.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    if (Resources::getInstance().get(QStringLiteral("helpabout")) == QStringLiteral("About"))
        GTEST_SKIP() << "the bundle was read in English earlier in this process";
    setProduct("altum", "5.0", "3", "42");
    {
        Frame frame;
        frame.show();
        frame.help->actions().last()->trigger();
        const QList<AboutDialog*> boxes = aboutBoxes(frame);
        ASSERT_EQ(boxes.size(), 1);
        AboutDialog* d = boxes.first();
        QStringList shown;
        for (QLabel* l : d->lines())
            shown << l->text();
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("\u30d0\u30fc\u30b8\u30e7\u30f3\u60c5\u5831"));
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Fenra Meshdraft 5.0"),
                                      QString::fromUtf8("\u30d0\u30fc\u30b8\u30e7\u30f3: 5.0.3"),
                                      QString::fromUtf8("\u30d3\u30eb\u30c9\u756a\u53f7: 42")}));
        const QImage ja = getImage(QStringLiteral("ja_btn_enabled_ok.png")).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(d->okButton()->icon().pixmap(d->okButton()->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32), ja);
        // Backs up the check above: with equal pictures for both languages it would pass whichever
        // was shown.
        EXPECT_NE(ja, getImage(QStringLiteral("en_btn_enabled_ok.png")).toImage().convertToFormat(QImage::Format_ARGB32));
        d->close();

        HowToHelpUI::showWindow();
        HowToHelpUI* howTo = HowToHelpUI::current();
        EXPECT_EQ(howTo->windowTitle(), QString::fromUtf8("\u64cd\u4f5c\u65b9\u6cd5..."));
        EXPECT_EQ(howTo->showAgainCheckBox()->text(), QString::fromUtf8("\u8d77\u52d5\u6642\u306b\u8868\u793a\u3059\u308b\u3002"));
        EXPECT_EQ(howTo->questions().size(), 18);
        howTo->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
