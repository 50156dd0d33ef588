#pragma once

#include "client/widgets/Workers.h"

#include <memory>
#include <vector>

namespace kv {

// Starts `worker` and keeps it in `workers` until it has finished; finished
// ones are dropped first, so a window's list holds only those still running.
template <typename Worker>
void startWorker(std::vector<std::unique_ptr<BlockingBackgroundWorker>>& workers, std::unique_ptr<Worker> worker)
{
    std::erase_if(workers, [](const auto& w) { return w->isFinished(); });
    workers.push_back(std::move(worker));
    workers.back()->start();
}

}  // namespace kv
