/*
 * Checks the rules of a chat room apart from any window: who takes part, who a line comes from,
 * its colour and the markup left in it. A sender's address goes through senderOf() to a name and
 * from there through colourFor() to a colour, or to nothing for the user's own echo. Received text
 * goes through cutBody(), while roomLine() inserts its message unchanged. Most cases are tables of
 * input and expected output.
 */
#include "client/sharing/ChatRoomModel.h"

#include <gtest/gtest.h>

namespace {

using kv::ChatRoomModel;

// The nickname is the part of the user's address before the @, here alice.
ChatRoomModel room() { return ChatRoomModel(QStringLiteral("Public"), QStringLiteral("public@conference.lab"), QStringLiteral("alice@lab")); }

TEST(ChatRoomModelTest, ParticipantsComeFromTheRoomOnceEachWithTheUserFirstWhenMissing)
{
    ChatRoomModel r = room();
    EXPECT_EQ(r.nickname(), QStringLiteral("alice"));
    // The room does not list alice, so she is put in front. Listed names carry a leading space.
    r.loadParticipants({QStringLiteral("public@conference.lab/bob"), QStringLiteral("public@conference.lab/carol")});
    EXPECT_EQ(r.participants(), QStringList({" alice", " bob", " carol"}));
    // Loading replaces the old list, so carol is gone. Alice is listed this time and keeps the
    // room's order.
    r.loadParticipants({QStringLiteral("public@conference.lab/bob"), QStringLiteral("public@conference.lab/alice")});
    EXPECT_EQ(r.participants(), QStringList({" bob", " alice"}));

    // Presences: an available one adds once, an unavailable one removes.
    r.presence(QStringLiteral("public@conference.lab/dave"), true);
    r.presence(QStringLiteral("public@conference.lab/dave"), true);
    r.presence(QStringLiteral("public@conference.lab/bob"), false);
    // Removing someone who is not there changes nothing. The list went from bob, alice to bob,
    // alice, dave, and lost bob.
    r.presence(QStringLiteral("public@conference.lab/nobody"), false);
    EXPECT_EQ(r.participants(), QStringList({" alice", " dave"}));
}

TEST(ChatRoomModelTest, SenderColourAndEcho)
{
    const ChatRoomModel r = room();
    struct Case {
        const char* from;
        const char* sender;
        const char* colour;  // null: the echo of the user's own line, not shown
    };
    // The bare room address stands for the room itself and gives its name, whatever its case.
    // Names are also compared without case, so ALICE counts as the user's echo and a participant
    // called public gets the room's green.
    for (const Case& c : {Case{"public@conference.lab", "Public", "green"}, Case{"PUBLIC@conference.lab", "Public", "green"},
                          Case{"public@conference.lab/bob", "bob", "#16569e"},
                          Case{"public@conference.lab/alice", "alice", nullptr},
                          Case{"public@conference.lab/ALICE", "ALICE", nullptr},
                          Case{"public@conference.lab/public", "public", "green"}}) {
        const QString sender = r.senderOf(QString::fromLatin1(c.from));
        EXPECT_EQ(sender, QString::fromLatin1(c.sender)) << c.from;
        const std::optional<QString> colour = r.colourFor(sender);
        if (c.colour)
            EXPECT_EQ(colour, QString::fromLatin1(c.colour)) << c.from;
        else
            EXPECT_FALSE(colour) << c.from;
    }
}

TEST(ChatRoomModelTest, TheRoomLineCarriesTheMessageAsGiven)
{
    const QString link = QStringLiteral("<a href='http://lab/x'>http://lab/x</a>");
    // The link arrives with its markup intact: roomLine() neither escapes nor cuts, so received
    // text has to pass through cutBody() beforehand.
    EXPECT_EQ(ChatRoomModel::roomLine(QStringLiteral("bob@lab"), link, QStringLiteral("#16569e"), QStringLiteral("says:")),
              QStringLiteral("&nbsp<font color='black'>bob@lab says:</font><br><font color='#16569e'><b>&nbsp&nbsp&nbsp")
                  + link + QStringLiteral("</b></font><br>"));
}

TEST(ChatRoomModelTest, ReceivedBodiesKeepOnlyTheMarkupThePanesShow)
{
    struct Case {
        const char* body;
        const char* shown;
    };
    for (const Case& c : {
             // Allowed tags come out in lower case with single quotes. A link whose scheme is
             // refused, or which has a further attribute, loses its opening tag, but its text and
             // closing tag stay. A < that starts no tag becomes &lt;, while entities already
             // written are not escaped twice.
             Case{"<b>bold</b> <i>it</i> <u>u</u><br>next&nbsp;x", "<b>bold</b> <i>it</i> <u>u</u><br>next&nbsp;x"},
             Case{"<B>up</B><BR/>", "<b>up</b><br>"},
             Case{"<a href='https://lab/a'>a</a>", "<a href='https://lab/a'>a</a>"},
             Case{"<a href=\"mailto:bob@lab\">m</a>", "<a href='mailto:bob@lab'>m</a>"},
             Case{"<a href='javascript:alert(1)'>x</a>", "x</a>"},
             Case{"<a href='file:///etc/passwd'>f</a>", "f</a>"},
             Case{"<a href='http://x' onclick='y'>z</a>", "z</a>"},
             Case{"<img src='http://evil/p.png'>", ""},
             Case{"<script>alert(1)</script>", "alert(1)"},
             Case{"<font color='red'>red</font>", "red"},
             Case{"a < b and c > d", "a &lt; b and c > d"},
             Case{"fish & chips &amp; &lt;tag&gt; &quot;", "fish &amp; chips &amp; &lt;tag&gt; &quot;"},
             Case{"unclosed <b", "unclosed &lt;b"},
             Case{"<<b>x</b>", "&lt;<b>x</b>"},
         }) {
        EXPECT_EQ(ChatRoomModel::cutBody(QString::fromLatin1(c.body)), QString::fromLatin1(c.shown)) << c.body;
    }
}

}  // namespace
