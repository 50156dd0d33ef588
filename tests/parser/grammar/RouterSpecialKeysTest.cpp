/*
 * Checks the default special key lists of the 2600 router parsers against fixed figures. A table
 * pairs each list with the size and the end keys it must have, and one loop runs through that
 * table. After the loop, further checks look inside the lists: they compare the IGRP list with the
 * EIGRP list and count a repeated key. The lists come from static calls, so no parser is
 * constructed and no edition is selected.
 */
#include "parser/router/Router2600ConfigParser.h"
#include "parser/router/RouterExecParsers.h"
#include "parser/router/RouterInterfaceParsers.h"
#include "parser/router/RouterRoutingParsers.h"
#include "parser/router/RouterSubModeParsers.h"

#include <gtest/gtest.h>

namespace {

struct KeyList {
    const char* parser;
    const QStringList& keys;
    // A size of 0 marks a mode without special keys; first and last are then null and must not be
    // read.
    int size;
    const char* first;
    const char* last;
};

}  // namespace

TEST(RouterSpecialKeys, ListsHaveTheModesSizesAndOrder)
{
    // Adding a key to a parser's list means raising its size here, and changing first or last as
    // well when the key goes at an end.
    const KeyList lists[] = {
        {"user", kv::Router2600UserParser::defaultSpecialKeys(), 10, "ping", "show:ip:ospf"},
        {"privileged", kv::Router2600PrivilegedParser::defaultSpecialKeys(), 17, "clock:set", "show:ip:dhcp:binding"},
        {"rom monitor", kv::Router2600RomMonitorParser::defaultSpecialKeys(), 0, nullptr, nullptr},
        {"config", kv::Router2600ConfigParser::defaultSpecialKeys(), 47, "hostname", "no:ip:dhcp:excluded-address"},
        {"fastethernet", kv::Router2600InterfaceF0Parser::defaultSpecialKeys(), 44, "ip:address", "no:ip:helper-address"},
        {"serial", kv::Router2600InterfaceS0Parser::defaultSpecialKeys(), 50, "ip:address", "no:frame-relay:map:ip"},
        {"loopback", kv::Router2600InterfaceLParser::defaultSpecialKeys(), 34, "ip:address", "no:ip:helper-address"},
        {"fe sub", kv::Router2600SubInterfaceF0Parser::defaultSpecialKeys(), 22, "ip:address", "no:ip:dhcp:pool"},
        {"serial sub", kv::Router2600SubInterfaceS0Parser::defaultSpecialKeys(), 21, "ip:address", "no:ip:dhcp:pool"},
        {"line", kv::Router2600LineParser::defaultSpecialKeys(), 22, "password", "no:ip:dhcp:pool"},
        {"std nacl", kv::Router2600StandardNaclParser::defaultSpecialKeys(), 21, "router:eigrp", "no:ip:dhcp:pool"},
        {"ext nacl", kv::Router2600ExtendedNaclParser::defaultSpecialKeys(), 17, "router:eigrp", "no:ip:dhcp:pool"},
        {"dhcp", kv::Router2600DhcpParser::defaultSpecialKeys(), 24, "interface:fastethernet0/0.number", "default-router"},
        {"rip", kv::Router2600RouterRIPParser::defaultSpecialKeys(), 21, "network", "no:ip:dhcp:pool"},
        {"igrp", kv::Router2600RouterIGRPParser::defaultSpecialKeys(), 22, "network", "no:ip:dhcp:pool"},
        {"eigrp", kv::Router2600RouterEIGRPParser::defaultSpecialKeys(), 23, "network", "no:ip:dhcp:pool"},
        {"ospf", kv::Router2600RouterOSPFParser::defaultSpecialKeys(), 22, "network", "no:ip:dhcp:pool"},
        {"isis", kv::Router2600RouterISISParser::defaultSpecialKeys(), 20, "router:eigrp", "no:ip:dhcp:pool"},
        {"bgp", kv::Router2600RouterBGPParser::defaultSpecialKeys(), 24, "network", "no:ip:dhcp:pool"},
    };
    for (const KeyList& l : lists) {
        SCOPED_TRACE(l.parser);
        // ASSERT rather than EXPECT: a wrong size ends the test here, before first() and last()
        // could run on a list that is unexpectedly empty.
        ASSERT_EQ(l.keys.size(), l.size);
        // first() and last() need at least one entry, and the null pointers of this row can't be
        // turned into a std::string.
        if (l.size == 0)
            continue;
        EXPECT_EQ(l.keys.first().toStdString(), l.first);
        EXPECT_EQ(l.keys.last().toStdString(), l.last);
    }
    // The two share their files and differ in this one key.
    const QStringList& igrp = kv::Router2600RouterIGRPParser::defaultSpecialKeys();
    const QStringList& eigrp = kv::Router2600RouterEIGRPParser::defaultSpecialKeys();
    EXPECT_FALSE(igrp.contains(QStringLiteral("redistribute:rip:metric")));
    // indexOf gives -1 for an absent key, so a missing redistribute:rip:metric fails too: the
    // right side is at least 0.
    EXPECT_EQ(eigrp.indexOf(QStringLiteral("redistribute:rip:metric")), eigrp.indexOf(QStringLiteral("router:bgp")) + 1);
    // The privileged list names show:ip:route twice, as the mode's table does.
    EXPECT_EQ(kv::Router2600PrivilegedParser::defaultSpecialKeys().count(QStringLiteral("show:ip:route")), 2);
}
