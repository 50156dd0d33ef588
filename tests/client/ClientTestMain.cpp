// Main of the window tests: as the shared test main, but with a widget
// application on the offscreen platform.
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/ThreadOwner.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace kvtest {
void setDirs(const QString& work, const QString& home);
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    kv::ThreadOwner::setChecksEnabled(true);
    QApplication app(argc, argv);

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
