#pragma once

#include <QString>

#include <optional>

namespace kv {

class IPProtocol;
class IPRoute;
class NodeInterface;
class Router;

// What the routing shows share: port names, route pieces and ages, and looking
// up a router's processes. A show only reads: none of these creates or
// registers a process, and a route missing a port, a sender or a class gives
// the empty text for that piece rather than failing.
namespace routingshow {

// The long name of a router port ("S0/0" gives Serial0/0, "LOOPBACK/0"
// Loopback0); a sub-interface keeps its number after the port's long name, and
// a name the router has no long form for (Null0) is shown as it is.
QString portDisplayName(const QString& shortName);

// The first outgoing port of a route (the first key of its port map), or none.
std::optional<QString> firstPortName(const IPRoute& route);
NodeInterface* firstPort(const IPRoute& route);
// The long name of the first outgoing port; empty without one.
QString firstPortDisplayName(const IPRoute& route);
// The sender's address in dotted quad; empty without a sender or address.
QString senderText(const IPRoute& route);

// hh:mm:ss of milliseconds, the hours taken modulo 24.
QString age(qint64 milliseconds);
// The time since the process last updated, as age(); 00:00:00 without a process.
QString processAge(const IPProtocol* process);

// The router's processes as they stand; none where the router runs none.
IPProtocol* ripProcess(const Router& router);
IPProtocol* igrpProcess(const Router& router, int as);
IPProtocol* eigrpProcess(const Router& router, int as);
IPProtocol* isisProcess(const Router& router);

}  // namespace routingshow
}  // namespace kv
