#pragma once

#include "assessment/AssessmentValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace kv {

// One compared point of an assessment report. The stored label may carry a
// prefix and a colon in front of the part that is shown.
class AssessmentReportItem {
public:
    AssessmentReportItem(
        const QString& label, const AssessmentValue& testValue, const AssessmentValue& masterValue, bool isCorrect);
    virtual ~AssessmentReportItem() = default;

    virtual bool isCorrect() const { return isCorrect_; }
    virtual const AssessmentValue& getTestItem() const { return testValue_; }
    virtual const AssessmentValue& getMasterItem() const { return masterValue_; }
    // Everything after the stored label's first colon, untrimmed; the whole
    // label without one.
    virtual QString getLabel() const;
    const QString& storedLabel() const { return label_; }
    // A value as the report shows it: "Not Set" for none or the text null.
    static QString displayText(const AssessmentValue& value);

private:
    QString label_;
    AssessmentValue testValue_;
    AssessmentValue masterValue_;
    bool isCorrect_;
};

using AssessmentReportItems = QList<AssessmentReportItem>;

// The result of assessing one test network against the master with one
// template. A value object: fixed when built. The score is not clamped, so a
// test network that matches more than the master defines scores above 1.0.
class AssessmentReport {
public:
    // Note the order: the master's count comes before the test network's.
    AssessmentReport(const QString& masterName, const QString& testName, const QString& criteriaName, int masterMatches,
        int userMatches, const AssessmentReportItems& reportItems);
    virtual ~AssessmentReport() = default;

    virtual double getUserMatches() const { return userMatches_; }
    virtual qint64 getTimeStamp() const { return timestamp_; }
    virtual const QString& getTestName() const { return testName_; }
    // Name, "U out of M", the score in the locale's percent form, the key.
    virtual std::array<QString, 4> getSummary() const;
    virtual double getScore() const { return percentCorrect_; }
    virtual const AssessmentReportItems& getReportItems() const { return reportItems_; }
    virtual double getMasterPossible() const { return masterMatches_; }
    virtual const QString& getMasterName() const { return masterName_; }
    // Master, test and template names run together: assessing the same pair
    // with the same template again replaces the earlier report.
    virtual QString getKey() const { return masterName_ + testName_ + criteriaName_; }
    virtual const QString& getCriteriaName() const { return criteriaName_; }

    // A score as the report shows it in the current locale: below 1.0 with
    // exactly two fraction digits, otherwise none.
    static QString formatScore(double score);

private:
    double percentCorrect_;
    AssessmentReportItems reportItems_;
    qint64 timestamp_;
    int userMatches_;
    int masterMatches_;
    QString masterName_;
    QString testName_;
    QString criteriaName_;
};

}  // namespace kv
