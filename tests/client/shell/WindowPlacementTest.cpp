// Windows open whole on the screen they open on, centred once their size is
// known. Each screen size runs this binary again on an offscreen screen of
// that size.
#include "client/shell/HowToHelpUI.h"
#include "client/shell/ReportProblemDialog.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const char* const kOnScreenVariable = "KV_PLACEMENT_SCREEN";

std::string rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window lies inside the screen's free area, centred on it across (or at its left edge).
void expectWhole(QWidget* w, bool centredAcross, const char* what)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << what;
    QCoreApplication::processEvents();
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << what << ": " << rect(frame) << " on " << rect(area);
    EXPECT_LE(std::abs((area.center().y() - frame.center().y())), 1) << what << ": " << rect(frame);
    if (centredAcross)
        EXPECT_LE(std::abs((area.center().x() - frame.center().x())), 1) << what << ": " << rect(frame);
    else
        EXPECT_EQ(frame.left(), area.left()) << what;
}

}  // namespace

TEST(WindowPlacementTest, WindowsOpenWholeAndCentredOnScreensDownTo1024x768)
{
    if (qEnvironmentVariableIsSet(kOnScreenVariable)) {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        ASSERT_EQ(QString::number(screen.width()) + u'x' + QString::number(screen.height()),
                  qEnvironmentVariable(kOnScreenVariable));
        QPointer<ReportProblemDialog> form = new ReportProblemDialog(nullptr);
        form->show();
        expectWhole(form, true, "problem report form");
        delete form.data();
        HowToHelpUI::showWindow();
        ASSERT_TRUE(HowToHelpUI::current());
        expectWhole(HowToHelpUI::current(), false, "How do I");
        HowToHelpUI::current()->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    for (const QSize& screen : {QSize(1024, 768), QSize(1366, 768), QSize(1600, 1000)}) {
        const QString size = QString::number(screen.width()) + u'x' + QString::number(screen.height());
        const QString config = kvtest::workDir() + QStringLiteral("/screen-") + size + QStringLiteral(".json");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                       .arg(screen.width())
                       .arg(screen.height())
                       .toUtf8());
        file.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QString::fromLatin1(kOnScreenVariable), size);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowPlacementTest.*")});
        ASSERT_TRUE(child.waitForFinished(60000)) << size.toStdString();
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << size.toStdString() << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
    }
}
