/*
 * Follows a message from raw text to the window that shows it. Text is first turned into limited
 * markup, then stored, queued and laid out by ConversationArea, and inserted later on the UI
 * thread, so most checks call drain() before reading the pane. Chat and headline windows share
 * that pane and belong to a contact, which points back at its window; closing hides a window, and
 * a clean-up timer deletes it later. The last tests drive the windows through the packet
 * listeners, the contact tree and its popup menu.
 */
#include "client/sharing/ChatRoomModel.h"
#include "client/sharing/ChatWindow.h"
#include "client/sharing/ConfluoContacts.h"
#include "client/sharing/ConfluoListeners.h"
#include "client/sharing/ContactsPanel.h"
#include "client/sharing/DialogTracker.h"
#include "client/sharing/ContactsPopupMenu.h"
#include "client/sharing/HeadlinesWindow.h"
#include "client/sharing/MessagePacketListener.h"
#include "client/widgets/PXDialog.h"
#include "peer/XMPP.h"
#include "util/Clock.h"
#include "util/UiThread.h"

#include "ClientTestKit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Runs the insertions posted to the UI thread. (toPlainText shows a
// non-breaking space as a space.)
void drain() { QCoreApplication::processEvents(); }

std::shared_ptr<ContactStatus> contact(const QString& id) { return std::make_shared<ContactStatus>(id); }

}  // namespace

TEST(ConversationTextTest, ReplaceText)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The result is padded with a space at both ends. Emphasis applies to a single run of word
    // characters that stands free, so _two words_, _a-b_ and x_y_ stay as typed, and in "_a_ _b_"
    // just the first is marked. An @ inside a web address does not make it a mail link. The first
    // two of several spaces become &nbsp; and a space, which keeps them from collapsing, and a tab
    // becomes four &nbsp; and a space.
    const Case cases[] = {
        {"hello _world_ and /it/ and *bold*.", " hello <u>_world_</u> and <i>/it/</i> and <b>*bold*</b>. "},
        {"_a_ _b_", " <u>_a_</u> _b_ "},
        {"_two words_", " _two words_ "},
        {"_a-b_", " _a-b_ "},
        {"x_y_", " x_y_ "},
        {"mail ann@example.org now", " mail <a href=\"mailto:ann@example.org\">ann@example.org</a> now "},
        {"see http://a.b/x@y", " see <a href=\"http://a.b/x@y\">http://a.b/x@y</a> "},
        {"ftp://f.org", " <a href=\"ftp://f.org\">ftp://f.org</a> "},
        {"a/>b", " a>b "},
        {"a  b", " a&nbsp; b "},
        {"a   b", " a&nbsp;  b "},
        {"a\tb", " a&nbsp;&nbsp;&nbsp;&nbsp; b "},
        // Typed and received text carries no markup of its own.
        {"<b>x</b> & \"q\"", " &lt;b>x&lt;/b> &amp; &quot;q&quot; "},
        {"<img src=\"http://evil/x.png\">", " &lt;img src=&quot;http://evil/x.png&quot;> "},
        {"x@y\"onclick=\"z", " <a href=\"mailto:x@y&quot;onclick=&quot;z\">x@y&quot;onclick=&quot;z</a> "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConversationWindow::replaceText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ConversationTextTest, UserPartAndChatLine)
{
    EXPECT_EQ(ConversationWindow::userPart(QStringLiteral("ann@confluo.plexavian.com/r")), QStringLiteral("ann"));
    // An address with no @, or with nothing before it, has no user part and gives an empty string.
    // Callers that need a name to show must supply their own fallback.
    EXPECT_EQ(ConversationWindow::userPart(QStringLiteral("ann")), QString());
    EXPECT_EQ(ConversationWindow::userPart(QStringLiteral("@x")), QString());
    // chatLine() shortens an address to its user part but keeps a name such as ann whole, although
    // userPart() returns nothing for it.
    EXPECT_EQ(ChatWindow::chatLine(QStringLiteral("ann"), QStringLiteral("hello"), QStringLiteral("#16569e")),
              QStringLiteral("&nbsp<font color='black'>ann says:</font><br><font color='#16569e'><b>&nbsp&nbsp&nbsp "
                             "hello </b></font><br>"));
    EXPECT_EQ(ChatWindow::chatLine(QStringLiteral("bob@confluo.plexavian.com"), QStringLiteral("x"), QStringLiteral("black")),
              QStringLiteral("&nbsp<font color='black'>bob says:</font><br><font color='black'><b>&nbsp&nbsp&nbsp x "
                             "</b></font><br>"));
    EXPECT_EQ(HeadlinesWindow::headlineLine(QStringLiteral("news"), QStringLiteral("#16569e")),
              QStringLiteral("<font color='#16569e'><b>&nbsp news </b></font><br>"));
}

TEST(ConversationAreaTest, AppendStoresAndInserts)
{
    struct Case {
        const char* in;
        const char* stored;
        const char* inserted;
    };
    // Two forms are made of one text. The stored form turns line feeds into <br>; the inserted
    // form also drops one <br> at the end, because each append already starts a line of its own.
    // So "a<br><br>" goes in as "a<br>" and keeps its one intended blank line.
    const Case cases[] = {
        {"a<br>", "a<br>", "a"},
        {"a\nb", "a<br>b", "a<br>b"},
        {"a\n", "a<br>", "a"},
        {"a<br><br>", "a<br><br>", "a<br>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversationArea::storedForm(QString::fromUtf8(c.in)), QString::fromUtf8(c.stored)) << c.in;
        EXPECT_EQ(ConversationArea::insertedForm(QString::fromUtf8(c.in)), QString::fromUtf8(c.inserted)) << c.in;
    }
    ConversationArea area;
    area.append(QStringLiteral("first<br>"));
    area.append(QStringLiteral("second<br>"));
    // getLastHTML() answers at once from the stored form, with the trailing <br> still on it, even
    // though nothing is in the pane yet.
    EXPECT_EQ(area.getLastHTML(), QStringLiteral("second<br>"));
    EXPECT_TRUE(area.toPlainText().isEmpty());  // inserted later, on the UI thread
    drain();
    EXPECT_EQ(area.toPlainText(), QStringLiteral("first\nsecond"));
}

// A long word gets a zero-width break after every 64 characters of it, and the
// text past the limit is cut with a mark; tags, links and entities stay whole.
// A contact's flood of short chats: the lines of the burst go in at one turn
// of the event loop, and the pane keeps only its newest lines.
TEST(ConversationAreaTest, AFloodGoesInAtOneTurnAndThePaneKeepsItsNewestLines)
{
    ConversationArea area;
    // Three times the limit makes sure that both bounds are hit: the queue of lines waiting for
    // insertion and the number of lines in the document.
    const int flood = ConversationArea::MAX_LINES * 3;
    for (int i = 0; i < flood; ++i)
        area.append(QStringLiteral("line %1").arg(i));
    // The queue is bounded while it fills, before the event loop gets a turn, so a burst costs no
    // more memory than MAX_LINES waiting lines.
    EXPECT_EQ(area.pendingLines(), ConversationArea::MAX_LINES);
    QCoreApplication::processEvents();
    EXPECT_EQ(area.pendingLines(), 0);
    EXPECT_LE(area.document()->blockCount(), ConversationArea::MAX_LINES);
    const QString shown = area.toPlainText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("line %1").arg(flood - 1)));
    EXPECT_FALSE(shown.contains(QStringLiteral("line 0\n")));
}

TEST(ConversationAreaTest, LongWordsBreakAndLongTextIsCut)
{
    // The zero-width space lets a line wrap at that point without showing anything.
    const QString zw(QChar(0x200B));
    const QString x64(64, QLatin1Char('x'));
    const QString y64(64, QLatin1Char('y'));
    // The address has 13 + 200 = 213 characters, so its shown text breaks after 64, 128 and 192
    // and leaves a last piece of 21.
    const QString longHref = QStringLiteral("http://a.org/") + QString(200, QLatin1Char('p'));
    struct Case {
        QString in;
        QString out;
    };
    // A break goes in when a 65th character of the same word follows, not as soon as 64 are
    // reached: 64 characters alone get none, and in <b>…</b>y it lands after the closing tag, just
    // before the y. With 63 letters and &amp; the count is 64, so the break stands between &amp;
    // and &quot;.
    const Case cases[] = {
        // Ordinary text and markup, byte for byte.
        {ChatWindow::chatLine(QStringLiteral("ann"), QStringLiteral("hello _world_, see http://a.b/c?d=1&e=2 now"),
                              QStringLiteral("#16569e")),
         ChatWindow::chatLine(QStringLiteral("ann"), QStringLiteral("hello _world_, see http://a.b/c?d=1&e=2 now"),
                              QStringLiteral("#16569e"))},
        {QStringLiteral("&nbsp;<font color='gray'>a&nbsp; b</font>"),
         QStringLiteral("&nbsp;<font color='gray'>a&nbsp; b</font>")},
        {x64, x64},
        {x64 + QStringLiteral(" ") + y64, x64 + QStringLiteral(" ") + y64},
        // A long word breaks every 64 characters, across tags but not at a space or a line end.
        {x64 + y64 + QStringLiteral("z"), x64 + zw + y64 + zw + QStringLiteral("z")},
        {QStringLiteral("<b>") + x64 + QStringLiteral("</b>y"), QStringLiteral("<b>") + x64 + QStringLiteral("</b>") + zw + QStringLiteral("y")},
        {x64 + QStringLiteral("<br>") + y64, x64 + QStringLiteral("<br>") + y64},
        // An entity is one character, and no break falls inside it.
        {QString(63, QLatin1Char('x')) + QStringLiteral("&amp;&quot;"),
         QString(63, QLatin1Char('x')) + QStringLiteral("&amp;") + zw + QStringLiteral("&quot;")},
        {QString(63, QLatin1Char('x')) + QStringLiteral("&#8364;&#x20AC;"),
         QString(63, QLatin1Char('x')) + QStringLiteral("&#8364;") + zw + QStringLiteral("&#x20AC;")},
        // A link's address stays whole where its shown text breaks; a quoted '>' is in the tag.
        {QStringLiteral("<a href=\"") + longHref + QStringLiteral("\">") + longHref + QStringLiteral("</a>"),
         QStringLiteral("<a href=\"") + longHref + QStringLiteral("\">") + longHref.left(64) + zw + longHref.mid(64, 64) + zw
             + longHref.mid(128, 64) + zw + longHref.mid(192) + QStringLiteral("</a>")},
        {QStringLiteral("<a href=\"http://a.b/x>") + x64 + y64 + QStringLiteral("\">t</a>"),
         QStringLiteral("<a href=\"http://a.b/x>") + x64 + y64 + QStringLiteral("\">t</a>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConversationArea::laidOutForm(c.in), c.out) << c.in.left(200).toStdString();

    // Past the limit the text is cut with a mark; the elements open at the cut
    // are closed, the ones that start after it dropped.
    const int limit = ConversationArea::SHOWN_LIMIT;
    // This is three times the limit in characters, made of short words so that no break gets into
    // the expected text. The expected cut keeps exactly limit characters, so spaces count towards
    // the limit while the two opening tags do not.
    const QString words = QString(QStringLiteral("ab ")).repeated(limit);
    const QString cut = ConversationArea::laidOutForm(QStringLiteral("<font color='x'><b>") + words
                                                      + QStringLiteral("<u>u</u></b></font><i>i</i>"));
    EXPECT_EQ(cut, QStringLiteral("<font color='x'><b>") + words.left(limit) + QChar(0x2026) + QStringLiteral("</b></font>"));
    // A text of exactly the limit is not cut, and the breaks put into its one long word do not
    // count towards the limit. Taking them out gives the input back.
    const QString exact(limit, QLatin1Char('a'));
    EXPECT_FALSE(ConversationArea::laidOutForm(exact).contains(QChar(0x2026)));
    EXPECT_EQ(ConversationArea::laidOutForm(exact).remove(zw), exact);

    // A received text is cut before its markup is made, with the one mark the pane shows.
    const QString huge(10 * ConversationArea::RECEIVED_LIMIT, QLatin1Char('h'));
    // The limit counts the text without the mark, so a cut text is one character longer than
    // RECEIVED_LIMIT. A text of exactly that length comes back unchanged.
    EXPECT_EQ(ConversationArea::cutReceived(huge), huge.left(ConversationArea::RECEIVED_LIMIT) + QChar(0x2026));
    EXPECT_EQ(ConversationArea::cutReceived(huge.left(ConversationArea::RECEIVED_LIMIT)),
              huge.left(ConversationArea::RECEIVED_LIMIT));
    const QString shownHuge = ConversationArea::laidOutForm(ChatWindow::chatLine(QStringLiteral("ann"), huge, QStringLiteral("black")));
    EXPECT_EQ(shownHuge.count(QChar(0x2026)), 1);
    // The cut falls inside the message, so the space and the <br> that chatLine() puts at the end
    // are dropped, while the open <b> and <font> are closed.
    EXPECT_TRUE(shownHuge.endsWith(QChar(0x2026) + QStringLiteral("</b></font>")));
    // A room body of stray "<" is all text.
    EXPECT_EQ(ChatRoomModel::cutBody(QString(1000, QLatin1Char('<'))), QStringLiteral("&lt;").repeated(1000));
}

// A received long word reaches the pane broken and bounded; a copy leaves the breaks out.
TEST(ConversationAreaTest, ReceivedLongWordIsShownBrokenAndCopiedWhole)
{
    ConversationArea area;
    area.resize(300, 200);
    area.show();
    const QString word(300, QLatin1Char('w'));
    area.append(ChatWindow::chatLine(QStringLiteral("ann"), word, QStringLiteral("black")));
    drain();
    const QString shown = area.toPlainText();
    // 300 letters break after 64, 128, 192 and 256, which makes four.
    EXPECT_EQ(shown.count(QChar(0x200B)), 4);
    // remove() changes the string it is called on, so a copy is used.
    EXPECT_TRUE(QString(shown).remove(QChar(0x200B)).contains(word));
    area.selectAll();
    area.copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // Both clipboard formats are checked, because a program that takes the pasted text may prefer
    // either one; a hidden break in it would spoil a copied address or word.
    EXPECT_FALSE(copied->text().contains(QChar(0x200B)));
    EXPECT_TRUE(copied->text().contains(word));
    EXPECT_FALSE(copied->html().contains(QChar(0x200B)));

    area.append(ChatWindow::chatLine(QStringLiteral("ann"), QString(3 * ConversationArea::SHOWN_LIMIT, QLatin1Char('v')),
                                     QStringLiteral("black")));
    drain();
    EXPECT_TRUE(area.toPlainText().contains(QChar(0x2026)));
    // The count stays below the limit and does not reach it, because the "ann says:" heading uses
    // up part of the same allowance.
    EXPECT_LT(area.toPlainText().count(QLatin1Char('v')), ConversationArea::SHOWN_LIMIT);
}

TEST(ConversationAreaTest, StyleSheetRulesAndLinkColour)
{
    // The rules are compared byte for byte, including the size without a unit and the two spaces
    // before the closing brace.
    EXPECT_EQ(ConversationArea::styleRules(QFont(QStringLiteral("SansSerif"), 12)),
              QStringLiteral("body { font-size: 12; font-family: SansSerif; font-style: normal; font-weight: normal;  }\n"
                             "body a { color: #5B62BC; text-decoration: underline }\n"));
    ConversationArea area;
    area.append(ChatWindow::chatLine(QStringLiteral("ann"), QStringLiteral("see http://a.org"), QStringLiteral("black")));
    drain();
    QTextCursor cursor = area.document()->find(QStringLiteral("http://a.org"));
    // The link is looked up by its shown text. A null cursor would make the format checks below
    // meaningless, so the test stops here.
    ASSERT_FALSE(cursor.isNull());
    EXPECT_TRUE(cursor.charFormat().isAnchor());
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0x5B, 0x62, 0xBC));
}

TEST(ConversationAreaTest, ScrollRuleKeepsTheReadersPlace)
{
    ConversationArea area;
    area.resize(300, 120);
    // The pane is small and shown, so that sixty lines overflow it and the scroll bar gets a real
    // range; with a maximum of 0 the later checks would hold for no reason.
    area.show();
    for (int i = 0; i < 60; ++i)
        area.append(QStringLiteral("line %1<br>").arg(i));
    drain();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());  // followed the newest line
    bar->setValue(0);
    area.append(QStringLiteral("more<br>"));
    drain();
    EXPECT_EQ(bar->value(), 0);  // scrolled up: the view stays
    // The maximum is read afresh because the line added before made the document longer. Ten
    // pixels above the end is inside the margin of 16 that still counts as reading the newest
    // line.
    bar->setValue(bar->maximum() - 10);
    area.append(QStringLiteral("again<br>"));
    drain();
    EXPECT_EQ(bar->value(), bar->maximum());  // within 16 pixels: follows
}

TEST(ConversationAreaTest, LinksOpenOnlyForWebAndMail)
{
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme alone does not decide: http:relative has an allowed scheme but no host, and is
    // refused like file and javascript.
    const Case cases[] = {
        {"http://a.org/x", true}, {"https://a.org", true},          {"ftp://a.org/f", true},
        {"mailto:ann@a.org", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"smb://host/share", false}, {"http:relative", false},
    };
    QList<QUrl> opened;
    ConversationArea::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ConversationArea area;
    for (const Case& c : cases) {
        opened.clear();
        area.hyperlinkUpdate(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.url;
    }
    // The opener is shared by all areas and the function set above refers to the local list, so it
    // must be taken out before that list goes away.
    ConversationArea::setOpener({});
}

TEST(ConversationAreaTest, NeverLoadsAResource)
{
    ConversationArea area;
    area.setHtml(QStringLiteral("<img src='http://example.org/track.png'>"));
    EXPECT_FALSE(area.document()
                     ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.org/track.png")))
                     .isValid());
    // Nor a file of this machine, which a plain text browser would read.
    const QUrl local = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
    EXPECT_FALSE(area.document()->resource(QTextDocument::StyleSheetResource, local).isValid());
}

TEST(ChatWindowTest, SendButtonFollowsTheText)
{
    XMPP session;
    ChatWindow window(contact(QStringLiteral("ann@confluo.plexavian.com")), &session);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ann - Chat"));
    InputTextArea* input = window.input();
    // An untouched box holds one space, not an empty string. Tests for "nothing typed" must
    // therefore look past blanks, which is also why blank text keeps sending disabled.
    EXPECT_EQ(input->getText(), QStringLiteral(" "));
    EXPECT_FALSE(input->isEnableSend());
    struct Step {
        const char* text;
        bool enabled;
    };
    const Step steps[] = {{"hi", true}, {"  ", false}, {"\t\n", false}, {" x ", true}, {"", false}};
    for (const Step& s : steps) {
        input->textField()->setPlainText(QString::fromUtf8(s.text));
        EXPECT_EQ(input->isEnableSend(), s.enabled) << s.text;
    }
    // Blank: Enter sends nothing and resets the box.
    input->textField()->setPlainText(QStringLiteral(" \t "));
    QTest::keyClick(input->textField(), Qt::Key_Return);
    EXPECT_EQ(input->getText(), QStringLiteral(" "));
    drain();
    EXPECT_TRUE(window.area()->toPlainText().isEmpty());
}

TEST(ChatWindowTest, SignedOutChatShowsNotSentAndKeepsTheText)
{
    XMPP session;  // never signed in
    ChatWindow window(contact(QStringLiteral("ann@confluo.plexavian.com")), &session);
    window.input()->textField()->setPlainText(QStringLiteral("are you there?"));
    QTest::keyClick(window.input()->textField(), Qt::Key_Return);
    drain();
    const QString shown = window.area()->toPlainText();
    // The note takes the place of the chat line. "says:" comes from chatLine(), so its absence
    // shows that the pane does not pretend the chat went out, and the text stays in the box for
    // another try.
    EXPECT_TRUE(shown.contains(QStringLiteral("Not sent: you are signed out."))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("says:"))) << shown.toStdString();
    EXPECT_EQ(window.input()->getText(), QStringLiteral("are you there?"));
}

TEST(ChatWindowTest, FlaggedWordIsRefusedWithTheWarning)
{
    XMPP session;
    ChatWindow window(contact(QStringLiteral("ann@confluo.plexavian.com")), &session);
    window.input()->textField()->setPlainText(QStringLiteral("you moron"));
    QString title;
    // Set up before the key press, since the warning opens and is answered while the key is being
    // handled.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&title](QWidget* dialog) { title = dialog->windowTitle(); });
    QTest::keyClick(window.input()->textField(), Qt::Key_Return);
    EXPECT_EQ(title, QStringLiteral("Inappropriate Language"));
    // A flagged text is thrown away, unlike one that could not be sent. This session is signed out
    // too, yet the pane stays empty and has no "Not sent" note: the word check comes first.
    EXPECT_EQ(window.input()->getText(), QStringLiteral(" "));
    drain();
    EXPECT_TRUE(window.area()->toPlainText().isEmpty());  // neither sent nor shown
}

TEST(ChatWindowTest, ReceivingSignOnAndCleanUp)
{
    // The status line prints the time of the last message, so the clock is fixed: 15:07 must
    // appear as 3:07 PM.
    Clock::pin([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 7)); });
    XMPP session;
    auto ann = contact(QStringLiteral("ann@confluo.plexavian.com"));
    // On the heap because the window ends by a deferred delete after its timer; a window on the
    // stack would be destroyed a second time.
    auto* window = new ChatWindow(ann, &session);
    ann->setConversation(window);
    // With no sender name given, the line falls back on the contact, hence "ann says:".
    window->receiveMessage(QString(), QStringLiteral("hello"), QStringLiteral("NA"));
    window->signedOn();
    drain();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->area()->toPlainText(), QStringLiteral(" ann says:\n    hello \n ann says:\n    I've signed on. "));
    EXPECT_EQ(window->status()->text(), QStringLiteral("Last message received on 03/04/2026 at 3:07 PM. "));
    window->setOfflineMessage();
    // Calling it again adds no second note, so callers may repeat it for each text typed to an
    // offline contact.
    window->setOfflineMessage();
    EXPECT_EQ(window->area()->toPlainText().count(QStringLiteral("Offline Message")), 1);

    // Closing hides it and starts the clean-up; a visible window outlives the timer.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->timerActive());
    // A closed window stays the contact's conversation until the timer fires. A chat that is
    // reopened in that time still has its earlier lines.
    EXPECT_EQ(ann->getConversation(), window);
    window->show();
    // Called directly instead of waiting for the timer. A visible window ignores it; once hidden
    // again, the same call detaches the window from the contact and schedules its deletion.
    window->timerFired();
    EXPECT_EQ(ann->getConversation(), window);
    window->close();
    QPointer<ChatWindow> guard(window);
    window->timerFired();
    EXPECT_EQ(ann->getConversation(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The pinned clock is shared by the process, so it is released for the tests that follow.
    Clock::pin({});
}

TEST(ChatWindowTest, SignOutClosesTheConversations)
{
    XMPP session;
    auto ann = contact(QStringLiteral("ann@confluo.plexavian.com"));
    QPointer<ChatWindow> chat(new ChatWindow(ann, &session));
    ann->setConversation(chat);
    chat->show();
    // The window enters the registry by itself, which is how kill() at sign-out can reach chats
    // that the manager does not track.
    EXPECT_TRUE(DialogTracker::getInstance().isListed(chat));
    DialogTracker::getInstance().kill();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chat.isNull());
    // The contact's pointer does not own the window, so it has to be cleared when the window goes,
    // or the next message would use a deleted object.
    EXPECT_EQ(ann->getConversation(), nullptr);
}

TEST(HeadlinesWindowTest, TitleNamesTheSender)
{
    const QString domain = QStringLiteral("confluo.plexavian.com");
    // The fixed title is given only to an address that is the server's domain with no user part; a
    // resource after the slash makes no difference. A user of the same domain is named by the user
    // part, and another domain by its address, so neither can appear under the server's title.
    EXPECT_EQ(HeadlinesWindow::titleFor(domain, domain), QStringLiteral("Message from Plexavian, LLC"));
    EXPECT_EQ(HeadlinesWindow::titleFor(QStringLiteral("confluo.plexavian.com/announce"), domain),
              QStringLiteral("Message from Plexavian, LLC"));
    EXPECT_EQ(HeadlinesWindow::titleFor(QStringLiteral("mallory@confluo.plexavian.com/x"), domain),
              QStringLiteral("Message from mallory"));
    EXPECT_EQ(HeadlinesWindow::titleFor(QStringLiteral("other.example.org"), domain),
              QStringLiteral("Message from other.example.org"));
}

TEST(MessagePacketListenerTest, MessagesReachTheSendersWindow)
{
    XMPP session;
    ConfluoContacts contacts;
    MessagePacketListener listener(contacts, session);
    using Type = XMPP::ChatMessage::Type;
    auto message = [](Type type, const char* from, const char* body, const char* id = "x1") {
        XMPP::ChatMessage m;
        m.type = type;
        m.from = QString::fromUtf8(from);
        m.body = QString::fromUtf8(body);
        m.id = QString::fromUtf8(id);
        // A subject is set on each message, yet the expected titles below do not contain it: a
        // window is named after its sender, not after text the sender chose.
        m.subject = QStringLiteral("the subject");
        return m;
    };

    // A headline from the server: the fixed title; the next message of any type joins it.
    listener.processPacket(message(Type::Headline, "confluo.plexavian.com", "maintenance at 5"));
    auto server = contacts.find(QStringLiteral("confluo.plexavian.com"));
    ASSERT_TRUE(server && server->getConversation());
    ConversationWindow* headlines = server->getConversation();
    EXPECT_NE(dynamic_cast<HeadlinesWindow*>(headlines), nullptr);
    EXPECT_EQ(headlines->windowTitle(), QStringLiteral("Message from Plexavian, LLC"));
    headlines->close();
    // The contact already has a window, so the message type no longer matters: a chat joins the
    // headline window and brings it back after it was closed.
    listener.processPacket(message(Type::Chat, "confluo.plexavian.com", "done"));
    drain();
    EXPECT_EQ(server->getConversation(), headlines);
    EXPECT_TRUE(headlines->isVisible());
    EXPECT_EQ(headlines->area()->toPlainText(), QStringLiteral("  maintenance at 5 \n  done "));

    // A normal message from a user names the user.
    listener.processPacket(message(Type::Normal, "mallory@confluo.plexavian.com/home", "urgent"));
    auto mallory = contacts.find(QStringLiteral("mallory@confluo.plexavian.com"));
    ASSERT_TRUE(mallory && mallory->getConversation());
    EXPECT_EQ(mallory->getConversation()->windowTitle(), QStringLiteral("Message from mallory"));

    // A chat opens a chat window; a blocked sender, an empty body open none.
    listener.processPacket(message(Type::Chat, "ann@confluo.plexavian.com/r", "hello"));
    auto ann = contacts.find(QStringLiteral("ann@confluo.plexavian.com"));
    ASSERT_TRUE(ann && ann->getConversation());
    EXPECT_NE(dynamic_cast<ChatWindow*>(ann->getConversation()), nullptr);
    // The blocked list holds bare addresses, while the message arrives with a resource, so the
    // check has to drop the resource first.
    contacts.setBlockedUsers({QStringLiteral("eve@confluo.plexavian.com")});
    listener.processPacket(message(Type::Chat, "eve@confluo.plexavian.com/r", "spam"));
    listener.processPacket(message(Type::Chat, "bob@confluo.plexavian.com/r", ""));
    // The result of find() is used without a check, because the listener enters the sender as a
    // contact even when it opens no window for the message.
    EXPECT_EQ(contacts.find(QStringLiteral("eve@confluo.plexavian.com"))->getConversation(), nullptr);
    EXPECT_EQ(contacts.find(QStringLiteral("bob@confluo.plexavian.com"))->getConversation(), nullptr);
    // "nl:gc:" from another user is shown.
    listener.processPacket(message(Type::Chat, "carl@confluo.plexavian.com/r", "hi", "nl:gc:7"));
    EXPECT_NE(contacts.find(QStringLiteral("carl@confluo.plexavian.com"))->getConversation(), nullptr);
    // The contacts do not own their windows, so these are deleted by hand. Deleting a null pointer
    // does nothing, which covers the blocked and the silent sender.
    for (const auto& c : contacts.getContactStatusMap())
        delete c->getConversation();
}

TEST(ContactsPopupMenuTest, ItemsAndRemoveQuestion)
{
    int chats = 0;
    int removals = 0;
    ContactsPopupMenu::Actions actions;
    // The menu does no work itself; it calls these functions. Counting the calls shows which item
    // leads where, and that the question stands between the item and the removal.
    actions.openChat = [&chats](const ContactsPopupMenu::ContactPtr&) { ++chats; };
    actions.removeContact = [&removals](const ContactsPopupMenu::ContactPtr&) {
        ++removals;
        return true;
    };
    actions.subscribeToContact = [](const ContactsPopupMenu::ContactPtr&) { return true; };
    QWidget owner;
    ContactsPopupMenu menu(actions, &owner);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Open Chat Window"));
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Remove Contact"));
    EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("Subscribe to Contact's Status"));

    auto online = contact(QStringLiteral("ann@confluo.plexavian.com"));
    online->addResource(QStringLiteral("r"), 1, XMPP::PresenceMode::Available, QString());
    auto unknown = contact(QStringLiteral("bob@confluo.plexavian.com"));
    // prepare() sets both the contact and the state of the subscribe item. It must run before each
    // use of the menu, as the same item is off for Ann, whose presence is known, and on again for
    // Bob, who has none.
    menu.prepare(&owner, online);
    EXPECT_FALSE(menu.subscribeItem()->isEnabled());
    menu.prepare(&owner, unknown);
    EXPECT_TRUE(menu.subscribeItem()->isEnabled());

    menu.chatItem()->trigger();
    EXPECT_EQ(chats, 1);
    // The answer is arranged first because the question is asked inside trigger(). After "no" the
    // count is still 0; only "yes" reaches removeContact.
    kvtest::answerNextDialog(QStringLiteral("button_no"));
    menu.removeItem()->trigger();
    EXPECT_EQ(removals, 0);
    kvtest::answerNextDialog(QStringLiteral("button_yes"));
    menu.removeItem()->trigger();
    EXPECT_EQ(removals, 1);
}

TEST(ContactsPanelChatTest, DoubleClickOpensOrRaisesTheChatAndThePopupActsOnTheClickedContact)
{
    ContactsPanel panel;
    panel.resize(240, 300);
    panel.show();
    auto ann = contact(QStringLiteral("ann@confluo.plexavian.com"));
    auto bob = contact(QStringLiteral("bob@confluo.plexavian.com"));
    for (const auto& c : {ann, bob}) {
        c->addResource(QStringLiteral("r"), 1, XMPP::PresenceMode::Available, QString());
        panel.addContact(c);
    }
    // The rows are queued on the UI thread, so the queue must run before the tree has items to
    // look up and click on.
    UiThread::builtIn().runPending();
    QTreeWidget* tree = panel.getTree();
    tree->expandAll();
    // One group, its contacts in order: ann, bob.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    // The tree owns these items. The pointers hold as long as the rows are not rebuilt, so no
    // contact is added or removed below.
    QTreeWidgetItem* annRow = tree->topLevelItem(0)->child(0);
    QTreeWidgetItem* bobRow = tree->topLevelItem(0)->child(1);
    ASSERT_TRUE(annRow && bobRow);

    const QPoint annAt = tree->visualItemRect(annRow).center();
    // A plain click comes first, as it does for a user, and selects the row; the double click then
    // acts on the selected contact.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, annAt);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, annAt);
    auto* chat = dynamic_cast<ChatWindow*>(ann->getConversation());
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->windowTitle(), QStringLiteral("ann - Chat"));
    // Closed, then opened again: the same window, its clean-up stopped.
    chat->close();
    EXPECT_TRUE(chat->timerActive());
    // This is the call behind the double click. It finds Ann's hidden window, shows it and stops
    // the timer, since otherwise the clean-up could fire after the next close and count from the
    // first one.
    panel.initiateConversation();
    EXPECT_EQ(ann->getConversation(), chat);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_FALSE(chat->timerActive());

    // The popup gesture on Bob (Ann still selected) opens the menu for Bob.
    QList<QString> opened;
    ContactsPopupMenu::Actions actions;
    actions.openChat = [&](const ContactsPopupMenu::ContactPtr& c) {
        opened << c->getUser();
        panel.initiateConversation();
    };
    ContactsPopupMenu menu(actions, &panel);
    panel.setPopupMenu(&menu);
    const QPoint bobAt = tree->visualItemRect(bobRow).center();
    // The event carries the place twice: relative to the viewport, to find the row, and in screen
    // coordinates, to place the menu.
    QContextMenuEvent gesture(QContextMenuEvent::Mouse, bobAt, tree->viewport()->mapToGlobal(bobAt));
    QCoreApplication::sendEvent(tree->viewport(), &gesture);
    // sendEvent() has returned while the menu is open, so the popup does not block and its items
    // can be triggered from here.
    EXPECT_EQ(menu.contact(), bob);
    EXPECT_FALSE(menu.subscribeItem()->isEnabled());
    menu.chatItem()->trigger();
    menu.hide();
    EXPECT_EQ(opened, QList<QString>{bob->getUser()});
    // The action called initiateConversation(), which takes no contact, and Bob's window opened.
    // The gesture must therefore have moved the panel's selection from Ann to Bob.
    EXPECT_NE(dynamic_cast<ChatWindow*>(bob->getConversation()), nullptr);
    delete ann->getConversation();
    delete bob->getConversation();
}

namespace {
class NoManager : public ConfluoHost {
public:
    ConfluoContacts& getContacts() override { return contacts; }
    // With no panel the listener has no tree to update. The presence test relies on this being
    // accepted, so that it checks the chat notes alone.
    ContactsPanel* getContactsPanel() override { return nullptr; }
    bool getSignedIn() const override { return true; }
    void close(bool) override {}
    bool isConnectedToInternet() override { return true; }
    QWidget* dialogParent() override { return nullptr; }
    void openAddContactDialog(const QString&) override {}
    ConfluoContacts contacts;
};
}  // namespace

TEST(ChatWindowTest, FirstResourceSignsOnLastSignsOff)
{
    XMPP session;
    NoManager host;
    PresencePacketListener listener(session, host);
    auto ann = host.contacts.getContactStatus(QStringLiteral("ann@confluo.plexavian.com"));
    ChatWindow window(ann, &session);
    // The window is on the stack and the contact merely points at it, so the pointer is cleared at
    // the end, before the window is destroyed.
    ann->setConversation(&window);
    using P = XMPP::PresenceType;
    const auto lines = [&window] {
        // Notes are queued like other lines and have to be drained first. "signed" occurs in both
        // the sign-on and the sign-off note, so one count covers the two.
        drain();
        return window.area()->toPlainText().count(QStringLiteral("signed"));
    };
    // performPresenceTasks() must run before the resource is added or removed, because it judges
    // by the resources the contact has at that moment. Available with none is a sign-on, and
    // Available with one is nothing new. Unavailable with two leaves one behind, and Unavailable
    // with one is a sign-off. Called after the change, it would be off by one in each case.
    listener.performPresenceTasks(*ann, P::Available);  // the first resource
    ann->addResource(QStringLiteral("a"), 1, XMPP::PresenceMode::Available, QString());
    // The sign-on flag is set by the caller here, whereas the sign-off below clears it inside
    // performPresenceTasks().
    ann->setHasSignedOn(true);
    EXPECT_EQ(lines(), 1);
    listener.performPresenceTasks(*ann, P::Available);  // a second one: no note
    ann->addResource(QStringLiteral("b"), 1, XMPP::PresenceMode::Available, QString());
    listener.performPresenceTasks(*ann, P::Unavailable);  // one of two leaves
    ann->removeResource(QStringLiteral("b"));
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(ann->getHasSignedOn());
    listener.performPresenceTasks(*ann, P::Unavailable);  // the last leaves
    EXPECT_EQ(lines(), 2);
    EXPECT_TRUE(window.area()->toPlainText().endsWith(QStringLiteral("I've signed off. ")));
    EXPECT_FALSE(ann->getHasSignedOn());
    EXPECT_FALSE(window.isVisible());  // notes neither show nor beep
    ann->setConversation(nullptr);
}
