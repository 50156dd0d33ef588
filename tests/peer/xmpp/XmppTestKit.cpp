/*
 * Each test gets its settings pointed at one shared server and a poster of its own, and then
 * builds accounts, sessions and contacts through the helpers here. newUser uses server_, so it
 * needs a SetUp that found a server. Waiting pumps the event loop on the calling thread instead of
 * blocking it.
 */
#include "XmppTestKit.h"

#include "util/ConfluoResources.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

void XmppTest::SetUp()
{
    QString error;
    server_ = sharedProsody(&error);
    if (!server_) {
        if (qEnvironmentVariableIsSet("KV_XMPP_REQUIRED"))
            FAIL() << "no test server: " << error.toStdString();
        GTEST_SKIP() << "no test server: " << error.toStdString();
    }
    // TearDown leaves these settings in place. Each SetUp that finds a server writes all four
    // again, so a port or time-out changed by one test does not reach the next.
    kv::ConfluoResources& r = kv::ConfluoResources::getInstance();
    r.add(kv::ConfluoResources::CONFLUO_DOMAIN, QString::fromLatin1(ProsodyServer::kDomain), false);
    r.add(kv::ConfluoResources::CONFLUO_PORT, QString::number(server_->port()), false);
    r.add(kv::ConfluoResources::CONFLUO_CA_FILE, server_->caFile(), false);
    r.add(kv::ConfluoResources::CONFLUO_CONNECT_TIMEOUT, QStringLiteral("10000"), false);
    poster_ = std::make_unique<kv::QtPoster>();
    kv::UiThread::setPoster(poster_.get());
}

void XmppTest::TearDown()
{
    // GoogleTest also calls this after a skipped or failed SetUp, when poster_ is still null. The
    // pointer is withdrawn before its object is destroyed, so UiThread never holds a dangling one.
    kv::UiThread::setPoster(nullptr);
    poster_.reset();
}

QString XmppTest::newUser(const QString& base, const QString& password)
{
    // One counter serves all base names: "alice" then "bob" in a fresh process give alice0 and
    // bob1.
    static std::atomic<int> counter{0};
    const QString name = base + QString::number(counter++);
    QString error;
    EXPECT_TRUE(server_->addUser(name, password, &error)) << error.toStdString();
    return name;
}

std::unique_ptr<kv::XMPP> XmppTest::signedIn(const QString& user, const QString& password)
{
    auto session = std::make_unique<kv::XMPP>();
    session->login(user, password);
    return session;
}

bool XmppTest::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // The condition gets one last look, since it may have come true after the loop tested it.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        QThread::msleep(2);
    }
    return true;
}

int XmppTest::portNobodyListensOn()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left 0, so the kernel picks a free one and getsockname reads it back. Closing
    // the socket then frees it without listen ever being called.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                       && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    EXPECT_TRUE(bound);
    return ntohs(address.sin_port);
}

void XmppTest::befriend(kv::XMPP& a, kv::XMPP& b)
{
    // Both handlers must be in place before the first addEntry, because the requests are answered
    // while waitUntil pumps events.
    a.setSubscriptionRequestHandler([&a](const QString& from) { a.answerSubscription(from, true); });
    b.setSubscriptionRequestHandler([&b](const QString& from) { b.answerSubscription(from, true); });
    a.addEntry(b.getUser(), QStringLiteral("b"), QStringLiteral("Contacts"));
    // A failed ASSERT returns from befriend only, so a caller that goes on must check
    // HasFatalFailure.
    ASSERT_TRUE(waitUntil([&] { return a.getSubscription(b.getUser()) == QLatin1String("to"); }));
    b.addEntry(a.getUser(), QStringLiteral("a"), QStringLiteral("Contacts"));
    ASSERT_TRUE(waitUntil([&] {
        return a.getSubscription(b.getUser()) == QLatin1String("both")
               && b.getSubscription(a.getUser()) == QLatin1String("both");
    }));
}

}  // namespace kvtest
