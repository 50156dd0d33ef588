/*
 * Runs a session around one master network: it keeps test networks and reports, passes template
 * changes to the master, tells listeners what changed and generates altered copies of the master.
 * Generation writes the master to text, builds a detached network from it, strips and attaches
 * that, and then applies a cloned template. Prescribed items come first; random changes and then
 * removals are drawn from the items left over. The seeded random source is set up before any of
 * this, and the order of candidates is fixed, because the picks depend on both. Most operations do
 * nothing or return nothing until setNetwork() has supplied a master.
 */
#include "assessment/Examora.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentRandomUtil.h"
#include "assessment/AssessmentReport.h"
#include "assessment/AssessmentValueException.h"
#include "network/Network.h"
#include "util/Logging.h"
#include "util/Random.h"
#include "util/Resources.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QMutexLocker>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace kv {

namespace {

using Items = std::vector<std::shared_ptr<AssessmentCriteriaItem>>;

const log4cxx::LoggerPtr& logger()
{
    // Created on first use, which avoids depending on the initialization order of statics in other
    // sources.
    static const log4cxx::LoggerPtr log = logging::getLogger("Examora");
    return log;
}

// After a failsafe pass the automatic random phase gives an unchangeable
// candidate this many picks before it looks again.
constexpr int kFailsafePicks = 6;

QString itemName(const AssessmentCriteriaItem& item)
{
    return item.getLabel() + QStringLiteral(" (") + item.getKey() + u')';
}

// Logs a failed read or write of one item and keeps it for the caller.
void noteFailure(const AssessmentCriteriaItem& item, const QString& message, QStringList& failures)
{
    KV_LOG_ERROR(logger(), QStringLiteral("Unable to set value: ") + message);
    // Each failure must add its entry last, because updateValue() takes the last entry as the
    // reason for the item it just tried.
    failures.append(itemName(item) + QStringLiteral(": ") + message);
}

// Runs one read or write of an item; a failure is noted and reported false.
template <typename F> bool guarded(const AssessmentCriteriaItem& item, QStringList& failures, F&& work)
{
    // The first matching handler wins, so the specific types must stand before std::exception,
    // from which AssessmentValueException derives. Nothing is rolled back: whatever the work did
    // before it threw remains done.
    try {
        work();
        return true;
    } catch (const AssessmentValueException& e) {
        noteFailure(item, e.getMessage(), failures);
    } catch (const PlexavianException& e) {
        noteFailure(item, e.getMessage(), failures);
    } catch (const std::exception& e) {
        // The log keeps a library's own text; the caller gets a plain one.
        KV_LOG_ERROR(logger(), QStringLiteral("Unexpected failure: ") + QString::fromUtf8(e.what()));
        noteFailure(item, QStringLiteral("an unexpected failure, see the log"), failures);
    }
    return false;
}

// What a student must not get. Timers are stopped apart, on the owner's
// thread, since stopping them may make a device's debug timers.
void strip(Network& network, const QString& masterDisplayName)
{
    // A master shown as "lab" yields a copy named "lab_test.pxm". Only the copy is touched; the
    // master keeps its password and templates.
    network.setName(masterDisplayName + QStringLiteral("_test.pxm"));
    network.setPassword(std::nullopt);
    network.clearAssessmentCriteria();
    network.setSleuthixEnabled(false);
}

}  // namespace

// ---- events ----

ExamoraEvent::ExamoraEvent(Network* network, int type) : source_(network), eventType_(type)
{
    // Refusing null here means that a getter matching the source's type never returns null. The
    // event holds a bare pointer and does not own its source.
    if (!network)
        throw std::invalid_argument("ExamoraEvent: no source");
}

ExamoraEvent::ExamoraEvent(AssessmentCriteria* criteria, int type) : source_(criteria), eventType_(type)
{
    if (!criteria)
        throw std::invalid_argument("ExamoraEvent: no source");
}

ExamoraEvent::ExamoraEvent(Examora* session, int type) : source_(session), eventType_(type)
{
    if (!session)
        throw std::invalid_argument("ExamoraEvent: no source");
}

ExamoraEvent::ExamoraEvent(AssessmentReport* report, int type) : source_(report), eventType_(type)
{
    if (!report)
        throw std::invalid_argument("ExamoraEvent: no source");
}

// Asking for a type the event was not built with is a programming error and throws, rather than
// returning null. The kind only completes the message.
template <typename T> T* ExamoraEvent::source(const char* kind) const
{
    if (T* const* p = std::get_if<T*>(&source_))
        return *p;
    throw std::logic_error(std::string("ExamoraEvent: the source is not a ") + kind);
}

QString ExamoraEvent::toString() const
{
    return QStringLiteral("ExamoraEvent [ type=") + QString::number(eventType_) + QStringLiteral(" ]");
}

AssessmentReport* ExamoraEvent::getReport() const
{
    return source<AssessmentReport>("report");
}

Network* ExamoraEvent::getNetwork() const
{
    return source<Network>("network");
}

Examora* ExamoraEvent::getExamora() const
{
    return source<Examora>("session");
}

AssessmentCriteria* ExamoraEvent::getCriteria() const
{
    return source<AssessmentCriteria>("template");
}

// ---- the session ----

QString Examora::DEFAULT_CRITERIA_NAME()
{
    return Resources::getInstance().get(QStringLiteral("jqDefaultCriteriaName"));
}

QString Examora::DEFAULT_CRITERIA_DESC()
{
    return Resources::getInstance().get(QStringLiteral("jqDefaultCriteriaDesc"));
}

QString Examora::toString() const
{
    return QStringLiteral("Examora [ network=") + (network_ ? network_->getDisplayName() : QStringLiteral("no network"))
        + QStringLiteral(", changed=") + (changed_ ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", testNetwork size=") + QString::number(testNetworks_.size()) + QStringLiteral(" ]");
}

void Examora::addExamoraListener(ExamoraListener* listener)
{
    // Null and repeated registrations are ignored, so a listener hears each event once. The
    // pointer is not owned: a listener must be removed before it is destroyed.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Examora::removeExamoraListener(ExamoraListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Listeners are called over a copy of the list, so one may leave while it is told.
void Examora::fireTestNetworkUpdated(Network* network, int type)
{
    const ExamoraEvent event(network, type);
    // A listener removed by an earlier one in this round is still called, since the copy contains
    // it, so it must stay alive until the round ends. The event lives on the stack and must not be
    // kept by reference.
    for (ExamoraListener* l : std::vector<ExamoraListener*>(listeners_))
        l->testNetworkUpdated(event);
}

void Examora::fireReportUpdated(AssessmentReport* report, int type)
{
    const ExamoraEvent event(report, type);
    for (ExamoraListener* l : std::vector<ExamoraListener*>(listeners_))
        l->reportUpdated(event);
}

void Examora::fireNetworkUpdated(int type)
{
    const ExamoraEvent event(this, type);
    for (ExamoraListener* l : std::vector<ExamoraListener*>(listeners_))
        l->networkUpdated(event);
}

void Examora::fireCriteriaUpdated(AssessmentCriteria* criteria, int type)
{
    const ExamoraEvent event(criteria, type);
    for (ExamoraListener* l : std::vector<ExamoraListener*>(listeners_))
        l->criteriaUpdated(event);
}

void Examora::testNetworkUpdated(Network* network, int type)
{
    fireTestNetworkUpdated(network, type);
}

void Examora::reportUpdated(AssessmentReport* report, int type)
{
    fireReportUpdated(report, type);
}

void Examora::networkUpdated()
{
    // The type reflects the state after the change. Replacing one master with another sends a
    // single ADDED and no REMOVED for the old one.
    fireNetworkUpdated(network_ ? ExamoraEvent::ADDED : ExamoraEvent::REMOVED);
}

void Examora::criteriaUpdated(AssessmentCriteria* criteria, int type)
{
    // Set before the listeners are told, so one that asks during the call already sees the change.
    changed_ = true;
    fireCriteriaUpdated(criteria, type);
}

void Examora::setNetwork(std::shared_ptr<Network> network)
{
    // The session lets go of the previous master before the listeners are told; it survives only
    // if somebody else shares it.
    network_ = std::move(network);
    networkUpdated();
}

void Examora::setGeneratedNetwork(std::shared_ptr<Network> network)
{
    KV_LOG_DEBUG(logger(), "******  SETTING GENERATED NETWORK   ******");
    generatedNetwork_ = std::move(network);
}

void Examora::setPassword(const std::optional<QString>& password)
{
    // Setting the password already in place leaves the changed flag alone.
    if (!network_ || network_->getPassword() == password)
        return;
    network_->setPassword(password);
    changed_ = true;
}

std::optional<QString> Examora::getPassword() const
{
    if (network_ && network_->isPasswordProtected())
        return network_->getPassword();
    return std::nullopt;
}

void Examora::addTestNetwork(std::shared_ptr<Network> network)
{
    if (!network_ || !network)
        return;
    // The bare pointer is taken first because the shared one is moved into the container, while
    // the event still needs the network. An entry with the same display name is replaced without a
    // REMOVED event.
    Network* added = network.get();
    testNetworks_.insert(added->getDisplayName(), std::move(network));
    fireTestNetworkUpdated(added, ExamoraEvent::ADDED);
}

void Examora::removeTestNetwork(const QString& displayName)
{
    if (!network_)
        return;
    // The local pointer keeps the network alive while listeners are told of its removal. An
    // unknown name yields null and sends no event.
    const std::shared_ptr<Network> removed = testNetworks_.take(displayName);
    if (removed)
        fireTestNetworkUpdated(removed.get(), ExamoraEvent::REMOVED);
}

std::shared_ptr<Network> Examora::getTestNetwork(const QString& displayName) const
{
    return network_ ? testNetworks_.value(displayName) : nullptr;
}

void Examora::addReport(std::shared_ptr<AssessmentReport> report)
{
    if (!network_ || !report)
        return;
    AssessmentReport* added = report.get();
    reports_.insert(added->getKey(), std::move(report));
    fireReportUpdated(added, ExamoraEvent::ADDED);
}

void Examora::removeReport(const QString& key)
{
    if (!network_)
        return;
    // As with test networks, the report has left the container when listeners hear of it, but this
    // pointer keeps it valid for them.
    const std::shared_ptr<AssessmentReport> removed = reports_.take(key);
    if (removed)
        fireReportUpdated(removed.get(), ExamoraEvent::REMOVED);
}

std::shared_ptr<AssessmentReport> Examora::getReport(const QString& key) const
{
    return network_ ? reports_.value(key) : nullptr;
}

std::shared_ptr<AssessmentCriteria> Examora::getCriteria(const QString& name) const
{
    if (!network_)
        return nullptr;
    // This case and the default name below each build a new template from the master on every
    // call, so two callers do not share one object. The default differs only in carrying its name
    // and description.
    if (name.isNull())
        return std::make_shared<AssessmentCriteria>(network_.get());
    if (name == DEFAULT_CRITERIA_NAME()) {
        auto full = std::make_shared<AssessmentCriteria>(network_.get());
        full->setName(DEFAULT_CRITERIA_NAME());
        full->setDescription(DEFAULT_CRITERIA_DESC());
        return full;
    }
    // The cast gives null when the stored object is not of this class, so callers must check the
    // result.
    return std::dynamic_pointer_cast<AssessmentCriteria>(network_->getAssessmentCriteria(name));
}

bool Examora::containsCriteria(const QString& name) const
{
    return network_ && network_->containsAssessmentCriteria(name);
}

void Examora::addCriteria(const std::shared_ptr<AssessmentCriteria>& criteria)
{
    if (!network_ || !criteria)
        return;
    network_->addAssessmentCriteria(criteria);
    criteriaUpdated(criteria.get(), ExamoraEvent::ADDED);
}

void Examora::removeCriteria(const std::shared_ptr<AssessmentCriteria>& criteria)
{
    if (!network_ || !criteria)
        return;
    // The master removes by name, while the event carries the object the caller passed.
    network_->removeAssessmentCriteria(criteria->getName());
    criteriaUpdated(criteria.get(), ExamoraEvent::REMOVED);
}

void Examora::clear()
{
    // The master goes first, so listeners already get null from getTestNetwork() while they are
    // being told. The flag is reset afterwards, which also discards any change a listener makes
    // during that round.
    setNetwork(nullptr);
    changed_ = false;
    testNetworks_.clear();
}

// ---- test-network generation ----

QByteArray Examora::masterText(const Network& master)
{
    // Going through text gives the copy its own objects, so changing a test network cannot alter
    // the master.
    const std::unique_ptr<XmlElement> document =
        NetworkDirector::convertNetwork(&master, XMLConstants::KV5_DOM_NETWORK_CONVERTER);
    return XMLHelper::documentToBytes(*document);
}

std::unique_ptr<Network> Examora::buildTestNetwork(const QByteArray& utf8, const QString& masterDisplayName,
                                                   const DetachedBuild::Origin& origin)
{
    std::unique_ptr<Network> network =
        NetworkDirector::buildDetachedNetwork(utf8, origin, XMLConstants::KV5_DOM_NETWORK_BUILDER);
    // Stripping happens while the network is still detached, so the password and templates are
    // gone before attachTestNetwork() sees it.
    strip(*network, masterDisplayName);
    return network;
}

void Examora::attachTestNetwork(Network& network)
{
    network.attach();
    network.stopAllTimers();
}

std::shared_ptr<Network> Examora::createGeneratedNetwork()
{
    // Held until return, so two calls cannot interleave their reset, build and assignment of the
    // generated network.
    QMutexLocker lock(&generating_);
    if (!network_)
        throw std::logic_error("Examora::createGeneratedNetwork: no master network");
    KV_LOG_DEBUG(logger(), "******  CREATING A NEW TEST NETWORK   ******");
    // The previous result is dropped before anything can fail, so after a failed run the session
    // holds no network rather than an outdated one.
    generatedNetwork_.reset();
    const auto finished = [] { KV_LOG_DEBUG(logger(), "******  FINISHED CREATING A NEW TEST NETWORK   ******"); };
    QByteArray text;
    // Only a conversion failure here and a build failure below become a null result; other
    // exceptions pass to the caller, with the lock released on the way.
    try {
        text = masterText(*network_);
    } catch (const ConvertNetworkException& e) {
        KV_LOG_ERROR(logger(), QStringLiteral("***********  Unable to convert master network: ") + e.getMessage());
        finished();
        return nullptr;
    }
    std::unique_ptr<Network> built;
    try {
        built = buildTestNetwork(text, network_->getDisplayName(), DetachedBuild::Origin::forThisThread());
    } catch (const BuildNetworkException& e) {
        KV_LOG_ERROR(logger(), QStringLiteral("***********  Unable to build test network: ") + e.getMessage());
        finished();
        return nullptr;
    }
    attachTestNetwork(*built);
    // Ownership becomes shared between the session and the caller from here on.
    generatedNetwork_ = std::shared_ptr<Network>(std::move(built));
    finished();
    return generatedNetwork_;
}

int Examora::getRandomCount(const Items& candidates)
{
    return static_cast<int>(std::count_if(candidates.begin(), candidates.end(),
                                          [](const auto& item) { return item->isRandomizeable(); }));
}

void Examora::updateValue(const std::shared_ptr<AssessmentCriteriaItem>& item, Network* network, bool changesOnly,
                          Items& candidates, QStringList& failures, QStringList& unapplied)
{
    if (!item)
        return;
    // A group is only walked, never written itself; its own marks are not looked at, just those of
    // its leaves.
    if (item->hasChildren()) {
        for (const auto& child : *item->getChildren())
            updateValue(child, network, changesOnly, candidates, failures, unapplied);
        return;
    }
    if (!item->isAssessable())
        return;
    // Items that can be neither randomized nor removed stay out, since no later phase could use
    // them.
    const auto offer = [&] {
        if (item->isRandomizeable() || item->isRemoveable())
            candidates.push_back(item);
    };
    if (changesOnly) {
        // The value editor has written the marked items already: each changes
        // once, so they are neither written again nor offered.
        if (!item->isRandom() && !item->isRemove())
            offer();
        return;
    }
    bool applied = true;
    // A removal mark takes precedence: removing needs no value, so an unreadable value or unknown
    // data type does not matter then.
    if (!item->isRemove() && (item->isValueLeftOut() || (item->isRandom() && !AssessmentCriteriaItem::isKnownDataType(item->getDataType())))) {
        // A hand-edited template: nothing could be drawn or taken for the item.
        noteFailure(*item,
            item->isValueLeftOut() ? QStringLiteral("the template's value for it could not be read")
                                   : QStringLiteral("no value is drawn for its data type ")
                    + QString::number(item->getDataType()),
            failures);
        applied = false;
    } else if (item->isRemove()) {
        // Writing an empty value is how a removal is expressed; the removal phase in
        // updateValues() does the same.
        applied = guarded(*item, failures, [&] { item->setValue(network, AssessmentValue()); });
    } else if (item->isRandom()) {
        applied = guarded(*item, failures, [&] {
            item->clearValue();
            // Must be read before the write, because the draw takes the current value as input.
            const AssessmentValue current = item->getValue(network);
            item->setValue(network, AssessmentRandomUtil::getRandomValue(*item, current));
        });
    } else if (item->hasValue()) {
        applied = guarded(*item, failures, [&] { item->setValue(network); });
    } else {
        // With no mark and no value the template prescribes nothing here, which leaves the item to
        // the random phases.
        offer();
    }
    // Each path that clears the flag has just appended a failure, so last() exists and belongs to
    // this item.
    if (!applied)
        unapplied.append(failures.last());
}

QStringList Examora::updateValues(Network* network, AssessmentCriteria& criteria, bool changesOnly,
                                  QStringList* unapplied)
{
    // This list collects the failures of every phase, whereas prescribed gets only those of items
    // the template itself dictates. generateTestNetwork() rejects a network for the second kind
    // alone.
    QStringList failures;
    QStringList prescribed;
    Items candidates;
    // The template's groups are a hash: sorted keys make the candidates' order,
    // and with it every pick, the same on every run.
    QStringList keys = criteria.getCriteria().keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        for (const auto& item : criteria.getCriteria().value(key))
            updateValue(item, network, changesOnly, candidates, failures, prescribed);
    }
    if (unapplied)
        *unapplied = prescribed;
    KV_LOG_DEBUG(logger(), QStringLiteral("candidate size =") + QString::number(candidates.size()));

    RandomSource& random = RandomSource::getInstance();
    // Random changes: a failed write drops the item without counting as a change.
    int remaining = criteria.getNoOfRandomChanges();
    // Fixed before the loop because the pool shrinks inside it. Misses use up picks too: with 10
    // candidates and 3 wanted changes the phase stops after 10 picks at the latest, even with
    // fewer than 3 made.
    const auto randomPicks = candidates.size();
    int misses = 0;
    for (std::size_t pick = 0; pick < randomPicks; ++pick) {
        if (candidates.empty() || remaining <= 0)
            break;
        const auto at = static_cast<std::ptrdiff_t>(random.nextInt(static_cast<int>(candidates.size())));
        const std::shared_ptr<AssessmentCriteriaItem> item = candidates[static_cast<std::size_t>(at)];
        if (item->isRandomizeable()) {
            const bool changed = guarded(*item, failures, [&] {
                const AssessmentValue current = item->getValue(network);
                item->setValue(network, AssessmentRandomUtil::getRandomValue(*item, current));
                item->clearValue();
            });
            // The item leaves the pool whether or not the write worked, so it is neither changed
            // twice nor removed later. The local shared pointer keeps it valid past the erase.
            candidates.erase(candidates.begin() + at);
            if (changed)
                --remaining;
            continue;
        }
        // A candidate that can only be removed stays in the pool for the removal phase. With the
        // limit at 6, five such picks raise the count from 0 to 5 and the sixth goes on to the
        // check below. A successful change does not reset the count.
        if (misses + 1 < kFailsafePicks) {
            ++misses;
            continue;
        }
        KV_LOG_DEBUG(logger(), "FAILSAFE has been reached");
        // If something can still be randomized the picking goes on with a fresh count; otherwise
        // further picks could only miss, and the phase ends.
        if (getRandomCount(candidates) > 0) {
            KV_LOG_DEBUG(logger(), "FAILSAFE the random count > 0");
            misses = 0;
            continue;
        }
        KV_LOG_DEBUG(logger(), "FAILSAFE the random count is 0");
        break;
    }

    // Removals: a candidate that cannot be removed is only dropped.
    int removals = criteria.getNoOfRemoveChanges();
    // Counted anew, since the random phase has shrunk the pool.
    const auto removePicks = candidates.size();
    for (std::size_t pick = 0; pick < removePicks; ++pick) {
        if (candidates.empty() || removals <= 0)
            break;
        const auto at = static_cast<std::ptrdiff_t>(random.nextInt(static_cast<int>(candidates.size())));
        const std::shared_ptr<AssessmentCriteriaItem> item = candidates[static_cast<std::size_t>(at)];
        // Erased before the test, unlike in the random phase, so each pick meets a different
        // candidate. With 4 left, 4 picks see them all, and a failed removal does not use up the
        // quota.
        candidates.erase(candidates.begin() + at);
        if (!item->isRemoveable())
            continue;
        if (guarded(*item, failures, [&] { item->setValue(network, AssessmentValue()); }))
            --removals;
    }
    return failures;
}

std::shared_ptr<Network> Examora::generateTestNetwork(const AssessmentCriteria& criteria, std::uint64_t seed,
                                                      QStringList* failures)
{
    if (!network_)
        return nullptr;
    KV_LOG_INFO(logger(), QStringLiteral("Generating a test network of ") + network_->getDisplayName()
                              + QStringLiteral(" with the template ") + criteria.getName()
                              + QStringLiteral(" and the seed ") + QString::number(seed));
    // The source is declared before the scope that refers to it, so it is destroyed after it. Both
    // precede the build and stay in place until the last pick.
    SeededRandom source(seed);
    ScopedRandom scope(source);
    std::shared_ptr<Network> generated = createGeneratedNetwork();
    if (!generated)
        return nullptr;
    // A copy, so that the caller's template keeps its values and the next
    // generation from the same seed starts where this one did.
    const std::shared_ptr<AssessmentCriteria> copy = criteria.clone();
    QStringList unapplied;
    const QStringList failed = updateValues(generated.get(), *copy, false, &unapplied);
    // Filled in before the check below, so the caller learns the reasons even when no network is
    // returned.
    if (failures)
        *failures = failed;
    // A single prescribed item that fails rejects the whole network, while failed random changes
    // or removals are merely reported.
    if (!unapplied.isEmpty()) {
        KV_LOG_ERROR(logger(), QStringLiteral("No test network: the template's items could not all be applied"));
        // Without this the session would keep the partly changed network that the caller is
        // refused.
        generatedNetwork_.reset();
        return nullptr;
    }
    return generated;
}

std::uint64_t Examora::newSeed()
{
    std::random_device entropy;
    // Two draws fill the upper and lower 32 bits: 1 and 2 give 0x100000002. The cast must come
    // before the shift, which would otherwise be as wide as the 32-bit operand.
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}

std::optional<std::uint64_t> Examora::parseSeed(const QString& text)
{
    const QString digits = text.trimmed();
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Longer text is refused even
    // if it only has leading zeros.
    if (digits.isEmpty() || digits.size() > 20)
        return std::nullopt;
    // Outer blanks are already trimmed, so " 7 " passes as 7, while signs, inner blanks and digits
    // of other scripts are refused here.
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 10);
    // Catches what the length test cannot: 18446744073709551616 also has 20 digits but overflows.
    if (!ok)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

}  // namespace kv
