#include "network/switch/SpanningTreeElection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv::SpanningTreeElection;
using Role = SpanningTreeElection::Role;

struct Cable {
    int a;
    int portA;
    int b;
    int portB;
    int costA = 19;
    int costB = 19;
};

struct Case {
    const char* name;
    std::vector<int> priorities;  // bridge i has MAC 0000.0000.(i + 1)
    std::vector<Cable> cables;
    // Per bridge "root:cost", then per cable the roles of its two ends
    // (R root port, D designated, B blocked).
    std::string expected;
};

char letter(Role r)
{
    return r == Role::Root ? 'R' : r == Role::Designated ? 'D' : 'B';
}

std::string describe(const Case& c)
{
    std::vector<SpanningTreeElection::BridgeId> bridges;
    for (std::size_t i = 0; i < c.priorities.size(); ++i)
        bridges.push_back({c.priorities[i], kv::MacAddress(0, 0, int(i) + 1)});
    std::vector<SpanningTreeElection::Link> links;
    for (const Cable& k : c.cables)
        links.push_back({{k.a, {128, k.portA}, k.costA}, {k.b, {128, k.portB}, k.costB}});
    const auto out = SpanningTreeElection::elect(bridges, links);
    std::string text;
    for (std::size_t i = 0; i < bridges.size(); ++i)
        text += std::to_string(out.rootOf[i]) + ":" + std::to_string(out.rootCost[i]) + " ";
    text += "|";
    for (std::size_t l = 0; l < links.size(); ++l)
        text += std::string(" ") + letter(out.roleA[l]) + letter(out.roleB[l]);
    return text;
}

TEST(SpanningTreeElection, SmallTopologies)
{
    const std::vector<Case> cases{
        // SC has the lowest priority; on the cable between SA and SB the
        // higher bridge (SB) blocks.
        {"triangle", {32768, 32768, 4096}, {{0, 1, 1, 2}, {1, 1, 2, 3}, {2, 1, 0, 2}}, "2:19 2:19 2:0 | DB RD DR"},
        // The same triangle by addresses alone: the lowest address is root.
        {"triangle by address", {32768, 32768, 32768}, {{0, 1, 1, 2}, {1, 1, 2, 3}, {2, 1, 0, 2}},
         "0:0 0:19 0:19 | DR DB RD"},
        // The far corner is two hops either way and takes the lower sender
        // (B); its cable to D blocks at its own end.
        {"square", {32768, 32768, 32768, 32768}, {{0, 1, 1, 1}, {1, 2, 2, 1}, {2, 2, 3, 1}, {3, 2, 0, 2}},
         "0:0 0:19 0:38 0:19 | DR DR BD RD"},
        // Parallel cables: the root's lowest port wins, the rest block at the
        // other bridge only.
        {"parallel", {32768, 32768}, {{0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 1, 3}}, "0:0 0:19 | DR DB DB"},
        // Crossed parallel cables: the sender's port id decides before the
        // receiver's own, so B's F0/2 (facing the root's F0/1) is its root port.
        {"parallel crossed", {32768, 32768}, {{0, 1, 1, 2}, {0, 2, 1, 1}}, "0:0 0:19 | DR DB"},
        // A slow direct cable loses to two fast hops.
        {"cost", {32768, 32768, 32768}, {{0, 1, 1, 1, 19, 100}, {0, 2, 2, 1}, {2, 2, 1, 2}},
         "0:0 0:38 0:19 | DB DR DR"},
        // A bridge cabled to itself: the lower port is designated.
        {"self loop", {32768}, {{0, 1, 0, 2}}, "0:0 | DB"},
        // Two parts elect a root each.
        {"two parts", {32768, 32768, 32768, 32768}, {{0, 1, 1, 1}, {2, 1, 3, 1}}, "0:0 0:19 2:0 2:19 | DR DR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c), c.expected) << c.name;
}

}  // namespace
