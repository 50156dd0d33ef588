#pragma once

// What the fuzz entry points set up once per process.
#include "util/Scheduler.h"

#include <log4cxx/logger.h>

namespace kvfuzz {

// Refusals are logged; the fuzzer has no use for the lines.
inline void silenceLogging()
{
    static const bool once = [] {
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        return true;
    }();
    (void)once;
}

// Every timer goes through the one scheduler: a manual clock, which runs
// nothing unless told, so that no input waits on time.
inline void useManualClock()
{
    static kv::ManualScheduler clock;
    static const bool once = [] {
        kv::Scheduler::setInstance(&clock);
        return true;
    }();
    (void)once;
}

}  // namespace kvfuzz
