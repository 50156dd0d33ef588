#pragma once

// What the network-file tests share: a manual clock for the device
// timers, a network of the real device models, and helpers that write and
// read a network through the current format.

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/TestNetwork.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <gtest/gtest.h>

#include <memory>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kvtest {

inline QByteArray toBytes(const kv::Network& network)
{
    return kv::XMLHelper::documentToBytes(*kv::NetworkDirector::convertNetwork(&network));
}

inline std::unique_ptr<kv::Network> fromBytes(const QByteArray& bytes)
{
    return kv::NetworkDirector::buildNetwork(bytes);
}

// The message of the failure a read gives, or "no failure".
inline QString readFailure(const QByteArray& bytes)
{
    try {
        fromBytes(bytes);
    } catch (const kv::BuildNetworkException& e) {
        return e.getMessage();
    }
    return QStringLiteral("no failure");
}

// The first differing lines of two texts, for a readable failure.
inline QString lineDiff(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n');
    const QList<QByteArray> lb = b.split('\n');
    QString out;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()) && shown < 8; ++i) {
        const QByteArray x = la.value(i), y = lb.value(i);
        if (x == y)
            continue;
        out += QStringLiteral("line %1:\n  - %2\n  + %3\n").arg(i + 1).arg(QString::fromUtf8(x), QString::fromUtf8(y));
        ++shown;
    }
    return out;
}

class NetworkFileTest : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        loaded.reset();
        network.removeAllNodes();
        kv::Scheduler::setInstance(nullptr);
    }

    template <class T>
    T& add(std::unique_ptr<T> device)
    {
        T* raw = device.get();
        network.add(std::move(device));
        return *raw;
    }

    // Saves, reads back and saves again: the two texts must be the same.
    kv::Network& roundTrip()
    {
        const QByteArray first = toBytes(network);
        loaded = fromBytes(first);
        const QByteArray second = toBytes(*loaded);
        EXPECT_TRUE(first == second) << lineDiff(first, second).toStdString();
        return *loaded;
    }

    kv::ManualScheduler clock;
    kv::Network network{QStringLiteral("lab")};
    std::unique_ptr<kv::Network> loaded;
};

}  // namespace kvtest
