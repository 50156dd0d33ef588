/*
 * Plays whole lab scripts through a ScenarioRunner and times them. Each benchmark builds its list
 * of script lines once, outside the timed loop; each iteration then runs that list in a fresh
 * runner and searches the resulting screens. The screen text decides whether a run counts: five
 * echo replies for the routing lab, no refused line for the typed ports. A run that fails this
 * test ends its benchmark with an error.
 */
#include "Benchmarks.h"

#include "ScenarioRunner.h"

#include "util/Random.h"

#include <QStringList>

namespace kv::bench {

namespace {

// Three routers in a line running RIP and OSPF, configured at their consoles
// as a student does; then simulated time and a ping across.
constexpr const char* kRoutingLab = R"(@add router2600 R1
@add router2600 R2
@add router2600 R3
@link R1 S0/0 R2 S0/0 dce
@link R2 S0/1 R3 S0/1 dce
@console R1

enable
configure terminal
interface serial 0/0
ip address 10.0.1.1 255.255.255.0
clock rate 64000
no shutdown
interface fastethernet 0/0
ip address 192.168.1.1 255.255.255.0
no shutdown
router rip
network 10.0.0.0
network 192.168.1.0
router ospf 1
network 0.0.0.0 255.255.255.255 area 0
end
@console R2

enable
configure terminal
interface serial 0/0
ip address 10.0.1.2 255.255.255.0
no shutdown
interface serial 0/1
ip address 10.0.2.2 255.255.255.0
clock rate 64000
no shutdown
router rip
network 10.0.0.0
router ospf 1
network 0.0.0.0 255.255.255.255 area 0
end
@console R3

enable
configure terminal
interface serial 0/1
ip address 10.0.2.3 255.255.255.0
no shutdown
interface fastethernet 0/0
ip address 192.168.3.1 255.255.255.0
no shutdown
router rip
network 10.0.0.0
network 192.168.3.0
router ospf 1
network 0.0.0.0 255.255.255.255 area 0
end
@advance SECONDS
ping 192.168.1.1)";

}  // namespace

void routingScenario(benchmark::State& state, int seconds)
{
    // With 600 seconds the script's last step but one becomes "@advance 600". The empty line after
    // each @console survives the split and is played as a line of its own.
    const QStringList lines =
        QString::fromLatin1(kRoutingLab).replace(QStringLiteral("SECONDS"), QString::number(seconds)).split(QLatin1Char('\n'));
    // One generator with a fixed seed serves the whole loop, so a second iteration carries on its
    // sequence.
    SeededRandom random(1);
    RandomSource::setInstance(&random);
    for (auto _ : state) {
        scenario::ScenarioRunner runner;
        runner.run(lines);
        // Five marks in a row are needed, so a single lost reply fails the lab.
        if (!runner.screens().contains(QStringLiteral("!!!!!"))) {
            state.SkipWithError("the lab's ping failed");
            break;
        }
    }
    // The generator lives on this stack frame. The loop leaves by break, not return, so that a
    // failed ping also comes through here.
    RandomSource::setInstance(nullptr);
}

namespace {

// `count` ports typed at one router's console, each given an address: loopbacks,
// or sub-interfaces of a cabled, addressed Fast Ethernet port.
QStringList portLines(bool subInterfaces, int count)
{
    QStringList lines{QStringLiteral("@add router2600 R1")};
    if (subInterfaces)
        lines << QStringLiteral("@add router2600 R2") << QStringLiteral("@link R1 F0/0 R2 F0/0")
              << QStringLiteral("@port R1 F0/0 192.168.0.1 255.255.255.0");
    lines << QStringLiteral("@console R1") << QString() << QStringLiteral("enable") << QStringLiteral("configure terminal");
    for (int i = 1; i <= count; ++i) {
        const QString address = QStringLiteral("ip address 10.%1.%2.1 255.255.255.0").arg(i / 256).arg(i % 256);
        // VLAN tags run from 1 to 1000 and start again: sub-interface 1001 gets tag 1.
        if (subInterfaces)
            lines << QStringLiteral("interface fastethernet 0/0.%1").arg(i)
                  << QStringLiteral("encapsulation dot1q %1").arg((i - 1) % 1000 + 1) << address;
        else
            lines << QStringLiteral("interface loopback %1").arg(i) << address;
    }
    return lines << QStringLiteral("end");
}

}  // namespace

void typedPorts(benchmark::State& state, bool subInterfaces, int count)
{
    const QStringList lines = portLines(subInterfaces, count);
    for (auto _ : state) {
        scenario::ScenarioRunner runner;
        runner.run(lines);
        if (runner.screens().contains(QStringLiteral("% "))) {
            state.SkipWithError("a typed line was refused");
            break;
        }
    }
}

}  // namespace kv::bench
