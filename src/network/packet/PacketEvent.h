#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kv {

class Node;
class NodeInterface;
class Packet;

// One port's report in a run of reports of one packet at one time (a routing
// exchange's replay), in one word: a PacketEvent without its copies of names.
// A port names its device; a marker, the start of a router's update, names
// only the router.
class PortReport {
public:
    static PortReport sent(const NodeInterface* port) { return PortReport(word(port) | kTransmit); }
    static PortReport received(const NodeInterface* port) { return PortReport(word(port)); }
    static PortReport marker(Node* router) { return PortReport(word(router) | kMarker); }

    bool isMarker() const { return (word_ & kMarker) != 0; }
    // None for a marker.
    const NodeInterface* port() const
    {
        return isMarker() ? nullptr : reinterpret_cast<const NodeInterface*>(word_ & ~kTags);
    }
    // The port's device, or the marker's router.
    Node* node() const;
    // A marker counts as sent.
    bool transmit() const { return (word_ & (kTransmit | kMarker)) != 0; }

private:
    // Ports and devices are aligned to at least four bytes: the two low bits are free.
    static constexpr std::uintptr_t kTransmit = 1;
    static constexpr std::uintptr_t kMarker = 2;
    static constexpr std::uintptr_t kTags = kTransmit | kMarker;
    static constexpr int kMarkerShift = 1;
    static_assert(kMarker >> kMarkerShift == 1);
    template <class T>
    static std::uintptr_t word(const T* p)
    {
        return reinterpret_cast<std::uintptr_t>(p);
    }
    explicit PortReport(std::uintptr_t word) : word_(word) {}
    friend class PortReportRun;
    PortReport() = default;

    std::uintptr_t word_;
};

// The reports of one run, in order, in chunks of fixed size: a run of millions
// grows without copying what it holds, and a run cleared for the next keeps
// its chunks, whose memory is then written again rather than faulted in anew.
class PortReportRun {
public:
    static constexpr std::size_t kChunk = std::size_t(1) << 16;

    PortReportRun() = default;
    PortReportRun(PortReportRun&& other) noexcept { *this = std::move(other); }
    // The other is left empty, without chunks.
    PortReportRun& operator=(PortReportRun&& other) noexcept;

    void push_back(PortReport report)
    {
        if (next_ == end_)
            nextChunk();
        pairs_ += (report.word_ & last_ & PortReport::kMarker) >> PortReport::kMarkerShift;
        last_ = report.word_;
        *next_++ = report;
    }
    // Two reports of ports, as push_back of each: a sent and a received report
    // per delivery are most of a flood's millions.
    void push_back(PortReport port, PortReport then)
    {
        if (end_ - next_ < 2 || ((port.word_ | then.word_) & PortReport::kMarker)) [[unlikely]] {
            push_back(port);
            push_back(then);
            return;
        }
        next_[0] = port;
        next_[1] = then;
        next_ += 2;
        last_ = then.word_;
    }
    // How many of chunk `i`'s reports are markers right after a marker, the
    // run's first report counting as one after a port's. Counted as the run is
    // written: a reader of millions of reports need not read them all to know
    // how many rows they make.
    std::size_t markerPairs(std::size_t i) const { return i + 1 == used_ ? pairs_ : chunkPairs_[i]; }
    std::size_t size() const;
    bool empty() const { return used_ == 0; }
    // Empty, keeping at most `keep` of its chunks for the reports to come.
    void clear(std::size_t keep = std::numeric_limits<std::size_t>::max());
    // The chunks held, written or not.
    std::size_t chunkCount() const { return chunks_.size(); }
    // The chunks written, in order: each full but the last.
    std::size_t chunksWritten() const { return used_; }
    std::span<const PortReport> chunk(std::size_t i) const
    {
        const PortReport* start = chunks_[i].get();
        return {start, i + 1 == used_ ? next_ : start + kChunk};
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PortReport;
        using difference_type = std::ptrdiff_t;
        using pointer = const PortReport*;
        using reference = const PortReport&;

        const_iterator() = default;
        reference operator*() const { return *at_; }
        pointer operator->() const { return at_; }
        const_iterator& operator++()
        {
            if (++at_ == chunkEnd_)
                enter(chunk_ + 1);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        friend class PortReportRun;
        const_iterator(const PortReportRun* run, std::size_t chunk) : run_(run) { enter(chunk); }
        void enter(std::size_t chunk);

        const PortReportRun* run_ = nullptr;
        std::size_t chunk_ = 0;
        const PortReport* at_ = nullptr;
        const PortReport* chunkEnd_ = nullptr;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(); }

private:
    void nextChunk();

    std::vector<std::unique_ptr<PortReport[]>> chunks_;
    // markerPairs of each chunk before the one written now, and of that one.
    std::vector<std::size_t> chunkPairs_;
    std::size_t pairs_ = 0;
    std::uintptr_t last_ = 0;
    // The chunk written now, counted from 1 (0: none yet).
    std::size_t used_ = 0;
    PortReport* next_ = nullptr;
    PortReport* end_ = nullptr;
};

// A port saw a packet: sent (transmit) or taken in. Holds the packet itself, not
// a copy, so a listener that reads it later sees its later state.
class PacketEvent {
public:
    // Port name, device and packet may be absent (the events that mark the start of an exchange).
    PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit);
    // At a time read once for a whole exchange (milliseconds since the epoch).
    PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit, qint64 time);

    bool isTransmit() const { return transmit_; }
    bool isReceive() const { return !transmit_; }
    qint64 getTime() const { return time_; }
    Packet* getPacket() const { return packet_; }
    QString getPacketType() const;
    Node* getNode() const { return node_; }
    QString getNodeName() const;
    // The network's name without any ".pxm".
    QString getNetworkName() const;
    const std::optional<QString>& getInterfaceName() const { return intName_; }
    // The device's HOSTNAME setting when it is not blank, else its name.
    QString getHostname() const;
    QString toString() const;

private:
    std::optional<QString> intName_;
    Node* node_;
    qint64 time_;
    Packet* packet_;
    bool transmit_;
};

// Follows the packets of a network; called synchronously on the thread that moves the packet.
class PacketListener {
public:
    virtual ~PacketListener() = default;
    virtual void update(const PacketEvent& event) = 0;
    // A run of reports of `packet` at `time`, in order: by default one update each.
    virtual void updateAll(const PortReportRun& reports, Packet& packet, qint64 time);
    // Whether the listener takes events now. While none does, a network makes
    // none: a monitor that nobody sees costs nothing. May be asked on any thread.
    virtual bool wantsPackets() const { return true; }
};

}  // namespace kv
