#include "util/Logging.h"
#include "util/SecretMask.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <log4cxx/logmanager.h>

#include <gtest/gtest.h>

namespace {

TEST(LoggingTest, BuiltInConfigurationWritesTheThreeFilesUnderLog)
{
    ASSERT_TRUE(kv::logging::configure());
    auto own = kv::logging::getLogger("LoggingTest");
    KV_LOG_INFO(own, QStringLiteral("hello from the test"));
    KV_LOG_DEBUG(own, "below the threshold");
    KV_LOG_INFO(kv::logging::commandLogger(), kv::SecretMask::mask(QStringLiteral("enable secret orchid"), 2));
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

}  // namespace
