/*
 * Checks the logging set-up by running it for real and reading back what lands on disk, and checks
 * the text filter that makes hidden characters visible. The first two tests configure logging
 * under the working directory, log through the macros and then judge the files or the process exit
 * status. The size-limit test does this in a forked child, because a lowered file-size limit and a
 * fatal signal would otherwise hit the test runner itself. The last test is a plain table of
 * inputs and expected texts.
 */
#include "util/Logging.h"
#include "util/SecretMask.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <log4cxx/logmanager.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(LoggingTest, BuiltInConfigurationWritesTheThreeFilesUnderLog)
{
    ASSERT_TRUE(kv::logging::configure());
    auto own = kv::logging::getLogger("LoggingTest");
    KV_LOG_INFO(own, QStringLiteral("hello from the test"));
    KV_LOG_DEBUG(own, "below the threshold");
    KV_LOG_INFO(kv::logging::commandLogger(), kv::SecretMask::mask(QStringLiteral("enable secret orchid"), 2));
    // Shutdown closes the appenders, so what was logged is in the files before they are read
    // below.
    log4cxx::LogManager::shutdown();

    const QByteArray kv = kvtest::readFile(QStringLiteral("log/kv.log"));
    EXPECT_TRUE(kv.contains(" INFO  LoggingTest."));
    EXPECT_TRUE(kv.contains(" - hello from the test"));
    EXPECT_FALSE(kv.contains("below the threshold"));
    EXPECT_FALSE(kv.contains("enable secret"));  // command lines go to their own file only

    const QByteArray cmds = kvtest::readFile(QStringLiteral("log/kvcmds.log"));
    EXPECT_TRUE(cmds.contains("  enable secret *****"));
    EXPECT_FALSE(cmds.contains("orchid"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("log/kvpacket.log")));
    EXPECT_EQ(kvtest::readFile(QStringLiteral("log/kvpacket.log")).size(), 0);
}

// A lab machine's file-size limit below the log's size: the program starts
// with the default signal action, configures logging and logs, and goes on;
// the lines past the limit are lost, the program is not.
TEST(LoggingTest, ALogPastTheFileSizeLimitCostsLinesNotTheProgram)
{
    const QString folder = kvtest::workDir() + QStringLiteral("/size-limit");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/log")));
    // The log starts at 204801 bytes, about twice the 102400-byte limit set in the child, so an
    // appended line is already past it.
    kvtest::writeFile(folder + QStringLiteral("/log/kv.log"), QByteArray(200 * 1024, 'x') + '\n');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process. Setting it before configure() means that
        // survival has to come from the code under test, not from a disposition inherited from the
        // runner.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{100 * 1024, 100 * 1024};
        if (chdir(folder.toLocal8Bit().constData()) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        if (!kv::logging::configure())
            _exit(4);
        auto own = kv::logging::getLogger("LoggingTest");
        for (int i = 0; i < 3; ++i)
            KV_LOG_INFO(own, QStringLiteral("a line past the limit"));
        // _exit skips the runner's exit handlers and buffered output that the child copied at the
        // fork. Codes 3 and 4 tell a failed set-up from a failed configure().
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(LoggingTest, VisibleShowsHiddenCodePointsAndKeepsTheRest)
{
    // Control characters, tab included, become <U+XXXX>, while a valid surrogate pair such as
    // U+1F600 stays whole and a lone half is shown.
    const struct {
        QString in;
        const char* out;
    } rows[] = {
        {QStringLiteral("hostname ab\u202Edc"), "hostname ab<U+202E>dc"},
        {QStringLiteral("a\u200Bb\u2028c\u2029d"), "a<U+200B>b<U+2028>c<U+2029>d"},
        {QStringLiteral("bell\x07 tab\t"), "bell<U+0007> tab<U+0009>"},
        {QString::fromUcs4(U"x\U0001F600y\uFFFFz"), "x\xF0\x9F\x98\x80y<U+FFFF>z"},
        {QStringLiteral("caf\u00E9 ping 10.0.0.1"), "caf\xC3\xA9 ping 10.0.0.1"},
        {QString(QChar(0xD800)) + QStringLiteral("!"), "<U+D800>!"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(kv::logging::visible(row.in), QString::fromUtf8(row.out)) << row.out;
}

}  // namespace
