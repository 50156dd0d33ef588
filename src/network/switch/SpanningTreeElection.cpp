/*
 * Computes a spanning tree from plain tables in one call, with no messages and no state kept
 * afterwards. Shortest-path runs from the lowest bridge of each connected part give roots and path
 * costs, a second loop picks root ports from those costs, and a third gives both ends of each link
 * their roles. Each phase needs the results of the one before. Bridge indexes in the links are
 * used unchecked, so they must lie within the bridge table.
 */
#include "network/switch/SpanningTreeElection.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <queue>
#include <tuple>

namespace kv {

SpanningTreeElection::Outcome SpanningTreeElection::elect(const std::vector<BridgeId>& bridges,
                                                          const std::vector<Link>& links)
{
    const std::size_t count = bridges.size();
    const int n = int(count);
    Outcome out;
    out.rootOf.assign(count, -1);
    out.rootCost.assign(count, INT_MAX);
    out.rootLink.assign(count, -1);
    out.roleA.assign(links.size(), Role::Designated);
    out.roleB.assign(links.size(), Role::Designated);

    // Links by bridge, each with the far end's side.
    std::vector<std::vector<std::pair<int, bool>>> incident(count);
    for (int l = 0; l < int(links.size()); ++l) {
        const Link& link = links[std::size_t(l)];
        if (link.a.bridge == link.b.bridge)
            continue;  // a bridge cabled to itself reaches no root through it
        incident[std::size_t(link.a.bridge)].push_back({l, true});
        incident[std::size_t(link.b.bridge)].push_back({l, false});
    }
    // At least 1, so a path grows at every hop. The far end of a root port is then strictly
    // cheaper than the bridge itself and wins the link below; at a cost of 0 the ids could decide,
    // and a root port could come out designated.
    auto cost = [](const End& e) { return std::max(1, e.cost); };

    // Parts in order of their lowest bridge, which is their root; root path
    // costs by shortest path, each bridge paying its own port's cost.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int x, int y) { return bridges[std::size_t(x)] < bridges[std::size_t(y)]; });
    for (int root : order) {
        // A lower bridge has reached this one already, so its part has a root.
        if (out.rootOf[std::size_t(root)] >= 0)
            continue;
        using Item = std::pair<int, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        out.rootCost[std::size_t(root)] = 0;
        out.rootOf[std::size_t(root)] = root;
        queue.push({0, root});
        while (!queue.empty()) {
            const auto [c, b] = queue.top();
            queue.pop();
            // A cheaper path was found after this entry was queued; such leftovers stay in the
            // queue and are dropped here.
            if (c > out.rootCost[std::size_t(b)])
                continue;
            for (const auto& [l, sideA] : incident[std::size_t(b)]) {
                const Link& link = links[std::size_t(l)];
                const End& far = sideA ? link.b : link.a;
                const int next = c + cost(far);
                if (next < out.rootCost[std::size_t(far.bridge)]) {
                    out.rootCost[std::size_t(far.bridge)] = next;
                    out.rootOf[std::size_t(far.bridge)] = root;
                    queue.push({next, far.bridge});
                }
            }
        }
    }

    // Root ports: the best offer a bridge hears.
    for (int b = 0; b < n; ++b) {
        if (out.rootOf[std::size_t(b)] == b)
            continue;
        std::tuple<int, BridgeId, PortId, PortId> best{INT_MAX, BridgeId{}, PortId{}, PortId{}};
        for (const auto& [l, sideA] : incident[std::size_t(b)]) {
            const Link& link = links[std::size_t(l)];
            const End& own = sideA ? link.a : link.b;
            const End& far = sideA ? link.b : link.a;
            if (out.rootCost[std::size_t(far.bridge)] == INT_MAX)
                continue;
            const std::tuple<int, BridgeId, PortId, PortId> offer{out.rootCost[std::size_t(far.bridge)] + cost(own),
                                                                  bridges[std::size_t(far.bridge)], far.port, own.port};
            // The first offer is taken uncompared, as best holds only a placeholder. With two
            // links of cost 19 to the root's ports 1 and 2 at equal port priority, cost and bridge
            // id tie and the sender's port 1 wins.
            if (out.rootLink[std::size_t(b)] < 0 || offer < best) {
                best = offer;
                out.rootLink[std::size_t(b)] = l;
            }
        }
    }

    // Each link's designated end; the other end is a root port or blocks.
    for (int l = 0; l < int(links.size()); ++l) {
        const Link& link = links[std::size_t(l)];
        const auto rank = [&](const End& e) {
            return std::tuple{out.rootCost[std::size_t(e.bridge)], bridges[std::size_t(e.bridge)], e.port};
        };
        const bool aWins = rank(link.a) < rank(link.b);
        const End& loser = aWins ? link.b : link.a;
        // In a triangle of cost 19 links both non-root bridges have cost 19, so on the link
        // between them the lower bridge id is designated and the other end blocks.
        const Role lost = out.rootLink[std::size_t(loser.bridge)] == l ? Role::Root : Role::Blocked;
        (aWins ? out.roleB : out.roleA)[std::size_t(l)] = lost;
    }
    return out;
}

}  // namespace kv
