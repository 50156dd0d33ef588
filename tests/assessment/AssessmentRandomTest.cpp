/*
 * Checks the random values made for assessment items, and the word lists and address tables they
 * are drawn from. The fixture puts a seeded generator in place for the length of each test, so a
 * failing draw comes up again on the next run. The main test is a table of items, each with a
 * current value and a predicate that many draws must satisfy. The tests after it cover choice
 * lists, extreme ranges, repeatable sequences and an unknown data type.
 */
#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentRandomUtil.h"
#include "network/packet/AccessList.h"
#include "network/routing/IPRoute.h"
#include "support/LogCapture.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <limits>
#include <set>

namespace kv {
namespace {

using C = AssessmentCriteria;
using Item = AssessmentCriteriaItem;
using R = AssessmentRandomUtil;
using Value = AssessmentValue;

// Enough draws to expose a value that should be avoided: if it came up one time in two, 300
// independent draws would miss it with odds of 1 in 2 to the power 300.
constexpr int kDraws = 300;

Address ip(const char* text)
{
    return Address(QString::fromLatin1(text));
}

class AssessmentRandomTest : public ::testing::Test {
protected:
    // Declared before scope, which refers to it. Members are destroyed in reverse order, so the
    // scope ends while the generator still exists.
    SeededRandom random{20240611};
    ScopedRandom scope{random};
};

// Keys count from 1 and list positions from 0, so key 102 is found at position 101.
TEST_F(AssessmentRandomTest, WordListsHoldTheirEntriesInKeyOrder)
{
    EXPECT_EQ(R::getStrings().size(), 265);
    EXPECT_EQ(R::getHostnames().size(), 200);
    EXPECT_EQ(R::getDescriptions().size(), 82);
    // Key 102 is given twice; the later line holds.
    EXPECT_EQ(R::getHostnames().at(101), QStringLiteral("3550B"));
    // The earlier line's text is gone altogether, not moved to another position.
    EXPECT_FALSE(R::getHostnames().contains(QStringLiteral("3550A")));
    // Trailing blanks are part of the word. Trimming them would change what is drawn and break
    // comparisons with values such as "Aspen ".
    EXPECT_EQ(R::getHostnames().filter(QRegularExpression(QStringLiteral(" $"))).size(), 85);
    EXPECT_TRUE(R::getHostnames().contains(QStringLiteral("Aspen ")));
    for (const char* word : {"Airplane", "Balloon", "Umbrella", "X-ray", "Leather ", "Money "})
        EXPECT_TRUE(R::getStrings().contains(QString::fromLatin1(word))) << word;
    // Only keys are unique. A word given under two keys stays in the list twice.
    for (const char* word : {"Baby", "Bed", "Bible"})
        EXPECT_EQ(R::getStrings().count(QString::fromLatin1(word)), 2) << word;
    EXPECT_EQ(R::getDescriptions().count(QStringLiteral("connection to 2600E")), 2);
    EXPECT_TRUE(R::getDescriptions().contains(QStringLiteral("connection to 2600Z")));
}

// Blank lines and CRLF endings are accepted. A repeated key replaces the text in its old place, so
// keys 1, 2, 1 give Uno, Two. Keys must run without a hole: 1 and 3 alone are refused.
TEST_F(AssessmentRandomTest, AWordListKeepsTheLaterLineOfAKeyAndRefusesAGap)
{
    EXPECT_EQ(R::parseWordList(QStringLiteral("1=  One \r\n\r\n2=Two\r\n1=Uno\r\n"), QStringLiteral("t")),
              QStringList({QStringLiteral("Uno"), QStringLiteral("Two")}));
    try {
        R::parseWordList(QStringLiteral("1=One\r\n3=Three\r\n"), QStringLiteral("t"));
        FAIL() << "a gap was accepted";
    } catch (const MissingResourceException& e) {
        // The message has to name the first missing key, here 2, so that the faulty place in the
        // list can be found.
        EXPECT_NE(std::string(e.what()).find("key 2"), std::string::npos) << e.what();
    }
}

// Pins the table sizes and a few rows by position, so an inserted, lost or reordered row shows up
// here.
TEST_F(AssessmentRandomTest, TablesHoldTheirRowsAndEveryMaskLength)
{
    const auto& rows = R::addressTable();
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(R::poolTable().size(), 54u);
    EXPECT_EQ(R::maskList().size(), 8u);
    // Joins the three columns of a row. In the address table they are address, mask and gateway;
    // pool rows fit the same array type but hold first address, last address and mask.
    const auto row = [](const R::AddressRow& r) {
        return r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString();
    };
    EXPECT_EQ(row(rows[0]), QStringLiteral("10.1.0.1 255.255.255.0 10.1.0.10"));
    EXPECT_EQ(row(rows[1]), QStringLiteral("10.255.255.62 255.128.0.0 10.255.255.63"));
    EXPECT_EQ(row(rows[74]), QStringLiteral("200.4.4.7 255.255.255.254 200.4.4.12"));
    EXPECT_EQ(row(rows[99]), QStringLiteral("0.0.0.0 0.0.0.0 192.168.1.1"));
    EXPECT_EQ(row(R::poolTable()[25]), QStringLiteral("200.171.85.1 200.171.85.62 255.255.255.192"));
    std::set<QString> masks;
    int zeroRows = 0;
    for (const auto& r : rows) {
        masks.insert(r[1].toString());
        // The comparison adds 1 for a row whose address and mask are both zero. Exactly one such
        // row is expected, the last.
        zeroRows += r[0] == Address::ZERO_ADDRESS && r[1] == Address::ZERO_ADDRESS;
    }
    for (int bits = 8; bits <= 31; ++bits) {
        const quint32 m = 0xFFFFFFFFu << (32 - bits);
        const QString text = QStringLiteral("%1.%2.%3.%4").arg(m >> 24).arg((m >> 16) & 255).arg((m >> 8) & 255).arg(m & 255);
        EXPECT_TRUE(masks.count(text)) << bits;
    }
    EXPECT_EQ(zeroRows, 1);
}

// One row per data type and key: what every one of many seeded draws must satisfy.
struct Case {
    const char* name;
    int dataType;
    const char* key;
    int idx;
    // Bounds handed to the item. Rows that check avoidance of a number use two neighbours, such as
    // 10 and 11, so that only one right answer is left.
    qint64 min;
    qint64 max;
    // The value the draw should differ from; an empty one means there is nothing to avoid.
    Value current;
    std::function<bool(const Value&)> holds;
};

// The type is checked before the value is taken out, and the match is exact, trailing blank
// included.
bool isWordOf(const QStringList& list, const Value& v)
{
    return v.is<QString>() && list.contains(v.as<QString>());
}

// Column 0 is the address, 1 the mask and 2 the gateway. Only membership in that column is tested,
// not which row the value came from.
bool isRowAddress(const Value& v, int column)
{
    if (!v.is<Address>())
        return false;
    for (const auto& row : R::addressTable())
        if (row[static_cast<std::size_t>(column)] == v.as<Address>())
            return true;
    return false;
}

// Runs the rows below against getRandomValue. Key, index and data type together decide the form:
// with the string type, a router key gives a hostname at index 0 but none at index 5.
TEST_F(AssessmentRandomTest, EveryDataTypeMakesItsFormAndAvoidsTheCurrentValue)
{
    // Returns the list only if it has exactly n parts, otherwise null, so the predicates can test
    // shape and content in one expression. The pointer refers into v and lasts no longer than it.
    const auto list = [](const Value& v, std::size_t n) -> const Value::List* {
        const auto* l = v.tryAs<Value::List>();
        return l && l->size() == n ? l : nullptr;
    };
    // The two passwords differ in encryption and in level, because a draw turns the encryption
    // flag round and, for the plain one, must carry level 15 over.
    const Password plain(QStringLiteral("Balloon"), QStringLiteral("15"));
    const Password encrypted(QStringLiteral("Balloon"), std::nullopt, true);
    const std::vector<Case> cases = {
        {"none", C::DATA_TYPE_NONE, "Host A", 0, 0, 0, {}, [](const Value& v) { return v.isNone(); }},
        {"router hostname", C::DATA_TYPE_STRING, "Router 2600A", 0, 0, 0, Value(QStringLiteral("Aspen ")),
         [](const Value& v) { return isWordOf(R::getHostnames(), v) && v.as<QString>() != QLatin1String("Aspen "); }},
        {"router banner", C::DATA_TYPE_STRING, "Router 2600A", 5, 0, 0, {}, [](const Value& v) { return v.isNone(); }},
        {"port description", C::DATA_TYPE_STRING, "PORT_Router 2600A_F0/0", 0, 0, 0, {},
         [](const Value& v) { return isWordOf(R::getDescriptions(), v); }},
        {"access group", C::DATA_TYPE_STRING, "PORT_Router 2600A_F0/0", 22, 0, 0, Value(QStringLiteral("1")),
         [](const Value& v) {
             if (!v.is<QString>() || v.as<QString>() == QLatin1String("1"))
                 return false;
             bool ok = false;
             const int n = v.as<QString>().toInt(&ok);
             // An access group is a list number or a list name. Text that parses as a number must
             // lie in 1 to 198 or 1300 to 2698; anything else must come from the word list.
             return ok ? (n >= 1 && n <= 198) || (n >= 1300 && n <= 2698) : R::getStrings().contains(v.as<QString>());
         }},
        {"port duplex text", C::DATA_TYPE_STRING, "PORT_Router 2600A_F0/0", 3, 0, 0, {},
         [](const Value& v) { return v.isNone(); }},
        {"host word", C::DATA_TYPE_STRING, "Host A", 0, 0, 0, Value(QStringLiteral("Baby")),
         [](const Value& v) { return isWordOf(R::getStrings(), v) && v.as<QString>() != QLatin1String("Baby"); }},
        {"boolean true", C::DATA_TYPE_BOOLEAN, "Router 2600A", 13, 0, 0, Value(true),
         [](const Value& v) { return v == Value(false); }},
        {"boolean false", C::DATA_TYPE_BOOLEAN, "Router 2600A", 13, 0, 0, Value(false),
         [](const Value& v) { return v == Value(true); }},
        {"long avoids", C::DATA_TYPE_LONG, "Router 2600A", 3, 1, 2, Value(qint64{1}),
         [](const Value& v) { return v == Value(qint64{2}); }},
        {"long range", C::DATA_TYPE_LONG, "Router 2600A", 3, 1, 2, {},
         [](const Value& v) { return v == Value(qint64{1}) || v == Value(qint64{2}); }},
        {"long of one value keeps it", C::DATA_TYPE_LONG, "Router 2600A", 3, 7, 7, Value(qint64{7}),
         [](const Value& v) { return v == Value(qint64{7}); }},
        {"password plain", C::DATA_TYPE_PASSWORD, "Router 2600A", 1, 0, 0, Value(plain),
         [](const Value& v) {
             // The new text is compared through getValueIgnoreEncryption because the result is
             // encrypted when the current password is plain.
             const auto* p = v.tryAs<Password>();
             return p && p->isEncrypted() && p->getValueIgnoreEncryption() != QLatin1String("Balloon")
                 && p->getLevel() == QStringLiteral("15") && R::getStrings().contains(p->getValueIgnoreEncryption());
         }},
        {"password encrypted", C::DATA_TYPE_PASSWORD, "Router 2600A", 1, 0, 0, Value(encrypted),
         [](const Value& v) {
             const auto* p = v.tryAs<Password>();
             return p && !p->isEncrypted() && R::getStrings().contains(p->getValue());
         }},
        {"long bool", C::DATA_TYPE_LONG_BOOL, "Switch 2950A", 5, 10, 11, Value(Value::List{true, qint64{10}}),
         [list](const Value& v) {
             const auto* l = list(v, 2);
             // Both parts change at once: true with 10, in the range 10 to 11, can only become
             // false with 11.
             return l && l->at(0) == Value(false) && l->at(1) == Value(qint64{11});
         }},
        {"ip mask", C::DATA_TYPE_IP_MASK, "Switch 2950A", 1, 0, 0, {},
         [list](const Value& v) {
             const auto* l = list(v, 2);
             return l && isRowAddress(l->at(0), 0) && isRowAddress(l->at(1), 1);
         }},
        {"host mask", C::DATA_TYPE_ADDRESS, "Host A", C::HOSTS_SUBMASK_ADDR, 0, 0, {},
         [](const Value& v) { return isRowAddress(v, 1); }},
        {"host gateway", C::DATA_TYPE_ADDRESS, "Host A", C::HOSTS_DEFGATE_ADDR, 0, 0, {},
         [](const Value& v) { return isRowAddress(v, 2); }},
        {"host other", C::DATA_TYPE_ADDRESS, "Host A", 3, 0, 0, {}, [](const Value& v) { return isRowAddress(v, 0); }},
        {"switch gateway", C::DATA_TYPE_ADDRESS, "Switch 1900A", 2, 0, 0, {},
         [](const Value& v) { return isRowAddress(v, 2); }},
        {"rip network", C::DATA_TYPE_ADDRESS, "PROTOCOL_RIP_Router 2600A", 0, 0, 0, {},
         [](const Value& v) {
             for (const auto& row : R::addressTable())
                 if (v.is<Address>() && Address::getNetwork(row[0], row[1]) == v.as<Address>())
                     return true;
             return false;
         }},
        {"ospf address", C::DATA_TYPE_ADDRESS, "PROTOCOL_OSPF_Router 2600A", 0, 0, 0, {},
         [](const Value& v) { return isRowAddress(v, 0); }},
        {"ospf network", C::DATA_TYPE_OSPF_NETWORK, "PROTOCOL_OSPF_Router 2600A", 0, 0, 1,
         Value(OspfNetwork{ip("10.0.0.0"), ip("255.255.255.0"), 0}),
         [](const Value& v) {
             const auto* n = v.tryAs<OspfNetwork>();
             // Area 0 is current and the range is 0 to 1, so 1 is the only area left; the mask
             // must change as well.
             return n && n->areaNumber == 1 && !(n->wildcardMask == ip("255.255.255.0"));
         }},
        {"frame relay route", C::DATA_TYPE_FRAME_RELAY_ROUTE, "PORT_Router 2600A_S0/0", 31, 16, 17,
         Value(FrameRelayRoute(16, 17, QStringLiteral("Serial0/0"))),
         [](const Value& v) {
             const auto* r = v.tryAs<FrameRelayRoute>();
             // Each DLCI avoids its own current number. In the range 16 to 17, incoming 16 has to
             // become 17 and outgoing 17 has to become 16.
             return r && r->getIncomingDlci() == 17 && r->getOutgoingDlci() == 16;
         }},
        {"nat pool", C::DATA_TYPE_NAT_POOL, "Router 2600A", 18, 0, 0, {},
         [list](const Value& v) {
             const auto* l = list(v, 4);
             return l && isWordOf(R::getStrings(), l->at(0)) && !l->at(0).as<QString>().isEmpty()
                 && l->at(3).is<Address>();
         }},
        {"address pair", C::DATA_TYPE_NAT_ADDR_ADDR, "Router 2600A", 19, 0, 0, {},
         [list](const Value& v) {
             const auto* l = list(v, 2);
             return l && isRowAddress(l->at(0), 0) && isRowAddress(l->at(1), 0);
         }},
        {"standard entry", C::DATA_TYPE_ACL, "Router 2600A_10_1_permit", 0, 0, 0, {},
         [](const Value& v) {
             const auto* e = v.tryAs<std::shared_ptr<AccessListEntry>>();
             // The list number in the key picks the kind of entry: list 10 gives a standard one
             // without a protocol, list 110 an extended one with a protocol.
             return e && *e && !(*e)->getProtocol();
         }},
        {"extended entry", C::DATA_TYPE_ACL, "Router 2600A_110_2_permit", 0, 0, 0, {},
         [](const Value& v) {
             const auto* e = v.tryAs<std::shared_ptr<AccessListEntry>>();
             return e && *e && (*e)->getProtocol();
         }},
        {"net", C::DATA_TYPE_NET, "PROTOCOL_ISIS_Router 2600A", 5, 0, 0, {},
         [list](const Value& v) {
             const auto* l = list(v, 2);
             if (!l || !l->at(0).is<Value::AddressArray>() || !l->at(1).is<Value::AddressArray>())
                 return false;
             const auto& area = l->at(0).as<Value::AddressArray>();
             const auto& id = l->at(1).as<Value::AddressArray>();
             return area[0] == ip("0.0.0.1") && area[1] == Address::ZERO_ADDRESS && id[0] && id[0]->getOct4() >= 1
                 && id[0]->getOct4() <= 100 && !id[1];
         }},
        {"bgp network", C::DATA_TYPE_BGP_NETWORK, "PROTOCOL_BGP_Router 2600A", 8, 0, 0,
         Value(BgpNetwork(ip("10.0.0.0"), ip("255.0.0.0"))),
         [](const Value& v) {
             const auto* n = v.tryAs<BgpNetwork>();
             return n && n->areaNumber == 0 && !(n->wildcardMask == ip("255.0.0.0"));
         }},
        {"address long", C::DATA_TYPE_ADDRESS_LONG, "PROTOCOL_BGP_Router 2600A", 9, 64999, 65000,
         Value(Value::List{ip("10.1.0.1"), qint64{65000}}),
         [list](const Value& v) {
             const auto* l = list(v, 2);
             // Only 64999 remains once 65000 is avoided in a range of two.
             return l && isRowAddress(l->at(0), 0) && l->at(1) == Value(qint64{64999});
         }},
        {"default route", C::DATA_TYPE_DEFAULT_ROUTE, "Router 2600A", 24, 0, 0, {},
         [](const Value& v) {
             const auto* r = v.tryAs<std::shared_ptr<IPRoute>>();
             // The shared pointer itself may be null, so it is tested before the route is used.
             return r && *r && (*r)->getNextHop() && (*r)->getAdministrativeDistance() == 1;
         }},
    };
    for (const Case& c : cases) {
        const Item item(true, QStringLiteral("label"), QString::fromLatin1(c.key), c.idx, c.dataType, c.min, c.max);
        for (int i = 0; i < kDraws; ++i) {
            const Value v = R::getRandomValue(item, c.current);
            if (!c.holds(v)) {
                ADD_FAILURE() << c.name << ": " << (v.isNone() ? std::string("none") : v.toText().toStdString());
                // One failed draw settles the row. Stopping here gives a single message instead of
                // up to 300, and the next row still runs.
                break;
            }
        }
    }
}

// Covers what is avoided when the current value is in the choice list, when it is not, and when
// nothing else is left to pick.
TEST_F(AssessmentRandomTest, AChoiceAvoidsTheCurrentValueOrElseTheFirstKey)
{
    Item item(true, QStringLiteral("label"), QStringLiteral("PORT_Router 2600A_F0/0"), 3, C::DATA_TYPE_LIST);
    item.setPossibleValues(AssessmentCriteriaItem::PORT_DUPLEX_VALUE_TYPE, C::buildPortDuplexValueMap());
    const PossibleValues& choices = *item.getPossibleValues();
    ASSERT_GE(choices.size(), 2);
    const Value second = choices.value(choices.keys().at(1));
    const Value first = choices.value(choices.keys().at(0));
    std::set<QString> seen;
    for (int i = 0; i < kDraws; ++i) {
        const Value a = R::getRandomValue(item, second);
        EXPECT_FALSE(a == second);
        // The current value matches no choice here, so the choice under the first key is the one
        // left out.
        const Value b = R::getRandomValue(item, Value(QStringLiteral("no such choice")));
        EXPECT_FALSE(b == first);
        seen.insert(a.toText());
    }
    // Avoiding one choice must not hide others: each of the remaining ones has to turn up during
    // the draws.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(choices.size() - 1));

    // A list whose only choice is the current value keeps it and ends.
    item.setPossibleValues(PossibleValues{{QStringLiteral("only"), Value(QStringLiteral("x"))}});
    // Drawing again until the value differs would not end here, so the sole choice is returned
    // although it equals the current value.
    EXPECT_EQ(R::getRandomValue(item, Value(QStringLiteral("x"))), Value(QStringLiteral("x")));
    // With nothing to choose from the result is none, not the current value.
    item.setPossibleValues(PossibleValues{});
    EXPECT_TRUE(R::getRandomValue(item, Value(QStringLiteral("x"))).isNone());
}

// The full range spans 2 to the power 64 minus 1, which does not fit in a signed 64-bit number, so
// its width cannot be worked out in qint64 without overflow. Bounds given the wrong way round, 9
// and 3, leave the current value 5 unchanged.
TEST_F(AssessmentRandomTest, AWideRangeDrawsWithinItsBounds)
{
    const Item full(true, QStringLiteral("label"), QStringLiteral("Router 2600A"), 3, C::DATA_TYPE_LONG,
                    std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    const Item reversed(true, QStringLiteral("label"), QStringLiteral("Router 2600A"), 3, C::DATA_TYPE_LONG, 9, 3);
    for (int i = 0; i < kDraws; ++i) {
        EXPECT_TRUE(R::getRandomValue(full, Value(qint64{0})).is<qint64>());
        EXPECT_EQ(R::getRandomValue(reversed, Value(qint64{5})), Value(qint64{5}));
    }
}

// Rebuilds the generator from the seed for each sequence, so equal seeds must give equal texts and
// seeds 7 and 8 different ones.
TEST_F(AssessmentRandomTest, OneSeedGivesOneSequence)
{
    const auto sequence = [](std::uint64_t seed) {
        SeededRandom source(seed);
        // Takes over from the fixture's generator until the lambda returns. It is declared after
        // source, so it ends first.
        ScopedRandom inner(source);
        QStringList texts;
        const Item host(true, QStringLiteral("label"), QStringLiteral("Router 2600A"), 0, C::DATA_TYPE_STRING);
        const Item acl(true, QStringLiteral("label"), QStringLiteral("Router 2600A_110_2_permit"), 0, C::DATA_TYPE_ACL);
        const Item pool(true, QStringLiteral("label"), QStringLiteral("Router 2600A"), 18, C::DATA_TYPE_NAT_POOL);
        // Three kinds of item take turns on one generator, giving 60 texts. A draw that used an
        // outside source of randomness would make two runs with the same seed differ.
        for (int i = 0; i < 20; ++i) {
            texts << R::getRandomValue(host).toText() << R::getRandomValue(pool).toText()
                  << (*R::getRandomValue(acl).as<std::shared_ptr<AccessListEntry>>()).toString();
        }
        return texts;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    EXPECT_NE(sequence(7), sequence(8));
}

// Data type 1 has no form of its own. The draw must log an error and give none instead of
// throwing.
TEST_F(AssessmentRandomTest, AnUnknownDataTypeIsLoggedAndGivesNone)
{
    // Emptied first, so that a message left by an earlier test cannot satisfy the check.
    kvtest::LogCapture::clear();
    const Item item(true, QStringLiteral("label"), QStringLiteral("Router 2600A"), 0, 1);
    EXPECT_TRUE(R::getRandomValue(item).isNone());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unknown data type : 1")));
}

}  // namespace
}  // namespace kv
