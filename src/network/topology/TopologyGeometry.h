#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

namespace kv {

class Connection;
class Node;
class NodeInterface;

// The pixel rules of the topology canvas that do not need a widget: where a
// cable meets a device view, how a serial cable bends, where its end labels
// go, how large a view and the whole drawing are, and how a dragged view
// moves. The canvas and the benchmarks share them.
namespace topology {

constexpr int CONNECTION_X_OFFSET = 5;
constexpr int CONFLUO_CONNECTION_X_OFFSET = 8;
constexpr int CONNECTION_Y_OFFSET = 29;
constexpr int SERIAL_CONNECTION_Y_OFFSET = -7;
// The connector view's fixed size.
constexpr QSize CONFLUO_VIEW_SIZE{75, 75};
// A drag that moves the corner less than this on both axes moves nothing.
constexpr int DRAG_DEAD_ZONE = 8;
// The canvas's preferred size, also the cable layer's bounds.
constexpr QSize CANVAS_SIZE{1500, 1200};

// x of a cable end: the device's x, the port's place in its picture and the
// end offset (8 for a connector device, else 5).
int connectionX(const Node& device, const NodeInterface& port);
// y of a cable end at `device`, from its stored point and dimension; a serial
// cable meets routers and switches 7 pixels higher.
int connectionY(const Node& device, bool serialCable);
// The end of `cable` at `device`: the initiating end when the device equals
// the initiating device (same type and id), else the destination end.
QPoint connectionEnd(const Connection& cable, const Node& device);
// The start of a pending cable (always the offset 5, also at a connector).
QPoint pendingStart(const Connection& cable);

// The four points of a serial cable's Z-shaped bolt from a to b.
std::array<QPoint, 4> zigzag(QPoint a, QPoint b);

// Where the port name and the address text of one cable end go.
struct LabelPoints {
    QPoint name;
    QPoint address;
    friend bool operator==(const LabelPoints&, const LabelPoints&) = default;
};
struct LabelInput {
    QPoint end;          // this end
    QPoint other;        // the other end
    QRect view;          // bounds of this end's device view
    int storedY = 0;     // the device's stored y
    int thickness = 0;   // cable width
    int fontHeight = 0;  // height of the label font
    int nameWidth = 0;   // width of the port name
    int addressWidth = 0;
    bool drawPorts = false;
};
LabelPoints labelPoints(const LabelInput& in);

// Where a device's own address text goes: left of its view, or right of it
// when the left place would start below x 0; at half the view's height.
QPoint deviceAddressPoint(const QRect& view, int textWidth);

// A device view's size: the label above the image, centred; the connector's
// view is always 75 x 75.
QSize viewSize(QSize image, QSize label, bool connector);
// Where the label and the image lie inside a view of that size.
QRect viewLabelRect(QSize view, QSize label);
QRect viewImageRect(QSize view, QSize image, QSize label);

// The size the window takes for a drawing with views at these points: the
// farthest point plus 170 in each direction, at most (and for an empty
// direction exactly) 800 x 600.
QSize networkSize(const QList<QPoint>& points);

// The new corner of a dragged view, or none while the pointer is inside the
// dead zone. `pointer` is the pointer within the view, `offsets` the view's
// anchor offsets; the result stays inside `canvas` (lower bound first).
std::optional<QPoint> dragCorner(QPoint current, QPoint pointer, QPoint offsets, QSize view, QSize canvas);

// Where a back panel of this width opens over a view: centred over it, top
// aligned, and never at x 0 or less.
QPoint backPanelPosition(const QRect& view, int panelWidth);

}  // namespace topology
}  // namespace kv
