/*
 * Builds the pieces of a device's configuration listing out of its stored settings. The getters
 * read a Config, a Node or its ports and return plain text; fill then sets a list of such
 * fragments into a numbered template. Because fragments are simply joined, each one's leading or
 * trailing newline, and the "!" some return for an absent setting, is part of what its user relies
 * on. Many settings are listed only where they differ from a default. Interface text comes from
 * getInterfaceData, which the loopback listing reuses, and routing text from getNetworkRoutes with
 * its append helpers.
 */
#include "commands/show/ShowConfigCommand.h"

#include "PlexavianException.h"
#include "commands/CommandHelper.h"
#include "commands/show/ShowText.h"
#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"
#include "network/addr/MacAddress.h"
#include "network/device/Config.h"
#include "network/device/DhcpPoolEntry.h"
#include "network/device/Node.h"
#include "network/device/Password.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/switch/Switch.h"
#include "network/switch/Switch2950.h"
#include "network/switch/Vlan.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace kv {

namespace {

// Text of a stored value of any plain kind; none when absent.
std::optional<QString> valueText(const Config& settings, const QString& key)
{
    // The variant is kept in a local because std::get_if returns a pointer into it, valid only
    // while v lives.
    const ConfigValue v = settings.get(key);
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* i = std::get_if<int>(&v))
        return QString::number(*i);
    if (const auto* l = std::get_if<qint64>(&v))
        return QString::number(*l);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* p = std::get_if<Password>(&v))
        return p->getValue();
    return std::nullopt;
}

// True only for a stored bool that is true. An absent key, or a value of another type such as the
// text "true", reads as false, so callers that must tell "off" from "not set" have to ask contains
// first.
bool flag(const Config& settings, const QString& key)
{
    const ConfigValue v = settings.get(key);
    const auto* b = std::get_if<bool>(&v);
    return b && *b;
}

// Only a value stored as a Password counts. A plain string under the same key gives none here,
// although valueText would return it.
std::optional<Password> password(const Config& settings, const QString& key)
{
    const ConfigValue v = settings.get(key);
    if (const auto* p = std::get_if<Password>(&v))
        return *p;
    return std::nullopt;
}

// The address must be present, since it is dereferenced unchecked; the callers here test
// getIPAddress first. A missing mask leaves the address followed by a single blank.
QString addressAndMask(const IPConfig& config)
{
    return config.getIPAddress()->toString() + QLatin1Char(' ')
        + (config.getSubnetMask() ? config.getSubnetMask()->toString() : QString());
}

// The classful network of an address text, or none for one that is no
// class A, B or C address.
std::optional<QString> classfulNetwork(const QString& text)
{
    // The text must have exactly four dot-separated parts, but only the first is checked to be a
    // number; the others are copied as they are.
    const QStringList octets = text.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return std::nullopt;
    bool ok = false;
    const int first = octets[0].toInt(&ok);
    if (!ok)
        return std::nullopt;
    if ((first & 0x80) == 0)
        return octets[0] + QStringLiteral(".0.0.0");
    if ((first & 0xC0) == 0x80)
        return octets[0] + QLatin1Char('.') + octets[1] + QStringLiteral(".0.0");
    if ((first & 0xE0) == 0xC0)
        return octets[0] + QLatin1Char('.') + octets[1] + QLatin1Char('.') + octets[2] + QStringLiteral(".0");
    return std::nullopt;
}

}  // namespace

QVariant ShowConfigCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

// Replaces each "{n}" in the named template with fragment n, counted from zero. With fragments "x"
// and "y" the template "a{1}b{0}" becomes "aybx". A template that can't be read counts as empty
// text, so the result is empty too.
QString ShowConfigCommand::fill(const QString& templateName, const QStringList& fragments) const
{
    QString text = CommandHelper::getFileAsString(templateName).value_or(QString());
    // One pass, so a fragment that holds "{n}" is never filled again.
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\d+)\\}"));
    QString result;
    // End of the previous placeholder; the text between it and the next match is copied unchanged.
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        const int index = m.captured(1).toInt();
        // A number past the end of the list leaves the placeholder standing in the output instead
        // of reading out of range.
        result += index < fragments.size() ? fragments[index] : m.captured(0);
        last = m.capturedEnd();
    }
    // The tail after the last placeholder, or the whole template when it has none.
    result += QStringView(text).mid(last);
    return result;
}

// ---- device, passwords, lines ----

QString ShowConfigCommand::getHostname(const Config& settings)
{
    return valueText(settings, QString(Node::HOSTNAME)).value_or(QString());
}

// An absent setting reads as off, so the "no" form is what an untouched configuration shows.
QString ShowConfigCommand::getPasswordEncryption(const Config& settings)
{
    return flag(settings, QString(Node::PASSWORD_ENCRYPTION)) ? QStringLiteral("service password-encryption")
                                                              : QStringLiteral("no service password-encryption");
}

// Unlike the password encryption line, this one brings its own newline.
QString ShowConfigCommand::getIpSubnetZero(const Config& settings)
{
    return (flag(settings, QString(Node::IS_IP_SUBNETZERO)) ? QString() : QStringLiteral("no "))
        + QStringLiteral("ip subnet-zero\n");
}

// Ends in "!" without a newline in both cases, so the line break after it has to come from the
// surrounding text.
QString ShowConfigCommand::getFrameRelaySwitching(const Config& settings)
{
    return flag(settings, QString(Node::FRAME_SWITCHING)) ? QStringLiteral("frame-relay switching\n!")
                                                          : QStringLiteral("!");
}

// Gives "!" when no secret is stored, which keeps the line filled. A secret without a level leaves
// two blanks before its value.
QString ShowConfigCommand::getEnableSecret(const Config& settings)
{
    const auto secret = password(settings, QString(Node::ENABLE_SECRET));
    if (!secret)
        return QStringLiteral("!");
    return QStringLiteral("enable secret ") + secret->getLevel().value_or(QString()) + QLatin1Char(' ')
        + secret->getValue();
}

// The same line for places where an absent secret must leave no trace: empty instead of "!", and
// with its own newline when present.
QString ShowConfigCommand::getEnableSecret2(const Config& settings)
{
    if (!password(settings, QString(Node::ENABLE_SECRET)))
        return QString();
    return getEnableSecret(settings) + QLatin1Char('\n');
}

// Level 15 and level 1 have keys of their own, and any other level reads the general
// ENABLE_PASSWORD key. Returns "!" when nothing is stored, which getEnablePassword2 relies on to
// detect absence.
QString ShowConfigCommand::getEnablePassword(const Config& settings, int level)
{
    const QString key = level == 15 ? QStringLiteral("ENABLE_PASSWORD_15")
        : level == 1                ? QStringLiteral("ENABLE_PASSWORD_1")
                                    : QStringLiteral("ENABLE_PASSWORD");
    const auto pw = password(settings, key);
    if (!pw)
        return QStringLiteral("!");
    // The form with a level puts the password in quotes and in upper case; the general form below
    // prints it as stored.
    if (level > 0)
        return QStringLiteral("enable password level ") + QString::number(level) + QStringLiteral(" \"")
            + pw->getValue().toUpper() + QLatin1Char('"');
    return QStringLiteral("enable password ") + pw->getValue();
}

// Recognises the missing password by the exact "!" that getEnablePassword returns, so the two must
// change together.
QString ShowConfigCommand::getEnablePassword2(const Config& settings, int level)
{
    const QString line = getEnablePassword(settings, level);
    return line == QLatin1String("!") ? QString() : line + QLatin1Char('\n');
}

// Absent entries add nothing, and each line present ends in a newline. Only the general enable
// password is read here, not the ones kept per level.
QString ShowConfigCommand::getEnables2950(const Config& settings)
{
    QString text;
    if (const auto secret = password(settings, QString(Node::ENABLE_SECRET)))
        text += QStringLiteral("enable secret ") + secret->getLevel().value_or(QString()) + QLatin1Char(' ')
            + secret->getValue() + QLatin1Char('\n');
    if (const auto pw = password(settings, QStringLiteral("ENABLE_PASSWORD")))
        text += QStringLiteral("enable password ") + pw->getValue() + QLatin1Char('\n');
    return text;
}

// Each user has a settings key of its own, made of the CHAP_USER_PWD prefix and the user name.
QString ShowConfigCommand::getPppChapData(const Config& settings)
{
    // The set puts the users in key order, so the listing doesn't depend on the order keySet
    // returns.
    std::set<QString> keys;
    for (const QString& key : settings.keySet())
        if (key.startsWith(QLatin1String(Node::CHAP_USER_PWD)))
            keys.insert(key);
    if (keys.empty())
        return QString();
    QString text = QStringLiteral("!\n");
    // The name is what follows the first 13 characters of the key, so this count has to match the
    // length of the prefix.
    for (const QString& key : keys)
        text += QStringLiteral("\nusername ") + key.mid(13) + QStringLiteral(" password 0 ")
            + valueText(settings, key).value_or(QString());
    return text + QLatin1Char('\n');
}

// The delimiter is written as the two characters "^" and "C", not as a control character. The
// login banner comes first, and a banner that isn't stored is left out.
QString ShowConfigCommand::getBanners(const Config& settings)
{
    QString text;
    if (const auto login = valueText(settings, QString(Node::BANNER_LOGIN)))
        text += QStringLiteral("banner login ^C\n") + *login + QStringLiteral(" ^C\n");
    if (const auto motd = valueText(settings, QString(Node::BANNER_MOTD)))
        text += QStringLiteral("banner motd ^C\n") + *motd + QStringLiteral(" ^C\n");
    return text;
}

// A timer or hold time is listed only if both its value and its _SET marker are stored, so a value
// without the marker stays out of the listing.
QString ShowConfigCommand::getCdpData(const Config& settings)
{
    QString text;
    if (settings.contains(QString(Node::CDP_TIMER_SET)) && settings.contains(QString(Node::CDP_TIMER)))
        text += QStringLiteral("cdp timer ") + valueText(settings, QString(Node::CDP_TIMER)).value_or(QString())
            + QLatin1Char('\n');
    if (settings.contains(QString(Node::CDP_HOLDTIME_SET)) && settings.contains(QString(Node::CDP_HOLDTIME)))
        text += QStringLiteral("cdp holdtime ") + valueText(settings, QString(Node::CDP_HOLDTIME)).value_or(QString())
            + QLatin1Char('\n');
    // The contains test matters: flag is false for an absent key too, and without it a device that
    // never stored the setting would show "no cdp run".
    if (settings.contains(QString(Node::IS_CDP_RUNNING)) && !flag(settings, QString(Node::IS_CDP_RUNNING)))
        text += QStringLiteral("no cdp run\n");
    return text;
}

// Always two lines, hold time before timer, with "!" in place of one that wasn't set. There is no
// newline after the second.
QString ShowConfigCommand::getCdpData1900(const Config& settings)
{
    QString text = settings.contains(QString(Node::CDP_HOLDTIME_SET))
        ? QStringLiteral("cdp holdtime ") + valueText(settings, QString(Node::CDP_HOLDTIME)).value_or(QString())
        : QStringLiteral("!");
    text += QLatin1Char('\n');
    text += settings.contains(QString(Node::CDP_TIMER_SET))
        ? QStringLiteral("cdp timer ") + valueText(settings, QString(Node::CDP_TIMER)).value_or(QString())
        : QStringLiteral("!");
    return text;
}

// Starts and ends with "!" and has no final newline. With lookup off, or not stored, the "no ip
// domain lookup" line is added. Each host takes one line with all its addresses after the name.
QString ShowConfigCommand::getIpHostNames(const Config& settings)
{
    QString text = flag(settings, QString(Node::IP_DOMAIN_LOOKUP)) ? QStringLiteral("!")
                                                                   : QStringLiteral("!\n!\nno ip domain lookup");
    const Config::HostsTable& hosts = settings.getHostsTable();
    for (auto it = hosts.cbegin(); it != hosts.cend(); ++it) {
        text += QStringLiteral("\nip host ") + it.key();
        for (const Address& a : *it)
            text += QLatin1Char(' ') + a.toString();
    }
    return text + QStringLiteral("\n!");
}

// Line names the terminal line and is built into the settings keys. The access list keys start
// with it directly, while the password and login keys have "LINE_" in front.
QString ShowConfigCommand::getLineData(const Config& settings, const QString& line)
{
    QString text;
    if (const auto in = valueText(settings, line + QStringLiteral("_IN_ACCESS_LIST")))
        text += QStringLiteral("  access-class ") + *in + QStringLiteral(" in\n");
    if (const auto out = valueText(settings, line + QStringLiteral("_OUT_ACCESS_LIST")))
        text += QStringLiteral("  access-class ") + *out + QStringLiteral(" out\n");
    if (const auto pw = password(settings, QStringLiteral("LINE_") + line + QStringLiteral("_PASSWORD")))
        text += QStringLiteral("  password ") + pw->getValue() + QLatin1Char('\n');
    // The login line comes last and has no newline, unlike the lines above it, so the text may end
    // with or without a line break.
    if (flag(settings, QStringLiteral("LINE_") + line + QStringLiteral("_LOGIN")))
        text += QStringLiteral("  login");
    return text;
}

// ---- switches ----

QString ShowConfigCommand::getIpAddress(const Node& device)
{
    // A device that isn't a Switch, or a switch without an address, gives an empty text, so the
    // line disappears altogether.
    const auto* sw = dynamic_cast<const Switch*>(&device);
    if (!sw || !sw->getIPConfig().getIPAddress())
        return QString();
    return QStringLiteral("ip address ") + addressAndMask(sw->getIPConfig()) + QLatin1Char('\n');
}

// Empty for a device that isn't a Switch and for a switch without a gateway, as with the address
// above.
QString ShowConfigCommand::getIpDefaultGateway(const Node& device)
{
    const auto* sw = dynamic_cast<const Switch*>(&device);
    if (!sw || !sw->getIPConfig().getDefaultGateway())
        return QString();
    return QStringLiteral("ip default-gateway ") + sw->getIPConfig().getDefaultGateway()->toString()
        + QLatin1Char('\n');
}

// Only a Switch3550 can show this line; for any other device the cast fails and the text is empty.
QString ShowConfigCommand::getIpRouting(const Node& device)
{
    const auto* sw = dynamic_cast<const Switch3550*>(&device);
    return sw && sw->isIpRouting() ? QStringLiteral("ip routing\n") : QString();
}

// Starts with the body of the VLAN 1 interface, without its heading, which has to stand in front
// of this text already. The other VLANs follow with headings of their own. The of3550 flag drops
// the "no ip route-cache" lines.
QString ShowConfigCommand::getVlanData(Config& settings, bool of3550)
{
    const IPConfig& management = settings.getIPConfig();
    QString text = management.getIPAddress() ? QStringLiteral("\n  ip address ") + addressAndMask(management)
                                             : QStringLiteral("\n  no ip address");
    if (!of3550)
        text += QStringLiteral("\n  no ip route-cache");
    if (flag(settings, QString(Node::IS_INTERFACE_VLAN1_SHUTDOWN)))
        text += QStringLiteral("\n  shutdown");
    for (const Vlan& vlan : settings.getVlans()) {
        // VLAN 1 was written above from the device's own IP configuration, so listing it here
        // would repeat it.
        if (vlan.getId() == 1)
            continue;
        text += QStringLiteral("\n!\ninterface Vlan") + QString::number(vlan.getId());
        // A VLAN may have no IP configuration at all; that prints the same line as one without an
        // address.
        const IPConfig* config = vlan.getIpConfig();
        text += config && config->getIPAddress() ? QStringLiteral("\n  ip address ") + addressAndMask(*config)
                                                 : QStringLiteral("\n  no ip address");
        if (!of3550)
            text += QStringLiteral("\n  no ip route-cache");
    }
    return text;
}

// The port stores the VLANs it excludes, but the command names those it allows, so this writes the
// gaps between the excluded ids within 1 to 1005. Excluding 1, 5 and 6 gives "2-4,7-1005". With
// nothing excluded there is no line.
QString ShowConfigCommand::getTrunkExceptions(FastEthernetInterface& port)
{
    const std::set<int>& excluded = port.getExcludedVlans();
    if (excluded.empty())
        return QString();
    QString list;
    // Lowest id not yet accounted for. The walk depends on std::set handing out the ids in
    // ascending order.
    int next = 1;
    for (int v : excluded) {
        // No gap before this id, as with neighbouring exclusions, so there is no range to write.
        if (v == next) {
            next = v + 1;
            continue;
        }
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(next);
        // A gap of one id is written as a single number. Excluding only 2 writes "1" here, while
        // excluding only 3 writes "1-2".
        if (v > next + 1)
            list += QLatin1Char('-') + QString::number(v - 1);
        next = v + 1;
    }
    // The range after the last excluded id. If that id is 1005, next is 1006 and nothing more is
    // added.
    if (next <= 1005) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(next) + QStringLiteral("-1005");
    }
    return QStringLiteral("\n  switchport trunk allowed vlan ") + list;
}

// Writes one line for each static entry, so a port stored as F0/3 is shown as FastEthernet0/3.
// Names not starting with "F" are printed unchanged.
QString ShowConfigCommand::getStaticMacData(Config& settings)
{
    QString text;
    const Config::MacAddressTable& table = settings.getMacAddressTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // Entries that aren't static are table state rather than configuration and are left out.
        if (!it->isStatic())
            continue;
        const QString& port = it->getDestinationPort();
        // The full port name, so that the line can be typed back.
        const QString shown = port.startsWith(QLatin1Char('F')) ? QStringLiteral("FastEthernet") + port.mid(1) : port;
        text += QStringLiteral("mac-address-table static ") + it->getMACAddress().toString() + QStringLiteral(" vlan ")
            + QString::number(it->getVlan()) + QStringLiteral(" interface ") + shown + QLatin1Char('\n');
    }
    return text;
}

// ---- ports ----

QString ShowConfigCommand::getInterfaceData(const Node& device, const NodePorts& ports, const QString& name)
{
    // An unknown port name gives an empty text, so callers may ask for ports the device doesn't
    // have.
    NodeInterface* port = ports.getInterface(name);
    if (!port)
        return QString();
    const NodeModel model = device.getModel();
    const bool onSwitch = device.isSwitch();
    // The casts decide which sections apply. Each pointer is null when the port isn't of that
    // kind, and the tests below rely on that.
    auto* serial = dynamic_cast<SerialInterface*>(port);
    auto* ethernet = dynamic_cast<EthernetInterface*>(port);
    auto* fast = dynamic_cast<FastEthernetInterface*>(port);
    QString text;

    // Only loopbacks get their heading here. For other ports the text is just the body, to be
    // placed under a heading that already exists.
    if (auto* loopback = dynamic_cast<LoopbackInterface*>(port))
        text += QStringLiteral("interface Loopback") + QString::number(loopback->getId()) + QLatin1Char('\n');
    // Has no newline in front, unlike the lines after it, so it must directly follow the line
    // break of the heading. Switches show the description in quotes.
    if (port->getDescription() && !port->getDescription()->isEmpty())
        text += onSwitch ? QStringLiteral("  description \"") + *port->getDescription() + QLatin1Char('"')
                         : QStringLiteral("  description ") + *port->getDescription();
    // -1 marks a bandwidth that isn't to be listed.
    if (serial && serial->getBandwidth() != -1)
        text += QStringLiteral("\n  bandwidth ") + QString::number(serial->getBandwidth());

    // Port security, VLAN and trunk settings, for the FastEthernet ports of these two switch
    // models only. Values equal to the default, such as access VLAN 1, are left out.
    if ((model == NodeModel::Switch2950 || model == NodeModel::Switch3550) && fast) {
        if (fast->getMaximumSecureAddresses() != NodeInterface::DEFAULT_MAX_SECURE_ADDRESSES)
            text += QStringLiteral("\n switchport port-security maximum ")
                + QString::number(fast->getMaximumSecureAddresses());
        if (fast->isSecurityMacAddrSticky())
            text += QStringLiteral("\n switchport port-security mac-address sticky");
        if (fast->getVlanId() > 1)
            text += QStringLiteral("\n  switchport access vlan ") + QString::number(fast->getVlanId());
        // The allowed VLAN list is written only for a port in trunk mode. Without that mode a 3550
        // port shows "dynamic desirable", while a 2950 port shows no mode line.
        if (fast->getTrunkMode() == QLatin1String(FastEthernetInterface::TRUNK_ON))
            text += getTrunkExceptions(*fast) + QStringLiteral("\n  switchport mode trunk");
        else if (model == NodeModel::Switch3550)
            text += QStringLiteral("\n  switchport mode dynamic desirable");
    }

    // The layer 3 settings, which ports of a switch skip as a whole.
    if (!onSwitch) {
        // The primary address first: typed back in, a secondary needs it in place.
        const IPConfig& primary = port->getIPConfig();
        const IPConfig& secondary = port->getSecondaryIPConfig();
        text += primary.getIPAddress() ? QStringLiteral("\n  ip address ") + addressAndMask(primary)
                                       : QStringLiteral("\n  no ip address");
        if (secondary.getIPAddress())
            text += QStringLiteral("\n  ip address ") + addressAndMask(secondary) + QStringLiteral(" secondary");
        for (const Address& helper : port->getIpHelperAddresses())
            text += QStringLiteral("\n  ip helper-address ") + helper.toString();
        text += QStringLiteral("\n  no ip directed-broadcast");
        // Summaries are grouped by autonomous system number, and each group may hold several, each
        // with its own line.
        for (const auto& [as, summaries] : port->getEigrpSummaryAddresses())
            for (const QString& summary : summaries)
                text += QStringLiteral("\n  ip summary-address eigrp ") + QString::number(as) + QLatin1Char(' ')
                    + summary;
        // Selects which OSPF keys are listed: 2 gives the simple key, 3 the message-digest keys,
        // and 5 both.
        const int auth = port->getOspfAuthentication();
        if (auth == 2 || auth == 5)
            text += QStringLiteral("\n  ip ospf authentication-key ")
                + port->getOspfAuthenticationKey().value_or(QString());
        if (auth == 3 || auth == 5) {
            for (const auto& [id, pair] : port->getOspfAuthenticationKeys()) {
                // Both elements are read below, so a shorter entry is skipped rather than indexed
                // out of range.
                if (pair.size() < 2)
                    continue;
                const QString prefix = QStringLiteral("\n  ip ospf message-digest-key ") + QString::number(id)
                    + QStringLiteral(" md5 ");
                // The first element is a number written before the key unless it is zero. For id
                // 1, "7" and "abc" end in "1 md5 7 abc", but "0" and "abc" in "1 md5 abc". Text
                // that is no number converts to 0 and is dropped the same way.
                text += pair[0].toInt() != 0 ? prefix + pair[0] + QLatin1Char(' ') + pair[1] : prefix + pair[1];
            }
        }
        if (port->getOspfCost() != NodeInterface::DEFAULT_OSPF_COST)
            text += QStringLiteral("\n  ip ospf cost ") + QString::number(port->getOspfCost());
        // At most one of the two lines appears; inside is tested first.
        if (port->isNatInside())
            text += QStringLiteral("\n  ip nat inside");
        else if (port->isNatOutside())
            text += QStringLiteral("\n  ip nat outside");
        if (port->getOspfPriority() && *port->getOspfPriority() != 1)
            text += QStringLiteral("\n  ip ospf priority ") + QString::number(*port->getOspfPriority());
        // The list name "0" counts as no access list, both here and in the outbound test.
        if (port->getIpInAccessList() && *port->getIpInAccessList() != QLatin1String("0"))
            text += QStringLiteral("\n  ip access-group ") + *port->getIpInAccessList() + QStringLiteral(" in");
        if (port->getIpOutAccessList() && *port->getIpOutAccessList() != QLatin1String("0"))
            text += QStringLiteral("\n  ip access-group ") + *port->getIpOutAccessList() + QStringLiteral(" out");
        // HDLC isn't listed, so a serial port without an encapsulation line is one that uses it.
        if (serial && serial->getEncapsulationProtocol() != QLatin1String(SerialInterface::ENCAPSULATION_HDLC))
            text += QStringLiteral("\n  encapsulation ") + serial->getEncapsulationProtocol();
        if (port->isShutDown())
            text += QStringLiteral("\n  shutdown");
    }

    // FastEthernet is tested before plain Ethernet, so a port that passes both casts gets one
    // duplex line at most. The unlisted default differs too: auto for the first, half for the
    // second.
    if (fast) {
        if (!fast->getDuplexMode().isAuto())
            text += QStringLiteral("\n  duplex ") + fast->getDuplexMode().getShortName();
        if (model == NodeModel::Switch2950 || model == NodeModel::Switch3550) {
            if (fast->getSpeed() != QLatin1String(FastEthernetInterface::SPEED_AUTO))
                text += QStringLiteral("\n  speed ") + fast->getSpeed();
            if (fast->getPortFast())
                text += QStringLiteral("\n  spanning-tree portfast");
        }
    } else if (ethernet) {
        if (!ethernet->getDuplexMode().isHalf())
            text += QStringLiteral("\n  duplex ") + ethernet->getDuplexMode().getShortName();
    }
    // The 1900 has its own wording for the access VLAN; as on the other switches, VLAN 1 isn't
    // listed.
    if (model == NodeModel::Switch1900 && ethernet && ethernet->getVlanId() > 1)
        text += QStringLiteral("\n  vlan-membership static ") + QString::number(ethernet->getVlanId());

    if (serial) {
        // Only the special "no keepalive" value is shown; other intervals leave no line.
        if (serial->getKeepalive() == NodeInterface::NO_KEEPALIVE_INTERVAL)
            text += QStringLiteral("\n  no keepalive");
        if (serial->getClockRate() > 0)
            text += QStringLiteral("\n  clockrate ") + QString::number(serial->getClockRate());
        const QString& encapsulation = serial->getEncapsulationProtocol();
        // CHAP is listed only while the port runs PPP, even if the setting is still stored under
        // another encapsulation.
        if (encapsulation == QLatin1String(SerialInterface::ENCAPSULATION_PPP) && serial->getUsingChapAuth())
            text += QStringLiteral("\n  ppp authentication chap");
        // Maps, DLCIs, LMI type and routes are likewise listed only while a Frame Relay
        // encapsulation is active.
        if (SerialInterface::isFrameRelay(encapsulation)) {
            const auto& map = serial->getFrameRelayMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                text += QStringLiteral("\n  frame-relay map ip ") + it.key() + QLatin1Char(' ') + QString::number(*it)
                    + QStringLiteral(" broadcast IETF");
            for (int dlci : serial->getDlcis())
                text += QStringLiteral("\n  frame-relay interface-dlci ") + QString::number(dlci);
            if (!serial->getLmiType().isEmpty())
                text += QStringLiteral("\n  frame-relay lmi-type ") + serial->getLmiType().toLower();
            if (serial->getFrameInterfaceType() == QLatin1String(SerialInterface::FRAME_INTF_TYPE_DCE))
                text += QStringLiteral("\n  frame-relay intf-type dce");
            // The stored outgoing port is a short name whose first letter is replaced by the full
            // word, so S0/1 becomes "Serial0/1".
            for (const auto& [incoming, route] : serial->getFrameRelayRoutes())
                text += QStringLiteral("\n  frame-relay route ") + QString::number(route.getIncomingDlci())
                    + QStringLiteral(" interface Serial") + route.getOutgoingPortName().mid(1) + QLatin1Char(' ')
                    + QString::number(route.getOutgoingDlci());
        }
    }

    // Level and priority depend on the IS-IS process in the device's running configuration. If
    // there is none, the level 1 priority is printed with an empty level.
    if (port->isIsisEnabled()) {
        QString level;
        int priority = port->getIsisPriorityLevel1();
        if (Config* store = device.getRunningConfig())
            if (const auto* isis = dynamic_cast<const IsisProtocol*>(store->getIsisProtocol())) {
                level = isis->getDisplayLevel();
                // A level-2-only process lists the priority it elects with.
                if (isis->getLevel() == IsisProtocol::L2)
                    priority = port->getIsisPriorityLevel2();
            }
        text += QStringLiteral("\n  isis priority ") + QString::number(priority) + QLatin1Char(' ') + level;
    }

    // Each subinterface follows its parent's text as a block with its own "!" and heading, so it
    // needs no separate call.
    for (SubInterface* sub : port->getSubInterfaces()) {
        // The heading is derived from the parent's type with a fixed "0/", and only the part after
        // the slash comes from the subinterface.
        text += QStringLiteral("\n!\ninterface ") + (serial ? QStringLiteral("Serial0/") : QStringLiteral("FastEthernet0/"))
            + sub->getNamePostSlash();
        if (serial)
            text += QStringLiteral(" point-to-point");
        // No encapsulation line without a VLAN. The name 802.1q is matched in any letter case and
        // written as dot1Q; every other value comes out as isl.
        if (sub->getVlanId() > 0)
            text += QStringLiteral("\n  encapsulation ")
                + (sub->getTrunkEncapsulation().compare(QLatin1String("802.1q"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("dot1Q ")
                       : QStringLiteral("isl "))
                + QString::number(sub->getVlanId());
        if (sub->getIPConfig().getIPAddress())
            text += QStringLiteral("\n  ip address ") + addressAndMask(sub->getIPConfig());
        if (sub->getDlci() > 1)
            text += QStringLiteral("\n  frame-relay interface-dlci ") + QString::number(sub->getDlci());
    }
    return text;
}

// Empty without loopbacks. Otherwise the text starts with a newline, and each interface is closed
// by a "!" line.
QString ShowConfigCommand::getLoopbackInterfaces(const Node& device, const NodePorts& ports)
{
    // The list is a local copy, so the sort below leaves the order held by the ports object
    // unchanged.
    QList<LoopbackInterface*> loopbacks = ports.getLoopbackInterfaces();
    if (loopbacks.isEmpty())
        return QString();
    // Sorted by number, not by name, so Loopback2 comes before Loopback10.
    std::sort(loopbacks.begin(), loopbacks.end(),
              [](const LoopbackInterface* a, const LoopbackInterface* b) { return a->getId() < b->getId(); });
    QString text = QStringLiteral("\n");
    for (const LoopbackInterface* loopback : loopbacks)
        text += getInterfaceData(device, ports, loopback->getName()) + QStringLiteral("\n!\n");
    return text;
}
// ---- routing processes ----

void ShowConfigCommand::appendPassivePorts(const NodePorts& ports, IPProtocol* protocol, QString& out)
{
    // Both the ports considered and the order of their lines are fixed by this table. A port under
    // any other name gets no passive-interface line here.
    static const std::pair<const char*, const char*> order[] = {{"F0/0", "FastEthernet0/0"},
                                                                {"S0/0", "Serial0/0"},
                                                                {"F0/1", "FastEthernet0/1"},
                                                                {"S0/1", "Serial0/1"}};
    for (const auto& [shortName, longName] : order) {
        NodeInterface* port = ports.getInterface(QString::fromLatin1(shortName));
        // Passive is asked per protocol, so one port can be passive for one process and not for
        // another. Ports the device lacks are skipped.
        if (port && port->isPassive(protocol))
            out += QStringLiteral("\n passive-interface ") + QString::fromLatin1(longName);
    }
}

// Shared by EIGRP, IGRP and RIP, which list whole classful networks. Ends with a "!" line, so the
// next process can start directly with its heading.
void ShowConfigCommand::appendNetworks(bool defaultInformation, bool autoSummary, const IPProtocol& protocol,
                                       QString& out)
{
    std::set<QString> networks;
    for (auto it = protocol.getNetworks().cbegin(); it != protocol.getNetworks().cend(); ++it)
        if (const auto network = classfulNetwork(it->network.toString()))
            networks.insert(*network);
    for (const QString& network : networks)
        out += QStringLiteral("\n network ") + network;
    if (defaultInformation)
        out += QStringLiteral("\n default-information originate");
    if (!autoSummary)
        out += QStringLiteral("\n no auto-summary");
    out += QStringLiteral("\n!\n");
}

// OSPF keeps the address, wildcard and area as entered, so nothing is reduced to a classful
// network here.
void ShowConfigCommand::appendOspfNetworks(bool defaultInformation, const IPProtocol& protocol, QString& out)
{
    // Keys are network + "/" + wildcard; the map keeps them in text order.
    for (auto it = protocol.getNetworks().cbegin(); it != protocol.getNetworks().cend(); ++it)
        out += QStringLiteral("\n network ") + it->network.toString() + QLatin1Char(' ')
            + (it->wildcard ? it->wildcard->toString() : QString()) + QStringLiteral(" area ")
            + QString::number(it->area);
    // The areas are stored as text and converted before sorting, so that area 2 comes before area
    // 10.
    QList<qint64> areas;
    for (const QString& area : protocol.getAreaAuthentications())
        areas.append(area.toLongLong());
    std::sort(areas.begin(), areas.end());
    for (qint64 area : areas)
        out += QStringLiteral("\n area ") + QString::number(area) + QStringLiteral(" authentication");
    if (defaultInformation)
        out += QStringLiteral("\n default-information originate");
    out += QStringLiteral("\n!\n");
}

// Writes the processes in a fixed order: EIGRP, IGRP, RIP, BGP, OSPF, IS-IS. All but BGP need
// their running flag set, so a process that is still stored but not running doesn't appear.
QString ShowConfigCommand::getNetworkRoutes(Config& settings, const NodePorts& ports)
{
    QString out;
    if (flag(settings, QString(Node::IS_EIGRP_RUNNING))) {
        for (const auto& [as, p] : settings.getEigrpProtocols()) {
            if (!p)
                continue;
            out += QStringLiteral("router eigrp ") + QString::number(as);
            appendPassivePorts(ports, p.get(), out);
            // A variance of 1 isn't listed.
            if (const auto* eigrp = dynamic_cast<const EigrpProtocol*>(p.get()); eigrp && eigrp->getVariance() > 1)
                out += QStringLiteral("\n variance ") + QString::number(eigrp->getVariance());
            // Auto-summary is a single setting of the configuration, so it applies to all EIGRP
            // processes alike. If it isn't stored, flag gives false and "no auto-summary" is
            // shown.
            appendNetworks(false, flag(settings, QString(Node::IS_AUTO_SUMMARY)), *p, out);
        }
    }
    if (flag(settings, QString(Node::IS_IGRP_RUNNING))) {
        for (const auto& [as, p] : settings.getIgrpProtocols()) {
            if (!p)
                continue;
            out += QStringLiteral("router igrp ") + QString::number(as);
            appendPassivePorts(ports, p.get(), out);
            if (const auto* igrp = dynamic_cast<const IgrpProtocol*>(p.get()); igrp && igrp->getVariance() > 1)
                out += QStringLiteral("\n variance ") + QString::number(igrp->getVariance());
            // Passing true for auto-summary means an IGRP process never shows the "no
            // auto-summary" line; RIP below does the same.
            appendNetworks(false, true, *p, out);
        }
    }
    const bool rip2 = flag(settings, QString(Node::IS_RIP2_RUNNING));
    // Either flag is enough, but the process object must exist as well, since it is dereferenced
    // below. Only the second flag adds the version line.
    if ((flag(settings, QString(Node::IS_RIP_RUNNING)) || rip2) && settings.getRipProtocol()) {
        out += QStringLiteral("router rip");
        if (rip2)
            out += QStringLiteral("\n version 2");
        appendPassivePorts(ports, settings.getRipProtocol(), out);
        const auto* rip = dynamic_cast<const RipProtocol*>(settings.getRipProtocol());
        appendNetworks(rip && rip->isDefaultInfoOriginate(), true, *settings.getRipProtocol(), out);
    }
    // There is no running flag for BGP; the existence of the process decides. Its lines end in a
    // newline instead of starting with one, so the heading brings its own line break.
    if (IPProtocol* process = settings.getBgpProtocol()) {
        out += QStringLiteral("router bgp ") + QString::number(process->getAsNumber()) + QLatin1Char('\n');
        if (const auto* bgp = dynamic_cast<const BgpProtocol*>(process)) {
            if (!bgp->isSynchronization())
                out += QStringLiteral(" no synchronization\n");
            for (const BgpNetwork& network : bgp->getBgpNetworks())
                out += QStringLiteral(" network ") + network.getNetworkNumber().toString() + QStringLiteral(" mask ")
                    + network.getMask().toString() + QLatin1Char('\n');
            // QMap iterates by key, so neighbours appear in the text order of their addresses.
            const QMap<QString, int> neighbours = bgp->getNeighborStatements();
            for (auto it = neighbours.cbegin(); it != neighbours.cend(); ++it)
                out += QStringLiteral(" neighbor ") + it.key() + QStringLiteral(" remote-as ") + QString::number(*it)
                    + QLatin1Char('\n');
            if (!bgp->isAutoSummary())
                out += QStringLiteral(" no auto-summary\n");
        }
    }
    if (flag(settings, QString(Node::IS_OSPF_RUNNING))) {
        const auto& processes = settings.getOspfProtocols();
        for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
            if (!it->second)
                continue;
            out += QStringLiteral("router ospf ") + QString::number(it->first);
            appendPassivePorts(ports, it->second.get(), out);
            const auto* ospf = dynamic_cast<const OspfProtocol*>(it->second.get());
            appendOspfNetworks(ospf && ospf->isDefaultInfoOriginate(), *it->second, out);
            const Config::OspfStubMap& stubs = settings.getOspfStubs();
            // The stub value has three states: no value means nssa, true means stub, and false
            // means stub no-summary. The first must be tested before the value is read.
            for (auto s = stubs.cbegin(); s != stubs.cend(); ++s)
                out += QStringLiteral("\n area ") + QString::number(s.key())
                    + (!s->has_value() ? QStringLiteral(" nssa")
                           : **s       ? QStringLiteral(" stub")
                                       : QStringLiteral(" stub no-summary"));
            out += QStringLiteral("\n log-adjacency-changes");
            // The newline only separates two processes, so the last one ends without it. The IS-IS
            // part below makes up for that when OSPF is running.
            if (std::next(it) != processes.cend())
                out += QLatin1Char('\n');
        }
    }
    if (flag(settings, QString(Node::IS_ISIS_RUNNING))) {
        if (flag(settings, QString(Node::IS_OSPF_RUNNING)))
            out += QLatin1Char('\n');
        out += QStringLiteral("router isis");
        if (const auto* isis = dynamic_cast<const IsisProtocol*>(settings.getIsisProtocol())) {
            if (isis->isDefaultInfoOriginate())
                out += QStringLiteral("\n default-information originate");
            const IsisProtocol::NetMap& nets = isis->getNets();
            for (auto it = nets.cbegin(); it != nets.cend(); ++it) {
                // formatNET throws before the += takes place, so a failing NET leaves out
                // unchanged, with no half-written line, and the loop goes on to the next one.
                try {
                    out += QStringLiteral("\n net ") + IsisProtocol::formatNET(*it, isis->getSystemId());
                } catch (const std::exception&) {
                    // A NET without a system id has no text form; it is left out.
                }
            }
            // A level of zero or below adds no is-type line.
            if (isis->getLevel() > 0)
                out += QStringLiteral("\n is-type ") + isis->getDisplayLevel();
        }
    }
    return out;
}

// ---- access lists ----

QString ShowConfigCommand::buildAccessListEntry(const AccessListEntry& entry, bool standard)
{
    return entry.configText(standard);
}

QString ShowConfigCommand::getAccessLists(Config& settings)
{
    auto& lists = settings.getAccessLists();
    // No lists at all gives an empty text, without even the closing "!" line.
    if (lists.empty())
        return QString();
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QString text;
    for (const auto& list : lists) {
        if (!list)
            continue;
        const QString id = list->getId().value_or(QString());
        bool ok = false;
        // An id made only of digits can still be too large for qint64. Then ok becomes false, and
        // the list is treated as a named one.
        const qint64 number = digits.match(id).hasMatch() ? id.toLongLong(&ok) : 0;
        // Numbers 1 to 199 use the one-line form, which repeats the number before every entry. Any
        // other id, 2000 for instance, gets a heading like a name does, with its entries below it.
        const bool numbered = ok && number >= 1 && number <= 199;
        const bool standard = list->isStandardList();
        if (!numbered)
            text += (standard ? QStringLiteral("\nip access-list standard ") : QStringLiteral("\nip access-list extended "))
                + id;
        // Nothing is put between the number and the entry's text, so any separating blank has to
        // come from configText.
        for (const AccessListEntry& entry : list->getEntries())
            text += (numbered ? QStringLiteral("\naccess-list ") + id : QStringLiteral("\n"))
                + buildAccessListEntry(entry, standard);
    }
    return text + QStringLiteral("\n!\n");
}

// ---- address translation ----

QString ShowConfigCommand::getNatData(Config& settings)
{
    // A configuration without a translator gives an empty text. Otherwise pools come first, then
    // the inside source, outside source and inside destination rules, with each line ending in a
    // newline.
    NetworkAddressTranslator* nat = settings.getNat();
    if (!nat)
        return QString();
    QString text;
    const auto& pools = nat->getNatPool();
    // Each pool is read by position, two addresses and then the mask, so it has to hold three
    // elements.
    for (auto it = pools.cbegin(); it != pools.cend(); ++it)
        text += QStringLiteral("ip nat pool ") + it.key() + QLatin1Char(' ') + (*it)[0].toString() + QLatin1Char(' ')
            + (*it)[1].toString() + QStringLiteral(" netmask ") + (*it)[2].toString() + QLatin1Char('\n');
    // A null table becomes an empty list, so the loops need no check of their own. The list is
    // returned by value, and each range-for keeps that copy alive while it runs.
    const auto rows = [](QStringList* list) { return list ? *list : QStringList(); };
    for (const QString& entry : rows(nat->getInsideSourceTranslations(QStringLiteral("STATIC")))) {
        const QStringList f = entry.split(QLatin1Char('&'));
        text += QStringLiteral("ip nat inside source local ") + f.value(0) + QStringLiteral(" global ") + f.value(1)
            + QLatin1Char('\n');
    }
    for (const QString& entry : rows(nat->getInsideSourceTranslations(QStringLiteral("DYNAMIC")))) {
        const QStringList f = entry.split(QLatin1Char('&'));
        text += QStringLiteral("ip nat inside source list ") + f.value(0) + QLatin1Char(' ');
        // Four fields ending in "interface" make the second field a port name, and overload is
        // always added. Otherwise the second field is a pool, and a third field, whatever its
        // text, adds overload: "1&P1" gives "list 1 pool P1". The size is tested first so that
        // f[3] exists.
        if (f.size() == 4 && f[3] == QLatin1String("interface"))
            text += QStringLiteral("interface ") + f[1] + QStringLiteral(" overload");
        else
            text += QStringLiteral("pool ") + f.value(1) + (f.size() > 2 ? QStringLiteral(" overload") : QString());
        text += QLatin1Char('\n');
    }
    for (const QString& entry : rows(nat->getOutsideSourceTranslations(QStringLiteral("STATIC")))) {
        const QStringList f = entry.split(QLatin1Char('&'));
        text += QStringLiteral("ip nat outside source local ") + f.value(0) + QStringLiteral(" global ") + f.value(1)
            + QLatin1Char('\n');
    }
    for (const QString& entry : rows(nat->getOutsideSourceTranslations(QStringLiteral("DYNAMIC")))) {
        const QStringList f = entry.split(QLatin1Char('&'));
        text += QStringLiteral("ip nat outside source list ") + f.value(0) + QStringLiteral(" pool ") + f.value(1)
            + QLatin1Char('\n');
    }
    for (const QString& entry : rows(nat->getInsideDestinationTranslations(QStringLiteral("DYNAMIC")))) {
        const QStringList f = entry.split(QLatin1Char('&'));
        text += QStringLiteral("ip nat inside destination list ") + f.value(0) + QStringLiteral(" pool ") + f.value(1)
            + QLatin1Char('\n');
    }
    return text;
}

// ---- DHCP ----

QString ShowConfigCommand::getDhcp(Config& settings)
{
    // Excluded addresses come first, then the pools. Newlines are written only between items, so
    // the text ends without one.
    QString text;
    const auto& excluded = settings.getDhcpExcluded();
    const auto& pools = settings.getDhcpPools();
    for (auto it = excluded.cbegin(); it != excluded.cend(); ++it) {
        text += QStringLiteral("ip dhcp excluded-address ") + it.key();
        if (it->toString() != it.key())
            text += QLatin1Char(' ') + it->toString();
        // The last excluded line needs a newline only if a pool follows, because the pool block
        // starts directly with "!".
        if (std::next(it) != excluded.cend() || !pools.isEmpty())
            text += QLatin1Char('\n');
    }
    for (auto it = pools.cbegin(); it != pools.cend(); ++it) {
        const DhcpPoolEntry& pool = *it;
        text += QStringLiteral("!\nip dhcp pool ") + it.key();
        // Each pool option is optional and leaves no line when it isn't set, so a new pool shows
        // only its heading.
        if (pool.getNetworkNumber())
            text += QStringLiteral("\n   network ") + pool.getNetworkNumber()->toString() + QLatin1Char(' ')
                + (pool.getNetworkMask() ? pool.getNetworkMask()->toString() : QString());
        if (pool.getDefaultRouter())
            text += QStringLiteral("\n   default-router ") + pool.getDefaultRouter()->toString();
        if (pool.getDnsServer())
            text += QStringLiteral("\n   dns-server ") + pool.getDnsServer()->toString();
        if (pool.getDomainName())
            text += QStringLiteral("\n   domain-name ") + *pool.getDomainName();
        if (pool.getNetBiosNameServer())
            text += QStringLiteral("\n   netbios-name-server ") + pool.getNetBiosNameServer()->toString();
        if (std::next(it) != pools.cend())
            text += QLatin1Char('\n');
    }
    return text;
}

// ---- static routes and default networks ----

QString ShowConfigCommand::getRouteTable(Config& settings)
{
    // Collects the routes first, inactive before active, and turns them into text afterwards. The
    // shared pointers keep each route alive meanwhile.
    QList<std::shared_ptr<IPRoute>> routes;
    // Compares by content through equals, so a static route found in both tables is listed only
    // once.
    const auto add = [&routes](const std::shared_ptr<IPRoute>& route) {
        for (const auto& r : routes)
            if (r->equals(route.get()))
                return;
        routes.append(route);
    };
    for (const auto& route : settings.getInactiveRoutesTable())
        if (route)
            routes.append(route);
    // Only static routes belong in the configuration; others in the routing table are skipped.
    for (const auto& route : settings.getRoutingTable())
        if (route && route->isStatic())
            add(route);
    QString text;
    for (const auto& route : routes) {
        NodeInterface* exit = nullptr;
        // Only the first interface of the route is looked at, and it counts as the exit only if it
        // is a loopback.
        if (route->getInterfaces() && !route->getInterfaces()->isEmpty()) {
            NodeInterface* first = route->getInterfaces()->cbegin().value();
            if (dynamic_cast<LoopbackInterface*>(first))
                exit = first;
        }
        // A connected route without a loopback exit isn't listed. The rest are written with the
        // exit's display name, or with the next hop if there is no such exit.
        if (!exit && route->isConnected())
            continue;
        text += QStringLiteral("\nip route ") + route->getDestinationNetwork().toString() + QLatin1Char(' ')
            + route->getDestinationSubnet().toString() + QLatin1Char(' ')
            + (exit ? Router2600::getInterfaceDisplayName(exit->getName()).value_or(exit->getName())
                    : (route->getNextHop() ? route->getNextHop()->toString() : QString()));
    }
    return text;
}

QString ShowConfigCommand::getDefaultNetworks(Config& settings)
{
    // Each line starts with a newline and the last has none after it, as in getRouteTable.
    QString text;
    for (const QString& network : settings.getDefaultNetworks())
        text += QStringLiteral("\nip default-network ") + network;
    return text;
}

}  // namespace kv
