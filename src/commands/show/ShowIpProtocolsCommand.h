#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

class IPProtocol;
class IPRoute;
class OspfProtocol;
class Router;

// show ip protocols: one block per routing protocol the router runs, RIP, then
// IGRP, EIGRP and OSPF (each process in ascending number), IS-IS and BGP. With none running it
// prints nothing and records the troubleshooting hint "noiproute".
class ShowIPProtocolsCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIPProtocolsCommand);

    static QString text(Router& router);

private:
    static QString buildRipOutput(Router& router);
    static QString buildIgrpOutput(Router& router);
    static QString buildEigrpOutput(Router& router);
    // A router with a summary link in any area shows every OSPF process in the second form.
    static bool isOspfRedistributing(Router& router);
    static QString ospfFormat1(Router& router, OspfProtocol& process);
    static QString ospfFormat2(Router& router, OspfProtocol& process);
    static QString buildIsisOutput(Router& router);
    static QString buildBgpOutput(Router& router);
    // The text with the ports passive for the process appended.
    static QString passiveInterfaceStatus(IPProtocol* protocol, const Router& router, const QString& text);
    // One line per information source, all with the process's age.
    static QString getRoutingInfoSources(IPProtocol& protocol, const QString& distance);
};

// show ip rip database: per classful network the table touches, in text order,
// its auto-summary line and the connected and RIP routes inside it.
class ShowIpRipDatabaseCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpRipDatabaseCommand);

    static QString text(Router& router);

private:
    static QStringList getSummaryNets(Router& router);
    static QString buildSummary(const QString& network, Router& router);
    static bool coveredByRip(const IPRoute& route, const IPProtocol* rip);
};

}  // namespace kv
