#pragma once

#include "network/NetworkEvent.h"
#include "network/overview/NetworkTreeModel.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

class Config;
class IPConfig;

// The content of the configuration overview, without its window: one row per
// displayed network, its devices in device order, and each device's host name,
// addresses, passwords (in clear: the overview is the instructor's view of the
// network), ports with their sub-interfaces, and routing processes. It follows
// the networks' events and rebuilds only what an event names: a port change
// refills that port's row, a device change that device's row.
//
// The tree belongs to the thread that made it (the UI thread). An event that
// arrives on another thread is queued to that thread in arrival order and read
// from the network there; one for a network, device or port the tree no longer
// shows by then changes nothing.
class CfgvaultTree : public QObject, public NetworkListener {
    Q_OBJECT
public:
    explicit CfgvaultTree(QObject* parent = nullptr);
    // Stops listening to every network it shows.
    ~CfgvaultTree() override;

    NetworkTreeModel* model() const { return model_; }

    // Rows for these networks, in the given order, without expansion notices
    // (a new window opens its whole tree).
    void createNetworkNodes(const QList<Network*>& networks);
    // A network shown from now on comes last, its devices expanded.
    void networkOpened(Network* network);
    // Drops the network's row and stops listening to it.
    void networkClosed(Network* network);
    // Stops listening to every network shown; the rows stay.
    void detachAll();
    QList<Network*> networks() const;

    // Device order: routers, then switches, then the rest; one model by id,
    // two models of one kind by name. Negative, zero or positive.
    static int compareDevices(const Node& a, const Node& b);
    // A copy of the network's devices in device order (stable).
    static QList<Node*> sortedDevices(const Network& network);

    void portChanged(const NetworkEvent& event) override;
    void networkChanged(const NetworkEvent& event) override;
    void deviceEvent(const NetworkEvent& event) override;

signals:
    // The view should expand the row, and with `children` each of its direct
    // children too.
    void expandRequested(const QModelIndex& index, bool children);

private:
    using Rows = std::vector<std::unique_ptr<PXTreeNode>>;

    void onEvent(const NetworkEvent& event);
    void onPortChanged(const NetworkEvent& event);
    void deviceChanged(const NetworkEvent& event);
    // The event's device is still one of the network's devices.
    bool isShown(const NetworkEvent& event) const;

    std::unique_ptr<PXTreeNode> createNodeFor(Network* network);
    std::unique_ptr<PXTreeNode> createNodeFor(Node* device);
    Rows createInfoNodesFor(Node* device);
    std::unique_ptr<PXTreeNode> createInterfaceNodesFor(NodeInterface* port);
    Rows createPortContent(NodeInterface* port);
    static void createIpNodesFor(const IPConfig& config, PXTreeNode* parent);
    static void createIpNodesFor(const IPConfig& config, Rows& rows);
    static void createPasswordNodesFor(const Config& config, Rows& rows);
    static std::unique_ptr<PXTreeNode> createProtocolNodes(Node* device);
    static std::unique_ptr<PXTreeNode> line(const QString& key, const QString& value);

    NetworkTreeModel* model_;
};

}  // namespace kv
