/*
 * Pins the pixel arithmetic of the topology view: where cables end, how serial bolts bend, where
 * labels go, and how views, the canvas and drags are sized and limited. The cable tests build real
 * devices, place them and read the anchors from the model; the others pass plain points and sizes
 * to free functions. Rows hold inputs next to expected values, so a changed offset or rounding
 * shows up as one failing row.
 */
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/topology/DisplayableConnection.h"
#include "network/topology/TopologyGeometry.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::topology;

namespace {

// Plugs a cable in by hand. Both ports must hold the same connection object, with its destination
// set, before a view of it is made.
std::shared_ptr<Connection> cable(Node* a, const QString& pa, Node* b, const QString& pb)
{
    NodeInterface* from = a->getInterface(pa);
    NodeInterface* to = b->getInterface(pb);
    auto c = from->createConnection(a);
    c->setDestination(b, to);
    from->setConnection(c);
    to->setConnection(c);
    return c;
}

void place(Node* device, QPoint at, QSize size)
{
    // The cast is unchecked, so the device must be an AbstractNode, as the devices placed here
    // are.
    auto* node = static_cast<AbstractNode*>(device);
    node->setPoint(at);
    node->setDimension(size);
}

}  // namespace

TEST(TopologyGeometry, CableEndsFollowPortsAndModels)
{
    Network network;
    Node* r1 = network.add(std::make_unique<Router2600>());
    Node* r2 = network.add(std::make_unique<Router2600>());
    Node* sw = network.add(std::make_unique<Switch2950>());
    Node* host = network.add(std::make_unique<Host>());
    place(r1, {100, 100}, {108, 63});
    place(r2, {300, 100}, {108, 63});
    place(sw, {300, 300}, {150, 57});
    place(host, {500, 100}, {50, 60});
    // F0/0 lies 50 pixels into the router's picture, F0/1 and F0/2 of the
    // switch 13 and 18, E0/0 of the host 15.
    DisplayableConnection ethernet(cable(r1, QStringLiteral("F0/0"), sw, QStringLiteral("F0/1")));
    // Across, an end is the device's x plus the port's place plus 5: for F0/0 of the router 100 +
    // 50 + 5 = 155. Down, the router's Ethernet end lies 29 below its top and the serial end 22,
    // so the lift is 7.
    DisplayableConnection serial(cable(r1, QStringLiteral("S0/1"), r2, QStringLiteral("S0/1")));
    DisplayableConnection toHost(cable(host, QStringLiteral("E0/0"), sw, QStringLiteral("F0/2")));
    struct Row {
        QPoint got;
        QPoint want;
    } rows[] = {
        {ethernet.start(), {155, 129}}, {ethernet.end(), {318, 329}},
        {serial.start(), {126, 122}},   {serial.end(), {326, 122}},  // a serial cable is lifted at both ends
        {toHost.start(), {520, 148}},   {toHost.end(), {323, 329}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want);
    EXPECT_FALSE(ethernet.isSerial());
    EXPECT_TRUE(serial.isSerial());

    // Moving one device recomputes only its end.
    place(r2, {400, 200}, {108, 63});
    serial.updateLocation(*r2);
    EXPECT_EQ(serial.start(), QPoint(126, 122));
    // The router moved by (100, 100), and so did this end, from (326, 122) to (426, 222).
    EXPECT_EQ(serial.end(), QPoint(426, 222));
}

TEST(TopologyGeometry, AnchorHeightsByModel)
{
    Network network;
    Node* confluo = network.add(std::make_unique<Confluo>());
    Node* s3550 = network.add(std::make_unique<Switch3550>());
    Node* wireless = network.add(std::make_unique<WirelessHost>());
    Node* host = network.add(std::make_unique<Host>());
    place(confluo, {10, 100}, {75, 75});
    place(s3550, {10, 100}, {150, 61});
    place(wireless, {10, 100}, {50, 73});
    place(host, {10, 100}, {50, 60});
    // With y at 100, the anchors lie 46, 35, 29 and 48 below the top. The last value shows that
    // the 3550 has no serial lift: it stays at 135 with the flag set.
    EXPECT_EQ((std::vector<int>{connectionY(*confluo, false), connectionY(*s3550, false), connectionY(*wireless, false),
                                connectionY(*host, false), connectionY(*s3550, true)}),
              (std::vector<int>{146, 135, 129, 148, 135}));
    // The connector's ends sit 8 pixels in, every other device's 5.
    NodeInterface* port = confluo->getInterface(QStringLiteral("F0/0"));
    EXPECT_EQ(connectionX(*confluo, *port), 10 + port->getPositionInNode() + 8);
}

// The bends lie 15 across and 8 down from the middle, first towards the far end and then back. For
// (100, 100) to (200, 160) the middle is (150, 130), giving (165, 138) and (135, 122). Swapping
// the ends swaps the bends.
TEST(TopologyGeometry, SerialBoltBendsNearTheMiddle)
{
    struct Row {
        QPoint a, b, p, q;
    } rows[] = {
        {{125, 122}, {325, 122}, {240, 130}, {210, 114}},
        {{100, 100}, {200, 160}, {165, 138}, {135, 122}},
        {{200, 160}, {100, 100}, {135, 122}, {165, 138}},
    };
    for (const Row& r : rows) {
        const auto pts = zigzag(r.a, r.b);
        EXPECT_EQ((std::array<QPoint, 4>{r.a, r.p, r.q, r.b}), pts);
    }
}

TEST(TopologyGeometry, LabelPoints)
{
    const QRect view(100, 100, 108, 63);
    // Only the cable's two ends and the port switch vary; the font, widths and view stay fixed, so
    // differences between rows come from direction alone.
    auto at = [&](QPoint end, QPoint other, bool ports) {
        LabelInput in;
        in.end = end;
        in.other = other;
        in.view = view;
        in.storedY = 100;
        in.thickness = 2;
        in.fontHeight = 12;
        in.nameWidth = 30;
        in.addressWidth = 70;
        in.drawPorts = ports;
        return labelPoints(in);
    };
    struct Row {
        const char* what;
        LabelPoints got;
        LabelPoints want;
    } rows[] = {
        {"level, to the right", at({150, 129}, {400, 129}, true), {{211, 128}, {211, 140}}},
        {"level, to the left", at({150, 129}, {0, 129}, true), {{68, 128}, {28, 140}}},
        {"straight down", at({150, 129}, {150, 400}, true), {{153, 175}, {153, 187}}},
        {"straight up", at({150, 129}, {150, 0}, true), {{153, 100}, {153, 88}}},
        {"down at 45 degrees", at({150, 129}, {250, 229}, true), {{153 + 27 - 15, 175}, {153 + 27 - 15, 187}}},
        {"down-left at 135 degrees", at({150, 129}, {50, 229}, true), {{153 - 27, 175}, {153 - 27, 187}}},
        {"no port names: the address takes their place", at({150, 129}, {400, 129}, false), {{211, 128}, {211, 128}}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(TopologyGeometry, DeviceAddressBesideTheView)
{
    // The text goes 2 pixels left of the view: 200 - 90 - 2 = 108, at half the view's height. An x
    // of 0 is still accepted; below that it moves to the right side, 91 + 50 + 2 = 143.
    EXPECT_EQ(deviceAddressPoint(QRect(200, 100, 50, 65), 90), QPoint(108, 132));
    EXPECT_EQ(deviceAddressPoint(QRect(92, 100, 50, 65), 90), QPoint(0, 132));
    EXPECT_EQ(deviceAddressPoint(QRect(91, 100, 50, 65), 90), QPoint(143, 132));  // the left place would be at -1
}

TEST(TopologyGeometry, ViewSizeFollowsImageAndLabel)
{
    // The width is the larger of image and label, and the heights add up: 46 + 17 = 63. With the
    // flag set the size is 75 by 75, whatever the label needs.
    EXPECT_EQ(viewSize({108, 46}, {80, 17}, false), QSize(108, 63));
    EXPECT_EQ(viewSize({50, 48}, {70, 17}, false), QSize(70, 65));
    EXPECT_EQ(viewSize({50, 50}, {90, 17}, true), QSize(75, 75));
    // The label is on top and the image below it, each centred: (70 - 50) / 2 = 10 across and 17
    // down.
    EXPECT_EQ(viewImageRect({70, 65}, {50, 48}, {70, 17}), QRect(10, 17, 50, 48));
    EXPECT_EQ(viewLabelRect({108, 63}, {80, 17}), QRect(14, 0, 80, 17));
}

// Each axis takes its own farthest point plus 170, capped at 800 by 600, so the two may come from
// different points. No points, or a farthest x of 0, give the full size on that axis.
TEST(TopologyGeometry, NetworkSize)
{
    struct Row {
        QList<QPoint> points;
        QSize want;
    } rows[] = {
        {{}, {800, 600}},
        {{{100, 50}}, {270, 220}},
        {{{700, 10}, {20, 40}}, {800, 210}},
        {{{0, 10}, {0, 300}}, {800, 470}},
        {{{1000, 2000}}, {800, 600}},
        // A file's farthest points: no sum wraps round to a window too small to use.
        {{{2147483647, 2147483647}}, {800, 600}},
        {{{2147483600, 100}}, {800, 270}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(networkSize(r.points), r.want);
}

TEST(TopologyGeometry, DragMovesPastTheDeadZoneAndStaysOnTheCanvas)
{
    // Added to the pointer, these give the move: (40, 50) becomes (15, 20), so the corner goes
    // from (100, 100) to (115, 120). Up to 7 pixels gives no move at all, and 8 counts.
    const QPoint hostOffsets(-25, -30);
    const QSize view(50, 65);
    const QSize canvas(1500, 1200);
    struct Row {
        const char* what;
        QPoint current, pointer;
        QSize view;
        std::optional<QPoint> want;
    } rows[] = {
        {"a real move", {100, 100}, {40, 50}, view, QPoint(115, 120)},
        {"the grip point itself", {100, 100}, {25, 30}, view, std::nullopt},
        {"7 pixels on one axis", {100, 100}, {32, 30}, view, std::nullopt},
        {"8 pixels on one axis", {100, 100}, {33, 30}, view, QPoint(108, 100)},
        {"8 pixels up", {100, 100}, {25, 22}, view, QPoint(100, 92)},
        {"past the left and top edges", {5, 5}, {0, 0}, view, QPoint(0, 0)},
        {"past the right and bottom edges", {1440, 1130}, {60, 70}, view, QPoint(1450, 1135)},
        {"wider than the canvas", {0, 0}, {60, 70}, QSize(1600, 65), QPoint(-100, 40)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dragCorner(r.current, r.pointer, hostOffsets, r.view, canvas), r.want) << r.what;
}

TEST(TopologyGeometry, BackPanelOpensCentredAndNeverAtTheLeftEdge)
{
    // Centred under the device: 300 + 54 - 150 = 204. The last row comes to exactly 0 and is still
    // moved to 1.
    EXPECT_EQ(backPanelPosition(QRect(300, 50, 108, 63), 300), QPoint(204, 50));
    EXPECT_EQ(backPanelPosition(QRect(10, 50, 108, 63), 300), QPoint(1, 50));
    EXPECT_EQ(backPanelPosition(QRect(96, 50, 108, 63), 300), QPoint(1, 50));
}
