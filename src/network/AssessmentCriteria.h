#pragma once

#include <QString>

namespace kv {

// An assessment template as the network keeps it: under its name. Its items and
// their values come with lab assessment.
class AssessmentCriteria {
public:
    explicit AssessmentCriteria(QString name) : name_(std::move(name)) {}
    virtual ~AssessmentCriteria() = default;
    QString getName() const { return name_; }

private:
    QString name_;
};

}  // namespace kv
