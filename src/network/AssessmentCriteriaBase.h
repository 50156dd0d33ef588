#pragma once

#include <QString>

namespace kv {

// What a network keeps of an assessment template: it holds templates under
// their names. The template itself, with its items and values, belongs to the
// assessment layer above, which derives from this.
class AssessmentCriteriaBase {
public:
    explicit AssessmentCriteriaBase(QString name) : name_(std::move(name)) {}
    virtual ~AssessmentCriteriaBase() = default;
    // A null text when the template has no name yet.
    virtual QString getName() const { return name_; }

protected:
    void setBaseName(const QString& name) { name_ = name; }

private:
    QString name_;
};

}  // namespace kv
