/*
 * Brings port reports from the simulated network to packet listeners, either as one PacketEvent at
 * a time or as a chunked run of one-word reports for a whole exchange. A run is filled by
 * push_back, which calls nextChunk when the current chunk has no room, and is read back through
 * its iterator. The default updateAll unpacks a run into single updates. An event's text getters
 * read the live node and packet when called, so their answers can change later.
 */
#include "network/packet/PacketEvent.h"

#include "network/device/Config.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/port/NodeInterface.h"
#include "util/Clock.h"

namespace kv {

namespace {
const QString kNull = QStringLiteral("null");
}

PacketEvent::PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit)
    : PacketEvent(node, intName, packet, transmit, Clock::currentTimeMillis())
{
}

PacketEvent::PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit, qint64 time)
    : intName_(intName), node_(node), time_(time), packet_(packet), transmit_(transmit)
{
}

Node* PortReport::node() const
{
    // Stands here rather than in the header because alignof needs both types complete, and there
    // they are only declared.
    static_assert(alignof(NodeInterface) > kTags && alignof(Node) > kTags);
    if (isMarker())
        return reinterpret_cast<Node*>(word_ & ~kTags);
    return port()->getNode();
}

PortReportRun& PortReportRun::operator=(PortReportRun&& other) noexcept
{
    // The chunk arrays keep their addresses when the vector moves, so next_ and end_ can be taken
    // over as they are.
    chunks_ = std::move(other.chunks_);
    other.chunks_.clear();
    chunkPairs_ = std::move(other.chunkPairs_);
    other.chunkPairs_.clear();
    pairs_ = std::exchange(other.pairs_, 0);
    last_ = std::exchange(other.last_, 0);
    used_ = std::exchange(other.used_, 0);
    next_ = std::exchange(other.next_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    return *this;
}

std::size_t PortReportRun::size() const
{
    if (used_ == 0)
        return 0;
    // Two chunks with 10 reports in the second give 65536 + 10 = 65546.
    return (used_ - 1) * kChunk + std::size_t(next_ - chunks_[used_ - 1].get());
}

void PortReportRun::clear(std::size_t keep)
{
    used_ = 0;
    // Equal pointers send the next push_back into nextChunk, which starts again at chunk 0.
    next_ = end_ = nullptr;
    chunkPairs_.clear();
    pairs_ = 0;
    last_ = 0;
    if (chunks_.size() > keep)
        chunks_.resize(keep);
}

void PortReportRun::nextChunk()
{
    if (used_ == chunks_.size())
        // Not zeroed: every report is written before it is read.
        chunks_.push_back(std::unique_ptr<PortReport[]>(new PortReport[kChunk]));
    // last_ carries over, so a marker pair split by the boundary counts in the later chunk.
    if (used_ > 0)
        chunkPairs_.push_back(std::exchange(pairs_, 0));
    next_ = chunks_[used_++].get();
    end_ = next_ + kChunk;
}

void PortReportRun::const_iterator::enter(std::size_t chunk)
{
    chunk_ = chunk;
    if (chunk >= run_->used_) {
        // Null equals the default-built end iterator, which stops the loop.
        at_ = chunkEnd_ = nullptr;
        return;
    }
    at_ = run_->chunks_[chunk].get();
    chunkEnd_ = chunk + 1 == run_->used_ ? run_->next_ : at_ + kChunk;
}

void PacketListener::updateAll(const PortReportRun& reports, Packet& packet, qint64 time)
{
    for (const PortReport r : reports) {
        if (r.isMarker())
            update(PacketEvent(r.node(), std::nullopt, nullptr, true, time));
        else
            update(PacketEvent(r.node(), r.port()->getName(), &packet, r.transmit(), time));
    }
}

QString PacketEvent::getPacketType() const
{
    return packet_ ? packet_->getType() : kNull;
}

QString PacketEvent::getNodeName() const
{
    return node_ ? node_->getName() : kNull;
}

QString PacketEvent::getNetworkName() const
{
    if (!node_)
        return kNull;
    const Network* network = node_->getNetwork();
    if (!network)
        return kNull;
    QString name = network->getName();
    return name.remove(QStringLiteral(".pxm"));
}

QString PacketEvent::getHostname() const
{
    if (!node_)
        return kNull;
    // A HOSTNAME is tested trimmed but returned with its blanks.
    if (const Config* config = node_->getRunningConfig()) {
        const std::optional<QString> hostname = config->getString(QStringLiteral("HOSTNAME"));
        if (hostname && !hostname->trimmed().isEmpty())
            return *hostname;
    }
    return getNodeName();
}

QString PacketEvent::toString() const
{
    const QString sep = QStringLiteral("  ");
    return getNetworkName() + sep + getNodeName() + sep + intName_.value_or(kNull) + sep
        + (transmit_ ? QStringLiteral("XMIT") : QStringLiteral("REC"));
}

}  // namespace kv
