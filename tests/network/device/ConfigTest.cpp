/*
 * Exercises the key/value store a device hands out through getRunningConfig(), together with the
 * protocols, tables and address settings that store owns. The fixture takes a router from the
 * network builder and attaches one recorder to the network and one to the router's properties. A
 * test then writes through store(), which asks the router for its store on each call, and compares
 * what it reads back with what the recorders collected. Notices pile up within a test, so their
 * counts depend on the order of the writes.
 */
#include "network/device/Config.h"

#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

#include <cstring>

using kv::Config;
using kv::ConfigValue;
using kv::Node;
using kv::Password;
using kvtest::RecordingNetworkListener;
using kvtest::RecordingPropertyListener;

namespace {

// Small cloneable object with an address of its own, so a test can tell a deep copy from a shared
// pointer. getKind() answers Ospf even where the stub is installed as the RIP protocol; the tests
// that use it compare pointers and map keys, not kinds.
struct StubProtocol : kv::IPProtocol {
    explicit StubProtocol(int n) : number(n) {}
    int number;
    std::unique_ptr<kv::IPProtocol> clone() const override { return std::make_unique<StubProtocol>(number); }
    kv::RoutingProtocol getKind() const override { return kv::RoutingProtocol::Ospf; }
};

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        router = &builder.router();
        // One write to the store is expected to reach both the device's property listeners and the
        // network's listeners, so each gets a recorder before the test body runs.
        router->addPropertyChangeListener(&properties);
        builder.network().addListener(&listener);
    }
    Config& store() { return *router->getRunningConfig(); }

    kvtest::TestNetworkBuilder builder;
    kvtest::TestDevice* router = nullptr;
    RecordingNetworkListener listener;
    RecordingPropertyListener properties;
};

}  // namespace

TEST_F(ConfigTest, AbsentValuesReadAsTheirDefaults)
{
    // A missing number reads as -99, not 0, so a test for zero does not detect an absent key.
    // Text, passwords and dates come back as empty optionals instead.
    EXPECT_EQ(store().getInt(Node::CONFIG_REGISTER), -99);
    EXPECT_EQ(store().getLong(Node::CONFIG_REGISTER), -99);
    EXPECT_FALSE(store().getBoolean(Node::IS_CDP_RUNNING));
    EXPECT_FALSE(store().getString(Node::HOSTNAME).has_value());
    EXPECT_FALSE(store().getPassword(Node::ENABLE_SECRET).has_value());
    EXPECT_FALSE(store().getDate(Node::CLOCK).has_value());
}

// A key that changes type, is removed or is stored as empty reads back as stored.
TEST_F(ConfigTest, ValuesReadBackAfterTypeChangesAndRemoval)
{
    const QString key = Node::IS_RIP_RUNNING;
    store().putBoolean(key, true);
    EXPECT_TRUE(store().getBoolean(key));
    EXPECT_TRUE(std::get<bool>(store().get(key)));
    store().put(key, QStringLiteral("text"));
    EXPECT_EQ(store().getString(key), QStringLiteral("text"));
    // The typed getter does not convert. Text under the key makes it throw, so a caller has to
    // know which type was stored last.
    EXPECT_THROW(store().getBoolean(key), std::bad_variant_access);
    // An empty value still occupies its key: contains() stays true while getBoolean() falls back
    // to false, the answer an absent key gives too. It takes the remove() further down to make
    // contains() false.
    store().put(key, ConfigValue());
    EXPECT_TRUE(store().contains(key));
    EXPECT_FALSE(store().getBoolean(key));
    store().putBoolean(key, false);
    EXPECT_FALSE(store().getBoolean(key));
    EXPECT_TRUE(store().contains(key));
    store().remove(key);
    EXPECT_FALSE(store().contains(key));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(store().get(key)));
    EXPECT_EQ(store().keySet().contains(key), false);
}

// Flags read by literal key answer from the store's last reads: each read
// after a store or removal sees it, more keys than the reads kept stay right,
// and a caller's buffer that comes to hold another key text reads that key.
TEST_F(ConfigTest, FlagsReadByLiteralKeySeeEveryChange)
{
    // The index here is the character position in readAll()'s text, so setting flags[4] alone
    // gives 0000100000. Reads pass the QLatin1String itself while writes wrap it in a QString, so
    // both key types must reach the same entry.
    const QLatin1String flags[] = {Node::IS_RIP_RUNNING,  Node::IS_RIP2_RUNNING, Node::IS_IGRP_RUNNING,
                                   Node::IS_EIGRP_RUNNING, Node::IS_OSPF_RUNNING, Node::IS_ISIS_RUNNING,
                                   Node::IS_CDP_RUNNING,  Node::IS_AUTO_SUMMARY, Node::IS_CLASSLESS,
                                   Node::IS_BGP_RUNNING};
    const auto readAll = [&] {
        QString out;
        for (QLatin1String flag : flags)
            out += store().getBoolean(flag) ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    // Clears the ten keys first, so the all-zero baseline does not depend on what the device
    // stored when it was made.
    for (QLatin1String flag : flags)
        store().remove(QString(flag));
    EXPECT_EQ(readAll(), QStringLiteral("0000000000"));
    store().putBoolean(QString(flags[4]), true);
    EXPECT_EQ(readAll(), QStringLiteral("0000100000"));
    store().putBoolean(QString(flags[9]), true);
    store().putBoolean(QString(flags[0]), true);
    EXPECT_EQ(readAll(), QStringLiteral("1000100001"));
    // Repeats the ten reads with no write between them: answers from kept reads must equal the
    // ones just given.
    EXPECT_EQ(readAll(), QStringLiteral("1000100001"));
    store().remove(QString(flags[4]));
    EXPECT_EQ(readAll(), QStringLiteral("1000000001"));
    // An empty value has to displace the true that was read a moment ago, just as a removal does:
    // 1000000001 becomes 0000000001.
    store().put(QString(flags[0]), ConfigValue());
    EXPECT_EQ(readAll(), QStringLiteral("0000000001"));

    // One buffer, first holding one key, then another.
    char buffer[64] = {};
    // Returns a view onto the shared buffer, so two calls give the same address with different
    // text. The explicit length keeps the tail of a longer earlier key out of the view, and a
    // later call changes the text behind an earlier view.
    const auto hold = [&buffer](QLatin1String key) {
        std::memcpy(buffer, key.data(), std::size_t(key.size()));
        return QLatin1String(buffer, key.size());
    };
    EXPECT_TRUE(store().getBoolean(hold(flags[9])));
    // flags[9] is true and flags[1] is absent at this point, so a lookup that matched keys by
    // address would wrongly answer true.
    EXPECT_FALSE(store().getBoolean(hold(flags[1])));
    store().putBoolean(QString(flags[1]), true);
    EXPECT_TRUE(store().getBoolean(hold(flags[1])));
    EXPECT_TRUE(store().getBoolean(hold(flags[9])));
}

TEST_F(ConfigTest, StoringAnnouncesExceptTheCdpCounters)
{
    // The counters are stored and can be read back, but they raise no notice and leave
    // hasChanged() false.
    store().putInt(Node::CDP_PACKETS_INPUT_COUNTER, 4);
    store().putInt(Node::CDP_PACKETS_OUTPUT_COUNTER, 5);
    EXPECT_EQ(store().getInt(Node::CDP_PACKETS_INPUT_COUNTER), 4);
    EXPECT_EQ(listener.count(kv::NetworkEvent::DEVICE_CHANGED), 0);
    EXPECT_TRUE(properties.events.empty());
    EXPECT_FALSE(router->hasChanged());

    // Each store raises its own notice. The first carries an empty old value because the hostname
    // was absent; the second carries R1 as old and R2 as new.
    store().put(Node::HOSTNAME, QStringLiteral("R1"));
    store().put(Node::HOSTNAME, QStringLiteral("R2"));
    EXPECT_EQ(listener.count(kv::NetworkEvent::DEVICE_CHANGED), 2);
    ASSERT_EQ(properties.events.size(), 2u);
    EXPECT_EQ(properties.events[1].propertyName, QStringLiteral("HOSTNAME"));
    EXPECT_EQ(std::get<QString>(properties.events[1].oldValue), QStringLiteral("R1"));
    EXPECT_EQ(std::get<QString>(properties.events[1].newValue), QStringLiteral("R2"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(properties.events[0].oldValue));
    EXPECT_TRUE(router->hasChanged());

    // Removal raises no property event: the count stays at 2 although the key is gone, so a
    // property listener does not learn of it.
    store().remove(Node::HOSTNAME);
    EXPECT_EQ(properties.events.size(), 2u);
    EXPECT_FALSE(store().getString(Node::HOSTNAME).has_value());
}

TEST_F(ConfigTest, PasswordsFollowTheEncryptionSetting)
{
    store().putPassword(Node::ENABLE_SECRET, Password(QStringLiteral("orchid")));
    EXPECT_FALSE(store().getPassword(Node::ENABLE_SECRET)->isEncrypted());
    // putPassword() looks at this setting at the moment of storing: absent or false leaves the
    // password plain, true marks it encrypted.
    store().putBoolean(Node::PASSWORD_ENCRYPTION, false);
    store().putPassword(Node::LINE_CON_PASSWORD, Password(QStringLiteral("con")));
    EXPECT_FALSE(store().getPassword(Node::LINE_CON_PASSWORD)->isEncrypted());
    store().putBoolean(Node::PASSWORD_ENCRYPTION, true);
    store().putPassword(Node::LINE_VTY_PASSWORD, Password(QStringLiteral("vty")));
    EXPECT_TRUE(store().getPassword(Node::LINE_VTY_PASSWORD)->isEncrypted());

    // Reaches back to passwords already stored, here the secret put in before the setting was on.
    // The clear value stays available through getValueIgnoreEncryption().
    store().encryptPasswords();
    EXPECT_TRUE(store().getPassword(Node::ENABLE_SECRET)->isEncrypted());
    EXPECT_EQ(store().getPassword(Node::ENABLE_SECRET)->getValueIgnoreEncryption(), QStringLiteral("orchid"));
    EXPECT_TRUE(store().getBoolean(Node::PASSWORD_ENCRYPTION));
}

TEST_F(ConfigTest, TextFormListsSortedKeysAndNeverAPassword)
{
    Config plain;
    EXPECT_TRUE(plain.toString().startsWith(QStringLiteral("Config [ size=0, hashcode=")));
    EXPECT_TRUE(plain.toString().endsWith(QStringLiteral(", isEmpty=true ]")));

    store().put(QStringLiteral("B"), QStringLiteral("b"));
    store().put(QStringLiteral("A"), QStringLiteral("a"));
    store().putPassword(Node::ENABLE_SECRET, Password(QStringLiteral("s3cr3t-value")));
    EXPECT_EQ(store().keySet(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("ENABLE_SECRET")}));
    const QString text = store().toString();
    // The match stops at the quote after ENABLE_SECRET/, which leaves open what is printed in
    // place of the password. The next check demands only that the clear value is absent.
    EXPECT_TRUE(text.contains(QStringLiteral("key/'value pair(s)'=A/'a' B/'b' ENABLE_SECRET/'")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cr3t-value")));
}

TEST_F(ConfigTest, CloneIsDeepAndAnnouncesEachSetting)
{
    store().put(Node::HOSTNAME, QStringLiteral("R1"));
    store().putPassword(Node::ENABLE_SECRET, Password(QStringLiteral("orchid")));
    store().setRipProtocol(std::make_unique<StubProtocol>(0));
    store().getOspfProtocols().emplace(7, std::make_unique<StubProtocol>(7));
    store().getHostsTable().insert(QStringLiteral("lab"), {kvtest::ip("10.0.0.1")});
    store().getIPConfig().setIPAddress(kvtest::ip("10.1.1.1"), kvtest::ip("255.0.0.0"));
    store().getMacAddressTable().insert(QStringLiteral("k"), kv::MacAddressTableEntry(kv::MacAddress(1, 2, 3), 2, QStringLiteral("F0/1")));
    // The writes above have raised events already, so the count is taken here to single out those
    // raised by clone().
    const auto before = properties.events.size();

    auto copy = store().clone();
    // Cloning is not silent. The hostname and the secret are each put into the copy, which has the
    // same node, so the router's listeners hear two more events. The protocols, hosts, addresses
    // and MAC entries add none.
    EXPECT_EQ(properties.events.size(), before + 2);
    EXPECT_EQ(copy->getNode(), router);
    EXPECT_EQ(copy->getString(Node::HOSTNAME), QStringLiteral("R1"));
    ASSERT_NE(copy->getRipProtocol(), nullptr);
    EXPECT_NE(copy->getRipProtocol(), store().getRipProtocol());
    ASSERT_EQ(copy->getOspfProtocols().count(7), 1u);
    EXPECT_NE(copy->getOspfProtocols().at(7).get(), store().getOspfProtocols().at(7).get());
    EXPECT_EQ(copy->getHostsTable(), store().getHostsTable());
    EXPECT_EQ(copy->getIPConfig().getIPAddress(), kvtest::ip("10.1.1.1"));
    EXPECT_NE(&copy->getIPConfig(), &store().getIPConfig());
    EXPECT_EQ(copy->getMacAddressTable().size(), 1);

    // Changing the copy's password leaves the original alone.
    auto password = *copy->getPassword(Node::ENABLE_SECRET);
    // This marks a local value; the copy's store changes only with the put() that follows.
    password.setEncrypted(true);
    copy->put(Node::ENABLE_SECRET, ConfigValue(password));
    copy->encryptPasswords();
    EXPECT_FALSE(store().getPassword(Node::ENABLE_SECRET)->isEncrypted());
}

TEST_F(ConfigTest, OwnedObjectsComeOnRequestAndSettersReplaceThem)
{
    Config::MacAddressTable table;
    table.insert(QStringLiteral("0001.0002.0003"),
                 kv::MacAddressTableEntry(kv::MacAddress(1, 2, 3), kv::MacAddressTableEntry::STATIC, QStringLiteral("F0/1")));
    store().setMacAddressTable(table);
    EXPECT_EQ(store().getMacAddressTable().size(), 1);
    EXPECT_TRUE(store().getMacAddressTable().first().isStatic());
    // Has to be asked before the first getIPConfig(), which makes the object on request. The
    // second call must return that same object, so a reference taken earlier still refers to the
    // store's settings.
    EXPECT_FALSE(store().hasIPConfig());
    {
        kv::IPConfig& first = store().getIPConfig();
        EXPECT_EQ(&first, &store().getIPConfig());
    }
    // The test device is no router class, so no link-state database is made.
    EXPECT_EQ(store().getOspfLsaDatabase(), nullptr);
    EXPECT_EQ(store().getRipProtocol(), nullptr);
    EXPECT_TRUE(store().getOspfProtocols().empty());
}
