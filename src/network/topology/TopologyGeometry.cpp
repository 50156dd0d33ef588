/*
 * Works out where cables, labels, views and panels go on the topology canvas, in whole pixels with
 * y growing downwards. Cable ends start from a device's stored point and size and add offsets that
 * depend on its model and port. The other functions compute from their arguments alone. Nothing
 * here keeps state, so calls can come in any order.
 */
#include "network/topology/TopologyGeometry.h"

#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::topology {

namespace {

// A device without a stored point, or of a type that has none, is placed at (0,0).
QPoint storedPoint(const Node& device)
{
    const auto* node = dynamic_cast<const AbstractNode*>(&device);
    return node && node->getPoint() ? *node->getPoint() : QPoint();
}

// Without a stored dimension the result is a default QSize, whose width and height are -1, not 0.
QSize storedSize(const Node& device)
{
    const auto* node = dynamic_cast<const AbstractNode*>(&device);
    return node && node->getDimension() ? *node->getDimension() : QSize();
}

// Equality is asked as well as identity, so a copy that equals a cable's device is matched to the
// same end.
bool sameDevice(const Node& a, const Node& b)
{
    if (&a == &b)
        return true;
    const auto* node = dynamic_cast<const AbstractNode*>(&a);
    return node && node->equals(&b);
}

}  // namespace

int connectionX(const Node& device, const NodeInterface& port)
{
    const int offset = device.getModel() == NodeModel::Confluo ? CONFLUO_CONNECTION_X_OFFSET : CONNECTION_X_OFFSET;
    return storedPoint(device).x() + port.getPositionInNode() + offset;
}

int connectionY(const Node& device, bool serialCable)
{
    const QPoint p = storedPoint(device);
    const QSize s = storedSize(device);
    // With y 100 and height 60, a Host gives 148, a Confluo 139 and a Switch3550 135. The serial
    // shift applies to the default models alone.
    switch (device.getModel()) {
    case NodeModel::Host:
        return p.y() + s.height() - 12;
    case NodeModel::Confluo:
        return p.y() + s.height() / 2 + 9;
    case NodeModel::Switch3550:
        return p.y() + 35;
    default:
        return p.y() + CONNECTION_Y_OFFSET + (serialCable ? SERIAL_CONNECTION_Y_OFFSET : 0);
    }
}

QPoint connectionEnd(const Connection& cable, const Node& device)
{
    // A device that does not match the source is taken for the destination. If that end has no
    // port, x falls back to the device's stored left edge.
    const bool source = cable.getSourceNode() && sameDevice(device, *cable.getSourceNode());
    const NodeInterface* port = source ? cable.getSourceInterface() : cable.getDestinationInterface();
    const int x = port ? connectionX(device, *port) : storedPoint(device).x();
    return QPoint(x, connectionY(device, cable.isSerial()));
}

QPoint pendingStart(const Connection& cable)
{
    const Node* device = cable.getSourceNode();
    const NodeInterface* port = cable.getSourceInterface();
    if (!device || !port)
        return QPoint();
    // Unlike connectionX, this uses the plain offset for every model.
    return QPoint(storedPoint(*device).x() + port->getPositionInNode() + CONNECTION_X_OFFSET,
                  connectionY(*device, cable.isSerial()));
}

std::array<QPoint, 4> zigzag(QPoint a, QPoint b)
{
    // The two inner points lie on opposite sides of the middle, each pushed past it so that the
    // line doubles back. From (0,0) to (100,40) the middle is (50,20), and the bolt runs through
    // (65,28) and then (35,12).
    const int mx = std::min(a.x(), b.x()) + std::abs(a.x() - b.x()) / 2;
    const int my = std::min(a.y(), b.y()) + std::abs(a.y() - b.y()) / 2;
    const int sx = a.x() > b.x() ? -1 : 1;
    const int sy = a.y() > b.y() ? -1 : 1;
    return {a, QPoint(mx + 15 * sx, my + 8 * sy), QPoint(mx - 15 * sx, my - 8 * sy), b};
}

LabelPoints labelPoints(const LabelInput& in)
{
    // The angle is in degrees from 0 to 180: 0 means the other end lies to the right, 90 straight
    // above or below, 180 to the left. The sign is dropped, so above and below are told apart
    // later by comparing y.
    const double theta =
        std::abs(std::atan2(double(in.other.y() - in.end.y()), double(in.other.x() - in.end.x())) * 180.0 / M_PI);
    const int halfWidth = in.view.width() / 2;
    int xn = 0;
    int xa = 0;
    if (theta <= 18) {
        xn = xa = in.view.x() + in.view.width() + 3;
    } else if (theta >= 162) {
        xn = in.view.x() - 2 - in.nameWidth;
        xa = in.view.x() - 2 - in.addressWidth;
    } else if (theta < 90) {
        // The shift shrinks from half the view's width towards nothing as the cable gets steeper:
        // at 45 degrees and a half width of 40 it is 20. The name's width centres both texts, so
        // they share one x.
        xn = xa = in.end.x() + in.thickness + 1 + int((1 - theta / 90) * halfWidth) - in.nameWidth / 2;
    } else if (theta == 90) {
        xn = xa = in.end.x() + in.thickness + 1;
    } else {
        xn = xa = in.end.x() + in.thickness + 1 - int(((theta - 90) / 90) * halfWidth);
    }
    int yn = 0;
    int ya = 0;
    // For a nearly level cable the text sits at the cable's end. Otherwise it goes on the side the
    // cable leaves by, and the address moves one line further out when ports are drawn too.
    if (theta <= 10 || theta >= 170) {
        yn = in.end.y() - 1;
        ya = in.drawPorts ? yn + in.fontHeight : yn;
    } else if (in.other.y() < in.end.y()) {
        yn = in.storedY;
        ya = in.drawPorts ? yn - in.fontHeight : yn;
    } else {
        yn = in.view.y() + in.view.height() + in.fontHeight;
        ya = in.drawPorts ? yn + in.fontHeight : yn;
    }
    return {QPoint(xn, yn), QPoint(xa, ya)};
}

QPoint deviceAddressPoint(const QRect& view, int textWidth)
{
    int x = view.x() - textWidth - 2;
    // Text that would start left of the canvas goes to the right of the view: x 50 with a text 60
    // wide gives -12, so it is moved.
    if (x < 0)
        x = view.x() + view.width() + 2;
    return QPoint(x, view.y() + view.height() / 2);
}

QSize viewSize(QSize image, QSize label, bool connector)
{
    if (connector)
        return CONFLUO_VIEW_SIZE;
    // The label is stacked on the image: a 60 by 14 label and a 40 by 30 image give 60 by 44. The
    // two rectangles below follow this layout, with the image at (10,14).
    return QSize(std::max(image.width(), label.width()), label.height() + image.height());
}

QRect viewLabelRect(QSize view, QSize label)
{
    return QRect((view.width() - label.width()) / 2, 0, label.width(), label.height());
}

QRect viewImageRect(QSize view, QSize image, QSize label)
{
    return QRect((view.width() - image.width()) / 2, label.height(), image.width(), image.height());
}

QSize networkSize(const QList<QPoint>& points)
{
    // Wide enough that a point near the largest int plus the margin stays large.
    qint64 w = 0;
    qint64 h = 0;
    for (const QPoint& p : points) {
        w = std::max<qint64>(w, p.x());
        h = std::max<qint64>(h, p.y());
    }
    // The margin is added before the cap: a farthest x of 500 gives 670, while 700 gives 870 and
    // is cut to 800. An axis with no positive coordinate gets the full 800 or 600.
    if (w != 0)
        w += 170;
    if (h != 0)
        h += 170;
    if (w > 800 || w == 0)
        w = 800;
    if (h > 600 || h == 0)
        h = 600;
    return QSize(int(w), int(h));
}

std::optional<QPoint> dragCorner(QPoint current, QPoint pointer, QPoint offsets, QSize view, QSize canvas)
{
    QPoint corner = current + pointer + offsets;
    // The move is ignored only when both axes stay within the dead zone; enough movement on one
    // axis lets both through.
    if (std::abs(corner.x() - current.x()) < DRAG_DEAD_ZONE && std::abs(corner.y() - current.y()) < DRAG_DEAD_ZONE)
        return std::nullopt;
    if (corner.x() < 0)
        corner.setX(0);
    if (corner.x() + view.width() > canvas.width())
        corner.setX(canvas.width() - view.width());
    if (corner.y() < 0)
        corner.setY(0);
    if (corner.y() + view.height() > canvas.height())
        corner.setY(canvas.height() - view.height());
    return corner;
}

QPoint backPanelPosition(const QRect& view, int panelWidth)
{
    // Centres the panel on the view, but keeps it from starting at or left of 0: a view at 0, 40
    // wide, with a panel of 200 gives -80, so x becomes 1.
    int x = view.x() + view.width() / 2 - panelWidth / 2;
    if (x <= 0)
        x = 1;
    return QPoint(x, view.y());
}

}  // namespace kv::topology
