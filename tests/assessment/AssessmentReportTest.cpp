/*
 * Checks that an AssessmentReport turns match counts into a score, a summary row, a key and log
 * lines, and that it keeps its items in order. The fixture pins what the results depend on from
 * outside, namely the default locale and, in one test, the clock, and puts both back afterwards.
 * Construction takes the time and logs the counts, while the line about a score below 1 appears
 * when the summary is asked for.
 */
#include "assessment/AssessmentReport.h"

#include "support/LogCapture.h"
#include "util/Clock.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kv {
namespace {

class AssessmentReportTest : public testing::Test {
protected:
    // The percentages are compared as text, and their decimal point and thousands separator follow
    // the default locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Both settings are global to the process and would otherwise leak into later tests.
    void TearDown() override
    {
        QLocale::setDefault(saved_);
        Clock::pinMillis(nullptr);
    }

    static AssessmentReport report(int masterMatches, int userMatches, const QString& test = QStringLiteral("lab1"))
    {
        return AssessmentReport(QStringLiteral("master"), test, QStringLiteral("Full"), masterMatches, userMatches, {});
    }

    // Filled when the fixture is constructed, before SetUp runs, so it holds the locale that was
    // the default until then.
    QLocale saved_;
};

TEST_F(AssessmentReportTest, SummaryGivesCountsScoreAndKey)
{
    struct Row {
        int master;
        int user;
        double score;
        QString results;
        QString percent;
    };
    // No possible matches counts as full marks, which avoids dividing by zero. Whole percentages
    // drop their decimals, yet zero is written 0.00%. Scores above 1 are not capped: 25 out of 2
    // is 12.5, shown as 1,250%.
    const std::vector<Row> rows = {
        {0, 0, 1.0, QStringLiteral("0 out of 0"), QStringLiteral("100%")},
        {3, 2, 2.0 / 3.0, QStringLiteral("2 out of 3"), QStringLiteral("66.67%")},
        {9, 7, 7.0 / 9.0, QStringLiteral("7 out of 9"), QStringLiteral("77.78%")},
        {4, 0, 0.0, QStringLiteral("0 out of 4"), QStringLiteral("0.00%")},
        {4, 4, 1.0, QStringLiteral("4 out of 4"), QStringLiteral("100%")},
        {4, 5, 1.25, QStringLiteral("5 out of 4"), QStringLiteral("125%")},
        {2, 25, 12.5, QStringLiteral("25 out of 2"), QStringLiteral("1,250%")},
    };
    for (const Row& row : rows) {
        const AssessmentReport r = report(row.master, row.user);
        EXPECT_DOUBLE_EQ(r.getScore(), row.score) << row.results.toStdString();
        EXPECT_EQ(r.getUserMatches(), row.user);
        EXPECT_EQ(r.getMasterPossible(), row.master);
        // The last element is the key, made of the master, test and criteria names joined without
        // a separator.
        const std::array<QString, 4> expected
            = {QStringLiteral("lab1"), row.results, row.percent, QStringLiteral("masterlab1Full")};
        EXPECT_EQ(r.getSummary(), expected);
    }
}

TEST_F(AssessmentReportTest, ConstructorTakesMasterCountBeforeUserCount)
{
    // Both counts are ints, so the compiler would accept them swapped; unequal numbers make a swap
    // visible.
    const AssessmentReport r = report(9, 7);
    EXPECT_EQ(r.getMasterPossible(), 9.0);
    EXPECT_EQ(r.getUserMatches(), 7.0);
}

TEST_F(AssessmentReportTest, LogsCountsAndAScoreBelowFullMarks)
{
    // The capture is shared, so earlier lines have to go before absence can be checked.
    kvtest::LogCapture::clear();
    const AssessmentReport r = report(3, 2);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("userMatches=2  masterMatches=3")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("score < 1")));
    r.getSummary();
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("score < 1    score=0.666")));
    kvtest::LogCapture::clear();
    report(3, 3).getSummary();
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("score < 1")));
}

TEST_F(AssessmentReportTest, SameNamesGiveEqualKeysAndTheTimeIsTaken)
{
    // Pinned before the reports are built, because the time stamp is taken at construction.
    Clock::pinMillis([] { return qint64(1'700'000'000'123); });
    const AssessmentReport a = report(3, 1);
    // Different counts on purpose: they do not enter the key, whereas another test name changes
    // it.
    const AssessmentReport b = report(5, 5);
    EXPECT_EQ(a.getKey(), b.getKey());
    EXPECT_NE(a.getKey(), report(3, 1, QStringLiteral("lab2")).getKey());
    EXPECT_EQ(a.getTimeStamp(), 1'700'000'000'123);
    EXPECT_EQ(a.getMasterName(), QStringLiteral("master"));
    EXPECT_EQ(a.getTestName(), QStringLiteral("lab1"));
    EXPECT_EQ(a.getCriteriaName(), QStringLiteral("Full"));
}

TEST_F(AssessmentReportTest, KeepsItemsInOrderWithTheirValues)
{
    // The test's value comes before the master's; R9 and R1 differ so that a mix-up shows.
    const AssessmentReportItems items = {
        AssessmentReportItem(
            QStringLiteral("Router 2600A:Hostname"), QStringLiteral("R9"), QStringLiteral("R1"), false),
        AssessmentReportItem(QStringLiteral("Enable"), true, true, true),
    };
    const AssessmentReport r(QStringLiteral("m"), QStringLiteral("t"), QStringLiteral("c"), 2, 1, items);
    ASSERT_EQ(r.getReportItems().size(), 2);
    const AssessmentReportItem& first = r.getReportItems().at(0);
    EXPECT_EQ(first.getTestItem(), AssessmentValue(QStringLiteral("R9")));
    EXPECT_EQ(first.getMasterItem(), AssessmentValue(QStringLiteral("R1")));
    EXPECT_FALSE(first.isCorrect());
    EXPECT_TRUE(r.getReportItems().at(1).isCorrect());
}

TEST(AssessmentReportItemTest, ShownLabelIsTheTextAfterTheFirstColon)
{
    // Without a colon the label stays whole, later colons are kept, and spaces are not trimmed.
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("A:B"), QStringLiteral("B")},
        {QStringLiteral("B"), QStringLiteral("B")},
        {QStringLiteral("A:B:C"), QStringLiteral("B:C")},
        {QStringLiteral("A:"), QString()},
        {QStringLiteral("A: B "), QStringLiteral(" B ")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AssessmentReportItem(row.first, {}, {}, true).getLabel(), row.second) << row.first.toStdString();
}

}  // namespace
}  // namespace kv
