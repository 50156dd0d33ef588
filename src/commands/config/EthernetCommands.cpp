/*
 * Applies the port and CDP commands to the device model. The port commands find their target
 * through the session's mode and check its type by a cast before they change it. CdpCommand mixes
 * device-wide settings with a flag of the current port and reaches routers and switches through
 * one small adapter. Setters that store plain flags are followed by announce, while settings kept
 * in the running configuration bring their own notice.
 */
#include "commands/config/EthernetCommands.h"

#include "modes/ModeContext.h"
#include "network/device/Config.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/switch/Switch.h"
#include "util/Scheduler.h"

#include <stdexcept>

namespace kv {

// ---- duplex and speed ----

const PortDuplexMode& DuplexCommand::getDuplexMode(const QString& word)
{
    const QString w = word.toUpper();
    if (w.startsWith(QLatin1Char('A')))
        return PortDuplexMode::getAutoMode();
    if (w.startsWith(QLatin1Char('H')))
        return PortDuplexMode::getHalfMode();
    // "FULL-" has to be tested before the fallback, which would otherwise turn full duplex with
    // flow control into plain full duplex.
    if (w.startsWith(QLatin1String("FULL-")))
        return PortDuplexMode::getFullFlowMode();
    return PortDuplexMode::getFullMode();
}

std::unique_ptr<OutputData> DuplexCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    auto* port = dynamic_cast<EthernetInterface*>(&currentPort(node, context));
    if (!port)
        throw std::invalid_argument("not an Ethernet port");
    // Null for an Ethernet port that is not Fast Ethernet; the default mode and the speed message
    // below depend on it.
    auto* fast = dynamic_cast<FastEthernetInterface*>(port);
    // node cannot be null here, because currentPort has already thrown in that case. A switch port
    // goes back to auto when it is Fast Ethernet and to half otherwise.
    if (isNoForm(args) && node->isSwitch()) {
        port->setDuplexMode(fast ? PortDuplexMode::getAutoMode() : PortDuplexMode::getHalfMode());
        announce(node);
        return empty();
    }
    const PortDuplexMode& mode = getDuplexMode(args.value(1));
    // The port itself decides which modes it takes; a refused one leaves the old mode in place and
    // announces nothing.
    if (!port->isValidDuplexMode(mode))
        return text(QStringLiteral("Error: Invalid configuration for this interface\n"));
    port->setDuplexMode(mode);
    announce(node);
    // The mode is already stored and announced at this point; the text is shown in addition and
    // undoes nothing.
    if (fast && node->isSwitch2950Family() && fast->getSpeed() == QLatin1String("auto"))
        return text(QStringLiteral("Duplex will not be set until speed is set to non-auto value\n"));
    return empty();
}

std::unique_ptr<OutputData> SpeedCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    auto* port = dynamic_cast<FastEthernetInterface*>(&currentPort(node, context));
    if (!port)
        throw std::invalid_argument("not a Fast Ethernet port");
    const QString word = args.value(1).toUpper();
    // Stored in lower case whatever was typed, because DuplexCommand compares the speed with
    // "auto" exactly.
    if (word.startsWith(QLatin1Char('A')))
        port->setSpeed(QStringLiteral("auto"));
    else if (word == QLatin1String("1"))
        port->setSpeed(QStringLiteral("10"));
    else
        port->setSpeed(word);
    announce(node);
    return empty();
}

// ---- router-on-a-stick ----

std::unique_ptr<OutputData> EncapsulationDot1QCommand::execute(
    Node* node, const QStringList& args, ModeContext& context)
{
    // The sub-interface is made here when it is missing, so this can be the first command given in
    // its mode.
    SubInterface& sub = currentSubInterface(node, context);
    sub.setVlanId(getInt(args, 2));
    sub.setTrunkEncapsulation(QStringLiteral("802.1q"));
    return empty();
}

std::unique_ptr<OutputData> EncapsulationIslCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    SubInterface& sub = currentSubInterface(node, context);
    sub.setVlanId(getInt(args, 2));
    sub.setTrunkEncapsulation(QStringLiteral("ISL"));
    return empty();
}

// ---- fast switching ----

std::unique_ptr<OutputData> IpRouteCacheCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (!node || node->getModel() != NodeModel::Router2600)
        throw std::invalid_argument("route caching belongs to the 2600 router");
    NodeInterface& port = currentPort(node, context);
    const bool no = isNoForm(args);
    const bool value = !no;
    // Index of the optional word after "route-cache": 2 in "ip route-cache flow", 3 in "no ip
    // route-cache flow". When the words end before it, the plain fast switching flag is meant.
    const int at = no ? 3 : 2;
    if (at >= args.size()) {
        port.setFastSwitching(value);
    } else {
        const QString option = wordAt(args, at).toUpper();
        if (option.startsWith(QLatin1Char('F')))
            port.setFlowFastSwitching(value);
        else if (option.startsWith(QLatin1Char('S')))
            port.setSameInterfaceFastSwitching(value);
        else if (option.startsWith(QLatin1Char('C')))
            return text(QStringLiteral("% Global CEF is not enabled\n"));
        else
            return empty();
    }
    announce(node);
    return empty();
}

// ---- CDP ----

namespace {

// The CDP operations of the two device families that have them.
struct Cdp {
    Router* router = nullptr;
    Switch* sw = nullptr;

    explicit Cdp(Node* node) : router(dynamic_cast<Router*>(node)), sw(dynamic_cast<Switch*>(node))
    {
        // After this check at least one pointer is set, which lets the methods below use sw
        // without a test whenever router is null. A null node is refused here too.
        if (!router && !sw)
            throw std::invalid_argument("the device has no CDP");
    }
    bool isRunning() const { return router ? router->isCdpRunning() : sw->isCdpRunning(); }
    void setRunning(bool on) { router ? router->setCdpRunning(on) : sw->setCdpRunning(on); }
    void setTimer(int s) { router ? router->setCdpTimer(s) : sw->setCdpTimer(s); }
    void setHoldtime(int s) { router ? router->setCdpHoldtime(s) : sw->setCdpHoldtime(s); }
};

// Keywords as the grammar accepted them: any letter case, any abbreviation.
bool isCdpWord(const QString& word)
{
    // The typed word has to be a prefix of "cdp", so "c" and "CD" pass and "cdpx" does not. Every
    // text starts with the empty one, hence the separate test for it.
    return !word.isEmpty() && QStringLiteral("cdp").startsWith(word.toLower());
}
QChar firstLetter(const QString& word)
{
    // A missing word gives the null character, which matches no case in CdpCommand and so changes
    // nothing.
    return word.isEmpty() ? QChar() : word.at(0).toLower();
}

}  // namespace

std::unique_ptr<OutputData> CdpCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Cdp cdp(node);
    const bool no = isNoForm(args) && isCdpWord(args.value(1));
    const bool plain = !isNoForm(args) && isCdpWord(args.value(0));
    // The deciding word follows "cdp": index 1 in "cdp timer 30", index 2 in "no cdp timer".
    const QChar what = firstLetter(args.value(no ? 2 : 1));
    if (!no && !plain)
        return empty();
    Config* config = node->getRunningConfig();
    switch (what.unicode()) {
    case 'r':
        if (!(node->getModel() == NodeModel::Router2600 || node->isSwitch2950Family()))
            throw std::invalid_argument("the device's CDP cannot be switched");
        // The time is taken only when CDP goes from running to off, so repeating "no cdp run"
        // keeps the first one. The test must come before setRunning, which overwrites the state it
        // reads.
        if (no && cdp.isRunning())
            dynamic_cast<AbstractNode&>(*node).setCdpOffSince(Scheduler::getInstance().now());
        cdp.setRunning(!no);
        break;
    case 't':
        // The timer value and the mark that it was set by hand change together: the no form
        // restores the default and removes the mark. The holdtime below works the same way.
        if (no) {
            cdp.setTimer(Router::DEFAULT_CDP_TIMER);
            removeSetting(node, Node::CDP_TIMER_SET);
        } else {
            cdp.setTimer(getInt(args, 2));
            config->putBoolean(Node::CDP_TIMER_SET, true);
        }
        break;
    case 'h':
        if (no) {
            cdp.setHoldtime(Router::DEFAULT_CDP_HOLDTIME);
            removeSetting(node, Node::CDP_HOLDTIME_SET);
        } else {
            cdp.setHoldtime(getInt(args, 2));
            config->putBoolean(Node::CDP_HOLDTIME_SET, true);
        }
        break;
    case 'e': {
        NodeInterface& port = currentPort(node, context);
        // Only enabling needs CDP to run on the device; "no cdp enable" is accepted while it is
        // off. The return comes before the port is touched.
        if (!no && !cdp.isRunning())
            return text(QStringLiteral("% Cannot enable CDP on this interface, since CDP is not running\n"));
        // As with the global switch, the off time is recorded only if the port had CDP on until
        // now, and before the flag is changed.
        if (no && port.isCdpEnabled())
            port.setCdpOffSince(Scheduler::getInstance().now());
        port.setCdpEnabled(!no);
        announce(node);
        break;
    }
    default:
        break;
    }
    return empty();
}

}  // namespace kv
