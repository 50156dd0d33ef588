/*
 * Assembles the text of both configuration listings from fragments that the inherited builders
 * return. Each execute hands its node to listing, which selects a settings store and port set,
 * appends the fragments to one list and passes that list to fill with a template for the device
 * model. A fragment's position in the list is its placeholder number, so the order and count of
 * appends form a contract with the template. Routers share routerFragments for both listings,
 * while switches build their lists inside each listing.
 */
#include "commands/show/ShowConfigCommands.h"

#include "commands/OutputData.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/port/NodePorts.h"
#include "network/router/Router.h"
#include "network/switch/Switch.h"
#include "network/switch/Switch2950.h"

namespace kv {

namespace {

// The running listing relies on this test before routerFragments casts the device to Router by
// reference; a device that passes here without being a Router would raise std::bad_cast there.
bool isRouter(const Node& device)
{
    const NodeModel m = device.getModel();
    return m == NodeModel::Router2600 || m == NodeModel::Router3200 || m == NodeModel::OtherRouter;
}

// The contains test comes first, so a key that was never stored reads as false and getBoolean is
// not asked for it.
bool flagOf(const Config& settings, const QString& key)
{
    return settings.contains(key) && settings.getBoolean(key);
}

// The fragments of the router listing from one settings store and port set.
// `running` picks the live values where the two listings differ.
QStringList routerFragments(Node& device, Config& settings, const NodePorts& ports, bool running)
{
    using C = ShowConfigCommand;
    // The slots come out as 0 to 5 for the first group, 6 to 9 for the ports, 10 and 11 for routes
    // and NAT, 12 and 13 for the two "no " prefixes, and so on up to 25 for DHCP. An insertion
    // shifts every later slot in both router templates.
    QStringList f;
    f << C::getPasswordEncryption(settings) << C::getHostname(settings) << C::getEnableSecret(settings)
      << C::getEnablePassword(settings, 0) << C::getIpHostNames(settings) << C::getFrameRelaySwitching(settings);
    for (const char* port : {"F0/0", "S0/0", "F0/1", "S0/1"})
        f << C::getInterfaceData(device, ports, QString::fromLatin1(port));
    f << C::getNetworkRoutes(settings, ports) << C::getNatData(settings);
    // The cast is evaluated just for the running listing; the startup listing reads the flag from
    // the store it was given.
    const bool classless = running ? dynamic_cast<Router&>(device).isClassless()
                                   : flagOf(settings, QString(Node::IS_CLASSLESS));
    // This fragment is a bare prefix, not a whole command. The empty string must still be appended
    // when the setting is on, or the following fragments would move down one slot.
    f << (classless ? QString() : QStringLiteral("no "));
    f << (flagOf(settings, QString(Node::IS_HTTP_SERVER)) ? QString() : QStringLiteral("no "));
    f << C::getDefaultNetworks(settings) << C::getRouteTable(settings) << C::getAccessLists(settings)
      << C::getCdpData(settings) << C::getBanners(settings);
    for (const char* line : {"CON", "AUX", "VTY"})
        f << C::getLineData(settings, QString::fromLatin1(line));
    f << C::getPppChapData(settings) << C::getLoopbackInterfaces(device, ports) << C::getIpSubnetZero(settings)
      << C::getDhcp(settings);
    return f;
}

// The management gateway line of the 2950 and 3550 listings.
QString gatewayLine(Config& settings)
{
    const IPConfig& management = settings.getIPConfig();
    // The fragment brings its own leading line break, and without a gateway an empty string still
    // fills the last slot.
    return management.getDefaultGateway()
        ? QStringLiteral("\nip default-gateway ") + management.getDefaultGateway()->toString()
        : QString();
}

// One slot per port, F0/1 up to F0/count. A port the set lacks yields an empty fragment, so the
// slots after the ports stay put.
QStringList switchPorts(Node& device, const NodePorts& ports, int count)
{
    QStringList f;
    for (int i = 1; i <= count; ++i)
        f << ShowConfigCommand::getInterfaceData(device, ports, QStringLiteral("F0/") + QString::number(i));
    return f;
}

std::unique_ptr<OutputData> result(const QString& text)
{
    auto output = std::make_unique<OutputData>(text);
    output->setDisplayPrompt(true);
    return output;
}

}  // namespace

// ---- show running-config ----

std::unique_ptr<OutputData> ShowRunningConfigCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return result(node ? listing(*node) : QString());
}

QString ShowRunningConfigCommand::listing(Node& device) const
{
    using C = ShowConfigCommand;
    Config& settings = *device.getRunningConfig();
    const NodePorts* portsPtr = device.getRunningPorts();
    if (!portsPtr)
        return QString();
    const NodePorts& ports = *portsPtr;
    if (isRouter(device))
        return fill(QStringLiteral("showRunRouter.txt"), routerFragments(device, settings, ports, true));
    const NodeModel model = device.getModel();
    if (model == NodeModel::Switch1900) {
        QStringList f;
        f << C::getCdpData1900(settings);
        const QString host = C::getHostname(settings);
        // Tests the stored key rather than the returned text: without a stored hostname, slot 1
        // stays empty instead of showing a quoted name.
        f << (settings.contains(QString(Node::HOSTNAME)) ? QStringLiteral("hostname \"") + host + QStringLiteral("\"\n")
                                                         : QString());
        f << C::getIpAddress(device) << C::getIpDefaultGateway(device) << C::getEnableSecret2(settings)
          << C::getEnablePassword2(settings, 1) << C::getEnablePassword2(settings, 15);
        for (int i = 1; i <= 12; ++i)
            f << C::getInterfaceData(device, ports, QStringLiteral("E0/") + QString::number(i));
        // The ports E0/1 to E0/12 fill slots 7 to 18; the empty string occupies slot 19 so that
        // F0/26 and F0/27 land in 20 and 21.
        f << QString() << C::getInterfaceData(device, ports, QStringLiteral("F0/26"))
          << C::getInterfaceData(device, ports, QStringLiteral("F0/27"));
        return fill(QStringLiteral("showRunSwitch.txt"), f);
    }
    QStringList f;
    f << C::getPasswordEncryption(settings) << C::getHostname(settings) << C::getEnables2950(settings);
    if (model == NodeModel::Switch3550) {
        // Streaming the port list appends its elements one by one. With ten ports from slot 5 the
        // VLAN text gets slot 15 here, against slot 16 after twelve ports from slot 4 in the other
        // branch, so the two templates number their tails differently.
        f << C::getIpRouting(device) << C::getIpHostNames(settings) << switchPorts(device, ports, 10)
          << C::getVlanData(settings, true);
    } else {
        f << C::getIpHostNames(settings) << switchPorts(device, ports, 12) << C::getVlanData(settings, false);
    }
    f << C::getCdpData(settings) << C::getBanners(settings) << C::getLineData(settings, QStringLiteral("CON"))
      << C::getLineData(settings, QStringLiteral("VTY")) << C::getStaticMacData(settings) << gatewayLine(settings);
    return fill(model == NodeModel::Switch3550 ? QStringLiteral("showRun3550.txt") : QStringLiteral("showRun2950.txt"),
                f);
}

// ---- show startup-config ----

std::unique_ptr<OutputData> ShowStartupConfigCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return result(node ? listing(*node) : QString());
}

// The startup listing reads the saved store alone: a value it would take from
// the live device (HTTP server, gateway, IP routing, static MAC entries) is
// taken from the saved settings, so unsaved changes never show here.
QString ShowStartupConfigCommand::listing(Node& device) const
{
    using C = ShowConfigCommand;
    const NodeModel model = device.getModel();
    Config* saved = nullptr;
    NodePorts* ports = nullptr;
    // A Router of some other model fails the second test, falls through to the switch cast and
    // ends with empty text.
    if (auto* router = dynamic_cast<Router*>(&device); router && isRouter(device)) {
        saved = router->getStartupConfig();
        ports = router->getStartupPorts();
        // The null test must precede flagOf, which takes the store by reference. An erased store
        // counts as no saved configuration even though the object exists.
        if (!saved || flagOf(*saved, QString(Node::IS_CONFIG_ERASED)) || !ports)
            return getNoConfigMessageRouter();
        return fill(QStringLiteral("showStartRouter.txt"), routerFragments(device, *saved, *ports, false));
    }
    auto* sw = dynamic_cast<Switch2950*>(&device);
    if (!sw || (model != NodeModel::Switch2950 && model != NodeModel::Switch3550))
        return QString();
    saved = sw->getStartupConfig();
    ports = sw->getStartupPorts();
    if (!saved || flagOf(*saved, QString(Node::IS_CONFIG_ERASED)) || !ports)
        return getNoConfigMessage();
    Config& settings = *saved;
    QStringList f;
    // The order differs from the running listing: host names come before the enable passwords here
    // and after them there, so a running template cannot stand in for a startup one.
    f << C::getPasswordEncryption(settings) << C::getHostname(settings);
    const QString routing = flagOf(settings, QString(Node::IS_IP_ROUTING)) ? QStringLiteral("ip routing\n") : QString();
    if (model == NodeModel::Switch3550) {
        f << C::getIpHostNames(settings) << routing << C::getEnables2950(settings) << switchPorts(device, *ports, 10)
          << C::getVlanData(settings, true);
    } else {
        f << C::getIpHostNames(settings) << C::getEnables2950(settings) << switchPorts(device, *ports, 12)
          << C::getVlanData(settings, false);
    }
    f << C::getCdpData(settings) << C::getBanners(settings) << C::getLineData(settings, QStringLiteral("CON"))
      << C::getLineData(settings, QStringLiteral("VTY")) << C::getStaticMacData(settings) << gatewayLine(settings);
    return fill(model == NodeModel::Switch3550 ? QStringLiteral("showStart3550.txt")
                                               : QStringLiteral("showStart2950.txt"),
                f);
}

}  // namespace kv
