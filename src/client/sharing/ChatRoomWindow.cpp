/*
 * Shows one chat room and carries its traffic between the session and the widgets. startChat
 * installs the session's room handlers and then joins on a worker thread, whose result is posted
 * back to the UI thread. Presences go through the model into the participant list; messages go
 * through the model for sender and colour and are then appended to the pane. The token alive_ ties
 * these callbacks to the panel's life: each checks it before touching a member. The flag joined_
 * decides whether leave() has anything to do.
 */
#include "client/sharing/ChatRoomWindow.h"

#include "client/sharing/ContactStatus.h"
#include "client/sharing/LanguageFilter.h"
#include "client/widgets/PXDialog.h"
#include "peer/XMPP.h"
#include "peer/XMPPException.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/UiThread.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QListView>
#include <QPointer>
#include <QSplitter>

namespace kv {

namespace {

auto logger = logging::getLogger("ChatRoomWindow");

QString text(const char* key) { return ConfluoResources::getInstance().get(QLatin1String(key)); }

}  // namespace

// The members are initialised in their declared order, which matters here: the model needs
// fullRoomName_, and that needs session_. The user is read from contact_, because the parameter
// has been moved from by then.
ChatRoomWindow::ChatRoomWindow(std::shared_ptr<ContactStatus> contact, const QString& chatRoomName, XMPP* session)
    : session_(session ? *session : XMPP::instance()),
      contact_(std::move(contact)),
      fullRoomName_(session_.roomAddress(chatRoomName)),
      model_(chatRoomName, fullRoomName_, contact_ ? contact_->getUser() : QString())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    textArea_ = new InputTextArea(*this);
    textArea_->addDocumentListener([this] { updateSendButton(); });
    conversationArea_ = new ConversationArea();
    conversationArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    conversationArea_->setScroll(conversationArea_);
    // Focus events reach the area itself but mouse moves reach its viewport, so eventFilter has to
    // watch both.
    conversationArea_->installEventFilter(this);
    conversationArea_->viewport()->installEventFilter(this);
    participantList_ = new QListView();
    participantList_->setModel(&participantModel_);
    participantList_->setToolTip(text("currentRoomParticipants"));
    participantList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    participantList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    participantList_->setFrameShape(QFrame::NoFrame);

    auto* top = new QWidget();
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(1, 1, 0, 1);
    grid->setHorizontalSpacing(2);
    grid->addWidget(conversationArea_, 0, 0);
    grid->addWidget(participantList_, 0, 1);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 1);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    split->addWidget(textArea_);
    // Extra height goes to the conversation; the entry box keeps its 60 pixels unless the user
    // drags the splitter.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({330, 60});
    layout->addWidget(split, 1);
    resize(630, 420);
}

ChatRoomWindow::~ChatRoomWindow()
{
    // Expires the weak pointers held by the handlers and by a posted join result, so a callback
    // that runs later returns without using this panel. The thread has to be joined as well, since
    // destroying a joinable std::thread ends the program.
    alive_.reset();
    // The join waits for the room at most the session's time-out.
    if (joinThread_.joinable())
        joinThread_.join();
}

void ChatRoomWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        textArea_->textField()->setFocus();
}

void ChatRoomWindow::startChat(std::function<void(const QString&)> joined)
{
    std::weak_ptr<int> alive = alive_;
    const QString room = fullRoomName_;
    // Both handlers are set before the join starts, so the presences the room sends during the
    // join are not missed. Traffic of other rooms is ignored by comparing the room address.
    session_.setRoomPresenceHandler([this, alive, room](const XMPP::RoomPresence& p) {
        if (alive.expired() || p.room != room)
            return;
        if (p.available)
            addParticipant(p.nick);
        else
            removeParticipant(p.nick);
    });
    session_.setRoomMessageHandler([this, alive, room](const XMPP::RoomMessage& m) {
        if (alive.expired() || m.room != room)
            return;
        // Rebuilds the full address for senderOf. Without a nickname it is the bare room address,
        // which yields the room's name as the sender.
        const QString sender = model_.senderOf(m.nick.isEmpty() ? room : room + QLatin1Char('/') + m.nick);
        receiveMessage(sender, m.body, QString());
    });
    // Assigning to a std::thread that is still joinable would end the program, so an earlier
    // attempt is waited for here, on the calling thread.
    if (joinThread_.joinable())
        joinThread_.join();
    // The worker gets copies and does not read the panel's members; `this` is only handed on to
    // the posted callback.
    XMPP* session = &session_;
    const QString nick = model_.nickname();
    joinThread_ = std::thread([this, alive, session, room, nick, joined] {
        QString failure;
        try {
            session->joinRoom(room, nick);
        } catch (const XMPPException& e) {
            failure = e.getMessage();
            KV_LOG_ERROR(logger, QStringLiteral("Error joining chatroom ") + failure);
        }
        UiThread::post([this, alive, failure, joined] {
            if (alive.expired())
                return;
            // Success is a null text, not an empty one: an empty but non-null failure still counts
            // as failed.
            joined_ = failure.isNull();
            if (joined_) {
                // The room's presences came before the join's end: only the
                // user's own entry may be missing.
                QStringList addresses;
                // loadParticipants expects addresses, so each entry is turned back into one: "
                // bob" becomes the room address plus "/bob" and comes out as " bob" again. Its use
                // here is to put a missing own entry first.
                for (const QString& entry : model_.participants())
                    addresses << fullRoomName_ + QLatin1Char('/') + entry.mid(1);
                model_.loadParticipants(addresses);
                refreshList();
            }
            if (joined)
                joined(failure);
        });
    });
}

void ChatRoomWindow::sendMessage()
{
    const QString typed = textArea_->getText();
    if (isBlank(typed)) {
        textArea_->setText(QString());
        return;
    }
    // Converted once, and the same markup is filtered, shown and sent.
    const QString body = ConversationWindow::replaceText(typed);
    if (LanguageFilter::filter(body)) {
        PXDialog::showMessageDialog(parentWidget(), text("inappropriateLanguage"), PXDialog::MESSAGE_WARN,
                                    text("inappropriateLanguageMsg"));
        textArea_->setText(QString());
        return;
    }
    // The own line is shown here because receiveMessage drops the copy that the room sends back.
    appendConversationWindow(model_.nickname(), body, QStringLiteral("black"));
    if (!session_.sendRoomMessage(fullRoomName_, body))
        KV_LOG_ERROR(logger, "Unable to send group chat message: not signed in");
    textArea_->setText(QString());
}

void ChatRoomWindow::receiveMessage(const QString& sender, const QString& body, const QString&)
{
    const std::optional<QString> colour = model_.colourFor(sender);
    if (!colour)
        return;  // the room's echo of the user's own line
    appendConversationWindow(sender, ChatRoomModel::cutBody(body), *colour);
}

void ChatRoomWindow::leave()
{
    // Clearing joined_ makes a second call do nothing, so the manager can call this both when
    // removing a tab and on its own destruction.
    if (joined_)
        session_.leaveRoom(fullRoomName_);
    joined_ = false;
}

void ChatRoomWindow::appendConversationWindow(const QString& sender, const QString& convertedMessage,
                                              const QString& colour)
{
    // The nickname is the room's text: shown whole, never as markup.
    conversationArea_->append(
        ChatRoomModel::roomLine(ConversationWindow::escape(sender), convertedMessage, colour, text("says")));
}

void ChatRoomWindow::addParticipant(const QString& nickname)
{
    model_.addParticipant(nickname);
    refreshList();
}

void ChatRoomWindow::removeParticipant(const QString& nickname)
{
    model_.removeParticipant(nickname);
    refreshList();
}

void ChatRoomWindow::refreshList()
{
    // setStringList resets the model, which would clear the view's selection, so an unchanged list
    // is left alone.
    if (participantModel_.stringList() != model_.participants())
        participantModel_.setStringList(model_.participants());
}

void ChatRoomWindow::updateSendButton()
{
    const bool hasText = !textArea_->getText().trimmed().isEmpty();
    // Runs on each edit of the entry box, but touches the button only when the text changes
    // between blank and not blank.
    if (hasText != textArea_->isEnableSend())
        textArea_->setEnableSend(hasText);
}

bool ChatRoomWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Moving the mouse over the conversation gives it the focus with the mouse reason, which the
    // next test lets through so that text can be selected. Focus that arrives another way goes
    // back to the entry box, unless a selection exists.
    if (event->type() == QEvent::MouseMove && watched == conversationArea_->viewport())
        conversationArea_->setFocus(Qt::MouseFocusReason);
    if (event->type() == QEvent::FocusIn && watched == conversationArea_
        && !conversationArea_->textCursor().hasSelection()
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        textArea_->textField()->setFocus();
    return QWidget::eventFilter(watched, event);
}

}  // namespace kv
