#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

#include <memory>
#include <vector>

namespace kv {

class Connection;
class Node;

// A device to copy, with where its view stands and how large it is.
struct SegmentSource {
    const Node* device = nullptr;
    QPoint point;
    QSize size;
};

// A network segment: copies of devices with copies of the cables among them,
// what Cut and Copy put on the clipboard. The copies belong to no network and
// are a snapshot: later changes to the sources do not reach them, and their
// timers stay paused (only the copies read out run theirs).
class NetworkSegment {
public:
    NetworkSegment() = default;
    // Copies the sources in order; a source that cannot be copied is passed over.
    explicit NetworkSegment(const QList<SegmentSource>& sources);
    NetworkSegment(const NetworkSegment&) = delete;
    NetworkSegment& operator=(const NetworkSegment&) = delete;

    bool isEmpty() const { return nodes_.empty(); }
    // The held copies, in the order of their sources.
    QList<const Node*> getNodes() const;
    // Fresh copies of the held devices at their locations, with cables of their
    // own: every read can be pasted on its own, any number of times.
    std::vector<std::unique_ptr<Node>> read() const;

    // The cables on the devices' connected ports whose two ends are both among
    // the devices, each once, in the order first met.
    static QList<std::shared_ptr<Connection>> getConnections(const QList<const Node*>& devices);
    // Makes, between `copies`, a new cable for each cable that joins two of
    // `sources` (the copy at a source's position, the port of the same name).
    // A new cable has no clock side, and its name follows the copies' ids as
    // they are now (pasteDevices names it again). A cable that cannot be made
    // is logged and left out; the others are still made.
    static void copyConnectionsFrom(const QList<const Node*>& sources, const QList<Node*>& copies);

private:
    std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace kv
