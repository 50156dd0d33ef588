#pragma once

#include "network/packet/PacketEvent.h"
#include "network/packet/PacketTableModel.h"
#include "util/ThreadOwner.h"

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace kv {

// The packet monitor without its window: turns the packet events of every
// network it listens to into rows of its current table, keeping the eight
// monitored types whose filter is on and making each run of markers one
// separator. The window and the scenario runner both hold one.
//
// Belongs to the thread that made it (the UI thread). An event delivered on
// any other thread (a peer's packet) is copied there, since the event holds a
// live packet, and handed to the owning thread through UiThread::post; rows
// keep the order in which the events arrived, from every thread.
class PacketMonitor : public PacketListener {
public:
    PacketMonitor();
    ~PacketMonitor() override;
    PacketMonitor(const PacketMonitor&) = delete;
    PacketMonitor& operator=(const PacketMonitor&) = delete;

    void update(const PacketEvent& event) override;
    void updateAll(const PortReportRun& reports, Packet& packet, qint64 time) override;
    bool wantsPackets() const override { return collecting_.load(std::memory_order_relaxed); }
    // Whether events become rows (from the start: yes). A monitor that is not
    // collecting asks its networks for no events at all.
    void setCollecting(bool on) { collecting_.store(on, std::memory_order_relaxed); }

    // The filter of one of the eight type names; false for every other name.
    bool monitor(const QString& type) const;
    bool isMonitored(std::size_t typeIndex) const { return filters_.at(typeIndex); }
    void setMonitored(std::size_t typeIndex, bool on) { filters_.at(typeIndex) = on; }

    PacketTableModel& getModel() { return *model_; }
    const PacketTableModel& getModel() const { return *model_; }
    // A fresh, empty table in place of the current one; `hook` goes with it.
    void removeAllRows();
    // Called after every appended row, of this and every later table.
    void setAppendHook(std::function<void()> hook);

private:
    struct Inbox;

    void accept(const PacketRowValues& values);
    void addSeparator();
    // The index of a type name; the last one is kept, since events come in runs of one type.
    std::uint8_t typeOf(const QString& type);

    std::unique_ptr<PacketTableModel> model_;
    std::array<bool, 8> filters_;
    std::atomic<bool> collecting_{true};
    QString lastType_;
    std::uint8_t lastTypeIndex_ = 0;
    std::function<void()> appendHook_;
    std::shared_ptr<Inbox> inbox_;
    ThreadOwner owner_;
};

}  // namespace kv
