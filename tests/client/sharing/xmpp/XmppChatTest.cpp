// Chats between two signed-in users on the test server: what one types
// reaches the other's chat window as its line, and the session hands chats
// over on the UI thread in order; a user's headline names its sender.
#include "XmppTestKit.h"

#include "client/sharing/ChatWindow.h"
#include "client/sharing/ConfluoContacts.h"
#include "client/sharing/HeadlinesWindow.h"
#include "client/sharing/MessagePacketListener.h"

#include <QApplication>
#include <QTest>

using kv::XMPP;

namespace kvtest {
namespace {

class XmppChatTest : public XmppPairTest {
protected:
    void TearDown() override
    {
        for (const auto& c : bobContacts_.getContactStatusMap())
            delete c->getConversation();
        XmppPairTest::TearDown();
    }
    kv::ConfluoContacts bobContacts_;
};

TEST_F(XmppChatTest, TypedChatReachesTheContactsWindowWithItsLine)
{
    kv::MessagePacketListener listener(bobContacts_, *bob_);
    listener.install();
    auto bobAtAlice = std::make_shared<kv::ContactStatus>(bob_->getUser());
    kv::ChatWindow aliceWindow(bobAtAlice, alice_.get());
    aliceWindow.show();
    QPlainTextEdit* box = aliceWindow.input()->textField();
    box->setPlainText(QString());
    QTest::keyClicks(box, QStringLiteral("hello <b>bob</b> & see http://example.org"));
    ASSERT_TRUE(aliceWindow.input()->isEnableSend());
    QTest::mouseClick(aliceWindow.input()->sendButton(), Qt::LeftButton);
    EXPECT_EQ(aliceWindow.input()->getText(), QStringLiteral(" "));

    const QString aliceBare = alice_->getUser();
    kv::ChatWindow* bobWindow = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto c = bobContacts_.find(aliceBare);
        bobWindow = c ? dynamic_cast<kv::ChatWindow*>(c->getConversation()) : nullptr;
        return bobWindow && !bobWindow->area()->toPlainText().isEmpty();
    }));
    const QString name = kv::ConversationWindow::userPart(aliceBare);
    EXPECT_EQ(bobWindow->windowTitle(), name + QStringLiteral(" - Chat"));
    EXPECT_TRUE(bobWindow->isVisible());
    // The typed markup arrives as text; the address is a link.
    EXPECT_EQ(bobWindow->area()->toPlainText(),
              QStringLiteral(" ") + name + QStringLiteral(" says:\n    hello <b>bob</b> & see http://example.org "));
    EXPECT_TRUE(bobWindow->area()->toHtml().contains(QStringLiteral("href=\"http://example.org\"")));
    EXPECT_EQ(bobWindow->area()->getLastHTML(),
              kv::ChatWindow::chatLine(name, QStringLiteral("hello <b>bob</b> & see http://example.org"),
                                       QStringLiteral("#16569e")));
    // Alice's own line is in black under her own name.
    EXPECT_TRUE(aliceWindow.area()->getLastHTML().startsWith(QStringLiteral("&nbsp<font color='black'>") + name
                                                             + QStringLiteral(" says:")));

    // Several in a row arrive in order, in the same window.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(alice_->sendChat(bob_->getUser(), QStringLiteral("n%1").arg(i)));
    ASSERT_TRUE(waitUntil([&] { return bobWindow->area()->toPlainText().contains(QStringLiteral("n4")); }));
    const QString shown = bobWindow->area()->toPlainText();
    int last = -1;
    for (int i = 0; i < 5; ++i) {
        const int at = shown.indexOf(QStringLiteral(" n%1 ").arg(i));
        EXPECT_GT(at, last) << i;
        last = at;
    }
}

TEST_F(XmppChatTest, HeadlineFromAUserOpensAHeadlinesWindowNamingTheSender)
{
    kv::MessagePacketListener listener(bobContacts_, *bob_);
    listener.install();
    ASSERT_TRUE(alice_->sendMessage(XMPP::ChatMessage::Type::Headline, bob_->getUser(),
                                    QStringLiteral("Message from Plexavian: reset your password"), QStringLiteral("h1")));
    const QString aliceBare = alice_->getUser();
    kv::HeadlinesWindow* window = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto c = bobContacts_.find(aliceBare);
        window = c ? dynamic_cast<kv::HeadlinesWindow*>(c->getConversation()) : nullptr;
        return window && !window->area()->toPlainText().isEmpty();
    }));
    // Not the server's fixed title: the sender is named.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Message from ") + kv::ConversationWindow::userPart(aliceBare));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->area()->toPlainText(), QStringLiteral("  Message from Plexavian: reset your password "));
    // A chat from the same sender joins the open headlines window.
    ASSERT_TRUE(alice_->sendChat(bob_->getUser(), QStringLiteral("and a chat")));
    ASSERT_TRUE(waitUntil([&] { return window->area()->toPlainText().contains(QStringLiteral("and a chat")); }));
    EXPECT_EQ(bobContacts_.find(aliceBare)->getConversation(), window);
}

TEST_F(XmppChatTest, SignedOutSessionSendsNothing)
{
    alice_->disconnect();
    EXPECT_FALSE(alice_->sendChat(bob_->getUser(), QStringLiteral("lost?")));
}

}  // namespace
}  // namespace kvtest
