#include "network/overview/CfgvaultTree.h"

#include "network/Network.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/device/Node.h"
#include "network/device/Password.h"
#include "network/port/NodeInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/switch/Switch.h"
#include "util/Resources.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <typeinfo>

namespace kv {

namespace {

// The password settings and the key of each one's line, in display order.
struct PasswordLine {
    QLatin1String setting;
    const char* key;
};
constexpr PasswordLine kPasswordLines[] = {
    {Node::ENABLE_SECRET, "cfgvault_enableSecret"},
    {Node::ENABLE_PASSWORD, "cfgvault_enablePassword"},
    {Node::ENABLE_PASSWORD_1, "cfgvault_enableLevel1"},
    {Node::ENABLE_PASSWORD_15, "cfgvault_enableLevel15"},
    {Node::LINE_AUX_PASSWORD, "cfgvault_auxPassword"},
    {Node::LINE_VTY_PASSWORD, "cfgvault_vtyPassword"},
    {Node::LINE_CON_PASSWORD, "cfgvault_conPassword"},
};

QString text(const char* key)
{
    return Resources::getInstance().get(QLatin1String(key));
}

// The label of a port row: a loopback's "LOOPBACK/0" shows as "L0".
QString portLabel(const QString& name)
{
    return name.startsWith(QLatin1Char('L')) ? QStringLiteral("L") + name.mid(9) : name;
}

}  // namespace

CfgvaultTree::CfgvaultTree(QObject* parent) : QObject(parent), model_(new NetworkTreeModel(this)) {}

CfgvaultTree::~CfgvaultTree()
{
    detachAll();
}

QList<Network*> CfgvaultTree::networks() const
{
    QList<Network*> out;
    const PXTreeNode* root = model_->getRoot();
    for (int i = 0; i < root->getChildCount(); ++i)
        out << static_cast<const NetworkNode*>(root->getChildAt(i))->getNetwork();
    return out;
}

void CfgvaultTree::createNetworkNodes(const QList<Network*>& networks)
{
    for (Network* network : networks) {
        if (network && !model_->getNodeFor(network))
            model_->addNetworkNode(createNodeFor(network));
    }
}

void CfgvaultTree::networkOpened(Network* network)
{
    if (!network || model_->getNodeFor(network))
        return;
    model_->addNetworkNode(createNodeFor(network));
    emit expandRequested(model_->indexOf(model_->getNodeFor(network)), true);
}

void CfgvaultTree::networkClosed(Network* network)
{
    if (!model_->getNodeFor(network))
        return;
    model_->removeNode(network);
    network->removeListener(this);
}

void CfgvaultTree::detachAll()
{
    for (Network* network : networks())
        network->removeListener(this);
}

int CfgvaultTree::compareDevices(const Node& a, const Node& b)
{
    if (typeid(a) == typeid(b))
        return a.getId().value_or(QString()).compare(b.getId().value_or(QString()));
    if (a.isRouter())
        return b.isRouter() ? a.getName().compare(b.getName()) : -1;
    if (b.isRouter())
        return 1;
    if (a.isSwitch())
        return b.isSwitch() ? a.getName().compare(b.getName()) : -1;
    if (b.isSwitch())
        return 1;
    return a.getName().compare(b.getName());
}

QList<Node*> CfgvaultTree::sortedDevices(const Network& network)
{
    QList<Node*> devices = network.getNodes();
    std::stable_sort(devices.begin(), devices.end(),
                     [](const Node* a, const Node* b) { return compareDevices(*a, *b) < 0; });
    return devices;
}

// ---- events ----

void CfgvaultTree::portChanged(const NetworkEvent& event)
{
    onEvent(event);
}

void CfgvaultTree::networkChanged(const NetworkEvent& event)
{
    onEvent(event);
}

void CfgvaultTree::deviceEvent(const NetworkEvent& event)
{
    onEvent(event);
}

void CfgvaultTree::onEvent(const NetworkEvent& event)
{
    if (QThread::currentThread() != thread()) {
        // The event is read again on this tree's thread, in the order events came.
        QMetaObject::invokeMethod(this, [this, event] { onEvent(event); }, Qt::QueuedConnection);
        return;
    }
    if (!model_->getNodeFor(event.getNetwork()))
        return;
    switch (event.getType()) {
    case NetworkEvent::NETWORK_CHANGED:
        model_->updateNode(event.getNetwork());
        break;
    case NetworkEvent::DEVICE_ADDED:
        if (isShown(event) && !model_->getNodeFor(event.getNetwork(), event.getDevice())) {
            model_->addDeviceNode(event.getNetwork(), createNodeFor(event.getDevice()));
            emit expandRequested(model_->indexOf(model_->getNodeFor(event.getNetwork(), event.getDevice())), false);
        }
        break;
    case NetworkEvent::DEVICE_CHANGED:
        if (isShown(event))
            deviceChanged(event);
        break;
    case NetworkEvent::DEVICE_REMOVED:
        model_->removeNode(event.getNetwork(), event.getDevice());
        break;
    case NetworkEvent::INTERFACE_CHANGED:
        if (isShown(event))
            onPortChanged(event);
        break;
    default:
        break;
    }
}

bool CfgvaultTree::isShown(const NetworkEvent& event) const
{
    Node* device = event.getDevice();
    if (!device || !event.getNetwork()->getNodes().contains(device))
        return false;
    return !event.getPort() || device->getInterfaces().contains(event.getPort());
}

void CfgvaultTree::deviceChanged(const NetworkEvent& event)
{
    Network* network = event.getNetwork();
    Node* device = event.getDevice();
    PXTreeNode* node = model_->getNodeFor(network, device);
    if (!node) {
        model_->addDeviceNode(network, createNodeFor(device));
        emit expandRequested(model_->indexOf(model_->getNodeFor(network, device)), true);
        return;
    }
    // Rows that stay keep whether they are open; new (or newly filled) ports
    // and the heading open, sub-interfaces below them stay as they are.
    const bool wasEmpty = node->getChildCount() == 0;
    std::vector<PXTreeNode*> inserted;
    model_->replaceChildren(node, createInfoNodesFor(device), &inserted);
    if (wasEmpty)
        emit expandRequested(model_->indexOf(node), false);
    for (PXTreeNode* row : inserted)
        emit expandRequested(model_->indexOf(row), false);
}

void CfgvaultTree::onPortChanged(const NetworkEvent& event)
{
    if (!event.getDevice()->isRouter()) {
        deviceChanged(event);
        return;
    }
    InterfaceTreeNode* node = model_->getNodeFor(event.getNetwork(), event.getDevice(), event.getPort());
    if (!node)
        return;
    const bool wasEmpty = node->getChildCount() == 0;
    model_->replaceChildren(node, createPortContent(event.getPort()));
    // Its colour may have changed with it.
    model_->rowChanged(node);
    if (wasEmpty && node->getChildCount() > 0)
        emit expandRequested(model_->indexOf(node), false);
}

// ---- building ----

std::unique_ptr<PXTreeNode> CfgvaultTree::createNodeFor(Network* network)
{
    auto node = std::make_unique<NetworkNode>(network);
    network->addListener(this);
    for (Node* device : sortedDevices(*network))
        node->add(createNodeFor(device));
    return node;
}

std::unique_ptr<PXTreeNode> CfgvaultTree::createNodeFor(Node* device)
{
    auto node = std::make_unique<DeviceTreeNode>(device);
    for (auto& row : createInfoNodesFor(device))
        node->add(std::move(row));
    return node;
}

CfgvaultTree::Rows CfgvaultTree::createInfoNodesFor(Node* device)
{
    Rows rows;
    const Config* config = device->getRunningConfig();
    auto hostName = [&] {
        rows.push_back(line(QStringLiteral("cfgvault_hostname"), config ? config->getString(Node::HOSTNAME).value_or(QString()) : QString()));
    };
    if (device->isHost()) {
        if (const auto* host = dynamic_cast<const EndHost*>(device)) {
            if (const NodeInterface* port = host->getE00Interface())
                createIpNodesFor(port->getIPConfig(), rows);
        }
    } else if (device->isSwitch()) {
        hostName();
        if (const auto* sw = dynamic_cast<const Switch*>(device))
            createIpNodesFor(sw->getIPConfig(), rows);
        if (config)
            createPasswordNodesFor(*config, rows);
    } else if (device->isRouter()) {
        hostName();
        for (NodeInterface* port : device->getInterfaces())
            rows.push_back(createInterfaceNodesFor(port));
        if (config)
            createPasswordNodesFor(*config, rows);
        rows.push_back(createProtocolNodes(device));
    }
    return rows;
}

std::unique_ptr<PXTreeNode> CfgvaultTree::createInterfaceNodesFor(NodeInterface* port)
{
    auto node = std::make_unique<InterfaceTreeNode>(
        Resources::getInstance().getFormattedString(QStringLiteral("cfgvault_interface"), portLabel(port->getName())),
        port);
    for (auto& row : createPortContent(port))
        node->add(std::move(row));
    return node;
}

CfgvaultTree::Rows CfgvaultTree::createPortContent(NodeInterface* port)
{
    Rows rows;
    createIpNodesFor(port->getIPConfig(), rows);
    for (SubInterface* sub : port->getSubInterfaces()) {
        auto node = std::make_unique<SubInterfaceNode>(sub);
        createIpNodesFor(sub->getIPConfig(), node.get());
        rows.push_back(std::move(node));
    }
    return rows;
}

void CfgvaultTree::createIpNodesFor(const IPConfig& config, Rows& rows)
{
    if (config.getIPAddress())
        rows.push_back(line(QStringLiteral("cfgvault_IP"), config.getIPAddress()->toString()));
    if (config.getSubnetMask())
        rows.push_back(line(QStringLiteral("cfgvault_subnet"), config.getSubnetMask()->toString()));
    if (config.getDefaultGateway())
        rows.push_back(line(QStringLiteral("cfgvault_gateway"), config.getDefaultGateway()->toString()));
}

void CfgvaultTree::createIpNodesFor(const IPConfig& config, PXTreeNode* parent)
{
    Rows rows;
    createIpNodesFor(config, rows);
    for (auto& row : rows)
        parent->add(std::move(row));
}

void CfgvaultTree::createPasswordNodesFor(const Config& config, Rows& rows)
{
    for (const PasswordLine& p : kPasswordLines) {
        const ConfigValue value = config.get(p.setting);
        const auto* password = std::get_if<Password>(&value);
        // Shown in clear even when the device stores it encrypted.
        if (password && !password->getValueIgnoreEncryption().isEmpty())
            rows.push_back(line(QLatin1String(p.key), password->getValueIgnoreEncryption()));
    }
}

std::unique_ptr<PXTreeNode> CfgvaultTree::createProtocolNodes(Node* device)
{
    auto heading = std::make_unique<PXTreeNode>(text("cfgvault_routingProtocols"));
    auto* router = dynamic_cast<Router*>(device);
    if (!router)
        return heading;
    auto add = [&](const char* key, const QString& value) { heading->add(line(QLatin1String(key), value)); };
    if (router->isStaticRunning())
        add("cfgvault_routingStatic", QString());
    if (router->isDefaultRunning())
        add("cfgvault_routingDefault", QString());
    if (router->isRIPRunning())
        add("cfgvault_routingRip", QString());
    if (router->isRIP2Running())
        add("cfgvault_routingRip2", QString());
    // Each map is keyed by number in ascending order; numbers show without grouping.
    const std::pair<const char*, Config::ProtocolMap*> processes[] = {
        {"cfgvault_routingIgrp", &router->getIgrpProtocols()},
        {"cfgvault_routingEigrp", &router->getEigrpProtocols()},
        {"cfgvault_routingOspf", &router->getOspfProtocols()},
    };
    for (const auto& [key, map] : processes) {
        for (const auto& entry : *map)
            add(key, QString::number(entry.first));
    }
    if (router->isIsisRunning()) {
        if (const auto* isis = dynamic_cast<const IsisProtocol*>(router->getIsisProtocol()))
            add("cfgvault_routingIsis", isis->getDisplayLevel());
    }
    if (const auto* bgp = dynamic_cast<const BgpProtocol*>(router->getBgpProtocol()))
        add("cfgvault_routingBgp", QString::number(bgp->getAsNumber()));
    return heading;
}

std::unique_ptr<PXTreeNode> CfgvaultTree::line(const QString& key, const QString& value)
{
    // A null text would be written "null"; an absent host name shows nothing.
    return std::make_unique<PXTreeNode>(
        Resources::getInstance().getFormattedString(key, value.isNull() ? QString(QLatin1String("")) : value));
}

}  // namespace kv
