#pragma once

#include "network/packet/PacketEvent.h"
#include "network/packet/PacketTableModel.h"
#include "util/ThreadOwner.h"

#include <array>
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

    std::unique_ptr<PacketTableModel> model_;
    std::array<bool, 8> filters_;
    std::function<void()> appendHook_;
    std::shared_ptr<Inbox> inbox_;
    ThreadOwner owner_;
};

}  // namespace kv
