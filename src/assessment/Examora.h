#pragma once

#include "network/DetachedBuild.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kv {

class AssessmentCriteria;
class AssessmentCriteriaItem;
class AssessmentReport;
class Examora;
class Network;

// A change of the assessment session: its source is the network, template,
// session or report concerned.
class ExamoraEvent {
public:
    static constexpr int ADDED = 1;
    static constexpr int REMOVED = 2;
    static constexpr int CHANGED = 4;

    // A source must be given (a null one throws std::invalid_argument).
    ExamoraEvent(Network* network, int type);
    ExamoraEvent(AssessmentCriteria* criteria, int type);
    ExamoraEvent(Examora* session, int type);
    ExamoraEvent(AssessmentReport* report, int type);
    virtual ~ExamoraEvent() = default;

    virtual QString toString() const;
    virtual int getType() const { return eventType_; }
    // The source as that kind; asking for another kind than the source's
    // throws std::logic_error.
    virtual AssessmentReport* getReport() const;
    virtual Network* getNetwork() const;
    virtual Examora* getExamora() const;
    virtual AssessmentCriteria* getCriteria() const;

private:
    using Source = std::variant<Network*, AssessmentCriteria*, Examora*, AssessmentReport*>;
    template <typename T> T* source(const char* kind) const;

    Source source_;
    int eventType_;
};

class ExamoraListener {
public:
    virtual ~ExamoraListener() = default;
    virtual void testNetworkUpdated(const ExamoraEvent& event) = 0;
    virtual void reportUpdated(const ExamoraEvent& event) = 0;
    virtual void networkUpdated(const ExamoraEvent& event) = 0;
    virtual void criteriaUpdated(const ExamoraEvent& event) = 0;
};

// The assessment session: the master network (which carries the templates
// and the password), the last generated test network, the test networks and
// reports of the assessment, and whether templates or password changed since
// the last save. Listeners hear of every change, synchronously, on the thread
// that made it; like the networks, the session belongs to the UI thread.
//
// With no master the session is inert: additions are ignored and look-ups
// give none.
class Examora {
public:
    using TestNetworks = QMap<QString, std::shared_ptr<Network>>;
    using Reports = QMap<QString, std::shared_ptr<AssessmentReport>>;

    // The full template's name and description (UI bundle texts).
    static QString DEFAULT_CRITERIA_NAME();
    static QString DEFAULT_CRITERIA_DESC();

    Examora() = default;
    virtual ~Examora() = default;
    Examora(const Examora&) = delete;
    Examora& operator=(const Examora&) = delete;

    // Never holds the password.
    virtual QString toString() const;

    // Applies the template to `network` (normally the generated test network):
    // prescribed values, random and remove marks, then the template's numbers
    // of random changes and removals among the remaining candidates. With
    // `changesOnly` (after the value editor wrote the values and the marks)
    // only the automatic changes are made, among the unmarked items. Groups are walked in sorted key order and all
    // picks come from RandomSource::getInstance(), so a seeded source repeats
    // the result. An item that cannot be read or written is logged and left
    // out; the walk goes on. Returns one text per failure, naming the item;
    // `unapplied`, when given, receives those of the items the template
    // prescribes a value, a random value or a removal for, whose master's
    // value the network may therefore still hold.
    virtual QStringList updateValues(Network* network, AssessmentCriteria& criteria, bool changesOnly,
                                     QStringList* unapplied = nullptr);

    // Announce changes that other code made.
    virtual void testNetworkUpdated(Network* network, int type);
    virtual void reportUpdated(AssessmentReport* report, int type);
    virtual void networkUpdated();
    // Also marks the session changed.
    virtual void criteriaUpdated(AssessmentCriteria* criteria, int type);

    // Master required: stores `password` (none clears it) when it differs
    // from the master's, and marks the session changed.
    virtual void setPassword(const std::optional<QString>& password);
    virtual void setNetwork(std::shared_ptr<Network> network);
    virtual void setGeneratedNetwork(std::shared_ptr<Network> network);
    virtual void setChanged(bool changed) { changed_ = changed; }

    virtual void removeTestNetwork(const QString& displayName);
    virtual void removeReport(const QString& key);
    virtual void removeExamoraListener(ExamoraListener* listener);
    virtual void removeCriteria(const std::shared_ptr<AssessmentCriteria>& criteria);

    virtual bool hasNetwork() const { return network_ != nullptr; }
    virtual bool hasGeneratedNetwork() const { return generatedNetwork_ != nullptr; }
    virtual bool hasChanged() const { return changed_; }
    // In name order; needs no master.
    virtual const TestNetworks& getTestNetworks() const { return testNetworks_; }
    virtual std::shared_ptr<Network> getTestNetwork(const QString& displayName) const;
    virtual std::shared_ptr<AssessmentReport> getReport(const QString& key) const;
    virtual const Reports& getReports() const { return reports_; }
    // The master's password when the master is password-protected.
    virtual std::optional<QString> getPassword() const;
    virtual const std::shared_ptr<Network>& getNetwork() const { return network_; }
    virtual const std::shared_ptr<Network>& getGeneratedNetwork() const { return generatedNetwork_; }
    // Master required. A null name: a new template of the master as it is
    // now; DEFAULT_CRITERIA_NAME: the same, named as the full template (made
    // afresh on each call, never stored); else the master's stored template.
    virtual std::shared_ptr<AssessmentCriteria> getCriteria(const QString& name) const;

    // A copy of the master through its file text, named "<master>_test.pxm",
    // without password, templates, running timers or troubleshooting; none
    // (logged) when the master cannot be written or the text read back. One
    // caller at a time; master required. Runs on the master's thread.
    virtual std::shared_ptr<Network> createGeneratedNetwork();
    virtual bool containsCriteria(const QString& name) const;
    // Clears the master (listeners hear it), the changed flag and the test
    // networks; reports and the generated network stay.
    virtual void clear();
    virtual void addTestNetwork(std::shared_ptr<Network> network);
    virtual void addReport(std::shared_ptr<AssessmentReport> report);
    virtual void addExamoraListener(ExamoraListener* listener);
    virtual void addCriteria(const std::shared_ptr<AssessmentCriteria>& criteria);

    // ---- reproducible generation ----
    // A test network from the master with a copy of `criteria` applied
    // (`changesOnly` false), every draw from a source seeded with `seed`, so
    // one master, template and seed give the same network; the seed is
    // logged, never stored. Sets it as the generated network. None when the
    // copy fails, and when an item the template prescribes could not be
    // applied (the copy would hold the master's answer there); `failures`,
    // when given, receives the items that failed.
    virtual std::shared_ptr<Network> generateTestNetwork(const AssessmentCriteria& criteria, std::uint64_t seed,
                                                         QStringList* failures = nullptr);
    // A seed from the system's entropy, for a generation the user starts.
    static std::uint64_t newSeed();
    // A seed typed or passed as text: decimal digits only (blanks around are
    // dropped), within the unsigned 64-bit range; anything else is none.
    static std::optional<std::uint64_t> parseSeed(const QString& text);

    // The copy in three steps, for a generation on a worker: the master's
    // file text in UTF-8, taken on the master's thread; the test network
    // built from it on any thread (detached), named and stripped of password,
    // templates and troubleshooting; and, back on the owner's thread, attached
    // with its timers stopped. The first two throw the file layer's exceptions.
    static QByteArray masterText(const Network& master);
    static std::unique_ptr<Network> buildTestNetwork(const QByteArray& utf8, const QString& masterDisplayName,
                                                     const DetachedBuild::Origin& origin);
    static void attachTestNetwork(Network& network);

private:
    void updateValue(const std::shared_ptr<AssessmentCriteriaItem>& item, Network* network, bool changesOnly,
                     std::vector<std::shared_ptr<AssessmentCriteriaItem>>& candidates, QStringList& failures,
                     QStringList& unapplied);
    static int getRandomCount(const std::vector<std::shared_ptr<AssessmentCriteriaItem>>& candidates);
    void fireTestNetworkUpdated(Network* network, int type);
    void fireReportUpdated(AssessmentReport* report, int type);
    void fireNetworkUpdated(int type);
    void fireCriteriaUpdated(AssessmentCriteria* criteria, int type);

    TestNetworks testNetworks_;
    Reports reports_;
    std::vector<ExamoraListener*> listeners_;
    std::shared_ptr<Network> network_;
    std::shared_ptr<Network> generatedNetwork_;
    bool changed_ = false;
    QMutex generating_;
};

}  // namespace kv
