/*
 * Drives an exam session through a small cabled lab and checks what it stores, announces and
 * generates. The fixture builds one master network, lends it to the session and records events as
 * strings, so a test can compare a whole event history with a list. Tests must hand the master
 * over with setNetwork before additions take hold. Generated networks are copies, mostly judged by
 * reading items back or comparing serialized text. Template tests apply items either with
 * updateValues, which reports failures and carries on, or with generateTestNetwork, which yields
 * no network on failure.
 */
#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentFileFormat.h"
#include "assessment/AssessmentReport.h"
#include "assessment/Examora.h"
#include "network/port/Connection.h"
#include "network/routing/OspfProtocol.h"
#include "support/LogCapture.h"
#include "util/Random.h"
#include "xml/NetworkFormat.h"

#include <stdexcept>
#include <thread>

namespace kvtest {
namespace {

using C = kv::AssessmentCriteria;
using Item = kv::AssessmentCriteriaItem;
using Value = kv::AssessmentValue;
using kv::Examora;
using kv::ExamoraEvent;

// Every event as "kind source-name type".
class Recorder : public kv::ExamoraListener {
public:
    void testNetworkUpdated(const ExamoraEvent& e) override
    {
        // The name goes in untrimmed, so a network called " b.pxm " is recorded as "test  b.pxm
        // 1", with two blanks on each side of the name.
        seen << QStringLiteral("test ") + e.getNetwork()->getName() + u' ' + QString::number(e.getType());
    }
    void reportUpdated(const ExamoraEvent& e) override
    {
        seen << QStringLiteral("report ") + e.getReport()->getTestName() + u' ' + QString::number(e.getType());
    }
    void networkUpdated(const ExamoraEvent& e) override
    {
        // No name is recorded here, so an expected list can check the kind and order of these
        // events but not which network they concern.
        seen << QStringLiteral("network ") + QString::number(e.getType());
    }
    void criteriaUpdated(const ExamoraEvent& e) override
    {
        seen << QStringLiteral("criteria ") + e.getCriteria()->getName() + u' ' + QString::number(e.getType());
    }
    // Grows over the whole test and is not reset between steps, so the expected lists cover all
    // events since SetUp.
    QStringList seen;
};

// A master as an instructor leaves it: a named router with an address, a 2950
// switch and a host, cabled, with a password and a stored template.
class ExamoraTest : public AssessmentLab {
protected:
    void SetUp() override
    {
        AssessmentLab::SetUp();
        kv::installAssessmentFileFormat();
        // The suffix matters to later checks: the session prints this name as "lab1" and names the
        // generated copy "lab1_test.pxm".
        network->setName(QStringLiteral("lab1.pxm"));
        router = &add<kv::Router2600>();
        auto& sw = add<kv::Switch2950>();
        sw.buildSpanningTree();
        host = &add<kv::Host>();
        // "Lab1" is the baseline for the random tests, which prove a change by finding that the
        // hostname is no longer this value.
        write("Router 2600A", C::ROUTER_2600_HOSTNAME, Value(QStringLiteral("Lab1")));
        kv::NodeInterface* lan = port(*router, "F0/0");
        lan->getIPConfig().setIPAddress(ip("192.168.1.1"), ip("255.255.255.0"));
        lan->setShutdown(false);
        host->getE00Interface()->getIPConfig().setIPAddress(ip("192.168.1.10"), ip("255.255.255.0"));
        cable(*router, "F0/0", sw, "F0/1");
        cable(*host, "E0/0", sw, "F0/2");
        // The same word is later searched for in the generated network's text, so it must not
        // occur elsewhere in the lab.
        network->setPassword(QStringLiteral("instructor"));
        network->addAssessmentCriteria(std::make_shared<C>(QStringLiteral("stored"), QStringLiteral("d"),
                                                           C::CriteriaMap()));
        // The fixture already owns the network, so this pointer gets a deleter that does nothing.
        // With the default deleter the network would be destroyed twice. The price is that master
        // does not keep the network alive.
        master = std::shared_ptr<kv::Network>(network.get(), [](kv::Network*) {});
        session.addExamoraListener(&recorder);
    }
    void TearDown() override
    {
        // Unregistering comes first, so the clearing below reaches no recorder. The session then
        // lets go of its networks before the base class tears down the lab, because the session's
        // pointer to the master does not own it.
        session.removeExamoraListener(&recorder);
        session.clear();
        session.setGeneratedNetwork(nullptr);
        AssessmentLab::TearDown();
    }

    void write(const char* key, int idx, const Value& value)
    {
        // Writes straight to the master through a throwaway item, bypassing the session, so no
        // session event is involved. The data type is fixed to string, so this helper suits only
        // text items.
        Item(true, QStringLiteral("L"), QString::fromLatin1(key), idx, C::DATA_TYPE_STRING).setValue(network.get(), value);
    }
    static void cable(kv::Node& a, const char* portA, kv::Node& b, const char* portB)
    {
        kv::NodeInterface* x = port(a, portA);
        kv::NodeInterface* y = port(b, portB);
        // Both interfaces share one connection object. It starts at the first port and gets its
        // far end before either interface stores it, so neither side holds a half-built cable.
        std::shared_ptr<kv::Connection> c = x->createConnection(&a);
        c->setDestination(&b, y);
        x->setConnection(c);
        y->setConnection(c);
    }
    // Uses the session's own serializer, so two networks count as equal here when their written
    // form matches byte for byte.
    static QByteArray text(const kv::Network& n) { return Examora::masterText(n); }
    static std::shared_ptr<kv::Network> named(const char* name)
    {
        return std::make_shared<kv::Network>(QString::fromLatin1(name));
    }
    static std::shared_ptr<kv::AssessmentReport> report(const char* test)
    {
        // All fields except the test name are constant, so two reports made for the same test are
        // alike and end up under one key.
        return std::make_shared<kv::AssessmentReport>(QStringLiteral("lab1"), QString::fromLatin1(test),
                                                      QStringLiteral("t"), 9, 7, kv::AssessmentReportItems());
    }
    // The template's item of the group at the place, or null.
    static std::shared_ptr<Item> itemOf(const C& criteria, const char* group, int idx)
    {
        const kv::AssessmentItems* items = criteria.getValues(QString::fromLatin1(group));
        // Only the upper bound is tested, so idx must be zero or more. An unknown group and an
        // index past the end both give null.
        return items && idx < static_cast<int>(items->size()) ? items->at(static_cast<std::size_t>(idx)) : nullptr;
    }

    // The default-information item of OSPF process 1 of router A, from a lab
    // whose router runs it: the master's router does not, so writing it is a
    // value error.
    static std::shared_ptr<Item> ospfItem()
    {
        // This second lab lives only inside the function, so what is returned must not depend on
        // it.
        kv::Network other;
        auto* r = static_cast<kv::Router2600*>(other.add(std::make_unique<kv::Router2600>()));
        auto ospf = std::make_unique<kv::OspfProtocol>(r, 1);
        ospf->addNetworkStatement(QStringLiteral("192.168.1.0/0.0.0.255"),
                                  {ip("192.168.1.0"), ip("0.0.0.255"), 0});
        r->addOspfProtocol(std::move(ospf));
        r->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        const C criteria(&other);
        std::shared_ptr<Item> found;
        for (auto it = criteria.getCriteria().cbegin(); it != criteria.getCriteria().cend(); ++it) {
            // The size test guards the at() call on the next line. If several OSPF groups
            // qualified, the last one visited would win, as each match overwrites the one before.
            if (it.key().contains(QLatin1String("OSPF")) && it.value().size() > C::PROTOCOL_DEFAULT_INFO_ORIG)
                found = it.value().at(C::PROTOCOL_DEFAULT_INFO_ORIG);
        }
        other.removeAllNodes();
        // The caller gets its own copy, so giving it a value does not alter the item held by the
        // local template.
        return found ? found->clone() : nullptr;
    }

    // Borrowed pointers to devices placed in the lab network; they are valid only as long as those
    // devices exist.
    kv::Router2600* router = nullptr;
    kv::Host* host = nullptr;
    std::shared_ptr<kv::Network> master;
    Examora session;
    Recorder recorder;
};

TEST_F(ExamoraTest, AdditionsNeedAMasterAndAreKeptByDisplayName)
{
    // Without a master both additions are dropped without an error or an event, which is why the
    // expected history at the end starts with "network 1".
    session.addTestNetwork(named("a.pxm"));
    session.addReport(report("a"));
    EXPECT_TRUE(session.getTestNetworks().isEmpty());
    EXPECT_EQ(session.getCriteria(QString()), nullptr);

    session.setNetwork(master);
    session.addTestNetwork(named("a.pxm"));
    // "a.pxm" and "a" reduce to the same key "a", so the later network replaces the earlier one,
    // yet both additions are announced.
    const auto later = named("a");
    session.addTestNetwork(later);
    // The key loses the outer blanks and the suffix, giving "b", while the network keeps its raw
    // name, as the recorded event shows.
    session.addTestNetwork(named(" b.pxm "));
    EXPECT_EQ(session.getTestNetworks().keys(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(session.getTestNetwork(QStringLiteral("a")), later);
    // Removing an unknown name is harmless and silent: the history holds a single "test" entry of
    // type 2, the one for b.
    session.removeTestNetwork(QStringLiteral("missing"));
    session.removeTestNetwork(QStringLiteral("b"));

    // The second report overwrites the first, leaving one entry, but each addition still sends its
    // own event.
    session.addReport(report("a"));
    session.addReport(report("a"));
    ASSERT_EQ(session.getReports().size(), 1);
    const QString key = session.getReports().firstKey();
    EXPECT_NE(session.getReport(key), nullptr);
    session.removeReport(QStringLiteral("missing"));
    session.clear();
    EXPECT_TRUE(session.getTestNetworks().isEmpty());
    EXPECT_EQ(session.getReports().size(), 1) << "clear keeps the reports";
    EXPECT_EQ(session.getReport(key), nullptr) << "look-ups need a master";

    // Type 1 marks an addition and type 2 a removal. Network "a" is still stored when clear runs,
    // yet no "test a 2" follows: clearing sends just "network 2".
    EXPECT_EQ(recorder.seen, QStringList({QStringLiteral("network 1"), QStringLiteral("test a.pxm 1"),
                                          QStringLiteral("test a 1"), QStringLiteral("test  b.pxm  1"),
                                          QStringLiteral("test  b.pxm  2"), QStringLiteral("report a 1"),
                                          QStringLiteral("report a 1"), QStringLiteral("network 2")}));
}

TEST_F(ExamoraTest, PasswordAndTemplateChangesMarkTheSession)
{
    // With no master there is nothing to hold the password, so the call must leave the session
    // unmarked.
    session.setPassword(QStringLiteral("x"));
    EXPECT_FALSE(session.hasChanged()) << "no master";
    session.setNetwork(master);
    EXPECT_EQ(session.getPassword(), QStringLiteral("instructor"));
    // Setting the value already in place is not a change; the flag goes up only when the stored
    // password differs.
    session.setPassword(QStringLiteral("instructor"));
    EXPECT_FALSE(session.hasChanged());
    // Taking the password away counts as a change, and nullopt is how "no password" reads back.
    session.setPassword(std::nullopt);
    EXPECT_TRUE(session.hasChanged());
    EXPECT_EQ(session.getPassword(), std::nullopt);
    // Lowers the flag again, so that the next check proves adding a template raises it by itself.
    session.setChanged(false);

    auto added = std::make_shared<C>(QStringLiteral("quiz"), QStringLiteral("d"), C::CriteriaMap());
    session.addCriteria(added);
    EXPECT_TRUE(session.hasChanged());
    EXPECT_TRUE(session.containsCriteria(QStringLiteral("quiz")));
    EXPECT_EQ(session.getCriteria(QStringLiteral("quiz")), added);
    session.removeCriteria(added);
    EXPECT_FALSE(session.containsCriteria(QStringLiteral("quiz")));

    // The full template is made afresh each time, never a stored one of its name.
    network->addAssessmentCriteria(
        std::make_shared<C>(Examora::DEFAULT_CRITERIA_NAME(), QStringLiteral("stored"), C::CriteriaMap()));
    // The pointers are compared, not the contents. Holding the first template in full keeps its
    // address occupied, so the second one cannot pass for it by reusing the memory.
    const auto full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    EXPECT_NE(full, session.getCriteria(Examora::DEFAULT_CRITERIA_NAME()));
    EXPECT_EQ(full->getName(), QStringLiteral("Full Network (All items selected)"));
    EXPECT_EQ(full->getDescription(), QStringLiteral("This is the default assessment template."));
    EXPECT_NE(full->getValues(QStringLiteral("Router 2600A")), nullptr);

    EXPECT_EQ(session.toString(), QStringLiteral("Examora [ network=lab1, changed=true, testNetwork size=0 ]"));
    // Password changes send no event, nor does the template put directly on the network; only the
    // two session calls for "quiz" appear.
    EXPECT_EQ(recorder.seen, QStringList({QStringLiteral("network 1"), QStringLiteral("criteria quiz 1"),
                                          QStringLiteral("criteria quiz 2")}));
}

TEST_F(ExamoraTest, EventsNameTheirSourceKind)
{
    const ExamoraEvent event(&session, ExamoraEvent::CHANGED);
    EXPECT_EQ(event.getExamora(), &session);
    EXPECT_EQ(event.toString(), QStringLiteral("ExamoraEvent [ type=4 ]"));
    // The event was built from a session, so asking it for a network is a logic error rather than
    // a null result.
    EXPECT_THROW(event.getNetwork(), std::logic_error);
    // The cast picks the network constructor, as a bare nullptr could match more than one source
    // type. A null source is refused at construction.
    EXPECT_THROW(ExamoraEvent(static_cast<kv::Network*>(nullptr), 1), std::invalid_argument);
}

TEST_F(ExamoraTest, TheTestNetworkLacksPasswordTemplatesAndTroubleshooting)
{
    // Switched on before the copy is made, so the check that the copy has it off cannot pass
    // merely because the master had it off too.
    network->setSleuthixEnabled(true);
    const QByteArray before = text(*network);
    session.setNetwork(master);
    const auto generated = session.createGeneratedNetwork();
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(session.getGeneratedNetwork(), generated);
    EXPECT_EQ(generated->getName(), QStringLiteral("lab1_test.pxm"));
    EXPECT_FALSE(generated->getPassword());
    EXPECT_TRUE(generated->getAssessmentCriteria().isEmpty());
    EXPECT_FALSE(generated->isSleuthixEnabled());
    EXPECT_EQ(generated->getNodes().size(), network->getNodes().size());
    // Searches the whole serialized text, so the password would be found even if it survived
    // somewhere other than the password field.
    EXPECT_FALSE(text(*generated).contains("instructor"));
    EXPECT_EQ(text(*network), before) << "the master stays as it was";
    // Generating a network stores it as the generated one only; it does not join the collected
    // test networks.
    EXPECT_TRUE(session.getTestNetworks().isEmpty());
}

TEST_F(ExamoraTest, AWorkerBuildsTheCopyFromTheMastersText)
{
    // The master is written where it lives; only its text goes to the worker.
    const QByteArray utf8 = Examora::masterText(*network);
    // The origin is taken on this thread before the worker starts and is then handed in.
    const kv::DetachedBuild::Origin origin = kv::DetachedBuild::Origin::forWorker();
    std::unique_ptr<kv::Network> built;
    // The lambda captures by reference, so the join must come before built is read and before any
    // captured local goes out of scope.
    std::thread worker([&] { built = Examora::buildTestNetwork(utf8, QStringLiteral("lab1"), origin); });
    worker.join();
    ASSERT_NE(built, nullptr);
    // The last building step runs on this thread, after the join, on the network the worker
    // produced.
    Examora::attachTestNetwork(*built);
    EXPECT_EQ(built->getName(), QStringLiteral("lab1_test.pxm"));
    EXPECT_FALSE(built->getPassword());
    EXPECT_TRUE(built->getAssessmentCriteria().isEmpty());
    EXPECT_EQ(built->getNodes().size(), network->getNodes().size());
    built->removeAllNodes();
}

TEST_F(ExamoraTest, OneSeedGivesTheSameTestNetworkByteForByte)
{
    session.setNetwork(master);
    const auto full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    // Four random changes and two removals give the seed several choices to steer, so equal output
    // for equal seeds means more than one draw was repeated.
    full->setNoOfRandomChanges(4);
    full->setNoOfRemoveChanges(2);
    // Marking the hostname itself as random makes its change certain, instead of leaving it to
    // whether the random phase happens to pick it.
    itemOf(*full, "Router 2600A", C::ROUTER_2600_HOSTNAME)->setRandom(true);
    const auto make = [&](std::uint64_t seed) {
        QStringList failures;
        const auto generated = session.generateTestNetwork(*full, seed, &failures);
        EXPECT_NE(generated, nullptr);
        // A failed generation gives an empty array. Two of those would compare equal, so the null
        // check above is what reports the failure.
        return generated ? text(*generated) : QByteArray();
    };
    const QByteArray first = make(42);
    EXPECT_EQ(make(42), first);
    // Holds for these two fixed seeds; it is not a promise that different seeds always give
    // different networks.
    EXPECT_NE(make(43), first);
    EXPECT_FALSE(first.contains("hostname=\"Lab1\"")) << "the random mark took effect";
    EXPECT_TRUE(itemOf(*full, "Router 2600A", C::ROUTER_2600_HOSTNAME)->getValue().isNone())
        << "the caller's template is left as it was";
}

TEST_F(ExamoraTest, AFailedItemIsReturnedAndTheWalkGoesOn)
{
    session.setNetwork(master);
    const auto generated = session.createGeneratedNetwork();
    ASSERT_NE(generated, nullptr);
    auto missing = ospfItem();
    ASSERT_NE(missing, nullptr);
    // With a value in place, the failure must come from writing it: router A in the copy runs no
    // OSPF process.
    missing->resetValue(Value(true));
    auto hostname = std::make_shared<Item>(true, QStringLiteral("Router 2600 Config: Hostname"),
                                           QStringLiteral("Router 2600A"), C::ROUTER_2600_HOSTNAME,
                                           C::DATA_TYPE_STRING);
    hostname->resetValue(Value(QStringLiteral("Student")));
    C::CriteriaMap map;
    // In key order the failing item under "A" precedes the good one under "B", so finding the new
    // hostname proves the walk did not stop at the failure.
    map.insert(QStringLiteral("A"), {missing});
    map.insert(QStringLiteral("B"), {hostname});
    C criteria(QStringLiteral("t"), QStringLiteral("d"), map);
    // Empties the capture so that the error line checked below must stem from this update.
    kvtest::LogCapture::clear();
    const QStringList failures = session.updateValues(generated.get(), criteria, false);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(missing->getLabel() + QStringLiteral(" (") + missing->getKey()))
        << failures.first().toStdString();
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to set value: ")));
    // Reads the hostname back from the network through a fresh item, so the check does not lean on
    // the item that did the writing.
    EXPECT_EQ(Item(true, QStringLiteral("L"), QStringLiteral("Router 2600A"), 0, C::DATA_TYPE_STRING)
                  .getValue(generated.get()),
              Value(QStringLiteral("Student")));
}

TEST_F(ExamoraTest, AHandEditedItemThatCannotBeAppliedLeavesNoTestNetwork)
{
    // Each as a hand-edited template file may leave it: a device the network
    // lacks, a data type no value is drawn for, a stored value left out.
    const auto hostname = [](const QString& key, int dataType) {
        return std::make_shared<Item>(true, QStringLiteral("Router 2600 Config: Hostname"), key,
                                      C::ROUTER_2600_HOSTNAME, dataType);
    };
    struct Case {
        // Names the case in the assertion messages, since all cases share one loop.
        const char* what;
        std::function<std::shared_ptr<Item>()> item;
        const char* failure;
    };
    const Case cases[] = {
        {"no such device",
         [&] {
             auto item = hostname(QStringLiteral("Router 2600Z"), C::DATA_TYPE_STRING);
             item->resetValue(Value(QStringLiteral("Student")));
             return item;
         },
         "No device Router 2600Z"},
        {"random, unknown data type",
         [&] {
             auto item = hostname(QStringLiteral("Router 2600A"), 12345);
             item->setRandom(true);
             return item;
         },
         "no value is drawn for its data type 12345"},
        {"value left out",
         [&] {
             auto item = hostname(QStringLiteral("Router 2600A"), 12345);
             // The data type is unknown here as well, but the expected message is about the
             // missing value, so that check takes precedence over the data type.
             item->setValueLeftOut(true);
             return item;
         },
         "the template's value for it could not be read"},
    };
    session.setNetwork(master);
    for (const Case& c : cases) {
        const auto item = c.item();
        C::CriteriaMap map;
        map.insert(QStringLiteral("A"), {item});
        const C criteria(QStringLiteral("t"), QStringLiteral("d"), map);
        QStringList failures;
        // One bad item is enough to withhold the whole network, both from the caller and from the
        // session, unlike updateValues, which leaves the remaining items applied.
        EXPECT_EQ(session.generateTestNetwork(criteria, 1, &failures), nullptr) << c.what;
        EXPECT_EQ(session.getGeneratedNetwork(), nullptr) << c.what;
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_TRUE(failures.first().startsWith(item->getLabel() + QStringLiteral(" (") + item->getKey()))
            << failures.first().toStdString();
        EXPECT_TRUE(failures.first().contains(QLatin1String(c.failure))) << failures.first().toStdString();
    }
    // A removal takes no value: the item applies whatever its data type.
    auto removed = hostname(QStringLiteral("Router 2600A"), 12345);
    // The same unknown data type 12345 that failed above for a random item must pass here. The
    // empty failure list also shows that earlier failed attempts do not linger in the session.
    removed->setRemove(true);
    C::CriteriaMap map;
    map.insert(QStringLiteral("A"), {removed});
    QStringList failures;
    EXPECT_NE(session.generateTestNetwork(C(QStringLiteral("t"), QStringLiteral("d"), map), 1, &failures), nullptr);
    EXPECT_EQ(failures, QStringList());
}

TEST_F(ExamoraTest, AFailedRandomChangeDoesNotCountAsOne)
{
    session.setNetwork(master);
    // Two candidates, one random change: the one that cannot be written must
    // not use up the change, whichever is picked first.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Each seed needs a fresh copy. On a reused one, the hostname changed by the previous seed
        // would satisfy the check without any change being made.
        const auto generated = session.createGeneratedNetwork();
        ASSERT_NE(generated, nullptr);
        auto missing = ospfItem();
        ASSERT_NE(missing, nullptr);
        auto hostname = std::make_shared<Item>(true, QStringLiteral("L"), QStringLiteral("Router 2600A"),
                                               C::ROUTER_2600_HOSTNAME, C::DATA_TYPE_STRING);
        C::CriteriaMap map;
        map.insert(QStringLiteral("A"), {missing, hostname});
        C criteria(QStringLiteral("t"), QStringLiteral("d"), map);
        // With a single change allowed, counting the failed write would leave the hostname at
        // "Lab1" whenever the OSPF item was picked first.
        criteria.setNoOfRandomChanges(1);
        kv::SeededRandom source(seed);
        // Random draws use the seeded source while this scope lasts. It is declared after the
        // source, so it ends first and does not outlive it.
        kv::ScopedRandom scope(source);
        session.updateValues(generated.get(), criteria, false);
        EXPECT_NE(hostname->getValue(generated.get()), Value(QStringLiteral("Lab1"))) << "seed " << seed;
    }
}

TEST_F(ExamoraTest, TheFailsafeEndsTheRandomPhaseWhenNothingCanChange)
{
    session.setNetwork(master);
    const auto generated = session.createGeneratedNetwork();
    ASSERT_NE(generated, nullptr);
    const auto run = [&](int count) {
        kv::AssessmentItems items;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<Item>(true, QStringLiteral("L"), QStringLiteral("Router 2600A"),
                                               C::ROUTER_2600_HOSTNAME, C::DATA_TYPE_STRING);
            // None of the items may be changed at random, so the three requested changes can never
            // be reached and only the failsafe can end the phase.
            item->setRandomizeable(false);
            items.push_back(item);
        }
        C::CriteriaMap map;
        map.insert(QStringLiteral("A"), items);
        C criteria(QStringLiteral("t"), QStringLiteral("d"), map);
        criteria.setNoOfRandomChanges(3);
        // Without this, a line logged by one run could be mistaken for the result of the next.
        kvtest::LogCapture::clear();
        EXPECT_TRUE(session.updateValues(generated.get(), criteria, false).isEmpty());
        return kvtest::LogCapture::containsText(QStringLiteral("FAILSAFE the random count is 0"));
    };
    // Five candidates end the phase without the failsafe line and ten bring it out, so the number
    // of items decides, though all are equally unchangeable. Neither run reports a failed item.
    EXPECT_FALSE(run(5));
    EXPECT_TRUE(run(10));
}

TEST_F(ExamoraTest, ASeedReadsOnlyAsAnUnsigned64BitNumber)
{
    // The optional keeps a seed of 0 apart from no seed. Outer blanks are dropped, so " 42 " gives
    // 42, but "12 34" is refused. 18446744073709551615 is the largest 64-bit value; one more is
    // rejected rather than wrapped to 0, and "-1" is not wrapped to the maximum. Signs, hex and
    // exponents are refused too.
    const std::vector<std::pair<const char*, std::optional<std::uint64_t>>> cases = {
        {"0", 0u},
        {" 42 ", 42u},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"12 34", std::nullopt},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Examora::parseSeed(QString::fromLatin1(input)), expected) << input;
}

}  // namespace
}  // namespace kvtest
