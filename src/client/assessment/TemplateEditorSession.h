#pragma once

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentValue.h"

#include <QString>

#include <functional>
#include <memory>

namespace kv {

class Network;

// What the template and value editor asks of the lab-assessment session: the
// master network and its templates, the generated test network, random
// values and the automatic changes. The assessment session implements it;
// tests put a small one in its place.
class TemplateEditorSession {
public:
    virtual ~TemplateEditorSession() = default;

    virtual Network* getNetwork() const = 0;
    virtual Network* getGeneratedNetwork() const = 0;
    // The copy of the master network in two halves. On the UI thread: drops
    // the generated network and returns the job that makes the copy; the job
    // runs on a worker and gives none when the copy cannot be made.
    virtual std::function<std::shared_ptr<Network>()> startGeneratedCopy() = 0;
    // On the UI thread: the finished copy becomes the generated network
    // (none stays none); returns it.
    virtual Network* finishGeneratedCopy(std::shared_ptr<Network> copy) = 0;
    // None for an unknown name; a fresh template of the master for a null
    // name; the full template for the default name.
    virtual std::shared_ptr<AssessmentCriteria> getCriteria(const QString& name) = 0;
    virtual bool containsCriteria(const QString& name) const = 0;
    virtual void addCriteria(const std::shared_ptr<AssessmentCriteria>& criteria) = 0;
    virtual void removeCriteria(const std::shared_ptr<AssessmentCriteria>& criteria) = 0;
    virtual void setChanged(bool changed) = 0;
    // A random value of the item's data type, of the pattern's form when one is given.
    virtual AssessmentValue getRandomValue(const AssessmentCriteriaItem& item, const AssessmentValue& pattern) = 0;
    // The template's automatic random changes and removals on the target network.
    virtual void updateValues(Network* target, AssessmentCriteria& criteria, bool valuesWritten) = 0;

    // The default template's name, "Full Network (All items selected)" in English.
    static QString defaultCriteriaName();
};

}  // namespace kv
