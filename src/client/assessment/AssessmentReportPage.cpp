/*
 * Builds the HTML pages that show assessment reports and writes them to disk as six files, one for
 * each of three views with and without images. The constructor gives each report an anchor, which
 * the links in the page head and the report sections share. A page is the head, then one section
 * per report with a gap after it, then the closing tags, all appended to one string. The viewer
 * can also take the head and single sections as separate texts, or a report's section cut into
 * short tables. Writing places the images first, then the pages, then works out the addresses of
 * the three pages with images.
 */
#include "client/assessment/AssessmentReportPage.h"

#include "client/widgets/ProgramFolders.h"

#include "util/ApplicationManager.h"
#include "util/Clock.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    // Created on the first call. The language makes this initialization thread-safe, so the first
    // use may also come from a thread that writes pages.
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentReportDialog");
    return log;
}

QString text(const char* key)
{
    // The key is read as Latin-1, so it must be a plain literal. The result is bundle text that
    // may hold markup, which is why callers put it into a page without escape.
    return Resources::getInstance().get(QLatin1String(key));
}

// The fixed fragments of a page.
const QString font = QStringLiteral("<font face=\"arial\">");
const QString fontMinusOne = QStringLiteral("<font face=\"arial\" size=\"-1\">");
const QString fontRed = QStringLiteral("<font face=\"arial\" color=\"red\">");
const QString fontGreen = QStringLiteral("<font face=\"arial\" color=\"green\">");
// The fragments below are joined from `font`, and objects at this level are initialized from top
// to bottom, so `font` has to stay above them. Each opening fragment needs its own closing one:
// the plain cells end with fontTd, the heading cell with fontH1Td and the header cell with fontTh.
const QString tdFont = QStringLiteral("<td>") + font;
const QString tdH1Font = QStringLiteral("<td><h1>") + font;
const QString tdRightFont = QStringLiteral("<td align=\"right\">") + font;
const QString tdCenterCol2Font = QStringLiteral("<td colspan=\"2\" align=\"center\">") + font;
const QString tdLeftCol3Font = QStringLiteral("<td colspan=\"3\" align=\"left\">") + font;
const QString fontTd = QStringLiteral("</font></td>");
const QString fontH1Td = QStringLiteral("</font></h1></td>");
const QString thFont = QStringLiteral("<th>") + font;
const QString fontTh = QStringLiteral("</font></th>");

// Decides whether a row appears in a view. A view type that is neither correct nor incorrect lists
// the item, so an unknown number behaves like VIEW_BOTH here.
bool listed(const AssessmentReportItem& item, int viewType)
{
    if (viewType == AssessmentReportPage::VIEW_CORRECT)
        return item.isCorrect();
    if (viewType == AssessmentReportPage::VIEW_INCORRECT)
        return !item.isCorrect();
    return true;
}

QString wholeNumber(double value)
{
    // Cuts toward zero instead of rounding: 7.9 gives "7" and -7.9 gives "-7".
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

}  // namespace

// An unknown view type gives an empty QUrl, so a caller can test the result with isEmpty.
QUrl AssessmentReportPage::Locations::of(int viewType) const
{
    switch (viewType) {
    case VIEW_BOTH:
        return both;
    case VIEW_INCORRECT:
        return incorrect;
    case VIEW_CORRECT:
        return correct;
    default:
        return {};
    }
}

AssessmentReportPage::AssessmentReportPage(const QList<AssessmentReport>& reports, const QString& date)
    : reports_(reports), date_(date)
{
    // All names are collected before any anchor is chosen, so a made-up anchor cannot take the
    // name of a report that comes later in the list.
    QSet<QString> names;
    for (const AssessmentReport& report : reports_)
        names.insert(report.getTestName());
    QSet<QString> used;
    for (qsizetype i = 0; i < reports_.size(); ++i) {
        const QString& name = reports_[i].getTestName();
        QString anchor = name;
        // A name that is still free is its own anchor. Otherwise "_2", "_3" and so on are tried,
        // and setting the anchor back to the used name makes the loop go on when the candidate is
        // another report's name. For reports named A, A and A_2, the second A skips A_2 and gets
        // A_3, and the last one keeps A_2.
        for (int n = 2; used.contains(anchor); ++n) {
            anchor = name + u'_' + QString::number(n);
            if (names.contains(anchor))
                anchor = name;
        }
        used.insert(anchor);
        // anchors_ runs parallel to reports_, and byKey_ holds an index valid for both. A change
        // to the list after construction would have to update all three.
        anchors_ << anchor;
        byKey_.insert(reports_[i].getKey(), i);
    }
}

QString AssessmentReportPage::anchorOf(const AssessmentReport& report) const
{
    // The lookup goes by key, so the caller may pass a copy of a listed report. A report that is
    // not in the list falls back to its plain test name.
    const auto at = byKey_.constFind(report.getKey());
    return at == byKey_.cend() ? report.getTestName() : anchors_[*at];
}

QString AssessmentReportPage::escape(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    // One pass over the input, so the ampersands that the replacements add are not escaped again:
    // a<b & c becomes a&lt;b &amp; c. Single quotes stay as they are, so an escaped value belongs
    // only in attributes written with double quotes, as the anchors are.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString AssessmentReportPage::viewTypeName(int viewType)
{
    switch (viewType) {
    case VIEW_BOTH:
        return text("jqViewBothDisplay");
    case VIEW_INCORRECT:
        return text("jqViewIncorrectDisplay");
    case VIEW_CORRECT:
        return text("jqViewCorrectDisplay");
    default:
        return QStringLiteral("NA");
    }
}

QString AssessmentReportPage::fileName(int viewType, bool withImages)
{
    // The name starts with a bundle text, so the three view texts must differ from one another and
    // be usable as file names, or pages would overwrite each other. With the view text "Correct",
    // the page with images is Correct_WI.html and the other one Correct.html.
    return viewTypeName(viewType) + (withImages ? QStringLiteral("_WI") : QString()) + QStringLiteral(".html");
}

QString AssessmentReportPage::displayValue(const AssessmentValue& value)
{
    return AssessmentReportItem::displayText(value);
}

QString AssessmentReportPage::currentDate()
{
    // With AP in the format, hh counts from 01 to 12. Month names and the AP text follow the
    // application's default locale.
    return QLocale().toString(Clock::currentDateTime(), QStringLiteral("MMMM, dd yyyy  hh:mm:ss AP"));
}

QString AssessmentReportPage::testNetworks() const
{
    QString out = QStringLiteral("(");
    for (qsizetype i = 0; i < reports_.size(); ++i) {
        if (i > 0)
            out += u',';
        const QString name = escape(reports_[i].getTestName());
        // The link goes to the anchor and not to the name, so two reports named A link to #A and
        // #A_2 and each leads to its own section. The anchor is escaped here just as in
        // appendReport, which keeps both sides equal.
        out += QStringLiteral("<a href=\"#") + escape(anchors_[i]) + QStringLiteral("\">") + name
            + QStringLiteral("</a>");
    }
    return out + u')';
}

const QString AssessmentReportPage::kReportGap = QStringLiteral("<br><br><br>");

// Leaves the last table cell, its row, the table and the body open for the report sections.
// Whoever calls this has to add the closing tags, as buildHead and buildPage do.
void AssessmentReportPage::appendHead(QString& page, bool withImages) const
{
    page += QStringLiteral("<html>");
    page += QStringLiteral("<head><title>") + text("jqReportTitle") + QStringLiteral("</title></head>");
    page += QStringLiteral("<body><table border=\"0\" width=\"100%\"><tr><td><table border='0'><tr>");
    if (withImages)
        page += QStringLiteral("<td><a name=\"top\"><img src=\"examora_enabled.png\"></a></td>");
    page += tdH1Font + text("jqReportTitle") + fontH1Td;
    page += QStringLiteral("</tr></table></td>");
    page += tdRightFont + date_ + fontTd;
    page += QStringLiteral("</tr><tr>");
    page += tdCenterCol2Font + QString::number(reports_.size()) + QStringLiteral("  ")
        + text(reports_.size() > 1 ? "jqReportsTxt" : "jqReportTxt");
    page += QStringLiteral("  ") + testNetworks() + fontTd;
    page += QStringLiteral("</tr><tr>");
    // The caller always passes at least one report; an empty list has no master line's name.
    const QString master = reports_.isEmpty() ? QString() : escape(reports_.first().getMasterName());
    page += tdCenterCol2Font + QStringLiteral("<strong>") + text("jqMasterNetworkTxt") + QStringLiteral(":</strong>");
    page += QStringLiteral("  ") + master + fontTd;
    page += QStringLiteral("</tr><tr><td>&nbsp</td></tr><tr>");
    page += QStringLiteral("<td  colspan=\"2\">");
}

QString AssessmentReportPage::buildHead(bool withImages) const
{
    QString page;
    appendHead(page, withImages);
    return page + QStringLiteral("</td></tr></table></body></html>");
}

QString AssessmentReportPage::buildPage(int viewType, bool withImages) const
{
    QString page;
    qsizetype rows = 0;
    for (const AssessmentReport& report : reports_)
        rows += report.getReportItems().size();
    // A rough size, meant to avoid repeated reallocation: two reports with 100 items together
    // reserve 4096 + 2048 + 42000 = 48144 characters. Items that the view leaves out are counted
    // too, and a page that outgrows the figure still works, since the string grows by itself.
    page.reserve(4096 + reports_.size() * 1024 + rows * 420);
    appendHead(page, withImages);
    for (const AssessmentReport& report : reports_) {
        appendReport(page, report, viewType, withImages);
        page += kReportGap;
    }
    page += QStringLiteral("</td></tr></table></body></html>");
    return page;
}

QString AssessmentReportPage::buildReport(const AssessmentReport& report, int viewType, bool withImages) const
{
    QString out;
    appendReport(out, report, viewType, withImages);
    return out;
}

QStringList AssessmentReportPage::buildFlatReport(const AssessmentReport& report, int viewType, int rowsPerPart) const
{
    QString out;
    // Flat and with images. The gap is added before the cutting, so it ends up in the last part.
    appendReport(out, report, viewType, true, true);
    out += kReportGap;
    // The items table is cut after every `rowsPerPart` rows into tables of
    // their own, with the same columns.
    static const QString itemsTable = QStringLiteral("<table border='1' cellpadding='5' width='100%'>");
    // Both search texts must match, character for character, what appendReport writes for the
    // items table and for the start of a row. Report values cannot be mistaken for them, because
    // escape has replaced their angle brackets.
    static const QString row = QStringLiteral("<tr><td width=\"40%\">");
    QStringList parts;
    qsizetype start = 0;
    qsizetype at = out.indexOf(itemsTable);
    int rows = 0;
    // A report without items has no items table, so the loop is skipped and the whole section
    // comes back as one part. The same happens when rowsPerPart is zero or negative.
    while (at >= 0 && rowsPerPart > 0) {
        at = out.indexOf(row, at + 1);
        if (at < 0)
            break;
        // With five rows and rowsPerPart 2, the cuts fall before rows 3 and 5, which gives parts
        // of 2, 2 and 1 rows. Only the first part has the header row.
        if (++rows > rowsPerPart) {
            parts << out.mid(start, at - start) + QStringLiteral("</table>");
            out.insert(at, itemsTable);
            start = at;
            // Steps over the inserted opening tag so that `at` points to the same row again. That
            // row is already counted as the first of the new part, and the next search starts one
            // character later and finds the row after it.
            at += itemsTable.size();
            rows = 1;
        }
    }
    // The last part needs no added closing tag, because it holds the one appendReport wrote.
    parts << out.mid(start);
    return parts;
}

// Writes a summary table with name, criteria, result and top link, then a table of items if the
// report has any. In the flat form the outer table is left out, so each test of `flat` below has a
// partner that opens or closes the same tags.
void AssessmentReportPage::appendReport(QString& out, const AssessmentReport& report, int viewType, bool withImages,
                                        bool flat) const
{
    // Appended piece by piece into one growing text: a page of many large reports
    // is built without copying any section twice.
    const QString name = escape(report.getTestName());
    const QString anchor = escape(anchorOf(report));
    // The pieces are views that own no text. They are copied into `out` before the call returns,
    // so they need to live only as long as the call.
    const auto add = [&out](std::initializer_list<QStringView> pieces) {
        for (const QStringView piece : pieces)
            out += piece;
    };
    // A flat section (the viewer's) holds the same two tables without the one around them.
    out += flat ? QStringView(u"") : QStringView(u"<table border='0' width='100%'><tr><td>");
    add({u"<table border='0' width='100%'><tr>", tdLeftCol3Font,
         u"<h2><a name=\"", anchor, u"\">", name, u"</a></h2>", fontTd, u"</tr><tr>"});
    const QString templateLabel = text("jqTemplateTxt");
    const QString criteria = escape(report.getCriteriaName());
    add({tdFont, u"<strong>", templateLabel, u":</strong>", fontTd, tdFont, criteria, fontTd, u"</tr><tr>"});
    // The two match counts lose their fraction, while the score has a format of its own. The order
    // of the list matters, because the bundle text refers to its arguments by position.
    const QVariantList arguments{wholeNumber(report.getUserMatches()), wholeNumber(report.getMasterPossible()),
                                 AssessmentReport::formatScore(report.getScore())};
    const QString results = text("jqResultsTxt");
    const QString answer = Resources::getInstance().getFormattedString(QStringLiteral("jqResultsAnswerTxt"), arguments);
    const QString top = text("jqTopTxt");
    add({tdFont, u"<strong>", results, u":</strong>", fontTd, tdFont, answer, fontTd, tdRightFont, u"<a href=\"#top\">", top,
         u"</a>", fontTd, u"</tr></table>"});
    if (!flat)
        out += u"</td></tr>";
    const AssessmentReportItems& items = report.getReportItems();
    if (!items.isEmpty()) {
        // Helps most when the section is built alone, since buildPage has already reserved room
        // for its whole page.
        out.reserve(out.size() + items.size() * 420 + 512);
        if (!flat)
            out += u"<tr><td colspan='1'>";
        // buildFlatReport searches for this opening tag and for the row start written in the loop
        // below; change the texts in both places together.
        out += u"<table border='1' cellpadding='5' width='100%'><tr>";
        for (const char* key : {"jqNameTxt", "jqExpectedAnswerTxt", "jqYourAnswerTxt", "jqResultTxt"}) {
            const QString header = text(key);
            add({thFont, header, fontTh});
        }
        out += u"</tr>";
        // The marks are the same for each row, so they are built once before the loop.
        const QString correctMark = withImages ? fontMinusOne + QStringLiteral("<img src=\"greencheck.gif\">")
                                               : QStringLiteral("<strong>") + fontGreen + QStringLiteral("Correct");
        const QString incorrectMark = withImages ? fontMinusOne + QStringLiteral("<img src=\"redx.gif\">")
                                                 : QStringLiteral("<strong>") + fontRed + QStringLiteral("Incorrect");
        const QStringView markEnd = withImages ? QStringView() : QStringView(u"</strong>");
        for (const AssessmentReportItem& item : items) {
            // If the view filters out every item, the table is still written, with its header row
            // alone.
            if (!listed(item, viewType))
                continue;
            const QString label = escape(item.getLabel());
            const QString expected = escape(displayValue(item.getMasterItem()));
            const QString yours = escape(displayValue(item.getTestItem()));
            add({u"<tr><td width=\"40%\">", fontMinusOne, label, fontTd, u"<td width=\"25%\">", fontMinusOne, expected, fontTd,
                 u"<td width=\"25%\">", fontMinusOne, yours, fontTd, u"<td width=\"10%\" align=\"center\">",
                 item.isCorrect() ? correctMark : incorrectMark, markEnd, fontTd, u"</tr>"});
        }
        out += u"</table>";
        if (!flat)
            out += u"</td></tr>";
    }
    if (!flat)
        out += u"</table>";
}

QUrl AssessmentReportPage::writePage(const QString& folder, int viewType, bool withImages, const QString& page,
                                     QString* why)
{
    const QString path = folder + u'/' + fileName(viewType, withImages);
    // UTF-8 whatever the platform's encoding, marked so that other programs read it as such.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += page.toUtf8();
    QString cause;
    // A failure does not end the method: the stale file goes, the reason is handed over if the
    // caller asked for it, and the address is still returned. A caller that must know whether the
    // page was written therefore has to look at `why`, not at the result.
    if (!FileHelper::create(bytes, path, &cause)) {
        // The page under this name is an earlier assessment's: it must not pass for this one.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        if (why)
            *why = path + QStringLiteral(": ") + cause;
    }
    const QUrl location = QUrl::fromLocalFile(path);
    if (!location.isValid()) {
        KV_LOG_ERROR(logger(), QStringLiteral("Unable to create URL for ") + path + QStringLiteral(" ")
                                   + location.errorString());
        return {};
    }
    return location;
}

AssessmentReportPage::Locations AssessmentReportPage::writeAll(const QString& folder) const
{
    // Images come first, so they are in place by the time a page that refers to them can be
    // opened.
    placeImages(folder);
    const QString failure = writePages(folder);
    Locations locations = locationsIn(folder);
    locations.failure = failure;
    return locations;
}

void AssessmentReportPage::placeImages(const QString& folder)
{
    QDir().mkpath(folder);
    // Start-up places the images; a folder it did not prepare gets them here.
    for (const char* image : {"examora_enabled.png", "greencheck.gif", "redx.gif"}) {
        const QString target = folder + u'/' + QLatin1String(image);
        const QString source = findProgramFile(QStringLiteral("docs/images/") + QLatin1String(image));
        // An image already in the folder is kept, and one whose source is not found is skipped, so
        // calling this again is cheap.
        if (!QFileInfo::exists(target) && !source.isEmpty())
            FileHelper::copy(source, target);
    }
}

QString AssessmentReportPage::writePages(const QString& folder) const
{
    // Repeated from placeImages because writePages may also be called by itself.
    QDir().mkpath(folder);
    QString first;
    for (const bool withImages : {true, false}) {
        for (const int view : {VIEW_BOTH, VIEW_CORRECT, VIEW_INCORRECT}) {
            // A fresh text for each page, so a reason cannot carry over to the next. One failed
            // page does not stop the others, and only the first reason is kept.
            QString why;
            writePage(folder, view, withImages, buildPage(view, withImages), &why);
            if (first.isEmpty())
                first = why;
        }
    }
    return first;
}

AssessmentReportPage::Locations AssessmentReportPage::locationsIn(const QString& folder)
{
    // Built from the names alone, without a look at the disk, so the addresses can be had before
    // the pages are written. The failure text stays empty here and writeAll fills it in.
    Locations locations;
    locations.both = QUrl::fromLocalFile(folder + u'/' + fileName(VIEW_BOTH, true));
    locations.correct = QUrl::fromLocalFile(folder + u'/' + fileName(VIEW_CORRECT, true));
    locations.incorrect = QUrl::fromLocalFile(folder + u'/' + fileName(VIEW_INCORRECT, true));
    return locations;
}

QString AssessmentReportPage::reportsFolder()
{
    return ApplicationManager::getAssessmentReportsPath();
}

int AssessmentReportPage::storedViewType()
{
    const int stored = Resources::getInstance().getInt(QStringLiteral("jqfReportViewType"));
    // The range test relies on VIEW_BOTH being the lowest view number and VIEW_CORRECT the
    // highest, with no gaps: 1 is kept, while 7 or -1 gives VIEW_BOTH. A new view number has to
    // widen it.
    return stored >= VIEW_BOTH && stored <= VIEW_CORRECT ? stored : VIEW_BOTH;
}

}  // namespace kv
