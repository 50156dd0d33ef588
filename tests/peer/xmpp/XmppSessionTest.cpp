// The messaging session against the test server: signing in, a refused
// sign-in that shows and logs no password.
#include "XmppTestKit.h"

#include "peer/XMPPException.h"
#include "support/LogCapture.h"
#include "util/ConfluoResources.h"

#include <QElapsedTimer>

#include <log4cxx/logger.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A server that is not there, and one that takes the connection but never
// answers: each sign-in ends with its failure, the second at the time-out.
TEST_F(XmppSessionTest, UnreachableAndSilentServersFailTheSignInInTime)
{
    // A port that listens but is never served, and a port nobody listens on.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int silentPort = ntohs(address.sin_port);
    const int closedPort = portNobodyListensOn();

    struct Case {
        int port;
        const char* failure;
    };
    const Case cases[] = {{closedPort, "The server refused the connection."},
                          {silentPort, "The server did not answer in time."}};
    ConfluoResources& r = ConfluoResources::getInstance();
    r.add(ConfluoResources::CONFLUO_CONNECT_TIMEOUT, QStringLiteral("500"), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        r.add(ConfluoResources::CONFLUO_PORT, QString::number(c.port), false);
        QElapsedTimer clock;
        clock.start();
        XMPP session;
        try {
            session.login(QStringLiteral("nobody"), QStringLiteral("pw-nobody"));
            ADD_FAILURE() << "signed in";
        } catch (const XMPPException& e) {
            EXPECT_EQ(e.getMessage(), QString::fromLatin1(c.failure));
        }
        EXPECT_FALSE(session.isConnected());
        EXPECT_LT(clock.elapsed(), 5000);
    }
    ::close(silent);
}

TEST_F(XmppSessionTest, RegistersAnAccountInBandAndRefusesATakenName)
{
    static int n = 0;
    const QString name = QStringLiteral("dave%1x%2").arg(n++).arg(server_->port());
    XMPP session;
    session.createAccount(name, QStringLiteral("pw-dave"), QStringLiteral("dave@example.org"));
    // A registration always ends disconnected; signing in is the caller's next step.
    EXPECT_FALSE(session.isConnected());
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Successfully created an account for ") + name));
    session.login(name, QStringLiteral("pw-dave"));
    EXPECT_TRUE(session.isConnectedAndLoggedIn());
    session.disconnect();

    XMPP other;
    try {
        other.createAccount(name, QStringLiteral("another"), QStringLiteral("e@example.org"));
        ADD_FAILURE() << "registered a taken name";
    } catch (const XMPPException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Username already taken"));
        EXPECT_EQ(e.getCode(), XMPP::XMPP_ERROR_USER_EXISTS);
    }
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral("pw-dave")));
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral("another")));
}

// What goes out for each priority: the protocol's default 0 (the library
// always writes one) at 0 and below, the protocol's maximum for 128, and
// nothing at all above 128.
TEST_F(XmppSessionTest, PresencePriorityGoesOutWithinTheProtocolsRange)
{
    const QString erin = newUser(QStringLiteral("erin"), QStringLiteral("pw-erin"));
    // The program's logging starts at INFO: the switch alone brings out the
    // protocol lines.
    const log4cxx::LoggerPtr root = log4cxx::Logger::getRootLogger();
    root->setLevel(log4cxx::Level::getInfo());
    struct RestoreLevel {
        log4cxx::LoggerPtr logger;
        ~RestoreLevel() { logger->setLevel(log4cxx::Level::getDebug()); }
    } restore{root};
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_DEBUG, QStringLiteral("true"), false);
    XMPP session;
    session.login(erin, QStringLiteral("pw-erin"));
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_DEBUG, QStringLiteral("false"), false);
    struct Case {
        int priority;
        const char* status;
        const char* sent;
    };
    // 0 and below go out without a priority (the manager always passes -1).
    const Case cases[] = {{128, "s128", "<priority>127</priority>"}, {5, "s5", "<priority>5</priority>"},
                          {0, "s0", nullptr}, {-1, "s-1", nullptr}, {-5, "s-5", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        LogCapture::clear();
        session.sendMyPresence(XMPP::PresenceType::Available, QString::fromLatin1(c.status), c.priority,
                               XMPP::PresenceMode::Away);
        const QString status = QStringLiteral("<status>") + QString::fromLatin1(c.status) + QStringLiteral("</status>");
        ASSERT_TRUE(waitUntil([&] { return LogCapture::containsText(status); }));
        QString line;
        for (const QString& l : LogCapture::lines())
            if (l.contains(status))
                line = l;
        EXPECT_TRUE(line.contains(QStringLiteral("<show>away</show>"))) << line.toStdString();
        if (c.sent)
            EXPECT_TRUE(line.contains(QString::fromLatin1(c.sent))) << line.toStdString();
        else
            EXPECT_FALSE(line.contains(QStringLiteral("<priority>"))) << line.toStdString();
    }
    EXPECT_THROW(session.sendMyPresence(XMPP::PresenceType::Available, QStringLiteral("s129"), 129, std::nullopt),
                 std::invalid_argument);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// The same account signed in from another place: the server ends the first
// session, which is told so (and logs it) rather than blaming the connection.
TEST_F(XmppSessionTest, ASignInElsewhereEndsTheSessionAndSaysSo)
{
    const QString user = newUser(QStringLiteral("twice"), QStringLiteral("pw-t"));
    auto first = signedIn(user, QStringLiteral("pw-t"));
    bool lost = false;
    first->setConnectionLostHandler([&] { lost = true; });
    EXPECT_FALSE(first->lostToASignInElsewhere());
    LogCapture::clear();
    auto second = signedIn(user, QStringLiteral("pw-t"));
    ASSERT_TRUE(waitUntil([&] { return lost; }, 10000));
    EXPECT_TRUE(first->lostToASignInElsewhere());
    EXPECT_TRUE(LogCapture::containsText(QStringLiteral("signed in from another place")));
    EXPECT_TRUE(second->isConnectedAndLoggedIn());
    EXPECT_FALSE(second->lostToASignInElsewhere());
}

}  // namespace
}  // namespace kvtest
