#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"

#include <gtest/gtest.h>

namespace {

using kv::LoopbackInterface;
using kv::NodePorts;

// The set finds a port by its name as long as it holds it, and only then: a
// port taken out is found no more, and its name may be used again.
TEST(NodePortsTest, FindsByNameWhatItHoldsAndNothingTakenOut)
{
    NodePorts ports;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ports.add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/%1").arg(i), nullptr)));
    EXPECT_FALSE(ports.add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/1"), nullptr)));
    kv::NodeInterface* one = ports.getInterface(QStringLiteral("LOOPBACK/1"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getName(), QStringLiteral("LOOPBACK/1"));
    EXPECT_EQ(ports.getInterface(QStringLiteral("loopback/1")), nullptr);
    const std::unique_ptr<kv::NodeInterface> taken = ports.take(one);
    ASSERT_EQ(taken.get(), one);
    EXPECT_EQ(ports.getInterface(QStringLiteral("LOOPBACK/1")), nullptr);
    EXPECT_TRUE(ports.add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/1"), nullptr)));
    EXPECT_NE(ports.getInterface(QStringLiteral("LOOPBACK/1")), one);
    const std::unique_ptr<NodePorts> copy = ports.clone();
    QStringList names;
    for (kv::NodeInterface* port : *copy)
        names << port->getName() + (copy->getInterface(port->getName()) == port ? QString() : QStringLiteral(" lost"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("LOOPBACK/0"), QStringLiteral("LOOPBACK/2"), QStringLiteral("LOOPBACK/1")}));
}

}  // namespace
