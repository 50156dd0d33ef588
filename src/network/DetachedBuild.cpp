/*
 * Redirects the current thread's scheduler, and its random source if seeded, for the lifetime of a
 * DetachedBuild.
 */
#include "network/DetachedBuild.h"

namespace kv {

namespace {
thread_local DetachedBuild* building = nullptr;
}  // namespace

DetachedBuild::Origin DetachedBuild::Origin::forThisThread()
{
    Scheduler& scheduler = Scheduler::getInstance();
    scheduler.owner().check("DetachedBuild::Origin");
    return Origin{scheduler.now(), std::nullopt};
}

DetachedBuild::Origin DetachedBuild::Origin::forWorker()
{
    Origin origin = forThisThread();
    // Drawing the seed advances the process-wide source, so the order of these calls affects
    // repeatability.
    origin.seed = RandomSource::getInstance().nextBits();
    return origin;
}

DetachedBuild::DetachedBuild(const Origin& origin)
    : scheduler_(std::make_shared<DetachedScheduler>(origin.now)),
      random_(origin.seed ? std::make_unique<SeededRandom>(*origin.seed) : nullptr),
      schedulerScope_(*scheduler_),
      previous_(building)
{
    if (random_)
        randomScope_.emplace(*random_);
    building = this;
}

DetachedBuild::~DetachedBuild()
{
    // Nested builds must end in reverse order, on the thread that began them, since the pointer is
    // per thread.
    building = previous_;
}

DetachedBuild* DetachedBuild::current()
{
    return building;
}

}  // namespace kv
