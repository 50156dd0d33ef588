// The report pages' result marks come from where the program is installed,
// whatever folder it was started from.
#include "client/assessment/AssessmentReportPage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv;

// Starts the program's report writer from a different folder and checks that the three images
// beside the pages match, byte for byte, those under KV_WORKING_DIR.
TEST(ReportImagesTest, TheResultMarksAreCopiedWhereverTheProgramWasStarted)
{
    const QString before = QDir::currentPath();
    const QString elsewhere = kvtest::workDir() + QStringLiteral("/started-elsewhere");
    const QString reports = kvtest::workDir() + QStringLiteral("/reports");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    AssessmentReportPage({}, QStringLiteral("2026-12-28")).writeAll(reports);
    // The current directory belongs to the whole process. It is put back before the checks, since
    // a failing ASSERT returns at once and would leave later tests in the wrong folder.
    QDir::setCurrent(before);
    for (const char* image : {"examora_enabled.png", "greencheck.gif", "redx.gif"}) {
        const QString copied = reports + u'/' + QLatin1String(image);
        const QString installed = QStringLiteral(KV_WORKING_DIR "/docs/images/") + QLatin1String(image);
        ASSERT_TRUE(QFileInfo::exists(copied)) << image;
        QFile a(copied), b(installed);
        // Two unopened files would both read as empty and compare equal.
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << image;
        EXPECT_EQ(a.readAll(), b.readAll()) << image;
    }
}
