/*
 * Calls the parser's normalisers directly, without a grammar. A normaliser takes a grammar key and
 * the typed words, checks the variable words and returns the key with placeholders such as
 * ":number" or ":ipa" added, or throws InvalidInputException with the column of the first bad
 * character. Each test wraps the normalisers in lambdas that fix the word index and ranges, then
 * hands a table of typed lines to runRows, which splits the line, makes the call and compares the
 * key or the column.
 */
#include "parser/ParserException.h"
#include "parser/PlexavianParser.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the normalisers to the tests; no grammar is needed to call them.
struct Probe : kv::PlexavianParser {
    // The base gets an empty list and map, which is enough because the tests call the normalisers
    // themselves and never go through word matching.
    Probe() : PlexavianParser(kv::ArgumentList(), kv::ParserMap(), {}) {}
    // If a normaliser called this hook, the exception would escape runRows, which catches
    // InvalidInputException alone, and the test would fail instead of accepting some made-up key.
    QString handleSpecialKey(const QString&, const QStringList&) override { throw kv::UnrecognizedCommandException(); }

    using PlexavianParser::handleAuthenticationKey;
    using PlexavianParser::handleDescription;
    using PlexavianParser::handleDescriptionSwitch;
    using PlexavianParser::handleIpAccessGroup;
    using PlexavianParser::handleIpAccessList;
    using PlexavianParser::handleIpAddress;
    using PlexavianParser::handleIpAddressAtEnd;
    using PlexavianParser::handleIpAddressesAtEnd;
    using PlexavianParser::handleIpDefaultGateway;
    using PlexavianParser::handleIpHost;
    using PlexavianParser::handleIpRoute;
    using PlexavianParser::handleIpSummaryAddressEigrp;
    using PlexavianParser::handleIsisPriority;
    using PlexavianParser::handleLoopbackNumber;
    using PlexavianParser::handleMacAddressAtEnd;
    using PlexavianParser::handleMessageDigestKey;
    using PlexavianParser::handleNetwork;
    using PlexavianParser::handleNoIsisPriority;
    using PlexavianParser::handleNumberAtEnd;
    using PlexavianParser::handleNumbersAtEnd;
    using PlexavianParser::handleRedistributeRip;
    using PlexavianParser::handleRouterEigrp;
    using PlexavianParser::handleShowIpOspf;
    using PlexavianParser::handleSubInterfaceF;
    using PlexavianParser::handleSubInterfaceS;
    using PlexavianParser::handleTerminalHistorySize;
    using PlexavianParser::handleTraceroute;
    using PlexavianParser::handleVlan;
    using PlexavianParser::handleVlanMembershipStatic;
    using PlexavianParser::handleVlanNumber;
};

using Call = std::function<QString(Probe&, const QString&, const QStringList&)>;

// One row: the typed line, the normaliser with its fixed arguments, and either
// the expected key suffix (appended to "CMDk") or, for a rejection, a caret
// line whose "^" stands under the column the error names.
struct Row {
    // Write single blanks between words. The line is split at blanks and the normaliser sees just
    // the words, so extra blanks would make the caret stand under a different column than the one
    // reported.
    const char* line;
    Call call;
    // An empty string means the key must come back unchanged, either because the variable word is
    // absent or because the normaliser checks it without adding a placeholder.
    const char* expected;
};

// Trimming removes the blanks that position the caret. An expected suffix is empty or starts with
// ":" or "?", so it cannot be mistaken for a caret line.
bool isCaret(const char* expected)
{
    return QString::fromLatin1(expected).trimmed() == QStringLiteral("^");
}

// The key is a parameter because the sub-interface normalisers look for ".number" inside it; the
// other tables are content with the short default.
void runRows(const std::vector<Row>& rows, const QString& key = QStringLiteral("CMDk"))
{
    // One parser serves the whole table, so the result of a row must not depend on the rows before
    // it.
    Probe probe;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const QStringList words = QString::fromLatin1(row.line).split(u' ', Qt::SkipEmptyParts);
        if (isCaret(row.expected)) {
            // Columns count from zero. In "router eigrp 70000" the number starts after 6 + 1 + 5 +
            // 1 characters, so its caret has 13 blanks before it.
            const int column = static_cast<int>(QString::fromLatin1(row.expected).indexOf(u'^'));
            try {
                const QString key2 = row.call(probe, key, words);
                // Without this line a row that should be rejected but is accepted would pass
                // unnoticed. The failure is not fatal, so the remaining rows still run.
                ADD_FAILURE() << "accepted as " << key2.toStdString();
            } catch (const kv::InvalidInputException& e) {
                // Any other exception type is not caught here; it leaves the function and fails
                // the test at this row.
                EXPECT_EQ(e.getIndexOfError(), column);
            }
        } else {
            // Both sides become std::string so that GoogleTest prints them as readable text when
            // they differ.
            EXPECT_EQ(row.call(probe, key, words).toStdString(), (key + QString::fromLatin1(row.expected)).toStdString());
        }
    }
}

TEST(NormaliserTest, PlainNumbers)
{
    // The arguments after the words are the index of the number word and its inclusive range: word
    // 2 of "router eigrp 100", from 1 to 65535.
    const Call eigrp = [](Probe& p, const QString& k, const QStringList& w) { return p.handleNumberAtEnd(k, w, 2, 1, 65535); };
    // A leading "no" moves the number one place to the right, so the index is 3 while the range
    // stays the same.
    const Call noEigrp = [](Probe& p, const QString& k, const QStringList& w) { return p.handleNumberAtEnd(k, w, 3, 1, 65535); };
    // The rows sit on both sides of the limits: 9 and 256 are refused at column 13, where the
    // number starts, and 255 is accepted.
    const Call holdtime = [](Probe& p, const QString& k, const QStringList& w) { return p.handleNumberAtEnd(k, w, 2, 10, 255); };
    const Call timer = [](Probe& p, const QString& k, const QStringList& w) { return p.handleNumberAtEnd(k, w, 2, 5, 254); };
    // The upper limit, 4294967295, does not fit a signed 32-bit int, so the bounds are passed as
    // 64-bit values. The next number up must be refused as out of range, not wrapped to 0.
    const Call longNumber = [](Probe& p, const QString& k, const QStringList& w) {
        return p.handleNumberAtEnd(k, w, 2, qint64(1), qint64(4294967295LL));
    };
    const Call history = [](Probe& p, const QString& k, const QStringList& w) { return p.handleTerminalHistorySize(k, w); };
    // Two numbers follow each other from word 3, each with its own range: 1 to 65535, then 1 to
    // 999999. The second may be missing, which gives a single ":number", but a third word is an
    // error.
    const Call percent = [](Probe& p, const QString& k, const QStringList& w) {
        return p.handleNumbersAtEnd(k, w, 3, 1, 65535, 1, 999999);
    };
    const Call membership = [](Probe& p, const QString& k, const QStringList& w) { return p.handleVlanMembershipStatic(k, w); };
    // The metric takes up to five numbers, each adding its own ":number", and each position has
    // its own range. A 0 in fourth place is refused at column 37: 24 characters of keywords, then
    // "1000 ", "100 " and "255 ".
    const Call rip = [](Probe& p, const QString& k, const QStringList& w) { return p.handleRedistributeRip(k, w); };
    // This one finds the number itself, with or without a leading "no". Unlike handleNumberAtEnd,
    // it treats a question mark after the number as a bad character, so "router eigrp 7?" fails at
    // column 14.
    const Call routerEigrp = [](Probe& p, const QString& k, const QStringList& w) { return p.handleRouterEigrp(k, w); };
    // The column depends on the kind of error. A value out of range points at the start of its
    // word (70000 gives 13), a stray character at itself ("1x" gives 14), and a surplus word at
    // its first character (the 5 after 100 gives 17). A missing number is not an error at this
    // stage; the key simply gets no placeholder.
    runRows({
        {"router eigrp 100", eigrp, ":number"},
        {"router eigrp 100?", eigrp, ":number?"},
        {"router eigrp", eigrp, ""},
        {"router eigrp 70000", eigrp, "             ^"},
        {"router eigrp 1x", eigrp, "              ^"},
        {"router eigrp -5", eigrp, "             ^"},
        {"router eigrp 100 5", eigrp, "                 ^"},
        {"no router eigrp 100", noEigrp, ":number"},
        {"cdp holdtime 9", holdtime, "             ^"},
        {"cdp holdtime 255", holdtime, ":number"},
        {"cdp holdtime 256", holdtime, "             ^"},
        {"cdp timer 99999999999", timer, "                     ^"},
        {"x y 4294967295", longNumber, ":number"},
        {"x y 4294967296", longNumber, "    ^"},
        {"terminal history size 0", history, ":number"},
        {"terminal history size 257", history, "                      ^"},
        {"terminal history size 10 20", history, "                         ^"},
        {"ip bandwidth-percent eigrp 100 50", percent, ":number:number"},
        {"ip bandwidth-percent eigrp 100", percent, ":number"},
        {"ip bandwidth-percent eigrp 100 1000000", percent, "                               ^"},
        {"ip bandwidth-percent eigrp 100 50 1", percent, "                                  ^"},
        {"vlan-membership static 5?", membership, ":number?"},
        {"vlan-membership static", membership, ""},
        {"vlan-membership static 1006", membership, "                       ^"},
        {"vlan-membership static 5 6", membership, "                         ^"},
        {"redistribute rip metric 1000 100 255 1", rip, ":number:number:number:number"},
        {"redistribute rip metric 1000 100 255 1 1500", rip, ":number:number:number:number:number"},
        {"redistribute rip metric 1000 100 255 0 1500", rip, "                                     ^"},
        {"redistribute rip metric 1000 100 255 1 1500 9", rip, "                                            ^"},
        {"redistribute rip metric 0", rip, "                        ^"},
        {"router eigrp 7?", routerEigrp, "              ^"},
        {"router eigrp 7", routerEigrp, ":number"},
        {"no router eigrp 7", routerEigrp, ":number"},
    });
}

TEST(NormaliserTest, NumbersWithKeywordsAndKeyText)
{
    // Index 3 is the key number, after which come md5, the digit 7 and the key text. "m" is enough
    // for md5, and the key always receives the full keyword. Text of several words becomes one
    // ":variable", and a question mark at its very end is kept.
    const Call digest = [](Probe& p, const QString& k, const QStringList& w) { return p.handleMessageDigestKey(k, w, 3); };
    // The "no" form starts one word later and ends at the number: an md5 after it is refused at
    // column 32, although the plain form accepts it.
    const Call noDigest = [](Probe& p, const QString& k, const QStringList& w) { return p.handleMessageDigestKey(k, w, 4); };
    // The digit before the text must be 7, so 8 is refused at column 27. The text after it follows
    // the same rule as for the digest key and gives one ":variable" however many words it has.
    const Call auth = [](Probe& p, const QString& k, const QStringList& w) { return p.handleAuthenticationKey(k, w); };
    // The error points at the first character that disagrees with "level-1" or "level-2". The word
    // starts at column 17, so "area" gives 17 and "levex" gives 21. "level" agrees throughout but
    // stops too early, which gives 22, one past its end.
    const Call isis = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIsisPriority(k, w, 2); };
    // The number is optional here: the level may follow "priority" directly, and then no ":number"
    // appears in the key. A word that is neither, such as "-3", is refused at its start.
    const Call noIsis = [](Probe& p, const QString& k, const QStringList& w) { return p.handleNoIsisPriority(k, w); };
    // Word 3 is either a process number from 1 to 4294967295 or a keyword that may be shortened.
    // The two cannot be combined, so "neighbor" after a number is refused at column 15.
    const Call ospf = [](Probe& p, const QString& k, const QStringList& w) {
        return p.handleShowIpOspf(k, w, 3, 1, 4294967295LL);
    };
    // For OSPF, words after "neighbor detail" are ignored, while a word after the interface is an
    // error. An interface typed as one word stays one key part ("f0/1" gives ":fastethernet0/1"),
    // and one typed as two words gives two parts (":fastethernet:0/0"). The port is checked too:
    // the 2 of "0/2" is refused at column 38.
    runRows({
        {"ip ospf message-digest-key 1 md5 7 secret", digest, ":number:md5:number:variable"},
        {"ip ospf message-digest-key 1 m 7 two words?", digest, ":number:md5:number:variable?"},
        {"ip ospf message-digest-key 1 md5", digest, ":number:md5"},
        {"ip ospf message-digest-key 1 sha", digest, "                             ^"},
        {"ip ospf message-digest-key 0 md5", digest, "                           ^"},
        {"ip ospf message-digest-key 1 md5 8 x", digest, "                                 ^"},
        {"no ip ospf message-digest-key 1 md5", noDigest, "                                ^"},
        {"no ip ospf message-digest-key 1", noDigest, ":number"},
        {"ip ospf authentication-key 8 secret", auth, "                           ^"},
        {"ip ospf authentication-key 7 two words?", auth, ":number:variable?"},
        {"ip ospf authentication-key 7", auth, ":number"},
        {"ip ospf authentication-key", auth, ""},
        {"isis priority 10 level-2", isis, ":number:level-2"},
        {"isis priority 10 level-1?", isis, ":number:level-1?"},
        {"isis priority 10 level", isis, "                      ^"},
        {"isis priority 10 levex", isis, "                     ^"},
        {"isis priority 10 area", isis, "                 ^"},
        {"isis priority 128", isis, "              ^"},
        {"isis priority 10 level-2 x", isis, "                         ^"},
        {"no isis priority level-1", noIsis, ":level-1"},
        {"no isis priority 5 level-2", noIsis, ":number:level-2"},
        {"no isis priority 5 level-2 x", noIsis, "                           ^"},
        {"no isis priority -3", noIsis, "                 ^"},
        {"no isis priority level-1 x", noIsis, "                         ^"},
        {"no isis priority", noIsis, ""},
        {"show ip ospf 1", ospf, ":number"},
        {"show ip ospf 0", ospf, "             ^"},
        {"show ip ospf ne det", ospf, ":neighbor:detail"},
        {"show ip ospf ne det more words", ospf, ":neighbor:detail"},
        {"show ip ospf ne x", ospf, "                ^"},
        {"show ip ospf ne dx", ospf, "                 ^"},
        {"show ip ospf interface f0/1", ospf, ":interface:fastethernet0/1"},
        {"show ip ospf interface fastethernet 0/0", ospf, ":interface:fastethernet:0/0"},
        {"show ip ospf interface fastethernet 0/2", ospf, "                                      ^"},
        {"show ip ospf interface fx0/1", ospf, "                        ^"},
        {"show ip ospf interface f0/1 x", ospf, "                            ^"},
        {"show ip ospf 1 neighbor", ospf, "               ^"},
        {"show ip ospf data", ospf, ":database"},
        {"show ip ospf dx", ospf, "              ^"},
        {"show ip ospf xyz", ospf, "             ^"},
    });
}

TEST(NormaliserTest, InterfaceAndVlanNumbers)
{
    // The index names the word that holds the digits: 1 when they are joined to the keyword, as in
    // "vlan5", and 2 when they stand alone. The maximum varies because the rows try both 1005 and
    // 4094 as limits.
    const auto vlanNumber = [](int max, int index) -> Call {
        // Captured by value, because the returned lambda runs long after this factory call has
        // ended and its parameters are gone.
        return [=](Probe& p, const QString& k, const QStringList& w) { return p.handleVlanNumber(k, w, 1, max, index); };
    };
    // With a word index as last argument, the call checks just a number at that place.
    const Call vlan = [](Probe& p, const QString& k, const QStringList& w) { return p.handleVlan(k, w, 1, 1005, 1); };
    // Without the index, the call expects "vlan", a number and then optionally "name" with a
    // single word. "nam?" is completed to "name?", while "nome" is refused at column 9, its first
    // wrong letter.
    const Call database = [](Probe& p, const QString& k, const QStringList& w) { return p.handleVlan(k, w, 1, 1005); };
    // The lower limit of 2 is what matters here: vlan 1 is refused at column 5.
    const Call vlan1900 = [](Probe& p, const QString& k, const QStringList& w) { return p.handleVlan(k, w, 2, 1001); };
    // The number must fit a signed 32-bit int, so 2147483648 is refused at column 19. When the
    // digits are joined to the keyword, index 1 is used and a stray letter is reported in place:
    // the x of "loopback5x" is at column 19 as well.
    const auto loopback = [](int index) -> Call {
        return [=](Probe& p, const QString& k, const QStringList& w) { return p.handleLoopbackNumber(k, w, index); };
    };
    // The number after the dot may go up to 4294967295. One more is reported at column 10, the
    // start of the interface word, and not at the number itself.
    const Call subF = [](Probe& p, const QString& k, const QStringList& w) { return p.handleSubInterfaceF(k, w); };
    // A serial sub-interface may be followed by a link keyword, and "point" is completed to
    // "point-to-point". "p2p" agrees in its first letter only, so after the 23 characters of
    // "interface serial 0/0.1 " the error is at column 24.
    const Call subS = [](Probe& p, const QString& k, const QStringList& w) { return p.handleSubInterfaceS(k, w); };
    // These normalisers mostly check and add nothing, since the key already stands for the number;
    // hence the many empty suffixes. The whole table shares the key with ".number", which the VLAN
    // and loopback rows merely expect back unchanged in front of their suffix.
    runRows({
        {"interface vlan5", vlanNumber(1005, 1), ""},
        {"interface vlan5?", vlanNumber(1005, 1), "?"},
        {"interface vlan1006", vlanNumber(1005, 1), "              ^"},
        {"interface vlan4094", vlanNumber(4094, 1), ""},
        {"interface vlan4095", vlanNumber(4094, 1), "              ^"},
        {"interface vlan5x", vlanNumber(1005, 1), "               ^"},
        {"interface vlan 5 6", vlanNumber(1005, 2), "                 ^"},
        {"interface vlanx", vlanNumber(1005, 1), ""},
        {"vlan 10?", vlan, ":number?"},
        {"vlan 2000", vlan, "     ^"},
        {"vlan 10 name eng", database, ":number:name:variable"},
        {"vlan 10 name eng?", database, ":number:name:variable?"},
        {"vlan 10 nam?", database, ":number:name?"},
        {"vlan 10? name", database, ":number:name"},
        {"vlan 10 nome", database, "         ^"},
        {"vlan 10 name eng extra", database, "                 ^"},
        {"vlan", database, ""},
        {"vlan 1", vlan1900, "     ^"},
        {"interface loopback0", loopback(1), ""},
        {"interface loopback 0", loopback(2), ""},
        {"interface loopback 2147483648", loopback(2), "                   ^"},
        {"interface loopback0 x", loopback(1), "                    ^"},
        {"interface loopback5x", loopback(1), "                   ^"},
        {"show interfaces loopback 7?", loopback(2), "?"},
        {"show interfaces loopback? 7", loopback(2), "?"},
        {"show interfaces loopback 7 x", loopback(2), "                           ^"},
        {"interface fastethernet0/0.4294967296", subF, "          ^"},
        {"interface fastethernet0/0.4294967295", subF, ""},
        {"interface fastethernet0/0.1 x", subF, "                            ^"},
        {"interface fastethernet 0/0.1 x", subF, "                             ^"},
        {"interface fastethernet 0/0.1", subF, ""},
        {"interface fastethernet0/0.1y", subF, "                           ^"},
        {"interface serial0/0.1 point", subS, ":point-to-point"},
        {"interface serial0/0.1 point?", subS, ":point-to-point?"},
        {"interface serial 0/0.1 p2p", subS, "                        ^"},
        {"interface serial0/0.1 point-to-point x", subS, "                                     ^"},
        {"interface serial0/0.1", subS, ""},
    },
            QStringLiteral("CMDinterface:fastethernet0/0.number"));
}

TEST(NormaliserTest, SubInterfaceHelpKeyIsCutAfterTheDot)
{
    Probe probe;
    // The word ends at the dot, so no number has been typed yet. The key is then cut right after
    // its own dot, which drops "number" and leaves the key under which the help for the missing
    // number is found.
    const QStringList words{QStringLiteral("interface"), QStringLiteral("fastethernet0/0.")};
    EXPECT_EQ(probe.handleSubInterfaceF(QStringLiteral("interface:fastethernet0/0.number"), words),
              QStringLiteral("interface:fastethernet0/0."));
    // The same cut applies when the interface is typed as two words, and the question mark is put
    // back after the dot.
    const QStringList serial{QStringLiteral("interface"), QStringLiteral("serial"), QStringLiteral("0/1.?")};
    EXPECT_EQ(probe.handleSubInterfaceS(QStringLiteral("interface:serial:0/1.number"), serial),
              QStringLiteral("interface:serial:0/1.?"));
    // A key without ".number" is left whole rather than emptied.
    EXPECT_EQ(probe.handleSubInterfaceF(QStringLiteral("CMDodd"), words), QStringLiteral("CMDodd"));
}

TEST(NormaliserTest, AddressesAndRoutes)
{
    const auto atEnd = [](int index) -> Call {
        return [=](Probe& p, const QString& k, const QStringList& w) { return p.handleIpAddressAtEnd(k, w, index); };
    };
    // The arguments are the first address's index and the largest number of addresses. With 3 and
    // 2, a third address is refused where it starts, at column 43.
    const Call excluded = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpAddressesAtEnd(k, w, 3, 2); };
    const Call gateway = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpDefaultGateway(k, w); };
    // The same call handles "network" and "no network", so the normaliser finds the address
    // position itself. A second address is refused at column 17.
    const Call network = [](Probe& p, const QString& k, const QStringList& w) { return p.handleNetwork(k, w); };
    // An address, a mask and then optionally "secondary", which may be shortened: "sec" still
    // gives the full keyword in the key.
    const Call address = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpAddress(k, w); };
    const Call host = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpHost(k, w); };
    // The number at index 3 must be at least 1, so 0 is refused at column 25, the same place as a
    // word that is not a number. An address and a mask follow.
    const Call summary = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpSummaryAddressEigrp(k, w, 3); };
    // The address is three groups of four hex digits in either case, joined by dots. The g in the
    // last group is refused at its own column, 60.
    const Call mac = [](Probe& p, const QString& k, const QStringList& w) { return p.handleMacAddressAtEnd(k, w); };
    // After destination and mask, the route ends in an address or a loopback. A loopback typed as
    // two words gives ":loopback:number", one typed as a single word gives ":loopbacknumber"
    // without a second colon, so the map needs a key for each. In "lox0" the l and o agree, and
    // the x is refused at column 30.
    const Call route = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpRoute(k, w, 2); };
    const Call noRoute = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpRoute(k, w, 3); };
    runRows({
        {"ip default-network 10.0.0.0", atEnd(2), ":ipa"},
        {"ip default-network 10.0.0.0?", atEnd(2), ":ipa?"},
        {"ip default-network 10.0.0.256", atEnd(2), "                            ^"},
        {"ip default-network 10.0.0.0 x", atEnd(2), "                            ^"},
        {"ip dhcp excluded-address 10.0.0.1", excluded, ":ipa"},
        {"ip dhcp excluded-address 10.0.0.1 10.0.0.9", excluded, ":ipa:ipa"},
        {"ip dhcp excluded-address 10.0.0.1 10.0.0.9 10.0.0.10", excluded, "                                           ^"},
        {"ip default-gateway 10.0.0.1", gateway, ":ipa"},
        {"ip default-gateway", gateway, ""},
        {"network 10.0.0.0", network, ":ipa"},
        {"no network 10.0.0.0", network, ":ipa"},
        {"network 10.0.0.0 0.0.0.255", network, "                 ^"},
        {"ip address 10.1.1.1 255.255.255.0 sec", address, ":ipa:ipa:secondary"},
        {"ip address 10.1.1.1 255.255.255.0", address, ":ipa:ipa"},
        {"ip address 10.1.1.1? ", address, ":ipa?"},
        {"ip address 10.1.1.1 255.255.255.0 primary", address, "                                  ^"},
        {"ip address 10.1.1.1 255.255.255.0 secondary x", address, "                                            ^"},
        {"ip address", address, ""},
        {"ip host web 1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4 5.5.5.5 6.6.6.6 7.7.7.7 8.8.8.8", host,
         ":var:ipa:ipa:ipa:ipa:ipa:ipa:ipa:ipa"},
        {"ip host web 1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4 5.5.5.5 6.6.6.6 7.7.7.7 8.8.8.8 9.9.9.9", host,
         "                                                                            ^"},
        {"n ip host web 1.1.1.1", host, ":var:ipa"},
        {"ip host web?", host, ":var?"},
        {"ip summary-address eigrp 0 10.0.0.0 255.0.0.0", summary, "                         ^"},
        {"ip summary-address eigrp x", summary, "                         ^"},
        {"ip summary-address eigrp 10 10.0.0.0 255.0.0.0", summary, ":number:ipa:ipa"},
        {"ip summary-address eigrp 10 10.0.0.0 255.0.0.0 x", summary, "                                               ^"},
        {"no switchport port-security mac-address sticky 0050.0fA2.bc10", mac, ":macaddress"},
        {"no switchport port-security mac-address sticky 0050.0fA2.bc1g", mac, "                                                            ^"},
        {"ip route 10.0.0.0 255.0.0.0 10.1.1.2", route, ":ipa:ipa:ipa"},
        {"ip route 10.0.0.0 255.0.0.0 loopback 0", route, ":ipa:ipa:loopback:number"},
        {"ip route 10.0.0.0 255.0.0.0 l 0?", route, ":ipa:ipa:loopback:number?"},
        {"ip route 10.0.0.0 255.0.0.0 lo0", route, ":ipa:ipa:loopbacknumber"},
        {"ip route 10.0.0.0 255.0.0.0 lox0", route, "                              ^"},
        {"ip route 10.0.0.0 255.0.0.0 loopback2147483648", route, ":ipa:ipa:loopbacknumber"},
        {"ip route 10.0.0.0 255.0.0.0 loopback21474836472", route, "                                    ^"},
        {"ip route 10.0.0.0 255.0.0.0 loopback 21474836471", route, ":ipa:ipa:loopback:number"},
        {"ip route 10.0.0.0 255.0.0.0 loopback 0 x", route, "                                       ^"},
        {"ip route 10.0.0.0 255.0.0.0 10.1.1.2 x", route, "                                     ^"},
        {"ip route 10.0.0.0", route, ":ipa"},
        {"no ip route 10.0.0.0 255.0.0.0 10.1.1.2", noRoute, ":ipa:ipa:ipa"},
    });
}

TEST(NormaliserTest, AccessListsTargetsAndFreeText)
{
    // A number from 1 to 99 gives ":number1-99"; 0 and 100 fall outside and are taken as a name,
    // ":var", instead of being refused.
    const Call list = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpAccessList(k, w, 3); };
    // The key carries the range the number falls in: 101 gives ":number1-199" and 1300 gives
    // ":number1300-2699". 200 lies between the ranges and is treated as a name. Directions may be
    // shortened, so "o" becomes "out".
    const Call group = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpAccessGroup(k, w, 2); };
    // The list may be left out in the "no" form, so "in" directly after the command is the
    // direction. In the plain form the same single word is read as the name of a list and gives
    // ":var".
    const Call noGroup = [](Probe& p, const QString& k, const QStringList& w) { return p.handleIpAccessGroup(k, w, 3); };
    // "ip" must be typed in full here. A lone "i" is taken as the target, which makes the address
    // after it a surplus word, refused at column 13.
    const Call trace = [](Probe& p, const QString& k, const QStringList& w) { return p.handleTraceroute(k, w); };
    // Any number of words becomes one ":variable"; the question mark counts only at the end of the
    // last word.
    const Call description = [](Probe& p, const QString& k, const QStringList& w) { return p.handleDescription(k, w); };
    // The switch variant takes a single word as ":var" and refuses a second one at its start,
    // column 15 in "description to core".
    const Call switchDescription = [](Probe& p, const QString& k, const QStringList& w) {
        return p.handleDescriptionSwitch(k, w);
    };
    runRows({
        {"ip access-list standard 10", list, ":number1-99"},
        {"ip access-list standard 100", list, ":var"},
        {"ip access-list standard 0", list, ":var"},
        {"ip access-list standard 10?", list, ":number1-99?"},
        {"ip access-list standard 10 x", list, "                           ^"},
        {"ip access-group 101 in", group, ":number1-199:in"},
        {"ip access-group 1300 o", group, ":number1300-2699:out"},
        {"ip access-group 200 in", group, ":var:in"},
        {"ip access-group 10 inx", group, "                     ^"},
        {"ip access-group 10 up", group, "                   ^"},
        {"ip access-group 10 in x", group, "                      ^"},
        {"ip access-group in", group, ":var"},
        {"no ip access-group in", noGroup, ":in"},
        {"no ip access-group in x", noGroup, "                      ^"},
        {"no ip access-group 5 out?", noGroup, ":number1-199:out?"},
        {"traceroute 10.0.0.1", trace, ":var"},
        {"traceroute ip 10.0.0.1", trace, ":ip:var"},
        {"traceroute i 10.0.0.1", trace, "             ^"},
        {"traceroute 10.0.0.1?", trace, ":var?"},
        {"traceroute ip 10.0.0.1 x", trace, "                       ^"},
        {"traceroute", trace, ""},
        {"description to the core", description, ":variable"},
        {"description to the core?", description, ":variable?"},
        {"description uplink", switchDescription, ":var"},
        {"description uplink?", switchDescription, ":var?"},
        {"description to core", switchDescription, "               ^"},
    });
}

}  // namespace
