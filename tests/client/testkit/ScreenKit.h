#pragma once

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

namespace kvtest {

// The offscreen platform's screens are fixed when the program starts, so a
// test of window placement runs its body again in a child process of this
// binary, once per screen layout (each a list of screen rectangles). In the
// parent it runs the children, fails the test for a child that fails, and
// returns false; in the child it returns true and the test body runs there.
inline bool onScreens(const QList<QList<QRect>>& layouts)
{
    static const char* const variable = "KV_TEST_SCREENS";
    if (qEnvironmentVariableIsSet(variable)) {
        const QString layout = qEnvironmentVariable(variable);
        QStringList shown;
        for (const QScreen* s : QGuiApplication::screens())
            shown << QStringLiteral("%1,%2,%3x%4").arg(s->geometry().x()).arg(s->geometry().y())
                         .arg(s->geometry().width()).arg(s->geometry().height());
        EXPECT_EQ(shown.join(u' '), layout) << "the platform did not take the screens";
        return shown.join(u' ') == layout;
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    for (const QList<QRect>& screens : layouts) {
        QStringList names;
        QStringList entries;
        for (const QRect& r : screens) {
            names << QStringLiteral("%1,%2,%3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            entries << QStringLiteral(R"({"name": "s%1", "x": %2, "y": %3, "width": %4, "height": %5})")
                           .arg(entries.size()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        const QString layout = names.join(u' ');
        const QString config = workDir() + QStringLiteral("/screens-") + QString::number(qHash(layout)) + QStringLiteral(".json");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << config.toStdString();
            return false;
        }
        file.write((QStringLiteral(R"({"screens": [)") + entries.join(QStringLiteral(", ")) + QStringLiteral("]}")).toUtf8());
        file.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QString::fromLatin1(variable), layout);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        const bool ended = child.waitForFinished(120000);
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_TRUE(ended) << layout.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << "on screens " << layout.toStdString() << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
    }
    return false;
}

}  // namespace kvtest
