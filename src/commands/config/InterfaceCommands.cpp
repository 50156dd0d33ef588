/*
 * Selects a port, VLAN or loopback and then changes its address, description or shutdown state.
 * InterfaceCommand turns the typed words into a short name, switches the session's mode and leaves
 * the name in upper case as mode data; later commands read it back from the ModeContext to find
 * their target. Address changes go to the sub-interface, VLAN, switch or port the mode points at,
 * and on a router running OSPF they are followed by an election. ShutdownVlan1Command stands apart
 * and only sets a flag in the running configuration.
 */
#include "commands/config/InterfaceCommands.h"

#include "commands/show/ShowInterfaceCommand.h"
#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch.h"
#include "util/Clock.h"

#include <climits>
#include <stdexcept>

namespace kv {

namespace {

// The number of a word from its first digit on ("vlan01" gives 1); none when
// the word has no digit after its first character.
std::optional<qint64> numberFromDigit(const QString& word)
{
    // Everything from the first digit on must convert: "vlan10a" yields "10a" and throws instead
    // of giving 10. A number too large for 64 bits throws as well.
    for (int i = 1; i < word.size(); ++i) {
        if (word.at(i).isDigit()) {
            bool ok = false;
            const qint64 n = word.mid(i).toLongLong(&ok);
            if (!ok)
                throw std::invalid_argument("not a number");
            return n;
        }
    }
    return std::nullopt;
}

// The number after the last "/" of a selection; throws when it does not convert.
qint64 numberAfterSlash(const QString& indicator, bool wide)
{
    bool ok = false;
    // Without a slash lastIndexOf() gives -1, so the whole text is tried. A bare "vlan" or
    // "LOOPBACK" therefore throws, which is how execute() notices a selection without a number.
    const QString digits = indicator.mid(indicator.lastIndexOf(QLatin1Char('/')) + 1);
    const qint64 n = wide ? digits.toLongLong(&ok) : digits.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("not a number");
    return n;
}

}  // namespace

// ---- interface ----

QString InterfaceCommand::getInterfaceIndicator(const QStringList& args, int argIdx)
{
    // The first letter alone decides the kind of port, so "fa", "fast" and "fastethernet" all
    // become "f". args.value() gives an empty string past the end instead of failing.
    const QString w = args.value(argIdx).toLower();
    const bool hasNext = argIdx + 1 < args.size();
    QString out;
    if (w.startsWith(QLatin1Char('f')))
        out += QLatin1Char('f');
    if (w.startsWith(QLatin1Char('s')))
        out += QLatin1Char('s');
    if (w.startsWith(QLatin1Char('e')))
        out += QLatin1Char('e');
    if (w.startsWith(QLatin1Char('v')) || w.startsWith(QLatin1Char('l'))) {
        const bool vlan = w.startsWith(QLatin1Char('v'));
        out += vlan ? QStringLiteral("vlan") : QStringLiteral("LOOPBACK");
        if (hasNext) {
            // A loopback number is named by its value, so "loopback 007" and
            // "loopback7" select the same port.
            bool ok = false;
            // A word that does not convert is kept as typed; execute() refuses it later through
            // numberAfterSlash().
            const qint64 n = wordAt(args, argIdx + 1).toLongLong(&ok);
            out += QLatin1Char('/') + (ok && !vlan ? QString::number(n) : wordAt(args, argIdx + 1));
        } else if (const auto n = numberFromDigit(w)) {
            // A VLAN number is a 32-bit value, a loopback number a 64-bit one.
            if (vlan && (*n < INT_MIN || *n > INT_MAX))
                throw std::invalid_argument("not a number");
            out += QLatin1Char('/') + QString::number(*n);
        }
        return out;
    }
    // Covers both spellings: "fastethernet0/1" is cut at "0/" and gives "f0/1", while
    // "fastethernet 0/1" takes the next word and gives the same.
    const int at = static_cast<int>(w.indexOf(QLatin1String("0/")));
    if (at >= 0)
        out += w.mid(at);
    else if (hasNext)
        out += wordAt(args, argIdx + 1);
    // Likewise a sub-interface number: "0/0.010" is sub-interface 10 of 0/0.
    const qsizetype dot = out.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        bool ok = false;
        const qulonglong n = out.mid(dot + 1).toULongLong(&ok);
        if (ok)
            out = out.left(dot + 1) + QString::number(n);
    }
    return out;
}

std::unique_ptr<OutputData> InterfaceCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    const int argIdx = isNoForm(args) ? 2 : 1;
    if (argIdx == 2)
        return empty();
    QString indicator;
    try {
        indicator = getInterfaceIndicator(args, argIdx);
    } catch (const std::exception&) {
        return empty();
    }
    // Only the mode data is in upper case. The tests below need the indicator as built, where a
    // lower-case letter marks a port or VLAN and upper-case "LOOPBACK" a loopback.
    const QString upper = indicator.toUpper();
    auto select = [&](int code) {
        context.change(code);
        context.setModeData(upper);
    };

    if (indicator.indexOf(QLatin1Char('.')) > 0) {
        // The sub-interface is made before the mode changes, so a selection
        // without a parent port leaves the session where it was.
        auto* device = dynamic_cast<AbstractNode*>(node);
        try {
            if (!device || !device->getOrCreateSubInterface(upper))
                return empty();
        } catch (const std::exception&) {
            return empty();
        }
        if (indicator.startsWith(QLatin1Char('s')))
            select(ModeConstants::MODE_CHANGE_SUB_INTERFACE_S);
        else if (indicator.startsWith(QLatin1Char('f')))
            select(ModeConstants::MODE_CHANGE_SUB_INTERFACE_F);
        return empty();
    }
    if (indicator.startsWith(QLatin1Char('s'))) {
        select(ModeConstants::MODE_CHANGE_INTERFACE_S);
    } else if (indicator.startsWith(QLatin1Char('f'))) {
        select(ModeConstants::MODE_CHANGE_INTERFACE_F);
    } else if (indicator.startsWith(QLatin1Char('e'))) {
        select(ModeConstants::MODE_CHANGE_INTERFACE_E);
    } else if (indicator.startsWith(QLatin1Char('v'))) {
        // Converted before select(), so a bad number leaves the session in its old mode.
        int number = 0;
        try {
            number = static_cast<int>(numberAfterSlash(indicator, false));
        } catch (const std::exception&) {
            return empty();
        }
        select(ModeConstants::MODE_CHANGE_INTERFACE_V);
        if (auto* sw = dynamic_cast<Switch*>(node); sw && !sw->getVlan(number))
            sw->addVlan(number, std::nullopt);
    } else if (indicator.startsWith(QLatin1String("LOOPBACK"))) {
        // Called only for its exception, the value being unused. It reads 64 bits, so loopback
        // 3000000000 is accepted although it does not fit an int.
        try {
            numberAfterSlash(upper, true);
        } catch (const std::exception&) {
            return empty();
        }
        select(ModeConstants::MODE_CHANGE_INTERFACE_L);
        // An existing loopback keeps its address and state.
        if (node && node->getRunningPorts() && !node->getRunningPorts()->getInterface(upper))
            node->getRunningPorts()->add(std::make_unique<LoopbackInterface>(upper, node));
    }
    return empty();
}

// ---- ip address ----

namespace {

// Octet by octet: the overlap check runs over every port at every typed address.
Address networkOf(const Address& address, const Address& mask) { return Address::getNetwork(address, mask); }

bool isBadPair(const Address& address, const Address& mask)
{
    static const Address allOnes(QStringLiteral("255.255.255.255"));
    return networkOf(address, mask) == address || Address::getBroadcast(address, mask) == address
        || mask == Address::ZERO_ADDRESS || mask == allOnes
        || Address::addressToBits(mask).contains(QLatin1String("01"));
}

// Gives -1 when the mode data names no VLAN, and 10 for "VLAN/10". Callers test for more than 1,
// so on a switch VLAN 1 falls through to the switch's own address.
int vlanOf(const ModeContext& context)
{
    const QString data = context.getModeDataAsString().value_or(QString());
    if (!data.startsWith(QLatin1String("VLAN")))
        return -1;
    return static_cast<int>(numberAfterSlash(data, false));
}

// The switch's VLAN, added without a name when missing; a VTP client adds none.
Vlan& vlanOfSwitch(Node* node, int number)
{
    auto* sw = dynamic_cast<Switch*>(node);
    if (!sw)
        throw std::invalid_argument("VLAN interfaces belong to switches");
    if (!sw->getVlan(number))
        sw->addVlan(number, std::nullopt);
    Vlan* vlan = sw->getVlan(number);
    if (!vlan)
        throw std::invalid_argument("the switch has no such VLAN");
    return *vlan;
}

// Pending router ids of the loopbacks, one dotted address per entry.
QStringList pendingRouterIds(const Config& config)
{
    // Empty text is handled apart because split() would turn it into a list with one empty entry.
    const QString text = config.getString(Node::PENDING_RIDS).value_or(QString()).trimmed();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

// A port that takes an address joins the elections as they stand; one that
// loses it leaves the others to elect again.
void ospfStep(Node* node, NodeInterface* port, bool joins)
{
    // Does nothing unless the port exists and the node is a router that runs OSPF, has area 0 and
    // belongs to a network. Callers may therefore pass a null port or a switch.
    auto* router = dynamic_cast<Router*>(node);
    if (port && router && router->isOspfRunning() && router->hasOspfArea(0) && router->getNetwork())
        router->getNetwork()->startOspfElectionProcess(joins);
}

}  // namespace

std::optional<QString> IPAddressCommand::isOverlap(
    const Router& router, const Address& address, const Address& mask, const QString& modeData)
{
    const Address network = networkOf(address, mask);
    // Octet by octet, the names last: a router may hold thousands of ports.
    const auto onNetwork = [&network](const Address& a, const Address& m) {
        return (a.getOct4() & m.getOct4()) == network.getOct4() && (a.getOct3() & m.getOct3()) == network.getOct3()
            && (a.getOct2() & m.getOct2()) == network.getOct2() && (a.getOct1() & m.getOct1()) == network.getOct1();
    };
    for (NodeInterface* port : router.getInterfaces()) {
        const IPConfig& config = port->getIPConfig();
        const auto& a = config.getIPAddress();
        const auto& m = config.getSubnetMask();
        // Ports without a full pair are skipped, and so is the port being configured, or typing
        // its present address again would report an overlap with itself.
        if (!a || !m || !onNetwork(*a, *m) || port->getName() == modeData)
            continue;
        return QStringLiteral("% ") + network.toString() + QStringLiteral(" overlaps with ")
            + Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName()) + QStringLiteral("\n");
    }
    return std::nullopt;
}

// The target is chosen by the same chain of tests as in execute(), so that "no ip address" clears
// what "ip address" set; a change to one chain belongs in the other too. On a switch, modes other
// than a sub-interface or a VLAN above 1 reach the switch's own address.
void IPAddressCommand::removeIpAddress(Node* node, ModeContext& context)
{
    const QString data = context.getModeDataAsString().value_or(QString());
    NodeInterface* port = node->getInterface(data);
    if (context.isSubInterfaceMode()) {
        currentSubInterface(node, context).getIPConfig().setIPAddress(std::nullopt, std::nullopt);
    } else if (const int vlan = vlanOf(context); vlan > 1) {
        vlanOfSwitch(node, vlan).setIpConfig(std::nullopt, std::nullopt);
        announce(node);
    } else if (auto* sw = dynamic_cast<Switch*>(node)) {
        sw->getIPConfig().setIPAddress(std::nullopt);
        sw->getIPConfig().setSubnetMask(std::nullopt);
    } else {
        if (!port)
            throw std::invalid_argument("the mode names no port of the device");
        // Copied before the address is cleared, since the pending router ids below are searched
        // for it.
        const auto primary = port->getIPConfig().getIPAddress();
        port->getIPConfig().setIPAddress(std::nullopt, std::nullopt);
        port->getSecondaryIPConfig().setIPAddress(std::nullopt, std::nullopt);
        Config* config = node->getRunningConfig();
        if (primary && dynamic_cast<LoopbackInterface*>(port) && config->contains(Node::PENDING_RIDS)) {
            QStringList ids = pendingRouterIds(*config);
            ids.removeOne(primary->toString());
            config->put(Node::PENDING_RIDS, ids.join(QLatin1Char(',')));
        }
    }
    ospfStep(node, port, false);
}

std::unique_ptr<OutputData> IPAddressCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (!node)
        throw std::invalid_argument("no device");
    // Handled before the word count, because "no ip address" has only three words.
    if (isNoForm(args)) {
        removeIpAddress(node, context);
        return empty();
    }
    if (args.size() < 4)
        throw std::out_of_range("ip address needs an address and a mask");
    const QString data = context.getModeDataAsString().value_or(QString());
    NodeInterface* port = node->getInterface(data);
    const Address address(wordAt(args, 2));
    const Address mask(wordAt(args, 3));
    const bool loopback = dynamic_cast<LoopbackInterface*>(port) != nullptr;

    // Loopbacks are exempt, so one can take a host mask of 255.255.255.255.
    if (!loopback && isBadPair(address, mask)) {
        ospfStep(node, port, false);
        return text(QStringLiteral("Bad mask/") + QString::number(mask.getShorthand()) + QStringLiteral(" for address ")
            + address.toString() + QStringLiteral("\n"));
    }
    // Runs before any address is written, so an overlap leaves the port's old address in place.
    // Only routers are checked.
    if (const auto* router = dynamic_cast<const Router*>(node)) {
        if (const auto overlap = isOverlap(*router, address, mask, data))
            return text(*overlap);
    }

    if (context.isSubInterfaceMode()) {
        currentSubInterface(node, context).getIPConfig().setIPAddress(address, mask);
    } else if (const int vlan = vlanOf(context); vlan > 1) {
        vlanOfSwitch(node, vlan).setIpConfig(address, mask);
        announce(node);
    } else if (auto* sw = dynamic_cast<Switch*>(node)) {
        sw->getIPConfig().setIPAddress(address);
        sw->getIPConfig().setSubnetMask(mask);
    } else {
        if (!port)
            throw std::invalid_argument("the mode names no port of the device");
        // A fifth word sends the pair to the secondary address and leaves the primary one as it
        // is.
        if (args.size() == 5)
            port->getSecondaryIPConfig().setIPAddress(address, mask);
        else
            port->getIPConfig().setIPAddress(address, mask);
        if (loopback) {
            // Appended to the text as it stands: split and joined again, it would cost as much as all the ids.
            Config* config = node->getRunningConfig();
            const QString ids = config->getString(Node::PENDING_RIDS).value_or(QString()).trimmed();
            config->put(Node::PENDING_RIDS, ids.isEmpty() ? address.toString() : ids + u',' + address.toString());
        }
    }
    ospfStep(node, port, true);
    return empty();
}

// ---- description ----

std::unique_ptr<OutputData> DescriptionCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = currentPort(node, context);
    if (isNoForm(args)) {
        port.setDescription(std::nullopt);
        return empty();
    }
    QString description = args.mid(1).join(QLatin1Char(' '));
    // Blanks and control characters go at both ends.
    int start = 0;
    int end = static_cast<int>(description.size());
    // Everything up to the space character counts as blank here, control characters included;
    // blanks inside the text stay. The second loop stops at start, so text made only of blanks
    // ends up empty instead of giving a negative length.
    while (start < end && description.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && description.at(end - 1).unicode() <= 0x20)
        --end;
    port.setDescription(description.mid(start, end - start));
    return empty();
}

// ---- shutdown ----

QString ShutdownCommand::createOutput(const QString& portName, bool up, bool linkUp, bool protocolChanged) const
{
    auto now = [] { return Clock::currentDateTime().toString(QStringLiteral("HH:mm:ss")); };
    // A port being shut reads "administratively down" whatever linkUp says. A port brought up
    // reads "up" or "down" by its link, so "no shutdown" can still report down.
    const QString state = !up ? QStringLiteral(", changed state to administratively down")
        : linkUp              ? QStringLiteral(", changed state to up")
                              : QStringLiteral(", changed state to down");
    const QString protocol = up ? QStringLiteral(", changed state to up") : QStringLiteral(", changed state to down");
    QString out = now() + QStringLiteral(" %LINK-3-UPDOWN:  Interface ") + portName + state + LS;
    // The line protocol is told of only when it changed: a port brought up
    // whose far end is shut, or with no cable, keeps it down.
    if (protocolChanged)
        out += now() + QStringLiteral(" %LINEPROTO-5-UPDOWN: Line protocol on Interface ") + portName + protocol
            + QStringLiteral("\n");
    out += (up ? QStringLiteral("$D$$D$$D$$D$") : QStringLiteral("$D$")) + QStringLiteral("\n");
    return out;
}

std::unique_ptr<OutputData> ShutdownCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface& port = currentPort(node, context);
    const bool up = isNoForm(args);
    // Returns when the port is already in the wanted state. For "no shutdown" up is true: a shut
    // port gives true != true and goes on, while an open one gives false != true and prints
    // nothing.
    if (port.isShutDown() != up)
        return empty();
    // Must be read before setShutdown(), as the comparison at the end decides whether a
    // line-protocol message is printed.
    const bool protocolBefore = port.isLineProtocolShownUp();
    if (auto* router = dynamic_cast<Router*>(node)) {
        // Has to be a named object declared before the call: it lives through setShutdown() and
        // ends with the block, before the states are read again.
        Router::OwnLineProtocolMessage own(*router, port);
        port.setShutdown(!up);
    } else {
        port.setShutdown(!up);
    }
    const bool linkUp = ShowInterfaceCommand::getAdminState(port) == QLatin1String("up");
    const bool protocolAfter = port.isLineProtocolShownUp();

    const QString data = context.getModeDataAsString().value_or(QString());
    const QString rest = data.mid(1);
    QString name;
    // Empty mode data has no first character to read, so a null character stands in and leads to
    // the default name.
    switch (data.isEmpty() ? QChar().unicode() : data.at(0).unicode()) {
    case 'S':
        name = QStringLiteral("Serial") + rest;
        break;
    case 'F':
        name = QStringLiteral("Fastethernet") + rest;
        break;
    case 'E':
        name = QStringLiteral("Ethernet") + rest;
        break;
    case 'L':
        // Nine characters are "LOOPBACK" and its slash, so "LOOPBACK/7" becomes "Loopback7". The
        // other kinds drop one letter: "F0/1" becomes "Fastethernet0/1".
        name = QStringLiteral("Loopback") + data.mid(9);
        break;
    default:
        name = QStringLiteral("???") + rest;
        break;
    }
    return text(createOutput(name, up, linkUp, protocolBefore != protocolAfter));
}

// Fixed text, stamp included, unlike the lines of ShutdownCommand, which carry the current time.
const QString ShutdownVlan1Command::SHUTDOWN_MSG
    = QStringLiteral("1w1d: %LINK-3-UPDOWN: Interface Vlan1, changed state to up\n"
                     "1w1d: %LINK-5-CHANGED: Interface Vlan1, changed state to administratively down\n"
                     "$D$$D$$D$$D$\n");
const QString ShutdownVlan1Command::NO_SHUTDOWN_MSG
    = QStringLiteral("1w1d: %LINK-3-UPDOWN: Interface Vlan1, changed state to up\n$D$$D$$D$$D$\n");

std::unique_ptr<OutputData> ShutdownVlan1Command::execute(Node* node, const QStringList& args, ModeContext&)
{
    Config* config = node ? node->getRunningConfig() : nullptr;
    if (!config)
        throw std::invalid_argument("no settings store");
    // Read through the same getter before and after the write, so a message appears only when the
    // flag really changed: a second "shutdown" in a row finds true both times and prints nothing.
    const bool before = config->getBoolean(Node::IS_INTERFACE_VLAN1_SHUTDOWN);
    config->putBoolean(Node::IS_INTERFACE_VLAN1_SHUTDOWN, !isNoForm(args));
    const bool after = config->getBoolean(Node::IS_INTERFACE_VLAN1_SHUTDOWN);
    if (before == after)
        return empty();
    return text(after ? SHUTDOWN_MSG : NO_SHUTDOWN_MSG);
}

}  // namespace kv
