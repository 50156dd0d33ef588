/*
 * Starts EIGRP on three routers in a row, R3 first, moving the clock by 700 after each, and prints
 * the tables of R1 and R2; then it unplugs both ends of the cable between R2 and R3, lets 600000
 * pass and prints all three tables.
 */
#include "network/routing/EigrpProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/routing/RoutingFixture.h"
#include <iostream>
using kvtest::ip;
namespace {
class Probe : public kvtest::RoutingTest {};
TEST_F(Probe, Eigrp)
{
    auto& r1 = router("R1"); auto& r2 = router("R2"); auto& r3 = router("R3");
    cable(r1, "S0/0", r2, "S0/0"); cable(r2, "F0/0", r3, "F0/0");
    up(r1, "S0/0", "10.1.0.1"); up(r2, "S0/0", "10.1.0.2"); up(r2, "F0/0", "10.2.0.2");
    up(r3, "F0/0", "10.2.0.3"); up(r3, "F0/1", "10.9.0.1");
    for (kv::Router* r : {&r3, &r2, &r1}) { kv::EigrpProtocol(r, 10).addNetwork(ip("10.0.0.0")); clock.advance(700); }
    for (auto* r : {&r1, &r2}) std::cout << table(*r).join(", ").toStdString() << "\n";
    r2.getInterface("F0/0")->removeConnection(); r3.getInterface("F0/0")->removeConnection();
    clock.advance(600000);
    for (auto* r : {&r1, &r2, &r3}) std::cout << table(*r).join(", ").toStdString() << "\n";
}
}
