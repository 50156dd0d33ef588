#pragma once

#include "network/addr/MacAddress.h"

#include <compare>
#include <vector>

namespace kv {

// What a converged spanning tree decides on a table of bridges and the
// point-to-point links between them: in each connected part the bridge with
// the lowest id is root; every other bridge's root port is the one with the
// lowest root path cost (then the sender's bridge id, the sender's port id,
// its own port id); on each link the end with the lower root path cost (then
// bridge id, then port id) is designated; every other end blocks.
class SpanningTreeElection {
public:
    struct BridgeId {
        int priority = 32768;
        MacAddress mac{0, 0, 0};
        std::strong_ordering operator<=>(const BridgeId& o) const
        {
            if (priority != o.priority)
                return priority <=> o.priority;
            return mac.compareTo(o.mac) <=> 0;
        }
        bool operator==(const BridgeId& o) const { return (*this <=> o) == 0; }
    };

    struct PortId {
        int priority = 128;
        int number = 0;
        auto operator<=>(const PortId&) const = default;
    };

    // One end of a link: its bridge (an index into the bridge table), its port
    // id and the cost of reaching the root through it.
    struct End {
        int bridge = 0;
        PortId port{};
        int cost = 19;
    };

    struct Link {
        End a;
        End b;
    };

    enum class Role { Root, Designated, Blocked };

    struct Outcome {
        std::vector<int> rootOf;    // per bridge: the root bridge of its part
        std::vector<int> rootCost;  // per bridge: its root path cost
        std::vector<int> rootLink;  // per bridge: the link of its root port, -1 for a root
        std::vector<Role> roleA;    // per link: the role of end a
        std::vector<Role> roleB;    // per link: the role of end b
    };

    static Outcome elect(const std::vector<BridgeId>& bridges, const std::vector<Link>& links);
};

}  // namespace kv
