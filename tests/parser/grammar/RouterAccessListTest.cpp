// Numbered access lists of the global configuration mode: the checks of each
// word the access-list handlers read, and their help.

#include "GrammarTestSupport.h"

#include "parser/router/Router2600ConfigParser.h"

#include <gtest/gtest.h>

using namespace kvtest;

// Standard lists: action, then any, host with an address, or address with mask. Even a single
// letter is enough for the action or for host.
TEST(RouterAccessList, StandardListWords)
{
    useEdition("brevo");
    kv::Router2600ConfigParser p;
    expectCases(p, {
        // Keywords are compared lower-cased; a wrong letter fails after the common start.
        {"ACCESS-LIST 1 PERMIT ANY", "AccessListCommand"},
        {"access-list 1 pxrmit any", "invalid", 15},
        {"access-list 1 dx host 10.0.0.1", "invalid", 15},
        {"access-list 1 permit anx", "invalid", 23},
        {"access-list 1 permit hxst 10.0.0.1", "invalid", 22},
        {"access-list 1 d 10.0.0.0 0.0.0.255", "AccessListCommand"},
        {"access-list 1 permit h 10.0.0.1", "AccessListCommand"},
        // Addresses and the wildcard mask fail at their first bad character.
        {"access-list 1 permit host 10.0.0.256", "invalid", 35},
        {"access-list 1 permit 10.0.0.0 0.0.0.x", "invalid", 36},
        {"access-list 1 permit host 10.0.0.1 x", "invalid", 35},
        {"access-list 1 permit 10.0.0.0 0.0.0.255 x", "invalid", 40},
        // Unfinished lines are no command.
        {"access-list", "incomplete"},
        {"access-list 1", "unrecognized"},
        {"access-list 1 permit", "unrecognized"},
        {"access-list 1 deny host", "unrecognized"},
    });
}

// Extended lists: the words are read in the order protocol, source, destination, qualifier and
// port, and a surplus word after a complete line is refused at its start.
TEST(RouterAccessList, ExtendedListWords)
{
    useEdition("brevo");
    kv::Router2600ConfigParser p;
    // "ic" is enough to tell icmp from ip. A wrong protocol letter is marked where it stands:
    // "icmx" starts at 23 and fails at 26. Ports differ by kind: the name "wxw" starts at 48 and
    // fails at its second letter, 49, while the number "2x" is marked at its start, 46, because it
    // is refused as a whole.
    expectCases(p, {
        {"Access-List 100 Deny TCP Any Host 10.0.0.1 Eq Telnet", "AccessListCommand"},
        {"access-list 100 permit ic any host 10.0.0.1", "AccessListCommand"},
        {"access-list 100 permit icmx any any", "invalid", 26},
        {"access-list 100 permit ipx any any", "invalid", 25},
        {"access-list 100 permit tcx any any", "invalid", 25},
        // Source and destination: any, host with its address, or address and mask.
        {"access-list 100 permit ip host 10.0.0.1 10.0.0.0 0.0.0.255", "AccessListCommand"},
        {"access-list 100 permit icmp 10.0.0.0 0.0.0.255 host 10.0.0.1", "AccessListCommand"},
        {"access-list 100 permit ip hxst 10.0.0.1 any", "invalid", 27},
        {"access-list 100 permit ip host 10.0.0.256 any", "invalid", 40},
        {"access-list 100 deny ip any 10.0.0.0", "unrecognized"},
        // Qualifiers.
        {"access-list 100 permit icmp any any unreachable", "AccessListCommand"},
        {"access-list 100 permit icmp any any ec", "AccessListCommand"},
        {"access-list 100 permit icmp any any echo-replx", "invalid", 45},
        {"access-list 100 permit tcp any any est", "AccessListCommand"},
        {"access-list 100 permit tcp any any eqx 23", "invalid", 37},
        {"access-list 100 permit tcp any any x", "invalid", 35},
        {"access-list 100 permit icmp any any echo-reply x", "invalid", 47},
        // Ports: a name by its leading part, or a number 0..65535.
        {"access-list 100 permit tcp any host 10.0.0.1 eq f", "AccessListCommand"},
        {"access-list 100 permit tcp any host 10.0.0.1 eq ht", "AccessListCommand"},
        {"access-list 100 deny tcp any host 10.0.0.1 eq 0", "AccessListCommand"},
        {"access-list 100 permit tcp any host 10.0.0.1 eq wxw", "invalid", 49},
        {"access-list 100 deny tcp any host 10.0.0.1 eq 2x", "invalid", 46},
        {"access-list 100 deny tcp any 10.0.0.0 0.0.0.255 eq 23 x", "invalid", 54},
        {"access-list 100 permit tcp any host 10.0.0.1 eq", "unrecognized"},
    });
}

// Checks that help moves along the line with the words typed, from the list number through to the
// port.
TEST(RouterAccessList, HelpFollowsTheWordsTyped)
{
    useEdition("altum");
    kv::Router2600ConfigParser p;
    // A "?" inside a line belongs to the last word and asks about that word; a line without one
    // asks what may follow. So "access-list 100 permit" must list protocols, while "access-list
    // 100 permit t?" must narrow them to tcp.
    const struct {
        const char* line;  // typed before "?"
        const char* shows;
    } cases[] = {
        {"access-list", "<100-199>  IP extended access list"},
        {"no access-list", "<1-199>  Access list number"},
        {"access-list 1?", "<1-99>"},
        {"access-list 1 p?", "permit"},
        {"access-list 100 permit", "tcp      Transmission Control Protocol"},
        {"access-list 100 permit t?", "tcp"},
        {"access-list 100 permit tcp a?", "any"},
        {"access-list 100 permit icmp any any", "echo-reply   Echo reply"},
        {"access-list 100 deny tcp any host 10.0.0.1 eq", "<0-65535>  Port number"},
        {"access-list 100 permit tcp any 10.0.0.0 0.0.0.255 eq 80?", "<0-65535>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString text = help(p, QString::fromLatin1(c.line));
        // Looks for a fragment only, so headings and other entries may change freely; a failure
        // prints the full help text.
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.shows))) << text.toStdString();
    }
}
