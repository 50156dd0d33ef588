/*
 * Lets the template editor reach an Examora session through the TemplateEditorSession interface,
 * adding no state beyond a reference to that session.
 */
#pragma once

#include "client/assessment/TemplateEditorSession.h"

namespace kv {

class Examora;

// The template and value editor's view of the assessment session.
class ExamoraEditorSession : public TemplateEditorSession {
public:
    explicit ExamoraEditorSession(Examora& examora) : examora_(examora) {}

    Network* getNetwork() const override;
    Network* getGeneratedNetwork() const override;
    // Run the returned function on a worker, then pass its result to finishGeneratedCopy on the UI
    // thread. The call itself already clears the previous generated network.
    std::function<std::shared_ptr<Network>()> startGeneratedCopy() override;
    Network* finishGeneratedCopy(std::shared_ptr<Network> copy) override;
    std::shared_ptr<AssessmentCriteria> getCriteria(const QString& name) override;
    bool containsCriteria(const QString& name) const override;
    void addCriteria(const std::shared_ptr<AssessmentCriteria>& criteria) override;
    void removeCriteria(const std::shared_ptr<AssessmentCriteria>& criteria) override;
    void setChanged(bool changed) override;
    AssessmentValue getRandomValue(const AssessmentCriteriaItem& item, const AssessmentValue& pattern) override;
    void updateValues(Network* target, AssessmentCriteria& criteria, bool valuesWritten) override;

private:
    // Not owned: the Examora passed to the constructor has to outlive this object.
    Examora& examora_;
};

}  // namespace kv
