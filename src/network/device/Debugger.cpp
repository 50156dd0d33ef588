/*
 * Collects simulated router debug text and passes it to listeners in timed batches. Text waits in
 * a delivery buffer, guarded by a mutex, which a 4 s timer empties towards the listeners. The
 * generators for IP, CDP and PPP build their lines in a second buffer and move it over on slower
 * timers, so a line passes two stages before a listener sees it. Switching debug on starts both
 * timers; switching it off stops them and drops what either buffer holds.
 */
#include "network/device/Debugger.h"

#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/packet/Packet.h"
#include "network/router/Router2600.h"
#include "network/port/SerialInterface.h"
#include "util/Clock.h"

#include <QLocale>

#include <stdexcept>

namespace kv {

// ---- base ----

Debugger::Debugger() : timer_(FLUSH_PERIOD_MS, [this] { flushDebugOutput(); }) {}

// The timer is stopped before the buffer is cleared, so text left from this run does not turn up
// when debug is switched on again. The listeners stay registered through both changes.
void Debugger::setDebugRunning(bool on)
{
    debugRunning_ = on;
    if (on) {
        timer_.start();
    } else {
        timer_.stop();
        clearBuffer();
    }
}

// Null and repeated listeners are ignored, so a listener gets a batch once. The pointers are held
// without ownership: a listener has to be removed before it is destroyed.
void Debugger::addDebugListener(DebugListener* listener)
{
    if (listener && !debugListeners_.contains(listener))
        debugListeners_ << listener;
}

void Debugger::append(const QString& text)
{
    QMutexLocker lock(&mutex_);
    debugBuffer_ += text;
}

QString Debugger::getBufferText() const
{
    QMutexLocker lock(&mutex_);
    return debugBuffer_;
}

void Debugger::clearBuffer()
{
    QMutexLocker lock(&mutex_);
    debugBuffer_.clear();
}

// Takes the text out under the lock and delivers it afterwards. An empty buffer sends nothing, so
// quiet periods produce no blank lines.
void Debugger::flushDebugOutput()
{
    QString text;
    {
        QMutexLocker lock(&mutex_);
        if (debugBuffer_.isEmpty())
            return;
        const qsizetype last = debugBuffer_.lastIndexOf(QLatin1Char('\n'));
        // left(last) leaves out the final line break, since the leading one already separates the
        // batches: "ab\ncd\n" has its last break at index 5 and goes out as "\nab\ncd".
        text = QStringLiteral("\n") + (last >= 2 ? debugBuffer_.left(last) : QString());
        debugBuffer_.clear();
    }
    // The lock is released by now, because this QMutex is not recursive and a listener that
    // appends text in its callback would block itself. The loop runs over a copy of the list, so a
    // callback may add or remove listeners.
    for (DebugListener* listener : QList<DebugListener*>(debugListeners_))
        listener->actionPerformed(this, text);
}

QString Debugger::getTimestamp() const
{
    return QLocale().toString(Clock::currentDateTime(), QStringLiteral("MMM  d HH:mm:ss.zzz"));
}

// ---- generators with their own timer ----

void GeneratingDebugger::setDebugRunning(bool on)
{
    // The base call sets the flag and switches the delivery timer; the generator's timer and
    // buffer follow. If ownBuffer_ were kept, lines not yet moved would appear in the next debug
    // session.
    Debugger::setDebugRunning(on);
    if (on) {
        ownTimer_.start();
    } else {
        ownTimer_.stop();
        ownBuffer_.clear();
    }
}

// ---- IP packets ----

IpPacketDebugger::IpPacketDebugger(Node* device)
    : GeneratingDebugger(FORWARD_PERIOD_MS, [this] { forwardDebugOutput(); }), device_(device)
{
}

void IpPacketDebugger::append(const Packet& packet, const NodeInterface& port, bool sending)
{
    // Callers may report a packet without asking first: nothing is collected while debug is off,
    // when no timer would move the text on.
    if (!isDebugRunning())
        return;
    auto text = [](const std::optional<Address>& a) { return a ? a->toString() : QStringLiteral("null"); };
    const QString name = Router2600::getInterfaceDisplayName(port.getName()).value_or(QStringLiteral("null"));
    const QString s = text(packet.getSource());
    const QString d = text(packet.getDestination());
    if (sending) {
        const bool local = packet.getSource() && port.getIPConfig().getIPAddress()
            && *packet.getSource() == *port.getIPConfig().getIPAddress();
        ownBuffer_ += getTimestamp() + QStringLiteral(": IP: s=") + s + QStringLiteral(" (")
            + (local ? QStringLiteral("local") : name) + QStringLiteral("), d=") + d + QLatin1Char('(') + name
            + QStringLiteral("), len 100, sending\n");
    } else {
        // The length and the "rcvd 4" are fixed text, not measured from the packet.
        ownBuffer_ += getTimestamp() + QStringLiteral(": IP: s=") + s + QStringLiteral(" (") + name
            + QStringLiteral("), d=") + d + QStringLiteral(", len 100, rcvd 4\n");
    }
    (void)device_;
}

// Each entry ends in a line break, so whole lines are moved. With 10 s here and 4 s for delivery,
// a line can wait about 14 s before it is shown.
void IpPacketDebugger::forwardDebugOutput()
{
    Debugger::append(ownBuffer_);
    ownBuffer_.clear();
}

// ---- CDP packets ----

CdpPacketDebugger::CdpPacketDebugger(Node* device)
    : GeneratingDebugger(BUILD_PERIOD_MS, [this] { buildCdpDebug(); }), device_(device)
{
}

bool CdpPacketDebugger::isCdpRunning() const
{
    return device_ && device_->isRouter() && device_->getRunningConfig()
        && device_->getRunningConfig()->getBoolean(Node::IS_CDP_RUNNING);
}

// The fixed order of names is also the order of the printed lines. Names the router lacks are
// skipped, so one with just F0/0 and S0/0 gives two ports.
QList<NodeInterface*> CdpPacketDebugger::getPorts() const
{
    QList<NodeInterface*> ports;
    if (!device_ || !device_->isRouter())
        return ports;
    for (const char* name : {"F0/0", "F0/1", "S0/0", "S0/1"})
        if (NodeInterface* port = device_->getInterface(QString::fromLatin1(name)))
            ports << port;
    return ports;
}

bool CdpPacketDebugger::isPortCdpReady(const NodeInterface* port)
{
    return port && port->isCdpEnabled() && port->isIpEnabled();
}

// A switch is judged by the address and mask in its device configuration, not by those of the
// port, which is why this differs from isPortCdpReady.
bool CdpPacketDebugger::isSwitchPortCdpReady(const NodeInterface* port) const
{
    if (!port || port->isShutDown() || !port->isCdpEnabled())
        return false;
    Config* store = port->getNode() ? port->getNode()->getRunningConfig() : nullptr;
    return store && store->hasIPConfig() && store->getIPConfig().getIPAddress() && store->getIPConfig().getSubnetMask();
}

void CdpPacketDebugger::buildDebugStatements()
{
    for (NodeInterface* port : getPorts()) {
        NodeInterface* far = nullptr;
        Node* farDevice = nullptr;
        // An unconnected port leaves both pointers null; it can still print sent lines but no
        // received ones.
        if (port->getConnection()) {
            far = port->getConnection()->getOtherEnd(device_);
            farDevice = far ? far->getNode() : nullptr;
        }
        if (!isPortCdpReady(port))
            continue;
        const QString name = Router2600::getInterfaceDisplayName(port->getName()).value_or(QString());
        if (sendPacket_) {
            ownBuffer_ += getTimestamp() + QStringLiteral(": CDP-PA: version 2 packet sent out on ") + name
                + QLatin1Char('\n');
            ownBuffer_ += getTimestamp() + QStringLiteral(": CDP-PA: version 1 packet sent out on ") + name
                + QLatin1Char('\n');
        } else if (far && farDevice) {
            // The neighbour has to qualify as well: a router needs CDP running on the device and
            // on a ready port, a switch needs a ready port and its own address. Any other kind of
            // device gives no received lines.
            const bool ready = (farDevice->isSwitch() && isSwitchPortCdpReady(far))
                || (farDevice->isRouter() && farDevice->getRunningConfig()
                    && farDevice->getRunningConfig()->getBoolean(Node::IS_CDP_RUNNING) && isPortCdpReady(far));
            if (!ready)
                continue;
            const auto host = farDevice->getRunningConfig()
                ? farDevice->getRunningConfig()->getString(Node::HOSTNAME)
                : std::nullopt;
            ownBuffer_ += getTimestamp() + QStringLiteral(": CDP-PA: Packet received from ")
                + host.value_or(QStringLiteral(" ")) + QStringLiteral(" on interface ") + name + QLatin1Char('\n');
            ownBuffer_ += getTimestamp() + QStringLiteral(": **Entry  found in cache**\n");
        }
    }
    // The flag starts false, so the first tick prints received lines and the second sent ones. It
    // flips even if no port printed anything, but stays as it is while CDP is off, since
    // buildCdpDebug then skips this method.
    sendPacket_ = !sendPacket_;
}

void CdpPacketDebugger::buildCdpDebug()
{
    if (isCdpRunning()) {
        buildDebugStatements();
        Debugger::append(ownBuffer_);
    }
    ownBuffer_.clear();
}

// ---- PPP negotiation ----

PppNegotiationDebugger::PppNegotiationDebugger(Node* device)
    : GeneratingDebugger(BUILD_PERIOD_MS, [this] { buildPppDebug(); }), router_(device)
{
    // Refusing other devices here lets the later methods use router_ without a null check.
    if (!device || device->getModel() != NodeModel::Router2600)
        throw std::invalid_argument("PPP negotiation debugging needs a 2600 router.");
}

// The caller has already checked this end for PPP, so only the far end is examined. A far port
// that is missing or not serial makes the cast null and counts as down.
bool PppNegotiationDebugger::isUp(const SerialInterface* port) const
{
    if (!port || !port->getConnection())
        return false;
    const auto* far = dynamic_cast<const SerialInterface*>(port->getConnection()->getOtherEnd(router_));
    return far && far->getEncapsulationProtocol() == QLatin1String("ppp");
}

void PppNegotiationDebugger::buildPppDebug()
{
    for (const char* name : {"S0/0", "S0/1"}) {
        const auto* port = dynamic_cast<const SerialInterface*>(router_->getInterface(QString::fromLatin1(name)));
        if (port && port->getEncapsulationProtocol() == QLatin1String("ppp"))
            buildDebugStatements(isUp(port), port);
    }
    Debugger::append(ownBuffer_);
    ownBuffer_.clear();
}

void PppNegotiationDebugger::buildDebugStatements(bool up, const SerialInterface* port)
{
    // Cuts off the leading S: "S0/1" leaves "0/1", which gives "Se0/1" for the short form and
    // "Serial0/1" for the long one.
    const QString rest = port->getName().mid(1);
    const QString s = QStringLiteral("Se") + rest;
    const QString l = QStringLiteral("Serial") + rest;
    if (up) {
        // Once an up transcript has been written, further up calls add nothing until a down call
        // resets the flag.
        if (previousState_)
            return;
        previousState_ = true;
        auto text = [](const std::optional<Address>& a) { return a ? a->toString() : QStringLiteral("null"); };
        const QString o = text(port->getIPConfig().getIPAddress());
        // The connection needs no null check, because up comes from isUp, which is false without
        // one.
        const NodeInterface* far = port->getConnection()->getOtherEnd(router_);
        const QString r = text(far ? far->getIPConfig().getIPAddress() : std::nullopt);
        const QString p = QStringLiteral("1w3d: ") + s;
        const QStringList lines{
            p + QStringLiteral(" PPP: Phase is DOWN, Setup"),
            p + QStringLiteral(" PPP: Treating connection as a dedicated line"),
            p + QStringLiteral(" PPP: Phase is ESTABLISHING, Active Open"),
            p + QStringLiteral(" LCP: O CONFREQ [Closed] id 1 len 10"),
            p + QStringLiteral(" LCP:    MagicNumber 0x38C76F0B (0x050638C76F0B)"),
            p + QStringLiteral(" LCP: I CONFACK [REQsent] id 1 len 10"),
            p + QStringLiteral(" LCP:    MagicNumber 0x38C76F0B (0x050638C76F0B)"),
            p + QStringLiteral(" LCP: I CONFREQ [ACKrcvd] id 25 len 10"),
            p + QStringLiteral(" LCP:    MagicNumber 0xE3F9B9FE (0x0506E3F9B9FE)"),
            p + QStringLiteral(" LCP: O CONFACK [ACKrcvd] id 25 len 10"),
            p + QStringLiteral(" LCP:    MagicNumber 0xE3F9B9FE (0x0506E3F9B9FE)"),
            p + QStringLiteral(" LCP: State is Open"),
            p + QStringLiteral(" PPP: Phase is UP"),
            p + QStringLiteral(" IPCP: O CONFREQ [Closed] id 1 len 10"),
            p + QStringLiteral(" IPCP:    Address ") + r + QStringLiteral(" (0x0306AC101E02)"),
            p + QStringLiteral(" CDPCP: O CONFREQ [Closed] id 1 len 4"),
            p + QStringLiteral(" IPCP: I CONFREQ [REQsent] id 1 len 10"),
            p + QStringLiteral(" IPCP:    Address ") + o + QStringLiteral(" (0x0306AC101E01)"),
            p + QStringLiteral(" IPCP: O CONFACK [REQsent] id 1 len 10"),
            p + QStringLiteral(" IPCP:    Address ") + o + QStringLiteral(" (0x0306AC101E01)"),
            p + QStringLiteral(" IPCP: I CONFACK [ACKsent] id 1 len 10"),
            p + QStringLiteral(" IPCP:    Address ") + r + QStringLiteral(" (0x0306AC101E02)"),
            p + QStringLiteral(" IPCP: State is Open"),
            p + QStringLiteral(" LCP: I PROTREJ [Open] id 26 len 10 protocol CDPCP (0x820701010004)"),
            p + QStringLiteral(" CDPCP: State is Closed"),
            p + QStringLiteral(" IPCP: Install route to ") + o,
            QStringLiteral("1w3d: %LINK-3-UPDOWN: Interface ") + l + QStringLiteral(", changed state to up"),
            p + QStringLiteral(" PPP:Treating connection as a dedicated line"),
            p + QStringLiteral(" PPP: Phase is ESTABLISHING, Active Open"),
            QStringLiteral("1w3d: %LINEPROTO-5-UPDOWN: Line protocol on Interface ") + l
                + QStringLiteral(", changed state to up"),
            QStringLiteral("1w3d: %SYS-5-CONFIG_I: Configured from console by console"),
        };
        for (const QString& line : lines)
            ownBuffer_ += line + QLatin1Char('\n');
        return;
    }
    // The down transcript has no early return as the up one has, so it is written again on each
    // tick that finds a port down.
    previousState_ = false;
    // Times and LCP ids of the down transcript; the magic number is fixed.
    const QString magic = QStringLiteral(" LCP:    MagicNumber 0xE3F823B1 (0x0506E3F823B1)");
    // Puts the fixed date and minute before the seconds: "00.672" starts a line with "*Mar 11
    // 00:19:00.672: ".
    auto at = [&](const char* time, const QString& body) {
        ownBuffer_ += QStringLiteral("*Mar 11 00:19:") + QString::fromLatin1(time) + QStringLiteral(": ") + body
            + QLatin1Char('\n');
    };
    at("00.672", s + QStringLiteral(" PPP: Phase is DOWN, Setup"));
    at("00.676", s + QStringLiteral(" PPP: Treating connection as a dedicated line"));
    at("00.676", s + QStringLiteral(" PPP: Phase is ESTABLISHING, Active Open"));
    at("00.680", s + QStringLiteral(" LCP: O CONFREQ [Closed] id 1 len 10"));
    at("00.680", s + magic);
    at("01.676", QStringLiteral("%LINEPROTO-5-UPDOWN: Line protocol on Interface ") + l
                     + QStringLiteral(", changed state to down"));
    // One timed-out request takes three lines with the same time. The calls below run from id 2 at
    // 02.676 to id 11 at 20.676, two seconds and one id apart, so a change to one call has to keep
    // that step.
    auto retry = [&](const char* time, int id) {
        at(time, s + QStringLiteral(" LCP: TIMEout: State REQsent"));
        at(time, s + QStringLiteral(" LCP: O CONFREQ [REQsent] id %1 len 10").arg(id));
        at(time, s + magic);
    };
    retry("02.676", 2);
    at("02.676", QStringLiteral("%LINK-3-UPDOWN: Interface ") + l + QStringLiteral(", changed state to up"));
    at("02.680", s + QStringLiteral(" PPP: Treating connection as a dedicated line"));
    at("02.680", s + QStringLiteral(" PPP: Phase is ESTABLISHING, Active Open"));
    retry("04.676", 3);
    retry("06.676", 4);
    at("08.588", s + QStringLiteral(" UNKNOWN(0x008F): LCP not open, discarding packet"));
    retry("08.676", 5);
    retry("10.676", 6);
    retry("12.676", 7);
    retry("14.676", 8);
    retry("16.676", 9);
    at("18.588", s + QStringLiteral(" UNKNOWN(0x008F): LCP not open, discarding packet"));
    retry("18.676", 10);
    retry("20.676", 11);
    at("22.676", s + QStringLiteral(" LCP: TIMEout: State REQsent"));
    at("22.676", s + QStringLiteral(" LCP: State is Listen"));
}

}  // namespace kv
