#pragma once

#include "network/device/Node.h"

#include <QList>
#include <QRect>
#include <QString>

namespace kv {

// The enlarged back of a device model: its image and the areas a click on it
// may hit, at the model's own rectangles. The image generator draws the
// images from the same areas, so picture and hit areas cannot drift apart.
struct BackPanelArea {
    enum class Kind { Port, Close, Address, Configure };
    Kind kind;
    QRect rect;
    QString name;  // the port's name; empty for the other areas
};

class BackPanel {
public:
    // The back image of the model: the 3200 router shares the 2600's, the
    // wireless host the host's. Empty for a model without a back panel.
    static QString imageName(NodeModel model);
    // Every area of the device's back: its ports with a place there, in port order, the close
    // area, and the address area (host only) or configure area (connector only).
    static QList<BackPanelArea> areas(const Node& device);
    // The address area of a host, the configure area of the connector; else empty.
    static QRect addressArea(const Node& device);
    static QRect configureArea(const Node& device);
};

}  // namespace kv
