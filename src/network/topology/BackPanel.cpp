/*
 * Maps a device to the picture of its back and to the rectangles a click can hit there. areas
 * builds its list from the device's own geometry: ports first, then the close area, then whatever
 * addressArea and configureArea yield. An empty rectangle stands for "not on this back", so areas
 * tests for that and leaves the choice by model or type to the two helpers.
 */
#include "network/topology/BackPanel.h"

#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"

namespace kv {

QString BackPanel::imageName(NodeModel model)
{
    switch (model) {
    case NodeModel::Router2600:
    case NodeModel::Router3200: return QStringLiteral("2621router_large.png");
    case NodeModel::Switch1900: return QStringLiteral("1900switch_large.png");
    case NodeModel::Switch2950: return QStringLiteral("2950switch_large.png");
    case NodeModel::Switch3550: return QStringLiteral("3550switch_large.png");
    case NodeModel::Switch4000: return QStringLiteral("4000switch_large.gif");
    case NodeModel::Host:
    case NodeModel::WirelessHost: return QStringLiteral("host_large.png");
    case NodeModel::Confluo: return QStringLiteral("confluo_large.png");
    default: return QString();
    }
}

QRect BackPanel::addressArea(const Node& device)
{
    // The wireless host's model has an address area too, but its back panel does not use it.
    if (device.getModel() != NodeModel::Host)
        return QRect();
    // The model value alone does not prove the C++ type, so a failed cast gives no area.
    const auto* host = dynamic_cast<const EndHost*>(&device);
    return host ? host->getIPConfigArea() : QRect();
}

QRect BackPanel::configureArea(const Node& device)
{
    const auto* connector = dynamic_cast<const Confluo*>(&device);
    return connector ? connector->getConfigureButton() : QRect();
}

QList<BackPanelArea> BackPanel::areas(const Node& device)
{
    QList<BackPanelArea> list;
    for (NodeInterface* port : device.getInterfaces()) {
        // Ports made by configuration (loopbacks) have no place on the back.
        if (const QRect r(port->getPoint(), port->getDimension()); !r.isEmpty())
            list.append({BackPanelArea::Kind::Port, r, port->getName()});
    }
    // Added without an empty check, so the list has this entry even for a device without ports.
    list.append({BackPanelArea::Kind::Close, device.getCloseButton(), QString()});
    if (const QRect r = addressArea(device); !r.isEmpty())
        list.append({BackPanelArea::Kind::Address, r, QString()});
    if (const QRect r = configureArea(device); !r.isEmpty())
        list.append({BackPanelArea::Kind::Configure, r, QString()});
    return list;
}

}  // namespace kv
