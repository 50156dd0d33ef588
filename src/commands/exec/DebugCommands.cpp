/*
 * Switches router debugging on and off. The table of commands below supplies a confirmation text
 * and a list of sources for each, and DebugCommand::execute does the shared work of attaching the
 * session's listener to each source and setting its running state. A source forwards each call to
 * whichever of its protocol, debugger and translator pointers are set. The listener comes from the
 * session's mode data and may be absent; then only the running state changes. The ppp and undebug
 * commands have their own execute but find the listener the same way.
 */
#include "commands/exec/DebugCommands.h"

#include "network/device/Config.h"
#include "network/device/Debugger.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/router/Router2600.h"
#include "network/routing/IPProtocol.h"

namespace kv {

namespace {

using Source = DebugCommand::Source;

Source of(IPProtocol* p, DebugFacility facility)
{
    Source s;
    s.protocol = p;
    s.facility = facility;
    return s;
}

// A null protocol gives an empty list, so the command changes nothing yet still prints its
// confirmation.
QList<Source> single(IPProtocol* p, DebugFacility facility = DebugFacility::All)
{
    return p ? QList<Source>{of(p, facility)} : QList<Source>{};
}

// Gives one source for each process in the map, skipping null ones. The map keeps ownership and
// the sources only borrow the pointers, so they should not outlive the command's run.
QList<Source> every(Config::ProtocolMap& map, DebugFacility facility = DebugFacility::All)
{
    QList<Source> out;
    for (const auto& [n, p] : map)
        if (p)
            out << of(p.get(), facility);
    return out;
}

// "debug ip ospf adj" and "debug ip ospf events" share one class: the last word decides.
DebugFacility ospfFacility(const QStringList& args)
{
    // "debug ip ospf adj" ends in a word with A and selects adjacency; any other ending selects
    // events. Looking at the last word makes a leading no irrelevant, and an empty list falls to
    // events.
    return args.value(args.size() - 1).toUpper().startsWith(QLatin1Char('A')) ? DebugFacility::OspfAdjacency
                                                                             : DebugFacility::OspfEvents;
}

// Accepts the short form "n" as well as "no", in any letter case.
bool isNoForm(const QStringList& args)
{
    const QString a = args.value(0).toLower();
    return a == QLatin1String("no") || a == QLatin1String("n");
}

}  // namespace

// Unset pointers are skipped, so a source whose translator is null does nothing. Without a
// listener there is nothing to attach.
void DebugCommand::Source::add(DebugListener* listener) const
{
    if (!listener)
        return;
    if (protocol)
        protocol->addDebugListener(listener);
    if (debugger)
        debugger->addDebugListener(listener);
    if (nat)
        nat->addDebugListener(listener);
}

// Mirrors add, so a listener is taken off the same objects it was put on.
void DebugCommand::Source::remove(DebugListener* listener) const
{
    if (!listener)
        return;
    if (protocol)
        protocol->removeDebugListener(listener);
    if (debugger)
        debugger->removeDebugListener(listener);
    if (nat)
        nat->removeDebugListener(listener);
}

// Only a protocol is switched by facility; a debugger or a translator has a single switch.
void DebugCommand::Source::setRunning(bool on) const
{
    if (protocol)
        protocol->setDebugFacility(facility, on);
    if (debugger)
        debugger->setDebugRunning(on);
    if (nat)
        nat->setDebugRunning(on);
}

// The protocol is asked without a facility, so the answer is not limited to the one this source
// names. The RemoveLast form depends on that.
bool DebugCommand::Source::isRunning() const
{
    return (protocol && protocol->isDebugRunning()) || (debugger && debugger->isDebugRunning())
        || (nat && nat->isDebugRunning());
}

DebugListener* DebugCommand::listenerOf(const ModeContext& context)
{
    const QVariant& data = context.getModeData();
    // Mode data can hold other values, such as a VLAN number as text, so only an exact void
    // pointer is accepted. The cast back is valid only if the pointer was stored as a
    // DebugListener pointer converted to void*.
    if (!data.isValid() || data.metaType() != QMetaType::fromType<void*>())
        return nullptr;
    return static_cast<DebugListener*>(data.value<void*>());
}

QString DebugCommand::createOutput(const QStringList& args, const QString& state) const
{
    return confirmation(args) + state + QStringLiteral("\n");
}

std::unique_ptr<OutputData> DebugCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    const bool no = isNoForm(args);
    // Worked out before the early returns, because the same confirmation is printed even when the
    // telnet guard or the device type prevents any change.
    const QString state = no ? QStringLiteral("off") : QStringLiteral("on");
    // A telnet session gets debug output only once the device lets it.
    if (telnetGuard_ && context.isTelnet() && node
        && !node->getRunningConfig()->getBoolean(QString(Node::TERMINAL_MONITOR)))
        return text(createOutput(args, state));
    RouterModel* router = router2600(node);
    if (!router)
        return text(createOutput(args, state));
    DebugListener* listener = listenerOf(context);
    for (const Source& source : sources(*router, args)) {
        if (!no) {
            // The listener is attached before the source starts, so it is in place for the first
            // message.
            source.add(listener);
            source.setRunning(true);
        } else if (offForm_ == OffForm::RemoveFirst) {
            // Detaches at once, without asking what else the source is still running.
            source.remove(listener);
            source.setRunning(false);
        } else {
            source.setRunning(false);
            // Several facilities can share one protocol and one listener. With RIP events and RIP
            // triggers both on, switching events off leaves the protocol running and the listener
            // attached; switching triggers off too lets it go. The test must follow the
            // switch-off, or the facility being ended would count as still running.
            if (!source.isRunning())
                source.remove(listener);
        }
    }
    return text(createOutput(args, state));
}

// ---- the members: their confirmation and their sources ----

#define KV_DEBUG_MEMBER(Class, text, offForm, guard, sourcesExpr)                                          \
    Class::Class() : DebugCommand(QStringLiteral(text), DebugCommand::OffForm::offForm, guard) {}           \
    QList<Source> Class::sources(RouterModel& router, const QStringList& args) const                     \
    {                                                                                                    \
        Q_UNUSED(args);                                                                                  \
        return sourcesExpr;                                                                              \
    }

// Each entry gives the class, the text before "on" or "off", the way the no form detaches, whether
// the telnet guard applies, and the sources. The last expression is expanded inside sources(), so
// it can use router and args and is evaluated afresh on each run. The list expressions stand in
// parentheses because braces do not shield their commas from the preprocessor. The two IGRP
// entries switch the guard off, so a telnet session gets them without terminal monitoring.
KV_DEBUG_MEMBER(DebugIpRipCommand, "RIP protocol debugging is ", RemoveFirst, true,
                single(router.getRipProtocol(), DebugFacility::Rip))
KV_DEBUG_MEMBER(DebugIpRipEventsCommand, "RIP event debugging is ", RemoveLast, true,
                single(router.getRipProtocol(), DebugFacility::RipEvents))
KV_DEBUG_MEMBER(DebugIpRipDatabaseCommand, "RIP database debugging is ", RemoveLast, true,
                single(router.getRipProtocol(), DebugFacility::RipDatabase))
KV_DEBUG_MEMBER(DebugIpRipTriggerCommand, "RIP trigger debugging is ", RemoveLast, true,
                single(router.getRipProtocol(), DebugFacility::RipTrigger))
KV_DEBUG_MEMBER(DebugIpIgrpEventsCommand, "IGRP event debugging is ", RemoveFirst, false,
                every(router.getIgrpProtocols(), DebugFacility::IgrpEvents))
KV_DEBUG_MEMBER(DebugIpIgrpTransactionsCommand, "IGRP protocol debugging is ", RemoveFirst, false,
                every(router.getIgrpProtocols(), DebugFacility::IgrpTransactions))
KV_DEBUG_MEMBER(DebugIpOspfEventsCommand, "OSPF events debugging is ", RemoveFirst, true,
                every(router.getOspfProtocols(), ospfFacility(args)))
KV_DEBUG_MEMBER(DebugIpPacketCommand, "IP packet debugging is ", RemoveFirst, true,
                (QList<Source>{Source{nullptr, &router.getIpPacketDebugger(), nullptr}}))
KV_DEBUG_MEMBER(DebugIpNatCommand, "IP NAT debugging is ", RemoveFirst, true,
                (QList<Source>{Source{nullptr, nullptr, router.getRunningConfig()->getNat()}}))
KV_DEBUG_MEMBER(DebugCdpPacketsCommand, "CDP packet info debugging is ", RemoveFirst, true,
                (QList<Source>{Source{nullptr, &router.getCdpPacketDebugger(), nullptr}}))
KV_DEBUG_MEMBER(DebugIsisAdjPacketsCommand, "IS-IS Adjacency related packets debugging is ", RemoveLast, true,
                single(router.getIsisProtocol(), DebugFacility::IsisAdjPackets))
KV_DEBUG_MEMBER(DebugIsisUpdatePacketsCommand, "IS-IS Update related packet debugging is ", RemoveLast, true,
                single(router.getIsisProtocol(), DebugFacility::IsisUpdatePackets))
KV_DEBUG_MEMBER(DebugIsisSpfEventsCommand, "IS-IS SPF events debugging is ", RemoveLast, true,
                single(router.getIsisProtocol(), DebugFacility::IsisSpfEvents))
KV_DEBUG_MEMBER(DebugIsisSpfTriggersCommand, "IS-IS SPF triggering events debugging is ", RemoveLast, true,
                single(router.getIsisProtocol(), DebugFacility::IsisSpfTriggers))
KV_DEBUG_MEMBER(DebugIsisSpfStatisticsCommand, "IS-IS SPF Timing and Statistics Data debugging is ", RemoveLast, true,
                single(router.getIsisProtocol(), DebugFacility::IsisSpfStatistics))

#undef KV_DEBUG_MEMBER

#define KV_DEBUG_TEXT(Class) \
    QString Class::confirmation(const QStringList& args) const { return DebugCommand::confirmation(args); }
KV_DEBUG_TEXT(DebugIpRipCommand)
KV_DEBUG_TEXT(DebugIpRipEventsCommand)
KV_DEBUG_TEXT(DebugIpRipDatabaseCommand)
KV_DEBUG_TEXT(DebugIpRipTriggerCommand)
KV_DEBUG_TEXT(DebugIpIgrpEventsCommand)
KV_DEBUG_TEXT(DebugIpIgrpTransactionsCommand)
KV_DEBUG_TEXT(DebugIpPacketCommand)
KV_DEBUG_TEXT(DebugIpNatCommand)
KV_DEBUG_TEXT(DebugCdpPacketsCommand)
KV_DEBUG_TEXT(DebugIsisAdjPacketsCommand)
KV_DEBUG_TEXT(DebugIsisUpdatePacketsCommand)
KV_DEBUG_TEXT(DebugIsisSpfEventsCommand)
KV_DEBUG_TEXT(DebugIsisSpfTriggersCommand)
KV_DEBUG_TEXT(DebugIsisSpfStatisticsCommand)
#undef KV_DEBUG_TEXT

// One class for the event and the adjacency keys: the last word decides.
QString DebugIpOspfEventsCommand::confirmation(const QStringList& args) const
{
    // This is the same test as in ospfFacility, so the text names the facility that is switched;
    // change both together.
    return args.value(args.size() - 1).toUpper().startsWith(QLatin1Char('A'))
        ? QStringLiteral("OSPF adjacency events debugging is ")
        : QStringLiteral("OSPF events debugging is ");
}

// ---- ppp, undebug ----

std::unique_ptr<OutputData> DebugPppCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    auto* router = dynamic_cast<RouterModel*>(node);
    // Returns no text here, whereas the shared execute confirms even on a device that is not a
    // router.
    if (!router)
        return empty();
    const bool no = isNoForm(args);
    // The keyword is word 2 in "debug ppp negotiation" and word 3 with a leading no. A missing
    // word reads as empty, matches neither letter and ends in empty output.
    const QString which = args.value(no ? 3 : 2).toUpper();
    const QString state = no ? QStringLiteral("off\n") : QStringLiteral("on\n");
    if (which.startsWith(QLatin1Char('T'))) {
        // Background processing is a plain switch on the router, so no listener is involved.
        router->setDebugPppTasksRunning(!no);
        return text(QStringLiteral("PPP background processing debugging is ") + state);
    }
    if (which.startsWith(QLatin1Char('N'))) {
        DebugListener* listener = DebugCommand::listenerOf(context);
        Debugger& debugger = router->getPppNegotiationDebugger();
        // The running state is set whether or not the session has a listener; only attaching and
        // detaching depend on it.
        if (no) {
            if (listener)
                debugger.removeDebugListener(listener);
            debugger.setDebugRunning(false);
        } else {
            if (listener)
                debugger.addDebugListener(listener);
            debugger.setDebugRunning(true);
        }
        return text(QStringLiteral("PPP protocol negotiation debugging is ") + state);
    }
    return empty();
}

std::unique_ptr<OutputData> UndebugAllCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    // The session's listener is passed along and may be null. The message is printed for any node,
    // router or not.
    if (auto* router = dynamic_cast<Router*>(node))
        router->turnDebuggingOff(DebugCommand::listenerOf(context));
    return text(QStringLiteral("All possible debugging has been turned off\n"));
}

}  // namespace kv
