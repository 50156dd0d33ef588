/*
 * Builds the text of the frame-relay shows for a node's serial ports S0/0 and S0/1. The map, PVC
 * and LMI views share one path: execute passes the command to bothPorts, which finds each port,
 * asks getOutputStringFor for its text and joins the two. An empty string there means that the
 * port has nothing to show. The route view builds one table from both ports' switching entries
 * instead, sharing only the port lookup and the final step. That step, result, drops empty lines
 * from the finished text.
 */
#include "commands/show/ShowFrameRelayCommands.h"

#include "commands/show/ShowText.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"

#include <algorithm>

namespace kv {

using showtext::fill;
using showtext::pad;

namespace {

// The console prints a short result's text as it is: truly empty lines go, so
// that a text of "\n" alone shows no line, paged or not.
std::unique_ptr<OutputData> result(const QString& text)
{
    return std::make_unique<OutputData>(showtext::dropEmptyLines(text));
}

const QLatin1String kS00 {"S0/0"};
const QLatin1String kS01 {"S0/1"};
// The single space matters: a line holding it is not truly empty, so it survives dropEmptyLines
// and stays visible as a gap.
const QString kBlankLine = QStringLiteral(" \n");

SerialInterface* serialPort(Node* node, QLatin1String name)
{
    // Gives null for a null node, a node without running ports, an unknown name or a port that is
    // not serial. Callers must test for it.
    NodePorts* ports = node ? node->getRunningPorts() : nullptr;
    return ports ? dynamic_cast<SerialInterface*>(ports->getInterface(QString(name))) : nullptr;
}

bool runsFrameRelay(const SerialInterface& port)
{
    return port.isFrameRelay();
}

// The port at the other end of the port's cable, or none.
NodeInterface* farEnd(const NodeInterface& port)
{
    const std::shared_ptr<Connection>& cable = port.getConnection();
    if (!cable)
        return nullptr;
    // A cable does not know which end is asking, so the port's own address decides: if it is the
    // source, the far end is the destination, otherwise the source.
    return cable->getSourceInterface() == &port ? cable->getDestinationInterface() : cable->getSourceInterface();
}

// The texts of S0/0 and S0/1 joined: the map and PVC views put a blank line
// between two texts, the LMI view after S0/0's; an empty view is one blank line.
QString joined(const QString& first, const QString& second, bool blankAfterFirst)
{
    QString text = first;
    // With first "A" and second empty, the map and PVC views give "A" alone, while the LMI view
    // adds the blank line. With only the second filled, no gap is put before it.
    if (!first.isEmpty() && (blankAfterFirst || !second.isEmpty()))
        text += kBlankLine;
    text += second;
    if (first.isEmpty() && second.isEmpty())
        text += kBlankLine;
    return text;
}

template <class Command> QString bothPorts(const Command& command, Node* node, bool blankAfterFirst)
{
    // A missing port yields the same empty string as a port with nothing to show, so joined treats
    // both alike.
    auto textOf = [&](QLatin1String name) {
        SerialInterface* port = serialPort(node, name);
        return port ? command.getOutputStringFor(*port) : QString();
    };
    return joined(textOf(kS00), textOf(kS01), blankAfterFirst);
}

}  // namespace

// ---- show frame-relay map ----

QString ShowFrameMapCommand::getIp(SerialInterface& port)
{
    NodeInterface* far = farEnd(port);
    Node* farDevice = far ? far->getNode() : nullptr;
    const Config* farStore = farDevice ? farDevice->getRunningConfig() : nullptr;
    if (farStore && farStore->getBoolean(QString(Node::FRAME_SWITCHING))) {
        // A frame-relay switch: the address is that of the router behind its other serial port.
        NodeInterface* exit = farDevice->getInterface(QString(far->getName() == kS00 ? kS01 : kS00));
        // A cable that arrives at the switch's S0/0 is followed out of S0/1, and one arriving
        // elsewhere out of S0/0. If that exit has no cable, or the port behind it no address, the
        // result is empty.
        NodeInterface* behind = exit ? farEnd(*exit) : nullptr;
        const std::optional<Address>& address
            = behind ? behind->getIPConfig().getIPAddress() : std::optional<Address>();
        return address ? address->toString() + QLatin1Char(' ') : QString();
    }
    // Unordered map: the smallest address text keeps the display the same on every run.
    const QHash<QString, int>& map = port.getFrameRelayMap();
    // Must come before the search below, since min_element on an empty list returns the end, which
    // may not be dereferenced.
    if (map.isEmpty())
        return QString();
    const QList<QString> keys = map.keys();
    return *std::min_element(keys.begin(), keys.end()) + QLatin1Char(' ');
}

QString ShowFrameMapCommand::getOutputStringFor(SerialInterface& port) const
{
    if (!runsFrameRelay(port) || port.getDlcisAndSubs().empty())
        return QString();
    const QString number = QString::number(port.getNameInteger());
    QString text;
    // The port's own entry shows just the first of its DLCIs; sub-interfaces follow with one entry
    // each, if their DLCI is above zero.
    if (!port.getDlcis().empty()) {
        text += fill(QStringLiteral("Serial0/{0} (up):ip "), {number}) + getIp(port) + QStringLiteral("dlci ")
            + QString::number(*port.getDlcis().begin())
            + QStringLiteral("(0x66,0x1860), broadcast\n          status defined, active\n");
    }
    for (const SubInterface* sub : port.getSubInterfaces()) {
        if (sub->getDlci() <= 0)
            continue;
        text += fill(QStringLiteral("Serial0/{0} (up): point-to-point dlci, dlci {1}(0x66,0x1860), broadcast\n"
                                    "          status defined, active\n"),
            {sub->getNamePostSlash(), QString::number(sub->getDlci())});
    }
    return text;
}

std::unique_ptr<OutputData> ShowFrameMapCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return result(bothPorts(*this, node, false));
}

// ---- show frame-relay pvc ----

QString ShowFramePvcCommand::getOutputStringFor(SerialInterface& port) const
{
    if (!runsFrameRelay(port))
        return QString();
    const QString number = QString::number(port.getNameInteger());
    QString text = fill(QStringLiteral("PVC Statistics for interface Serial0/{0} (Frame Relay {1})\n"),
        {number, port.getFrameInterfaceType().toUpper()});
    const std::optional<QString> pvc = getContentsOfFile(QStringLiteral("showFramePvc.txt"));
    for (const auto& [dlci, owner] : port.getDlcisAndSubs()) {
        // The cast is unchecked and relies on each owner being either this port or a SubInterface.
        const QString where = owner == &port ? number : static_cast<const SubInterface*>(owner)->getNamePostSlash();
        text += fill(pvc, {QString::number(dlci), where});
    }
    return text;
}

std::unique_ptr<OutputData> ShowFramePvcCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return result(bothPorts(*this, node, false));
}

// ---- show frame-relay lmi ----

QString ShowFrameLmiCommand::getOutputStringFor(SerialInterface& port) const
{
    // Compares the encapsulation itself instead of asking isFrameRelay as the map and PVC views
    // do.
    if (port.getEncapsulationProtocol() != SerialInterface::ENCAPSULATION_FRAME)
        return QString();
    return fill(getContentsOfFile(QStringLiteral("showFrameLmi.txt")),
        {QString::number(port.getNameInteger()), port.getFrameInterfaceType().toUpper(), port.getLmiType().toUpper()});
}

std::unique_ptr<OutputData> ShowFrameLmiCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return result(bothPorts(*this, node, true));
}

// ---- show frame-relay route ----

std::unique_ptr<OutputData> ShowFrameRouteCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // The header is printed even when neither port has a route.
    QString text = QStringLiteral("Input Intf   Input Dlci   Output Intf   Output Dlci  Status\n");
    for (const QLatin1String name : {kS00, kS01}) {
        const SerialInterface* port = serialPort(node, name);
        if (!port)
            continue;
        for (const auto& [incoming, route] : port->getFrameRelayRoutes()) {
            // The widths follow the header's columns: "Serial0/0" and four blanks fill the 13
            // characters of "Input Intf   ", then come 13, 14 and 13. mid(1) turns "S0/0" into
            // "0/0".
            text += QStringLiteral("Serial") + port->getName().mid(1) + QStringLiteral("    ")
                + pad(QString::number(route.getIncomingDlci()), 13)
                + pad(QStringLiteral("Serial") + route.getOutgoingPortName().mid(1), 14)
                + pad(QString::number(route.getOutgoingDlci()), 13) + QStringLiteral("active\n");
        }
    }
    return result(text);
}

}  // namespace kv
