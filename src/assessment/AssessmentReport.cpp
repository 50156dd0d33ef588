/*
 * Holds the outcome of one assessment: the ratio of matched points to the master's points, the
 * compared items and the time of building, along with the text forms in which they are shown. The
 * constructor computes the score once, from the two counts alone and not from the items.
 * getSummary later passes that score through formatScore.
 */
#include "assessment/AssessmentReport.h"

#include "util/Clock.h"
#include "util/Logging.h"

#include <QLocale>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentReport");
    return log;
}

}  // namespace

AssessmentReportItem::AssessmentReportItem(
    const QString& label, const AssessmentValue& testValue, const AssessmentValue& masterValue, bool isCorrect)
    : label_(label),
      testValue_(testValue),
      masterValue_(masterValue),
      isCorrect_(isCorrect)
{
}

// Cuts at the first colon only, so A:B:C is shown as B:C.
QString AssessmentReportItem::getLabel() const
{
    const qsizetype colon = label_.indexOf(u':');
    return colon < 0 ? label_ : label_.mid(colon + 1);
}

QString AssessmentReportItem::displayText(const AssessmentValue& value)
{
    const QString shown = value.toText();
    if (shown.isNull() || shown.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Not Set");
    return shown;
}

// The score is computed in the body, not the initializer list: percentCorrect_ is declared before
// the counts, so it would be initialized while they are still unset.
AssessmentReport::AssessmentReport(const QString& masterName, const QString& testName, const QString& criteriaName,
    int masterMatches, int userMatches, const AssessmentReportItems& reportItems)
    : userMatches_(userMatches),
      masterMatches_(masterMatches),
      masterName_(masterName),
      testName_(testName),
      criteriaName_(criteriaName)
{
    LOG4CXX_INFO(logger(), "userMatches=" << userMatches_ << "  masterMatches=" << masterMatches_);
    // A template with nothing to check gives full marks.
    percentCorrect_ = masterMatches_ == 0 ? 1.0 : static_cast<double>(userMatches_) / masterMatches_;
    reportItems_ = reportItems;
    timestamp_ = Clock::currentTimeMillis();
}

QString AssessmentReport::formatScore(double score)
{
    const QLocale locale;
    // The digits are chosen before rounding: 0.875 shows 87.50 and 1.25 shows 125, while 0.99999
    // shows 100.00 and 1.0 shows 100.
    const int digits = score < 1.0 ? 2 : 0;
    return locale.toString(score * 100.0, 'f', digits) + locale.percent();
}

std::array<QString, 4> AssessmentReport::getSummary() const
{
    if (percentCorrect_ < 1.0)
        LOG4CXX_INFO(logger(), "score < 1    score=" << percentCorrect_);
    return {testName_, QString::number(userMatches_) + QStringLiteral(" out of ") + QString::number(masterMatches_),
        formatScore(percentCorrect_), getKey()};
}

}  // namespace kv
