/*
 * Builds a port list by looking up each requested name, leaving out those the device lacks, and
 * then appending its loopbacks.
 */
#include "commands/show/RouterPorts.h"

#include "network/device/Node.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"

#include <algorithm>

namespace kv {

QList<NodeInterface*> routerPorts(Node& device, std::initializer_list<const char*> order)
{
    QList<NodeInterface*> ports;
    for (const char* name : order)
        if (NodeInterface* p = device.getInterface(QString::fromLatin1(name)))
            ports << p;
    if (NodePorts* all = device.getRunningPorts()) {
        // The list is a local copy, so sorting it leaves the device's own order alone; the
        // pointers still refer to the device's ports.
        QList<LoopbackInterface*> loopbacks = all->getLoopbackInterfaces();
        std::sort(loopbacks.begin(), loopbacks.end(),
                  [](const LoopbackInterface* a, const LoopbackInterface* b) { return a->getId() < b->getId(); });
        for (LoopbackInterface* l : loopbacks)
            ports << l;
    }
    return ports;
}

}  // namespace kv
