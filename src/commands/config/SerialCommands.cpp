/*
 * Carries out configuration commands for serial lines: a port command finds the session's port,
 * changes a setting on it and calls announce. The frame-relay commands share
 * FrameRelayCommand::execute, which checks the port and its encapsulation before it hands over to
 * their own apply, so encapsulation has to be set first. Frame switching is a flag in the router's
 * running config instead; it must be on before a port can be made DCE, and flag and DCE type
 * together let a port take a clock rate without holding the clocking end of a cable.
 */
#include "commands/config/SerialCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/NetworkResources.h"
#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"

#include <stdexcept>

namespace kv {

namespace {

// Throws instead of returning null, so callers can use the reference at once; they call it before
// changing anything, which leaves a port of another type as it was.
SerialInterface& serialPort(NodeInterface& port)
{
    auto* serial = dynamic_cast<SerialInterface*>(&port);
    if (!serial)
        throw std::invalid_argument("not a serial port");
    return *serial;
}

// The cast comes first, so a null node or a device that is no router answers false and its config
// is not read.
bool routerFlag(Node* node, const QString& key)
{
    return dynamic_cast<Router*>(node) && node->getRunningConfig()->getBoolean(key);
}

}  // namespace

// ---- encapsulation ----

std::unique_ptr<OutputData> EncapsulationCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    SerialInterface& port = serialPort(currentPort(node, context));
    // The no form skips the block below and so ends up with this value.
    QString protocol = QStringLiteral("hdlc");
    if (!isNoForm(args)) {
        // The first letter decides, so "p" is enough for ppp. A word that starts with neither H
        // nor P means frame relay, where a third word, as in "encapsulation frame-relay ietf",
        // selects the IETF variant.
        const QString word = args.value(1).toUpper();
        if (word.startsWith(QLatin1Char('H')))
            protocol = QStringLiteral("hdlc");
        else if (word.startsWith(QLatin1Char('P')))
            protocol = QStringLiteral("ppp");
        else
            protocol = args.size() == 3 ? QStringLiteral("frame-relay ietf") : QStringLiteral("frame-relay");
    }
    // Repeating the current setting stops here; otherwise it would be announced again and print
    // the line messages below once more.
    if (port.getEncapsulationProtocol() == protocol)
        return empty();
    port.setEncapsulationProtocol(protocol);
    announce(node);
    // The setting is already stored at this point; the model and the debug flag decide only
    // whether console messages follow.
    if (protocol == QLatin1String("ppp") && node->getModel() == NodeModel::Router2600
        && routerFlag(node, Node::IS_DEBUG_PPP_TASKS_RUNNING)) {
        // Drops the leading letter, so S0/0 is printed as Serial0/0.
        const QString x = port.getName().mid(1);
        return text(buildDelays(12, QString())
            + QStringLiteral("*Mar  5 03:11:29.331: %LINEPROTO-5-UPDOWN: Line protocol on Interface Serial") + x
            + QStringLiteral(", changed state to down\n") + buildDelays(8, QString())
            + QStringLiteral("*Mar  5 03:11:30.331: %LINK-3-UPDOWN: Interface Serial") + x
            + QStringLiteral(", changed state to up\n \n"));
    }
    return empty();
}

// ---- clock, bandwidth, keepalive, CHAP ----

const QString ClockRateCommand::ERROR_MSG = QStringLiteral("%Error: This command applies only to DCE interfaces\n");

std::unique_ptr<OutputData> ClockRateCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    SerialInterface& port = serialPort(currentPort(node, context));
    const auto& cable = port.getConnection();
    // An uncabled port has a null connection and counts as not clocking. On a cabled one the test
    // is by address: this very port must be the clocking end.
    const bool clocking = cable && cable->getClockingInterface() == &port;
    // The second way to qualify needs both the router's flag and the port's type, so turning frame
    // switching off ends it even while the port is still marked dce.
    const bool frameDce
        = routerFlag(node, Node::FRAME_SWITCHING) && port.getFrameInterfaceType() == QLatin1String("dce");
    if (!clocking && !frameDce)
        return text(ERROR_MSG);
    // The rate is the third word of "clock rate N"; the no form stores 0.
    port.setClockRate(isNoForm(args) ? 0 : getInt(args, 2));
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> BandwidthCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    SerialInterface& port = serialPort(currentPort(node, context));
    // The no form stores -1 in place of a typed number.
    port.setBandwidth(isNoForm(args) ? -1 : getInt(args, 1));
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> KeepaliveCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    // Takes the general port type and skips serialPort, so a port that is not serial does not
    // throw here.
    NodeInterface& port = currentPort(node, context);
    if (isNoForm(args))
        port.setKeepalive(-1);
    else
        port.setKeepalive(args.size() == 2 ? getInt(args, 1) : 10);
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> PppAuthenticationChapCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    SerialInterface& port = serialPort(currentPort(node, context));
    port.setUsingChapAuth(!isNoForm(args));
    announce(node);
    // Must follow setUsingChapAuth, so that the router reacts to the new value. It is told even
    // when the flag did not change.
    if (auto* router = dynamic_cast<Router*>(node))
        router->chapSettingsChanged();
    return empty();
}

std::unique_ptr<OutputData> FrameSwitchingCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    if (!dynamic_cast<Router*>(node))
        return empty();
    // Read back through routerFlag by the clock rate and interface type commands. Ports already
    // set to dce are not touched when it is cleared.
    node->getRunningConfig()->putBoolean(Node::FRAME_SWITCHING, !isNoForm(args));
    return empty();
}

// ---- frame relay ----

std::unique_ptr<OutputData> FrameRelayCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    NodeInterface* port = nullptr;
    // A sub-interface is replaced by its parent, because encapsulation is checked on the serial
    // port itself.
    if (context.isSubInterfaceMode())
        port = currentSubInterface(node, context).getParent();
    else
        port = &currentPort(node, context);
    auto* serial = dynamic_cast<SerialInterface*>(port);
    if (!serial)
        throw std::invalid_argument("not a serial port");
    // Returning here skips both apply and announce, so a refused command leaves the port
    // unchanged.
    if (!serial->isFrameRelay()) {
        addSleuthixMessage(node,
            NetworkResources::getInstance().getFormattedString(
                QStringLiteral("encapsNotFrameRelay"), QVariantList {serial->getName(), node->getName()}));
        return text(QStringLiteral("% Unrecognized command\n"));
    }
    // The announcement follows whatever text apply answers, so an apply need not make its own;
    // only an exception skips it.
    auto result = apply(node, *serial, args, context);
    announce(node);
    return result;
}

std::unique_ptr<OutputData> FrameLmiTypeCommand::apply(
    Node*, NodeInterface& port, const QStringList& args, ModeContext&)
{
    const QString word = args.value(2).toUpper();
    // The static_cast here and in the other apply methods relies on execute having checked the
    // port's type.
    auto& serial = static_cast<SerialInterface&>(port);
    if (word.startsWith(QLatin1Char('C')))
        serial.setLmiType(QStringLiteral("CISCO"));
    else if (word.startsWith(QLatin1Char('A')))
        serial.setLmiType(QStringLiteral("ANSI"));
    else
        serial.setLmiType(QStringLiteral("Q933A"));
    return empty();
}

std::unique_ptr<OutputData> FrameIntfTypeCommand::apply(
    Node* node, NodeInterface& port, const QStringList&, ModeContext&)
{
    if (!routerFlag(node, Node::FRAME_SWITCHING))
        return text(QStringLiteral("Must enable frame-relay switching to configure DCE/NNI\n"));
    static_cast<SerialInterface&>(port).setFrameInterfaceType(QStringLiteral("dce"));
    return empty();
}

std::unique_ptr<OutputData> FrameRouteCommand::apply(
    Node* node, NodeInterface& port, const QStringList& args, ModeContext&)
{
    const int in = getInt(args, 2);
    const QString portWord = args.value(4);
    // Handles both spellings of the port. In "frame-relay route 100 interface serial0/1 200" word
    // 4 holds "0/" at index 6, giving S0/1 with the outgoing DLCI in word 5. With "serial 0/1 200"
    // the number stands alone in word 5 and the DLCI moves to word 6.
    const int slash = static_cast<int>(portWord.indexOf(QLatin1String("0/")));
    QString outName;
    int out = 0;
    if (slash >= 0) {
        outName = QStringLiteral("S") + portWord.mid(slash);
        out = getInt(args, 5);
    } else {
        outName = QStringLiteral("S") + args.value(5);
        out = getInt(args, 6);
    }
    // Looked up before the route is added, so an unknown port throws and leaves no route behind.
    NodeInterface* outgoing = node->getInterface(outName);
    if (!outgoing)
        throw std::invalid_argument("no such outgoing port");
    static_cast<SerialInterface&>(port).addFrameRelayRoute(FrameRelayRoute(in, out, outgoing->getName()));
    return empty();
}

std::unique_ptr<OutputData> FrameInterfaceDlciCommand::apply(
    Node* node, NodeInterface& port, const QStringList& args, ModeContext& context)
{
    const int dlci = getInt(args, 2);
    // In this mode the number belongs to the sub-interface and the parent's own DLCI set is left
    // alone.
    if (context.getModeType() == ModeConstants::ROUTER_SUB_INTERFACE_S_MODE) {
        currentSubInterface(node, context).setDlci(dlci);
    } else {
        auto& serial = static_cast<SerialInterface&>(port);
        // Has to be asked before addDlci; afterwards the number would be found and a new DLCI
        // would look like an old one.
        const bool added = !serial.getDlcis().count(dlci);
        serial.addDlci(dlci);
        // A DLCI typed after the port came up opens its PVC: the routing
        // processes hear of the change as of any other on the port.
        if (added && node && node->getNetwork())
            node->notifyNetworkChanged(&port);
    }
    return empty();
}

std::unique_ptr<OutputData> FrameRelayMapCommand::apply(
    Node*, NodeInterface& port, const QStringList& args, ModeContext&)
{
    // The leading "no" shifts the words by one: the address is word 3 of "frame-relay map ip A N"
    // but word 4 of "no frame-relay map ip A".
    if (isNoForm(args))
        port.removeFrameRelayMapEntry(Address(wordAt(args, 4)));
    else
        port.addFrameRelayMapEntry(Address(wordAt(args, 3)), getInt(args, 4));
    return empty();
}

}  // namespace kv
