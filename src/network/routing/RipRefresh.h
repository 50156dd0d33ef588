#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

class RipProtocol;

// A RIP router's periodic update on a converged network, without the exchange.
//
// There every route an update lists is one its neighbours hold already, at
// the same or a better metric, so the exchange only clones the table per port,
// clones it again at each neighbour and compares: what it leaves is the packet
// events, the sender records, each neighbour's dead-route scan and the time
// stamps of the routes heard again at the same metric through the same port.
// A refreshed route the neighbour does not advertise on its own timer travels
// on along the learned-from tree, as it does in the exchange. This walks the
// table once per port in place, looks each route up at the neighbours, and
// where nothing else would happen leaves exactly that.
//
// It takes only updates whose exchange it reproduces exactly: no debug output
// at the sender or at a receiver (each writes the lines of what it sends or
// hears), router-to-router cables between addressed ports with nothing on the
// way that filters or refuses an update (as FloodReplay::plainCable has it,
// passive ports apart), and RIP at the receiving port wherever it runs at the
// sending one (a port no statement covers sends nothing). A passive port
// empties the update on its way out, which a troubleshooting text records; RIP
// hears on a passive port all the same. A neighbour's other routing processes
// take the update after RIP, each with its own dead-route scan; a refresh RIP
// stamps there they would pass on under their own protocol's rules, which is
// left to the exchange. Anything else, and every update that would change a
// table, runs the exchange.
class RipRefresh : public FloodReplay, public FloodSwitch<RipRefresh> {
public:
    // The update of `process` at its periodic tick, after its own dead-route
    // scan; false, with nothing changed, where the exchange must run.
    static bool refresh(RipProtocol& process);

    RipRefresh() = delete;

private:
    struct Walk;
};

}  // namespace kv
