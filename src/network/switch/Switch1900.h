#pragma once

#include "network/switch/Switch.h"

#include <QRect>

namespace kv {

// The 1900 switch: twelve Ethernet ports and two Fast Ethernet uplinks that all
// carry the switch's one management address. No BPDU or CDP timer, no telnet.
class Switch1900 : public Switch {
public:
    static constexpr QLatin1String DISPLAY_NAME{"1900 Switch"};
    static constexpr int CLOSE_X = 6, CLOSE_Y = 33, CLOSE_WIDTH = 46, CLOSE_HEIGHT = 20;

    Switch1900();
    Switch1900(QPoint point, QSize size);

    NodeModel getModel() const override { return NodeModel::Switch1900; }
    QString toString() const override;
    Node* telnet(const Address&) override { return nullptr; }
    QRect getCloseButton() const override { return QRect(CLOSE_X, CLOSE_Y, CLOSE_WIDTH, CLOSE_HEIGHT); }
    std::unique_ptr<Node> copy() const override;
    using AbstractNode::eraseConfig;
    // The whole running store starts empty again (no factory settings).
    void eraseConfig();

protected:
    // For a model built on this one that builds itself (or nothing) after.
    struct Unbuilt {};
    explicit Switch1900(Unbuilt);

    void buildSwitch() override;
};

// The 4000 switch: sixteen Fast Ethernet ports and the host name "switch";
// no startup store, no CDP timer, no copy and no telnet.
class Switch4000 : public Switch {
public:
    static constexpr QLatin1String DISPLAY_NAME{"4000 Switch"};

    Switch4000();
    Switch4000(QPoint point, QSize size);

    NodeModel getModel() const override { return NodeModel::Switch4000; }
    QPoint getConnectionDisplayOffsets() const override { return QPoint(6, 60); }
    // Both throw OperationNotSupportedError.
    Node* telnet(const Address&) override;
    std::unique_ptr<Node> copy() const override;
    QRect getCloseButton() const override { return QRect(5, 33, 46, 20); }

protected:
    void buildSwitch() override;
};

}  // namespace kv
