/*
 * Checks the tree that shows networks, their devices, and each device's ports and settings.
 * createNetworkNodes() fills the rows from the networks given; after that, device and port events
 * make the tree refresh the row concerned, and the model finds a row again from the network,
 * device and port objects. Content is compared as text, while comparing row pointers shows which
 * rows survived an update. Events raised on another thread wait until the tree's own thread
 * delivers its posted events.
 */
#include "network/overview/CfgvaultTree.h"

#include "network/testkit/ModelNetworkTest.h"

#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/device/Password.h"
#include "network/port/NodePorts.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace kv;

// The tree below `node` as indented text, one row a line.
QString dump(const PXTreeNode* node, int depth = 0)
{
    QString out;
    for (int i = 0; i < node->getChildCount(); ++i) {
        const PXTreeNode* child = node->getChildAt(i);
        // Indents two blanks a level and leaves out the starting node itself, so a dump from the
        // root begins with the network rows at the left margin.
        out += QString(depth * 2, QLatin1Char(' ')) + child->text() + QLatin1Char('\n') + dump(child, depth + 1);
    }
    return out;
}

// Lists the direct children only, without the rows nested below them.
QStringList rowsUnder(const PXTreeNode* node)
{
    QStringList out;
    for (int i = 0; i < node->getChildCount(); ++i)
        out << node->getChildAt(i)->text();
    return out;
}

class CfgvaultTreeTest : public kvtest::ModelNetworkTest {
protected:
    CfgvaultTreeTest() : ModelNetworkTest(QStringLiteral("lab.pxm")) {}
    void TearDown() override
    {
        // The tree goes before the base class's teardown, because its rows are tied to the
        // fixture's network and devices.
        tree.reset();
        ModelNetworkTest::TearDown();
    }
    const PXTreeNode* networkRow() { return tree->model()->getNodeFor(&network); }
    std::unique_ptr<CfgvaultTree> tree = std::make_unique<CfgvaultTree>();
};

// Each row: the models and ids added, in that order, and the order listed.
TEST_F(CfgvaultTreeTest, DevicesAreListedRoutersSwitchesThenTheRest)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> devices;  // model, id
        QStringList listed;
    };
    // Within a group, names follow text order, not length or order of adding: A comes before AA,
    // and AA before B. The model is the front of the name and so counts before the id, which puts
    // 1900 Switch B ahead of 2950 Switch A.
    const Case cases[] = {
        {{{"host", "A"}, {"s1900", "A"}, {"r2600", "AA"}, {"r2600", "A"}},
         {"2600 Router A", "2600 Router AA", "1900 Switch A", "Host A"}},
        {{{"r2600", "B"}, {"r2600", "AA"}}, {"2600 Router AA", "2600 Router B"}},
        {{{"s2950", "A"}, {"s1900", "B"}, {"s3550", "A"}}, {"1900 Switch B", "2950 Switch A", "3550 Switch A"}},
        {{{"wireless", "A"}, {"host", "B"}, {"s2950", "C"}}, {"2950 Switch C", "Host B", "Wireless Host A"}},
    };
    for (const Case& c : cases) {
        // A network of its own for each case keeps devices from earlier cases out of the list.
        Network net(QStringLiteral("order"));
        for (const auto& [model, id] : c.devices) {
            std::unique_ptr<Node> d;
            const QString m = QLatin1String(model);
            // Text that matches none of the branches builds a Router2600, so a misspelt model
            // shows up as a wrong name in the list, not as an error.
            if (m == QLatin1String("host"))
                d = std::make_unique<Host>();
            else if (m == QLatin1String("wireless"))
                d = std::make_unique<WirelessHost>();
            else if (m == QLatin1String("s1900"))
                d = std::make_unique<Switch1900>();
            else if (m == QLatin1String("s2950"))
                d = std::make_unique<Switch2950>();
            else if (m == QLatin1String("s3550"))
                d = std::make_unique<Switch3550>();
            else
                d = std::make_unique<Router2600>();
            d->setId(QString::fromLatin1(id));
            net.add(std::move(d), false);
        }
        QStringList names;
        // The list holds plain pointers to devices the network owns, so the names are collected
        // before removeAllNodes().
        for (Node* d : CfgvaultTree::sortedDevices(net))
            names << d->getName();
        EXPECT_EQ(names, c.listed);
        net.removeAllNodes();
    }
}

TEST_F(CfgvaultTreeTest, EachModelShowsItsLines)
{
    auto& router = add(std::make_unique<Router2600>());
    auto& sw = add(std::make_unique<Switch1900>());
    auto& host = add(std::make_unique<Host>());
    add(std::make_unique<WirelessHost>());
    Config* rc = router.getRunningConfig();
    rc->put(Node::HOSTNAME, QStringLiteral("R1"));
    // An encrypted secret shows its clear value; an empty password shows no line.
    rc->putPassword(Node::ENABLE_SECRET, Password(QStringLiteral("class"), std::nullopt, true));
    rc->putPassword(Node::ENABLE_PASSWORD, Password(QString()));
    rc->putPassword(Node::LINE_VTY_PASSWORD, Password(QStringLiteral("cisco")));
    // The loopback has to be among the running ports before getInterface() can find it and give it
    // an address.
    router.getRunningPorts()->add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/0"), &router));
    router.getInterface(QStringLiteral("LOOPBACK/0"))
        ->getIPConfig()
        .setIPAddress(kvtest::ip("10.9.9.9"), kvtest::ip("255.255.255.255"));
    // The port is made on request and belongs below its parent: its row is expected inside
    // Interface F0/0 under the short name 0/0.5.
    router.getOrCreateSubInterface(QStringLiteral("F0/0.5"))
        ->getIPConfig()
        .setIPAddress(kvtest::ip("10.0.5.1"), kvtest::ip("255.255.255.0"));
    // Added as 10 then 2 but listed as 2 then 10: the order is by number, where text order would
    // put 10 first.
    router.addOspfProtocol(std::make_unique<OspfProtocol>(&router, 10));
    router.addOspfProtocol(std::make_unique<OspfProtocol>(&router, 2));
    router.createBgpProtocol(65000);
    // Routing is switched on before getIsisProtocol() is used, since the level is set on the
    // object that call returns.
    router.setIsisRunning(true);
    static_cast<IsisProtocol*>(router.getIsisProtocol())->setLevel(IsisProtocol::L2);
    sw.getIPConfig().setIPAddress(kvtest::ip("10.0.0.2"), kvtest::ip("255.0.0.0"));
    sw.getIPConfig().setDefaultGateway(kvtest::ip("10.0.0.1"));
    host.getE00Interface()->getIPConfig().setIPAddress(kvtest::ip("10.0.0.3"));

    // The tree is built after all settings are made, so this test covers the first filling and not
    // the handling of events.
    tree->createNetworkNodes({&network});
    QString expected = QStringLiteral("lab.pxm\n"
                                      "  2600 Router A\n"
                                      "    Hostname: R1\n");
    // The expected port rows follow the router's own port list, so their number and order are not
    // fixed here. Only the two ports given addresses are spelt out, and LOOPBACK/0 is expected
    // under the short name L0.
    for (NodeInterface* port : router.getInterfaces()) {
        const QString name = port->getName();
        if (name == QLatin1String("F0/0"))
            expected += QStringLiteral("    Interface F0/0\n"
                                       "      0/0.5\n"
                                       "        IP Address: 10.0.5.1\n"
                                       "        Subnet: 255.255.255.0\n");
        else if (name == QLatin1String("LOOPBACK/0"))
            expected += QStringLiteral("    Interface L0\n"
                                       "      IP Address: 10.9.9.9\n"
                                       "      Subnet: 255.255.255.255\n");
        else
            expected += QStringLiteral("    Interface ") + name + QLatin1Char('\n');
    }
    // An empty hostname still gets its line on the switch, unlike the empty enable password on the
    // router. The host has an address but no mask, so it shows no Subnet line, and the wireless
    // host without an address shows nothing below its name.
    expected += QStringLiteral("    Secret: class\n"
                               "    VTY: cisco\n"
                               "    Routing Protocols\n"
                               "      OSPF Routing 2\n"
                               "      OSPF Routing 10\n"
                               "      ISIS Routing level-2-only\n"
                               "      BGP Routing 65000\n"
                               "  1900 Switch A\n"
                               "    Hostname: \n"
                               "    IP Address: 10.0.0.2\n"
                               "    Subnet: 255.0.0.0\n"
                               "    Default Gateway: 10.0.0.1\n"
                               "  Host A\n"
                               "    IP Address: 10.0.0.3\n"
                               "  Wireless Host A\n");
    EXPECT_EQ(dump(tree->model()->getRoot()), expected);
    // The loop above would skip a loopback missing from the router's list, and the dump would then
    // lack it as well and still match. This check makes sure that the case was really met.
    EXPECT_TRUE(expected.contains(QStringLiteral("Interface L0\n")));
}

TEST_F(CfgvaultTreeTest, ARouterWithoutRoutingStillShowsTheHeading)
{
    add(std::make_unique<Router2600>());
    tree->createNetworkNodes({&network});
    const PXTreeNode* device = networkRow()->getChildAt(0);
    // The heading is expected as the device's last row, with nothing below it.
    EXPECT_EQ(device->getChildAt(device->getChildCount() - 1)->text(), QStringLiteral("Routing Protocols"));
    EXPECT_EQ(device->getChildAt(device->getChildCount() - 1)->getChildCount(), 0);
}

// A device change refills that device's row alone; a port change that port's
// row alone; a device added later comes last, a removed one goes.
TEST_F(CfgvaultTreeTest, EventsRebuildOnlyWhatTheyName)
{
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    tree->createNetworkNodes({&network});
    NetworkTreeModel* m = tree->model();
    const PXTreeNode* row2 = m->getNodeFor(&network, &r2);
    // Row 0 is the hostname, so this is a row further down, kept to show that changes to the other
    // router do not rebuild it.
    const PXTreeNode* row2First = row2->getChildAt(1);
    NodeInterface* port = r1.getInterface(QStringLiteral("F0/0"));
    port->getIPConfig().setIPAddress(kvtest::ip("10.1.1.1"), kvtest::ip("255.255.255.0"));
    InterfaceTreeNode* f00 = m->getNodeFor(&network, &r1, port);
    const PXTreeNode* f01 = m->getNodeFor(&network, &r1, r1.getInterface(QStringLiteral("F0/1")));
    ASSERT_TRUE(f00 && f01);
    EXPECT_EQ(rowsUnder(f00), (QStringList{"IP Address: 10.1.1.1", "Subnet: 255.255.255.0"}));
    // A changed line is replaced; the rows that stay are the same rows.
    const PXTreeNode* address = f00->getChildAt(0);
    // Changes the mask alone: the Subnet line gets new text, while the address line and both port
    // rows must remain the same objects.
    port->getIPConfig().setSubnetMask(kvtest::ip("255.255.0.0"));
    EXPECT_EQ(m->getNodeFor(&network, &r1, port), f00);
    EXPECT_EQ(m->getNodeFor(&network, &r1, r1.getInterface(QStringLiteral("F0/1"))), f01);
    EXPECT_EQ(f00->getChildAt(0), address);
    EXPECT_EQ(rowsUnder(f00), (QStringList{"IP Address: 10.1.1.1", "Subnet: 255.255.0.0"}));

    // The store announces the new hostname and the tree refreshes that device. The text changes,
    // yet the port row below the same device and the rows of the other router keep their identity.
    r1.getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("Core"));
    EXPECT_EQ(m->getNodeFor(&network, &r1)->getChildAt(0)->text(), QStringLiteral("Hostname: Core"));
    EXPECT_EQ(m->getNodeFor(&network, &r1, port), f00);
    EXPECT_EQ(m->getNodeFor(&network, &r2), row2);
    EXPECT_EQ(row2->getChildAt(1), row2First);

    auto& sw = add(std::make_unique<Switch2950>());
    // The device and its row go here, so r2, row2 and row2First are not used after this line.
    network.remove(&r2);
    EXPECT_EQ(rowsUnder(networkRow()), (QStringList{"2600 Router A", "2950 Switch A"}));
    (void)sw;

    network.setName(QStringLiteral("renamed"));
    EXPECT_EQ(networkRow()->text(), QStringLiteral("renamed"));
    tree->networkClosed(&network);
    EXPECT_EQ(m->rowCount(), 0);
    // The router is still in the network and still announces its changes; a closed network must
    // not come back into the tree because of one.
    r1.getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("Edge"));
    EXPECT_EQ(m->rowCount(), 0);
}

// A loopback made after the tree was built appears, as L and its number, once
// it is given an address (the router's change that follows rebuilds the device).
TEST_F(CfgvaultTreeTest, ANewLoopbackShowsOnceAddressed)
{
    auto& r = add(std::make_unique<Router2600>());
    tree->createNetworkNodes({&network});
    r.getRunningPorts()->add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/3"), &r));
    r.getInterface(QStringLiteral("LOOPBACK/3"))->getIPConfig().setIPAddress(kvtest::ip("1.1.1.1"),
                                                                             kvtest::ip("255.255.255.255"));
    const PXTreeNode* row = tree->model()->getNodeFor(&network, &r, r.getInterface(QStringLiteral("LOOPBACK/3")));
    // Stops the test if the row is missing, since the checks below read through the pointer.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), QStringLiteral("Interface L3"));
    EXPECT_EQ(rowsUnder(row), (QStringList{"IP Address: 1.1.1.1", "Subnet: 255.255.255.255"}));
}

TEST_F(CfgvaultTreeTest, TwoNetworksOfOneNameKeepTheirOwnRows)
{
    Network other(QStringLiteral("lab.pxm"));
    add(std::make_unique<Host>());
    // Both networks carry the same name, so rows have to be told apart by the network object. The
    // host was added to the first one only, which gives one child row and none.
    tree->createNetworkNodes({&network, &other});
    EXPECT_EQ(tree->model()->getNodeFor(&network)->getChildCount(), 1);
    EXPECT_EQ(tree->model()->getNodeFor(&other)->getChildCount(), 0);
    // The second network is a local that is destroyed when the test body ends, before TearDown()
    // drops the tree, so the tree must let go of it here.
    tree->networkClosed(&other);
}

// Events from another thread reach the tree on its own thread, whole and in
// order, and are read from the network there.
TEST_F(CfgvaultTreeTest, EventsFromAnotherThreadAreQueuedInOrder)
{
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    tree->createNetworkNodes({&network});
    // Changed without a notice; the notices come from the worker.
    r2.getRunningConfig()->remove(Node::HOSTNAME);
    // The worker refers to the test's locals and the tree by reference, so it has to be joined
    // before they go.
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            tree->deviceEvent(NetworkEvent(&network, &r1, NetworkEvent::DEVICE_CHANGED));
            tree->deviceEvent(NetworkEvent(&network, &r2, NetworkEvent::DEVICE_CHANGED));
        }
        tree->portChanged(NetworkEvent(&network, r1.getInterface(QStringLiteral("F0/0"))));
        // Last: had it overtaken the changes, they would have put the row back.
        tree->deviceEvent(NetworkEvent(&network, &r1, NetworkEvent::DEVICE_REMOVED));
    });
    worker.join();
    // All notices have been sent by now, but none has been handled: both rows are still there and
    // the second still shows the old hostname. Joining first also means that nothing else touches
    // the tree while it is read.
    EXPECT_EQ(rowsUnder(networkRow()), (QStringList{"2600 Router A", "2600 Router B"}));
    EXPECT_EQ(networkRow()->getChildAt(1)->getChildAt(0)->text(), QStringLiteral("Hostname: Router"));
    // Delivers the waiting events on this thread, which is the one that made the tree.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rowsUnder(networkRow()), (QStringList{"2600 Router B"}));
    // With the first router's row gone, the second router is child 0. Its hostname is now empty
    // because the handler reads the store on delivery; the notice itself carried no text.
    EXPECT_EQ(networkRow()->getChildAt(0)->getChildAt(0)->text(), QStringLiteral("Hostname: "));
}

}  // namespace
