/*
 * Produces the address listings: the ARP table, the static host table and a switch's management
 * settings. The ARP show first collects records from every Ethernet port into one map keyed by
 * address, and only then prints them, so an address seen through several ports appears once. The
 * other two format stored settings directly.
 */
#include "commands/show/ShowAddressCommands.h"

#include "commands/show/ShowText.h"
#include "network/device/Config.h"
#include "network/port/EthernetInterface.h"
#include "network/switch/Switch.h"
#include "util/Random.h"

namespace kv {

using showtext::pad;

// ---- show arp ----

std::unique_ptr<OutputData> ShowArpCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    QString text = QStringLiteral("Protocol  Address          Age (min)  Hardware Addr   Type   Interface\n");
    ArpMap infos;
    // Without a node the loop runs over an empty list and the show prints the heading alone.
    for (NodeInterface* port : node ? node->getInterfaces() : QList<NodeInterface*>()) {
        if (auto* ethernet = dynamic_cast<EthernetInterface*>(port))
            generateArpInfos(infos, *node, *ethernet);
    }
    appendOutputFor(infos, text);
    return std::make_unique<OutputData>(text);
}

void ShowArpCommand::generateArpInfos(ArpMap& infos, const Node& node, EthernetInterface& port)
{
    const QMap<QString, NodeInterface*> arps = port.getLocallyConnectedArps();
    // Routers list the port itself, other devices the VLAN the port belongs to: port 0 of a router
    // gives FastEthernet0/0, a switch port in VLAN 1 gives Vlan1.
    const QString interfaceName = node.isRouter()
        ? QStringLiteral("FastEthernet0/") + QString::number(port.getNameInteger())
        : QStringLiteral("Vlan") + QString::number(port.getVlanId());
    for (auto it = arps.begin(); it != arps.end(); ++it) {
        auto* owner = dynamic_cast<EthernetInterface*>(it.value());
        if (!owner)
            continue;
        // An address owned by this very device is marked local, which later prints a dash instead
        // of an age.
        infos.insert(it.key(), {it.key(), owner->getMacAddress(), interfaceName, owner->getNode() == &node});
    }
    // Sub-interfaces come after the port's neighbours, so their local record wins if both hold the
    // same address. They show the MAC address of the parent port.
    for (SubInterface* sub : port.getSubInterfaces()) {
        if (const auto& address = sub->getIPConfig().getIPAddress()) {
            infos.insert(address->toString(),
                {address->toString(), port.getMacAddress(), QStringLiteral("FastEthernet0/") + sub->getNamePostSlash(),
                    true});
        }
    }
}

void ShowArpCommand::appendOutputFor(const ArpMap& infos, QString& text)
{
    // The map is sorted by text, not by number: an address ending in .10 is listed before one
    // ending in .2.
    for (const ArpInfo& info : infos)
        appendLine(info, text);
}

void ShowArpCommand::appendLine(const ArpInfo& info, QString& text)
{
    QString age = QStringLiteral("       -");
    if (!info.isLocal) {
        // The age is drawn anew for each line at each show. Padding of 7 before one digit or 6
        // before two keeps the column 8 wide, like the dash text above.
        const int minutes = RandomSource::getInstance().nextInt(59);
        age = QString(minutes < 10 ? 7 : 6, QLatin1Char(' ')) + QString::number(minutes);
    }
    text += QStringLiteral("Internet  ") + pad(info.ipAddress, 17) + age + QStringLiteral("   ") + info.macAddress
        + QStringLiteral("  ARPA   ") + info.localIntName + QLatin1Char('\n');
}

// ---- show hosts ----

std::unique_ptr<OutputData> ShowHostsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (!node || !node->getRunningConfig())
        return std::make_unique<OutputData>(QString());
    return createOutput(*node);
}

std::unique_ptr<OutputData> ShowHostsCommand::createOutput(const Node& node)
{
    QString text = QStringLiteral("Default domain is not set\nName/address lookup uses domain service\n"
                                  "Name servers are 255.255.255.255\n \n"
                                  "Host                     Flags      Age Type   Address(es)\n");
    const Config::HostsTable& table = node.getRunningConfig()->getHostsTable();
    for (auto it = table.begin(); it != table.end(); ++it) {
        // The widths 25, 11, 4 and 7 add up to 47, the indent used for continuation lines below;
        // change them together. Five addresses print as lines of two, two and one.
        text += pad(it.key(), 25) + pad(QStringLiteral("(perm, OK)"), 11) + pad(QStringLiteral(" 0"), 4)
            + pad(QStringLiteral(" IP"), 7);
        const QList<Address>& addresses = it.value();
        for (int i = 0; i < addresses.size(); ++i) {
            // Two addresses to a line under the Address(es) heading.
            if (i >= 2 && i % 2 == 0)
                text += QLatin1Char('\n') + QString(47, QLatin1Char(' '));
            text += addresses.at(i).toString() + QStringLiteral("  ");
        }
        text += QLatin1Char('\n');
    }
    return std::make_unique<OutputData>(text);
}

// ---- show ip ----

std::unique_ptr<OutputData> ShowIpCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // The cast also yields null for a null node, so that case and a device that is no switch both
    // give an empty text.
    auto* sw = dynamic_cast<Switch*>(node);
    if (!sw)
        return std::make_unique<OutputData>(QString());
    const IPConfig& config = sw->getIPConfig();
    auto dotted = [](const std::optional<Address>& a) { return a ? a->toString() : QStringLiteral("0.0.0.0"); };
    // The values are passed in the order address, mask, gateway, which has to match the template;
    // an unset one shows as 0.0.0.0.
    return std::make_unique<OutputData>(showtext::fill(getContentsOfFile(QStringLiteral("showIp.txt")),
        {dotted(config.getIPAddress()), dotted(config.getSubnetMask()), dotted(config.getDefaultGateway())}));
}

}  // namespace kv
