/*
 * The fixture makes its manual clock the scheduler instance for one test, hands out devices placed
 * in its network, and takes the network down while the clock is still installed.
 */
#pragma once

// A small lab of the real device models on a manual clock, for the reading
// and template tests of lab assessment.

#include "assessment/AssessmentValue.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace kv {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AssessmentValue.
inline void PrintTo(const AssessmentValue& value, std::ostream* os)
{
    *os << (value.isNone() ? std::string("none") : value.toText().toStdString());
}
}  // namespace kv

namespace kvtest {

inline kv::Address ip(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

class AssessmentLab : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        // The network goes first, so anything its devices do while being destroyed still finds the
        // clock.
        network.reset();
        kv::Scheduler::setInstance(nullptr);
    }

    // The cast relies on the network handing back the very object it was given.
    template <typename T> T& add() { return static_cast<T&>(*network->add(std::make_unique<T>())); }
    static kv::Config& run(kv::Node& device) { return *device.getRunningConfig(); }
    static kv::NodeInterface* port(kv::Node& device, const char* name)
    {
        return device.getInterface(QString::fromLatin1(name));
    }

    kv::ManualScheduler clock;
    std::unique_ptr<kv::Network> network = std::make_unique<kv::Network>();
};

}  // namespace kvtest
