/*
 * Checks the host command line under both editions: a shared table must give the same results in
 * each, and ipconfig is the line that differs.
 */
#include "GrammarTestSupport.h"

#include "parser/host/HostParser.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// Host commands must be typed in full, in either case. A shortened word fails where its next
// letter is missing: "pin" has three letters, so the caret is at 3. A "?" left on the last word
// gives a null class name, not an error.
void commonCases(kv::Parser& p)
{
    expectCases(p, {
        {"ping", "PingCommand"},
        {"ping 10.0.0.1", "PingCommand"},
        {"ping host-a extra words", "PingCommand"},
        {"PING 10.0.0.1", "PingCommand"},
        {"Exit", "ExitCommand"},
        {"exit now", "invalid", 5},
        {"tracert", "TraceRouteCommand"},
        {"tracert 10.0.0.1", "TraceRouteCommand"},
        {"telnet", "TelnetCommand"},
        {"telnet r1 23", "TelnetCommand"},
        {"pin 10.0.0.1", "invalid", 3},
        {"tracer x", "invalid", 6},
        {"trace 10.0.0.1", "invalid", 5},
        {"ping 10.0.0.1?", "null"},
    });
}

}  // namespace

TEST(HostParser, BrevoLines)
{
    useEdition("brevo");
    kv::HostParser p;
    commonCases(p);
    expectCases(p, {{"ipconfig", "invalid", 0}});
}

TEST(HostParser, AltumLines)
{
    useEdition("altum");
    kv::HostParser p;
    commonCases(p);
    // The command takes no argument here, so the caret falls on the "/" at 9.
    expectCases(p, {{"ipconfig", "IpConfigCommand"}, {"IPCONFIG", "IpConfigCommand"}, {"ipconfig /all", "invalid", 9}});
}
