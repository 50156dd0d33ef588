#include "commands/show/ShowControllersCommands.h"
#include "commands/show/ShowInterfaceCommand.h"
#include "commands/show/ShowIpInterfaceCommands.h"
#include "modes/ModeContext.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"
#include "parser/ParserException.h"

#include <gtest/gtest.h>

using kv::ShowInterfaceCommand;
using kvtest::ip;

namespace {

QStringList words(const char* line)
{
    return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class ShowInterfaceTest : public kvtest::ModelNetworkTest {
protected:
    ShowInterfaceTest() : ModelNetworkTest(QStringLiteral("shows.pxm")) {}
};

TEST(ShowInterfaceIndicator, TypedPortWordsGiveTheShortName)
{
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"show interfaces", ""},
        {"show interfaces fastethernet0/1", "F0/1"},
        {"show int FastEthernet 0/1", "F0/1"},
        {"sh int serial0/0", "S0/0"},
        {"show interfaces loopback0", "LOOPBACK/0"},
        {"show interfaces loopback 7", "LOOPBACK/7"},
        {"show interfaces vlan 1", "V1"},
        {"show interfaces fastethernet0/3 switchport", "F0/3"},
        {"show interfaces ethernet 0/5", "E0/5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowInterfaceCommand::getInterfaceIndicator(words(c.line)).value_or(QString()), c.name) << c.line;
    EXPECT_EQ(kv::ShowControllersCommand::getInterfaceIndicator(words("show controllers serial 0/1")).value_or(""),
              "S0/1");
}

TEST_F(ShowInterfaceTest, SerialTextFollowsThePortSettings)
{
    auto& r = add(std::make_unique<kv::Router2600>());
    auto* s0 = dynamic_cast<kv::SerialInterface*>(r.getInterface(QStringLiteral("S0/0")));
    s0->setKeepalive(-1);
    s0->getIPConfig().setIPAddress(ip("10.0.0.1"), std::nullopt);
    s0->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    s0->setLmiType(QStringLiteral("ANSI"));
    ShowInterfaceCommand show;
    const QString text = show.getOutputStringFor(*s0);
    EXPECT_TRUE(text.startsWith("Serial0/0 is administratively down, line protocol is down\n")) << text.toStdString();
    for (const char* part : {"BW 1544 Kbit", "  Keepalive not set\n", "Internet address is 10.0.0.1/24",
                             "  LMI DLCI 0  LMI type is ANSI frame relay DTE\n  Broadcast queue"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part;
    s0->setEncapsulationProtocol(QStringLiteral("frame-relay ietf"));
    EXPECT_FALSE(show.getOutputStringFor(*s0).contains("LMI"));
}

TEST_F(ShowInterfaceTest, SwitchPortFormsAndVlanForm)
{
    auto& sw = add(std::make_unique<kv::Switch2950>());
    auto* f1 = dynamic_cast<kv::FastEthernetInterface*>(sw.getInterface(QStringLiteral("F0/1")));
    ShowInterfaceCommand show;
    f1->setSpeed(QStringLiteral("100"));
    f1->setDuplexMode(kv::PortDuplexMode::getFullMode());
    EXPECT_TRUE(show.getOutputStringFor(*f1).contains("\n  Full duplex, 100Mb/s\n"));
    f1->setSpeed(QStringLiteral("auto"));
    EXPECT_TRUE(show.getOutputStringFor(*f1).contains("\n  Auto-negotiate, Auto-speed\n"));

    const QString port = ShowInterfaceCommand::createSwitchportOutput(*f1);
    EXPECT_TRUE(port.startsWith("Name: Fa0/1\nSwitchport: Enabled\nAdministrative Mode: dynamic desirable\n"));
    EXPECT_TRUE(port.contains("Access Mode VLAN: 1 (default)\n"));

    sw.getIPConfig().setIPAddress(ip("10.1.1.5"), ip("255.255.255.0"));
    const QString vlan1 = ShowInterfaceCommand::createVlanOutput(sw, words("show interfaces vlan 1"));
    EXPECT_TRUE(vlan1.startsWith("VLAN1 is up, line protocol is up\n"));
    EXPECT_TRUE(vlan1.contains("  Internet address is 10.1.1.5/24\n"));
    try {
        ShowInterfaceCommand::createVlanOutput(sw, words("show interfaces vlan 77"));
        ADD_FAILURE() << "an unknown VLAN is invalid input";
    } catch (const kv::InvalidInputException& e) {
        EXPECT_EQ(e.getIndexOfError(), 21);
    }
}

TEST_F(ShowInterfaceTest, IpInterfaceBlockListsHelpersInTextOrderAndHidesListZero)
{
    auto& r = add(std::make_unique<kv::Router2600>());
    kv::NodeInterface* f0 = r.getInterface(QStringLiteral("F0/0"));
    f0->setShutdown(false);
    f0->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.255.255.0"));
    f0->addIpHelperAddress(ip("10.0.0.2"));
    f0->addIpHelperAddress(ip("10.0.0.10"));
    f0->setIpOutAccessList(QStringLiteral("0"));
    f0->setIpInAccessList(QStringLiteral("7"));
    kv::ShowIpInterfaceCommand show;
    const QString text = show.text(r, words("show ip interface"));
    EXPECT_TRUE(text.contains("  Helper addresses are 10.0.0.10\n" + QString(23, QLatin1Char(' ')) + "10.0.0.2\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("  Outgoing access list is not set\n  Inbound access list is 7\n"));
    EXPECT_TRUE(text.contains("  IP fast switching is enabled\n"));
}

}  // namespace
