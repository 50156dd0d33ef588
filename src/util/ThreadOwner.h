#pragma once

#include <atomic>
#include <thread>

namespace kv {

// The thread an object of the model belongs to, and the check that catches a
// call from any other. The network model and the scheduler have no lock: the
// UI thread owns them, and a network built on a worker belongs to that worker
// until the UI thread attaches it. The check is on in Debug builds; test
// mains and the scenario runner turn it on in every build. A failed check
// prints what was called and aborts, as an assertion does.
class ThreadOwner {
public:
    // Owned by the constructing thread.
    ThreadOwner() : owner_(std::this_thread::get_id()) {}
    ThreadOwner(const ThreadOwner&) = delete;
    ThreadOwner& operator=(const ThreadOwner&) = delete;

    bool isCurrent() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // `what` names the entry point, for the failure's message.
    void check(const char* what) const
    {
        if (checksEnabled() && !isCurrent())
            fail(what);
    }
    // The calling thread takes the object over. Only for a hand-over: the
    // former owner must be done with it (the hand-over orders the two).
    void adopt() { owner_.store(std::this_thread::get_id(), std::memory_order_relaxed); }

    static bool checksEnabled() { return enabled_.load(std::memory_order_relaxed); }
    static void setChecksEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }

private:
    [[noreturn]] static void fail(const char* what);

    std::atomic<std::thread::id> owner_;
    static std::atomic<bool> enabled_;
};

}  // namespace kv
