#pragma once

#include "network/AbstractNode.h"
#include "network/Config.h"
#include "network/NodeInterface.h"
#include "network/NodePorts.h"

#include <memory>

namespace kv::scenario {

// A 2600 router as far as the console needs one, on the real device base, until
// the router model itself is built: its type, model and factory host name.
class ScenarioRouter : public AbstractNode {
public:
    ScenarioRouter() : AbstractNode(QStringLiteral("2600 Router"))
    {
        getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("Router"));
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
};

}  // namespace kv::scenario
