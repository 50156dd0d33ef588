// The report viewer and its pages: the page text (golden), escaping, counts
// and scores, the page files, the stored view, view switching, links, Save
// as and printing to PDF.
#include "ClientTestKit.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentEvaluator.h"
#include "network/addr/IPConfig.h"
#include "util/Scheduler.h"

#include "client/assessment/AssessmentReportDialog.h"
#include "client/assessment/AssessmentReportPage.h"
#include "client/widgets/PXDialog.h"
#include "network/addr/Address.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using kv::AssessmentReport;
using kv::AssessmentReportDialog;
using kv::AssessmentReportItem;
using kv::AssessmentReportPage;
using kv::AssessmentValue;

namespace {

// Passed to the page builder by the tests so that pages built twice are identical. The viewer
// takes no date from its caller, so a test comparing its files with built pages has to cut the
// date out first.
const QString kDate = QStringLiteral("March, 05 2007  02:15:09 PM");

kv::Address ip(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

using kvtest::waitFor;

// One host assessed in one test network by the engine: the student's copy
// has the address right, the mask wrong and no gateway.
std::unique_ptr<kv::Network> oneHost(const QString& name, const char* mask, std::optional<kv::Address> gateway)
{
    // The network owns the host once it is added; the raw pointer serves to configure it here. The
    // cast is valid because the object just handed to add is a Host.
    auto network = std::make_unique<kv::Network>(name);
    auto* host = static_cast<kv::Host*>(network->add(std::make_unique<kv::Host>()));
    kv::IPConfig& config = host->getE00Interface()->getIPConfig();
    config.setIPAddress(ip("10.0.0.2"), ip(mask));
    config.setDefaultGateway(gateway);
    return network;
}

AssessmentReport oneHostReport()
{
    // Declared before the networks so that it is destroyed after them. It is a local object
    // installed as the process-wide scheduler, so the pointer has to be cleared before this
    // function returns.
    kv::ManualScheduler scheduler;
    kv::Scheduler::setInstance(&scheduler);
    const auto master = oneHost(QStringLiteral("lab"), "255.255.255.0", ip("10.0.0.1"));
    const auto test = oneHost(QStringLiteral("lab_test"), "255.255.0.0", std::nullopt);
    kv::AssessmentCriteria criteria(master.get());
    criteria.setName(QStringLiteral("Full Network (All items selected)"));
    const AssessmentReport report = *kv::AssessmentEvaluator().assess(*master, *test, criteria);
    // The nodes go while the manual scheduler is still installed, so their removal does not meet
    // the null instance set two lines below.
    master->removeAllNodes();
    test->removeAllNodes();
    kv::Scheduler::setInstance(nullptr);
    return report;
}

// A report long enough for several printed pages.
AssessmentReport longReport(const QString& name, int count)
{
    // The correct flag is given, not computed: both values of an item are the same text even where
    // the flag is false. Items 0, 3, 6 and so on are incorrect, and count * 2 / 3 in integers
    // agrees with that: 12 items give 8 correct, 4 items give 2. A count of 0 gives a report
    // without items.
    kv::AssessmentReportItems items;
    for (int i = 0; i < count; ++i)
        items.append(AssessmentReportItem(QStringLiteral("R:Item %1").arg(i), AssessmentValue(QStringLiteral("v%1").arg(i)),
                                          AssessmentValue(QStringLiteral("v%1").arg(i)), i % 3 != 0));
    return AssessmentReport(QStringLiteral("master"), name, QStringLiteral("t"), count, count * 2 / 3, items);
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// for content. QString::fromUtf8 drops a leading byte order mark, which lets the result be
// compared with a built page position by position.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Unlike readText this keeps the byte order mark and decodes nothing, so it suits exact comparison
// of files. A missing file reads as empty.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT needs a void function and leaves this helper alone: a failure is recorded, but the
// calling test goes on.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Resources is one instance for the whole process, so a value stored here outlives the test that
// set it. That is why the fixture sets its keys again in SetUp.
void store(const char* key, const QString& value)
{
    kv::Resources::getInstance().add(QLatin1String(key), value, false);
}

// The text of the next message dialog, answered through its button.
void answerMessage(const QString& button, QString* message)
{
    // Has to be called before the dialog opens, because a modal dialog blocks the caller. The
    // string behind the pointer must live until the dialog is answered; it stays empty if no
    // dialog came or it has no label named "message", and the caller's contains check then fails.
    kvtest::answerNextDialog(button, [message](QWidget* w) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("message")))
            *message = label->text();
    });
}

// Gives each test an empty reports folder, an empty scratch folder and view 0. The viewer reads
// its start view from the stored setting, so a test that wants another view stores it before
// building a viewer.
class AssessmentReportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store("jqfReportViewType", QStringLiteral("0"));
        store("jqReportsDir", QStringLiteral("reports"));
        // Asked for after jqReportsDir is stored, because the path is derived from that setting.
        // The folder is removed but not made again: writing the pages has to create it. The
        // scratch folder is made here, since saving and printing write straight into it.
        folder_ = AssessmentReportPage::reportsFolder();
        QDir(folder_).removeRecursively();
        scratch_ = QDir::currentPath() + QStringLiteral("/report-saves");
        QDir(scratch_).removeRecursively();
        QDir().mkpath(scratch_);
    }
    // Viewers store the view they show, so a test that switched views would otherwise leave its
    // last choice to tests outside this fixture.
    void TearDown() override { store("jqfReportViewType", QStringLiteral("0")); }

    QString folder_;
    QString scratch_;
};

// ---- the page text ----

TEST_F(AssessmentReportDialogTest, PagesOfOneHostMatchTheGoldenText)
{
    // The six pages are joined in a fixed order, view 0 to 2 and with images before without, each
    // under a line with its file name. The golden file has to keep that order.
    const AssessmentReportPage page({oneHostReport()}, kDate);
    QString actual;
    for (int view : {0, 1, 2})
        for (bool images : {true, false})
            actual += QStringLiteral("==== ") + AssessmentReportPage::fileName(view, images) + QStringLiteral("\n")
                + page.buildPage(view, images) + u'\n';
    // The golden file breaks each page before every row for reading; the page itself is one line.
    QString expected =
        readText(kvtest::sourcePath(QStringLiteral("tests/client/assessment/golden/report-one-host.txt")));
    // readText gives an empty string for a missing file; stopping here tells that case apart from
    // a page that differs.
    ASSERT_FALSE(expected.isEmpty());
    // Joins just the breaks before a row, so the heading lines and the break after each page stay
    // and are compared too.
    expected.replace(QStringLiteral("\n<tr>"), QStringLiteral("<tr>"));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

TEST_F(AssessmentReportDialogTest, DataValuesAreEscapedWherever_TheyAppear)
{
    // Markup characters are put into the label, both values, the master, the test network name and
    // the template name, so that each place where data enters the page has its own check below.
    const kv::AssessmentReportItems items{AssessmentReportItem(QStringLiteral("p:<b>label</b> & \"x\""),
                                                               AssessmentValue(QStringLiteral("<i>test</i>")),
                                                               AssessmentValue(QStringLiteral("a&b\"c")), false)};
    const AssessmentReport report(QStringLiteral("<master>&"), QStringLiteral("n\"><script>x</script>"),
                                  QStringLiteral("<tmpl>"), 1, 0, items);
    const QString html = AssessmentReportPage({report}, kDate).buildPage(0, false);
    const QString name = QStringLiteral("n&quot;&gt;&lt;script&gt;x&lt;/script&gt;");
    // The name is checked in the link as well as in the section heading, where it stands both
    // inside a quoted attribute and as text. There an unescaped quote would end the attribute
    // early.
    const struct {
        const char* where;
        QString text;
    } present[] = {{"names list link", QStringLiteral("<a href=\"#") + name + QStringLiteral("\">") + name + QStringLiteral("</a>")},
                   {"section anchor", QStringLiteral("<h2><a name=\"") + name + QStringLiteral("\">") + name + QStringLiteral("</a></h2>")},
                   {"master", QStringLiteral(":</strong>  &lt;master&gt;&amp;</font>")},
                   {"template", QStringLiteral("&lt;tmpl&gt;</font>")},
                   {"label", QStringLiteral("&lt;b&gt;label&lt;/b&gt; &amp; &quot;x&quot;</font>")},
                   {"expected value", QStringLiteral("a&amp;b&quot;c</font>")},
                   {"test value", QStringLiteral("&lt;i&gt;test&lt;/i&gt;</font>")}};
    for (const auto& p : present)
        EXPECT_TRUE(html.contains(p.text)) << p.where;
    // Looks for the raw forms in the whole page, which works because the page's own markup uses
    // none of these tags. The escaped a&amp;b does not contain a&b, so the last one does not match
    // by accident.
    for (const char* raw : {"<script>", "<b>", "<i>", "<master>", "<tmpl>", "a&b"})
        EXPECT_FALSE(html.contains(QLatin1String(raw))) << raw;
}

TEST_F(AssessmentReportDialogTest, CountLineAndResultsLine)
{
    // Cuts the results line out of one report's section, from "You matched" to the closing font
    // tag. The counts come from the constructor arguments and not from the items, so an empty item
    // list can stand for 100000 items.
    const auto results = [](double user, double master) {
        const AssessmentReport r(QStringLiteral("m"), QStringLiteral("t"), QStringLiteral("c"), int(master), int(user), {});
        const QString html = AssessmentReportPage({r}, kDate).buildReport(r, 0, true);
        const qsizetype from = html.indexOf(QStringLiteral("You matched"));
        return html.mid(from, html.indexOf(QStringLiteral("</font>"), from) - from);
    };
    // A full score is written 100% without decimals, and so is 0 of 0, which must not divide by
    // zero. Other scores have two decimals: 2 of 3 is 66.666 and shows 66.67%, while 99999 of
    // 100000 is 99.999 and rounds to 100.00%, so the decimals still tell it from a full score.
    const struct {
        double user, master;
        const char* line;
    } cases[] = {
        {3, 3, "You matched <strong>3</strong> out of <strong>3</strong> and scored <strong>100%</strong>"},
        {2, 3, "You matched <strong>2</strong> out of <strong>3</strong> and scored <strong>66.67%</strong>"},
        {0, 5, "You matched <strong>0</strong> out of <strong>5</strong> and scored <strong>0.00%</strong>"},
        {0, 0, "You matched <strong>0</strong> out of <strong>0</strong> and scored <strong>100%</strong>"},
        {9999, 10000, "You matched <strong>9999</strong> out of <strong>10000</strong> and scored <strong>99.99%</strong>"},
        {99999, 100000, "You matched <strong>99999</strong> out of <strong>100000</strong> and scored <strong>100.00%</strong>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results(c.user, c.master).toStdString(), c.line);

    // The names follow one another with a comma and no space, and empty reports are counted and
    // linked like others.
    const QList<AssessmentReport> three{longReport(QStringLiteral("a"), 0), longReport(QStringLiteral("b"), 0),
                                        longReport(QStringLiteral("c"), 0)};
    EXPECT_TRUE(AssessmentReportPage(three, kDate)
                    .buildPage(0, true)
                    .contains(QStringLiteral("3  Reports  (<a href=\"#a\">a</a>,<a href=\"#b\">b</a>,<a href=\"#c\">c</a>)</font>")));
}

TEST_F(AssessmentReportDialogTest, DisplayValues)
{
    // An unset value and the text NULL in any mix of case read the same to the user. The whole
    // text has to match, so "nullx" is shown as it is.
    const struct {
        AssessmentValue value;
        const char* shown;
    } cases[] = {{AssessmentValue(), "Not Set"},
                 {AssessmentValue(QStringLiteral("NULL")), "Not Set"},
                 {AssessmentValue(QStringLiteral("nUlL")), "Not Set"},
                 {AssessmentValue(QStringLiteral("nullx")), "nullx"},
                 {AssessmentValue(ip("10.1.1.1")), "10.1.1.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(AssessmentReportPage::displayValue(c.value).toStdString(), c.shown);
}

// ---- files ----

TEST_F(AssessmentReportDialogTest, SixPagesInUtf8WithAByteOrderMarkAndLocalFileLocations)
{
    // These characters lie outside Latin-1 and take three bytes each in UTF-8, so a page written
    // or read in a one-byte encoding would come out visibly different.
    const kv::AssessmentReportItems items{AssessmentReportItem(QStringLiteral("\u30db\u30b9\u30c8"),
                                                               AssessmentValue(QStringLiteral("\u5024")),
                                                               AssessmentValue(QStringLiteral("\u5024")), true)};
    const AssessmentReport report(QStringLiteral("m"), QStringLiteral("\u8a66\u9a13"), QStringLiteral("c"), 1, 1, items);
    const AssessmentReportPage page({report}, kDate);
    const AssessmentReportPage::Locations at = page.writeAll(folder_);
    QStringList names = QDir(folder_).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // The _WI pages are those with images. The viewer opens them, while the pages without images
    // are the source for Save as.
    EXPECT_EQ(names.join(u' ').toStdString(), "Both.html Both_WI.html Correct.html Correct_WI.html Incorrect.html Incorrect_WI.html");
    for (int view : {0, 1, 2}) {
        for (bool images : {true, false}) {
            const QByteArray bytes = readBytes(folder_ + u'/' + AssessmentReportPage::fileName(view, images));
            ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            // The mark takes three bytes; what follows must be exactly the built page.
            EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), page.buildPage(view, images));
        }
    }
    // The locations name the pages with images, as file URLs and not as plain paths, because they
    // are compared with the text browser's source later on.
    EXPECT_EQ(at.both, QUrl::fromLocalFile(folder_ + QStringLiteral("/Both_WI.html")));
    EXPECT_EQ(at.incorrect, QUrl::fromLocalFile(folder_ + QStringLiteral("/Incorrect_WI.html")));
    EXPECT_EQ(at.correct, QUrl::fromLocalFile(folder_ + QStringLiteral("/Correct_WI.html")));
    EXPECT_TRUE(at.both.isLocalFile());
    // The view reads the pages as UTF-8 and shows no byte-order mark.
    AssessmentReportDialog viewer(nullptr, {report});
    const QString shown = viewer.editor()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("\u8a66\u9a13")));
    EXPECT_TRUE(shown.contains(QStringLiteral("\u30db\u30b9\u30c8")));
    EXPECT_FALSE(shown.contains(QChar(0xFEFF)));
}

// The setting is taken as a single folder name below the user data directory. Names with a slash,
// a backslash or a colon, the name ".." and an empty name give "reports" instead. The fixture
// deletes whatever path this returns, so the result must not lead elsewhere.
TEST_F(AssessmentReportDialogTest, ReportsFolderIsAPlainNameInsideThePerUserFolder)
{
    const QString base = kv::ApplicationManager::getUserDataDirectoryPath() + u'/';
    const struct {
        const char* setting;
        const char* folder;
    } cases[] = {{"reports", "reports"}, {"myReports", "myReports"}, {"../outside", "reports"}, {"/tmp", "reports"},
                 {"a\\b", "reports"},    {"..", "reports"},          {"", "reports"},           {"c:x", "reports"}};
    for (const auto& c : cases) {
        store("jqReportsDir", QLatin1String(c.setting));
        EXPECT_EQ(AssessmentReportPage::reportsFolder(), base + QLatin1String(c.folder)) << c.setting;
    }
    store("jqReportsDir", QStringLiteral("reports"));
}

// ---- the viewer ----

TEST_F(AssessmentReportDialogTest, StoredViewOpensItsPageAndItsButton)
{
    // Numbers outside 0 to 2 and text that is no number fall back to view 0.
    const struct {
        const char* stored;
        int view;
        const char* button;
    } cases[] = {{"0", 0, "viewBoth"}, {"1", 1, "viewIncorrect"}, {"2", 2, "viewCorrect"},
                 {"7", 0, "viewBoth"}, {"-1", 0, "viewBoth"},     {"x", 0, "viewBoth"}};
    for (const auto& c : cases) {
        store("jqfReportViewType", QLatin1String(c.stored));
        AssessmentReportDialog viewer(nullptr, {oneHostReport()});
        EXPECT_EQ(viewer.getViewType(), c.view) << c.stored;
        // Building the viewer also writes the view it settled on back to the setting: a stored "7"
        // becomes "0".
        EXPECT_EQ(kv::Resources::getInstance().get(QStringLiteral("jqfReportViewType")), QString::number(c.view));
        auto* button = viewer.findChild<QRadioButton*>(QLatin1String(c.button));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isChecked()) << c.stored;
        EXPECT_EQ(viewer.editor()->source(), viewer.location(c.view)) << c.stored;
        EXPECT_FALSE(viewer.editor()->toPlainText().isEmpty());
    }
}

TEST_F(AssessmentReportDialogTest, ViewButtonsSwitchAndStoreTheView)
{
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    viewer.show();
    // The steps end on the view they began with, so coming back to a page already shown is covered
    // as well.
    const struct {
        const char* button;
        int view;
        bool shows2;  // the page lists the mask item, which is incorrect
    } steps[] = {{"viewCorrect", 2, false}, {"viewIncorrect", 1, true}, {"viewBoth", 0, true}, {"viewCorrect", 2, false}};
    for (const auto& s : steps) {
        QTest::mouseClick(viewer.findChild<QRadioButton*>(QLatin1String(s.button)), Qt::LeftButton);
        // The click only queues the loading of the page; the source and the text are those of the
        // new view once the events have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer.getViewType(), s.view);
        EXPECT_EQ(kv::Resources::getInstance().get(QStringLiteral("jqfReportViewType")), QString::number(s.view));
        EXPECT_EQ(viewer.editor()->source(), viewer.location(s.view)) << s.button;
        EXPECT_EQ(viewer.editor()->toPlainText().contains(QStringLiteral("255.255.0.0")), s.shows2) << s.button;
    }
}

TEST_F(AssessmentReportDialogTest, AMissingPageAfterASwitchIsReported)
{
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    viewer.show();
    // Building the viewer has written the pages, so the file has to be removed after that and
    // before the click.
    QFile::remove(viewer.location(2).toLocalFile());
    QString message;
    // The page loads from the event queue, after the click.
    QTest::mouseClick(viewer.findChild<QRadioButton*>(QStringLiteral("viewCorrect")), Qt::LeftButton);
    // The answer is set up between the click and processEvents, since the message opens while the
    // queued load runs.
    answerMessage(QStringLiteral("button_ok"), &message);
    QCoreApplication::processEvents();
    EXPECT_TRUE(message.contains(QStringLiteral("Unable to display the chosen report."))) << message.toStdString();
}

TEST_F(AssessmentReportDialogTest, OnlyThePagesOwnAnchorsAreFollowed)
{
    // Sixty items a report make the first section long enough for the second to lie well below the
    // start, so following a link shows as a change of the scroll bar.
    AssessmentReportDialog viewer(nullptr, {longReport(QStringLiteral("first"), 60), longReport(QStringLiteral("a<b & c"), 60)});
    viewer.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = viewer.editor()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    const QUrl source = viewer.editor()->source();
    // One link with a fragment but another host, one to a local file, one with another scheme and
    // one to a page the viewer itself wrote: none may scroll the view or change its source.
    for (const char* link : {"http://example.com/#x", "file:///etc/passwd", "mailto:a@b", "Both.html"}) {
        emit viewer.editor()->anchorClicked(QUrl(QLatin1String(link)));
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), 0) << link;
        EXPECT_EQ(viewer.editor()->source(), source) << link;
    }
    // The second section's link, whose name carries markup characters.
    emit viewer.editor()->anchorClicked(QUrl(QStringLiteral("#a<b & c")));
    QCoreApplication::processEvents();
    const int section = bar->value();
    EXPECT_GT(section, 200);
    emit viewer.editor()->anchorClicked(QUrl(QStringLiteral("#top")));
    QCoreApplication::processEvents();
    // The top anchor need not sit at the very first pixel, so a small offset is allowed.
    EXPECT_LT(bar->value(), 20);
    EXPECT_EQ(viewer.editor()->source(), source);
}

TEST_F(AssessmentReportDialogTest, EachReportHasAnAnchorOfItsOwn)
{
    // Two templates assessed against one test network, beside a network whose
    // own name is the first choice for the second report's anchor.
    const auto report = [](const char* test, const char* criteria) {
        // Takes the items from longReport but sets its own template name, which longReport fixes
        // to "t". Two reports can then share a test network and differ in template.
        return AssessmentReport(QStringLiteral("master"), QLatin1String(test), QLatin1String(criteria), 60, 40,
                                longReport(QLatin1String(test), 60).getReportItems());
    };
    const QList<AssessmentReport> reports{report("s2", "t1"), report("s2", "t2"), report("s2_2", "t1")};
    const QString page = AssessmentReportPage(reports, kDate).buildPage(0, true);
    // The first report takes "s2". The second would be "s2_2", but that is the third network's own
    // name, so it moves on to "s2_3". Names of later reports therefore have to be known before a
    // suffix is chosen. The visible text stays the plain network name.
    EXPECT_TRUE(page.contains(
        QStringLiteral("(<a href=\"#s2\">s2</a>,<a href=\"#s2_3\">s2</a>,<a href=\"#s2_2\">s2_2</a>)")));
    for (const char* anchor : {"s2", "s2_3", "s2_2"})
        EXPECT_EQ(page.count(QStringLiteral("<a name=\"") + QLatin1String(anchor) + u'"'), 1) << anchor;

    AssessmentReportDialog viewer(nullptr, reports);
    viewer.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = viewer.editor()->verticalScrollBar();
    // Emits the signal directly, as a click on the link would, and returns where the view came to
    // rest.
    const auto follow = [&](const char* link) {
        emit viewer.editor()->anchorClicked(QUrl(QLatin1String(link)));
        QCoreApplication::processEvents();
        return bar->value();
    };
    const int first = follow("#s2");
    const int second = follow("#s2_3");
    // Each section has sixty items, so the positions must lie well apart. Two links leading to the
    // same anchor would give equal values.
    EXPECT_GT(second, first + 200);
    EXPECT_GT(follow("#s2_2"), second + 200);
}

// A long assessment is shown part by part: the head and the first report at
// once, the others from the event loop; a link to a report not shown yet
// shows it; the pages written, saved and printed are those of the whole page.
TEST_F(AssessmentReportDialogTest, ALongAssessmentShowsReportByReportAndWritesTheSamePages)
{
    // The limit is static and shared by later viewers, so the usual value is kept and put back at
    // the end.
    const qsizetype usual = AssessmentReportDialog::partedFrom();
    // The four reports hold 48 items together, above the lowered limit, so the viewer shows them
    // in parts without needing a truly long assessment.
    AssessmentReportDialog::setPartedFrom(30);
    const QList<AssessmentReport> reports{longReport(QStringLiteral("first"), 12), longReport(QStringLiteral("second"), 12),
                                          longReport(QStringLiteral("third"), 12), longReport(QStringLiteral("last"), 12)};
    {
        AssessmentReportDialog viewer(nullptr, reports);
        ASSERT_TRUE(viewer.isParted());
        EXPECT_EQ(viewer.reportsShown(), 0) << "the head at once, the reports from the event loop";
        EXPECT_EQ(viewer.editor()->source(), viewer.location(AssessmentReportDialog::VIEW_BOTH));
        EXPECT_TRUE(viewer.editor()->toPlainText().contains(QStringLiteral("Reports")))
            << viewer.editor()->toPlainText().left(200).toStdString();
        ASSERT_TRUE(waitFor([&] { return viewer.reportsShown() >= 1; }));
        // Items are numbered from 0, so "Item 11" is the last of twelve and occurs once in a
        // report. Counting it gives the number of reports shown down to their end. It is a correct
        // item (11 % 3 is 2), so the count also holds for the page of correct items.
        EXPECT_EQ(viewer.editor()->toPlainText().count(QStringLiteral("Item 11")), viewer.reportsShown());
        // A link to the last report shows every report up to it.
        emit viewer.editor()->anchorClicked(QUrl(QStringLiteral("#last")));
        // Checked without running the event loop in between: following the link has to add the
        // remaining reports at once, or there would be no anchor to jump to.
        EXPECT_EQ(viewer.reportsShown(), 4);
        EXPECT_EQ(viewer.editor()->toPlainText().count(QStringLiteral("Item 11")), 4);
        // The page files of a long assessment are written by a worker; reading them before it is
        // done could meet missing or partial files.
        viewer.waitForPages();
        const AssessmentReportPage pages(reports, kDate);
        for (int view : {AssessmentReportDialog::VIEW_BOTH, AssessmentReportDialog::VIEW_INCORRECT,
                         AssessmentReportDialog::VIEW_CORRECT}) {
            for (bool images : {true, false}) {
                const QString written = readText(folder_ + u'/' + AssessmentReportPage::fileName(view, images));
                // The date line aside, the file is the whole page.
                const QString expected = pages.buildPage(view, images);
                // The viewer stamps its own date, which may differ from kDate in length. The text
                // before the date is the same in both, so its position in the expected page is
                // valid in the written one; there the date ends at the next closing tags. Head and
                // tail are then compared without it.
                const qsizetype at = expected.indexOf(kDate);
                ASSERT_GE(at, 0);
                const qsizetype end = written.indexOf(QStringLiteral("</font></td>"), at);
                ASSERT_GT(end, 0);
                EXPECT_TRUE(written.left(at) + written.mid(end) == expected.left(at) + expected.mid(at + kDate.size()))
                    << view << images;
            }
        }
        // The returned value is an error text, so no value means success. The target does not
        // exist yet, so no overwrite question comes up.
        EXPECT_FALSE(viewer.saveToFile(scratch_ + QStringLiteral("/saved.html")));
        EXPECT_EQ(readBytes(scratch_ + QStringLiteral("/saved.html")),
                  readBytes(folder_ + u'/' + AssessmentReportPage::fileName(AssessmentReportDialog::VIEW_BOTH, false)));
    }
    {
        // Without a link the event loop shows the others.
        AssessmentReportDialog viewer(nullptr, reports);
        ASSERT_TRUE(waitFor([&] { return viewer.reportsShown() == 4; }));
        EXPECT_EQ(viewer.editor()->toPlainText().count(QStringLiteral("Item 11")), 4);
        // A switch of view starts again from its head.
        viewer.viewButton(AssessmentReportDialog::VIEW_CORRECT)->click();
        // Both conditions are needed: just after the click the count can still be 4 from the old
        // view, so the source has to show that the switch took place.
        ASSERT_TRUE(waitFor([&] { return viewer.reportsShown() == 4 && viewer.editor()->source() == viewer.location(AssessmentReportDialog::VIEW_CORRECT); }));
        EXPECT_FALSE(viewer.editor()->toPlainText().contains(QStringLiteral("Incorrect")));
        viewer.waitForPages();
    }
    AssessmentReportDialog::setPartedFrom(usual);
}

TEST_F(AssessmentReportDialogTest, ShowIsModalAndOkClosesIt)
{
    QString title;
    // Set up before show, which returns only after the dialog is closed. The title is read in the
    // callback, while the window still exists.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&title](QWidget* w) { title = w->windowTitle(); });
    AssessmentReportDialog::show(nullptr, QList<std::shared_ptr<AssessmentReport>>{std::make_shared<AssessmentReport>(oneHostReport())});
    EXPECT_EQ(title.toStdString(), "Reports");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AssessmentReportDialogTest, ValuesNeverReachTheLog)
{
    // Both values share "S3cret" and the label has "Secret", so one search covers the two values
    // without matching the label.
    const kv::AssessmentReportItems items{AssessmentReportItem(QStringLiteral("R:Enable Secret"),
                                                               AssessmentValue(QStringLiteral("studentS3cret")),
                                                               AssessmentValue(QStringLiteral("masterS3cret")), false)};
    kvtest::LogCapture::clear();
    {
        AssessmentReportDialog viewer(nullptr, {AssessmentReport(QStringLiteral("m"), QStringLiteral("t"), QStringLiteral("c"), 1, 0, items)});
        viewer.show();
        QTest::mouseClick(viewer.findChild<QRadioButton*>(QStringLiteral("viewIncorrect")), Qt::LeftButton);
        QCoreApplication::processEvents();
        // Shows that the value did pass through the viewer, so its absence from the log means
        // something. The log is searched after the viewer is destroyed, which takes in its closing
        // as well.
        EXPECT_TRUE(viewer.editor()->toPlainText().contains(QStringLiteral("masterS3cret")));
    }
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("S3cret")));
}

// ---- Save as ----

TEST_F(AssessmentReportDialogTest, SaveAsNames)
{
    // A name is left alone if it already ends in lower-case html, even without a dot; otherwise
    // .html is added to the whole name, so an existing .htm or .HTML stays in it.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"lab1", "lab1.html"}, {"lab1.htm", "lab1.htm.html"}, {"LAB1.HTML", "LAB1.HTML.html"}, {"labhtml", "labhtml"}};
    for (const auto& c : cases)
        EXPECT_EQ(AssessmentReportDialog::withExtension(QLatin1String(c.chosen)).toStdString(), c.written);
}

TEST_F(AssessmentReportDialogTest, SaveAsThroughTheChooserWritesThePageWithoutImages)
{
    // Stored before the viewer is built, because that is when the start view is read.
    store("jqfReportViewType", QStringLiteral("1"));
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    viewer.show();
    QString suggested;
    // No button is named, as the callback closes the chooser itself. It notes the suggested name
    // before choosing another one.
    kvtest::answerNextDialog(QString(), [this, &suggested](QWidget* w) {
        auto* chooser = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(chooser);
        suggested = chooser->selectedFiles().value(0);
        chooser->selectFile(scratch_ + QStringLiteral("/lab1"));
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    QTest::mouseClick(viewer.findChild<QWidget*>(QStringLiteral("button_save")), Qt::LeftButton);
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("/Incorrect.html"))) << suggested.toStdString();
    // The chosen name was "lab1"; the extension is added on the way to the file.
    const QByteArray saved = readBytes(scratch_ + QStringLiteral("/lab1.html"));
    EXPECT_EQ(saved, readBytes(folder_ + QStringLiteral("/Incorrect.html")));
    EXPECT_TRUE(saved.contains("Incorrect</strong>"));
    EXPECT_FALSE(saved.contains("<img"));
    EXPECT_FALSE(saved.contains("name=\"top\""));
    // The folder of the chosen file is stored for the next use of the chooser.
    EXPECT_EQ(kv::Resources::getInstance().get(QStringLiteral("fileChooserDir")), scratch_);
}

TEST_F(AssessmentReportDialogTest, OverwriteAnswers)
{
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    // SetUp stored view 0, so the page saved here is Both.html, the one without images.
    const QByteArray page = readBytes(folder_ + QStringLiteral("/Both.html"));
    const QString target = scratch_ + QStringLiteral("/old.html");
    // Closing the question by its close box counts as yes and replaces the file. A read-only
    // target is still asked about first; after a yes the save ends with an error and the old
    // content stays.
    const struct {
        const char* answer;  // button, or empty for the close box
        bool readOnly;
        std::optional<const char*> error;
        bool replaced;
    } cases[] = {{"button_no", false, std::nullopt, false},
                 {"button_yes", false, std::nullopt, true},
                 {"", false, std::nullopt, true},
                 {"button_yes", true, "The existing file is read-only. Save aborted.", false}};
    for (const auto& c : cases) {
        // The target must be writable before its old content is written again. In the first round
        // it does not exist yet and the call has no effect.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        writeText(target, "old");
        if (c.readOnly)
            QFile::setPermissions(target, QFile::ReadOwner);
        QString question;
        answerMessage(QLatin1String(c.answer), &question);
        const std::optional<QString> error = viewer.saveToFile(target);
        EXPECT_TRUE(question.contains(QStringLiteral("old.html already exists."))) << question.toStdString();
        EXPECT_EQ(error.has_value(), c.error.has_value()) << c.answer;
        if (error && c.error) {
            EXPECT_EQ(error->toStdString(), *c.error);
        }
        EXPECT_EQ(readBytes(target), c.replaced ? page : QByteArray("old")) << c.answer;
    }
    // The last case leaves the file read-only; on some platforms such a file cannot be deleted,
    // and the next SetUp would fail to empty the folder.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(AssessmentReportDialogTest, AMissingPageIsNeverSavedAsDone)
{
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    QFile::remove(folder_ + QStringLiteral("/Both.html"));
    const QString target = scratch_ + QStringLiteral("/kept.html");
    writeText(target, "kept");
    // The target exists, yet no answer to an overwrite question is set up: the missing page has to
    // be noticed before the user is asked and before the target is opened, or "kept" would be
    // lost.
    const std::optional<QString> error = viewer.saveToFile(target);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->toStdString(), "Unable to create file. Save aborted.");
    EXPECT_EQ(readBytes(target), QByteArray("kept"));
}

// ---- printing ----

int pdfPages(const QByteArray& pdf)
{
    // Counts page objects by the character after /Page. A plain search would also match /Type
    // /Pages, the node of the page tree, and count too many.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

TEST_F(AssessmentReportDialogTest, PrintingToPdfSpreadsALongReportOverPages)
{
    // The viewer takes over the printer, so the output path is kept aside for reading. The file is
    // complete only after waitForPrint. The item count in the name keeps the two runs apart.
    const auto printed = [this](int items) {
        AssessmentReportDialog viewer(nullptr, {longReport(QStringLiteral("lab_test"), items)});
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString out = scratch_ + QStringLiteral("/print-%1.pdf").arg(items);
        printer->setOutputFileName(out);
        viewer.printWith(std::move(printer));
        viewer.waitForPrint();
        return pdfPages(readBytes(out));
    };
    EXPECT_EQ(printed(3), 1);
    const int pages = printed(300);
    // The exact number depends on fonts and page size, so just a range is checked. The lower bound
    // shows that the report flows over pages, the upper one would catch a layout at a badly wrong
    // scale.
    EXPECT_GT(pages, 3);
    EXPECT_LT(pages, 40);
}

TEST_F(AssessmentReportDialogTest, PrintAsksFirstAndACancelledDialogPrintsNothing)
{
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    viewer.show();
    bool asked = false;
    // Records whether the dialog that came up is the print dialog; a missing dialog leaves the
    // flag false.
    kvtest::answerNextDialog(QString(), [&asked](QWidget* w) { asked = qobject_cast<QPrintDialog*>(w) != nullptr; });
    kvtest::LogCapture::clear();
    QTest::mouseClick(viewer.findChild<QWidget*>(QStringLiteral("button_print")), Qt::LeftButton);
    viewer.waitForPrint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked);
    // The print dialog is gone and the viewer is still open and modal: cancelling must not close
    // it or raise an error message.
    EXPECT_EQ(QApplication::activeModalWidget(), &viewer);
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Problem printing table")));
}

TEST_F(AssessmentReportDialogTest, AFailedPrintIsLoggedAndShown)
{
    AssessmentReportDialog viewer(nullptr, {oneHostReport()});
    viewer.show();
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot open its output file.
    printer->setOutputFileName(scratch_ + QStringLiteral("/no/such/folder/out.pdf"));
    kvtest::LogCapture::clear();
    viewer.printWith(std::move(printer));
    viewer.waitForPrint();
    QString message;
    // The message is expected from the event loop and not from printWith or waitForPrint, so its
    // answer can be set up after the printing has ended.
    answerMessage(QStringLiteral("button_ok"), &message);
    QCoreApplication::processEvents();
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Problem printing table")));
    EXPECT_TRUE(message.contains(QStringLiteral("Unable to print the report."))) << message.toStdString();
}

// Student A's pages stand in the folder when student B's cannot be written
// (a disk that takes nothing more): B's viewer says why, and neither shows,
// prints nor saves A's page in place of B's, whether the pages are written
// at once or by the worker of a long assessment.
TEST_F(AssessmentReportDialogTest, APageThatCannotBeWrittenIsReportedAndNoOlderPageStandsIn)
{
    const qsizetype usual = AssessmentReportDialog::partedFrom();
    // The first round takes the usual limit, where three items are written at once; the second
    // sets it to 0, so that even this short report goes the way of a long assessment.
    for (const qsizetype partedFrom : {usual, qsizetype(0)}) {
        SCOPED_TRACE(partedFrom);
        AssessmentReportDialog::setPartedFrom(partedFrom);
        {
            AssessmentReportDialog first(nullptr, {longReport(QStringLiteral("student_a_net"), 3)});
            first.waitForPages();
            // Makes sure that the first report's pages really are in the folder; without them the
            // later checks for their absence would prove nothing.
            ASSERT_TRUE(readText(first.location(0).toLocalFile()).contains(QStringLiteral("student_a_net")));
        }
        const QString pdf = scratch_ + QStringLiteral("/b.pdf");
        QString shown;
        QString printed;
        std::optional<QString> saved;
        QString onScreen;
        {
            // The limit holds until the end of this block and lies far below the length of a page.
            // What the checks need is copied into variables declared outside, so they run when
            // files can be written and read as usual again.
            const kvtest::FileSizeLimit full(64);
            // Only the page shown from its file has a failure to tell at once.
            if (partedFrom == usual)
                answerMessage(QStringLiteral("button_ok"), &shown);
            AssessmentReportDialog second(nullptr, {longReport(QStringLiteral("student_b_net"), 3)});
            QCoreApplication::processEvents();
            onScreen = second.editor()->toPlainText();
            // Set up before printWith, because here the failure is already known from writing the
            // pages and the message may come at any point of the printing.
            answerMessage(QStringLiteral("button_ok"), &printed);
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            second.printWith(std::move(printer));
            second.waitForPrint();
            QCoreApplication::processEvents();
            saved = second.saveToFile(scratch_ + QStringLiteral("/b.html"));
        }
        EXPECT_FALSE(onScreen.contains(QStringLiteral("student_a_net"))) << onScreen.toStdString();
        // Writing past a file size limit fails with EFBIG. Its system text is expected in the
        // messages for showing, printing and saving, so the viewer has to keep the cause of the
        // failed write until it is asked for the page.
        const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
        if (partedFrom == usual) {
            EXPECT_TRUE(onScreen.contains(QStringLiteral("Unable to display the chosen report.")));
            EXPECT_TRUE(onScreen.contains(cause)) << onScreen.toStdString();
            EXPECT_TRUE(shown.contains(cause)) << shown.toStdString();
        } else {
            // A long assessment's view is built from the reports themselves.
            EXPECT_TRUE(onScreen.contains(QStringLiteral("student_b_net"))) << onScreen.toStdString();
        }
        EXPECT_TRUE(printed.contains(QStringLiteral("Unable to print the report."))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(cause)) << printed.toStdString();
        // A failed print or save must leave no file behind, not even an empty one that could pass
        // for a result.
        EXPECT_FALSE(QFileInfo::exists(pdf));
        ASSERT_TRUE(saved.has_value());
        EXPECT_TRUE(saved->contains(cause)) << saved->toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch_ + QStringLiteral("/b.html")));
        // Nothing of A's is left under the page names either.
        for (const QString& name : QDir(folder_).entryList({QStringLiteral("*.html")}, QDir::Files))
            EXPECT_FALSE(readText(folder_ + u'/' + name).contains(QStringLiteral("student_a_net"))) << name.toStdString();
    }
    AssessmentReportDialog::setPartedFrom(usual);
}

}  // namespace
