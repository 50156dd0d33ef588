#pragma once

// A cable between two devices' ports, as the topology editor lays one: the
// first port makes the connection, both ports hold it.
#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"

#include <QString>

namespace kv::bench {

// clockRate: a serial port here becomes the cable's clocking (DCE) end at that rate.
inline void cable(Node& a, const QString& portA, Node& b, const QString& portB, int clockRate = 0)
{
    NodeInterface* x = a.getInterface(portA);
    NodeInterface* y = b.getInterface(portB);
    std::shared_ptr<Connection> c;
    auto* serial = clockRate > 0 ? dynamic_cast<SerialInterface*>(x) : nullptr;
    if (serial) {
        c = serial->createConnection(Connection::DCE, &a);
        serial->setClockRate(clockRate);
    } else {
        c = x->createConnection(&a);
    }
    c->setDestination(&b, y);
    x->setConnection(c);
    y->setConnection(c);
}

}  // namespace kv::bench
