/*
 * Shows a conversation as HTML in a scrolling pane, with an entry box and a base window around it.
 * A subclass converts text with replaceText, which cuts, escapes and marks it up, and hands the
 * result to append. That may run on any thread: it stores the fragment under a lock, and one
 * queued insertPending per burst lays out all waiting fragments on the UI thread. The entry box
 * asks its owner to send on Enter or on the button. The window is linked from its contact until
 * closeHandler or the destructor clears the link, and its timer closes it only while it is hidden.
 */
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
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kv {

namespace {

auto areaLogger = logging::getLogger("ConversationArea");
auto windowLogger = logging::getLogger("ConversationWindow");

QString text(const char* key) { return ConfluoResources::getInstance().get(QLatin1String(key)); }

// One opener shared by all panes, created at the first use.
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

// An empty line counts as blank too. A no-break space (0xA0) lies above the limit and counts as
// text.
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
    // The document is replaced first, because the line limit and the default style sheet set below
    // are kept in the document and not in the pane.
    setDocument(new PaneDocument(this));
    // A pane keeps its newest lines: a flood of messages costs bounded memory.
    document()->setMaximumBlockCount(MAX_LINES);
    // The browser follows no link by itself, so a click only emits anchorClicked and
    // hyperlinkUpdate decides what happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHtml(QString());
    loadStyleSheet(QFont(QStringLiteral("SansSerif"), 12));
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { hyperlinkUpdate(link); });
}

// For an upright SansSerif of 12 points the body rule reads font-size: 12; font-family: SansSerif;
// font-style: normal; font-weight: normal.
QString ConversationArea::styleRules(const QFont& font)
{
    return QStringLiteral("body { font-size: ") + QString::number(font.pointSize()) + QStringLiteral("; font-family: ")
         + font.family() + QStringLiteral("; ")
         + (font.italic() ? QStringLiteral("font-style: italic; ") : QStringLiteral("font-style: normal; "))
         + (font.bold() ? QStringLiteral("font-weight: bold; ") : QStringLiteral("font-weight: normal; "))
         + QStringLiteral(" }\nbody a { color: #5B62BC; text-decoration: underline }\n");
}

// A default style sheet takes effect when HTML is parsed, so lines already in the pane keep the
// rules they were inserted with.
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

// Web and ftp links need a host, so a bare "http:" is refused; a mailto address has no host part
// and is let through without one. A relative link has no scheme and is refused as well.
bool ConversationArea::isOpenable(const QUrl& link)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("mailto")};
    return link.isValid() && schemes.contains(link.scheme().toLower())
        && (link.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 || !link.host().isEmpty());
}

// An empty function puts the desktop's opener back.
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

// This may be ahead of what the pane shows, as append stores the text at once while its insertion
// waits for the UI thread.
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

// One trailing break is dropped because insertPending already gives each fragment its own
// paragraph. "Hi" with one newline becomes plain "Hi"; with two newlines one break remains and
// shows as an empty line.
QString ConversationArea::insertedForm(const QString& html)
{
    QString fragment = storedForm(html);
    if (fragment.endsWith(QLatin1String("<br>")))
        fragment.chop(4);
    return fragment;
}

namespace {

// The element a tag opens or closes, in lower case; empty for a comment or declaration.
QString tagName(QStringView tag, bool& closing)
{
    // Index 0 is the opening bracket. A closing tag for B sets closing and gives "b"; in a comment
    // the scan stops at once at "!" and the name is empty.
    qsizetype at = 1;
    closing = at < tag.size() && tag.at(at) == QLatin1Char('/');
    if (closing)
        ++at;
    qsizetype end = at;
    while (end < tag.size() && tag.at(end).isLetterOrNumber())
        ++end;
    return tag.mid(at, end - at).toString().toLower();
}

// These elements get no closing tag, so laidOutForm must not put them on its list of open ones,
// where they would hide the elements around them.
bool isEmptyElement(const QString& name, QStringView tag)
{
    return name == QLatin1String("br") || name == QLatin1String("img") || name == QLatin1String("hr")
        || tag.endsWith(QLatin1String("/>"));
}

}  // namespace

// Works in a single pass. Tags are copied without being counted, while text advances two counters:
// run, which decides where a break goes, and shown, which decides where the text is cut. After the
// cut the loop still runs to the end, to find the closing tags of the elements left open.
QString ConversationArea::laidOutForm(const QString& html)
{
    static const QChar zeroWidthSpace(0x200B);
    const qsizetype length = html.size();
    QString out;
    // Only an estimate to save reallocations: 640 characters reserve 640, plus 10 for the breaks,
    // plus 16.
    out.reserve(std::min<qsizetype>(length, 2 * SHOWN_LIMIT) + std::min<qsizetype>(length, SHOWN_LIMIT) / BREAK_RUN + 16);
    int run = 0;    // characters since the last place a line may break
    int shown = 0;  // visible characters so far
    bool cut = false;
    QStringList open;  // the elements open at this point, innermost last
    qsizetype i = 0;
    while (i < length) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<')) {
            // A tag is copied whole; a quoted value may hold '>'.
            qsizetype end = i + 1;
            QChar quote;
            for (; end < length; ++end) {
                const QChar t = html.at(end);
                if (!quote.isNull()) {
                    if (t == quote)
                        quote = QChar();
                } else if (t == QLatin1Char('"') || t == QLatin1Char('\'')) {
                    quote = t;
                } else if (t == QLatin1Char('>')) {
                    break;
                }
            }
            // A tag that is never closed runs to the end of the text; the min keeps the slice
            // within it.
            end = std::min(end + 1, length);
            const QStringView tag = QStringView(html).mid(i, end - i);
            i = end;
            bool closing = false;
            const QString name = tagName(tag, closing);
            if (closing) {
                // Past the cut only the elements open before it are closed.
                if (!open.isEmpty() && open.constLast() == name)
                    open.removeLast();
                else if (cut)
                    continue;
            } else if (cut) {
                // Opening tags past the cut are dropped. With b open at the cut, a later i element
                // loses both its tags, since its closing tag does not match b, and the closing b
                // is still copied.
                continue;
            } else if (!name.isEmpty() && !isEmptyElement(name, tag)) {
                open.append(name);
            }
            // Other tags leave run alone, because a word that is half bold is still one long word
            // to the layout.
            if (name == QLatin1String("br"))
                run = 0;
            out += tag;
            continue;
        }
        // One visible character: an entity, a surrogate pair or a single unit.
        qsizetype next = i + 1;
        // Up to 32 letters, digits or "#" followed by ";" are taken as one entity, so a break or
        // the cut never falls inside it. Otherwise the "&" counts alone and what follows is
        // counted singly.
        if (c == QLatin1Char('&')) {
            qsizetype end = i + 1;
            while (end < length && end - i <= 32 && (html.at(end).isLetterOrNumber() || html.at(end) == QLatin1Char('#')))
                ++end;
            if (end < length && end > i + 1 && html.at(end) == QLatin1Char(';'))
                next = end + 1;
        } else if (c.isHighSurrogate() && next < length && html.at(next).isLowSurrogate()) {
            ++next;
        }
        // The mark is written when one character too many turns up, so a text of exactly
        // SHOWN_LIMIT characters stays whole and unmarked.
        if (!cut && shown == SHOWN_LIMIT) {
            out += QChar(0x2026);
            cut = true;
        }
        if (cut) {
            i = next;
            continue;
        }
        // The break goes in before the character that would exceed the run: a word of 64
        // characters gets none, one of 130 gets two, after the 64th and the 128th. Added breaks do
        // not count towards shown.
        if (c.isSpace() || c == zeroWidthSpace) {
            run = 0;
        } else if (run == BREAK_RUN) {
            out += zeroWidthSpace;
            run = 1;
        } else {
            ++run;
        }
        out += QStringView(html).mid(i, next - i);
        ++shown;
        i = next;
    }
    return out;
}

QString ConversationArea::cutReceived(const QString& text)
{
    if (text.size() <= RECEIVED_LIMIT)
        return text;
    qsizetype keep = RECEIVED_LIMIT;
    // A surrogate pair is not split: if the last unit kept is the first half of a pair, it is
    // dropped as well, and 100001 units remain before the mark.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

// All zero-width spaces are removed from both forms, including those the message itself contained.
QMimeData* ConversationArea::createMimeDataFromSelection() const
{
    QMimeData* data = QTextBrowser::createMimeDataFromSelection();
    if (data && data->hasText()) {
        QString plain = data->text();
        QString rich = data->html();
        plain.remove(QChar(0x200B));
        rich.remove(QChar(0x200B));
        data->setText(plain);
        if (!rich.isEmpty())
            data->setHtml(rich);
    }
    return data;
}

void ConversationArea::append(const QString& html)
{
    const QString fragment = insertedForm(html);
    QMutexLocker guard(&lastLock_);
    lastHTML_ = storedForm(html);
    // Queued even on the UI thread, so every caller's lines keep their order;
    // the lines of a burst go in at one turn, laid out and painted once.
    pending_.append(fragment);
    // The document keeps no more than MAX_LINES paragraphs, so the waiting list is bounded alike,
    // dropping its oldest line first. This limits memory while the UI thread is busy.
    if (pending_.size() > MAX_LINES)
        pending_.removeFirst();
    // With more than one line waiting, the call queued for the first is still to come and will
    // take this line too.
    if (pending_.size() > 1)
        return;
    QPointer<ConversationArea> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->insertPending();
        },
        Qt::QueuedConnection);
}

int ConversationArea::pendingLines() const
{
    QMutexLocker guard(&lastLock_);
    return int(pending_.size());
}

// The list is swapped out under the lock, so other threads are not held up by the layout. A line
// appended after the swap finds the list empty and queues a new call.
void ConversationArea::insertPending()
{
    QStringList fragments;
    {
        QMutexLocker guard(&lastLock_);
        fragments.swap(pending_);
    }
    if (fragments.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    const int maximum = bar->maximum();
    const int extent = bar->pageStep();
    const bool showing = maximum > bar->minimum();
    // Measured before anything is inserted, since insertion changes the range. The pane follows
    // the end unless the sum falls below -16: with a maximum of 1000 and a page step of 200, a
    // value of 784 follows and 783 stays. Without a scroll range it always follows.
    const bool followEnd = !(value + extent - maximum < -16 && showing);
    // The lines write "&nbsp" without its ";", which this HTML reader takes literally.
    static const QRegularExpression bareNbsp(QStringLiteral("&nbsp(?!;)"));
    QTextCursor end(document());
    end.beginEditBlock();
    for (const QString& fragment : std::as_const(fragments)) {
        end.movePosition(QTextCursor::End);
        // Each line starts its own paragraph so that it keeps its own layout.
        if (!document()->isEmpty())
            end.insertBlock();
        QString html = fragment;
        // Done before laidOutForm, which counts an entity as one character only if it ends with
        // ";". The lookahead leaves complete entities as they are.
        html.replace(bareNbsp, QStringLiteral("&nbsp;"));
        end.insertHtml(laidOutForm(html));
    }
    end.endEditBlock();
    // Following the end also moves the text cursor, which clears a selection; otherwise only the
    // scroll position is put back.
    if (followEnd) {
        moveToEnd();
        bar->setValue(bar->maximum());
    } else {
        bar->setValue(value);
    }
}

// Dismissing the menu returns null, which matches no entry. Clearing empties only the pane: lines
// still waiting in pending_ appear afterwards, and getLastHTML keeps its value.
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
    // The filter sees a key before the text box does, so Enter can be taken before it inserts a
    // line break.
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
    // Clicking the button leaves the keyboard focus in the text box, so typing can go on.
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
        // The keypad flag is masked out so that the keypad's Enter sends too; with Shift or Ctrl
        // held the key goes on to the text box. The button's state is not looked at here, so
        // sendMessage has to cope with blank text.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            owner_.sendMessage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The single space left for an empty text is what getText then returns, and isBlank treats it as
// nothing to send. Listeners run for this change as for typing.
void InputTextArea::setText(const QString& text)
{
    textArea_->setPlainText(text.isEmpty() ? QStringLiteral(" ") : text);
    textArea_->moveCursor(QTextCursor::End);
}

void InputTextArea::setEnableSend(bool enabled) { sendButton_->setEnabled(enabled); }
bool InputTextArea::isEnableSend() const { return sendButton_->isEnabled(); }
QString InputTextArea::getText() const { return textArea_->toPlainText(); }

// Listeners add up and stay connected as long as this widget lives. The function must not be
// empty, as it is called without a check.
void InputTextArea::addDocumentListener(std::function<void()> listener)
{
    connect(textArea_, &QPlainTextEdit::textChanged, this, [listener] { listener(); });
}

// ---- ConversationWindow ----

ConversationWindow::ConversationWindow(std::shared_ptr<ContactStatus> c, XMPP* s)
    : QWidget(nullptr), contact(std::move(c)), session_(s)
{
    // The pane and the label are made without a parent and the destructor does not delete them, so
    // whoever lays them out has to give them one.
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
    // Only a link to this window is cleared, as the contact may already point at another one.
    if (contact && contact->getConversation() == this)
        contact->setConversation(nullptr);
}

// A null session stands for the shared instance, looked up at each call.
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

// An arriving message cancels the pending clean-up and brings a hidden window back.
void ConversationWindow::receiveMessage()
{
    QApplication::beep();
    timer->stop();
    if (!isVisible())
        setVisible(true);
    statusLabel->setText(lastMessageReceivedText());
}

// The link is cleared at once, so the contact no longer leads to a window about to go. Deletion is
// deferred because this can run inside a signal of the window's own timer; the destructor's check
// then finds nothing left to clear.
void ConversationWindow::closeHandler()
{
    if (contact && contact->getConversation() == this)
        contact->setConversation(nullptr);
    DialogTracker::getInstance().removeDialog(this);
    hide();
    deleteLater();
}

// A QTimer repeats unless told otherwise, so it is stopped first. A window that is visible again
// by now is kept.
void ConversationWindow::timerFired()
{
    timer->stop();
    if (!isVisible())
        closeHandler();
}

// "user@host/desk" gives "user", while "host" and "@host" give an empty text. A null id stays
// null.
QString ConversationWindow::userPart(const QString& id)
{
    const int at = id.indexOf(QLatin1Char('@'));
    return at <= 0 ? QString(id.isNull() ? QString() : QStringLiteral("")) : id.left(at);
}

// One pass over the input, so the "&" of an entity just written is not escaped again: a<b&c
// becomes a&lt;b&amp;c. Quotes matter because replaceText puts addresses inside quoted attributes.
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

// The order of the steps matters. Cutting comes first to bound the work, and escaping comes before
// any tag is added, or the added tags would be escaped too. The blank added at each end stays in
// the result. The marks stay as well: _hi_ is underlined together with its underscores.
QString ConversationWindow::replaceText(const QString& input)
{
    static const QRegularExpression underline(QStringLiteral("(^| )(_[A-Za-z0-9]+_)(\\.|$| )"));
    static const QRegularExpression italic(QStringLiteral("(^| )(/[A-Za-z0-9]+/)(\\.|$| )"));
    static const QRegularExpression bold(QStringLiteral("(^| )(\\*[A-Za-z0-9]+\\*)(\\.|$| )"));
    static const QRegularExpression mail(QStringLiteral("(^|\\s)((?!((ftp|http|https)://))\\S+?@\\S+?)(\\s|$)"));
    static const QRegularExpression web(QStringLiteral("(^|\\s)((ftp|http|https)://\\S+?)(\\s|$)"));
    QString text = QLatin1Char(' ') + escape(ConversationArea::cutReceived(input)) + QLatin1Char(' ');
    text.replace(QStringLiteral("/>"), QStringLiteral(">"));
    text.replace(underline, QStringLiteral("\\1<u>\\2</u>\\3"));
    text.replace(italic, QStringLiteral("\\1<i>\\2</i>\\3"));
    text.replace(bold, QStringLiteral("\\1<b>\\2</b>\\3"));
    text.replace(mail, QStringLiteral("\\1<a href=\"mailto:\\2\">\\2</a>\\5"));
    text.replace(web, QStringLiteral("\\1<a href=\"\\2\">\\2</a>\\4"));
    // Blanks are converted last, since the rules above need real blanks around a word or link.
    // HTML would collapse a run of them: four blanks become two pairs of a no-break space and a
    // plain one, where a line can still wrap.
    text.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
    text.replace(QStringLiteral("\t"), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp; "));
    return text;
}

}  // namespace kv
