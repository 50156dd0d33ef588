#include "client/sharing/ConversationWindow.h"

#include "client/sharing/ConfluoImageCache.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/Helpers.h"
#include "peer/XMPP.h"
#include "util/Clock.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace kv {

namespace {

auto areaLogger = logging::getLogger("ConversationArea");
auto windowLogger = logging::getLogger("ConversationWindow");

QString text(const char* key) { return ConfluoResources::getInstance().get(QLatin1String(key)); }

ConversationArea::Opener& opener()
{
    static ConversationArea::Opener o = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return o;
}

// The pane's document: it reads nothing, where a plain document would read a
// local file named by a received line.
class PaneDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

}  // namespace

bool Conversation::isBlank(const QString& typed)
{
    for (QChar c : typed)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// ---- ConversationArea ----

ConversationArea::ConversationArea()
{
    setDocument(new PaneDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHtml(QString());
    loadStyleSheet(QFont(QStringLiteral("SansSerif"), 12));
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { hyperlinkUpdate(link); });
}

QString ConversationArea::styleRules(const QFont& font)
{
    return QStringLiteral("body { font-size: ") + QString::number(font.pointSize()) + QStringLiteral("; font-family: ")
         + font.family() + QStringLiteral("; ")
         + (font.italic() ? QStringLiteral("font-style: italic; ") : QStringLiteral("font-style: normal; "))
         + (font.bold() ? QStringLiteral("font-weight: bold; ") : QStringLiteral("font-weight: normal; "))
         + QStringLiteral(" }\nbody a { color: #5B62BC; text-decoration: underline }\n");
}

void ConversationArea::loadStyleSheet(const QFont& font)
{
    // Later rules win, as the sheet grows.
    styleSheet_ += styleRules(font);
    // This HTML reader colours links only by a rule of their own.
    document()->setDefaultStyleSheet(styleSheet_ + QStringLiteral("a { color: #5B62BC; text-decoration: underline }\n"));
    setFont(font);
}

void ConversationArea::moveToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

bool ConversationArea::isOpenable(const QUrl& link)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("mailto")};
    return link.isValid() && schemes.contains(link.scheme().toLower())
        && (link.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 || !link.host().isEmpty());
}

void ConversationArea::setOpener(Opener o)
{
    opener() = o ? std::move(o) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

void ConversationArea::hyperlinkUpdate(const QUrl& link)
{
    const QString address = link.toString();
    if (!isOpenable(link)) {
        KV_LOG_WARN(areaLogger, QStringLiteral("Link not opened, not a web or mail address: ") + address);
        return;
    }
    // One address to the desktop, never a command line.
    if (!opener()(link))
        KV_LOG_ERROR(areaLogger, QStringLiteral("Unable to open URL[") + address + QStringLiteral("]: ")
                                     + QStringLiteral("the desktop refused it"));
}

QVariant ConversationArea::loadResource(int, const QUrl&)
{
    // A received message must not make the pane fetch anything.
    return QVariant();
}

QString ConversationArea::getLastHTML() const
{
    QMutexLocker guard(&lastLock_);
    return lastHTML_;
}

QString ConversationArea::storedForm(const QString& html)
{
    QString stored = html;
    stored.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return stored;
}

QString ConversationArea::insertedForm(const QString& html)
{
    QString fragment = storedForm(html);
    if (fragment.endsWith(QLatin1String("<br>")))
        fragment.chop(4);
    return fragment;
}

void ConversationArea::append(const QString& html)
{
    const QString fragment = insertedForm(html);
    QMutexLocker guard(&lastLock_);
    lastHTML_ = storedForm(html);
    // Queued even on the UI thread, so every caller's lines keep their order.
    QPointer<ConversationArea> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, fragment] {
            if (self)
                self->insertNow(fragment);
        },
        Qt::QueuedConnection);
}

void ConversationArea::insertNow(const QString& fragment)
{
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    const int maximum = bar->maximum();
    const int extent = bar->pageStep();
    const bool showing = maximum > bar->minimum();
    const bool followEnd = !(value + extent - maximum < -16 && showing);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // Each line starts its own paragraph so that it keeps its own layout.
    if (!document()->isEmpty())
        end.insertBlock();
    // The lines write "&nbsp" without its ";", which this HTML reader takes literally.
    static const QRegularExpression bareNbsp(QStringLiteral("&nbsp(?!;)"));
    QString html = fragment;
    html.replace(bareNbsp, QStringLiteral("&nbsp;"));
    end.insertHtml(html);
    if (followEnd) {
        moveToEnd();
        bar->setValue(bar->maximum());
    } else {
        bar->setValue(value);
    }
}

void ConversationArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(text("copy"));
    QAction* copyAll = menu.addAction(text("copyAll"));
    QAction* clear = menu.addAction(text("clear"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) {
        this->copy();
    } else if (chosen == copyAll) {
        setFocus();
        selectAll();
        this->copy();
    } else if (chosen == clear) {
        setHtml(QString());
    }
}

// ---- InputTextArea ----

InputTextArea::InputTextArea(Conversation& owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    textArea_ = new QPlainTextEdit(QStringLiteral(" "), this);
    textArea_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea_->setFrameShape(QFrame::NoFrame);
    textArea_->setFont(QFont(QStringLiteral("SansSerif"), 12));
    textArea_->installEventFilter(this);
    textArea_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(textArea_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(textArea_);
        menu.addAction(text("cut"), textArea_, &QPlainTextEdit::cut);
        menu.addAction(text("copy"), textArea_, &QPlainTextEdit::copy);
        menu.addAction(text("paste"), textArea_, &QPlainTextEdit::paste);
        menu.exec(textArea_->mapToGlobal(at));
    });
    sendButton_ = new QPushButton(this);
    QIcon icon;
    const QString ext = ConfluoImageCache::IMAGE_EXTENSION;
    icon.addPixmap(ConfluoImageCache::getImageIcon(QStringLiteral("sendButton_up"), ext).pixmap(32, 32), QIcon::Normal);
    icon.addPixmap(ConfluoImageCache::getImageIcon(QStringLiteral("sendButton_down"), ext).pixmap(32, 32), QIcon::Active);
    icon.addPixmap(ConfluoImageCache::getImageIcon(QStringLiteral("sendButton_disabled"), ext).pixmap(32, 32),
                   QIcon::Disabled);
    sendButton_->setIcon(icon);
    sendButton_->setFixedSize(38, 38);
    sendButton_->setFocusPolicy(Qt::NoFocus);
    sendButton_->setFlat(true);
    sendButton_->setIconSize(QSize(32, 32));
    sendButton_->setEnabled(false);
    connect(sendButton_, &QPushButton::clicked, this, [this] { owner_.sendMessage(); });
    layout->addWidget(textArea_, 0, 0);
    layout->addWidget(sendButton_, 0, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 1);
    layout->setHorizontalSpacing(3);
}

bool InputTextArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textArea_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            owner_.sendMessage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InputTextArea::setText(const QString& text)
{
    textArea_->setPlainText(text.isEmpty() ? QStringLiteral(" ") : text);
    textArea_->moveCursor(QTextCursor::End);
}

void InputTextArea::setEnableSend(bool enabled) { sendButton_->setEnabled(enabled); }
bool InputTextArea::isEnableSend() const { return sendButton_->isEnabled(); }
QString InputTextArea::getText() const { return textArea_->toPlainText(); }

void InputTextArea::addDocumentListener(std::function<void()> listener)
{
    connect(textArea_, &QPlainTextEdit::textChanged, this, [listener] { listener(); });
}

// ---- ConversationWindow ----

ConversationWindow::ConversationWindow(std::shared_ptr<ContactStatus> c, XMPP* s)
    : QWidget(nullptr), contact(std::move(c)), session_(s)
{
    conversationArea = new ConversationArea();
    statusLabel = new QLabel(QString());
    timer = new QTimer(this);
    timer->setInterval(CLEANUP_MILLIS);
    connect(timer, &QTimer::timeout, this, [this] { timerFired(); });
    setWindowIcon(QIcon(DeviceImageRetriever::getInstance().findImage(QStringLiteral("plexavian24.gif"))));
    userId = contact ? contact->getUser() : QString();
    userName = userPart(userId);
    setWindowTitle(userName);
    // Signing out closes every conversation.
    DialogTracker::getInstance().addDialog(this, true, false);
}

ConversationWindow::~ConversationWindow()
{
    if (contact && contact->getConversation() == this)
        contact->setConversation(nullptr);
}

XMPP& ConversationWindow::session() const { return session_ ? *session_ : XMPP::instance(); }

void ConversationWindow::updateStyle(const QFont& font) { conversationArea->loadStyleSheet(font); }
void ConversationWindow::stopTimer() { timer->stop(); }

QString ConversationWindow::getDate() const
{
    return Clock::currentDateTime().toString(QStringLiteral("[HH:mm:ss]"));
}

QString ConversationWindow::lastMessageReceivedText()
{
    const QDateTime now = Clock::currentDateTime();
    return ConfluoResources::getInstance().getFormattedString(
        QStringLiteral("lastMessageReceived"),
        QVariantList{now.toString(QStringLiteral("MM/dd/yyyy")), QLocale().toString(now.time(), QStringLiteral("h:mm AP"))});
}

void ConversationWindow::receiveMessage()
{
    QApplication::beep();
    timer->stop();
    if (!isVisible())
        setVisible(true);
    statusLabel->setText(lastMessageReceivedText());
}

void ConversationWindow::closeHandler()
{
    if (contact && contact->getConversation() == this)
        contact->setConversation(nullptr);
    DialogTracker::getInstance().removeDialog(this);
    hide();
    deleteLater();
}

void ConversationWindow::timerFired()
{
    timer->stop();
    if (!isVisible())
        closeHandler();
}

QString ConversationWindow::userPart(const QString& id)
{
    const int at = id.indexOf(QLatin1Char('@'));
    return at <= 0 ? QString(id.isNull() ? QString() : QStringLiteral("")) : id.left(at);
}

QString ConversationWindow::escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('&'))
            escaped += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QStringLiteral("&lt;");
        else if (c == QLatin1Char('"'))
            escaped += QStringLiteral("&quot;");
        else
            escaped += c;
    }
    return escaped;
}

QString ConversationWindow::replaceText(const QString& input)
{
    static const QRegularExpression underline(QStringLiteral("(^| )(_[A-Za-z0-9]+_)(\\.|$| )"));
    static const QRegularExpression italic(QStringLiteral("(^| )(/[A-Za-z0-9]+/)(\\.|$| )"));
    static const QRegularExpression bold(QStringLiteral("(^| )(\\*[A-Za-z0-9]+\\*)(\\.|$| )"));
    static const QRegularExpression mail(QStringLiteral("(^|\\s)((?!((ftp|http|https)://))\\S+?@\\S+?)(\\s|$)"));
    static const QRegularExpression web(QStringLiteral("(^|\\s)((ftp|http|https)://\\S+?)(\\s|$)"));
    QString text = QLatin1Char(' ') + escape(input) + QLatin1Char(' ');
    text.replace(QStringLiteral("/>"), QStringLiteral(">"));
    text.replace(underline, QStringLiteral("\\1<u>\\2</u>\\3"));
    text.replace(italic, QStringLiteral("\\1<i>\\2</i>\\3"));
    text.replace(bold, QStringLiteral("\\1<b>\\2</b>\\3"));
    text.replace(mail, QStringLiteral("\\1<a href=\"mailto:\\2\">\\2</a>\\5"));
    text.replace(web, QStringLiteral("\\1<a href=\"\\2\">\\2</a>\\4"));
    text.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
    text.replace(QStringLiteral("\t"), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp; "));
    return text;
}

}  // namespace kv
