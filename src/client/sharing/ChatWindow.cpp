/*
 * Runs the conversation window with a single contact: it lays out the pane and entry box, sends
 * typed text through the session and shows both sides' lines. Every line passes through chatLine
 * or notSentLine, which convert the raw message to markup, so callers hand over unconverted text.
 * An own line appears only after the session has accepted it; a refused one gets a notice and
 * stays in the entry box. Closing hides the window and starts the base class's timer.
 */
#include "client/sharing/ChatWindow.h"

#include "client/sharing/LanguageFilter.h"
#include "client/widgets/PXDialog.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QScreen>
#include <QSplitter>

namespace kv {

namespace {

QString text(const char* key) { return ConfluoResources::getInstance().get(QLatin1String(key)); }

}  // namespace

ChatWindow::ChatWindow(std::shared_ptr<ContactStatus> c, XMPP* s) : ConversationWindow(std::move(c), s)
{
    setWindowTitle(windowTitle() + QStringLiteral(" - Chat"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    textArea_ = new InputTextArea(*this);
    textArea_->addDocumentListener([this] { updateSendButton(); });
    conversationArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    conversationArea->setScroll(conversationArea);
    // The area receives the focus events and its viewport the mouse moves; eventFilter needs both.
    conversationArea->installEventFilter(this);
    conversationArea->viewport()->installEventFilter(this);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(conversationArea);
    split->addWidget(textArea_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({250, 60});
    layout->addWidget(split, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(statusLabel);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    resize(400, 340);
    // Centred on the screen: the manager window may not be showing.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(200, 170));
}

QString ChatWindow::chatLine(const QString& sender, const QString& message, const QString& colour)
{
    // Cuts an address to its user part: "ann@lab" shows as "ann". A name without "@", or starting
    // with one, stays whole.
    const QString name = sender.indexOf(QLatin1Char('@')) > 0 ? sender.left(sender.indexOf(QLatin1Char('@'))) : sender;
    // The name is only escaped, while the message is converted by replaceText. Passing text that
    // is already markup would convert it twice.
    return QStringLiteral("&nbsp<font color='black'>") + escape(name) + QLatin1Char(' ') + text("says")
         + QStringLiteral("</font><br><font color='") + colour + QStringLiteral("'><b>&nbsp&nbsp&nbsp")
         + replaceText(message) + QStringLiteral("</b></font><br>");
}

QString ChatWindow::notSentLine(const QString& message)
{
    return QStringLiteral("&nbsp<font color='#b00000'><i>") + text("chatNotSent")
         + QStringLiteral("</i></font><br><font color='gray'>&nbsp&nbsp&nbsp") + replaceText(message)
         + QStringLiteral("</font><br>");
}

void ChatWindow::appendConversationWindow(const QString& sender, const QString& message, const QString& colour)
{
    conversationArea->append(chatLine(sender, message, colour));
}

void ChatWindow::setVisible(bool visible)
{
    ConversationWindow::setVisible(visible);
    if (visible)
        textArea_->textField()->setFocus();
}

void ChatWindow::setOfflineMessage()
{
    // setHtml replaces the whole pane, so only the first call may do it; a later one would wipe
    // the lines added since.
    if (offlineMessage_)
        return;
    conversationArea->setHtml(QStringLiteral("<b>") + text("offlineMessage") + QStringLiteral(":</b><hr width='100%'>"));
    offlineMessage_ = true;
}

void ChatWindow::sendMessage()
{
    const QString typed = textArea_->getText();
    if (isBlank(typed)) {
        textArea_->setText(QString());
        return;
    }
    // The filter sees the text as typed and runs before anything is sent or shown. A hit clears
    // the entry box.
    if (LanguageFilter::filter(typed)) {
        PXDialog::showMessageDialog(parentWidget(), text("inappropriateLanguage"), PXDialog::MESSAGE_WARN,
                                    text("inappropriateLanguageMsg"), PXDialog::OPTION_OK);
        textArea_->setText(QString());
        return;
    }
    // The text goes out as typed; the conversion to markup is for the own pane only. The result is
    // checked before the own line is added, so the pane shows either the sent line or the notice,
    // not both.
    if (!session().sendChat(userId, typed)) {
        // Signed out: say so, and keep the text for another try.
        conversationArea->append(notSentLine(typed));
        return;
    }
    // The signed-in address: the remembered name may differ from it.
    appendConversationWindow(userPart(session().getUser()), typed, QStringLiteral("black"));
    textArea_->setText(QString());
}

void ChatWindow::receiveMessage(const QString&, const QString& body, const QString&)
{
    // The line is labelled with the contact's stored name, whatever subject or resource came with
    // the message. The base class's overload without arguments runs after the line is in the pane.
    appendConversationWindow(userName, body, QStringLiteral("#16569e"));
    ConversationWindow::receiveMessage();
}

// Sign-on and sign-off appear as ordinary conversation lines of the contact, told apart by their
// green colour.
void ChatWindow::signedOn() { appendConversationWindow(userName, text("signedOn"), QStringLiteral("green")); }
void ChatWindow::signedOff() { appendConversationWindow(userName, text("signedOff"), QStringLiteral("green")); }

void ChatWindow::updateSendButton()
{
    const bool hasText = !textArea_->getText().trimmed().isEmpty();
    // The button is touched only when the text changes between blank and not blank, not on each
    // keystroke.
    if (hasText != textArea_->isEnableSend())
        textArea_->setEnableSend(hasText);
}

void ChatWindow::closeEvent(QCloseEvent* event)
{
    // Hidden, not dropped: reopening within ten minutes shows the conversation.
    timer->start();
    // Ignoring the event stops Qt from closing the window itself, so the hiding has to be done by
    // hand. The call goes through this class's setVisible, which moves the focus only when
    // showing.
    event->ignore();
    setVisible(false);
}

bool ChatWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == conversationArea->viewport())
        conversationArea->setFocus(Qt::MouseFocusReason);
    // The event type is tested first, since only a FocusIn event may be cast to QFocusEvent. Focus
    // given by the mouse, or while text is selected, stays in the conversation so the text can be
    // copied; otherwise it goes to the entry box.
    if (event->type() == QEvent::FocusIn && watched == conversationArea
        && !conversationArea->textCursor().hasSelection()
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        textArea_->textField()->setFocus();
    // Neither case consumes the event; the base class decides whether it goes on to the watched
    // widget.
    return ConversationWindow::eventFilter(watched, event);
}

}  // namespace kv
