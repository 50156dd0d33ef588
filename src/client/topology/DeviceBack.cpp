/*
 * Shows the back of one device at its image's own size and turns mouse input into clicks for a
 * handler. The ports are asked for at each paint, so a repaint after a cabling change shows the
 * new marks. A press and a later release share one flag, and the handler gets the release point in
 * image coordinates.
 */
#include "client/topology/DeviceBack.h"

#include "client/topology/CablingCanvas.h"
#include "client/widgets/Helpers.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/topology/BackPanel.h"
#include "util/Resources.h"

#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace kv {

DeviceBack::DeviceBack(Node& device, QWidget* view, QWidget* parent)
    : QWidget(parent),
      device_(device),
      view_(view),
      image_(DeviceImageRetriever::getInstance().findImage(BackPanel::imageName(device.getModel())))
{
    setObjectName(QStringLiteral("deviceBack"));
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(QLatin1Char(' ') + Resources::getInstance().get(QStringLiteral("large_node_tooltip")));
    resize(sizeHint());
}

void DeviceBack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!image_.isNull())
        painter.drawPixmap(0, 0, image_);
    DeviceImageRetriever& images = DeviceImageRetriever::getInstance();
    const bool router2600 = device_.getModel() == NodeModel::Router2600;
    for (NodeInterface* port : device_.getConnectedInterfaces()) {
        // The port's point is the mark's corner, moved for serial plugs. For a port at (100, 50)
        // the serial mark goes to (92, 46) on a Router2600 and to (88, 41) on other models.
        const QPoint at = port->getPoint();
        if (dynamic_cast<SerialInterface*>(port))
            painter.drawPixmap(router2600 ? at + QPoint(-8, -4) : at + QPoint(-12, -9),
                               images.findImage(QStringLiteral("closeserial.gif")));
        else
            painter.drawPixmap(at, images.findImage(QStringLiteral("occupiedport.gif")));
    }
}

void DeviceBack::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    event->accept();
}

void DeviceBack::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the panel, with any button.
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    // Cleared whether or not the release lies inside, so a press that ends outside the panel calls
    // no handler.
    pressed_ = false;
    event->accept();
    if (click && onClick_)
        onClick_(event->position().toPoint());
}

}  // namespace kv
