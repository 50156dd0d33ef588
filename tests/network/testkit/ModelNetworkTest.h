#pragma once

// A fixture for tests of the real device models: a network on a manual clock,
// devices added to it, and cables between their ports.

#include "network/testkit/TestNetwork.h"

#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

class ModelNetworkTest : public ::testing::Test {
protected:
    explicit ModelNetworkTest(const QString& name) : network(name) {}
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        network.removeAllNodes();
        kv::Scheduler::setInstance(nullptr);
    }

    // Adds the device to the network (which gives it its id) and hands it back.
    template <class T>
    T& add(std::unique_ptr<T> device)
    {
        T* raw = device.get();
        network.add(std::move(device));
        return *raw;
    }
    static void cable(kv::Node& a, const char* pa, kv::Node& b, const char* pb) { kvtest::cable(a, pa, b, pb); }

    kv::ManualScheduler clock;
    kv::Network network;
};

}  // namespace kvtest
