// The chat room between two signed-in users on the test server: each sees the
// other in the list once, a typed line shows once on both sides (the room's
// echo is not shown again), and a join the server refuses gives the error box.
#include "XmppTestKit.h"

#include "ClientTestKit.h"
#include "client/sharing/ChatRoomManager.h"
#include "client/sharing/ChatRoomWindow.h"
#include "client/sharing/ContactStatus.h"
#include "util/ConfluoResources.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using kv::ChatRoomWindow;
using kv::ConfluoResources;
using kv::XMPP;

namespace kvtest {
namespace {

// Signs in two new users and gives both the same room name, so windows opened on either session
// meet in one room. Each test then compares what the two sides show.
class XmppChatRoomTest : public XmppTest {
protected:
    void SetUp() override
    {
        XmppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ann_ = signedIn(newUser(QStringLiteral("ann"), QStringLiteral("pa")), QStringLiteral("pa"));
        ben_ = signedIn(newUser(QStringLiteral("ben"), QStringLiteral("pb")), QStringLiteral("pb"));
        room_ = QStringLiteral("room_") + kv::ConversationWindow::userPart(ann_->getUser());
    }
    // Joins room_ on the given session and returns the shown window, owned by the caller. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<ChatRoomWindow> open(XMPP& session)
    {
        auto self = std::make_shared<kv::ContactStatus>(session.getUser());
        auto window = std::make_unique<ChatRoomWindow>(self, room_, &session);
        bool done = false;
        // A null string means the join succeeded. Starting from a non-null text makes a callback
        // that never came count as a failure too.
        QString failure = QStringLiteral("none yet");
        window->startChat([&](const QString& f) {
            done = true;
            failure = f;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        EXPECT_TRUE(failure.isNull()) << failure.toStdString();
        window->show();
        return window;
    }
    static int count(const QString& text, const QString& part) { return int(text.count(part)); }

    std::unique_ptr<XMPP> ann_;
    std::unique_ptr<XMPP> ben_;
    QString room_;
};

TEST_F(XmppChatRoomTest, TwoUsersSeeEachOtherOnceAndEveryLineOnce)
{
    auto annRoom = open(*ann_);
    auto benRoom = open(*ben_);
    // Entries in the participant list start with a space, so the expected names are built with
    // one; mid(1) takes it off again for the "says:" line below.
    const QString ann = QLatin1Char(' ') + kv::ConversationWindow::userPart(ann_->getUser());
    const QString ben = QLatin1Char(' ') + kv::ConversationWindow::userPart(ben_->getUser());
    // Ann joined first, so ben reaches her list later through the server; the lists are compared
    // only once he is there.
    ASSERT_TRUE(waitUntil([&] { return annRoom->participants().contains(ben); }));
    EXPECT_EQ(annRoom->participants(), (QStringList{ann, ben}));
    EXPECT_EQ(benRoom->participants(), (QStringList{ann, ben}));
    // The model behind the visible list is counted as well, so a duplicate row would show even if
    // participants() were right.
    EXPECT_EQ(annRoom->participantList()->model()->rowCount(), 2);

    QPlainTextEdit* box = annRoom->input()->textField();
    box->setPlainText(QString());
    QTest::keyClicks(box, QStringLiteral("see http://example.org/lab _now_"));
    QTest::mouseClick(annRoom->input()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return benRoom->area()->toPlainText().contains(QStringLiteral("example.org")); }));
    // The condition is never true, so this runs the full 500 ms and its result is ignored. Without
    // it the count of 1 below could pass on ann's side merely because the echo had not arrived
    // yet.
    waitUntil([] { return false; }, 500);  // time for the room's echo to come back

    for (ChatRoomWindow* window : {annRoom.get(), benRoom.get()}) {
        const QString html = window->area()->toHtml();
        // Ann's copy comes from her own typing and ben's from the room. If ann's window also
        // showed the echo, her count would be 2.
        EXPECT_EQ(count(window->area()->toPlainText(), QStringLiteral("example.org/lab")), 1);
        // Converted once: one working link, no escaped markup of a second pass.
        EXPECT_EQ(count(html, QStringLiteral("href=\"http://example.org/lab\"")), 1) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("&lt;a"))) << html.toStdString();
    }
    EXPECT_TRUE(benRoom->area()->toPlainText().contains(ann.mid(1) + QStringLiteral(" says:")));

    // Ben leaves by an explicit call here; the next test leaves by closing the frame instead.
    benRoom->leave();
    ASSERT_TRUE(waitUntil([&] { return !annRoom->participants().contains(ben); }));
}

TEST_F(XmppChatRoomTest, JoinOpensThePublicRoomAsATabOnceAndClosingTheFrameLeavesIt)
{
    kv::ChatRoomManager annFrame, benFrame;
    ChatRoomWindow* annRoom = nullptr;
    auto annSelf = std::make_shared<kv::ContactStatus>(ann_->getUser());
    kv::ChatRoomUI::join(*ann_, annSelf, annFrame, [&](ChatRoomWindow* w) { annRoom = w; });
    ASSERT_TRUE(waitUntil([&] { return annRoom != nullptr; }));
    EXPECT_EQ(annFrame.windowTitle(), QStringLiteral("Chat Room - Public"));
    EXPECT_TRUE(annFrame.isVisible());
    EXPECT_TRUE(annFrame.isRoomOpen(QStringLiteral("public")));
    // Joining a room that is already open must hand back the same window before join returns,
    // since nothing waits for this callback. The frame still holds one room, not two.
    ChatRoomWindow* again = nullptr;
    kv::ChatRoomUI::join(*ann_, annSelf, annFrame, [&](ChatRoomWindow* w) { again = w; });
    EXPECT_EQ(again, annRoom);
    EXPECT_EQ(annFrame.roomsOpen(), 1);

    ChatRoomWindow* benRoom = nullptr;
    kv::ChatRoomUI::join(*ben_, std::make_shared<kv::ContactStatus>(ben_->getUser()), benFrame,
                         [&](ChatRoomWindow* w) { benRoom = w; });
    ASSERT_TRUE(waitUntil([&] { return benRoom != nullptr; }));
    const QString ben = QLatin1Char(' ') + kv::ConversationWindow::userPart(ben_->getUser());
    ASSERT_TRUE(waitUntil([&] { return annRoom->participants().contains(ben); }));
    // Closing empties ben's own frame at once, while ann learns of it through the server and so
    // has to be waited for.
    benFrame.close();
    EXPECT_EQ(benFrame.roomsOpen(), 0);
    EXPECT_TRUE(waitUntil([&] { return !annRoom->participants().contains(ben); }));
    ASSERT_TRUE(waitUntil([&] { return !annRoom->participants().contains(ben); }));
}

TEST_F(XmppChatRoomTest, JoinTheServerRefusesShowsTheErrorBox)
{
    ConfluoResources& r = ConfluoResources::getInstance();
    // The resources are one instance shared by the whole process, so the real service name is kept
    // here and put back after the refused join. The checks in between are EXPECT, which do not
    // return early and so cannot skip the restore.
    const QString service = r.get(ConfluoResources::CONFLUO_GROUPCHAT_NAME);
    r.add(ConfluoResources::CONFLUO_GROUPCHAT_NAME, QStringLiteral("nochat"), false);
    QString boxText;
    QTimer poll;
    poll.setInterval(20);
    // The error box is modal and blocks whoever opened it, so a timer running in the box's own
    // event loop has to read and close it. While no visible box is up, the timer simply tries
    // again 20 ms later.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        // The texts of all labels in the box are joined together, which is why the check below
        // uses contains and not equality.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            boxText += label->text();
        dialog->close();
        // One start handles one box; the signed-out case below starts the timer again.
        poll.stop();
    });
    poll.start();
    bool opened = false;
    auto self = std::make_shared<kv::ContactStatus>(ann_->getUser());
    kv::ChatRoomManager frame;
    kv::ChatRoomUI::join(*ann_, self, frame, [&](ChatRoomWindow*) { opened = true; });
    EXPECT_TRUE(waitUntil([&] { return !boxText.isEmpty(); }));
    EXPECT_EQ(frame.roomsOpen(), 0);
    r.add(ConfluoResources::CONFLUO_GROUPCHAT_NAME, service, false);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(boxText.contains(QStringLiteral("Unable to join Public chat room at this"))) << boxText.toStdString();

    // Signed out: the same box, without asking the server.
    boxText.clear();
    // Started before join because the box may open inside that call. The text was cleared first,
    // otherwise the wait below would end at once on the first box's text.
    poll.start();
    XMPP offline;
    kv::ChatRoomUI::join(offline, self, frame, [&](ChatRoomWindow*) { opened = true; });
    EXPECT_TRUE(waitUntil([&] { return !boxText.isEmpty(); }));
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace kvtest
