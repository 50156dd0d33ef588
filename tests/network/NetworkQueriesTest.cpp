// The network-wide route and address queries over a single network.

#include "network/device/Config.h"
#include "network/port/SubInterface.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

#include <functional>

using kvtest::ip;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {

// A router whose OSPF areas are fixed by the test, so that area queries can run without
// configuring OSPF. It has the one port F0/0.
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

// Builds a /24 route with the given administrative distance. A null port leaves the route's
// interface map unset, which is not the same as an empty map.
std::shared_ptr<kv::IPRoute> route(const char* destination, int distance, kv::NodeInterface* port)
{
    std::optional<kv::IPRoute::InterfaceMap> ports;
    if (port)
        ports = kv::IPRoute::InterfaceMap{{port->getName(), port}};
    auto r = std::make_shared<kv::IPRoute>(ip(destination), ip("255.255.255.0"), std::nullopt, ports);
    r->setAdminDistance(distance);
    return r;
}

// The key only has to be unique within the router's table; the tests use it as a label to
// recognise the entry later.
void addRoute(kv::Node& router, const std::shared_ptr<kv::IPRoute>& r, const QString& key)
{
    router.getRunningConfig()->getRoutingTable().insert(key, r);
}

}  // namespace

// A router counts as an area border router when it has more than one area, so the one holding just
// area 0 is left out.
TEST(NetworkQueriesTest, RoutersAndAreaBorderRouters)
{
    TestNetworkBuilder b;
    auto* single = static_cast<AreaRouter*>(b.network().add(std::make_unique<AreaRouter>(QList<qint64>{0})));
    auto* abr1 = static_cast<AreaRouter*>(b.network().add(std::make_unique<AreaRouter>(QList<qint64>{0, 1})));
    auto* abr2 = static_cast<AreaRouter*>(b.network().add(std::make_unique<AreaRouter>(QList<qint64>{0, 2, 3})));

    // Two entries for the same destination under different keys: the query answers once per
    // matching route, so abr1 appears twice in the result.
    addRoute(*abr1, route("10.1.0.0", 110, nullptr), QStringLiteral("k1"));
    addRoute(*abr1, route("10.1.0.0", 90, nullptr), QStringLiteral("k2"));
    addRoute(*single, route("10.2.0.0", 110, nullptr), QStringLiteral("k3"));
    EXPECT_EQ(b.network().getRouters(ip("10.1.0.0")), (QList<kv::Node*>{abr1, abr1}));
    EXPECT_TRUE(b.network().getRouters(ip("10.9.0.0")).isEmpty());

    // The router passed in is left out of the answer; null leaves nobody out.
    EXPECT_EQ(b.network().getABRs(abr1), (QList<kv::Node*>{abr2}));
    EXPECT_EQ(b.network().getABRs(nullptr), (QList<kv::Node*>{abr1, abr2}));

    // Area 0 counts only while OSPF runs.
    EXPECT_FALSE(b.network().haveArea0());
    // All three routers list area 0, but the answer turns true only when one of them has the
    // running flag set.
    single->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    EXPECT_TRUE(b.network().haveArea0());
}

// The routes with distance 90 and 110 through the given port go. The one with 120 stays although
// it uses the same port, and so do the route through another port and the one without any ports.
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
    // The expected keys are in sorted order, not in the order the routes were added.
    EXPECT_EQ(r.getRunningConfig()->getRoutingTable().keys(),
              (QStringList{"no ports", "other port", "rip"}));
}

// A clash needs the same address and the same mask, on a cabled port or its sub-interface, on a
// device other than the one asked about.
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
    // The cases pile up in one network, since nothing is undone between them. The only one that
    // expects a clash must therefore come last; placed earlier, it would make the later ones fail.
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
             // The parent F0/0 still has the other mask or no address; the clash comes from the
             // sub-interface alone, which counts because its parent is cabled.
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

namespace {

// The duplicate check as a pass over every other device's cabled ports and
// their sub-interfaces: what the address index must answer after every change.
bool uniqueByWalk(const kv::Network& network, const kv::NodeInterface* port)
{
    const kv::IPConfig& own = port->getIPConfig();
    // A port lacking an address or a mask cannot clash, and the dereferences in the comparison
    // below need both to be present.
    if (!own.getIPAddress() || !own.getSubnetMask())
        return true;
    const auto same = [&](const kv::IPConfig& other) {
        return other.addressEquals(*own.getIPAddress(), *own.getSubnetMask());
    };
    for (kv::Node* device : network.getNodes()) {
        // Skips the whole device, not just the asked port, so two ports of one device may share an
        // address.
        if (device == port->getNode())
            continue;
        for (kv::NodeInterface* other : device->getConnectedInterfaces()) {
            if (same(other->getIPConfig()))
                return false;
            // Sub-interfaces are reached through their cabled parent; they need no cable of their
            // own.
            for (kv::SubInterface* sub : other->getSubInterfaces())
                if (same(sub->getIPConfig()))
                    return false;
        }
    }
    return true;
}

}  // namespace

// Every change of what a cabled port holds, applied one after the other: after
// each, every port of the network gets the walk's answer from the index.
TEST(NetworkQueriesTest, AddressIndexAnswersAsTheWalkThroughEveryChange)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    TestDevice& r3 = b.router();
    TestDevice& h = b.host();
    // A real switch model is used here because one of the steps sets the management address in its
    // running configuration.
    kv::Switch2950& sw = b.add(std::make_unique<kv::Switch2950>());
    b.cable(r1, "F0/0", r2, "F0/0");
    b.cable(r2, "F0/1", h, "E0/0");
    b.address(r1, "F0/0", "10.0.0.1", "255.255.255.0").address(r2, "F0/0", "10.0.0.2", "255.255.255.0");
    // Owns a device while it is outside the network. The host passes through it and goes back in
    // before r2 takes its place.
    std::unique_ptr<kv::Node> removed;
    const auto portOf = [](kv::Node& d, const char* name) { return d.getInterface(QString::fromLatin1(name)); };
    const auto sub = [](TestDevice& d, const char* name) { return d.getOrCreateSubInterface(QString::fromLatin1(name)); };

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"first look", [] {}},
        {"the far end takes the same address", [&] { b.address(r2, "F0/0", "10.0.0.1", "255.255.255.0"); }},
        {"its mask alone changes", [&] { portOf(r2, "F0/0")->getIPConfig().setSubnetMask(ip("255.255.0.0")); }},
        {"the mask comes back", [&] { portOf(r2, "F0/0")->getIPConfig().setSubnetMask(ip("255.255.255.0")); }},
        {"the address moves away", [&] { b.address(r2, "F0/0", "10.0.0.2", "255.255.255.0"); }},
        {"a sub-interface of a cabled port takes it",
         [&] { sub(r2, "F0/1.5")->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.255.255.0")); }},
        {"the sub-interface's address goes", [&] { sub(r2, "F0/1.5")->getIPConfig().setIPAddress(std::nullopt, std::nullopt); }},
        {"an uncabled port takes it", [&] { b.address(r3, "F0/0", "10.0.0.1", "255.255.255.0"); }},
        {"that port is cabled", [&] { b.cable(r3, "F0/0", r1, "F0/1"); }},
        {"the cable goes again", [&] { portOf(r3, "F0/0")->removeConnection(); portOf(r1, "F0/1")->removeConnection(); }},
        {"the host takes it", [&] { b.address(h, "E0/0", "10.0.0.1", "255.255.255.0"); }},
        {"the host leaves the network", [&] { removed = b.network().remove(&h); }},
        {"and comes back uncabled", [&] { b.network().add(std::move(removed)); }},
        {"cabled again", [&] { b.cable(h, "E0/0", r3, "F0/1"); }},
        {"the switch's management address is the same",
         [&] { sw.getRunningConfig()->getIPConfig().setIPAddress(ip("10.0.0.2"), ip("255.255.255.0")); }},
        {"the switch is cabled", [&] { kvtest::cable(sw, "F0/1", r3, "S0/0"); }},
        {"the router whose address it was leaves", [&] { removed = b.network().remove(&r2); }},
        {"a device is removed for good", [&] { removed.reset(); }},
        {"a build starts and ends", [&] {
             // The address changes while the build flag is set and the index is asked only after
             // the flag is cleared, so a change made in between must not be lost.
             b.network().setBuildInProgress(true);
             portOf(r1, "F0/0")->getIPConfig().setIPAddress(ip("10.0.0.2"), ip("255.255.255.0"));
             b.network().setBuildInProgress(false);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        for (kv::Node* device : b.network().getNodes()) {
            for (kv::NodeInterface* port : device->getInterfaces()) {
                SCOPED_TRACE(qPrintable(device->getType() + QLatin1Char(' ') + port->getName()));
                EXPECT_EQ(b.network().isIpAddrUnique(port), uniqueByWalk(b.network(), port));
            }
        }
    }
}
