#pragma once

#include "network/AbstractNode.h"
#include "network/Config.h"
#include "network/EthernetInterface.h"
#include "network/SerialInterface.h"
#include "network/NodeInterface.h"
#include "network/NodePorts.h"

#include <memory>

namespace kv::scenario {

// A 2600 router as far as the console needs one, on the real device base, until
// the router model itself is built: its type, model, factory host name and
// factory ports, shut down as they leave the factory.
class ScenarioRouter : public AbstractNode {
public:
    ScenarioRouter() : AbstractNode(QStringLiteral("2600 Router"))
    {
        getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("Router"));
        addPort(std::make_unique<SerialInterface>(QStringLiteral("S0/1"), QPoint(0, 30), 0, this));
        addPort(std::make_unique<SerialInterface>(QStringLiteral("S0/0"), QPoint(60, 30), 1, this));
        addPort(std::make_unique<FastEthernetInterface>(QStringLiteral("F0/1"), QPoint(0, 0), 2, this));
        addPort(std::make_unique<FastEthernetInterface>(QStringLiteral("F0/0"), QPoint(40, 0), 3, this));
    }

    NodeModel getModel() const override { return NodeModel::Router2600; }
    Node* telnet(const Address&) override { return nullptr; }
    bool ping(const Address&) override { return false; }
    QString getPingSuccessOutput(const QString&, qint64) override { return QString(); }
    QString getPingFailedOutput(const QString&, qint64) override { return QString(); }
    QString getPingBadAddrOutput(const QString&) override { return QString(); }
    QRect getCloseButton() const override { return QRect(); }
    std::unique_ptr<Node> copy() const override
    {
        auto device = std::make_unique<ScenarioRouter>();
        copyInto(*device);
        return device;
    }

private:
    void addPort(std::unique_ptr<NodeInterface> port)
    {
        port->setShutdown(true);
        getRunningPorts()->add(std::move(port));
    }
};

}  // namespace kv::scenario
