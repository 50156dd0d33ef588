#pragma once

#include "util/Random.h"
#include "util/Scheduler.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>

namespace kv {

// Building a network away from the UI thread: a file read on a worker, a
// network a peer sent. The UI thread takes an Origin; the building thread
// then builds inside a DetachedBuild made from it. Meanwhile every timer made
// or started on that thread waits in the build's own scheduler, and the
// network made there is detached: it belongs to the building thread and
// starts no timer until Network::attach, on the UI thread, starts them in the
// order they were started, as a build on the UI thread would have.
class DetachedBuild {
public:
    // Where the build's clock and random values start.
    struct Origin {
        qint64 now = 0;
        // Absent: the build runs on the UI thread and draws from the
        // process-wide source, as any change made there does.
        std::optional<std::uint64_t> seed;

        // On the UI thread, for a build on this thread.
        static Origin forThisThread();
        // On the UI thread, for a build handed to another thread: that
        // build's random values come from a source seeded from the
        // process-wide one now, so a seeded run stays repeatable.
        static Origin forWorker();
    };

    explicit DetachedBuild(const Origin& origin);
    ~DetachedBuild();
    DetachedBuild(const DetachedBuild&) = delete;
    DetachedBuild& operator=(const DetachedBuild&) = delete;

    // The build the calling thread is inside, or none.
    static DetachedBuild* current();
    const std::shared_ptr<DetachedScheduler>& scheduler() const { return scheduler_; }

private:
    std::shared_ptr<DetachedScheduler> scheduler_;
    std::unique_ptr<SeededRandom> random_;
    ScopedScheduler schedulerScope_;
    std::optional<ScopedRandom> randomScope_;
    DetachedBuild* previous_;
};

}  // namespace kv
