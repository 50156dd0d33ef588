#include "client/shell/HowToHelpUI.h"

#include "client/topology/NetworkWindows.h"
#include "client/widgets/BrowserLauncher.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

auto logger = logging::getLogger("HowToHelpUI");

QPointer<HowToHelpUI>& singleton()
{
    static QPointer<HowToHelpUI> dialog;
    return dialog;
}

}  // namespace

HowToHelpUI* HowToHelpUI::getInstance()
{
    // The pointer is null before the first use, after storeSetting() and after the dialog's
    // deletion. Without an installed NetworkWindows the dialog gets no owner.
    if (!singleton())
        singleton() = new HowToHelpUI(NetworkWindows::get() ? NetworkWindows::get()->launcherWindow() : nullptr);
    return singleton();
}

HowToHelpUI* HowToHelpUI::current() { return singleton(); }

void HowToHelpUI::showWindow()
{
    HowToHelpUI* dialog = getInstance();
    dialog->setVisible(true);
    dialog->raise();
    dialog->activateWindow();
}

bool HowToHelpUI::showAtStartup()
{
    if (!Resources::getInstance().getBoolean(Resources::SHOW_HOW_TO))
        return false;
    showWindow();
    return true;
}

HowToHelpUI::HowToHelpUI(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(uiText(QStringLiteral("howToHelp_title")));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come before the timer below, which uses editor_ as its context; the view is made in
    // here.
    buildFrame();
    // The top of the list, once the view has its layout.
    QTimer::singleShot(0, editor_, [view = QPointer<QTextBrowser>(editor_)] {
        if (view) {
            view->verticalScrollBar()->setValue(0);
            view->horizontalScrollBar()->setValue(0);
        }
    });
    GUIHelper::centerLeft(this);
}

void HowToHelpUI::buildFrame()
{
    auto* content = new QWidget(this);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    content->setPalette(palette);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createCenterPanel());
    layout->addWidget(createButtonPanel());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content);
    // Not resizable: the dialog keeps its packed size.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* HowToHelpUI::createButtonPanel()
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    row->addStretch();
    showAgainCbx_ = new QCheckBox(uiText(QStringLiteral("howToHelp_showStartup")));
    showAgainCbx_->setObjectName(QStringLiteral("showAgainCbx"));
    showAgainCbx_->setChecked(Resources::getInstance().getBoolean(Resources::SHOW_HOW_TO));
    row->addWidget(showAgainCbx_);
    return panel;
}

QWidget* HowToHelpUI::createCenterPanel()
{
    questions_ = getQuestions();
    for (const HowToQuestion& q : questions_) {
        // Maps the parsed address back to the exact text of the list, since parsing into a QUrl
        // can change how it is written. A link used twice takes one entry.
        targets_.insert(QUrl(q.showMeLink), q.showMeLink);
        targets_.insert(QUrl(q.tellMeLink), q.tellMeLink);
    }
    auto* panel = new QWidget;
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(2, 2, 2, 1);
    editor_ = new QTextBrowser;
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setReadOnly(true);
    // Links are followed here, never by the view itself.
    editor_->setOpenLinks(false);
    editor_->setOpenExternalLinks(false);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, applicationSecondaryColor());
    editor_->setPalette(palette);
    // The table has no cell spacing: a little padding keeps the two links apart.
    editor_->document()->setDefaultStyleSheet(QStringLiteral("td { padding-left: 3px; padding-right: 3px; }"));
    // Set after the style sheet, because a document's default style sheet applies only to HTML
    // that is set later.
    editor_->setHtml(buildMessageText(questions_));
    editor_->setFixedSize(370, 320);
    connect(editor_, &QTextBrowser::anchorClicked, this, &HowToHelpUI::hyperlinkUpdate);
    box->addWidget(editor_);
    return panel;
}

QString HowToHelpUI::listResourcePath()
{
    return QStringLiteral(":/com/plexavian/client/util/") + Resources::getInstance().get(QStringLiteral("howToHelp_fileName"));
}

std::optional<HowToHelpUI::HowToQuestion> HowToHelpUI::createQuestion(const QString& line)
{
    // Empty parts are dropped before counting: "A%%B%C" gives A, B and C, while "A%%B" gives two
    // fields and so no question. A blank line gives none, fields past the third are ignored, and a
    // percent sign cannot be part of a field.
    const QStringList fields = line.split(QLatin1Char('%'), Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return std::nullopt;
    return HowToQuestion{fields.at(0), fields.at(1), fields.at(2)};
}

QList<HowToHelpUI::HowToQuestion> HowToHelpUI::getQuestions(const QString& path)
{
    const QString name = path.isEmpty() ? listResourcePath() : path;
    QList<HowToQuestion> result;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A failed open ends in an empty list, so the dialog still appears, with a table without
        // rows.
        KV_LOG_ERROR(logger, QStringLiteral("Unable to read file [") + name + QStringLiteral("]: ") + file.errorString());
        return result;
    }
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        if (auto q = createQuestion(line))
            result << *q;
    }
    // Questions read before the error are kept and returned.
    if (in.status() != QTextStream::Ok)
        KV_LOG_ERROR(logger, QStringLiteral("Unable to read file [") + name + QStringLiteral("]"));
    return result;
}

QString HowToHelpUI::buildMessageText(const QList<HowToQuestion>& questions)
{
    QString html = QStringLiteral("<html><body><font FACE=Arial SIZE=1>");
    html += QStringLiteral("<table border=\"0\" cellspacing=\"0\">");
    const QString linkStart = QStringLiteral("<td><font FACE=Arial SIZE=3><a href=\"");
    for (const HowToQuestion& q : questions) {
        html += QStringLiteral("<tr>");
        html += QStringLiteral("<td><font FACE=Arial SIZE=3>") + q.question + QStringLiteral("</font></td>");
        html += linkStart + q.showMeLink + QStringLiteral("\">Show me</a></font></td>");
        html += linkStart + q.tellMeLink + QStringLiteral("\">Tell me</a></font></td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // What the links give today, beside them, so nobody waits on a video.
    const QString note = Resources::getInstance().get(QStringLiteral("howToHelp_showMeNote"));
    // Escaped, so that a "<" or "&" in the note shows as text instead of being read as markup.
    if (!note.isEmpty())
        html += QStringLiteral("<p><font FACE=Arial SIZE=2>") + note.toHtmlEscaped() + QStringLiteral("</font></p>");
    html += QStringLiteral("</font></body></html>");
    return html;
}

void HowToHelpUI::hyperlinkUpdate(const QUrl& link)
{
    const auto target = targets_.constFind(link);
    // Only links that came from the list are opened.
    if (target == targets_.constEnd())
        return;
    QWidget* view = editor_->viewport();
    // Copied first, so the old cursor can come back after a failed launch too; the catch below
    // lets control reach the restoring line.
    const QCursor before = view->cursor();
    view->setCursor(Qt::WaitCursor);
    try {
        BrowserLauncher::openURLNoExceptions(*target);
    } catch (...) {
        // The launcher logs its own failures; nothing else may leave the dialog unusable.
    }
    view->setCursor(before);
}

void HowToHelpUI::storeSetting()
{
    if (!showAgainCbx_)
        return;
    Resources::getInstance().add(Resources::SHOW_HOW_TO,
                                 showAgainCbx_->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
    // Released now because deletion comes later: a getInstance() in between would return the
    // closing dialog. One close can run this twice, as QDialog::closeEvent() can go on to done();
    // the test keeps the second run from dropping a newer dialog's pointer.
    if (singleton() == this)
        singleton() = nullptr;
}

void HowToHelpUI::dispose() { close(); }

void HowToHelpUI::closeEvent(QCloseEvent* e)
{
    storeSetting();
    QDialog::closeEvent(e);
    e->accept();
}

void HowToHelpUI::done(int r)
{
    // Escape closes the dialog like its close box.
    storeSetting();
    QDialog::done(r);
    // The delete is deferred, so code of the dialog that is still running can finish first. Where
    // the delete-on-close attribute has asked for deletion too, the second request is harmless: Qt
    // deletes the object once.
    if (!isVisible())
        deleteLater();
}

}  // namespace kv
