#pragma once

#include "network/device/DebugListener.h"
#include "util/Scheduler.h"

#include <QList>
#include <QMutex>
#include <QString>

namespace kv {

class Node;
class NodeInterface;
class Packet;
class SerialInterface;

// The base of the debug output generators: listeners, on/off flag, a text
// buffer and the 4 s timer that delivers the buffer to the listeners.
class Debugger {
public:
    static constexpr int FLUSH_PERIOD_MS = 4000;

    Debugger();
    virtual ~Debugger() = default;
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    // On starts the delivery timer; off stops it and drops what is waiting.
    virtual void setDebugRunning(bool on);
    bool isDebugRunning() const { return debugRunning_; }
    // A listener is held once.
    void addDebugListener(DebugListener* listener);
    void removeDebugListener(DebugListener* listener) { debugListeners_.removeAll(listener); }
    void append(const QString& text);
    QString getBufferText() const;
    // One delivery tick: a line break and the text up to the last line break go
    // to every listener; the buffer starts again empty.
    void flushDebugOutput();

protected:
    // "MMM  d HH:mm:ss.SSS" in the default locale.
    QString getTimestamp() const;
    Timer& flushTimer() { return timer_; }
    void clearBuffer();

private:
    Timer timer_;
    QList<DebugListener*> debugListeners_;
    mutable QMutex mutex_;
    QString debugBuffer_;
    bool debugRunning_ = false;
};

// A generator that builds its own text on a timer of its own and hands it to
// the delivery buffer; switching debug off stops the timer and drops its text.
class GeneratingDebugger : public Debugger {
public:
    void setDebugRunning(bool on) override;

protected:
    GeneratingDebugger(int periodMs, Timer::Action tick) : ownTimer_(periodMs, std::move(tick)) {}

    Timer ownTimer_;
    QString ownBuffer_;
};

// debug ip packet: one line per echo request and reply a port of the device
// sends or takes in, moved to the delivery buffer every 10 s.
class IpPacketDebugger : public GeneratingDebugger {
public:
    static constexpr int FORWARD_PERIOD_MS = 10000;

    explicit IpPacketDebugger(Node* device);
    void append(const Packet& packet, const NodeInterface& port, bool sending);
    using Debugger::append;
    void forwardDebugOutput();
    QString getOwnBufferText() const { return ownBuffer_; }

private:
    Node* device_;
};

// debug cdp packets: alternating sent and received lines for the router's
// CDP-ready ports every 25 s.
class CdpPacketDebugger : public GeneratingDebugger {
public:
    static constexpr int BUILD_PERIOD_MS = 25000;

    explicit CdpPacketDebugger(Node* device);
    void buildCdpDebug();
    bool isSendTick() const { return sendPacket_; }

private:
    bool isSwitchPortCdpReady(const NodeInterface* port) const;
    static bool isPortCdpReady(const NodeInterface* port);
    bool isCdpRunning() const;
    QList<NodeInterface*> getPorts() const;
    void buildDebugStatements();

    bool sendPacket_ = false;
    Node* device_;
};

// debug ppp negotiation: the canned up or down transcript of the PPP serial
// ports every 15 s. Serves 2600 routers only.
class PppNegotiationDebugger : public GeneratingDebugger {
public:
    static constexpr int BUILD_PERIOD_MS = 15000;

    // Throws std::invalid_argument for a device that is no 2600 router.
    explicit PppNegotiationDebugger(Node* device);
    void buildPppDebug();

private:
    bool isUp(const SerialInterface* port) const;
    void buildDebugStatements(bool up, const SerialInterface* port);

    bool previousState_ = false;
    Node* router_;
};

}  // namespace kv
