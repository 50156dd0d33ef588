// Shared main of every test binary: a Qt core application (for timers and
// resources), a UTF-8 locale, logging into a capture, and a private working
// directory and home folder for this process.
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ThreadOwner.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace kvtest {
void setDirs(const QString& work, const QString& home);
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    // A call into the model from a thread that does not own it fails the test.
    kv::ThreadOwner::setChecksEnabled(true);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QCoreApplication app(argc, argv);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kvtest-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString work = root.path() + QStringLiteral("/work");
    const QString home = root.path() + QStringLiteral("/home");
    QDir().mkpath(work);
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
    QDir::setCurrent(work);
    kvtest::setDirs(work, home);

    kvtest::LogCapture::installGlobal();
    return RUN_ALL_TESTS();
}
