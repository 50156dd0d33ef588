// The checks of hosts and switches.
#include "assessment/AssessmentEvaluator.h"

#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

namespace kv {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;

// Fetches one of the three addresses from the host's only port read here, so one reader can serve
// three rows. The cast is unchecked, so the device must be a Host. An idx other than the IP
// address or mask falls through to the gateway.
std::optional<Address> hostAddress(Node& device, int idx)
{
    const NodeInterface* port = static_cast<Host&>(device).getE00Interface();
    // A host without this port gives no address, which checkHostConfigs turns into an empty value.
    if (!port)
        return std::nullopt;
    const IPConfig& config = port->getIPConfig();
    if (idx == C::HOSTS_IP_ADDR)
        return config.getIPAddress();
    if (idx == C::HOSTS_SUBMASK_ADDR)
        return config.getSubnetMask();
    return config.getDefaultGateway();
}

}  // namespace

// Without an item group for this host nothing is reported. The test host may be null, and that
// case is passed on to standard.
void AssessmentEvaluator::checkHostConfigs(Host& master, Host* test, const AssessmentCriteria& criteria)
{
    const AssessmentItems* items = group(criteria.getHost(master.getId().value_or(QString())), master.getName());
    if (!items)
        return;
    for (int idx : {C::HOSTS_IP_ADDR, C::HOSTS_SUBMASK_ADDR, C::HOSTS_DEFGATE_ADDR}) {
        standard(at(items, idx), master, test, [idx](Node& device) {
            const std::optional<Address> address = hostAddress(device, idx);
            // A Side pairs the text to show with the value to compare. A missing address therefore
            // shows "null" while its value stays empty, not a text.
            return Side {address ? address->toString() : QStringLiteral("null"), address ? Value(*address) : Value()};
        });
    }
    standard(at(items, C::HOSTS_OBTAINIP_ADDR), master, test, [](Node& device) {
        const bool automatic = static_cast<Host&>(device).isObtainIpAddressAuto();
        return Side {getYesNo(automatic), automatic};
    });
}

void AssessmentEvaluator::checkVtpText(const ItemPtr& item, Switch& master, Switch* test, const QString& key)
{
    checkText(item, master, test, key);
}

void AssessmentEvaluator::checkVtpMode(const ItemPtr& item, Switch& master, Switch* test)
{
    standard(item, master, test, [](Node& device) {
        const bool client = device.getRunningConfig()->getBoolean(Node::VTP_CLIENT);
        return Side {getVTPModeMsg(client), client};
    });
}

// The row indices come in as parameters because the two switch families keep their VTP rows under
// different constants.
void AssessmentEvaluator::checkVtp(
    const AssessmentItems* items, int domainIdx, int passwordIdx, int modeIdx, Switch& master, Switch* test)
{
    checkVtpText(at(items, domainIdx), master, test, QString(Node::VTP_DOMAIN));
    checkVtpText(at(items, passwordIdx), master, test, QString(Node::VTP_PASSWORD));
    checkVtpMode(at(items, modeIdx), master, test);
}

// Goes through the master's VLANs only, so a VLAN that exists just in the test switch gets no row.
void AssessmentEvaluator::checkVlans(const ItemPtr& item, Switch& master, Switch* test)
{
    if (!assessed(item))
        return;
    for (const Vlan& vlan : master.getVlans()) {
        // VLAN 1 is the default VLAN on these switches and not something to configure, so it earns
        // no row.
        if (vlan.getId() == 1)
            continue;
        // One item yields a row per VLAN, so the number is added to tell them apart: a display
        // label "VLAN" and id 20 give "VLAN 20".
        const QString label = buildLabel(
            &master, QString(), item->getDisplayLabel() + QLatin1Char(' ') + QString::number(vlan.getId()));
        // With no test switch each VLAN still gets its own row, which is why this continues and
        // does not return.
        if (!test) {
            notInNetwork(label, vlan.getName());
            continue;
        }
        // The lookup goes by number and the match by name. A VLAN 20 named "sales" in the master
        // and "lab" in the test shows "lab" and does not match; a missing VLAN shows the NOT_SET
        // text.
        const Vlan* theirs = test->getVlan(vlan.getId());
        point(label, theirs ? theirs->getName() : QString(NOT_SET), vlan.getName(),
            theirs && theirs->getName() == vlan.getName());
    }
}

void AssessmentEvaluator::checkSwitch1900Configs(
    Switch1900& master, Switch1900* test, const AssessmentCriteria& criteria)
{
    const QString id = master.getId().value_or(QString());
    const AssessmentItems* items = group(criteria.getSwitch1900(id), master.getName());
    // A missing group skips the switch's own rows only. The ports below have criteria of their own
    // and are still checked.
    if (items) {
        checkHostName(at(items, C::SWITCHES_1900_HOSTNAME), master, test);
        checkIpAddressSubnetMask(at(items, C::SWITCHES_1900_IP_ADDR_SUBMASK_ADDR), master, test);
        checkDefaultGateway(at(items, C::SWITCHES_1900_DEFGATE_ADDR), master, test);
        checkPassword(at(items, C::SWITCHES_1900_SECRET), master, test, QString(Node::ENABLE_SECRET));
        checkLevelPwd(at(items, C::SWITCHES_1900_LEVEL), master, test);
        checkCdpTimes(items, C::SWITCHES_1900_CDPHOLD, C::SWITCHES_1900_CDPTIMER, master, test);
        checkVlans(at(items, C::SWITCHES_1900_VLAN), master, test);
        checkVtp(items, C::SWITCHES_1900_VTP_DOMAIN, C::SWITCHES_1900_VTP_PWD, C::SWITCHES_1900_VTP_MODE, master, test);
    }
    QStringList ports;
    // Builds E0/1 to E0/12 and then the two fast ports, 14 names in all. The same text looks up
    // the port's criteria and names the interface, so the spelling must fit both.
    for (int n = 1; n <= 12; ++n)
        ports << QStringLiteral("E0/") + QString::number(n);
    ports << QStringLiteral("F0/26") << QStringLiteral("F0/27");
    for (const QString& port : ports)
        checkInterface(port, criteria.getSwitch1900Port(id, port), master, test, criteria);
}

// Serves both models, which share the 2950 row indices. Pass is3550 as true only for devices that
// are Switch3550, because the routing row casts to that type without a check.
void AssessmentEvaluator::checkSwitch2950Configs(
    Switch2950& master, Switch2950* test, const AssessmentCriteria& criteria, bool is3550)
{
    const QString id = master.getId().value_or(QString());
    const AssessmentItems* items
        = group(is3550 ? criteria.getSwitch3550(id) : criteria.getSwitch2950(id), master.getName());
    if (items) {
        checkHostName(at(items, C::SWITCHES_2950_HOSTNAME), master, test);
        checkIpAddressSubnetMask(at(items, C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR), master, test);
        checkPassword(at(items, C::SWITCHES_2950_SECRET), master, test, QString(Node::ENABLE_SECRET));
        checkPassword(at(items, C::SWITCHES_2950_ENABLE_PWD), master, test, QString(Node::ENABLE_PASSWORD));
        checkCdpTimes(items, C::SWITCHES_2950_CDPHOLD, C::SWITCHES_2950_CDPTIMER, master, test);
        checkVlans(at(items, C::SWITCHES_2950_VLAN), master, test);
        checkVtp(items, C::SWITCHES_2950_VTP_DOMAIN, C::SWITCHES_2950_VTP_PWD, C::SWITCHES_2950_VTP_MODE, master, test);
        checkBanner(at(items, C::SWITCHES_2950_BANNER_LOGIN), master, test, QString(Node::BANNER_LOGIN));
        checkBanner(at(items, C::SWITCHES_2950_BANNER_MOTD), master, test, QString(Node::BANNER_MOTD));
        // The gateway row follows the banners, out of index order.
        checkDefaultGateway(at(items, C::SWITCHES_2950_DEFGATE_ADDR), master, test);
        checkIpHosts(at(items, C::SWITCHES_2950_IPHOSTS), master, test);
        checkPassword(at(items, C::SWITCHES_2950_VTY_PWD), master, test, QString(Node::LINE_VTY_PASSWORD));
        checkPassword(at(items, C::SWITCHES_2950_CON_PWD), master, test, QString(Node::LINE_CON_PASSWORD));
        checkFlag(at(items, C::SWITCHES_2950_VTY_LOG), master, test, QString(Node::LINE_VTY_LOGIN));
        checkFlag(at(items, C::SWITCHES_2950_CON_LOG), master, test, QString(Node::LINE_CON_LOGIN));
        checkFlag(at(items, C::SWITCHES_2950_SERVICEPWD_ENCRYPT), master, test, QString(Node::PASSWORD_ENCRYPTION));
        if (is3550) {
            // A store without the flag reads "No", never "Not Set".
            standard(at(items, C::SWITCHES_3550_IP_ROUTING), master, test, [](Node& device) {
                const bool on = static_cast<Switch3550&>(device).isIpRouting();
                return Side {getYesNo(on), on};
            });
        }
    }
    // The 3550 is checked on F0/1 to F0/10 and the 2950 on F0/1 to F0/12.
    const int last = is3550 ? 10 : 12;
    for (int n = 1; n <= last; ++n) {
        const QString port = QStringLiteral("F0/") + QString::number(n);
        // The flag must pick the same family here as for the switch's own items, since each model
        // keeps its port criteria under a separate getter.
        checkInterface(port, is3550 ? criteria.getSwitch3550Port(id, port) : criteria.getSwitch2950Port(id, port),
            master, test, criteria);
    }
}

}  // namespace kv
