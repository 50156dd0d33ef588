#include "network/packet/PacketMonitor.h"

#include "network/packet/Packet.h"
#include "util/UiThread.h"

namespace kv {

// Rows copied on other threads, waiting for the owning thread. While any wait
// here, the owning thread's own events queue behind them, so that arrival
// order holds across threads.
struct PacketMonitor::Inbox {
    std::mutex mutex;
    std::deque<PacketRowValues> rows;
    // Whether rows wait; read without the lock by the owning thread.
    std::atomic<bool> waiting{false};
    bool drainPosted = false;
    // Cleared by the monitor's destructor; read by the drain on the same thread.
    PacketMonitor* monitor = nullptr;
};

PacketMonitor::PacketMonitor()
    : model_(std::make_unique<PacketTableModel>()), inbox_(std::make_shared<Inbox>())
{
    filters_.fill(true);
    inbox_->monitor = this;
}

PacketMonitor::~PacketMonitor()
{
    std::lock_guard lock(inbox_->mutex);
    inbox_->monitor = nullptr;
    inbox_->rows.clear();
}

bool PacketMonitor::monitor(const QString& type) const
{
    for (std::size_t i = 0; i < monitoredTypes().size(); ++i) {
        if (type == monitoredTypes()[i].name)
            return filters_[i];
    }
    return false;
}

void PacketMonitor::update(const PacketEvent& event)
{
    if (!wantsPackets())
        return;
    // The owning thread with nothing from another waiting: straight in, no copy.
    if (owner_.isCurrent() && !inbox_->waiting.load(std::memory_order_acquire)) {
        const Packet* packet = event.getPacket();
        if (!packet) {
            addSeparator();
            return;
        }
        const std::uint8_t type = typeOf(packet->getType());
        if (type < filters_.size() && filters_[type])
            model_->addRow(event, type);
        return;
    }
    // Other types never show, whatever the filters: no need to copy them.
    if (event.getPacket() && PacketTableModel::getColor(event.getPacketType()) == PacketTableModel::WHITE)
        return;
    PacketRowValues values = PacketRowValues::of(event);
    const bool owning = owner_.isCurrent();
    bool queued = false;
    bool post = false;
    {
        std::lock_guard lock(inbox_->mutex);
        // Straight in only on the owning thread with nothing from another waiting.
        queued = !owning || !inbox_->rows.empty();
        if (queued) {
            inbox_->rows.push_back(std::move(values));
            inbox_->waiting.store(true, std::memory_order_release);
            post = !inbox_->drainPosted;
            inbox_->drainPosted = true;
        }
    }
    if (!queued) {
        accept(values);
        return;
    }
    if (!post)
        return;
    UiThread::post([inbox = inbox_] {
        std::deque<PacketRowValues> rows;
        PacketMonitor* monitor = nullptr;
        {
            std::lock_guard lock(inbox->mutex);
            rows.swap(inbox->rows);
            inbox->waiting.store(false, std::memory_order_release);
            inbox->drainPosted = false;
            monitor = inbox->monitor;
        }
        if (!monitor)
            return;
        for (const PacketRowValues& v : rows)
            monitor->accept(v);
    });
}

void PacketMonitor::updateAll(const PortReportRun& reports, Packet& packet, qint64 time)
{
    if (!wantsPackets())
        return;
    if (!owner_.isCurrent() || inbox_->waiting.load(std::memory_order_acquire)) {
        PacketListener::updateAll(reports, packet, time);
        return;
    }
    const std::uint8_t type = typeOf(packet.getType());
    model_->addRun(reports, type, type < filters_.size() && filters_[type], time);
}

void PacketMonitor::accept(const PacketRowValues& values)
{
    // Rows handed over from another thread after collecting stopped are dropped too.
    if (!wantsPackets())
        return;
    if (values.marker) {
        addSeparator();
        return;
    }
    if (monitor(values.type))
        model_->addRow(values);
}

void PacketMonitor::addSeparator()
{
    // A run of markers leaves one separator, and none above the first row.
    if (model_->getRowCount() > 0 && !model_->isSeparator(model_->getRowCount() - 1))
        model_->addRow();
}

std::uint8_t PacketMonitor::typeOf(const QString& type)
{
    if (lastType_.isNull() || type != lastType_) {
        lastType_ = type;
        lastTypeIndex_ = PacketTableModel::typeIndexOf(type);
    }
    return lastTypeIndex_;
}

void PacketMonitor::removeAllRows()
{
    model_ = std::make_unique<PacketTableModel>();
    model_->setAppendHook(appendHook_);
}

void PacketMonitor::setAppendHook(std::function<void()> hook)
{
    appendHook_ = std::move(hook);
    model_->setAppendHook(appendHook_);
}

}  // namespace kv
