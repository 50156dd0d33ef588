/*
 * Turns a command class name into a new command object. One table registers a maker per command
 * type under that type's own NAME, and builtIn fills the process-wide registry from it on first
 * use. make looks for the exact name, then for one that differs only in letter case, and reports
 * each way of getting no command as the same exception. A mutex guards the map, while the makers
 * themselves run outside it. CommandFactory calls make for names it has not cached yet, so its
 * consoles share what one call returned.
 */
#include "commands/CommandRegistry.h"

#include "commands/CommandNotFoundException.h"
#include "commands/ModeChangeCommands.h"
#include "commands/show/ShowConfigCommands.h"
#include "commands/show/ShowInterfaceCommand.h"
#include "commands/show/ShowControllersCommands.h"
#include "commands/show/ShowIpInterfaceCommands.h"
#include "commands/show/ShowFrameRelayCommands.h"
#include "commands/show/ShowIpServiceCommands.h"
#include "commands/config/IdentityCommands.h"
#include "commands/config/LineCommands.h"
#include "commands/config/IpServiceCommands.h"
#include "commands/config/AccessListCommands.h"
#include "commands/config/NatCommands.h"
#include "commands/config/InterfaceCommands.h"
#include "commands/config/SerialCommands.h"
#include "commands/config/EthernetCommands.h"
#include "commands/config/DhcpPoolCommands.h"
#include "commands/config/RoutingCommands.h"
#include "commands/config/RoutingInterfaceCommands.h"
#include "commands/config/RouterProtocolCommands.h"
#include "commands/config/SwitchPortCommands.h"
#include "commands/config/VlanCommands.h"
#include "commands/exec/ClearCommands.h"
#include "commands/exec/ClockSetCommand.h"
#include "commands/exec/DebugCommands.h"
#include "commands/exec/PingCommands.h"
#include "commands/exec/ReloadCommands.h"
#include "commands/exec/SaveEraseCommands.h"
#include "commands/exec/TelnetCommands.h"
#include "commands/exec/TerminalCommands.h"
#include "commands/exec/TftpCommands.h"
#include "commands/show/ShowAddressCommands.h"
#include "commands/show/ShowBgpCommands.h"
#include "commands/show/ShowCdpCommands.h"
#include "commands/show/ShowEigrpCommands.h"
#include "commands/show/ShowIpProtocolsCommand.h"
#include "commands/show/ShowIpRouteCommand.h"
#include "commands/show/ShowIsisCommands.h"
#include "commands/show/ShowOspfCommands.h"
#include "commands/show/ShowStatusCommands.h"
#include "commands/show/ShowSwitchingCommands.h"

namespace kv {

namespace {
// The built-in commands, one row per class name the grammars use. Rows are
// added here as the command classes land (an explicit table: self-registering
// statics would be dropped by the linker from the static library).
template <class C>
void add(CommandRegistry& registry)
{
    // C must have a NAME that converts to QString, a default constructor and PlexavianCommand as a
    // base, or its row does not compile. The maker captures nothing and builds a fresh object on
    // each call; sharing of instances is left to CommandFactory.
    registry.registerMaker(QString(C::NAME), [] { return std::make_unique<C>(); });
}

// Row order does not matter for look-up, because the makers go into a hash. It matters only if two
// types carry the same NAME: the later row then silently replaces the earlier one. A new command
// needs its header included above and a row here; without the row its class compiles, but make
// throws for its name.
void registerBuiltInCommands(CommandRegistry& registry)
{
    // A row only stores a maker. No command is constructed while the table is filled, so a
    // constructor that throws shows up at the first make for that name and not here.
    add<ConfigCommand>(registry);
    add<ControlZCommand>(registry);
    add<DisableCommand>(registry);
    add<EnableCommand>(registry);
    add<EndCommand>(registry);
    add<ExitCommand>(registry);
    add<LogoutCommand>(registry);
    // Show commands.
    add<ShowRunningConfigCommand>(registry);
    add<ShowStartupConfigCommand>(registry);
    add<ShowInterfaceCommand>(registry);
    add<ShowIpInterfaceCommand>(registry);
    // Look-up compares whole names, never prefixes, so this command and the one in the row above
    // need a row each although one type name begins like the other.
    add<ShowIpInterfaceBriefCommand>(registry);
    add<ShowControllersCommand>(registry);
    add<ShowProtocolsCommand>(registry);
    // Address translation, access-list, DHCP-binding and frame-relay shows.
    add<ShowIpNatTranslationsCommand>(registry);
    add<ShowIpNatStatisticsCommand>(registry);
    add<ShowAccessListCommand>(registry);
    add<ShowIpAccessListCommand>(registry);
    add<ShowIpDhcpBindingCommand>(registry);
    add<ShowFrameMapCommand>(registry);
    add<ShowFramePvcCommand>(registry);
    add<ShowFrameLmiCommand>(registry);
    add<ShowFrameRouteCommand>(registry);

    // ---- configuration: identity, lines, IP services, access lists, NAT, interfaces ----
    add<HostnameCommand>(registry);
    add<BannerCommand>(registry);
    add<EnablePasswordCommand>(registry);
    add<EnableSecretCommand>(registry);
    add<ServicePasswordEncryptionCommand>(registry);
    add<UsernamePasswordCommand>(registry);
    add<ConfigRegisterCommand>(registry);
    add<LineCommand>(registry);
    add<LoginCommand>(registry);
    add<PasswordCommand>(registry);
    add<ExecTimeoutCommand>(registry);
    add<AccessClassCommand>(registry);
    add<LoggingSynchronousCommand>(registry);
    add<IpHostCommand>(registry);
    add<IpDomainLookupCommand>(registry);
    add<IpHttpServerCommand>(registry);
    // The row must repeat the C++ type's own spelling, here with a capital "IP" where neighbouring
    // rows have "Ip". Only the run-time look-up by NAME is lenient about letter case.
    add<IPClasslessCommand>(registry);
    add<IpSubnetZeroCommand>(registry);
    add<IpRoutingCommand>(registry);
    add<IPRouteCommand>(registry);
    add<IpDefaultNetworkCommand>(registry);
    add<DefaultGatewayCommand>(registry);
    add<AccessListCommand>(registry);
    add<IpAccessListCommand>(registry);
    add<PermitCommand>(registry);
    add<DenyCommand>(registry);
    add<IpAccessGroupCommand>(registry);
    add<IpNatCommand>(registry);
    add<IpNatPoolCommand>(registry);
    add<IpNatInterfaceCommand>(registry);
    add<InterfaceCommand>(registry);
    add<IPAddressCommand>(registry);
    add<DescriptionCommand>(registry);
    add<ShutdownCommand>(registry);
    add<ShutdownVlan1Command>(registry);
    add<EncapsulationCommand>(registry);
    add<ClockRateCommand>(registry);
    add<BandwidthCommand>(registry);
    add<KeepaliveCommand>(registry);
    add<PppAuthenticationChapCommand>(registry);
    add<FrameLmiTypeCommand>(registry);
    add<FrameIntfTypeCommand>(registry);
    add<FrameRouteCommand>(registry);
    add<FrameInterfaceDlciCommand>(registry);
    add<FrameRelayMapCommand>(registry);
    add<FrameSwitchingCommand>(registry);
    add<DuplexCommand>(registry);
    add<SpeedCommand>(registry);
    add<EncapsulationDot1QCommand>(registry);
    add<EncapsulationIslCommand>(registry);
    add<IpRouteCacheCommand>(registry);
    add<CdpCommand>(registry);
    add<IpDhcpPoolCommand>(registry);

    // ---- configuration: DHCP, routing processes, switch ports, VLANs and VTP ----
    add<IpDhcpExcludedAddressCommand>(registry);
    // The groups serve the reader alone. They all land in one flat map, so a NAME has to be unique
    // across the whole table and not just within its group.
    add<DefaultRouterCommand>(registry);
    add<DnsServerCommand>(registry);
    add<DomainNameCommand>(registry);
    add<NetbiosNameServerCommand>(registry);
    add<IpHelperAddressCommand>(registry);
    add<RouterCommand>(registry);
    add<NetworkCommand>(registry);
    add<PassiveInterfaceCommand>(registry);
    add<AutoSummaryCommand>(registry);
    add<RipVersionCommand>(registry);
    add<LogAdjacencyChangesCommand>(registry);
    add<AreaStubCommand>(registry);
    add<AreaNssaCommand>(registry);
    add<VarianceCommand>(registry);
    add<DefaultInformationOriginateCommand>(registry);
    add<AreaRangeCommand>(registry);
    add<AreaVirtualLinkCommand>(registry);
    add<AreaAuthenticationCommand>(registry);
    add<IpHelloIntervalCommand>(registry);
    add<IpHoldTimeCommand>(registry);
    add<IpBandwidthPercentCommand>(registry);
    add<NeighborCommand>(registry);
    add<AggregateAddressCommand>(registry);
    add<SynchronizationCommand>(registry);
    add<NetCommand>(registry);
    add<IsTypeCommand>(registry);
    add<IpOspfHelloIntervalCommand>(registry);
    add<IpOspfDeadIntervalCommand>(registry);
    add<IpOspfCostCommand>(registry);
    add<IpOspfRetransmitIntervalCommand>(registry);
    add<IpOspfTransmitDelayCommand>(registry);
    add<IpOspfPriorityCommand>(registry);
    add<IpOspfAuthenticationKeyCommand>(registry);
    add<IpOspfMD5KeyCommand>(registry);
    add<IpOspfAuthenticationCommand>(registry);
    add<IpSummaryAddressCommand>(registry);
    add<IpRouterIsisCommand>(registry);
    add<IsisPriorityCommand>(registry);
    add<SwitchportAccessVlanCommand>(registry);
    add<SwitchportModeCommand>(registry);
    add<SwitchportTrunkAllowedCommand>(registry);
    add<SwitchportTrunkEncapsulationCommand>(registry);
    add<SwitchportPortSecurityCommand>(registry);
    add<SpanningTreeCommand>(registry);
    add<TrunkCommand>(registry);
    add<PortSecureCommand>(registry);
    add<VlanMembershipCommand>(registry);
    add<SpanningTreeVlanCommand>(registry);
    add<MacAddressTableCommand>(registry);
    add<VlanCommand>(registry);
    add<VlanNameCommand>(registry);
    add<VlanDatabaseCommand>(registry);
    add<ApplyCommand>(registry);
    add<VtpServerCommand>(registry);
    add<VtpClientCommand>(registry);
    add<VtpDomainCommand>(registry);
    add<VtpPasswordCommand>(registry);

    // ---- EXEC commands ----
    add<CopyRunStartCommand>(registry);
    add<WriteMemoryCommand>(registry);
    add<CopyStartRunCommand>(registry);
    add<EraseStartCommand>(registry);
    add<DeleteNvramCommand>(registry);
    // The grammar spelling DeleteNVRAMCommand mentioned in make leads to this row: it misses the
    // exact look-up and is matched by the pass that ignores letter case.
    add<DeleteVtpCommand>(registry);
    add<CopyRunTftpCommand>(registry);
    add<CopyTftpRunCommand>(registry);
    add<CopyFlashTftpCommand>(registry);
    add<CopyTftpFlashCommand>(registry);
    add<ReloadCommand>(registry);
    add<ResetCommand>(registry);
    add<ClockSetCommand>(registry);
    add<PingCommand>(registry);
    add<TraceRouteCommand>(registry);
    add<TelnetCommand>(registry);
    add<DisconnectCommand>(registry);
    add<IpConfigCommand>(registry);
    add<DebugIpRipCommand>(registry);
    add<DebugIpRipEventsCommand>(registry);
    add<DebugIpRipDatabaseCommand>(registry);
    add<DebugIpRipTriggerCommand>(registry);
    add<DebugIpIgrpEventsCommand>(registry);
    add<DebugIpIgrpTransactionsCommand>(registry);
    add<DebugIpOspfEventsCommand>(registry);
    add<DebugIpPacketCommand>(registry);
    add<DebugIpNatCommand>(registry);
    add<DebugCdpPacketsCommand>(registry);
    add<DebugPppCommand>(registry);
    add<DebugIsisAdjPacketsCommand>(registry);
    add<DebugIsisUpdatePacketsCommand>(registry);
    add<DebugIsisSpfEventsCommand>(registry);
    add<DebugIsisSpfTriggersCommand>(registry);
    add<DebugIsisSpfStatisticsCommand>(registry);
    add<DebugIpBgpUpdatesCommand>(registry);
    add<UndebugAllCommand>(registry);
    add<ClearIpRouteCommand>(registry);
    add<ClearMacAddressTableCommand>(registry);
    add<ClearCdpCountersCommand>(registry);
    add<ClearIpNatStatisticsCommand>(registry);
    add<ClearIpNatTranslationsCommand>(registry);
    add<ClearAccessListCountersCommand>(registry);
    add<TerminalEditingCommand>(registry);
    add<TerminalMonitorCommand>(registry);
    add<TerminalHistorySizeCommand>(registry);
    // Status, address, CDP and switching shows.
    add<ShowArpCommand>(registry);
    add<ShowCdpCommand>(registry);
    add<ShowCdpInterfaceCommand>(registry);
    add<ShowClockCommand>(registry);
    // This type has a row like any other and is no fallback: a show command without a row of its
    // own is not routed here, but ends in CommandNotFoundException.
    add<ShowCommand>(registry);
    add<ShowFlashCommand>(registry);
    add<ShowHistoryCommand>(registry);
    add<ShowHostsCommand>(registry);
    add<ShowIpCommand>(registry);
    add<ShowMacAddressTableCommand>(registry);
    add<ShowMacAddressTableSecurityCommand>(registry);
    add<ShowPortSecurityCommand>(registry);
    add<ShowSessionsCommand>(registry);
    add<ShowSpanningTreeCommand>(registry);
    add<ShowTerminalCommand>(registry);
    add<ShowTrunkCommand>(registry);
    add<ShowUsersCommand>(registry);
    add<ShowVersionCommand>(registry);
    add<ShowVlanCommand>(registry);
    add<ShowVlanMembershipCommand>(registry);
    add<ShowVtpCommand>(registry);
    // Routing shows.
    add<ShowIPRouteCommand>(registry);
    add<ShowIPProtocolsCommand>(registry);
    add<ShowIpBgpCommand>(registry);
    add<ShowIpBgpSummaryCommand>(registry);
    add<ShowIpBgpNeighborCommand>(registry);
    add<ShowIpRipDatabaseCommand>(registry);
    // EIGRP and OSPF shows.
    add<ShowIpEigrpNeighborsCommand>(registry);
    add<ShowIpEigrpTopologyCommand>(registry);
    add<ShowIpEigrpTrafficCommand>(registry);
    add<ShowIpEigrpEventsCommand>(registry);
    add<ShowIpOspfCommand>(registry);
    add<ShowIpOspfInterfaceCommand>(registry);
    add<ShowIpOspfNeighborCommand>(registry);
    add<ShowIpOspfDatabaseCommand>(registry);
    add<ShowIpOspfBorderRoutersCommand>(registry);
    add<ShowIsisDatabaseCommand>(registry);
    add<ShowIsisSpfLogCommand>(registry);
    add<ShowClnsInterfaceCommand>(registry);
    add<ShowClnsIsNeighborsCommand>(registry);
    add<ShowClnsProtocolCommand>(registry);
    // Once this row is in, builtIn hands the registry out; callers never see a partly filled
    // table.
    add<ShowIpOspfVirtualLinksCommand>(registry);
}
}  // namespace

// The registry is made on the first call and never deleted, so it stays usable while other static
// objects are being destroyed at exit.
CommandRegistry& CommandRegistry::builtIn()
{
    // Initialisation of a function-local static runs once even when several threads arrive
    // together; the others wait until the lambda has returned. Should the lambda throw, the next
    // call tries again.
    static CommandRegistry* registry = [] {
        auto* r = new CommandRegistry;
        registerBuiltInCommands(*r);
        return r;
    }();
    return *registry;
}

// Replacing a maker affects later make calls only. A command that CommandFactory already cached
// under that name stays in use.
void CommandRegistry::registerMaker(const QString& className, Maker maker)
{
    QMutexLocker lock(&mutex_);
    // Only an identical key is overwritten. Keys that differ in letter case remain separate
    // entries, and a look-up in a third spelling then takes whichever the hash order offers first.
    makers_.insert(className, std::move(maker));
}

// Follows the same two steps as make, exact key and then any letter case, so the two must be
// changed together.
bool CommandRegistry::contains(const QString& className) const
{
    QMutexLocker lock(&mutex_);
    if (makers_.contains(className))
        return true;
    // Names in another letter case hash differently, so the hash cannot find them and each key has
    // to be compared in turn. Only names that miss the exact look-up pay for this scan.
    for (auto it = makers_.cbegin(); it != makers_.cend(); ++it) {
        if (it.key().compare(className, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Returns a copy in the registered spelling; registrations made afterwards do not appear in it.
QStringList CommandRegistry::classNames() const
{
    QMutexLocker lock(&mutex_);
    QStringList names = makers_.keys();
    // The hash gives its keys in no dependable order; sorting makes the result repeatable.
    names.sort();
    return names;
}

// For "com.plexavian.commands.enablecommand" the exact look-up misses, the scan matches the key
// ending in "EnableCommand", and that entry's maker builds the command.
std::unique_ptr<PlexavianCommand> CommandRegistry::make(const QString& className) const
{
    Maker maker;
    {
        // The maker is copied out under the lock and called after this block has released it.
        // QMutex is not recursive by default, so a maker that used this registry while the lock
        // was held would deadlock.
        QMutexLocker lock(&mutex_);
        // For an absent key, value returns an empty std::function, which tests false and so lets
        // the loop below run. After an exact hit the loop body is never entered.
        maker = makers_.value(className);
        // Some grammars spell a class name in another letter case
        // (DeleteNVRAMCommand); that name still reaches its command.
        for (auto it = makers_.cbegin(); !maker && it != makers_.cend(); ++it) {
            // The first match fills maker, and the loop condition then ends the scan.
            if (it.key().compare(className, Qt::CaseInsensitive) == 0)
                maker = it.value();
        }
    }
    // Holds the name as the caller spelled it, not the registered key, and is shared by the three
    // throws below.
    const QString message = QStringLiteral("Command ") + className + QStringLiteral(" not found.");
    if (!maker)
        throw CommandNotFoundException(message);
    std::unique_ptr<PlexavianCommand> command;
    // Whatever the command's constructor raises is replaced by CommandNotFoundException, so a
    // caller has one type to catch. The original reason is not carried along.
    try {
        command = maker();
    } catch (...) {
        throw CommandNotFoundException(message);
    }
    // CommandFactory dereferences the result without a test, so a null pointer must not leave this
    // method.
    if (!command)
        throw CommandNotFoundException(message);
    return command;
}

}  // namespace kv
