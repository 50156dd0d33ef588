#pragma once

#include "client/sharing/ContactStatus.h"

#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QFont;

namespace kv {

class XMPP;

// What an entry box asks its owner to do.
class Conversation {
public:
    virtual ~Conversation() = default;
    virtual void sendMessage() = 0;
    // The first and third texts are the caller's: subject and resource for a
    // contact's message, nickname and nothing for a room line.
    virtual void receiveMessage(const QString& first, const QString& body, const QString& third) = 0;

protected:
    // Whether a typed line holds only spaces and control characters, and so is not sent.
    static bool isBlank(const QString& typed);
};

// The pane that shows a conversation as HTML. Fragments may come from any
// thread; they are inserted on the UI thread in the order they were given.
// The pane loads no resource of its own (no images, no style sheets from
// anywhere), and a link opens only for http, https, ftp and mailto.
class ConversationArea : public QTextBrowser {
public:
    ConversationArea();

    // Kept for the owners' construction order; the pane scrolls itself.
    virtual void setScroll(QWidget* scrollPane) { (void)scrollPane; }
    virtual void moveToEnd();
    virtual void loadStyleSheet(const QFont& font);
    virtual void hyperlinkUpdate(const QUrl& link);
    virtual QString getLastHTML() const;
    virtual void append(const QString& html);

    // The fragment as `append` stores it and as it is inserted.
    static QString storedForm(const QString& html);
    static QString insertedForm(const QString& html);
    // The fragment as the pane lays it out: a zero-width space after every
    // BREAK_RUN characters of a word, since the layout of one long word costs
    // the square of its length, and the text past SHOWN_LIMIT characters cut
    // with a mark. Tags stay whole; an entity counts as one character.
    static constexpr int BREAK_RUN = 64;
    static constexpr int SHOWN_LIMIT = 50000;
    // The lines a pane keeps, the newest.
    static constexpr int MAX_LINES = 2000;
    // Lines appended and not yet in the pane.
    int pendingLines() const;
    static QString laidOutForm(const QString& html);
    // A received text cut before its markup is made, so that no stage costs
    // more than the shown part needs: past RECEIVED_LIMIT characters it ends
    // with the mark. Every text a markup holds at least half the characters
    // of, so the pane's own cut still falls where it would.
    static constexpr int RECEIVED_LIMIT = 2 * SHOWN_LIMIT + 2;
    static QString cutReceived(const QString& text);
    // Whether a link of this address is opened; the rest are only logged.
    static bool isOpenable(const QUrl& link);
    // Tests replace the desktop's opener.
    using Opener = std::function<bool(const QUrl&)>;
    static void setOpener(Opener opener);
    // The style rules of loadStyleSheet, as text.
    static QString styleRules(const QFont& font);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A copy leaves out the breaks laidOutForm added.
    QMimeData* createMimeDataFromSelection() const override;

private:
    void insertPending();

    mutable QMutex lastLock_;
    QString lastHTML_;  // guarded by lastLock_: append runs on any thread
    QStringList pending_;  // guarded by lastLock_
    QString styleSheet_;
};

// The entry box: word-wrapping text, Enter sends (it never breaks the line),
// and the send button, which the owner keeps enabled while there is text.
class InputTextArea : public QWidget {
public:
    explicit InputTextArea(Conversation& owner, QWidget* parent = nullptr);

    // A missing or empty text leaves a single space.
    virtual void setText(const QString& text);
    virtual void setEnableSend(bool enabled);
    virtual bool isEnableSend() const;
    virtual QString getText() const;
    // Runs after every change of the text.
    void addDocumentListener(std::function<void()> listener);

    QPlainTextEdit* textField() const { return textArea_; }
    QPushButton* sendButton() const { return sendButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Conversation& owner_;
    QPlainTextEdit* textArea_;
    QPushButton* sendButton_;
};

// The base of the one-to-one conversation windows: the pane, the status
// line, and the ten-minute clean-up of a window the user closed.
class ConversationWindow : public QWidget, public Conversation {
public:
    static constexpr int CLEANUP_MILLIS = 600000;

    ConversationWindow(std::shared_ptr<ContactStatus> contact, XMPP* session);
    ~ConversationWindow() override;

    virtual void updateStyle(const QFont& font);
    virtual void stopTimer();
    virtual void setOfflineMessage() {}
    using Conversation::receiveMessage;
    // The arrival handling a subclass runs after appending a received message.
    virtual void receiveMessage();
    virtual QString getDate() const;
    virtual std::shared_ptr<ContactStatus> getContact() const { return contact; }
    // Drops the window: the contact's link is cleared and the window deleted later.
    virtual void closeHandler();
    // The clean-up timer's action.
    void timerFired();

    ConversationArea* area() const { return conversationArea; }
    QLabel* status() const { return statusLabel; }
    bool timerActive() const { return timer->isActive(); }

    // The markup conversion of typed and received text. "&", "<" and '"' are
    // escaped first, so a message shows as typed and carries no markup of
    // its own; ">" stays so that "/>" can still become ">".
    static QString replaceText(const QString& text);
    // The user part of an id: the text before the first "@", empty when there
    // is none or it comes first.
    static QString userPart(const QString& id);
    static QString escape(const QString& text);
    // "Last message received on MM/dd/yyyy at h:mm a. "
    static QString lastMessageReceivedText();

protected:
    XMPP& session() const;

    QString userId;
    QString userName;
    std::shared_ptr<ContactStatus> contact;
    ConversationArea* conversationArea;
    QLabel* statusLabel;
    QTimer* timer;

private:
    XMPP* session_;
};

}  // namespace kv
