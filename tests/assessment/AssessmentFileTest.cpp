/*
 * Saves networks that carry assessment templates to XML, loads them back and compares the result,
 * covering value types, template edge cases, malformed input and randomly built labs. The fixture
 * has two ways in: a test either puts items into the fixture's network and saves it, or writes
 * template XML by hand, and both end in the same load through NetworkDirector. The network read
 * back stays in a fixture member, and its nodes are removed before it is replaced or dropped. The
 * file format has to be installed before a test saves or loads, which the fixture's set-up does.
 */
#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentFileFormat.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <random>

using namespace kv;
using kvtest::ip;
using C = AssessmentCriteria;
using Item = AssessmentCriteriaItem;

namespace {

class AssessmentFileTest : public kvtest::AssessmentLab {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the format is installed on top of it, so each test starts
        // with both in place.
        AssessmentLab::SetUp();
        installAssessmentFileFormat();
    }

    static QByteArray save(const Network& n)
    {
        return XMLHelper::documentToBytes(*NetworkDirector::convertNetwork(&n));
    }
    static std::unique_ptr<Network> load(const QByteArray& bytes) { return NetworkDirector::buildNetwork(bytes); }
    // Turns a refused load into its message. A load that succeeds gives "no failure", which holds
    // none of the fragments the malformed cases look for, so an accepted file fails its case. Only
    // BuildNetworkException is caught; another exception type ends the test as an error.
    static QString failure(const QByteArray& bytes)
    {
        try {
            // The network here is a temporary, so its nodes are removed in the same expression,
            // before it is destroyed.
            load(bytes)->removeAllNodes();
        } catch (const BuildNetworkException& e) {
            return e.getMessage();
        }
        return QStringLiteral("no failure");
    }
    // Null means that the network holds no template, more than one, or one of another class, so
    // callers assert on the pointer before using it.
    static std::shared_ptr<AssessmentCriteria> only(const Network& n)
    {
        if (n.getAssessmentCriteria().size() != 1)
            return nullptr;
        return std::dynamic_pointer_cast<AssessmentCriteria>(n.getAssessmentCriteria().first());
    }
    // The network with one template "t" whose group "K" holds the items.
    QByteArray saveItems(AssessmentItems items, const QString& description = QStringLiteral("d"))
    {
        // The template goes into the fixture's network and stays there after the save. A test that
        // saves several templates in turn therefore makes a new Network for each.
        C::CriteriaMap map;
        map.insert(QStringLiteral("K"), std::move(items));
        network->addAssessmentCriteria(std::make_shared<AssessmentCriteria>(QStringLiteral("t"), description, map));
        return save(*network);
    }
    AssessmentItems loadItems(const QByteArray& bytes)
    {
        // Overwrites the member, so the nodes of a network loaded earlier must already have been
        // removed. The items are returned as a copy of the list of shared pointers, which is why a
        // caller can still read them after the loaded network is gone.
        loaded = load(bytes);
        auto t = only(*loaded);
        // No single template, or no group K, gives an empty list, so callers check the size before
        // they index.
        if (!t || !t->getValues(QStringLiteral("K")))
            return {};
        return *t->getValues(QStringLiteral("K"));
    }
    // A file whose template group K holds the given aci elements.
    static QByteArray file(const QString& acis, const QString& counts = QStringLiteral("<randomChanges>1</randomChanges>"))
    {
        // Both arguments are pasted in as raw XML without escaping, which lets a test write values
        // the formatter itself would not produce. The counts go between the description and
        // removeChanges, so a case can replace the randomChanges element as a whole.
        return (QStringLiteral("<?xml version=\"1.0\"?><network networkName=\"n\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:noNamespaceSchemaLocation=\"kv5.xsd\"><applicationInformation><company>c</company>"
                               "<product>p</product><version>1</version><build>1</build><user>u</user>"
                               "</applicationInformation><backgroundRGB>0</backgroundRGB><hostCounter>0</hostCounter>"
                               "<router2600Counter>0</router2600Counter><switch1900Counter>0</switch1900Counter>"
                               "<switch2950Counter>0</switch2950Counter><switch3550Counter>0</switch3550Counter>"
                               "<switch4000Counter>0</switch4000Counter><confluoCounter>0</confluoCounter>"
                               "<assessmentCriteria><criteria name=\"t\"><description>d</description>")
                + counts
                + QStringLiteral("<removeChanges>0</removeChanges><map><e key=\"K\">") + acis
                + QStringLiteral("</e></map></criteria></assessmentCriteria></network>"))
            .toUtf8();
    }
    // Builds an assessable item at index 0. The list of choices is set only when the given type
    // has a standard one; otherwise the item keeps no list and just takes the value.
    static std::shared_ptr<Item> item(int dataType, const AssessmentValue& value, int pdt = Item::NONE_VALUE_TYPE)
    {
        auto i = std::make_shared<Item>(true, QStringLiteral("L"), QStringLiteral("k"), 0, dataType);
        if (auto values = Item::standardPossibleValues(pdt))
            i->setPossibleValues(pdt, *values);
        i->resetValue(value);
        return i;
    }

    // Held as a member rather than a local so that TearDown can still remove its nodes when an
    // ASSERT leaves a test early.
    std::unique_ptr<Network> loaded;

    void TearDown() override
    {
        // Null when the test loaded nothing or has already reset it. The loaded network goes
        // before the base class tears down its own state.
        if (loaded)
            loaded->removeAllNodes();
        loaded.reset();
        AssessmentLab::TearDown();
    }
};

// Every stored data type: written as the element text shown, read back equal.
TEST_F(AssessmentFileTest, EachDataTypeRoundTrips)
{
    // Two routes, one with and one without a next hop, because the next hop is optional and its
    // absence has to survive the file too.
    auto route = std::make_shared<IPRoute>(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.0.0.2"));
    route->setAdminDistance(1);
    auto noHop = std::make_shared<IPRoute>(ip("10.1.0.0"), ip("255.255.0.0"), std::nullopt);
    noHop->setAdminDistance(1);
    const PossibleValues encaps = C::buildSerialEncapsulationValueMap();
    // The text is a fragment that must occur somewhere in the saved bytes, not the whole element;
    // for the plain list case it is just the opening tag. The password "a:b" with level 7 and flag
    // true is written as a:b:7:true, so level and flag have to be split off from the right. The
    // long is 1 shifted by 40, or 1099511627776, which does not fit in 32 bits.
    const struct {
        int dataType;
        AssessmentValue value;
        int pdt;
        const char* text;
    } cases[] = {
        {C::DATA_TYPE_STRING, QStringLiteral("a <b> & c"), -1, "<aciString>a &lt;b&gt; &amp; c</aciString>"},
        {C::DATA_TYPE_BOOLEAN, true, -1, "<aciBoolean>true</aciBoolean>"},
        {C::DATA_TYPE_PASSWORD, Password(QStringLiteral("cisco"), QStringLiteral("15"), false), -1,
         "<aciPassword>cisco:15:false</aciPassword>"},
        {C::DATA_TYPE_PASSWORD, Password(QStringLiteral("a:b"), QStringLiteral("7"), true), -1,
         "<aciPassword>a:b:7:true</aciPassword>"},
        {C::DATA_TYPE_LONG, qint64(1) << 40, -1, "<aciLong>1099511627776</aciLong>"},
        {C::DATA_TYPE_ADDRESS, ip("10.1.2.3"), -1, "<aciAddress>10.1.2.3</aciAddress>"},
        {C::DATA_TYPE_LIST, encaps.first(), Item::SERIAL_ENCAPSULATION_VALUE_TYPE,
         "<aciList>"},
        {C::DATA_TYPE_IP_MASK, AssessmentValue::List{ip("10.0.0.1"), ip("255.0.0.0")}, -1,
         "<ipAddress>10.0.0.1</ipAddress>"},
        {C::DATA_TYPE_DEFAULT_ROUTE, route, -1, "<nextHop>10.0.0.2</nextHop>"},
        {C::DATA_TYPE_DEFAULT_ROUTE, noHop, -1, "<destinationSubnet>255.255.0.0</destinationSubnet>"},
        {C::DATA_TYPE_OSPF_NETWORK, OspfNetwork{ip("10.0.0.0"), ip("0.0.0.255"), 3}, -1,
         "<areaNumber>3</areaNumber>"},
        {C::DATA_TYPE_BGP_NETWORK, BgpNetwork(ip("10.0.0.0"), ip("255.0.0.0")), -1,
         "<wildcardAddress>255.0.0.0</wildcardAddress>"},
        {C::DATA_TYPE_FRAME_RELAY_ROUTE, FrameRelayRoute(100, 200, QStringLiteral("S0/1")), -1,
         "<outgoingPortName>S0/1</outgoingPortName>"},
        {C::DATA_TYPE_LONG_BOOL, AssessmentValue::List{false, qint64(20)}, -1,
         "<aciLongBool aciLong=\"20\" aciBool=\"false\"/>"},
        {C::DATA_TYPE_LONG_STRING, AssessmentValue::List{qint64(5), QStringLiteral("x y")}, -1,
         "<aciLongString aciLong=\"5\" aciString=\"x y\"/>"},
        {C::DATA_TYPE_LIST_LONG, AssessmentValue::List{encaps.last(), qint64(9)}, Item::SERIAL_ENCAPSULATION_VALUE_TYPE,
         "aciLong=\"9\""},
        {C::DATA_TYPE_NAT_POOL, AssessmentValue::List{QStringLiteral("p"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0")},
         -1, "<ipAddress>1.1.1.9</ipAddress>"},
        {C::DATA_TYPE_NET,
         AssessmentValue::List{AssessmentValue::AddressArray{ip("0.0.0.49"), ip("0.0.0.1")},
                               AssessmentValue::AddressArray{ip("0.0.0.0"), std::nullopt}},
         -1, "<aciNet>"},
        {C::DATA_TYPE_ADDRESS_LONG, AssessmentValue::List{ip("10.0.0.2"), qint64(200)}, -1,
         "<aciAddressLong aciAddress=\"10.0.0.2\" aciLong=\"200\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // A new network for each case keeps the templates of earlier cases out of the saved bytes,
        // which would otherwise satisfy the text check or leave more than one template to load.
        network = std::make_unique<Network>();
        const QByteArray bytes = saveItems({item(c.dataType, c.value, c.pdt)});
        ASSERT_TRUE(bytes.contains(c.text)) << bytes.toStdString();
        const AssessmentItems back = loadItems(bytes);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_TRUE(back[0]);
        const AssessmentValue& got = back[0]->getValue();
        // The loaded route is a different object behind a shared pointer, so its fields are
        // compared one by one, including a next hop that may be absent.
        if (c.dataType == C::DATA_TYPE_DEFAULT_ROUTE) {
            const auto& want = *c.value.as<std::shared_ptr<IPRoute>>();
            const auto& r = *got.as<std::shared_ptr<IPRoute>>();
            EXPECT_EQ(r.getDestinationNetwork(), want.getDestinationNetwork());
            EXPECT_EQ(r.getDestinationSubnet(), want.getDestinationSubnet());
            EXPECT_EQ(r.getNextHop(), want.getNextHop());
            EXPECT_EQ(r.getAdministrativeDistance(), want.getAdministrativeDistance());
        } else if (c.dataType == C::DATA_TYPE_PASSWORD) {
            const Password& want = c.value.as<Password>();
            const Password& p = got.as<Password>();
            EXPECT_EQ(p.getValueIgnoreEncryption(), want.getValueIgnoreEncryption());
            EXPECT_EQ(p.getLevel(), want.getLevel());
            EXPECT_EQ(p.isEncrypted(), want.isEncrypted());
        } else {
            EXPECT_EQ(got, c.value);
        }
        // The next case overwrites the member, so the nodes are removed here. The values compared
        // above belong to the copied list and do not depend on this network.
        loaded->removeAllNodes();
        loaded.reset();
    }
}

// Access-list and address-pair values are not kept: the item reads back with none.
TEST_F(AssessmentFileTest, UnstoredTypesReadBackWithoutValue)
{
    auto pair = item(C::DATA_TYPE_NAT_ADDR_ADDR, AssessmentValue::List{ip("1.1.1.1"), ip("2.2.2.2")});
    const QByteArray bytes = saveItems({pair});
    // Not even an empty value element is written, so the item comes back as if it had never been
    // given a value.
    EXPECT_FALSE(bytes.contains("aciValue"));
    const AssessmentItems back = loadItems(bytes);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FALSE(back[0]->hasValue());
}

TEST_F(AssessmentFileTest, TemplateFormEdgeCases)
{
    // The label is the four-letter word "null", which must come back as text and not as a missing
    // label. The minimum of -1 is left out of the file and still reads back as -1, while the
    // maximum of 30 is written. Index 4 is deliberately not the item's place in either group.
    auto withMin = std::make_shared<Item>(false, QStringLiteral("null"), QStringLiteral("k"), 4, C::DATA_TYPE_LONG, -1, 30);
    withMin->setRandom(true);
    auto child = std::make_shared<Item>(true, QStringLiteral("c"), QStringLiteral("ck"), 7, C::DATA_TYPE_LONG);
    child->resetValue(qint64(3));
    // Of the same type as its child, so only its own aciValue tells them apart.
    auto parent = std::make_shared<Item>(true, QStringLiteral("P"), QStringLiteral("p"), 2, C::DATA_TYPE_LONG);
    parent->setChildren(AssessmentItems{child});
    C::CriteriaMap map;
    map.insert(QStringLiteral("B"), {withMin});
    // The same item is shared by both groups, and the null pointer in the middle is a place that
    // must keep its position, so that the parent remains third.
    map.insert(QStringLiteral("A"), {withMin, nullptr, parent});
    network->addAssessmentCriteria(std::make_shared<AssessmentCriteria>(QStringLiteral("t"), QString(), map));
    const QByteArray bytes = save(*network);
    // Sorted keys, the empty middle place, no m for -1, no description written empty.
    EXPECT_LT(bytes.indexOf("key=\"A\""), bytes.indexOf("key=\"B\""));
    // An empty place is marked by the word null in the a attribute. The item labelled "null" has
    // that word in l instead, so the two are not confused on reading.
    EXPECT_TRUE(bytes.contains("<aci i=\"1\" a=\"null\" l=\"\" ck=\"\" dt=\"0\"/>")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains(" m=\""));
    EXPECT_TRUE(bytes.contains(" x=\"30\""));
    // Either spelling of an empty element is accepted, since XML treats them alike. The null
    // description comes back null below, not as an empty string.
    EXPECT_TRUE(bytes.contains("<description></description>") || bytes.contains("<description/>"));
    // A nested item is written with its own index, here 7, although it is the parent's only child.
    EXPECT_TRUE(bytes.contains("<aci i=\"7\""));

    loaded = load(bytes);
    auto t = only(*loaded);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->getDescription().isNull());
    const AssessmentItems& a = *t->getValues(QStringLiteral("A"));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FALSE(a[1]);
    EXPECT_EQ(a[0]->getMinValue(), -1);
    EXPECT_EQ(a[0]->getMaxValue(), 30);
    EXPECT_EQ(a[0]->getLabel(), QStringLiteral("null"));
    EXPECT_TRUE(a[0]->isRandom());
    EXPECT_EQ(a[0]->getIdx(), 0);  // a top-level item takes its place
    // The parent has no value of its own: the child's stays the child's.
    EXPECT_FALSE(a[2]->hasValue());
    ASSERT_TRUE(a[2]->hasChildren());
    EXPECT_EQ(a[2]->getChildren()->at(0)->getIdx(), 7);
    EXPECT_EQ(a[2]->getChildren()->at(0)->getValue(), AssessmentValue(qint64(3)));
}

TEST_F(AssessmentFileTest, NullKeyAndReadOnlyNetwork)
{
    // The key NULL in capitals stands for a null key, not for a key with that text.
    const AssessmentItems back = loadItems(file(QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"NULL\" dt=\"2\"/>")));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0]->getKey().isNull());

    // Gives the network a template first, so that its absence from the next save can only come
    // from the read-only flag.
    saveItems({item(C::DATA_TYPE_LONG, qint64(1))});
    network->setReadOnly(true);
    EXPECT_FALSE(save(*network).contains("assessmentCriteria"));
}

// A choice outside the item's list, or a value element of another type, is
// left out with a warning; the rest of the template loads.
TEST_F(AssessmentFileTest, UnfitValuesAreLeftOutWithAWarning)
{
    // Drops earlier log lines, so the two warnings looked for at the end must come from this load.
    kvtest::LogCapture::clear();
    // The first item names a choice its list does not have; the second holds an address element
    // where its data type takes another kind. Both are well formed, so the load goes on.
    const AssessmentItems back = loadItems(file(QStringLiteral(
        "<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"3\" pdt=\"7\"><aciValue><aciList>nonsense</aciList></aciValue></aci>"
        "<aci i=\"1\" a=\"true\" l=\"x\" ck=\"k\" dt=\"512\"><aciValue><aciAddress>1.2.3.4</aciAddress></aciValue></aci>")));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_FALSE(back[0]->hasValue());
    EXPECT_FALSE(back[1]->hasValue());
    // Marked, so that a test network is not made with the master's value there.
    EXPECT_TRUE(back[0]->isValueLeftOut());
    EXPECT_TRUE(back[1]->isValueLeftOut());
    // A clone must carry the mark as well, or it would look like an item that never had a value.
    EXPECT_FALSE(back[0]->clone()->hasValue());
    EXPECT_TRUE(back[0]->clone()->isValueLeftOut());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("not in its list")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("does not fit")));
}

TEST_F(AssessmentFileTest, MalformedTemplatesEndTheLoad)
{
    // One innermost item wrapped 40 times gives 41 levels, which the loader must refuse with a
    // message about nesting.
    QString deep = QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"0\"/>");
    for (int i = 0; i < 40; ++i)
        deep = QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"0\"><aciChildren>") + deep
            + QStringLiteral("</aciChildren></aci>");
    // An empty counts field means the default counts of the file helper are used. The message is a
    // fragment of the expected error, usually the offending value in quotes. Index 5 in an entry
    // of two elements lies outside it, just as -1 does, and 1001 is refused as a count. Booleans
    // must be lower case, both as attribute and as element.
    const struct {
        QString acis;
        QString counts;
        const char* message;
    } cases[] = {
        // The schema refuses malformed numbers, addresses and counts, naming the value.
        {QStringLiteral("<aci i=\"0x1\" a=\"true\" l=\"x\" ck=\"k\" dt=\"2\"/>"), {}, "'0x1'"},
        {QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"2\" m=\"5 5\"/>"), {}, "'5 5'"},
        {QStringLiteral("<aci i=\"-1\" a=\"true\" l=\"x\" ck=\"k\" dt=\"2\"/>"), {}, "lies outside the entry"},
        {QStringLiteral("<aci i=\"5\" a=\"true\" l=\"x\" ck=\"k\" dt=\"2\"/><aci i=\"5\" a=\"true\" l=\"x\" ck=\"k\" dt=\"2\"/>"),
         {}, "lies outside the entry"},
        {QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"512\"><aciValue><aciLong>12abc</aciLong></aciValue></aci>"),
         {}, "'12abc'"},
        {QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"1024\"><aciValue><aciAddress>1.2.3</aciAddress></aciValue></aci>"),
         {}, "'1.2.3'"},
        {QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"16\"><aciValue><aciPassword>word</aciPassword></aciValue></aci>"),
         {}, "no level and flag"},
        {QString(), QStringLiteral("<randomChanges>many</randomChanges>"), "'many'"},
        {QString(), QStringLiteral("<randomChanges>1001</randomChanges>"), "'1001'"},
        {QStringLiteral("<aci i=\"0\" a=\"TRUE\" l=\"x\" ck=\"k\" dt=\"2\"/>"), {}, "'TRUE'"},
        {QStringLiteral("<aci i=\"0\" a=\"true\" l=\"x\" ck=\"k\" dt=\"8\"><aciValue><aciBoolean>TRUE</aciBoolean></aciValue></aci>"),
         {}, "'TRUE'"},
        {deep, {}, "nested"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acis.toStdString() + c.counts.toStdString());
        const QString message = failure(c.counts.isEmpty() ? file(c.acis) : file(c.acis, c.counts));
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
}

// The fuzz seed with one item of every stored type loads each value, and
// saves to a text that loads and saves the same again. A NET in a form the
// formatter would not write back is left out.
TEST_F(AssessmentFileTest, EveryTypeSeedLoadsAndSavesStably)
{
    // The lambda runs at once and also fills the loaded member, which is saved again further down,
    // so this load must come before that save.
    const AssessmentItems items = [&] {
        loaded = load(kvtest::readFile(kvtest::sourcePath(QStringLiteral("tests/assessment/fuzz/corpus/every-type.pxm"))));
        return *only(*loaded)->getValues(QStringLiteral("Router 2600R1"));
    }();
    ASSERT_EQ(items.size(), 19u);
    for (std::size_t i = 0; i < 17; ++i)
        EXPECT_TRUE(items[i]->hasValue()) << i;
    // Place 2 holds a password whose text contains the separator, and place 7 a route without a
    // next hop; both are forms that a careless reader would damage.
    EXPECT_EQ(items[2]->getValue().as<Password>().getValueIgnoreEncryption(), QStringLiteral("a:b"));
    EXPECT_FALSE(items[7]->getValue().as<std::shared_ptr<IPRoute>>()->getNextHop());
    const QByteArray first = save(*loaded);
    auto again = load(first);
    // Compares the second save with the first and not with the seed file, whose layout may differ
    // from what the formatter writes.
    EXPECT_EQ(save(*again), first);
    again->removeAllNodes();
    loaded->removeAllNodes();

    loaded = load(kvtest::readFile(kvtest::sourcePath(QStringLiteral("tests/assessment/fuzz/corpus/odd-net.pxm"))));
    EXPECT_FALSE(only(*loaded)->getValues(QStringLiteral("Router 2600R1"))->at(15)->hasValue());
}

// Random labs of the real models: a full template with every stored value
// read from the lab saves and loads back with equal items and values.
TEST_F(AssessmentFileTest, RandomLabsKeepTheirTemplates)
{
    // The fixed seeds repeat the same engine output on each run. How the distribution maps it to 0
    // or 1 is left to the standard library, so a seed can give another lab on another toolchain;
    // the trace names the seed that failed.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Each call draws from the shared engine, so adding, removing or moving a call changes the
        // lab that the later calls build for the same seed.
        const auto chance = [&] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
        network = std::make_unique<Network>();
        if (chance()) {
            auto& host = add<Host>();
            host.getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.0.0.0"));
        }
        if (chance())
            add<Switch1900>().addVlan(3, QStringLiteral("ops"));
        if (chance())
            add<Switch2950>().setVtpDomain(QStringLiteral("lab"));
        if (chance())
            add<Switch3550>().setIpRouting(true);
        // The router, its host name and its secret are there for each seed, so even a lab where no
        // optional part is drawn has something to prescribe.
        auto& router = add<Router2600>();
        run(router).put(QString(Node::HOSTNAME), QStringLiteral("R") + QString::number(seed));
        run(router).putPassword(QString(Node::ENABLE_SECRET), Password(QStringLiteral("c:lass")));
        if (chance())
            run(router).getNat()->addNatPool(QStringLiteral("pool_1"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0"));
        if (chance())
            router.addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.0.0.2"));
        if (chance()) {
            auto* serial = static_cast<SerialInterface*>(port(router, "S0/0"));
            serial->setEncapsulationProtocol(QStringLiteral("frame-relay"));
            serial->addFrameRelayRoute(FrameRelayRoute(100, 200, QStringLiteral("S0/1")));
        }
        port(router, "F0/0")->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
        if (chance()) {
            auto ospf = std::make_unique<OspfProtocol>(&router, 1);
            const OspfNetwork statement{ip("10.0.0.0"), ip("0.0.0.255"), 0};
            ospf->addNetworkStatement(statement.getKey(), {statement.networkNumber, statement.wildcardMask, 0});
            router.addOspfProtocol(std::move(ospf));
            // Adding the protocol and setting its running flag are two separate steps, here as for
            // IS-IS below.
            run(router).putBoolean(Node::IS_OSPF_RUNNING, true);
        }
        if (chance()) {
            auto isis = std::make_unique<IsisProtocol>(&router);
            isis->addNET(ip("0.0.0.49"), ip("0.0.0.1"), ip("0.0.0.0"));
            run(router).setIsisProtocol(std::move(isis));
            run(router).putBoolean(Node::IS_ISIS_RUNNING, true);
        }
        if (chance()) {
            router.createBgpProtocol(65000);
            static_cast<BgpProtocol*>(router.getBgpProtocol())->addNetwork(BgpNetwork(ip("10.0.0.0"), ip("255.0.0.0")));
        }

        // The template is built from the network, so this has to follow the whole lab set-up
        // above.
        auto t = std::make_shared<AssessmentCriteria>(network.get());
        t->setName(QStringLiteral("full"));
        // The seed doubles as a distinct count from 1 to 12, so a count that was lost or replaced
        // by a constant would show.
        t->setNoOfRandomChanges(static_cast<int>(seed));
        int withValue = 0;
        // Fills each item with the value the lab currently has, then goes down into its children.
        // It is a std::function because a plain lambda cannot call itself by name.
        const std::function<void(const AssessmentItems&)> prescribe = [&](const AssessmentItems& items) {
            for (const auto& i : items) {
                if (!i)
                    continue;
                // Items without a key or a data type have nothing to read from the lab, but their
                // children are still visited below.
                if (!i->getKey().isNull() && i->getDataType() != C::DATA_TYPE_NONE) {
                    // Reading some items from this lab may throw, for instance where an optional
                    // part was not drawn. Such an item keeps the value it had and is not counted,
                    // and the walk goes on.
                    try {
                        const AssessmentValue v = Item::copyValue(i->getValue(network.get()), i->getDataType());
                        i->resetValue(v);
                        withValue += v.isNone() ? 0 : 1;
                    } catch (const std::exception&) {
                    }
                }
                if (i->getChildren())
                    prescribe(*i->getChildren());
            }
        };
        for (const auto& items : t->getCriteria())
            prescribe(items);
        // Guards against an empty test: without a single value read from the lab, the comparison
        // below would prove little.
        EXPECT_GT(withValue, 0);
        network->addAssessmentCriteria(t);

        loaded = load(save(*network));
        auto back = only(*loaded);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getNoOfRandomChanges(), static_cast<int>(seed));
        // Equal counts here, together with the lookup of each key in the loop below, show that
        // both templates have the same set of groups.
        ASSERT_EQ(back->getCriteria().keys().size(), t->getCriteria().keys().size());
        // Walks both trees in step. An ASSERT that fails inside returns from this call only, so
        // the caller goes on with its next item or group.
        const std::function<void(const AssessmentItems&, const AssessmentItems&, bool)> same =
            [&](const AssessmentItems& want, const AssessmentItems& got, bool top) {
                ASSERT_EQ(want.size(), got.size());
                for (std::size_t k = 0; k < want.size(); ++k) {
                    // Empty places must match on both sides; a pair of them is then skipped, which
                    // keeps the references below from going through a null pointer.
                    ASSERT_EQ(!want[k], !got[k]);
                    if (!want[k])
                        continue;
                    const Item& w = *want[k];
                    const Item& g = *got[k];
                    SCOPED_TRACE(w.getKey().toStdString());
                    EXPECT_EQ(g.getKey(), w.getKey());
                    EXPECT_EQ(g.getLabel(), w.getLabel());
                    EXPECT_EQ(g.getDataType(), w.getDataType());
                    EXPECT_EQ(g.getPossibleValuesType(), w.getPossibleValuesType());
                    EXPECT_EQ(g.getMinValue(), w.getMinValue());
                    EXPECT_EQ(g.getMaxValue(), w.getMaxValue());
                    EXPECT_EQ(g.isAssessable(), w.isAssessable());
                    // At the top level the index comes from the place in the group, so it may
                    // differ from the original; only nested items keep theirs.
                    if (!top) {
                        EXPECT_EQ(g.getIdx(), w.getIdx());
                    }
                    const int dt = w.getDataType();
                    // Here "stored" means that the value can be compared as a whole. Access lists
                    // and address pairs are not kept in the file, while routes and passwords are
                    // kept but are not compared as a whole here; for a password just the level is
                    // checked.
                    const bool stored = dt != C::DATA_TYPE_ACL && dt != C::DATA_TYPE_NAT_ADDR_ADDR
                        && dt != C::DATA_TYPE_DEFAULT_ROUTE && dt != C::DATA_TYPE_PASSWORD;
                    if (stored) {
                        EXPECT_EQ(g.getValue(), w.getValue()) << w.getValue().toText().toStdString();
                    } else if (dt == C::DATA_TYPE_PASSWORD && w.hasValue()) {
                        EXPECT_EQ(g.getValue().as<Password>().getLevel(), w.getValue().as<Password>().getLevel());
                    }
                    // The || parts bind tighter than the ?:, so this reads as (stored or password
                    // or route) ? w.hasValue() : false. An access list that had a value must
                    // therefore come back without one, while a route must have one exactly when
                    // the original did.
                    EXPECT_EQ(g.hasValue(), stored || dt == C::DATA_TYPE_PASSWORD || dt == C::DATA_TYPE_DEFAULT_ROUTE
                                                ? w.hasValue()
                                                : false);
                    // A missing list of children counts as an empty one, so the two are not told
                    // apart here.
                    same(w.getChildren().value_or(AssessmentItems{}), g.getChildren().value_or(AssessmentItems{}), false);
                }
            };
        for (auto it = t->getCriteria().cbegin(); it != t->getCriteria().cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(back->getValues(it.key()));
            same(it.value(), *back->getValues(it.key()), true);
        }
        // Both networks are emptied at the end of each seed, as the next round replaces them. The
        // reset also leaves TearDown nothing to do for the loaded one after the last seed.
        loaded->removeAllNodes();
        loaded.reset();
        network->removeAllNodes();
    }
}

}  // namespace
