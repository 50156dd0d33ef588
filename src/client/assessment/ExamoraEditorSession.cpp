/*
 * Passes the template editor's requests to an Examora session and splits the making of a test copy
 * between two threads. startGeneratedCopy turns the master into text on the calling thread and
 * returns a function that builds a detached network from that text on a worker.
 * finishGeneratedCopy takes the result back on the UI thread, attaches and strips it, and hands it
 * to the session as the generated network. The worker's half uses only the captured text and
 * origin, so it does not touch the master or the session.
 */
#include "client/assessment/ExamoraEditorSession.h"

#include "assessment/AssessmentRandomUtil.h"
#include "assessment/Examora.h"
#include "network/DetachedBuild.h"
#include "network/Network.h"
#include "util/Logging.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

namespace kv {

namespace {
auto logger = logging::getLogger("ExamoraEditorSession");
}

Network* ExamoraEditorSession::getNetwork() const
{
    return examora_.getNetwork().get();
}

Network* ExamoraEditorSession::getGeneratedNetwork() const
{
    return examora_.getGeneratedNetwork().get();
}

std::function<std::shared_ptr<Network>()> ExamoraEditorSession::startGeneratedCopy()
{
    // The previous copy goes first, so a failure at any later step leaves no generated network
    // instead of a stale one.
    examora_.setGeneratedNetwork(nullptr);
    const std::shared_ptr<Network>& master = examora_.getNetwork();
    // The caller gets a function to run even without a master; its null result makes
    // finishGeneratedCopy return null in turn.
    if (!master)
        return [] { return std::shared_ptr<Network>(); };
    QByteArray text;
    try {
        // The master is read here, on its own thread; the worker only reads the text back.
        text = Examora::masterText(*master);
    } catch (const ConvertNetworkException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to convert master network: ") + e.getMessage());
        return [] { return std::shared_ptr<Network>(); };
    }
    const DetachedBuild::Origin origin = DetachedBuild::Origin::forWorker();
    return [text, origin]() -> std::shared_ptr<Network> {
        try {
            // Only the read-back runs here: stopping the copy's timers makes
            // timers of its own, which belong to the UI thread.
            return std::shared_ptr<Network>(
                NetworkDirector::buildDetachedNetwork(text, origin, XMLConstants::KV5_DOM_NETWORK_BUILDER));
        } catch (const BuildNetworkException& e) {
            KV_LOG_ERROR(logger, QStringLiteral("Unable to build test network: ") + e.getMessage());
            return nullptr;
        }
    };
}

Network* ExamoraEditorSession::finishGeneratedCopy(std::shared_ptr<Network> copy)
{
    if (!copy)
        return nullptr;
    copy->attach();
    // As the session strips its own copies: no password, templates, timers or hints.
    const Network* master = examora_.getNetwork().get();
    // A master displayed as Lab1 gives Lab1_test.pxm; with no master left the name is just
    // _test.pxm.
    copy->setName((master ? master->getDisplayName() : QString()) + QStringLiteral("_test.pxm"));
    copy->setPassword(std::nullopt);
    copy->clearAssessmentCriteria();
    copy->stopAllTimers();
    copy->setSleuthixEnabled(false);
    // Comes last, so the session is handed a copy that is already renamed and stripped. The raw
    // pointer returned below does not own the network.
    examora_.setGeneratedNetwork(copy);
    return copy.get();
}

std::shared_ptr<AssessmentCriteria> ExamoraEditorSession::getCriteria(const QString& name)
{
    return examora_.hasNetwork() ? examora_.getCriteria(name) : nullptr;
}

bool ExamoraEditorSession::containsCriteria(const QString& name) const
{
    return examora_.hasNetwork() && examora_.containsCriteria(name);
}

void ExamoraEditorSession::addCriteria(const std::shared_ptr<AssessmentCriteria>& criteria)
{
    examora_.addCriteria(criteria);
}

void ExamoraEditorSession::removeCriteria(const std::shared_ptr<AssessmentCriteria>& criteria)
{
    examora_.removeCriteria(criteria);
}

void ExamoraEditorSession::setChanged(bool changed)
{
    examora_.setChanged(changed);
}

AssessmentValue ExamoraEditorSession::getRandomValue(const AssessmentCriteriaItem& item, const AssessmentValue& pattern)
{
    return AssessmentRandomUtil::getRandomValue(item, pattern);
}

void ExamoraEditorSession::updateValues(Network* target, AssessmentCriteria& criteria, bool valuesWritten)
{
    // Each string stands for one change that could not be made. The failures are only logged; the
    // caller is not told about them.
    for (const QString& failure : examora_.updateValues(target, criteria, valuesWritten))
        KV_LOG_WARN(logger, QStringLiteral("Automatic change not made: ") + failure);
}

}  // namespace kv
