/*
 * Builds a small configured network and an in-memory editor session over it that counts and
 * records the editor's calls. A test keeps the network from makeMasterLab alive, passes its
 * pointer to EditorSession and puts a second network in prepared before a copy is started. Copying
 * then takes two steps: startGeneratedCopy returns a job, and the job's result goes to
 * finishGeneratedCopy, which makes it the generated network.
 */
#pragma once

// A master lab and a stand-in assessment session for the template and value
// editor's tests, screenshots and benchmark.

#include "assessment/AssessmentCriteria.h"
#include "client/assessment/TemplateEditorSession.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/device/Password.h"
#include "network/packet/AccessList.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch2950.h"

#include <QMap>

#include <functional>
#include <memory>

namespace kvtest {

inline kv::Address addr(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

// A router R1 (host name, enable secret, LAN address, a default route, OSPF,
// a standard and an extended access list), a 2950 switch and a host.
inline void configureMasterRouter(kv::Router2600* router, int n)
{
    kv::Config& config = *router->getRunningConfig();
    config.put(kv::Node::HOSTNAME, QStringLiteral("R%1").arg(n));
    config.putPassword(kv::Node::ENABLE_SECRET, kv::Password(QStringLiteral("class"), std::nullopt, false));
    kv::NodeInterface* lan = router->getInterface(QStringLiteral("F0/0"));
    // The router number becomes the second octet: router 1 gets 10.1.0.1. The remainder keeps the
    // octet within 0 to 255, so router 257 repeats router 1's addresses though its host name
    // differs.
    lan->getIPConfig().setIPAddress(kv::Address(10, n % 256, 0, 1), addr("255.255.255.0"));
    lan->setShutdown(false);
    router->addRoute(addr("0.0.0.0"), addr("0.0.0.0"), kv::Address(10, n % 256, 0, 2));
    auto ospf = std::make_unique<kv::OspfProtocol>(router, 1);
    const kv::OspfNetwork statement {kv::Address(10, n % 256, 0, 0), addr("0.0.0.255"), 0};
    ospf->addNetworkStatement(statement.getKey(), {statement.networkNumber, statement.wildcardMask, 0});
    router->addOspfProtocol(std::move(ospf));
    auto standard = std::make_unique<kv::AccessList>(&config, 1);
    standard->getEntries().append(kv::AccessListEntry(true, addr("10.0.0.0"), addr("0.0.0.255")));
    config.getAccessLists().push_back(std::move(standard));
    auto extended = std::make_unique<kv::AccessList>(&config, 101);
    kv::AccessListEntry www(true, QStringLiteral("tcp"), addr("0.0.0.0"), addr("255.255.255.255"), addr("10.1.1.1"),
                            addr("0.0.0.0"));
    // Host flag and port are set before the append, which stores a copy of the entry.
    www.setIsDestinationHost(true);
    www.setPort(QStringLiteral("www"));
    extended->getEntries().append(www);
    config.getAccessLists().push_back(std::move(extended));
}

inline std::unique_ptr<kv::Network> makeMasterLab(int routers = 1)
{
    auto network = std::make_unique<kv::Network>();
    // Numbering starts at 1, so host names run from R1. With routers at 0 the lab holds just the
    // switch and the host.
    for (int i = 1; i <= routers; ++i)
        configureMasterRouter(static_cast<kv::Router2600*>(network->add(std::make_unique<kv::Router2600>())), i);
    auto* sw = static_cast<kv::Switch2950*>(network->add(std::make_unique<kv::Switch2950>()));
    sw->buildSpanningTree();
    auto* host = static_cast<kv::Host*>(network->add(std::make_unique<kv::Host>()));
    host->getE00Interface()->getIPConfig().setIPAddress(addr("10.1.0.5"), addr("255.255.255.0"));
    return network;
}

// Every item of a template, its children too, made assessable or not.
inline void setAllAssessable(kv::AssessmentCriteria& criteria, bool on)
{
    // A std::function, because the lambda has to call itself by name to go down through the
    // children.
    std::function<void(const kv::AssessmentItems&)> walk = [&](const kv::AssessmentItems& items) {
        for (const auto& item : items) {
            if (!item)
                continue;
            item->setAssessable(on);
            if (item->getChildren())
                walk(*item->getChildren());
        }
    };
    for (auto it = criteria.getCriteria().cbegin(); it != criteria.getCriteria().cend(); ++it)
        walk(it.value());
}

// The session as the editor sees it, over a master network the test owns.
// The copy for the generated network is a second lab the test prepared.
class EditorSession : public kv::TemplateEditorSession {
public:
    explicit EditorSession(kv::Network* master) : master_(master) {}

    kv::Network* getNetwork() const override { return master_; }
    kv::Network* getGeneratedNetwork() const override { return generated_.get(); }
    // Releases the previous generated network first, so getGeneratedNetwork returns null until
    // finishGeneratedCopy is called.
    std::function<std::shared_ptr<kv::Network>()> startGeneratedCopy() override
    {
        ++copies;
        generated_.reset();
        // Moving empties prepared: refill it before each start, or the job yields null. The copy
        // is shared because std::function needs a copyable callable, which a captured unique_ptr
        // would prevent.
        std::shared_ptr<kv::Network> copy(std::move(prepared));
        return [copy] { return copy; };
    }
    kv::Network* finishGeneratedCopy(std::shared_ptr<kv::Network> copy) override
    {
        generated_ = std::move(copy);
        return generated_.get();
    }
    // A null name gives a new template and the default name a new one with every item assessable,
    // so changes to either don't show in the next call. Other names come from stored, with a null
    // pointer if absent.
    std::shared_ptr<kv::AssessmentCriteria> getCriteria(const QString& name) override
    {
        if (name.isNull())
            return std::make_shared<kv::AssessmentCriteria>(master_);
        if (name == defaultCriteriaName()) {
            auto full = std::make_shared<kv::AssessmentCriteria>(master_);
            setAllAssessable(*full, true);
            full->setName(name);
            full->setDescription(QStringLiteral("This is the default assessment template."));
            return full;
        }
        return stored.value(name);
    }
    // Looks in stored alone, so the default name is reported as absent unless it was added, though
    // getCriteria can supply it.
    bool containsCriteria(const QString& name) const override { return stored.contains(name); }
    void addCriteria(const std::shared_ptr<kv::AssessmentCriteria>& criteria) override
    {
        // The key is the name at this moment. Adding a second template of the same name replaces
        // the first, yet added still goes up.
        stored.insert(criteria->getName(), criteria);
        ++added;
    }
    void removeCriteria(const std::shared_ptr<kv::AssessmentCriteria>& criteria) override
    {
        stored.remove(criteria->getName());
        ++removed;
    }
    void setChanged(bool on) override { changed = on; }
    kv::AssessmentValue getRandomValue(const kv::AssessmentCriteriaItem& item, const kv::AssessmentValue& pattern) override
    {
        ++randoms;
        // Without a randomValue function the pattern comes back unchanged, which keeps results
        // predictable.
        if (randomValue)
            return randomValue(item, pattern);
        return pattern;
    }
    void updateValues(kv::Network* target, kv::AssessmentCriteria& criteria, bool valuesWritten) override
    {
        // Records the two change counts as they are at the call and writes no values to the
        // target.
        updates.push_back({target, criteria.getNoOfRandomChanges(), criteria.getNoOfRemoveChanges(), valuesWritten});
    }

    struct Update {
        // Borrowed pointer: a generated network may be gone after the next startGeneratedCopy, so
        // compare it rather than follow it.
        kv::Network* target;
        int random;
        int remove;
        bool valuesWritten;
    };
    std::unique_ptr<kv::Network> prepared;
    QMap<QString, std::shared_ptr<kv::AssessmentCriteria>> stored;
    std::function<kv::AssessmentValue(const kv::AssessmentCriteriaItem&, const kv::AssessmentValue&)> randomValue;
    std::vector<Update> updates;
    int copies = 0;
    int added = 0;
    int removed = 0;
    int randoms = 0;
    bool changed = false;

private:
    // Not owned, so the master network must outlive the session.
    kv::Network* master_;
    std::shared_ptr<kv::Network> generated_;
};

}  // namespace kvtest
