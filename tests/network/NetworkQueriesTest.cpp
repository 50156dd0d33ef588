// The network-wide route and address queries over a single network.

#include "network/device/Config.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kvtest::ip;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {

class AreaRouter : public TestDevice {
public:
    explicit AreaRouter(QList<qint64> areas)
        : TestDevice(kv::NodeModel::Router2600, QStringLiteral("2600 Router")), areas_(std::move(areas))
    {
        addPort(QStringLiteral("F0/0"));
    }
    std::optional<QList<qint64>> getOspfAreas() const override { return areas_; }

private:
    QList<qint64> areas_;
};

std::shared_ptr<kv::IPRoute> route(const char* destination, int distance, kv::NodeInterface* port)
{
    std::optional<kv::IPRoute::InterfaceMap> ports;
    if (port)
        ports = kv::IPRoute::InterfaceMap{{port->getName(), port}};
    auto r = std::make_shared<kv::IPRoute>(ip(destination), ip("255.255.255.0"), std::nullopt, ports);
    r->setAdminDistance(distance);
    return r;
}

void addRoute(kv::Node& router, const std::shared_ptr<kv::IPRoute>& r, const QString& key)
{
    router.getRunningConfig()->getRoutingTable().insert(key, r);
}

}  // namespace

TEST(NetworkQueriesTest, RoutersAndAreaBorderRouters)
{
    TestNetworkBuilder b;
    auto* single = static_cast<AreaRouter*>(b.network().add(std::make_unique<AreaRouter>(QList<qint64>{0})));
    auto* abr1 = static_cast<AreaRouter*>(b.network().add(std::make_unique<AreaRouter>(QList<qint64>{0, 1})));
    auto* abr2 = static_cast<AreaRouter*>(b.network().add(std::make_unique<AreaRouter>(QList<qint64>{0, 2, 3})));

    addRoute(*abr1, route("10.1.0.0", 110, nullptr), QStringLiteral("k1"));
    addRoute(*abr1, route("10.1.0.0", 90, nullptr), QStringLiteral("k2"));
    addRoute(*single, route("10.2.0.0", 110, nullptr), QStringLiteral("k3"));
    EXPECT_EQ(b.network().getRouters(ip("10.1.0.0")), (QList<kv::Node*>{abr1, abr1}));
    EXPECT_TRUE(b.network().getRouters(ip("10.9.0.0")).isEmpty());

    EXPECT_EQ(b.network().getABRs(abr1), (QList<kv::Node*>{abr2}));
    EXPECT_EQ(b.network().getABRs(nullptr), (QList<kv::Node*>{abr1, abr2}));

    // Area 0 counts only while OSPF runs.
    EXPECT_FALSE(b.network().haveArea0());
    single->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    EXPECT_TRUE(b.network().haveArea0());
}

TEST(NetworkQueriesTest, ClasslessRoutesThroughAPortAreRemoved)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    kv::NodeInterface* f0 = r.getInterface(QStringLiteral("F0/0"));
    kv::NodeInterface* f1 = r.getInterface(QStringLiteral("F0/1"));
    addRoute(r, route("10.1.0.0", 90, f0), QStringLiteral("eigrp"));
    addRoute(r, route("10.2.0.0", 110, f0), QStringLiteral("ospf"));
    addRoute(r, route("10.3.0.0", 120, f0), QStringLiteral("rip"));
    addRoute(r, route("10.4.0.0", 110, f1), QStringLiteral("other port"));
    addRoute(r, route("10.5.0.0", 110, nullptr), QStringLiteral("no ports"));
    b.network().removeClasslessRoutesWith(f0);
    EXPECT_EQ(r.getRunningConfig()->getRoutingTable().keys(),
              (QStringList{"no ports", "other port", "rip"}));
}

TEST(NetworkQueriesTest, AddressUniquenessLooksAtOtherDevicesCabledPorts)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    kv::NodeInterface* asked = r.getInterface(QStringLiteral("F0/0"));
    b.address(r, "F0/0", "10.0.0.1", "255.255.255.0");

    struct Case {
        const char* what;
        std::function<void(TestNetworkBuilder&)> arrange;
        bool unique;
    };
    const Case cases[] = {
        {"same port of the same device",
         [&](TestNetworkBuilder& n) { n.address(r, "F0/1", "10.0.0.1", "255.255.255.0"); }, true},
        {"uncabled port elsewhere",
         [](TestNetworkBuilder& n) { n.address(n.router(), "F0/0", "10.0.0.1", "255.255.255.0"); }, true},
        {"cabled port elsewhere, other mask",
         [](TestNetworkBuilder& n) {
             TestDevice& o = n.router();
             n.cable(o, "F0/0", n.host(), "E0/0");
             n.address(o, "F0/0", "10.0.0.1", "255.255.0.0");
         },
         true},
        {"sub-interface of a cabled port elsewhere",
         [](TestNetworkBuilder& n) {
             TestDevice& o = n.router();
             n.cable(o, "F0/0", n.host(), "E0/0");
             o.getOrCreateSubInterface(QStringLiteral("F0/0.5"))->getIPConfig().setIPAddress(ip("10.0.0.1"),
                                                                                               ip("255.255.255.0"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(b);
        EXPECT_EQ(b.network().isIpAddrUnique(asked), c.unique);
    }
}
