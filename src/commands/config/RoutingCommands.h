#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

class IPProtocol;
class NodeInterface;
class OspfProtocol;
class Router;

// router rip | igrp N | eigrp N | ospf N | isis | bgp N: enters the process's
// mode (OSPF and BGP make their process at once); the no forms remove the
// process and stop its timers.
KV_CONFIGURATION_COMMAND(RouterCommand);

// network: a statement of the current routing process, or the network of the
// current DHCP pool.
KV_CONFIGURATION_COMMAND(NetworkCommand);

// passive-interface [default | PORT]: the port keeps the current process's
// updates to itself.
class PassiveInterfaceCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.PassiveInterfaceCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The process of the session's routing mode, registered with the router;
    // none in any other mode.
    static IPProtocol* getRoutingProtocol(Router& router, const ModeContext& context);
    // The port the interface word at index and the last word name.
    static NodeInterface* getPort(Router& router, const QStringList& args, int index);
};

// auto-summary: the router-wide switch.
KV_CONFIGURATION_COMMAND(AutoSummaryCommand);
// version 1 | 2 of RIP.
KV_CONFIGURATION_COMMAND(RipVersionCommand);
// log-adjacency-changes: accepted, changes nothing.
KV_CONFIGURATION_COMMAND(LogAdjacencyChangesCommand);
// variance N of the current IGRP or EIGRP process; no variance restores 1.
KV_CONFIGURATION_COMMAND(VarianceCommand);
// default-information originate [always] of the RIP or current OSPF process.
KV_CONFIGURATION_COMMAND(DefaultInformationOriginateCommand);

// area AREA range ADDRESS MASK: one summary range per area of the current
// OSPF process.
class AreaRangeCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.AreaRangeCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The message of the attempt, empty when the range was stored or removed.
    static QString addRange(Router& router, OspfProtocol& process, const QStringList& args);
    static QString removeRange(Router& router, OspfProtocol& process, const QStringList& args);
};

// area AREA virtual-link ROUTER-ID of the current OSPF process.
KV_CONFIGURATION_COMMAND(AreaVirtualLinkCommand);
// area AREA authentication of the current OSPF process.
KV_CONFIGURATION_COMMAND(AreaAuthenticationCommand);

// area AREA stub [no-summary] and area AREA nssa: the router's stub areas.
KV_CONFIGURATION_COMMAND(AreaStubCommand);
KV_CONFIGURATION_COMMAND(AreaNssaCommand);

}  // namespace kv
