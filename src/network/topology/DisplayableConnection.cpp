/*
 * Turns a cable's ends into points and a bounding rectangle that painting can read as they are.
 * Construction places each end that has a device; updateLocation later moves one end and rebuilds
 * points and bounds together.
 */
#include "network/topology/DisplayableConnection.h"

#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/topology/TopologyGeometry.h"

namespace kv {

// The cable must not be null. Members initialise in declaration order, so colour and kind are read
// before the pointer is moved.
DisplayableConnection::DisplayableConnection(std::shared_ptr<Connection> cable)
    : color_(cable->getColor()), serial_(cable->isSerial()), conn_(std::move(cable))
{
    initLocation();
}

void DisplayableConnection::initLocation()
{
    if (Node* source = conn_->getSourceNode())
        updateLocation(*source);
    if (Node* destination = conn_->getDestinationNode())
        updateLocation(*destination);
}

void DisplayableConnection::updateLocation(const Node& device)
{
    const QPoint p = topology::connectionEnd(*conn_, device);
    const Node* source = conn_->getSourceNode();
    const auto* node = dynamic_cast<const AbstractNode*>(&device);
    // Another object that equals the source also counts as the source; any other device moves the
    // second end.
    const bool atSource = source && (source == &device || (node && node->equals(source)));
    if (atSource) {
        x1_ = p.x();
        y1_ = p.y();
    } else {
        x2_ = p.x();
        y2_ = p.y();
    }
    updatePoints();
}

void DisplayableConnection::updatePoints()
{
    if (serial_)
        points_ = topology::zigzag(start(), end());
    else
        points_ = {start(), end(), end(), end()};
    // One-pixel rectangles are used because a union ignores null ones: (10,10) to (30,20) gives 21
    // by 11.
    QRect r(start(), QSize(1, 1));
    for (int i = 0; i < pointCount(); ++i)
        r = r.united(QRect(points_[i], QSize(1, 1)));
    bounds_ = r;
}

}  // namespace kv
