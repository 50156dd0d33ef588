/*
 * Turns a device's port and VLAN settings into the text of show ip interface and of its brief
 * form. Both commands work through the three-argument execute, which passes the node to text and
 * wraps the result in an OutputData; a null node gives an empty result. The long form writes a
 * block for a router port and its sub-interfaces, or one block for a switch's management address.
 * The brief form writes fixed-width rows under a heading. Both take names, states and
 * sub-interface order from the same local helpers, so a change to one of those shows in both
 * outputs.
 */
#include "commands/show/ShowIpInterfaceCommands.h"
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

#include <algorithm>
#include <map>
#include <set>

namespace kv {

namespace {

// Sorts a copy, so the order the port keeps its sub-interfaces in is left alone. Names compare as
// text, not by number: F0/0.10 comes before F0/0.2, because the character 1 sorts before 2.
QList<SubInterface*> sortedSubs(const NodeInterface& port)
{
    QList<SubInterface*> subs = port.getSubInterfaces();
    std::sort(subs.begin(), subs.end(), [](const SubInterface* a, const SubInterface* b) {
        return a->getName() < b->getName();
    });
    return subs;
}

// Picks the long name from the port's dynamic type. Loopbacks are tested first because their
// number comes from getId and carries no slot, while the other kinds share slot 0 and
// getNameInteger: a FastEthernet port with number 1 becomes FastEthernet0/1. A type that matches
// none of the tests is named as Ethernet.
QString label(const NodeInterface& port)
{
    if (const auto* loopback = dynamic_cast<const LoopbackInterface*>(&port))
        return QStringLiteral("Loopback") + QString::number(loopback->getId());
    const QString number = QString::number(port.getNameInteger());
    if (dynamic_cast<const SerialInterface*>(&port))
        return QStringLiteral("Serial0/") + number;
    if (dynamic_cast<const FastEthernetInterface*>(&port))
        return QStringLiteral("FastEthernet0/") + number;
    return QStringLiteral("Ethernet0/") + number;
}

// Keeps the part of the sub-interface name from the dot onward and puts it behind the port's long
// name, so F0/0.10 becomes FastEthernet0/0.10. A name without a dot yields the port's label alone.
QString subLabel(const NodeInterface& port, const SubInterface& sub)
{
    const qsizetype dot = sub.getName().indexOf(QLatin1Char('.'));
    return label(port) + (dot < 0 ? QString() : sub.getName().mid(dot));
}

// The state show interfaces prints: one state, read alike by every show.
QString adminState(const NodeInterface& port)
{
    return ShowInterfaceCommand::getAdminState(port);
}

QString lineState(const NodeInterface& port)
{
    return ShowInterfaceCommand::getLineState(port);
}

// An absent list and a list named 0 both count as no list. The test for absence has to come first,
// since the second half reads the optional's value.
QString accessList(const std::optional<QString>& list)
{
    return !list || *list == QLatin1String("0") ? QStringLiteral("not set") : *list;
}

QString addressLine(const IPConfig& config)
{
    const QString address = config.getIPAddress() ? config.getIPAddress()->toString() : QStringLiteral("0.0.0.0");
    const int prefix = config.getSubnetMask() ? config.getSubnetMask()->getShorthand() : 0;
    return QStringLiteral("  Internet address is ") + address + QLatin1Char('/') + QString::number(prefix)
        + QLatin1Char('\n');
}

const QString kFixed = QStringLiteral("  Broadcast address is 255.255.255.255\n"
                                      "  Address determined by setup command\n"
                                      "  MTU is 1514 bytes\n");

// The false argument turns truncation off: a text longer than its column is printed whole and
// pushes the rest of the row to the right.
QString pad(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), false);
}

// The widths must match the heading in ShowIpInterfaceBriefCommand::text. They add up to 23 + 16 +
// 4 + 7 + 22 = 72, which is where the word Protocol starts there. The OK? column is the fixed word
// YES.
QString row(const QString& name, const QString& address, const QString& method, const QString& status,
            const QString& protocol)
{
    return pad(name, 23) + pad(address, 16) + pad(QStringLiteral("YES"), 4) + pad(method, 7) + pad(status, 22)
        + protocol + QLatin1Char('\n');
}

}  // namespace

// ---- show ip interface ----

QVariant ShowIpInterfaceCommand::execute(const QVariant&)
{
    // This overload has no node to report on, so it refuses to run; callers need the overload that
    // takes a Node.
    throw PlexavianException(QStringLiteral("Do not use"));
}

std::unique_ptr<OutputData> ShowIpInterfaceCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    return std::make_unique<OutputData>(node ? text(*node, args) : QString());
}

// Accepts null for blocks that have no port of their own, such as the switch's VLAN and the
// sub-interfaces; fast switching then reads disabled.
QString ShowIpInterfaceCommand::trailer(const NodeInterface* port)
{
    const bool fast = port && port->isFastSwitching();
    return QStringLiteral("  Proxy ARP is enabled\n"
                          "  Security level is default\n"
                          "  Split horizon is enabled\n"
                          "  ICMP redirects are always sent\n"
                          "  ICMP unreachables are always sent\n"
                          "  ICMP mask replies are never sent\n")
        + (fast ? QStringLiteral("  IP fast switching is enabled\n") : QStringLiteral("  IP fast switching is disabled\n"))
        + QStringLiteral("  IP fast switching on the same interface is disabled\n"
                         "  IP Flow switching is disabled\n"
                         "  IP Fast switching turbo vector\n"
                         "  IP multicast fast switching is enabled\n"
                         "  IP multicast distributed fast switching is disabled\n"
                         "  Router Discovery is disabled\n"
                         "  IP output packet accounting is disabled\n"
                         "  IP access violation accounting is disabled\n"
                         "  TCP/IP header compression is disabled\n"
                         "  RTP/IP header compression is disabled\n"
                         "  Probe proxy name replies are disabled\n"
                         "  Policy routing is disabled\n"
                         "  Network address translation is disabled\n"
                         "  WCCP Redirect outbound is disabled\n"
                         "  WCCP Redirect exclude is disabled\n"
                         "  BGP Policy Mapping is disabled\n");
}

QString ShowIpInterfaceCommand::text(Node& device, const QStringList& args) const
{
    QString out;
    // More than three words selects the VLAN form. It applies to switches alone, and another
    // device gets empty text instead of its port list.
    if (args.size() > 3) {
        auto* sw = dynamic_cast<Switch*>(&device);
        if (!sw)
            return out;
        const bool shut = device.getRunningConfig()->getBoolean(QString(Node::IS_INTERFACE_VLAN1_SHUTDOWN));
        out += QStringLiteral("Vlan") + args.last() + QStringLiteral(" is ")
            + (shut ? QStringLiteral("down") : QStringLiteral("up")) + QStringLiteral(", line protocol is up\n");
        const IPConfig& management = sw->getIPConfig();
        // The state line is already in the result, so a shut interface, or one lacking address or
        // mask, still prints its two-line block. Past this point both values exist and addressLine
        // needs none of its defaults.
        if (shut || !management.getIPAddress() || !management.getSubnetMask())
            return out + QStringLiteral("  Internet protocol processing disabled\n");
        return out + addressLine(management) + kFixed
            + QStringLiteral("  Helper address is not set\n  Directed broadcast forwarding is disabled\n"
                             "  Outgoing access list is not set\n  Inbound access list is not set\n")
            + trailer(nullptr);
    }
    for (NodeInterface* port : routerPorts(device, {"F0/0", "F0/1", "S0/0", "S0/1"})) {
        out += label(*port) + QStringLiteral(" is ") + adminState(*port) + QStringLiteral(", line protocol is ")
            + lineState(*port) + QLatin1Char('\n');
        // The continue also passes over the port's sub-interfaces: with IP disabled on the port,
        // the block is these two lines and nothing more.
        if (!port->isIpEnabled()) {
            out += QStringLiteral("  Internet protocol processing disabled\n");
            continue;
        }
        out += addressLine(port->getIPConfig()) + kFixed;
        // Text order of the dotted addresses.
        std::set<QString> helpers;
        for (const Address& a : port->getIpHelperAddresses())
            helpers.insert(a.toString());
        if (helpers.empty())
            out += QStringLiteral("  Helper address is not set\n");
        bool first = true;
        for (const QString& helper : helpers) {
            // The heading is 23 characters long, so 23 spaces line up the second and later helpers
            // under the first one.
            out += (first ? QStringLiteral("  Helper addresses are ") : QString(23, QLatin1Char(' '))) + helper
                + QLatin1Char('\n');
            first = false;
        }
        out += QStringLiteral("  Directed broadcast forwarding is disabled\n");
        out += QStringLiteral("  Outgoing access list is ") + accessList(port->getIpOutAccessList()) + QLatin1Char('\n');
        out += QStringLiteral("  Inbound access list is ") + accessList(port->getIpInAccessList()) + QLatin1Char('\n');
        out += trailer(port);
        // For a sub-interface only the name and the address line are read from the object. Its
        // state, helper and access-list lines are constant text, and the null trailer reports fast
        // switching as disabled whatever the parent port is set to.
        for (const SubInterface* sub : sortedSubs(*port)) {
            out += subLabel(*port, *sub) + QStringLiteral(" is up, line protocol is up\n");
            const IPConfig& config = sub->getIPConfig();
            if (!config.getIPAddress() || !config.getSubnetMask()) {
                out += QStringLiteral("  Internet protocol processing disabled\n");
                continue;
            }
            out += addressLine(config) + kFixed
                + QStringLiteral("  Helper address is not set\n  Directed broadcast forwarding is disabled\n"
                                 "  Outgoing access list is not set\n  Inbound access list is not set\n")
                + trailer(nullptr);
        }
    }
    return out;
}

// ---- show ip interface brief ----

QVariant ShowIpInterfaceBriefCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

std::unique_ptr<OutputData> ShowIpInterfaceBriefCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return std::make_unique<OutputData>(node ? text(*node) : QString());
}

// Starts with the heading, adds the VLAN rows on a switch, then goes through one port loop shared
// by routers and switches. A device that is neither leaves the port list empty and prints the
// heading alone.
QString ShowIpInterfaceBriefCommand::text(Node& device) const
{
    QString out = QStringLiteral("Interface              IP-Address      OK? Method Status                Protocol\n");
    const bool router = device.isRouter();
    QList<NodeInterface*> ports;
    if (router) {
        ports = routerPorts(device, {"F0/0", "F0/1", "S0/0", "S0/1"});
    } else if (device.isSwitch()) {
        if (auto* sw = dynamic_cast<Switch*>(&device)) {
            const IPConfig& management = sw->getIPConfig();
            // Whether a management address exists decides the whole Vlan1 row: with one it reads
            // NVRAM, up, up; without one unassigned, unset, down, down.
            const bool set = management.getIPAddress().has_value();
            out += row(QStringLiteral("Vlan1"), set ? management.getIPAddress()->toString() : QStringLiteral("unassigned"),
                       set ? QStringLiteral("NVRAM") : QStringLiteral("unset"),
                       set ? QStringLiteral("up") : QStringLiteral("down"),
                       set ? QStringLiteral("up") : QStringLiteral("down"));
            // Then every other VLAN interface, by VLAN number.
            std::map<int, const IPConfig*> interfaces;
            // VLAN 1 is left out because its row was just written from the management config. The
            // map gives numeric order, so 2 comes before 10, and emplace keeps the first entry if
            // a number repeats. It holds borrowed pointers, so the VLANs must not change until the
            // rows are written.
            for (const Vlan& vlan : sw->getVlans()) {
                if (vlan.getId() > 1 && vlan.getIpConfig())
                    interfaces.emplace(vlan.getId(), vlan.getIpConfig());
            }
            for (const auto& [id, config] : interfaces) {
                const bool has = config->getIPAddress().has_value();
                out += row(QStringLiteral("Vlan") + QString::number(id),
                           has ? config->getIPAddress()->toString() : QStringLiteral("unassigned"),
                           has ? QStringLiteral("manual") : QStringLiteral("unset"),
                           has ? QStringLiteral("up") : QStringLiteral("down"),
                           has ? QStringLiteral("up") : QStringLiteral("down"));
            }
        }
        // Ports the model lacks (F0/11 and F0/12 on a 3550) get no row.
        for (int i = 1; i <= 12; ++i)
            if (NodeInterface* p = device.getInterface(QStringLiteral("F0/") + QString::number(i)))
                ports << p;
    }
    for (NodeInterface* port : ports) {
        const bool loopback = dynamic_cast<LoopbackInterface*>(port) != nullptr;
        const QString status = adminState(*port);
        // Loopbacks read their line protocol flag directly instead of going through lineState.
        const QString protocol = loopback ? (port->isLineProtocolUp() ? QStringLiteral("up") : QStringLiteral("down"))
                                          : lineState(*port);
        const auto addressRow = [&](const QString& name, const IPConfig& config) {
            // Addresses are shown on routers only, so a switch port's address column reads
            // unassigned. The method is manual when an address is shown or the port is not shut
            // down; a router port without an address thus reads unassigned and manual while it is
            // on, and unassigned and unset once it is shut.
            const bool shown = router && config.getIPAddress().has_value();
            const QString method = shown || !port->isShutDown() ? QStringLiteral("manual") : QStringLiteral("unset");
            out += row(name, shown ? config.getIPAddress()->toString() : QStringLiteral("unassigned"), method, status,
                       protocol);
        };
        addressRow(label(*port), port->getIPConfig());
        // Sub-interface rows repeat the status and protocol worked out for the parent port,
        // because the lambda captures both; only the name and address differ, and with the address
        // the method.
        for (const SubInterface* sub : sortedSubs(*port))
            addressRow(subLabel(*port, *sub), sub->getIPConfig());
    }
    return out;
}

}  // namespace kv
