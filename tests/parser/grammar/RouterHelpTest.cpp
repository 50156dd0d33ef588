#include "GrammarTestSupport.h"

#include "parser/router/Router2600ConfigParser.h"
#include "parser/router/RouterExecParsers.h"
#include "parser/router/RouterInterfaceParsers.h"
#include "parser/router/RouterRoutingParsers.h"
#include "parser/router/RouterSubModeParsers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvtest;

namespace {

using Make = std::function<std::unique_ptr<kv::Parser>()>;

template <typename P>
Make make()
{
    return [] { return std::make_unique<P>(); };
}

struct ModeHelp {
    const char* mode;
    Make parser;
    const char* heading;  // first line of the mode's "?" list
    const char* line;     // typed before "?"
    const char* shows;    // text the help holds
    const char* tab;      // typed before Tab
    const char* completed;
};

}  // namespace

TEST(RouterHelp, EveryModeAnswersQuestionMarkAndTab)
{
    useEdition("altum");
    const ModeHelp modes[] = {
        {"rom monitor", make<kv::Router2600RomMonitorParser>(), "  alias", "confreg", "", "reset", "reset "},
        {"fastethernet", make<kv::Router2600InterfaceF0Parser>(), "Interface configuration commands:", "description",
         "Up to 80 characters describing this interface", "shut", "shutdown "},
        {"loopback", make<kv::Router2600InterfaceLParser>(), "Interface configuration commands:", "ip ospf",
         "cost", "ip add", "ip address "},
        {"fe sub", make<kv::Router2600SubInterfaceF0Parser>(), "Interface configuration commands:",
         "encapsulation dot1Q", "<1-1005>", "encap", "encapsulation "},
        {"serial sub", make<kv::Router2600SubInterfaceS0Parser>(), "Interface configuration commands:",
         "frame-relay interface-dlci", "<16-1007>", "frame", "frame-relay "},
        {"line", make<kv::Router2600LineParser>(), "Line configuration commands:", "exec-timeout",
         "<0-35791>  Timeout in minutes", "logg", "logging "},
        {"std nacl", make<kv::Router2600StandardNaclParser>(), "Standard Access List configuration commands:", "permit",
         "Hostname or A.B.C.D  Address to match", "perm", "permit "},
        {"ext nacl", make<kv::Router2600ExtendedNaclParser>(), "Ext Access List configuration commands:", "permit",
         "<0-255>  An IP protocol number", "den", "deny "},
        {"dhcp", make<kv::Router2600DhcpParser>(), "DHCP pool configuration commands:", "network",
         "Network number in dotted-decimal notation", "dns", "dns-server "},
        {"igrp", make<kv::Router2600RouterIGRPParser>(), "Router configuration commands:", "variance",
         "<1-128>  Metric variance multiplier", "auto", "auto-summary "},
        {"ospf", make<kv::Router2600RouterOSPFParser>(), "Router configuration commands:", "area",
         "OSPF area ID in IP address format", "log", "log-adjacency-changes "},
        {"isis", make<kv::Router2600RouterISISParser>(), "Router configuration commands:", "net",
         "XX.XXXX. ... .XXX.XX  Network entity title (NET)", "is-t", "is-type "},
        {"bgp", make<kv::Router2600RouterBGPParser>(), "Router configuration commands:", "neighbor 10.0.0.1 remote-as",
         "<1-65535>  AS of remote neighbor", "sync", "synchronization "},
    };
    for (const ModeHelp& m : modes) {
        SCOPED_TRACE(m.mode);
        const std::unique_ptr<kv::Parser> p = m.parser();
        const auto* base = dynamic_cast<kv::BaseParser*>(p.get());
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(base->parserMap().get(QStringLiteral("?")).startsWith(QString::fromLatin1(m.heading)));
        const QString text = help(*p, QString::fromLatin1(m.line));
        EXPECT_FALSE(text.startsWith(QStringLiteral("error:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(m.shows))) << text.toStdString();
        EXPECT_EQ(complete(*p, QString::fromLatin1(m.tab)).toStdString(), m.completed);
    }
}

TEST(RouterHelp, AmbiguousAndUnknownWordsGetNoHelp)
{
    useEdition("brevo");
    kv::Router2600InterfaceS0Parser serial;
    EXPECT_EQ(help(serial, "e"), QStringLiteral("error:AmbiguousCommandException"));
    EXPECT_EQ(help(serial, "xyz"), QStringLiteral("error:UnrecognizedCommandException"));
    kv::Router2600ConfigParser config;
    EXPECT_EQ(complete(config, "e"), QStringLiteral("error"));
    EXPECT_EQ(complete(config, "ena"), QStringLiteral("enable "));
}
