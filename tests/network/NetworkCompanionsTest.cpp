/*
 * Checks the small classes that surround the network model, each test standing alone with no state
 * carried to the next. Most tests build their objects by hand, or take a router from a
 * TestNetworkBuilder, and compare plain results. Bad constructor input must come back as
 * std::invalid_argument; for events the exact message is pinned too. The last test reads the
 * resource files a second time with its own small parser, so that the raw contents can be compared
 * across languages. That test needs the two property files compiled into the program as Qt
 * resources.
 */
#include "network/Attachment.h"
#include "network/NetworkEvent.h"
#include "network/NetworkResources.h"
#include "network/port/NodePorts.h"
#include "network/device/TelnetSession.h"

#include "network/testkit/TestNetwork.h"

#include <QFile>

#include <gtest/gtest.h>

using kv::NetworkEvent;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

// The type follows from the constructor used: a network alone gives 1, a network with a port gives
// 7, and only the device form takes the type from the caller.
TEST(NetworkEventTest, TypesAndRefusals)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    kv::Network* n = &b.network();
    const NetworkEvent added(n, &r, NetworkEvent::DEVICE_ADDED);
    EXPECT_EQ(added.getType(), 2);
    EXPECT_EQ(added.getDevice(), &r);
    EXPECT_EQ(added.getPort(), nullptr);
    kv::NodeInterface* f00 = r.getInterface(QStringLiteral("F0/0"));
    // No device is passed here; the event takes it from the port's own node.
    const NetworkEvent port(n, f00);
    EXPECT_EQ(port.getType(), 7);
    EXPECT_EQ(port.getDevice(), &r);
    EXPECT_EQ(port.toString(), QStringLiteral("NetworkEvent [ type=7, network=lab.pxm, device=2600 Router A, port=F0/0 ]"));
    EXPECT_EQ(NetworkEvent(n).getType(), 1);

    // Type 7 belongs to the port form, so the device form refuses it even with a valid device. The
    // null port needs its cast, because a bare nullptr does not say which pointer overload is
    // meant.
    const struct {
        std::function<void()> make;
        const char* text;
    } refusals[] = {
        {[&] { NetworkEvent(n, &r, 7); }, "Event type(7) is invalid."},
        {[&] { NetworkEvent(n, nullptr, 2); }, "Device can not be null."},
        {[&] { NetworkEvent(n, static_cast<kv::NodeInterface*>(nullptr)); }, "Port can not be null."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.text);
        try {
            c.make();
            // Reached only when the constructor returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

// The name splits at the last dot, so "notes.lab.txt" gives "notes.lab" and "txt". A name without
// a dot is refused.
TEST(AttachmentTest, NamesAndBase64Lines)
{
    const kv::Attachment a(QStringLiteral("notes.lab.txt"), QByteArray("abc"));
    EXPECT_EQ(a.getName(), QStringLiteral("notes.lab"));
    EXPECT_EQ(a.getExtension(), QStringLiteral("txt"));
    EXPECT_EQ(a.getFullName(), QStringLiteral("notes.lab.txt"));
    EXPECT_THROW(kv::Attachment(QStringLiteral("README"), QByteArray()), std::invalid_argument);

    // Each started group of 57 bytes becomes one line of up to 76 Base64 characters plus a line
    // break. So 57 bytes give 77 characters, and 58 give 77 for the full line plus 4 characters
    // and a break for the odd byte. Empty data gives no line at all.
    const struct {
        int bytes;
        int length;
        int lines;
    } cases[] = {{0, 0, 0}, {1, 5, 1}, {57, 77, 1}, {58, 77 + 5, 2}, {114, 154, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const kv::Attachment file(QStringLiteral("f.bin"), QByteArray(c.bytes, '\x7f'));
        const QString encoded = file.getEncodedData();
        EXPECT_EQ(encoded.size(), c.length);
        EXPECT_EQ(encoded.count(QLatin1Char('\n')), c.lines);
        // Blanks, tabs and line ends around the text must not disturb decoding.
        const auto back = kv::Attachment::fromEncoded(QStringLiteral("f.bin"), QStringLiteral(" \t") + encoded + "\r\n");
        EXPECT_EQ(back.getData(), file.getData());
    }
    EXPECT_THROW(kv::Attachment::fromEncoded(QStringLiteral("f.bin"), QStringLiteral("@@@")), std::invalid_argument);
}

// Starts from users 1, 2 and 3 with 3 active. Removing 3 hands the active flag to 2 and frees
// number 3; removing 1 leaves 3 active and the next number at 4, so a gap in the middle is not
// filled.
TEST(TelnetUsersTest, RemovingPassesTheActiveFlagAndReusesOnlyTheLastNumber)
{
    const struct {
        int removed;
        int active;
        int nextId;
    } cases[] = {{3, 2, 3}, {1, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        kv::TelnetUsers users;
        for (int id = 1; id <= 3; ++id)
            users.add(std::make_shared<kv::TelnetUser>(id, kvtest::ip("10.0.0.1"), nullptr, id));
        users.makeActive(3);
        users.remove(c.removed);
        ASSERT_TRUE(users.getActiveUser());
        EXPECT_EQ(users.getActiveUser()->getId(), c.active);
        // Despite its name, getLastId() is compared with the number expected next: 3 once user 3
        // is gone, 4 while that user remains.
        EXPECT_EQ(users.getLastId(), c.nextId);
        EXPECT_EQ(users.getSize(), 2);
    }
    EXPECT_FALSE(kv::TelnetUsers().getUser(1));
}

// An event built without a session reports -1. An unknown type, a null device, or a session number
// with a null third argument is refused.
TEST(TelnetEventTest, Refusals)
{
    TestDevice a(kv::NodeModel::Host, QStringLiteral("Host"));
    EXPECT_EQ(kv::TelnetEvent(kv::TelnetEvent::EXIT, &a).getSession(), -1);
    EXPECT_THROW(kv::TelnetEvent(5, &a), std::invalid_argument);
    EXPECT_THROW(kv::TelnetEvent(1, nullptr), std::invalid_argument);
    EXPECT_THROW(kv::TelnetEvent(1, &a, nullptr, 1), std::invalid_argument);
}

TEST(NodePortsTest, NamesAreUniqueAndLookupsExact)
{
    TestDevice device(kv::NodeModel::OtherRouter, QStringLiteral("Router"));
    kv::NodePorts& ports = *device.getRunningPorts();
    // With no port in the list there is no node to report; once ports are in, getNode() gives
    // their device.
    EXPECT_EQ(ports.getNode(), nullptr);
    device.addPort(QStringLiteral("F0/0"));
    // Clears the flag that adding F0/0 may have set, so the next checks show that a refused
    // duplicate leaves the device unchanged.
    device.setChanged(false);
    EXPECT_FALSE(ports.add(std::make_unique<kv::FastEthernetInterface>(QStringLiteral("F0/0"), QPoint(), 0, &device)));
    EXPECT_EQ(ports.size(), 1);
    EXPECT_FALSE(device.hasChanged());
    EXPECT_TRUE(ports.add(std::make_unique<kv::SerialInterface>(QStringLiteral("S0/0"), QPoint(), 1, &device)));
    EXPECT_TRUE(device.hasChanged());
    EXPECT_EQ(ports.getNode(), &device);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(ports.getInterface(QStringLiteral("f0/0")), nullptr);

    // Added as 5, 1, 3 so that the sorted result cannot come from insertion order.
    for (const char* name : {"LOOPBACK/5", "LOOPBACK/1", "LOOPBACK/3"})
        device.addPort(QString::fromLatin1(name));
    QStringList order;
    for (auto* loopback : ports.getLoopbackInterfaces())
        order << loopback->getName();
    EXPECT_EQ(order, (QStringList{"LOOPBACK/1", "LOOPBACK/3", "LOOPBACK/5"}));

    // The address is given to LOOPBACK/3 first, yet the lookup must return LOOPBACK/1: the order
    // of assignment does not decide between duplicates.
    ports.getInterface(QStringLiteral("LOOPBACK/3"))->getIPConfig().setIPAddress(kvtest::ip("1.1.1.1"), kvtest::ip("255.0.0.0"));
    ports.getInterface(QStringLiteral("LOOPBACK/1"))->getIPConfig().setIPAddress(kvtest::ip("1.1.1.1"), kvtest::ip("255.0.0.0"));
    EXPECT_EQ(ports.getInterface(kvtest::ip("1.1.1.1"))->getName(), QStringLiteral("LOOPBACK/1"));
    EXPECT_EQ(ports.getInterface(kvtest::ip("2.2.2.2")), nullptr);

    // The copy holds its own interface objects under the same names, so the pointers must differ.
    auto copy = ports.clone();
    EXPECT_EQ(copy->size(), ports.size());
    EXPECT_NE(copy->getList().first(), ports.getList().first());
    EXPECT_EQ(copy->getList().first()->getName(), QStringLiteral("F0/0"));
}

TEST(NetworkResourcesTest, BundleTextsInBothLanguages)
{
    auto& bundle = kv::NetworkResources::getInstance();
    // get() returns the text with its {0} placeholder still in it; getFormattedString() fills the
    // arguments in.
    EXPECT_EQ(bundle.get(QStringLiteral("intshutdown")), QStringLiteral("Interface {0} is shut down.\n"));
    EXPECT_EQ(bundle.getFormattedString(QStringLiteral("natnopool"), QVariantList{QStringLiteral("R"), QStringLiteral("p")}),
              QStringLiteral("Router: R is NAT enabled but has no NAT pool named p.\n"));
    EXPECT_EQ(bundle.get(QStringLiteral("noipadd")), QStringLiteral("The destination ip address of {0}  was not found.\n"));
    // A missing key gives a null string, which callers can tell apart from an empty text.
    EXPECT_TRUE(bundle.get(QStringLiteral("nosuchkey")).isNull());

    // The Japanese file translates what it holds and leaves the ping outputs to English.
    auto keysOf = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QMap<QString, QString> map;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // Splits at the first equals sign, so a value may contain further ones. Escapes stay
            // as written: a line break is still a backslash and an n here, which the checks below
            // rely on.
            const int eq = line.indexOf('=');
            map.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)));
        }
        return map;
    };
    const auto en = keysOf(QStringLiteral(":/com/plexavian/network/network.properties"));
    const auto ja = keysOf(QStringLiteral(":/com/plexavian/network/network_ja.properties"));
    EXPECT_EQ(en.size(), 86);
    EXPECT_EQ(ja.size(), 69);
    EXPECT_FALSE(ja.contains(QStringLiteral("pinging")));
    for (auto it = ja.cbegin(); it != ja.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(en.contains(it.key()));
        // A value equal to the English one would mean an entry was copied but not translated.
        EXPECT_NE(it.value(), en.value(it.key()));
        EXPECT_TRUE(it.value().contains(QStringLiteral("\\u")));
    }
    for (auto it = en.cbegin(); it != en.cend(); ++it) {
        // Troubleshooting texts end with a line break; the console outputs need not.
        static const QStringList outputs{"pinging", "unrecoghostaddproto", "unrecoghostoradd", "termpingsession",
                                         "hostpinging", "goodhostpingreply", "badhostpingreply", "unknownhost"};
        if (!outputs.contains(it.key())) {
            EXPECT_TRUE(it.value().endsWith(QStringLiteral("\\n"))) << it.key().toStdString();
        }
    }
}
