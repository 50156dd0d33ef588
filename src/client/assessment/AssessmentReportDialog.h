#pragma once

#include "assessment/AssessmentReport.h"
#include "client/assessment/AssessmentReportPage.h"

#include <QAction>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QPrinter;
class QRadioButton;
class QTextBrowser;
class QTextDocument;
class QTimer;

namespace kv {

class AssessmentReportDialog;
class PXImageButton;

// The action behind one view button of a report viewer.
class SwitchReportAction : public QAction {
public:
    SwitchReportAction(AssessmentReportDialog* viewer, const QString& text, int viewType);
    int getViewType() const { return viewType_; }
    void actionPerformed();

private:
    AssessmentReportDialog* viewer_;
    int viewType_;
};

// The modal report viewer: writes the reports' six pages into the reports
// folder when built, shows the stored view's page, switches views, follows
// the pages' own "#" links only, saves the current view's page without
// images and prints the page shown.
class AssessmentReportDialog : public QDialog {
public:
    static constexpr int VIEW_BOTH = AssessmentReportPage::VIEW_BOTH;
    static constexpr int VIEW_INCORRECT = AssessmentReportPage::VIEW_INCORRECT;
    static constexpr int VIEW_CORRECT = AssessmentReportPage::VIEW_CORRECT;

    // `reports` in the caller's order, at least one.
    AssessmentReportDialog(QWidget* owner, const QList<AssessmentReport>& reports);
    ~AssessmentReportDialog() override;

    // Builds a viewer over the owner and shows it modally; returns when it is closed.
    using QDialog::show;
    static void show(QWidget* owner, const QList<AssessmentReport>& reports);
    // The same for the session's reports (Examora::getReport), in the given order.
    static void show(QWidget* owner, const QList<std::shared_ptr<AssessmentReport>>& reports);

    int getViewType() const { return viewType_; }
    // Sets the view and stores it as the setting jqfReportViewType.
    void setViewType(int viewType);
    // The view's page; an error message when it cannot be loaded.
    void showView(int viewType);
    QUrl location(int viewType) const { return locations_.of(viewType); }
    QTextBrowser* editor() const { return editor_; }
    QRadioButton* viewButton(int viewType) const;

    // Save as: the chooser, then saveToFile.
    void save();
    // Copies the current view's page without images to `path`, asking before
    // an existing file is replaced; the error text, or none.
    std::optional<QString> saveToFile(const QString& path);
    // The path Save as writes for a chosen one: ".html" added unless it ends in "html".
    static QString withExtension(const QString& path);

    // Print: the print dialog, then printWith.
    void printReport();
    // Prints a copy of the page shown on a worker thread, so the viewer stays
    // usable; a failure is logged and shown.
    void printWith(std::unique_ptr<QPrinter> printer);
    // Waits for a running print job's thread; its outcome is shown from the event queue.
    void waitForPrint();
    // Lays out a page scaled to 0.6 over the printer's pages; table rows are
    // never cut unless taller than a page. The error text, or none.
    static std::optional<QString> printDocument(QTextDocument& page, QPrinter& printer);

    // Reports of more items than this in all are shown part by part: the
    // page's head, then one report at a time from the event loop, so that a
    // long page never holds up the window; the pages are written on a worker.
    static qsizetype partedFrom();
    static void setPartedFrom(qsizetype items);
    bool isParted() const { return parted_; }
    // The number of reports the view shows so far (all of them unless parted).
    int reportsShown() const { return parted_ ? nextReport_ : int(reports_.size()); }
    // Waits until the six pages are in the reports folder.
    void waitForPages();

private:
    class PrintWorker;
    class PageWriter;
    class PartParser;

    QWidget* buildEditor();
    QWidget* buildRadioButtonPanel();
    QWidget* buildButtonPanel();
    PXImageButton* makeButton(const QString& name);
    bool load(int viewType);
    void followLink(const QUrl& link);
    // Shows the view's reports up to `upTo` (exclusive); -1: the next piece.
    void showReports(int upTo);

    QList<AssessmentReport> reports_;
    std::unique_ptr<AssessmentReportPage> pages_;
    bool parted_ = false;
    int nextReport_ = 0;
    // Parts of report nextReport_ shown so far.
    int partsShown_ = 0;
    int partedView_ = VIEW_BOTH;
    QTimer* partTimer_ = nullptr;
    std::unique_ptr<PageWriter> pageWriter_;
    std::unique_ptr<PartParser> parser_;
    int viewType_ = VIEW_BOTH;
    AssessmentReportPage::Locations locations_;
    // Why the pages could not all be written (known once they are); the
    // viewer then shows, prints and saves none of the files.
    QString pageFailure_;
    QTextBrowser* editor_ = nullptr;
    QList<QRadioButton*> viewButtons_;
    std::unique_ptr<PrintWorker> printWorker_;
};

}  // namespace kv
