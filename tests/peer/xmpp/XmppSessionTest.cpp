// The messaging session against the test server: signing in, a refused
// sign-in that shows and logs no password.
#include "XmppTestKit.h"

#include "peer/XMPPException.h"
#include "support/LogCapture.h"
#include "util/ConfluoResources.h"

using kv::ConfluoResources;
using kv::XMPP;
using kv::XMPPException;

namespace kvtest {
namespace {

class XmppSessionTest : public XmppTest {};

TEST_F(XmppSessionTest, SignsInOverTlsWithTheServersCertificate)
{
    const QString alice = newUser(QStringLiteral("alice"), QStringLiteral("pw-alice"));
    XMPP session;
    EXPECT_FALSE(session.isConnectedAndLoggedIn());
    session.login(alice, QStringLiteral("pw-alice"));
    EXPECT_TRUE(session.isConnected());
    EXPECT_TRUE(session.isLoggedIn());
    EXPECT_EQ(session.getUser(), alice + QStringLiteral("@localhost"));
    EXPECT_EQ(session.getAddress(), alice + QStringLiteral("@localhost/") + session.getResource());

    LogCapture::clear();
    session.login(alice, QStringLiteral("pw-alice"));
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Already logged into server ...")));

    EXPECT_TRUE(session.disconnect());
    EXPECT_FALSE(session.isConnected());
    EXPECT_FALSE(session.isLoggedIn());
    // A new sign-in opens a new connection.
    session.login(alice, QStringLiteral("pw-alice"));
    EXPECT_TRUE(session.isConnectedAndLoggedIn());
}

TEST_F(XmppSessionTest, RefusedSignInShowsAndLogsNoPassword)
{
    const QString bob = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    // The protocol log is on: it must mask what the sign-in sends.
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_DEBUG, QStringLiteral("true"), false);
    LogCapture::clear();
    const QString wrong = QStringLiteral("Wr0ngSecret");
    XMPP session;
    QString text;
    try {
        session.login(bob, wrong);
        ADD_FAILURE() << "signed in with a wrong password";
    } catch (const XMPPException& e) {
        text = e.getMessage();
    }
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_DEBUG, QStringLiteral("false"), false);
    EXPECT_EQ(text, QStringLiteral("The server did not accept the user name or password."));
    EXPECT_FALSE(session.isLoggedIn());
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Problem logging into to server ... name='")
                                                                  + bob + QStringLiteral("' resource='")));
    EXPECT_TRUE(LogCapture::containsText(QStringLiteral("<auth ")));  // the protocol log was written
    EXPECT_FALSE(LogCapture::containsText(wrong));
    EXPECT_FALSE(text.contains(wrong));
    EXPECT_FALSE(server_->allWritten().contains(wrong.toUtf8()));
}

TEST_F(XmppSessionTest, ServerWithAnUntrustedCertificateIsRefused)
{
    const QString carol = newUser(QStringLiteral("carol"), QStringLiteral("pw-carol"));
    // The system's authorities do not know the test server's certificate.
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_CA_FILE, QString(), false);
    XMPP session;
    EXPECT_THROW(session.login(carol, QStringLiteral("pw-carol")), XMPPException);
    EXPECT_FALSE(session.isLoggedIn());
    EXPECT_TRUE(LogCapture::containsText(QStringLiteral("certificate is not accepted")));
}

}  // namespace
}  // namespace kvtest
