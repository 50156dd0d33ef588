#pragma once

#include "assessment/AssessmentReport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kv {

// The report viewer's pages, without any window: the page text for a view of
// a list of reports, and the six page files in the reports folder. Every data
// value (names, labels, value texts) goes into a page escaped; the bundle
// texts and the fixed fragments carry markup and go in as they are.
class AssessmentReportPage {
public:
    static constexpr int VIEW_BOTH = 0;
    static constexpr int VIEW_INCORRECT = 1;
    static constexpr int VIEW_CORRECT = 2;

    // The page locations of the versions with images, the ones the viewer shows.
    struct Locations {
        QUrl both;
        QUrl correct;
        QUrl incorrect;
        // Why a page could not be written (its file and the cause); empty
        // when all were.
        QString failure;
        QUrl of(int viewType) const;
    };

    // `date` is the text of the page head; the viewer passes currentDate().
    AssessmentReportPage(const QList<AssessmentReport>& reports, const QString& date);

    // The whole page of a view: one line of HTML.
    QString buildPage(int viewType, bool withImages) const;
    // One report's section of a page.
    QString buildReport(const AssessmentReport& report, int viewType, bool withImages) const;
    // The page's head (title, date, the count line with its links, the
    // master), a page of its own with no report; the viewer shows the
    // reports after it one by one (buildReport, then kReportGap).
    QString buildHead(bool withImages) const;
    // The viewer's form of a report with images, followed by kReportGap: its
    // two tables one after the other, not inside a third, and the items
    // table cut into tables of `rowsPerPart` rows, each part a piece the view
    // lays out in a few milliseconds.
    QStringList buildFlatReport(const AssessmentReport& report, int viewType, int rowsPerPart) const;
    static const QString kReportGap;
    // Writes the six pages into `folder` (made when missing): with images for
    // views 0, 2 and 1, then without. Pages are UTF-8 with a byte-order mark.
    Locations writeAll(const QString& folder) const;
    // The two halves of writeAll: the images the pages show (quick), then the
    // six pages, which may be written on a worker.
    // writePages gives the first failure, or an empty text.
    static void placeImages(const QString& folder);
    QString writePages(const QString& folder) const;
    // Where writeAll puts the three pages with images.
    static Locations locationsIn(const QString& folder);

    // "Both", "Incorrect", "Correct" from the bundle; "NA" for any other value.
    static QString viewTypeName(int viewType);
    // The page file's name: the view name, "_WI" with images, ".html".
    static QString fileName(int viewType, bool withImages);
    // The anchor of the report's section: its test network's name, and for a
    // later report of a name an earlier one has (two templates assessed
    // against one test network), that name with "_2", "_3" and on that no
    // other report takes.
    QString anchorOf(const AssessmentReport& report) const;
    // A value's text; a missing value, or one reading "null" in any case, is "Not Set".
    static QString displayValue(const AssessmentValue& value);
    // "&", "<", ">" and the double quotation mark as character references.
    static QString escape(const QString& text);
    // The local date and time, as in "March, 05 2007  02:15:09 PM".
    static QString currentDate();
    // Writes one page file and returns its local-file location. A failure is
    // logged, put in `why` (the file and the cause) and the page's older file
    // removed, so no earlier assessment's page stands under its name; the
    // location is returned all the same.
    static QUrl writePage(const QString& folder, int viewType, bool withImages, const QString& text,
                          QString* why = nullptr);

    // The per-user reports folder (ApplicationManager::getAssessmentReportsPath).
    static QString reportsFolder();
    // The stored view, setting jqfReportViewType; outside 0 to 2 it reads as 0.
    static int storedViewType();

private:
    QString testNetworks() const;
    // The head up to the cell that holds the reports.
    void appendHead(QString& page, bool withImages) const;
    void appendReport(QString& out, const AssessmentReport& report, int viewType, bool withImages,
                      bool flat = false) const;
    QList<AssessmentReport> reports_;
    QStringList anchors_;
    QHash<QString, qsizetype> byKey_;
    QString date_;
};

}  // namespace kv
