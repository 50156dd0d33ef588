#pragma once

#include "network/port/NodeInterface.h"

#include <map>
#include <optional>
#include <set>

namespace kv {

// One frame-relay switching route.
class FrameRelayRoute {
public:
    FrameRelayRoute(int incomingDlci, int outgoingDlci, const QString& outgoingPortName)
        : incomingDlci_(incomingDlci), outgoingDlci_(outgoingDlci), outgoingPortName_(outgoingPortName)
    {
    }
    int getIncomingDlci() const { return incomingDlci_; }
    int getOutgoingDlci() const { return outgoingDlci_; }
    const QString& getOutgoingPortName() const { return outgoingPortName_; }
    bool equals(const FrameRelayRoute& other) const
    {
        return incomingDlci_ == other.incomingDlci_ && outgoingDlci_ == other.outgoingDlci_
            && !outgoingPortName_.isNull() && outgoingPortName_ == other.outgoingPortName_;
    }
    int compareTo(const FrameRelayRoute& other) const { return incomingDlci_ - other.incomingDlci_; }
    FrameRelayRoute clone() const { return *this; }

private:
    int incomingDlci_;
    int outgoingDlci_;
    QString outgoingPortName_;
};

// A router's serial port: line settings, clocking and frame relay.
class SerialInterface : public NodeInterface {
public:
    static constexpr QLatin1String ENCAPSULATION_HDLC{"hdlc"};
    static constexpr QLatin1String ENCAPSULATION_PPP{"ppp"};
    static constexpr QLatin1String ENCAPSULATION_FRAME{"frame-relay"};
    static constexpr QLatin1String ENCAPSULATION_FRAME_IETF{"frame-relay ietf"};
    static constexpr QLatin1String LMI_CISCO{"CISCO"};
    static constexpr QLatin1String LMI_ANSI{"ANSI"};
    static constexpr QLatin1String LMI_Q933A{"Q933A"};
    static constexpr QLatin1String FRAME_INTF_TYPE_DCE{"dce"};
    static constexpr QLatin1String FRAME_INTF_TYPE_DTE{"dte"};
    static constexpr QLatin1String FRAME_INTF_TYPE_NNI{"nni"};
    static constexpr QSize SERIAL_AREA{58, 20};

    // Routes keyed by incoming DLCI.
    using RouteSet = std::map<int, FrameRelayRoute>;

    SerialInterface(const QString& name, QPoint point, int xOffset, Node* device);

    // Frame relay in either framing, Cisco's or the IETF's.
    static bool isFrameRelay(const QString& encapsulation)
    {
        return encapsulation == ENCAPSULATION_FRAME || encapsulation == ENCAPSULATION_FRAME_IETF;
    }
    bool isFrameRelay() const { return isFrameRelay(getEncapsulationProtocol()); }

    std::unique_ptr<NodeInterface> clone() const override;
    void transmitPacket(Packet& packet) override;
    void receivePacket(Packet& packet) override;
    bool isSwitching() const override;
    bool isLineProtocolUp() const override;
    void eraseConfig() override;
    bool isRunning() const override;

    const QString& getEncapsulationProtocol() const { return encapsulationProtocol_; }
    void setEncapsulationProtocol(const QString& encapsulation);
    int getClockRate() const { return clockRate_; }
    void setClockRate(int rate);
    int getBandwidth() const { return bandwidth_; }
    void setBandwidth(int bandwidth) { bandwidth_ = bandwidth; }
    const QString& getLmiType() const { return lmiType_; }
    void setLmiType(const QString& type) { lmiType_ = type; }
    const QString& getFrameInterfaceType() const { return frameInterfaceType_; }
    void setFrameInterfaceType(const QString& type) { frameInterfaceType_ = type; }
    bool getUsingChapAuth() const { return usingChapAuth_; }
    void setUsingChapAuth(bool on) { usingChapAuth_ = on; }
    // False when CHAP is asked at either end of a PPP link and the two routers'
    // passwords for each other differ (or one holds none); true otherwise.
    bool chapAuthenticates() const;
    bool hasClock() const { return hasClock_; }
    void setClockSide(bool dce) { hasClock_ = dce; }
    std::set<int>& getDlcis() { return dlcis_; }
    const std::set<int>& getDlcis() const { return dlcis_; }
    void setDlcis(std::set<int> dlcis) { dlcis_ = std::move(dlcis); }
    void addDlci(int dlci) { dlcis_.insert(dlci); }
    const RouteSet& getFrameRelayRoutes() const { return frameRelayRoutes_; }
    void setFrameRelayRoutes(RouteSet routes) { frameRelayRoutes_ = std::move(routes); }
    void addFrameRelayRoute(const FrameRelayRoute& route);
    // By incoming DLCI, else by outgoing DLCI; none otherwise.
    std::optional<FrameRelayRoute> getFrameRoute(int dlci) const;
    // DLCI to owner: the port's own, then sub-interfaces with a DLCI of 1 or more.
    std::map<int, const void*> getDlcisAndSubs() const;
    // The port a frame sent out of `port` ends at: the far end of its cable,
    // or, where that is a frame-relay switch's port and the frame carries the
    // port's DLCI, the far end of the PVC the switches route it onto. None
    // without a cable or where a switch has no route for the DLCI.
    static NodeInterface* frameDestination(const NodeInterface* port);
    // The DLCI a frame leaves with when it names none: the port's own first,
    // else its first sub-interface's; none without either.
    std::optional<int> firstDlci() const;
    std::shared_ptr<Connection> createConnection(int type, Node* device);

protected:
    void processReceivedPacket(Packet& packet, QStringList& reasons) override;

private:
    bool isDceWithoutClock() const;
    [[noreturn]] void failNoClock() const;
    SerialInterface* farSerial() const;

    int clockRate_ = 0;
    int bandwidth_ = -1;
    QString encapsulationProtocol_ = QString(ENCAPSULATION_HDLC);
    QString lmiType_ = QString(LMI_CISCO);
    QString frameInterfaceType_ = QString(FRAME_INTF_TYPE_DTE);
    std::set<int> dlcis_;
    RouteSet frameRelayRoutes_;
    bool usingChapAuth_ = false;
    bool hasClock_ = false;
};

}  // namespace kv
