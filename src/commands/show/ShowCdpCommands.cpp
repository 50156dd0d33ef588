/*
 * Answers the CDP show commands of routers and switches with text built from the current state of
 * the simulated network. ShowCdpCommand picks a report by the typed words, and its neighbour,
 * entry and protocol reports share one search, neighbors, which follows cables and keeps the
 * devices that would still be heard. The model of the asked device picks the layout, with the 1900
 * having its own, while the model of the neighbour picks the platform texts.
 * ShowCdpInterfaceCommand reports port by port instead and uses only the settings lookup and the
 * refusal text in common with the rest.
 */
#include "commands/show/ShowCdpCommands.h"

#include "commands/show/ShowText.h"
#include "network/device/Config.h"
#include "network/packet/Broadcastable.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <algorithm>

namespace kv {

using showtext::hostName;
using showtext::pad;

namespace {

const QString kNotEnabled = QStringLiteral("% CDP is not enabled\n");
// The support line of the simulated software's banner.
const QString kSupportLine = QStringLiteral("TAC Support: http://www.plexavian.com/tac\n");
const QString kHelloValue = QStringLiteral("00000000FFFFFFFF0101050000000000000000308C7BEC0FF");

// Used in two roles: on the asked device it selects the 1900 layout, and on a neighbour it selects
// the fixed port ID and the software text.
bool is1900(const Node& node)
{
    return node.getModel() == NodeModel::Switch1900;
}

// The CDP settings of a router or a switch; none for other devices.
struct CdpSettings {
    bool running;
    int timer;
    int holdtime;
};

// The same three getters sit in two separate classes, so each is tried by cast and the values are
// copied into one plain struct. Code that dereferences the result directly depends on a caller
// having found settings for that node before.
std::optional<CdpSettings> cdpOf(const Node& node)
{
    if (const auto* b = dynamic_cast<const Broadcastable*>(&node))
        return CdpSettings {b->isCdpRunning(), b->getCdpTimer(), b->getCdpHoldtime()};
    if (const auto* r = dynamic_cast<const Router*>(&node))
        return CdpSettings {r->isCdpRunning(), r->getCdpTimer(), r->getCdpHoldtime()};
    return std::nullopt;
}

// For layouts that need something in the address place. display1900Block does not use it and drops
// its address line when the port has none.
QString primaryAddress(const NodeInterface& port)
{
    const auto& address = port.getIPConfig().getIPAddress();
    return address ? address->toString() : QStringLiteral("0.0.0.0");
}

// The model families the texts tell apart; a router of another model answers
// as the 2600 and a switch of another model (the 4000) as the 2950.
enum class CdpFamily { Router, Switch1900, Switch3550, Switch2950 };

// Routers are recognised before any model is compared, so the remaining tests concern switches.
// The last return also catches every other device, which is why neighbors filters out the host
// models before these texts are built.
CdpFamily family(const Node& node)
{
    if (node.isRouter())
        return CdpFamily::Router;
    if (is1900(node))
        return CdpFamily::Switch1900;
    if (node.getModel() == NodeModel::Switch3550)
        return CdpFamily::Switch3550;
    return CdpFamily::Switch2950;
}

// Whether the neighbour's advertisements still stand: it sends them while CDP
// runs on the device and the port; once turned off, the last one lasts its
// holdtime. A neighbour off for a time unknown (as loaded) has long gone.
bool stillHeard(const NodeInterface& remote)
{
    // The node is dereferenced without a test, so the caller must have checked that the port
    // belongs to a device.
    const Node& device = *remote.getNode();
    const auto cdp = cdpOf(device);
    // A device without CDP settings counts as switched on, which leaves the decision to its port.
    const bool deviceOn = !cdp || cdp->running;
    if (deviceOn && remote.isCdpEnabled())
        return true;
    // The moment the advertisements stopped. When both the device and the port are off with known
    // times, the earlier one counts, since nothing was sent after it: a device off at 50000 and a
    // port off at 20000 give 20000.
    std::optional<qint64> since;
    const auto* node = dynamic_cast<const AbstractNode*>(&device);
    if (!deviceOn)
        since = node ? node->getCdpOffSince() : std::nullopt;
    if (!remote.isCdpEnabled()) {
        const auto portSince = remote.getCdpOffSince();
        if (!portSince)
            return false;
        since = since ? std::min(*since, *portSince) : portSince;
    }
    if (!since)
        return false;
    // A holdtime of zero or less is replaced by the default, as it would make the neighbour vanish
    // at once.
    const int holdtime = cdp && cdp->holdtime > 0 ? cdp->holdtime : Broadcastable::DEFAULT_CDP_HOLDTIME;
    // The holdtime is in seconds and is compared in thousandths. With 180 and a stop at 20000, the
    // neighbour is listed while the clock is below 200000 and gone at exactly that value. Widening
    // before the multiplication keeps a large holdtime from overflowing an int.
    return Scheduler::getInstance().now() - *since < qint64(holdtime) * 1000;
}

}  // namespace

// ---- model and port names ----

QString ShowCdpCommand::getPlatform(const Node& node)
{
    // Capability letters and platform share one string, the letters being those of the legend
    // above the table. The switch has no default, so a compiler can warn when a family is added
    // without a case. The 2950 breaks out to the final return, which also gives the function a
    // result on every path.
    switch (family(node)) {
    case CdpFamily::Router:
        return QStringLiteral("R        2621      ");
    case CdpFamily::Switch1900:
        return QStringLiteral("S        1900      ");
    case CdpFamily::Switch3550:
        return QStringLiteral("SI       3550      ");
    case CdpFamily::Switch2950:
        break;
    }
    return QStringLiteral("SI       2950      ");
}

QString ShowCdpCommand::getPlatformFor1900(const Node& node)
{
    // The families are the same as in getPlatform, but the 1900 layout spells out the longer
    // switch names and pads the column itself in display1900Line.
    switch (family(node)) {
    case CdpFamily::Router:
        return QStringLiteral("R          2621");
    case CdpFamily::Switch1900:
        return QStringLiteral("S          1900");
    case CdpFamily::Switch3550:
        return QStringLiteral("SI         cisco WS-C3550-");
    case CdpFamily::Switch2950:
        break;
    }
    return QStringLiteral("SI         cisco WS-C2950-");
}

// The node is the neighbour being described, while form1900 follows the device that was asked.
// displayBlock passes false and gets one line; display1900Block passes true and gets two.
QString ShowCdpCommand::getBlockPlatform(const Node& node, bool form1900)
{
    switch (family(node)) {
    case CdpFamily::Router:
        return form1900 ? QStringLiteral("Platform : cisco 2621\nCapabilities : Router\n")
                        : QStringLiteral("Platform: cisco 2621,  Capabilities: Router\n");
    case CdpFamily::Switch1900:
        return form1900 ? QStringLiteral("Platform : cisco 1900\nCapabilities : Trans-Bridge Switch\n")
                        : QStringLiteral("Platform: cisco 1900,  Capabilities: Trans-Bridge Switch\n");
    case CdpFamily::Switch3550:
        return form1900 ? QStringLiteral("Platform : cisco WS-C3550-12\nCapabilities: Switch IGMP\n")
                        : QStringLiteral("Platform: cisco WS-C3550-12,  Capabilities: Switch IGMP\n");
    case CdpFamily::Switch2950:
        break;
    }
    return form1900 ? QStringLiteral("Platform : cisco WS-C2950-12\nCapabilities: Switch IGMP\n")
                    : QStringLiteral("Platform: cisco WS-C2950-12,  Capabilities: Switch IGMP\n");
}

// Port names are one type letter and a number, which this turns into the short form: S0/0 becomes
// "Ser 0/0" and F0/1 "Fas 0/1".
QString ShowCdpCommand::getInterfaceName(const NodeInterface& port)
{
    const QString& name = port.getName();
    if (dynamic_cast<const SerialInterface*>(&port))
        return QStringLiteral("Ser ") + name.mid(1, 3);
    // A name of four characters leaves three after the letter, and a longer one leaves up to four,
    // so F0/12 keeps both digits and becomes "Fas 0/12".
    const QString number = name.size() == 4 ? name.mid(1, 3) : name.mid(1, 4);
    if (dynamic_cast<const FastEthernetInterface*>(&port))
        return QStringLiteral("Fas ") + number;
    return QStringLiteral("Et") + number;
}

// The long form for the entry blocks. Everything after the type letter is kept whatever its
// length, so F0/12 becomes FastEthernet0/12.
QString ShowCdpCommand::getInterfaceNameForBlock(const NodeInterface& port)
{
    const QString number = port.getName().mid(1);
    if (dynamic_cast<const SerialInterface*>(&port))
        return QStringLiteral("Serial") + number;
    if (dynamic_cast<const FastEthernetInterface*>(&port))
        return QStringLiteral("FastEthernet") + number;
    return QStringLiteral("Ethernet") + number;
}

// The last column of the 1900 table gives just the kind of the remote port, without its number.
QString ShowCdpCommand::getInterfaceNameFor1900(const NodeInterface& port)
{
    if (dynamic_cast<const SerialInterface*>(&port))
        return QStringLiteral("Serial");
    if (dynamic_cast<const FastEthernetInterface*>(&port))
        return QStringLiteral("FastEthern");
    return QStringLiteral("Ethernet");
}

// ---- dispatch ----

std::unique_ptr<OutputData> ShowCdpCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // A missing node and a device without CDP settings are answered with empty text, not with the
    // refusal. Past this test the text builders can rely on the settings being there.
    const auto cdp = node ? cdpOf(*node) : std::nullopt;
    if (!cdp)
        return std::make_unique<OutputData>(QString());
    // value() yields an empty string when there is no third word, where at() would not allow the
    // access. Two words alone are the plain form, and otherwise the first letter of the third word
    // decides, so abbreviations work. A fourth word after n, as in "show cdp neighbors detail",
    // switches from the table to the entry blocks.
    const QString third = args.value(2);
    QString text;
    if (args.size() == 2)
        text = createShowOutput(*node);
    else if (third.startsWith(QLatin1Char('t')))
        text = createTrafficOutput(*node);
    else if (third.startsWith(QLatin1Char('n')))
        text = args.size() > 3 ? createEntryOutput(*node) : createNeighborOutput(*node);
    else if (third.startsWith(QLatin1Char('e')))
        text = args.size() == 5 && args.at(4).startsWith(QLatin1Char('p')) ? createEntryProtocolOutput(*node)
                                                                           : createEntryOutput(*node);
    else
        return std::make_unique<OutputData>(QString());
    // The running flag is looked at last, so a third word that is not recognised gets empty text
    // even while CDP is off. The report has been built by then and is simply dropped.
    return std::make_unique<OutputData>(cdp->running ? text : kNotEnabled);
}

// Lists pairs of local and remote ports in the order of the node's connected interfaces. A device
// reached over two cables appears twice. The pairs point at ports owned by the devices and are
// meant to be used at once. The asked device's own running flag is left to execute.
QList<ShowCdpCommand::Neighbor> ShowCdpCommand::neighbors(const Node& node)
{
    QList<Neighbor> found;
    for (NodeInterface* local : node.getConnectedInterfaces()) {
        NodeInterface* remote = local->getOtherEnd();
        Node* device = remote ? remote->getNode() : nullptr;
        // This must come before stillHeard, which dereferences the remote port's device.
        if (!device)
            continue;
        const NodeModel model = device->getModel();
        if (model == NodeModel::Host || model == NodeModel::WirelessHost || model == NodeModel::Confluo)
            continue;
        // The two ends are treated differently: turning CDP off on the local port hides the
        // neighbour immediately, while on the remote side it stays listed until its holdtime has
        // run out. A shutdown at either end hides it at once.
        if (local->isShutDown() || remote->isShutDown() || !local->isCdpEnabled() || !stillHeard(*remote))
            continue;
        // A serial link counts only if the far end is serial too and uses the same encapsulation.
        // Other ports have no such condition.
        if (auto* serial = dynamic_cast<SerialInterface*>(local)) {
            auto* far = dynamic_cast<SerialInterface*>(remote);
            if (!far || serial->getEncapsulationProtocol() != far->getEncapsulationProtocol())
                continue;
        }
        found.append(Neighbor {local, remote});
    }
    return found;
}

// ---- texts ----

QString ShowCdpCommand::createShowOutput(const Node& node)
{
    // Dereferenced without a test because execute has already found settings for this node.
    const CdpSettings cdp = *cdpOf(node);
    const QString timer
        = QStringLiteral("Sending CDP packets every ") + QString::number(cdp.timer) + QStringLiteral(" seconds\n");
    const QString hold
        = QStringLiteral("Sending a holdtime value of ") + QString::number(cdp.holdtime) + QStringLiteral(" seconds\n");
    // The 1900 states the version in a line of its own and does not indent. The other devices
    // indent by eight blanks and close with the CDPv2 line.
    if (is1900(node))
        return QStringLiteral("Global CDP information:\nCDP version: 2\n") + timer + hold;
    const QString indent(8, QLatin1Char(' '));
    return QStringLiteral("Global CDP information:\n") + indent + timer + indent + hold + indent
        + QStringLiteral("Sending CDPv2 advertisements is enabled\n");
}

QString ShowCdpCommand::createNeighborOutput(const Node& node)
{
    QString text = QStringLiteral("Capability Codes: R - Router, T - Trans Bridge, B - Source Route Bridge\n");
    if (is1900(node)) {
        text += QStringLiteral("                  S - Switch, P - Repeater,     H - Host, I - IGMP\n"
                               "Device ID    IP Addr         Local Port  Capability Platform        Remote Port\n");
        // The 1900 table has one row per cable and does not look at subinterfaces.
        for (const Neighbor& n : neighbors(node))
            text += display1900Line(*n.remote, *n.local);
        return text;
    }
    text += QStringLiteral("                  S - Switch, H - Host, I - IGMP, r - Repeater\n\n"
                           "Device ID        Local Intrfce     Holdtme    Capability  Platform  Port ID\n");
    for (const Neighbor& n : neighbors(node)) {
        // Each subinterface of the remote port gets a row of its own, followed by one for the port
        // itself, so a port with two subinterfaces takes three rows.
        for (SubInterface* sub : n.remote->getSubInterfaces()) {
            // Takes the subinterface suffix and puts it behind the short port name. For F0/0.1 the
            // part after the slash is "0.1", dropping its first character leaves ".1", and the
            // result is "Fas 0/0.1". This counts on a port number of one digit.
            const QString after = sub->getName().section(QLatin1Char('/'), 1);
            const QString name = getInterfaceName(*n.remote) + after.mid(1);
            text += displayLine(*n.remote, *n.local, &name);
        }
        text += displayLine(*n.remote, *n.local, nullptr);
    }
    return text;
}

// A null sub stands for the physical port. The pointer is read only during the call, so the caller
// may pass the address of a local string.
QString ShowCdpCommand::displayLine(const NodeInterface& remote, const NodeInterface& local, const QString* sub)
{
    const Node& device = *remote.getNode();
    QString portId;
    if (sub)
        portId = *sub;
    else if (is1900(device))
        portId = QStringLiteral("6");
    else
        portId = getInterfaceName(remote);
    // The holdtime column is the constant 170; it neither counts down nor follows the configured
    // holdtime.
    return pad(hostName(device), 17) + pad(getInterfaceName(local), 19) + pad(QStringLiteral("170"), 13)
        + pad(getPlatform(device), 16) + portId + QLatin1Char('\n');
}

// The remote port comes first in the parameters, though the row mixes both ends: name, address,
// platform and port kind belong to the neighbour, and only the third column to the asked device.
QString ShowCdpCommand::display1900Line(const NodeInterface& remote, const NodeInterface& local)
{
    const Node& device = *remote.getNode();
    return pad(hostName(device), 13) + pad(primaryAddress(remote), 16) + pad(getInterfaceName(local), 12)
        + pad(getPlatformFor1900(device), 27) + getInterfaceNameFor1900(remote) + QLatin1Char('\n');
}

// Serves both the entry command and the detailed neighbour list. An asked 1900 prints one block
// per cable; other devices print a block for each remote subinterface and then one for the port.
QString ShowCdpCommand::createEntryOutput(const Node& node)
{
    QString text;
    for (const Neighbor& n : neighbors(node)) {
        if (is1900(node)) {
            text += display1900Block(*n.remote, *n.local);
            continue;
        }
        for (SubInterface* sub : n.remote->getSubInterfaces()) {
            // The suffix is cut out as in createNeighborOutput. The name passed on is the short
            // form, while the block of the port itself uses the long one.
            const QString after = sub->getName().section(QLatin1Char('/'), 1);
            const QString name = getInterfaceName(*n.remote) + after.mid(1);
            text += displayBlock(*n.remote, *n.local, &name);
        }
        text += displayBlock(*n.remote, *n.local, nullptr);
    }
    return text;
}

QString ShowCdpCommand::displayBlock(const NodeInterface& remote, const NodeInterface& local, const QString* sub)
{
    const Node& device = *remote.getNode();
    const bool far1900 = is1900(device);
    // The port ID is chosen in order: the subinterface name if one was passed, then the fixed 6 of
    // a 1900 neighbour, then the long port name. The 146 seconds of holdtime are constant.
    QString text = QStringLiteral("-------------------------\nDevice ID: ") + hostName(device)
        + QStringLiteral("\nEntry address(es):\n  IP Address: ") + primaryAddress(remote) + QLatin1Char('\n')
        + getBlockPlatform(device, false) + QStringLiteral("Interface: ") + getInterfaceNameForBlock(local)
        + QStringLiteral(",  Port ID (outgoing port): ")
        + (sub ? *sub : far1900 ? QStringLiteral("6") : getInterfaceNameForBlock(remote)) + QLatin1Char('\n')
        + QStringLiteral("Holdtime : 146 sec\n\nVersion : \n");
    if (far1900) {
        // The duplex text depends on the asked device, not on the neighbour: it appears when the
        // local end belongs to a switch. The line breaks after it are written in both cases.
        const Node* self = local.getNode();
        text += QStringLiteral("V9.00\n\nadvertisement version: 2\n")
            + QStringLiteral("Protocol Hello  OUI=0x00000C, Protocol ID=0x0112; payload len=25, value=") + kHelloValue
            + QStringLiteral("\nVIP Management Domain: ''\n")
            + (self && self->isSwitch() ? QStringLiteral("Duplex: Half") : QString()) + QStringLiteral("\n\n");
    } else {
        // One name is used twice in the software line. Routers report C2600, and the switches that
        // reach this branch share C2950.
        const QString v = device.isRouter() ? QStringLiteral("C2600") : QStringLiteral("C2950");
        text += QStringLiteral("Cisco Internetwork Operating System Software\nIOS (tm) ") + v
            + QStringLiteral(" Software (") + v
            + QStringLiteral("-BIN-M), Version 12.2(13)T1, RELEASE SOFTWARE (fc1)\n") + kSupportLine
            + QStringLiteral("Copyright (c) 1986-2003 by Cisco Systems, Inc.\n")
            + QStringLiteral("Compiled Sat 04-Jan-03 05:58 by dorv\n\nadvertisement version: 2\n");
    }
    return text + QLatin1Char('\n');
}

// The block printed when the asked device is a 1900. The duplex wording follows the neighbour,
// half for a switch and full for anything else, whereas displayBlock looks at the local device.
QString ShowCdpCommand::display1900Block(const NodeInterface& remote, const NodeInterface& local)
{
    const Node& device = *remote.getNode();
    QString text = QStringLiteral("Device ID: ") + hostName(device) + QLatin1Char('\n');
    if (const auto& address = remote.getIPConfig().getIPAddress())
        text += QStringLiteral("Entry Address :") + address->toString() + QLatin1Char('\n');
    text += getBlockPlatform(device, true) + QStringLiteral("Remote Interface : ") + getInterfaceNameForBlock(remote)
        + QStringLiteral("\nLocal Interface : ") + getInterfaceNameForBlock(local)
        + QStringLiteral("\nAdvertised version: 2\n")
        + (device.isSwitch() ? QStringLiteral("Half Duplex") : QStringLiteral("Full Duplex"))
        + QStringLiteral("\nProtocol Hello: OUI 0x00000C, Prot Id: 0x0112\nvalue:") + kHelloValue
        + QStringLiteral("\n\n");
    return text;
}

QString ShowCdpCommand::createEntryProtocolOutput(const Node& node)
{
    QString text;
    for (const Neighbor& n : neighbors(node)) {
        // Built once per neighbour and repeated in front of each address, so every subinterface
        // gets a complete entry of its own.
        const QString heading = QStringLiteral("Protocol information for ") + hostName(*n.remote->getNode())
            + QStringLiteral(":\n  IP address: ");
        for (SubInterface* sub : n.remote->getSubInterfaces()) {
            const auto& own = sub->getIPConfig().getIPAddress();
            text += heading + (own ? own->toString() : primaryAddress(*n.remote)) + QLatin1Char('\n');
        }
        text += heading + primaryAddress(*n.remote) + QLatin1Char('\n');
    }
    return text;
}

QString ShowCdpCommand::createTrafficOutput(const Node& node)
{
    // The output counter is offered by two separate classes, each tried by cast, and a device of
    // neither kind reports 0. The input counter is read from the node directly.
    int output = 0;
    if (const auto* router = dynamic_cast<const RouterModel*>(&node))
        output = router->getCdpVer2OutputCntr();
    else if (const auto* sw = dynamic_cast<const Switch2950*>(&node))
        output = sw->getCdpVer2OutputCntr();
    const QString o = QString::number(output);
    const QString i = QString::number(node.getCdpVer2InputCntr());
    // The totals and the version 2 line print the same two numbers, which agrees with the version
    // 1 line being fixed at 0.
    return QStringLiteral("CDP counters :\n        Total packets output: ") + o + QStringLiteral(", Input: ") + i
        + QStringLiteral("\n        Hdr syntax: 0, Chksum error: 0, Encaps failed: 0\n"
                         "        No memory: 0, Invalid packet: 0, Fragmented: 0\n"
                         "        CDP version 1 advertisements output: 0, Input: 0\n"
                         "        CDP version 2 advertisements output: ")
        + o + QStringLiteral(", Input: ") + i + QLatin1Char('\n');
}

// ---- show cdp interface ----

bool ShowCdpInterfaceCommand::isCdpRunning(const Node& node)
{
    // Needs both the device setting and at least one port with CDP enabled. A device with no ports
    // fails as well, because any_of is false for an empty range.
    const auto cdp = cdpOf(node);
    if (!cdp || !cdp->running)
        return false;
    // Kept in a local so that begin and end come from the same container.
    const auto ports = node.getInterfaces();
    return std::any_of(ports.begin(), ports.end(), [](const NodeInterface* p) { return p->isCdpEnabled(); });
}

std::unique_ptr<OutputData> ShowCdpInterfaceCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // Unlike ShowCdpCommand, this gives the refusal even for a missing node or a device that has
    // no CDP settings.
    if (!node || !isCdpRunning(*node))
        return std::make_unique<OutputData>(kNotEnabled);
    QString text;
    if (node->isRouter()) {
        // Routers are asked for four fixed names, which sets the order of the report, Fast
        // Ethernet and serial ports alternating. A name the router does not have is passed over.
        for (const char* name : {"F0/0", "S0/0", "F0/1", "S0/1"}) {
            if (NodeInterface* port = node->getInterface(QLatin1String(name)))
                text += interfaceInfo(
                    Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName()), *port, *node);
        }
    } else if (node->isSwitch2950Family()) {
        // The type letter is replaced by the full word, so F0/5 is titled FastEthernet0/5. These
        // ports come in the device's own order.
        for (NodeInterface* port : node->getInterfaces())
            text += interfaceInfo(QStringLiteral("FastEthernet") + port->getName().mid(1), *port, *node);
    }
    return std::make_unique<OutputData>(text);
}

// Returns nothing for a port with CDP disabled, so both loops can append the result without
// testing. The settings are dereferenced unchecked because execute has passed isCdpRunning first.
QString ShowCdpInterfaceCommand::interfaceInfo(const QString& title, const NodeInterface& port, const Node& node)
{
    if (!port.isCdpEnabled())
        return QString();
    const CdpSettings cdp = *cdpOf(node);
    QString state;
    // A port that is not running is described by device kind: simply down on a switch,
    // administratively down elsewhere. The line protocol is asked separately further on, so the
    // two halves of the line can differ.
    if (port.isRunning())
        state = QStringLiteral(" is up,");
    else
        state = node.isSwitch() ? QStringLiteral(" is down,") : QStringLiteral(" is administratively down,");
    // HDLC stays only for a port that is neither Fast Ethernet nor serial. A serial port prints
    // its configured protocol in capitals, so ppp appears as PPP.
    QString encapsulation = QStringLiteral("HDLC");
    if (dynamic_cast<const FastEthernetInterface*>(&port))
        encapsulation = QStringLiteral("ARPA");
    else if (const auto* serial = dynamic_cast<const SerialInterface*>(&port))
        encapsulation = serial->getEncapsulationProtocol().toUpper();
    return title + state
        + (port.isLineProtocolUp() ? QStringLiteral(" line protocol is up") : QStringLiteral(" line protocol is down"))
        + QStringLiteral("\n  Encapsulation ") + encapsulation + QStringLiteral("\n  Sending CDP packets every ")
        + QString::number(cdp.timer) + QStringLiteral(" seconds\n  Holdtime is ") + QString::number(cdp.holdtime)
        + QStringLiteral(" seconds\n");
}

}  // namespace kv
