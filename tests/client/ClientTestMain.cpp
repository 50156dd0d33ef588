// Main of the window tests: as the shared test main, but with a widget
// application on the offscreen platform.
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/SystemProperties.h"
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
    // What the starting executable supplies: the windows name their images after the product.
    const char* product[][2] = {{"kv.company", "plexavian"}, {"kv.product", "brevo"}, {"kv.version", "5.0"},
                                {"kv.minorversion", "0"}, {"kv.build", "1"}};
    for (const auto& [name, value] : product)
        kv::SystemProperties::set(QLatin1String(name), QLatin1String(value));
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
