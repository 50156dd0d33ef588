/*
 * Holds the one table that ties a device's element name and type text to its size, startup flag
 * and maker, with two lookups that scan it. The network converters use the element and the index
 * found here to decide where a device goes and which sections it gets.
 */
#include "xml/DeviceKinds.h"

#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

namespace kv {

// Built on the first call and constant from then on, so the pointers the lookups return stay
// valid. The third-edition converter uses `index` as a slot and the table's size as the number of
// slots, so an index has to be unique and below that size.
const std::vector<DeviceKind>& deviceKinds()
{
    static const std::vector<DeviceKind> kinds = {
        {0, QStringLiteral("host"), QString(Host::DISPLAY_NAME), false, QSize(43, 57),
         [] { return std::unique_ptr<AbstractNode>(new Host()); }},
        {1, QStringLiteral("wirelessHost"), QString(WirelessHost::DISPLAY_NAME), false, QSize(43, 57),
         [] { return std::unique_ptr<AbstractNode>(new WirelessHost()); }},
        {2, QStringLiteral("router2600"), QString(Router2600::displayName), true, QSize(135, 41),
         [] { return std::unique_ptr<AbstractNode>(new Router2600()); }},
        {3, QStringLiteral("router3200"), QString(Router3200::displayName), true, QSize(135, 41),
         [] { return std::unique_ptr<AbstractNode>(new Router3200()); }},
        {4, QStringLiteral("switch1900"), QString(Switch1900::DISPLAY_NAME), false, QSize(151, 33),
         [] { return std::unique_ptr<AbstractNode>(new Switch1900()); }},
        {5, QStringLiteral("switch2950"), QString(Switch2950::DISPLAY_NAME), true, QSize(151, 33),
         [] { return std::unique_ptr<AbstractNode>(new Switch2950()); }},
        {6, QStringLiteral("switch3550"), QString(Switch3550::DISPLAY_NAME), true, QSize(137, 43),
         [] { return std::unique_ptr<AbstractNode>(new Switch3550()); }},
        {7, QStringLiteral("switch4000"), QString(Switch4000::DISPLAY_NAME), false, QSize(137, 43),
         [] { return std::unique_ptr<AbstractNode>(new Switch4000()); }},
        {8, QStringLiteral("confluo"), QString(Confluo::displayName), false, QSize(75, 75),
         [] { return std::unique_ptr<AbstractNode>(new Confluo()); }},
    };
    return kinds;
}

// The comparison is exact, case included. An unknown type gives null, so the result has to be
// tested before use.
const DeviceKind* deviceKindOfType(const QString& type)
{
    for (const DeviceKind& k : deviceKinds())
        if (k.type == type)
            return &k;
    return nullptr;
}

const DeviceKind* deviceKindOfElement(const QString& element)
{
    for (const DeviceKind& k : deviceKinds())
        if (k.element == element)
            return &k;
    return nullptr;
}

}  // namespace kv
