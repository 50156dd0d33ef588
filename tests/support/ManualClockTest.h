#pragma once

// A fixture whose tests run on a manual clock: every timer goes through the
// one scheduler, and nothing fires unless a test advances it.
#include "util/Scheduler.h"

#include <gtest/gtest.h>

namespace kvtest {

class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override { kv::Scheduler::setInstance(nullptr); }
    kv::ManualScheduler clock;
};

}  // namespace kvtest
