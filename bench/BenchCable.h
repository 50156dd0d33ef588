#pragma once

// A cable between two devices' ports, as the topology editor lays one: the
// first port makes the connection, both ports hold it.
#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"

#include <QString>

namespace kv::bench {

inline void cable(Node& a, const QString& portA, Node& b, const QString& portB)
{
    NodeInterface* x = a.getInterface(portA);
    NodeInterface* y = b.getInterface(portB);
    std::shared_ptr<Connection> c = x->createConnection(&a);
    c->setDestination(&b, y);
    x->setConnection(c);
    y->setConnection(c);
}

}  // namespace kv::bench
