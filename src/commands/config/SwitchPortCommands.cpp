/*
 * Carries out switch commands for VLAN membership, trunking, port security, spanning tree and
 * fixed MAC addresses. Port settings are kept on the interface object, bridge priority in a VLAN's
 * spanning-tree data, and MAC entries in the running config's table, which the port secure limit
 * is also checked against. Commands pick their form from the number of words and the first letters
 * of some of them, and the leading "no" shifts the word positions by one. Input is checked before
 * anything is stored, and announce follows the change.
 */
#include "commands/config/SwitchPortCommands.h"

#include "modes/ModeContext.h"
#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/switch/SpanningTreeProtocol.h"
#include "network/switch/Switch.h"
#include "parser/ParserException.h"
#include "util/Clock.h"

#include <stdexcept>

namespace kv {

namespace {

// Throws for a null node as well as for a device of another kind, since the cast gives null for
// both.
Switch& theSwitch(Node* node)
{
    auto* device = dynamic_cast<Switch*>(node);
    if (!device)
        throw std::invalid_argument("the command belongs to a switch");
    return *device;
}

// The session's port as a Fast Ethernet port, or none.
FastEthernetInterface* fastPort(Node* node, const ModeContext& context)
{
    // A null node, a mode without a port name, an unknown name and a port of another class all end
    // in nullptr, so callers need one test only.
    const auto name = context.getModeDataAsString();
    return node && name ? dynamic_cast<FastEthernetInterface*>(node->getInterface(*name)) : nullptr;
}

// For commands that treat a missing Fast Ethernet port as an error; those that quietly do nothing
// call fastPort themselves.
FastEthernetInterface& requireFastPort(Node* node, const ModeContext& context)
{
    FastEthernetInterface* port = fastPort(node, context);
    if (!port)
        throw std::invalid_argument("the mode names no Fast Ethernet port");
    return *port;
}

// Only the word is raised to upper case, so the letter must be passed as a capital. An empty word
// never matches.
bool startsWith(const QString& word, char letter)
{
    return word.toUpper().startsWith(QLatin1Char(letter));
}

// The position is printed as given, and callers count from 0: in "1,x" the x is character #2.
QString badCharacter(int position, QChar c)
{
    return QStringLiteral("Command rejected: Bad VLAN list - character #") + QString::number(position)
        + QStringLiteral(" is a non-numeric\ncharacter ('") + c + QStringLiteral("').\n");
}

}  // namespace

// ---- 2950 and 3550 ports ----

std::unique_ptr<OutputData> SwitchportAccessVlanCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    FastEthernetInterface* port = fastPort(node, context);
    if (!port)
        return empty();
    // VLAN 1 is the value the no form falls back to; otherwise the number is the fourth word of
    // "switchport access vlan N".
    port->setVlanId(isNoForm(args) ? 1 : getInt(args, 3));
    announce(node);
    return empty();
}

QString SwitchportModeCommand::getMode(const QStringList& args)
{
    // Tested first, because with a leading "no" the word at index 2 would be "mode" and not the
    // mode asked for.
    if (isNo(args.value(0)))
        return QString(FastEthernetInterface::TRUNK_DESIRABLE);
    if (startsWith(wordAt(args, 2), 'A'))
        return QString(FastEthernetInterface::TRUNK_OFF);
    if (startsWith(wordAt(args, 2), 'D'))
        return QString(FastEthernetInterface::TRUNK_DESIRABLE);
    // Words that begin with neither A nor D, such as "trunk", end here.
    return QString(FastEthernetInterface::TRUNK_ON);
}

std::unique_ptr<OutputData> SwitchportModeCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (FastEthernetInterface* port = fastPort(node, context)) {
        port->setTrunkMode(getMode(args));
        announce(node);
    }
    return empty();
}

std::optional<QString> SwitchportTrunkAllowedCommand::checkForBadChars(const QString& list)
{
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        // QChar::isDigit also accepts digits of other scripts, so the limit of 128 keeps the list
        // to 0 to 9.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char(','))
            return badCharacter(i, c);
    }
    return std::nullopt;
}

// Turns "1-5,9" into (1,5) and (9,9); a single VLAN becomes a pair with equal ends. The first bad
// piece drops all pairs gathered so far. An empty result alone does not mean failure, since an
// empty list gives one too: callers must look at the refusal, which is cleared on success. A null
// refusal pointer is allowed.
QList<QPair<int, int>> SwitchportTrunkAllowedCommand::parseRanges(const QString& list, QString* refusal)
{
    QList<QPair<int, int>> ranges;
    const auto fail = [&](const QString& text) {
        if (refusal)
            *refusal = text;
        return QList<QPair<int, int>>();
    };
    const QString prefix = QStringLiteral("Command rejected: Bad VLAN list - character #");
    // Empty pieces are skipped, so "3,,5" reads like "3,5".
    for (const QString& piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int start = list.indexOf(piece);
        bool lowOk = false;
        bool highOk = false;
        const int dash = piece.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const int number = piece.toInt(&lowOk);
            if (!lowOk)
                return fail(badCharacter(start, list.at(start)));
            ranges.append({number, number});
            continue;
        }
        // A piece that starts with a dash has no lower end, which the message reports as VLAN 0:
        // "5,-7" is refused at character #2.
        if (dash == 0)
            return fail(prefix + QString::number(start)
                + QStringLiteral(" is a hypen deliminting\n a VLAN number (0) out of the range 1 to 1005.\n"));
        // Must precede the conversions below: in "1-5-9" the upper part would be "5-9", which is
        // no number and would get the bad character message. Here it is refused at character #3.
        const int second = piece.indexOf(QLatin1Char('-'), dash + 1);
        if (second >= 0)
            return fail(
                prefix + QString::number(start + second) + QStringLiteral(" is the second hypen in a range.\n"));
        const int low = piece.left(dash).toInt(&lowOk);
        const int high = piece.mid(dash + 1).toInt(&highOk);
        if (!lowOk || !highOk)
            return fail(badCharacter(start, list.at(start)));
        // Equal ends are refused as well, so "5-5" fails while "5" passes. For "9-4" the message
        // points at character #1, the dash, and names 4 as the end and 9 as the start.
        if (low >= high)
            return fail(prefix + QString::number(start + dash) + QStringLiteral(" (EOL) delimits a VLAN\nnumber (")
                + QString::number(high) + QStringLiteral(") end of range not larger than the start of range (")
                + QString::number(low) + QStringLiteral(").\n"));
        ranges.append({low, high});
    }
    if (refusal)
        refusal->clear();
    return ranges;
}

void SwitchportTrunkAllowedCommand::excludeRange(int low, int high, FastEthernetInterface& port)
{
    // Both ends are included: 10 and 12 exclude VLANs 10, 11 and 12.
    for (int vlan = low; vlan <= high; ++vlan)
        port.excludeVlan(vlan);
}

std::unique_ptr<OutputData> SwitchportTrunkAllowedCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    FastEthernetInterface* port = fastPort(node, context);
    if (!port)
        return empty();
    const QString& list = wordAt(args, 5);
    // Characters are checked first, then the shape of the ranges. The port is touched only once
    // the entire list has passed, so "5,9-4" does not exclude VLAN 5 either.
    if (const auto bad = checkForBadChars(list))
        return text(*bad);
    QString refusal;
    const auto ranges = parseRanges(list, &refusal);
    if (!refusal.isEmpty())
        return text(refusal);
    for (const auto& [low, high] : ranges)
        excludeRange(low, high, *port);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> SwitchportTrunkEncapsulationCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    FastEthernetInterface* port = fastPort(node, context);
    if (!port)
        return empty();
    if (isNoForm(args)) {
        // The default encapsulation may return only while the trunk mode is off or desirable; a
        // port set to trunk on is refused and keeps its setting.
        const QString& mode = port->getTrunkMode();
        if (mode != QLatin1String(FastEthernetInterface::TRUNK_OFF)
            && mode != QLatin1String(FastEthernetInterface::TRUNK_DESIRABLE))
            return text(QStringLiteral("Command rejected: A port which is configured to trunk mode can not be "
                                       "configured to negotiate\nthe encapsulation.\n"));
        port->setTrunkEncapsulation(QString(FastEthernetInterface::TRUNK_ENCAP_DEFAULT));
        announce(node);
        return empty();
    }
    // Other encapsulation words are passed over without a message or a change.
    if (wordAt(args, 3).compare(QLatin1String("dot1q"), Qt::CaseInsensitive) != 0)
        return empty();
    // Leaves before the messages below, so a repeated command does not show the line going down
    // and up again.
    if (port->getTrunkEncapsulation() == QString(FastEthernetInterface::TRUNK_ENCAP_8021Q))
        return empty();
    port->setTrunkEncapsulation(QString(FastEthernetInterface::TRUNK_ENCAP_8021Q));
    announce(node);
    // Keeps what follows the first slash, "7" for F0/7, because the message text already ends in
    // "FastEthernet0/".
    const QString number = context.getModeDataAsString().value_or(QString()).section(QLatin1Char('/'), 1);
    const QString line = QStringLiteral(": %LINEPROTO-5-UPDOWN: Line protocol on Interface FastEthernet0/") + number;
    const QString delays = buildDelays(4, QString());
    return text(delays + getDateString(QStringLiteral("HH:mm:ss"), Clock::currentTimeMillis()) + line
        + QStringLiteral(", changed state\nto down\n") + delays
        + getDateString(QStringLiteral("HH:mm:ss"), Clock::currentTimeMillis()) + line
        + QStringLiteral(", changed state to up"));
}

std::unique_ptr<OutputData> SwitchportPortSecurityCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    FastEthernetInterface& port = requireFastPort(node, context);
    // The number of words tells the bare command from the longer forms: 2 words for "switchport
    // port-security", 3 with a leading "no".
    const int w = args.size();
    if (isNoForm(args)) {
        // The sticky form is tested before the general M case, because "mac-address sticky" and
        // "maximum" share their first letter; the other way round, removing sticky would reset the
        // address limit instead.
        if (w == 3)
            port.setSecurityEnabled(false);
        else if (startsWith(wordAt(args, 3), 'V'))
            return empty();
        else if (w == 5 && startsWith(wordAt(args, 3), 'M') && startsWith(wordAt(args, 4), 'S'))
            port.setSecurityMacAddrSticky(false);
        else if (startsWith(wordAt(args, 3), 'M'))
            port.setMaximumSecureAddresses(NodeInterface::DEFAULT_MAX_SECURE_ADDRESSES);
        announce(node);
        return empty();
    }
    if (w == 2) {
        // Security can be switched on only while trunking is off, the value that "switchport mode
        // access" stores, so a port in another mode needs that command first.
        if (port.getTrunkMode() != QLatin1String(FastEthernetInterface::TRUNK_OFF))
            return text(QStringLiteral("Command rejected: Not eligible for secure port.\n"));
        port.setSecurityEnabled(true);
    } else if (startsWith(wordAt(args, 2), 'V')) {
        // The violation words are accepted but change nothing on the port, so nothing is
        // announced.
        return empty();
    } else if (w == 4 && startsWith(wordAt(args, 2), 'M') && startsWith(wordAt(args, 3), 'S')) {
        // As in the no form, this has to come before the plain M case, which reads the next word
        // as a number.
        port.setSecurityMacAddrSticky(true);
    } else if (startsWith(wordAt(args, 2), 'M')) {
        port.setMaximumSecureAddresses(getInt(args, 3));
    }
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> SpanningTreeCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    FastEthernetInterface& port = requireFastPort(node, context);
    if (isNoForm(args)) {
        port.setPortFast(false);
        announce(node);
        return empty();
    }
    // Stored whatever the trunk mode is; the text below tells the user that it takes effect only
    // when the port is not trunking.
    port.setPortFast(true);
    announce(node);
    return text(QStringLiteral("%Warning: portfast should only be enabled on ports connected to a single\n"
                               " host. Connecting hubs, concentrators, switches, bridges, etc... to this\n"
                               " interface  when portfast is enabled, can cause temporary bridging loops.\n"
                               " Use with CAUTION\n\n%Portfast has been configured on FastEthernet")
        + port.getName().mid(1) + QStringLiteral(" but will only\n")
        + QStringLiteral(" have effect when the interface is in a non-trunking mode.\n"));
}

// ---- 1900 ports ----

QString TrunkCommand::getMode(const QStringList& args)
{
    // A, D and N settle the mode by first letter, but "on" and "off" share theirs, so "on" is
    // compared as a full word. What is left over, including a lone "o", means off.
    const QString& word = wordAt(args, 1);
    if (startsWith(word, 'A'))
        return QString(FastEthernetInterface::TRUNK_AUTO);
    if (startsWith(word, 'D'))
        return QString(FastEthernetInterface::TRUNK_DESIRABLE);
    if (startsWith(word, 'N'))
        return QString(FastEthernetInterface::TRUNK_NONEGOTIATE);
    if (word.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        return QString(FastEthernetInterface::TRUNK_ON);
    return QString(FastEthernetInterface::TRUNK_OFF);
}

std::unique_ptr<OutputData> TrunkCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (FastEthernetInterface* port = fastPort(node, context)) {
        port->setTrunkMode(getMode(args));
        announce(node);
    }
    return empty();
}

// Walks the whole table, as it is keyed by address and not by port. Port names are compared
// exactly, so pass the name as the port itself gives it.
int PortSecureCommand::countDynamicEntries(const QMap<QString, MacAddressTableEntry>& table, const QString& port)
{
    int count = 0;
    for (const auto& entry : table)
        if (entry.isDynamic() && entry.getDestinationPort() == port)
            ++count;
    return count;
}

std::unique_ptr<OutputData> PortSecureCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Switch& device = theSwitch(node);
    // Uses the general port type, so the command is not limited to Fast Ethernet ports.
    NodeInterface& port = currentPort(node, context);
    const int w = args.size();
    const bool no = isNoForm(args);
    if (!no && w == 2) {
        // The bare command sets security and sticky learning together, and its no form clears
        // both.
        port.setSecurityEnabled(true);
        port.setSecurityMacAddrSticky(true);
    } else if (no && w == 3) {
        port.setSecurityEnabled(false);
        port.setSecurityMacAddrSticky(false);
    } else if (!no && w == 4 && startsWith(wordAt(args, 2), 'M')) {
        const int maximum = getInt(args, 3);
        // The limit may equal the number of dynamic entries but not fall below it: with 5 learnt
        // on the port, 5 is accepted and 4 is refused. Static entries do not count.
        if (maximum < countDynamicEntries(device.getRunningConfig()->getMacAddressTable(), port.getName()))
            return text(
                QStringLiteral("Error: Address table size cannot be smaller than current number of addresses.\n"));
        port.setMaximumSecureAddresses(maximum);
    } else if (no && w == 5 && startsWith(wordAt(args, 3), 'M')) {
        port.setMaximumSecureAddresses(NodeInterface::DEFAULT_MAX_SECURE_ADDRESSES);
    } else {
        // Other word counts change nothing, so they leave without an announcement.
        return empty();
    }
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> VlanMembershipCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    // Called only for its check, which throws when the node is no switch; the result is not
    // needed.
    theSwitch(node);
    auto* port = dynamic_cast<EthernetInterface*>(&currentPort(node, context));
    if (!port)
        throw std::invalid_argument("the mode names no Ethernet port");
    // The number is the third word of "vlan-membership static N", and the no form puts the port
    // back in VLAN 1.
    port->setVlanId(isNoForm(args) ? 1 : getInt(args, 2));
    announce(node);
    return empty();
}

// ---- switch-wide ----

std::unique_ptr<OutputData> SpanningTreeVlanCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Switch& device = theSwitch(node);
    constexpr int defaultPriority = 32768;
    if (isNoForm(args)) {
        // The VLAN is word 3 here but word 2 in the positive form, because of the leading "no".
        const int vlan = getInt(args, 3);
        // A VLAN that the switch lacks, or one without spanning-tree data, is passed over without
        // a message, though the command is still announced.
        if (device.getVlan(vlan))
            if (auto* data = device.getSpanningTreeProtocol().getData(vlan))
                data->setSwitchPriority(defaultPriority);
        announce(node);
        return empty();
    }
    const int vlan = getInt(args, 2);
    const int priority = getInt(args, 4);
    // 8192 passes, being twice 4096. 5000 gets the text about increments, while 100000, also no
    // multiple but six digits long, is treated as invalid input and throws with a position in the
    // command line.
    if (priority % 4096 != 0) {
        if (QString::number(priority).size() > 5)
            throw InvalidInputException(getCommandLineLength(args, 4));
        return text(QStringLiteral("% Bridge Priority must be in increments of 4096.\n"));
    }
    // Without spanning-tree data for the VLAN there is nowhere to store the priority, so nothing
    // is changed or announced.
    if (auto* data = device.getSpanningTreeProtocol().getData(vlan)) {
        data->setSwitchPriority(priority);
        announce(node);
    }
    return empty();
}

namespace {

// The port name of a typed interface: the kind's letter, "0/" and the
// number, written as the device names its port (fastethernet 0/07 is F0/7).
QString portName(const Switch& device, QChar letter, const QString& slotText)
{
    // Only the part after the last slash counts, so "0/07", "fastethernet0/7" and "7" all give
    // number 7. Going through an integer drops leading zeros.
    bool ok = false;
    const int number = slotText.section(QLatin1Char('/'), -1).toInt(&ok);
    const QString typed = QString(letter) + QStringLiteral("0/") + slotText.section(QLatin1Char('/'), -1);
    if (!ok)
        return typed;
    const QString name = QString(letter) + QStringLiteral("0/") + QString::number(number);
    // If the device has no port of the tidied name, the typed form is returned, so a result need
    // not name an existing port.
    return device.getInterface(name) ? name : typed;
}

}  // namespace

// Follows the cable from the named port to the device at its other end and compares that device's
// address. A missing port, no cable, no far end or a device without an address all answer false.
bool MacAddressTableCommand::convertToDynamic(Switch& device, const MacAddress& address, const QString& port)
{
    NodeInterface* own = device.getInterface(port);
    if (!own || !own->getConnection())
        return false;
    NodeInterface* far = own->getConnection()->getOtherEnd(&device);
    const auto mac = far && far->getNode() ? far->getNode()->getMACAddress() : std::nullopt;
    return mac && *mac == address;
}

std::unique_ptr<OutputData> MacAddressTableCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Switch& device = theSwitch(node);
    // Held by reference, so that insert and remove below change the running config itself.
    auto& table = device.getRunningConfig()->getMacAddressTable();
    const bool no = isNoForm(args);
    // Added to each word index, so one set of positions serves both the plain and the no form.
    const int k = no ? 1 : 0;
    const bool is1900 = node->getModel() == NodeModel::Switch1900;
    const MacAddress address(wordAt(args, 2 + k));
    QString port;
    int vlan = 1;
    if (is1900) {
        if (!startsWith(wordAt(args, 1 + k), 'P'))
            return empty();
        // The first letter of the interface word starts the port name. "ethernet 0/1" takes two
        // words, making 5 in all, and the slot is word 4; "ethernet0/1" is a single word that
        // holds both.
        const QChar letter = wordAt(args, 3 + k).toUpper().at(0);
        port = portName(device, letter, args.size() == 5 + k ? wordAt(args, 4 + k) : wordAt(args, 3 + k));
    } else {
        vlan = getInt(args, 4 + k);
        // Five words, as in "mac-address-table static A vlan N", name no interface. With one there
        // are 8 words for "fastethernet 0/7", the slot being word 7, or 7 words for
        // "fastethernet0/7", where word 6 holds it all.
        if (args.size() == 5 + k) {
            // Without the interface words the entry of that address and VLAN goes, on whatever port.
            const auto it = table.constFind(address.toString());
            if (it == table.cend() || !it->isStatic() || it->getVlan() != vlan)
                return text(QStringLiteral("MAC address could not be removed\nAddress not found\n"));
            // Taken from the entry found, so that the comparison further down is made against a
            // complete entry.
            port = it->getDestinationPort();
        } else {
            port = portName(device, QLatin1Char('F'), args.size() == 8 + k ? wordAt(args, 7 + k) : wordAt(args, 6 + k));
        }
    }
    const MacAddressTableEntry entry(address, MacAddressTableEntry::STATIC, port, vlan);
    if (!no) {
        // The map holds one entry per key, so this replaces an entry already stored under it, a
        // dynamic one included.
        table.insert(entry.getKey(), entry);
        announce(node);
        return empty();
    }
    const auto it = table.constFind(entry.getKey());
    // Sharing the key is not enough: the stored entry must equal the typed one, or the removal is
    // refused and the table stays as it is.
    if (it == table.cend() || !it->equals(entry))
        return text(is1900 ? QStringLiteral("Error: Address not found\n")
                           : QStringLiteral("MAC address could not be removed\nAddress not found\n"));
    // If the address belongs to the device cabled to that port, the entry stays in the table as a
    // dynamic one under the same key; otherwise it goes. The iterator must not be used after
    // either change.
    if (convertToDynamic(device, address, port))
        table.insert(entry.getKey(), MacAddressTableEntry(address, MacAddressTableEntry::DYNAMIC, port, vlan));
    else
        table.remove(entry.getKey());
    announce(node);
    return empty();
}

}  // namespace kv
