/*
 * Prints the state of a device's interfaces: all of them, a single port, a VLAN or a port's
 * switchport settings. execute has getInterfaceIndicator turn the command words into a port name,
 * and that result picks the path: none lists the ports, one starting with V goes to the VLAN text,
 * and any other is looked up among the running ports. The getOutputStringFor overloads choose a
 * template by port type and device and hand fill an ordered list of values. The order of each list
 * must therefore agree with the placeholder numbers in its template. Optional parts are passed as
 * ready fragments that are empty when unset.
 */
#include "commands/show/ShowInterfaceCommand.h"

#include "PlexavianException.h"
#include "commands/OutputData.h"
#include "commands/show/RouterPorts.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/switch/Switch.h"
#include "network/switch/Vlan.h"
#include "parser/ParserException.h"

#include <algorithm>

namespace kv {

namespace {

// An address without a mask is shown as /24.
QString prefixLength(const IPConfig& config)
{
    return config.getSubnetMask() ? QString::number(config.getSubnetMask()->getShorthand()) : QStringLiteral("24");
}

// The fragment starts with a line break and ends without one, so it hangs on to the line before it
// in the template, and a port without an address leaves no blank line.
QString ipPart(const IPConfig& config)
{
    if (!config.getIPAddress())
        return QString();
    return QStringLiteral("\n  Internet address is ") + config.getIPAddress()->toString() + QLatin1Char('/')
        + prefixLength(config);
}

QString descriptionPart(const NodeInterface& port)
{
    return port.getDescription() ? QStringLiteral("\n  Description: ") + *port.getDescription() : QString();
}

// The leading blank belongs to the fragment: an interval of 10 gives " set (10)".
QString keepalivePart(const NodeInterface& port)
{
    return port.getKeepalive() == NodeInterface::NO_KEEPALIVE_INTERVAL
        ? QStringLiteral(" not set")
        : QStringLiteral(" set (") + QString::number(port.getKeepalive()) + QLatin1Char(')');
}

// Cutting one character suits names such as "S0/0", which becomes "0/0"; a loopback is shown by
// its id instead.
QString namePart(const NodeInterface& port)
{
    if (const auto* loopback = dynamic_cast<const LoopbackInterface*>(&port))
        return QString::number(loopback->getId());
    return port.getName().mid(1);
}

QString macOf(const NodeInterface& port)
{
    const auto* ethernet = dynamic_cast<const EthernetInterface*>(&port);
    return ethernet ? ethernet->getMacAddress() : QString();
}

// A stored -1 is printed as 1544; any other value is printed as it is.
QString bandwidthOf(const SerialInterface& serial)
{
    return serial.getBandwidth() == -1 ? QStringLiteral("1544") : QString::number(serial.getBandwidth());
}

QString speedOf(const FastEthernetInterface& port)
{
    const QString& speed = port.getSpeed();
    if (speed == QLatin1String("100"))
        return QStringLiteral("100Mb/s");
    if (speed == QLatin1String("10"))
        return QStringLiteral("10Mb/s");
    return QStringLiteral("Auto-speed");
}

QString lmiText(SerialInterface& serial)
{
    if (serial.getEncapsulationProtocol() != QLatin1String(SerialInterface::ENCAPSULATION_FRAME))
        return QString();
    bool switching = false;
    // Either end may be the frame-relay switch, so both are examined. The other end can be null,
    // as can its node or running configuration, hence the chain of tests below.
    const NodeInterface* ends[] = {&serial, serial.getOtherEnd()};
    for (const NodeInterface* end : ends) {
        if (end && end->getNode() && end->getNode()->getRunningConfig()
            && end->getNode()->getRunningConfig()->getBoolean(QString(Node::FRAME_SWITCHING)))
            switching = true;
    }
    // Every LMI type other than Cisco is shown as ANSI with DLCI 0. A Cisco port of DCE type ends
    // with "LMI DLCI 1023  LMI type is CISCO frame relay DCE".
    const bool cisco = serial.getLmiType() == QLatin1String(SerialInterface::LMI_CISCO);
    const QString dlci = cisco ? QStringLiteral("1023") : QStringLiteral("0");
    const QString type = cisco ? QStringLiteral("CISCO") : QStringLiteral("ANSI");
    const QString side = serial.getFrameInterfaceType() == QLatin1String(SerialInterface::FRAME_INTF_TYPE_DCE)
        ? QStringLiteral("DCE")
        : QStringLiteral("DTE");
    // The counters are fixed text; only the presence of a switching end chooses between the two
    // sets.
    const QString head = switching ? QStringLiteral("  LMI enq sent 41, LMI stat recvd 22, LMI upd recvd 0, DTE LMI down\n"
                                                    "  LMI enq recvd 4, LMI stat sent  0, LMI upd sent  0\n")
                                   : QStringLiteral("  LMI enq sent  0, LMI stat recvd 0, LMI upd recvd 0, DTE LMI down\n"
                                                    "  LMI enq recvd 0, LMI stat sent  0, LMI upd sent  0\n");
    return head + QStringLiteral("  LMI DLCI ") + dlci + QStringLiteral("  LMI type is ") + type
        + QStringLiteral(" frame relay ") + side + QLatin1Char('\n');
}

}  // namespace

// This overload receives no node to report on, so it just throws; the work is done by the overload
// that takes a Node.
QVariant ShowInterfaceCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

// Replaces {n} by values[n] in one pass over the template. Inserted values are not scanned again,
// so a port description containing "{0}" is printed as typed. A template that cannot be read gives
// an empty text.
QString ShowInterfaceCommand::fill(const QString& templateName, const QStringList& values) const
{
    QString text = getContentsOfFile(templateName).value_or(QString());
    QString result;
    result.reserve(text.size() + 256);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i);
            bool ok = false;
            // With nine values "{8}" is replaced, while "{9}", "{x}" or a brace without its
            // partner is copied to the output unchanged.
            const int index = close > i ? text.mid(i + 1, close - i - 1).toInt(&ok) : -1;
            if (ok && index >= 0 && index < values.size()) {
                result += values[index];
                // Stops on the closing brace; the loop's own increment then steps past it.
                i = close;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Reads the port type from the first letter of the third word, so "s0/1" and "serial0/1" are the
// same. Too few words, an empty word or an unknown letter give no indicator, which makes execute
// list the ports.
std::optional<QString> ShowInterfaceCommand::getInterfaceIndicator(const QStringList& args)
{
    if (args.size() < 3)
        return std::nullopt;
    const QString word = args[2].trimmed().toLower();
    if (word.isEmpty())
        return std::nullopt;
    QString prefix;
    switch (word[0].unicode()) {
    case 'f': prefix = QStringLiteral("F"); break;
    case 's': prefix = QStringLiteral("S"); break;
    case 'e': prefix = QStringLiteral("E"); break;
    case 'v': prefix = QStringLiteral("V"); break;
    case 'l': prefix = QStringLiteral("LOOPBACK"); break;
    default: return std::nullopt;
    }
    if (prefix == QLatin1String("LOOPBACK")) {
        if (args.size() == 3) {
            // The number may be attached or be a word of its own: "loopback5" and "loopback 5"
            // both give "LOOPBACK/5". Without any digit the bare prefix is returned.
            const auto digit = std::find_if(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
            return digit == word.end() ? prefix : prefix + QLatin1Char('/') + word.mid(digit - word.begin());
        }
        return prefix + QLatin1Char('/') + args[3];
    }
    // A fourth word starting with S is taken as the switchport keyword, not as a port number, so
    // the number must then be in the third word.
    if (args.size() == 3 || args[3].toUpper().startsWith(QLatin1Char('S'))) {
        const qsizetype slash = word.indexOf(QLatin1Char('/'));
        // The cut starts one character before the slash: in "fa0/1" the slash is at 3, so mid(2)
        // gives "0/1" and the result is "F0/1". Without a slash only the letter remains.
        return slash < 1 ? prefix : prefix + word.mid(slash - 1);
    }
    // Here the number is a separate word: "fastethernet 0/1" gives "F0/1".
    return prefix + args[3];
}

// The port's own shutdown wins over everything else. A cabled port is down only if its far end is
// shut down; an uncabled one is down if serial and up otherwise.
QString ShowInterfaceCommand::getAdminState(const NodeInterface& port)
{
    if (port.isShutDown())
        return QStringLiteral("administratively down");
    if (port.getConnection()) {
        const NodeInterface* far = port.getOtherEnd();
        return far && far->isShutDown() ? QStringLiteral("down") : QStringLiteral("up");
    }
    return dynamic_cast<const SerialInterface*>(&port) ? QStringLiteral("down") : QStringLiteral("up");
}

QString ShowInterfaceCommand::getLineState(const NodeInterface& port)
{
    return port.isLineProtocolShownUp() ? QStringLiteral("up") : QStringLiteral("down");
}

// The order of the tests matters: serial and loopback ports have their own templates on any
// device, so they are taken out before the router test, which would otherwise give them the
// Ethernet text.
QString ShowInterfaceCommand::getOutputStringFor(NodeInterface& port) const
{
    const NodeModel model = port.getNode() ? port.getNode()->getModel() : NodeModel::Other;
    const QString name = namePart(port);
    if (auto* serial = dynamic_cast<SerialInterface*>(&port))
        return fill(QStringLiteral("showIntSerial.txt"),
                    {name, getAdminState(port), getLineState(port), descriptionPart(port), ipPart(port.getIPConfig()),
                     bandwidthOf(*serial), serial->getEncapsulationProtocol().toUpper(), lmiText(*serial),
                     keepalivePart(port)});
    if (dynamic_cast<LoopbackInterface*>(&port))
        return fill(QStringLiteral("showIntLoopback.txt"), {name, getAdminState(port), getLineState(port),
                                                             descriptionPart(port), ipPart(port.getIPConfig())});
    const QString mac = macOf(port);
    // The hardware address is passed twice because it fills two placeholders, 3 and 4.
    if (port.getNode() && port.getNode()->isRouter())
        return fill(QStringLiteral("showIntFast.txt"),
                    {name, getAdminState(port), getLineState(port), mac, mac, descriptionPart(port),
                     ipPart(port.getIPConfig()), QStringLiteral("ARPA"), keepalivePart(port)});
    auto* fast = dynamic_cast<FastEthernetInterface*>(&port);
    if (model == NodeModel::Switch2950 || model == NodeModel::Switch3550) {
        // A port with automatic speed also shows automatic duplex, whatever duplex is stored. A
        // port that is not FastEthernet counts as automatic too, so fast is not dereferenced when
        // null.
        const bool autoSpeed = !fast || fast->getSpeed() == QLatin1String(FastEthernetInterface::SPEED_AUTO);
        const QString duplex = autoSpeed || !fast ? PortDuplexMode::getAutoMode().getName()
                                                  : fast->getDuplexMode().getName();
        return fill(QStringLiteral("showIntFast2950.txt"),
                    {name, getAdminState(port), getLineState(port), mac, mac, descriptionPart(port), duplex,
                     fast ? speedOf(*fast) : QStringLiteral("Auto-speed")});
    }
    const auto* ethernet = dynamic_cast<const EthernetInterface*>(&port);
    // The remaining devices get a shorter text without port state or IP address. A port that is
    // not Ethernet is shown as half duplex.
    const QString duplex = ethernet ? ethernet->getDuplexMode().getName() : PortDuplexMode::getHalfMode().getName();
    return fill(fast ? QStringLiteral("showIntFastSw.txt") : QStringLiteral("showIntEther.txt"),
                {name, mac, descriptionPart(port), duplex});
}

// Administrative and line state, bandwidth, encapsulation and hardware address come from the
// parent port; only the name and the IP address are the sub-interface's own.
QString ShowInterfaceCommand::getOutputStringFor(NodeInterface& port, const SubInterface& sub) const
{
    const QString name = QStringLiteral("0/") + sub.getNamePostSlash();
    const IPConfig& config = sub.getIPConfig();
    // Unlike ipPart, this fragment ends with its line break instead of starting with one, so the
    // two cannot be swapped without changing the templates.
    const QString ip = config.getIPAddress() ? QStringLiteral("  Internet address is ") + config.getIPAddress()->toString()
            + QLatin1Char('/') + prefixLength(config) + QLatin1Char('\n')
                                             : QString();
    if (auto* serial = dynamic_cast<SerialInterface*>(&port))
        return fill(QStringLiteral("showIntSerialSub.txt"), {name, getAdminState(port), getLineState(port), ip,
                                                              bandwidthOf(*serial),
                                                              serial->getEncapsulationProtocol().toUpper()});
    const QString mac = macOf(port);
    return fill(QStringLiteral("showIntFastSub.txt"),
                {name, getAdminState(port), getLineState(port), mac, mac, ip, QStringLiteral("ARPA")});
}

QString ShowInterfaceCommand::createOutputText(Node& device) const
{
    // Routers go through routerPorts with a given list of names, other devices keep the order of
    // getInterfaces.
    const QList<NodeInterface*> ports = device.isRouter() ? routerPorts(device, {"F0/0", "S0/0", "F0/1", "S0/1"})
                                                          : device.getInterfaces();
    QStringList texts;
    for (NodeInterface* port : ports) {
        QString text = getOutputStringFor(*port);
        QList<SubInterface*> subs = port->getSubInterfaces();
        // Sorts a local copy, so the port's own list keeps its order. Names are compared as text,
        // which puts a name ending in .10 before the same name ending in .2.
        std::sort(subs.begin(), subs.end(), [](const SubInterface* a, const SubInterface* b) {
            return a->getName() < b->getName();
        });
        for (const SubInterface* sub : subs)
            text += getOutputStringFor(*port, *sub);
        texts << text;
    }
    // The extra line break stands only between ports; sub-interface texts follow their port's
    // directly.
    return texts.join(QLatin1Char('\n'));
}

QString ShowInterfaceCommand::createVlanOutput(Node& device, const QStringList& args)
{
    auto* sw = dynamic_cast<Switch*>(&device);
    bool ok = false;
    // value(3) gives an empty string when there is no fourth word. The conversion then fails, and
    // the command is refused below like one with a word that is no number.
    const int number = args.value(3).toInt(&ok);
    // VLAN 1 is accepted without a lookup; any other number must be known to the switch. The test
    // for a switch comes first because getVlan is called through sw.
    if (!sw || !ok || (number != 1 && !sw->getVlan(number)))
        throw InvalidInputException(getCommandLineLength(args, 3));
    const QString mac = sw->getMACAddress() ? sw->getMACAddress()->toString() : QString();
    QString text = QStringLiteral("VLAN") + QString::number(number) + QStringLiteral(" is up, line protocol is up\n")
        + QStringLiteral("  Hardware is CPU Interface, address is ") + mac + QStringLiteral(" (") + mac
        + QStringLiteral(")\n");
    const IPConfig& management = sw->getIPConfig();
    // Only VLAN 1 shows the switch's management address, and only if a mask is set as well; there
    // is no /24 fallback here.
    if (number == 1 && management.getIPAddress() && management.getSubnetMask())
        text += QStringLiteral("  Internet address is ") + management.getIPAddress()->toString() + QLatin1Char('/')
            + QString::number(management.getSubnetMask()->getShorthand()) + QLatin1Char('\n');
    // From here on the text is fixed, the same for every VLAN.
    text += QStringLiteral("  MTU 1500 bytes, BW 10000 Kbit, DLY 1000 usec,\n"
                           "     reliability 255/255, txload 1/255, rxload 1/255\n"
                           "  Encapsulation ARPA, loopback not set\n"
                           "  ARP type: ARPA, ARP Timeout 04:00:00\n"
                           "  Last input 00:00:00, output 00:00:00, output hang never\n"
                           "  Last clearing of \"show interface\" counters never\n"
                           "  Queueing strategy: fifo\n"
                           "  Output queue 0/40, 0 drops; input queue 0/75, 0 drops\n"
                           "  5 minute input rate 1000 bits/sec, 3 packets/sec\n"
                           "  5 minute output rate 1000 bits/sec, 2 packets/sec\n"
                           "     681343 packets input, 60808583 bytes, 0 no buffer\n"
                           "     Received 485476 broadcasts, 0 runts, 0 giants, 0 throttles\n"
                           "     0 input errors, 0 CRC, 0 frame, 0 overrun, 0 ignored\n"
                           "     0 input packets with dribble condition detected\n"
                           "     193710 packets output, 13447375 bytes, 0 underruns\n"
                           "     0 output errors, 17347500 collisions, 0 interface resets\n"
                           "     0 babbles, 0 late collision, 0 deferred\n"
                           "     0 lost carrier, 0 no carrier\n"
                           "     0 output buffer failures, 0 output buffers swapped out\n");
    return text;
}

QString ShowInterfaceCommand::createSwitchportOutput(NodeInterface& port)
{
    const auto* fast = dynamic_cast<const FastEthernetInterface*>(&port);
    const QString trunk = fast ? fast->getTrunkMode() : QString();
    // A port that is not FastEthernet has an empty trunk mode and so ends at "unknown", as does
    // any text other than these three.
    const QString mode = trunk == QLatin1String("Desirable") ? QStringLiteral("dynamic desirable")
        : trunk == QLatin1String("Auto")                     ? QStringLiteral("dynamic auto")
        : trunk == QLatin1String("On")                       ? QStringLiteral("trunk")
                                                             : QStringLiteral("unknown");
    const int vlanId = fast ? fast->getVlanId() : 1;
    // The same text serves as access and native VLAN below: 1 becomes "1 (default)", 20 stays
    // "20".
    const QString vlan = vlanId == 1 ? QStringLiteral("1 (default)") : QString::number(vlanId);
    return QStringLiteral("Name: Fa") + port.getName().mid(1) + QStringLiteral("\nSwitchport: Enabled\n")
        + QStringLiteral("Administrative Mode: ") + mode + QLatin1Char('\n') + QStringLiteral("Operational Mode: ")
        + (port.isShutDown() ? QStringLiteral("down") : QStringLiteral("static access")) + QLatin1Char('\n')
        + QStringLiteral("Administrative Trunking Encapsulation: dot1q\nNegotiation of Trunking: On\n")
        + QStringLiteral("Access Mode VLAN: ") + vlan + QStringLiteral("\nTrunking Native Mode VLAN: ") + vlan
        + QStringLiteral("\nAdministrative private-vlan host-association: none\n"
                         "Administrative private-vlan mapping: none\n"
                         "Operational private-vlan: none\n"
                         "Trunking VLANs Enabled: ALL\n"
                         "Pruning VLANs Enabled: 2-1001\n \n"
                         "Protected: false\n \n"
                         "Voice VLAN: none (Inactive)\n"
                         "Appliance trust: none\n");
}

std::unique_ptr<OutputData> ShowInterfaceCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    if (!node)
        return std::make_unique<OutputData>(QString());
    const std::optional<QString> indicator = getInterfaceIndicator(args);
    if (!indicator)
        return std::make_unique<OutputData>(createOutputText(*node));
    // Must precede the port lookup, because a VLAN is answered from the switch itself and not from
    // its ports.
    if (indicator->startsWith(QLatin1Char('V')))
        return std::make_unique<OutputData>(createVlanOutput(*node, args));
    NodePorts* ports = node->getRunningPorts();
    NodeInterface* port = ports ? ports->getInterface(*indicator) : nullptr;
    // The message quotes the indicator, not the typed word: "fa0/9" is reported as "F0/9".
    if (!port)
        return std::make_unique<OutputData>(QStringLiteral("Interface [") + *indicator
                                            + QStringLiteral("] does not exist.\n"));
    // The word count keeps "show interface s0/1" out: its last word also starts with S but is the
    // port itself. "show interface fa0/1 switchport" has four words and passes.
    if (args.size() > 3 && args.last().toUpper().startsWith(QLatin1Char('S')))
        return std::make_unique<OutputData>(createSwitchportOutput(*port));
    // A single port is shown without its sub-interfaces; only the full listing adds them.
    return std::make_unique<OutputData>(getOutputStringFor(*port));
}

}  // namespace kv
