// The chat room panel without a server: who a line shows under and in what
// colour, the room's echo, a blank entry, the participant list's presences.
#include "client/sharing/ChatRoomWindow.h"
#include "client/sharing/ContactStatus.h"
#include "peer/XMPP.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Builds a room for ann@lab on an XMPP object that is not connected, so messages and presences are
// handed in by direct calls. offline_ is declared before room_ and therefore destroyed after it,
// which matters because the room keeps a pointer to it.
class ChatRoomWindowTest : public testing::Test {
protected:
    void SetUp() override { room_ = std::make_unique<ChatRoomWindow>(self_, QStringLiteral("Public"), &offline_); }
    QString shown()
    {
        // Received lines reach the text area through the event loop, so they are let through
        // before it is read.
        QCoreApplication::processEvents();
        return room_->area()->toHtml();
    }
    XMPP offline_;
    std::shared_ptr<ContactStatus> self_ = std::make_shared<ContactStatus>(QStringLiteral("ann@lab"));
    std::unique_ptr<ChatRoomWindow> room_;
};

TEST_F(ChatRoomWindowTest, LinesShowUnderTheirSenderInTheirColourAndTheEchoIsNotShown)
{
    room_->receiveMessage(QStringLiteral("Public"), QStringLiteral("welcome"), QString());
    room_->receiveMessage(QStringLiteral("ben@home"), QStringLiteral("hi <script>x</script><b>all</b>"), QString());
    room_->receiveMessage(QStringLiteral("<i>eve</i>"), QStringLiteral("odd name"), QString());
    // Differs from the nickname ann only in case and still counts as the user's own line.
    room_->receiveMessage(QStringLiteral("ANN"), QStringLiteral("my own echo"), QString());
    // Comes before the plain text is read, because shown() is what processes the pending events.
    const QString html = shown();
    const QString text = room_->area()->toPlainText();
    EXPECT_TRUE(html.contains(QStringLiteral("#008000"))) << html.toStdString();  // the room's own line, green
    EXPECT_TRUE(text.contains(QStringLiteral("Public says:")));
    EXPECT_TRUE(text.contains(QStringLiteral("ben@home says:")));     // shown whole
    EXPECT_TRUE(text.contains(QStringLiteral("<i>eve</i> says:")));   // a nickname is text, not markup
    EXPECT_FALSE(text.contains(QStringLiteral("script")));
    EXPECT_FALSE(text.contains(QStringLiteral("my own echo")));
}

TEST_F(ChatRoomWindowTest, BlankEntryShowsAndSendsNothing)
{
    room_->input()->textField()->setPlainText(QStringLiteral("  \t "));
    room_->sendMessage();
    EXPECT_TRUE(room_->area()->toPlainText().trimmed().isEmpty());
    // After a blank send the entry reads back as a single space, neither the typed whitespace nor
    // empty.
    EXPECT_EQ(room_->input()->getText(), QStringLiteral(" "));
}

TEST_F(ChatRoomWindowTest, PresencesListEachParticipantOnce)
{
    room_->addParticipant(QStringLiteral("ben"));
    room_->addParticipant(QStringLiteral("ben"));
    // Nobody of that name is listed, so the list stays as it is.
    room_->removeParticipant(QStringLiteral("zed"));
    room_->addParticipant(QStringLiteral("cy"));
    room_->removeParticipant(QStringLiteral("ben"));
    EXPECT_EQ(room_->participants(), QStringList{QStringLiteral(" cy")});
}

}  // namespace
