/*
 * Checks the parsing of mail addresses, the helpers for attachment names and header text, and the
 * sending of mail from end to end. The helpers are compared with literal values, while sending
 * runs against a Python SMTP child process started once for its suite. Test and server meet in a
 * directory: the server writes its port to mail/ready, and the mails it takes are read back from
 * there as .eml files. Before a test of that suite runs, the directory is emptied and MailUtil
 * gets that test's own trace streams, so what is found there comes from its own sends.
 */
#include "util/MailAddress.h"
#include "util/MailUtil.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sstream>

namespace kv {
namespace {

TEST(MailAddressTest, StrictSingleAddress)
{
    // The pairs hold the input and the bare address expected from it. Outer blanks and a display
    // name fall away, but a quoted local part keeps its quotes. The comma in "Lee, Ann" stands
    // inside quotes and so does not start a second address.
    const std::pair<QString, QString> good[] = {
        {QStringLiteral("ann@example.com"), QStringLiteral("ann@example.com")},
        {QStringLiteral("  ann.b@mail.example.com "), QStringLiteral("ann.b@mail.example.com")},
        {QStringLiteral("Ann Lee <ann@example.com>"), QStringLiteral("ann@example.com")},
        {QStringLiteral("\"Lee, Ann\" <ann@example.com>"), QStringLiteral("ann@example.com")},
        {QStringLiteral("\"a b\"@example.com"), QStringLiteral("\"a b\"@example.com")},
        {QStringLiteral("ann@[10.0.0.1]"), QStringLiteral("ann@[10.0.0.1]")},
    };
    for (const auto& [text, address] : good)
        EXPECT_EQ(MailAddress::parseSingle(text), address) << text.toStdString();
    // Nothing is repaired or cut down to a usable part. The last but one text would put a Bcc line
    // into the header if the part after the line break were let through, and two addresses are
    // refused because exactly one is asked for.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("ann"), QStringLiteral("ann@"),
                               QStringLiteral("@example.com"), QStringLiteral("a@b@c"),
                               QStringLiteral("ann@example.com, bob@example.com"), QStringLiteral("ann@ex..com"),
                               QStringLiteral("Ann <ann@example.com"), QStringLiteral("ann@example.com\r\nBcc: x@y"),
                               QStringLiteral("a(b)@example.com")})
        EXPECT_FALSE(MailAddress::parseSingle(bad)) << bad.toStdString();

    // The trailing comma leaves an empty entry, which is skipped, so three pieces give two
    // addresses.
    EXPECT_EQ(MailAddress::parseList(QStringLiteral("ann@example.com, Bob <bob@example.com>,")),
              QStringList({QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com")}));
    // Separators alone hold no address, and that is a failure rather than an empty list.
    EXPECT_FALSE(MailAddress::parseList(QStringLiteral(" , ")));
    // One bad entry fails the whole list; the good address before it is not returned on its own.
    EXPECT_FALSE(MailAddress::parseList(QStringLiteral("ann@example.com, nobody")));
}

TEST(MailUtilTest, NamesAndHeaders)
{
    // Both kinds of slash end a directory part, whatever the platform the test runs on, because a
    // stored path may come from another system.
    EXPECT_EQ(MailUtil::attachmentName(QStringLiteral("C:\\Users\\ann\\labs\\net1.pxm")), QStringLiteral("net1.pxm"));
    EXPECT_EQ(MailUtil::attachmentName(QStringLiteral("log\\kv.log")), QStringLiteral("kv.log"));
    EXPECT_EQ(MailUtil::attachmentName(QStringLiteral("/home/ann/net1.pxm")), QStringLiteral("net1.pxm"));
    EXPECT_EQ(MailUtil::attachmentName(QStringLiteral("net1.pxm")), QStringLiteral("net1.pxm"));
    // The line break becomes a single space, so "Bcc:" stays part of the text and cannot begin a
    // header line.
    EXPECT_EQ(MailUtil::headerText(QStringLiteral("Report - Ann\r\nBcc: x@y")), QByteArray("Report - Ann Bcc: x@y"));
    // Text beyond ASCII becomes an encoded word: the accented letter is two bytes in UTF-8, so the
    // four letters are five bytes, and those are what the Base64 part holds.
    EXPECT_EQ(MailUtil::headerText(QStringLiteral("caf\u00e9")), QByteArray("=?UTF-8?B?Y2Fmw6k=?="));
    // A port after the address does not change the answer.
    EXPECT_TRUE(MailUtil::isLoopback(QStringLiteral("127.0.0.1:2525")));
    EXPECT_TRUE(MailUtil::isLoopback(QStringLiteral("localhost")));
    EXPECT_FALSE(MailUtil::isLoopback(QStringLiteral("mail.example.com")));
}

// A real SMTP server on the loopback that wants a login and stores each mail.
class MailServerTest : public ::testing::Test {
protected:
    // Serves both as the login name given to the server and as the sender of the mails that should
    // go through.
    static constexpr const char* kUser = "support@example.com";
    static constexpr const char* kPassword = "s3cr3t-Pa55";

    // Runs once, before the first test. started_ turns true only at the very end, after a port
    // other than 0 has been read and the ready file removed, so an early return or a timeout
    // leaves it false.
    static void SetUpTestSuite()
    {
        // A server that does not start fails every test of the suite in SetUp:
        // an assertion here would only mark them skipped.
        dir_ = kvtest::workDir() + QStringLiteral("/smtp");
        // A ready file left by an earlier run would end the wait below at once and hand over an
        // old port, so the directory is cleared before the server starts.
        QDir(dir_).removeRecursively();
        QDir().mkpath(dir_ + QStringLiteral("/mail"));
        server_ = new QProcess;
        // The server's output goes straight to the test's own output, so no pipe has to be drained
        // while the tests run.
        server_->setProcessChannelMode(QProcess::ForwardedChannels);
        server_->start(QStringLiteral("/usr/bin/python3"),
                       {kvtest::sourcePath(QStringLiteral("tests/util/mail/smtpserver.py")),
                        dir_ + QStringLiteral("/mail"), QString::fromLatin1(kUser),
                        QString::fromLatin1(kPassword)});
        if (!server_->waitForStarted(10000))
            return;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(dir_ + QStringLiteral("/mail/ready")) && waited.elapsed() < 20000
               && server_->state() != QProcess::NotRunning)
            QThread::msleep(50);
        // The server picks its port and tries another if a parallel test takes it first.
        QFile ready(dir_ + QStringLiteral("/mail/ready"));
        // A file that does not open leaves port_ at 0, and toUShort gives 0 for text that is no
        // port number, so either case counts as not started.
        if (ready.open(QIODevice::ReadOnly))
            port_ = ready.readAll().trimmed().toUShort();
        ready.close();
        started_ = port_ != 0 && ready.remove();
    }

    static void TearDownTestSuite()
    {
        // The process is ended and waited for before its QProcess is deleted.
        if (server_) {
            server_->kill();
            server_->waitForFinished(5000);
            delete server_;
            server_ = nullptr;
        }
        // MailUtil still holds the addresses of streams inside the last test's fixture, which no
        // longer exists here, so they are taken back.
        MailUtil::setStreams(nullptr, nullptr);
    }

    void SetUp() override
    {
        // FAIL returns from SetUp, and gtest then leaves out the test body, so no test sends to
        // port 0.
        if (!started_)
            FAIL() << "the SMTP server did not start";
        // Mails of an earlier test would spoil the exact counts checked later.
        for (const QString& name : QDir(dir_ + QStringLiteral("/mail")).entryList(QDir::Files))
            QFile::remove(dir_ + QStringLiteral("/mail/") + name);
        out_.str({});
        err_.str({});
        MailUtil::setStreams(&out_, &err_);
    }

    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }

    // Recipients, subject and body are fixed. One recipient is bare and one has a display name, so
    // a send also covers the list parsing.
    MailUtil::Result send(const QString& from, const QString& password, const QStringList& files)
    {
        return MailUtil::send(host(), QStringLiteral("help@example.com, Desk <desk@example.com>"), from, password,
                              QStringLiteral("Plexavian Problem Report - Ann"), QStringLiteral("Name: Ann\nIt broke."),
                              files);
    }

    // Returns the stored mails in order of file name. Other files in the directory are not
    // counted.
    QStringList mails() const
    {
        QStringList texts;
        for (const QString& name : QDir(dir_ + QStringLiteral("/mail")).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile f(dir_ + QStringLiteral("/mail/") + name);
            if (f.open(QIODevice::ReadOnly))
                texts << QString::fromUtf8(f.readAll());
        }
        return texts;
    }

    // Writes beside the mail directory, not into it, so the files are neither counted as mails nor
    // removed by SetUp.
    QString file(const QString& name, const QByteArray& content) const
    {
        const QString path = dir_ + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // Searches for the password as it stands and in the two Base64 forms in which SMTP logins
    // carry it: alone, as in AUTH LOGIN, and joined with the user name, as in AUTH PLAIN.
    void expectNoSecretInTrace() const
    {
        const std::string trace = out_.str() + err_.str();
        EXPECT_EQ(trace.find(kPassword), std::string::npos);
        // The length must be given, since a zero byte would otherwise end the literal at once and
        // leave an empty array.
        const QByteArray plain = QByteArray("\0", 1) + kUser + QByteArray("\0", 1) + kPassword;
        EXPECT_EQ(trace.find(plain.toBase64().toStdString()), std::string::npos);
        EXPECT_EQ(trace.find(QByteArray(kPassword).toBase64().toStdString()), std::string::npos);
    }

    static inline quint16 port_ = 0;
    static inline QString dir_;
    static inline QProcess* server_ = nullptr;
    static inline bool started_ = false;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(MailServerTest, MailCarriesTheReportAndTheFiles)
{
    // On Unix a backslash is an ordinary character, so this makes one file whose name contains it.
    // The mail must still call it kv.log.
    const QString log = file(QStringLiteral("log\\kv.log"), "line one\n");
    const QString net = file(QStringLiteral("lab1.pxm"), "<network/>");
    const MailUtil::Result result = send(QString::fromLatin1(kUser), QString::fromLatin1(kPassword), {log, net});
    EXPECT_TRUE(result.sent) << result.error.toStdString() << err_.str();
    EXPECT_NE(out_.str().find("Message sent OK."), std::string::npos);
    expectNoSecretInTrace();
    const QStringList received = mails();
    ASSERT_EQ(received.size(), 1);
    const QString& mail = received.first();
    for (const char* expected : {"X-Envelope-From: support@example.com", "X-Envelope-To: help@example.com,desk@example.com",
                                 "Subject: Plexavian Problem Report - Ann", "X-Mailer: Plexavian Email",
                                 "From: support@example.com", "multipart/mixed", "filename=\"kv.log\"",
                                 "filename=\"lab1.pxm\"", "It broke.", "Date: "})
        EXPECT_TRUE(mail.contains(QLatin1String(expected))) << expected;
    // Attachments keep the order in which they were passed.
    EXPECT_LT(mail.indexOf(QLatin1String("kv.log")), mail.indexOf(QLatin1String("lab1.pxm")));
}

TEST_F(MailServerTest, WithoutFilesOnlyTheText)
{
    EXPECT_TRUE(send(QString::fromLatin1(kUser), QString::fromLatin1(kPassword), {}).sent) << err_.str();
    const QStringList received = mails();
    ASSERT_EQ(received.size(), 1);
    EXPECT_FALSE(received.first().contains(QLatin1String("filename=")));
    EXPECT_TRUE(received.first().contains(QLatin1String("Name: Ann")));
}

TEST_F(MailServerTest, FailuresSendNothingAndSaySo)
{
    struct Case {
        QString from;
        QString password;
        QStringList files;
    };
    // Each case spoils one thing and keeps the rest good: a file that does not exist, a sender
    // field with two addresses, and a password the server does not accept.
    const Case cases[] = {
        {QString::fromLatin1(kUser), QString::fromLatin1(kPassword), {dir_ + QStringLiteral("/missing.pxm")}},
        {QStringLiteral("a@example.com, b@example.com"), QString::fromLatin1(kPassword), {}},
        {QString::fromLatin1(kUser), QStringLiteral("wrong-password"), {}},
    };
    for (const Case& c : cases) {
        out_.str({});
        err_.str({});
        const MailUtil::Result result = send(c.from, c.password, c.files);
        EXPECT_FALSE(result.sent) << c.from.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        // The error must not repeat the password that was tried, which in the last case is the
        // wrong one.
        EXPECT_FALSE(result.error.contains(c.password));
        EXPECT_EQ(out_.str().find("Message sent OK."), std::string::npos);
        EXPECT_NE(err_.str().find("Unable to send the mail"), std::string::npos);
        expectNoSecretInTrace();
    }
    // Looked at once after the loop, as a mail left by any of the cases would still be lying
    // there.
    EXPECT_TRUE(mails().isEmpty());
    // A server that cannot be reached is a failure too, not a freeze.
    EXPECT_FALSE(MailUtil::send(QStringLiteral("127.0.0.1:1"), QStringLiteral("help@example.com"),
                                QString::fromLatin1(kUser), QString::fromLatin1(kPassword), QStringLiteral("s"),
                                QStringLiteral("b"), QStringList{})
                     .sent);
}

}  // namespace
}  // namespace kv
