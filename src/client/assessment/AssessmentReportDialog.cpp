#include "client/assessment/AssessmentReportDialog.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/PXFrame.h"
#include "client/widgets/Workers.h"
#include "util/ApplicationManager.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentReportDialog");
    return log;
}

QString text(const char* key)
{
    return Resources::getInstance().get(QLatin1String(key));
}

// The report view: read-only, links reported to the viewer and never followed by itself.
class ReportView : public QTextBrowser {
public:
    ReportView()
    {
        setObjectName(QStringLiteral("reportView"));
        setReadOnly(true);
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette p = palette();
        p.setColor(QPalette::Base, applicationSecondaryColor());
        setPalette(p);
    }
    QSize sizeHint() const override { return {770, 472}; }
    // What the view loads for `page` in place of its file: the head of a page
    // whose reports follow one by one.
    void setFirstPart(const QUrl& page, const QString& html)
    {
        firstPartOf_ = page;
        firstPart_ = html.toUtf8();
    }

protected:
    // The pages keep their "&nbsp" without a semicolon, which browsers read as a
    // blank; the view is shown the same blank, the file stays as written.
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant resource = type == QTextDocument::HtmlResource && !firstPart_.isNull()
                && name.adjusted(QUrl::RemoveFragment) == firstPartOf_
            ? QVariant(firstPart_)
            : QTextBrowser::loadResource(type, name);
        if (type == QTextDocument::HtmlResource && resource.typeId() == QMetaType::QByteArray)
            resource = resource.toByteArray().replace("<td>&nbsp</td>", "<td>&nbsp;</td>");
        return resource;
    }

private:
    QUrl firstPartOf_;
    QByteArray firstPart_;
};

qsizetype& partedLimit()
{
    // About what the view lays out in 100 ms; larger pages go part by part.
    static qsizetype items = 500;
    return items;
}

class SecondaryBackground : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { paintSecondaryBackground(this); }
};

}  // namespace

// ---- view switching ----

SwitchReportAction::SwitchReportAction(AssessmentReportDialog* viewer, const QString& text, int viewType)
    : QAction(text, viewer), viewer_(viewer), viewType_(viewType)
{
    connect(this, &QAction::triggered, this, [this] { actionPerformed(); });
}

void SwitchReportAction::actionPerformed()
{
    KV_LOG_INFO(logger(), QStringLiteral("switched report type"));
    viewer_->setViewType(viewType_);
    // Queued, so the button is drawn chosen before a long page loads.
    QPointer<AssessmentReportDialog> viewer(viewer_);
    const int view = viewType_;
    QTimer::singleShot(0, viewer_, [viewer, view] {
        if (viewer)
            viewer->showView(view);
    });
}

// ---- printing ----

class AssessmentReportDialog::PrintWorker : public BackgroundWorker {
public:
    PrintWorker(AssessmentReportDialog* viewer, const QString& page, const QUrl& base, const QFont& font,
                std::unique_ptr<QPrinter> printer)
        : viewer_(viewer), page_(page), base_(base), font_(font), printer_(std::move(printer))
    {
    }
    ~PrintWorker() override
    {
        // The thread ends before the printer goes.
        get();
    }
    bool done() const { return done_; }

protected:
    std::any construct() override
    {
        // The document is made on the printing thread, from the copy of the page's text.
        QTextDocument document;
        document.setDefaultFont(font_);
        document.setBaseUrl(base_);
        document.setHtml(page_);
        return printDocument(document, *printer_);
    }
    void finished() override { report(std::any_cast<std::optional<QString>>(getValue())); }
    void failed(const QString& what) override { report(what); }

private:
    void report(const std::optional<QString>& error)
    {
        done_ = true;
        if (!error || !viewer_)
            return;
        KV_LOG_ERROR(logger(), QStringLiteral("Problem printing table") + *error);
        PXDialog::showMessageDialog(viewer_, text("errorTitle"), PXDialog::MESSAGE_ERROR, text("jqReportPrintFailed"),
                                    PXDialog::OPTION_OK);
    }
    QPointer<AssessmentReportDialog> viewer_;
    QString page_;
    QUrl base_;
    QFont font_;
    std::unique_ptr<QPrinter> printer_;
    bool done_ = false;
};

// Writes the six pages of a large assessment off the window's thread.
class AssessmentReportDialog::PageWriter : public BackgroundWorker {
public:
    PageWriter(const AssessmentReportPage& pages, const QString& folder) : pages_(pages), folder_(folder) {}
    ~PageWriter() override { get(); }

protected:
    std::any construct() override { return pages_.writePages(folder_); }

private:
    const AssessmentReportPage pages_;
    const QString folder_;
};

// Reads the reports of a parted view into document fragments, in order, off
// the window's thread; the view takes them one by one.
class AssessmentReportDialog::PartParser {
public:
    // Rows of a report's items laid out in one turn of the event loop.
    static constexpr int kRowsPerPiece = 60;

    // From report `from`, leaving out its first `skip` parts (shown already).
    PartParser(const AssessmentReportPage& pages, const QList<AssessmentReport>& reports, int viewType, int from,
               int skip)
        : pages_(pages), reports_(reports), viewType_(viewType), next_(from), skip_(skip)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~PartParser()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        thread_.join();
    }
    // A piece of the view: a part of a report, the last one ending it.
    struct Piece {
        QTextDocumentFragment fragment;
        bool endsReport = false;
    };
    // The next piece, or none while it is being read.
    std::optional<Piece> take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ready_.empty())
            return std::nullopt;
        Piece piece = std::move(ready_.front());
        ready_.pop_front();
        return piece;
    }

private:
    void run()
    {
        for (;;) {
            int index = -1;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_ || next_ >= reports_.size())
                    return;
                // A few ahead are enough: the view takes one per turn of the event loop.
                if (ready_.size() < 8)
                    index = next_;
            }
            if (index < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const QStringList parts = pages_.buildFlatReport(reports_[index], viewType_, kRowsPerPiece);
            std::vector<Piece> pieces;
            for (qsizetype i = skip_; i < parts.size(); ++i)
                pieces.push_back({QTextDocumentFragment::fromHtml(parts[i]), i + 1 == parts.size()});
            std::lock_guard<std::mutex> lock(mutex_);
            for (Piece& piece : pieces)
                ready_.push_back(std::move(piece));
            ++next_;
            skip_ = 0;
        }
    }

    const AssessmentReportPage pages_;
    const QList<AssessmentReport> reports_;
    const int viewType_;
    int next_;
    int skip_;
    std::mutex mutex_;
    std::deque<Piece> ready_;
    bool stop_ = false;
    std::thread thread_;
};

qsizetype AssessmentReportDialog::partedFrom()
{
    return partedLimit();
}

void AssessmentReportDialog::setPartedFrom(qsizetype items)
{
    partedLimit() = items;
}

void AssessmentReportDialog::waitForPages()
{
    if (!pageWriter_)
        return;
    const std::any failure = pageWriter_->get();
    if (const auto* why = std::any_cast<QString>(&failure); why && !why->isEmpty())
        pageFailure_ = *why;
}

std::optional<QString> AssessmentReportDialog::printDocument(QTextDocument& page, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral(" the printer could not be started");
    // The page as it is laid out on the screen, at 0.6 of its size.
    const double scale = 0.6 * printer.logicalDpiX() / 96.0;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF pageSize(area.width() / scale, area.height() / scale);
    page.setPageSize(pageSize);
    const int pages = page.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return QStringLiteral(" unable to start page ") + QString::number(i + 1);
        }
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, -i * pageSize.height());
        page.drawContents(&painter, QRectF(QPointF(0, i * pageSize.height()), pageSize));
        painter.restore();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return QStringLiteral(" the printer reported an error");
    return std::nullopt;
}

void AssessmentReportDialog::printReport()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog chooser(printer.get(), this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    printWith(std::move(printer));
}

void AssessmentReportDialog::printWith(std::unique_ptr<QPrinter> printer)
{
    if (printWorker_ && !printWorker_->done())
        return;  // one job at a time
    waitForPages();
    // A page not written this time is never printed from what an earlier assessment left.
    if (!pageFailure_.isEmpty()) {
        KV_LOG_ERROR(logger(), QStringLiteral("Problem printing table: the page was not written: ") + pageFailure_);
        PXDialog::showMessageDialog(this, text("errorTitle"), PXDialog::MESSAGE_ERROR,
                                    text("jqReportPrintFailed") + u'\n' + pageFailure_, PXDialog::OPTION_OK);
        return;
    }
    // A copy of the page's text, so the job never reads a page that a view switch is replacing.
    const QUrl source = editor_->source();
    QString page;
    QFile file(source.toLocalFile());
    if (source.isLocalFile() && file.open(QIODevice::ReadOnly))
        page = QString::fromUtf8(file.readAll());
    if (page.startsWith(QChar(0xFEFF)))
        page.remove(0, 1);
    printWorker_ = std::make_unique<PrintWorker>(this, page, source, editor_->document()->defaultFont(), std::move(printer));
    printWorker_->start();
}

void AssessmentReportDialog::waitForPrint()
{
    if (!printWorker_)
        return;
    printWorker_->get();
}

// ---- building ----

AssessmentReportDialog::AssessmentReportDialog(QWidget* owner, const QList<AssessmentReport>& reports)
    : QDialog(owner ? owner->window() : nullptr), reports_(reports)
{
    setObjectName(QStringLiteral("assessmentReportDialog"));
    setWindowTitle(text("jqReportDialogTitle"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* content = new SecondaryBackground;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* editorBox = new QVBoxLayout;
    editorBox->setContentsMargins(2, 5, 2, 5);
    editorBox->addWidget(buildEditor());
    column->addLayout(editorBox, 1);
    for (QWidget* row : {buildRadioButtonPanel(), buildButtonPanel()}) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(row);
        column->addLayout(box, 0);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content);
    // The size the contents ask for (adjustSize would cap it at part of the screen).
    resize(sizeHint());
}

AssessmentReportDialog::~AssessmentReportDialog() = default;

void AssessmentReportDialog::show(QWidget* owner, const QList<AssessmentReport>& reports)
{
    AssessmentReportDialog viewer(owner, reports);
    viewer.exec();
}

void AssessmentReportDialog::show(QWidget* owner, const QList<std::shared_ptr<AssessmentReport>>& reports)
{
    QList<AssessmentReport> shown;
    for (const std::shared_ptr<AssessmentReport>& report : reports) {
        if (report)
            shown.append(*report);
    }
    show(owner, shown);
}

QWidget* AssessmentReportDialog::buildEditor()
{
    // The setting is stored before a page writer reads the bundle.
    viewType_ = AssessmentReportPage::storedViewType();
    Resources::getInstance().add(QStringLiteral("jqfReportViewType"), QString::number(viewType_));
    pages_ = std::make_unique<AssessmentReportPage>(reports_, AssessmentReportPage::currentDate());
    qsizetype items = 0;
    for (const AssessmentReport& report : reports_)
        items += report.getReportItems().size();
    parted_ = items > partedFrom();
    const QString folder = AssessmentReportPage::reportsFolder();
    if (parted_) {
        AssessmentReportPage::placeImages(folder);
        locations_ = AssessmentReportPage::locationsIn(folder);
        pageWriter_ = std::make_unique<PageWriter>(*pages_, folder);
        pageWriter_->start();
    } else {
        locations_ = pages_->writeAll(folder);
        pageFailure_ = locations_.failure;
    }
    partTimer_ = new QTimer(this);
    partTimer_->setInterval(0);
    connect(partTimer_, &QTimer::timeout, this, [this] { showReports(-1); });
    auto* view = new ReportView;
    editor_ = view;
    connect(view, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { followLink(link); });
    if (!load(viewType_)) {
        KV_LOG_ERROR(logger(), QStringLiteral("ERROR unable to load ") + locations_.of(viewType_).toString());
        // Said once the viewer is up, with the cause.
        if (!pageFailure_.isEmpty())
            QTimer::singleShot(0, this, [this] { showView(viewType_); });
    }
    return view;
}

QWidget* AssessmentReportDialog::buildRadioButtonPanel()
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(5);
    row->setContentsMargins(5, 5, 5, 5);
    row->addStretch(1);
    auto* group = new QButtonGroup(panel);
    viewButtons_ = {nullptr, nullptr, nullptr};
    const struct {
        int view;
        const char* key;
        const char* name;
    } buttons[] = {{VIEW_CORRECT, "jqViewCorrectRb", "viewCorrect"},
                   {VIEW_INCORRECT, "jqViewIncorrectRb", "viewIncorrect"},
                   {VIEW_BOTH, "jqViewBothRb", "viewBoth"}};
    for (const auto& b : buttons) {
        auto* action = new SwitchReportAction(this, text(b.key), b.view);
        auto* radio = new QRadioButton(action->text());
        radio->setObjectName(QLatin1String(b.name));
        radio->setChecked(b.view == viewType_);
        group->addButton(radio);
        connect(radio, &QRadioButton::toggled, action, [action](bool on) {
            if (on)
                action->trigger();
        });
        viewButtons_[b.view] = radio;
        row->addWidget(radio);
    }
    row->addStretch(1);
    return panel;
}

PXImageButton* AssessmentReportDialog::makeButton(const QString& name)
{
    const QString lang = ApplicationManager::getLanguage() == QLatin1String("ja") ? QStringLiteral("ja")
                                                                                 : QStringLiteral("en");
    auto image = [&](const char* state) {
        return DeviceImageRetriever::getInstance().findImage(lang + QStringLiteral("_btn_") + QLatin1String(state)
                                                             + u'_' + name + QStringLiteral(".png"));
    };
    auto* button = new PXImageButton(image("enabled"), image("rollover"), image("pressed"), QPixmap());
    button->setObjectName(QStringLiteral("button_") + name);
    return button;
}

QWidget* AssessmentReportDialog::buildButtonPanel()
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(5);
    row->setContentsMargins(5, 5, 5, 5);
    row->addStretch(1);
    PXImageButton* ok = makeButton(QStringLiteral("ok"));
    PXImageButton* print = makeButton(QStringLiteral("print"));
    PXImageButton* saveButton = makeButton(QStringLiteral("save"));
    connect(ok, &QToolButton::clicked, this, [this] { close(); });
    connect(print, &QToolButton::clicked, this, [this] { printReport(); });
    connect(saveButton, &QToolButton::clicked, this, [this] { save(); });
    for (QWidget* b : {static_cast<QWidget*>(ok), static_cast<QWidget*>(print), static_cast<QWidget*>(saveButton)})
        row->addWidget(b);
    row->addStretch(1);
    return panel;
}

QRadioButton* AssessmentReportDialog::viewButton(int viewType) const
{
    return viewType >= 0 && viewType < viewButtons_.size() ? viewButtons_[viewType] : nullptr;
}

// ---- views and links ----

void AssessmentReportDialog::setViewType(int viewType)
{
    viewType_ = viewType;
    // The bundle is not written while the page writer or the parser reads it.
    partTimer_->stop();
    parser_.reset();
    waitForPages();
    Resources::getInstance().add(QStringLiteral("jqfReportViewType"), QString::number(viewType));
}

bool AssessmentReportDialog::load(int viewType)
{
    const QUrl location = locations_.of(viewType);
    if (!location.isLocalFile())
        return false;
    if (!parted_ && !pageFailure_.isEmpty()) {
        editor_->setPlainText(text("jqUnableToDisplayReport") + QStringLiteral("\n\n") + pageFailure_);
        return false;
    }
    if (!parted_) {
        QFile file(location.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        file.close();
        editor_->setSource(location, QTextDocument::HtmlResource);
        return true;
    }
    // The head at once; the reports follow from the event loop as the parser reads them.
    partTimer_->stop();
    parser_.reset();
    static_cast<ReportView*>(editor_)->setFirstPart(location, pages_->buildHead(true));
    partedView_ = viewType;
    nextReport_ = 0;
    partsShown_ = 0;
    editor_->setSource(location, QTextDocument::HtmlResource);
    if (!reports_.isEmpty()) {
        parser_ = std::make_unique<PartParser>(*pages_, reports_, partedView_, 0, 0);
        partTimer_->start(0);
    }
    return true;
}

void AssessmentReportDialog::showReports(int upTo)
{
    if (!parted_ || nextReport_ >= reports_.size())
        return;
    QTextCursor cursor(editor_->document());
    cursor.movePosition(QTextCursor::End);
    const auto insert = [&](const PartParser::Piece& piece) {
        cursor.insertFragment(piece.fragment);
        if (piece.endsReport) {
            ++nextReport_;
            partsShown_ = 0;
        } else {
            ++partsShown_;
        }
    };
    // From the event loop (upTo -1), one piece per turn; for a link, every
    // report up to its target at once, read here where the parser has not
    // got that far.
    bool waiting = false;
    if (upTo < 0 && parser_) {
        if (std::optional<PartParser::Piece> piece = parser_->take())
            insert(*piece);
        else
            waiting = true;
    } else {
        while (parser_ && nextReport_ < upTo) {
            std::optional<PartParser::Piece> piece = parser_->take();
            if (!piece)
                break;
            insert(*piece);
        }
        if (nextReport_ < upTo)
            parser_.reset();
        while (nextReport_ < upTo && nextReport_ < reports_.size()) {
            const QStringList parts =
                pages_->buildFlatReport(reports_[nextReport_], partedView_, PartParser::kRowsPerPiece);
            for (qsizetype i = partsShown_; i < parts.size(); ++i)
                cursor.insertHtml(parts[i]);
            ++nextReport_;
            partsShown_ = 0;
        }
    }
    if (nextReport_ < reports_.size()) {
        if (!parser_)
            parser_ = std::make_unique<PartParser>(*pages_, reports_, partedView_, nextReport_, partsShown_);
        // Nothing ready: look again shortly rather than spin.
        partTimer_->start(waiting ? 2 : 0);
    } else {
        partTimer_->stop();
        parser_.reset();
    }
}

void AssessmentReportDialog::showView(int viewType)
{
    if (!load(viewType))
        PXDialog::showMessageDialog(this, windowTitle(), PXDialog::MESSAGE_ERROR,
                                    pageFailure_.isEmpty() ? text("jqUnableToDisplayReport")
                                                           : text("jqUnableToDisplayReport") + u'\n' + pageFailure_,
                                    PXDialog::OPTION_OK);
}

void AssessmentReportDialog::followLink(const QUrl& link)
{
    // Only the page's own anchors: no other address is opened, and nothing is started.
    if (!link.toString().startsWith(u'#'))
        return;
    const QString anchor = link.fragment(QUrl::FullyDecoded);
    // A report not shown yet is shown first, with those before it.
    for (int i = nextReport_; parted_ && i < reports_.size(); ++i) {
        if (pages_ && pages_->anchorOf(reports_[i]) == anchor) {
            showReports(i + 1);
            break;
        }
    }
    editor_->scrollToAnchor(anchor);
}

// ---- Save as ----

QString AssessmentReportDialog::withExtension(const QString& path)
{
    return path.endsWith(QLatin1String("html"), Qt::CaseSensitive) ? path : path + QStringLiteral(".html");
}

void AssessmentReportDialog::save()
{
    QFileDialog chooser(this);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is ours, after ".html" is added.
    chooser.setOption(QFileDialog::DontConfirmOverwrite, true);
    chooser.setDirectory(ApplicationManager::getLastDirectoryUsed());
    chooser.setNameFilter(HtmlFileFilter::getDescription() + QStringLiteral(" (*.html)"));
    chooser.selectFile(AssessmentReportPage::fileName(viewType_, false));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = withExtension(chooser.selectedFiles().first());
    ApplicationManager::setLastDirectoryUsed(QFileInfo(path).absolutePath());
    QApplication::restoreOverrideCursor();
    const std::optional<QString> error = saveToFile(path);
    if (error)
        PXDialog::showMessageDialog(this, text("errorTitle"), PXDialog::MESSAGE_ERROR, *error, PXDialog::OPTION_OK);
}

std::optional<QString> AssessmentReportDialog::saveToFile(const QString& path)
{
    waitForPages();
    if (!pageFailure_.isEmpty()) {
        KV_LOG_ERROR(logger(), QStringLiteral("Unable to save report: the page was not written: ") + pageFailure_);
        return text("save_unableToCreate") + u'\n' + pageFailure_;
    }
    const QFileInfo file(path);
    const QString source = AssessmentReportPage::reportsFolder() + u'/' + AssessmentReportPage::fileName(viewType_, false);
    // Checked before anything is replaced: a missing page never costs the user an existing file.
    if (!QFileInfo(source).isReadable()) {
        KV_LOG_ERROR(logger(), QStringLiteral("Unable to save report: no page ") + source);
        return text("save_unableToCreate");
    }
    if (file.exists()) {
        // The dialog shows the name as text, never as markup.
        const int answer = PXDialog::showConfirmDialog(this, text("menu_save"), PXDialog::MESSAGE_QUESTION,
                                                       file.fileName() + u' ' + text("save_filealreadyexists"),
                                                       PXDialog::OPTION_YES_NO);
        if (answer == PXDialog::BUTTON_NO)
            return std::nullopt;
        // The file's own write permission counts too, for users whom the system lets write anything.
        if (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner))
            return text("save_fileIsReadOnly");
        if (!QFile::remove(path) && !QFile::remove(path))
            return text("save_fileUndeletable");
    }
    FileHelper::copy(source, file.absoluteFilePath());
    // A copy that wrote nothing is not a saved report.
    if (!QFileInfo::exists(file.absoluteFilePath())) {
        KV_LOG_ERROR(logger(), QStringLiteral("Unable to save report ") + file.absoluteFilePath());
        return text("save_unableToCreate");
    }
    return std::nullopt;
}

}  // namespace kv
