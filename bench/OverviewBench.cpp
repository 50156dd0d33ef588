// The configuration overview on a large network, with its tree view open:
// building the tree of 500 devices (routers, switches, hosts) and opening it
// whole, and a router port's address changing back and forth, which must
// rebuild only that device's rows (a figure of rows made per change), beside
// the same change with no overview listening. Needs
// a widget application on the offscreen platform.
#include "WidgetBench.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/overview/CfgvaultTree.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

namespace {

using namespace kv;

int devices = 500;

struct LargeNetwork {
    ManualScheduler scheduler;
    Network network{QStringLiteral("large")};
    Node* router = nullptr;

    LargeNetwork()
    {
        Scheduler::setInstance(&scheduler);
        // Half routers, three in ten switches, the rest hosts.
        for (int i = 0; i < devices; ++i) {
            std::unique_ptr<Node> d;
            if (i % 10 < 5)
                d = std::make_unique<Router2600>();
            else if (i % 10 < 8)
                d = std::make_unique<Switch2950>();
            else
                d = std::make_unique<Host>();
            Node* added = network.add(std::move(d));
            if (added->isRouter())
                added->getInterfaces().first()->getIPConfig().setIPAddress(
                    Address(10, i / 256, i % 256, 1), Address(255, 255, 255, 0));
            if (i == devices / 2)
                router = added;
        }
    }
    ~LargeNetwork()
    {
        network.removeAllNodes();
        Scheduler::setInstance(nullptr);
    }
};

// The tree and a view of it, opened whole, as the window shows it.
struct Overview {
    CfgvaultTree tree;
    QTreeView view;
    explicit Overview(Network& network)
    {
        view.setUniformRowHeights(true);
        view.setModel(tree.model());
        tree.createNetworkNodes({&network});
        view.expandAll();
    }
};

void buildOverview(benchmark::State& state)
{
    LargeNetwork n;
    int rows = 0;
    for (auto _ : state) {
        Overview o(n.network);
        rows = 0;
        for (QModelIndex i = o.tree.model()->index(0, 0); i.isValid(); i = o.view.indexBelow(i))
            ++rows;
    }
    state.counters["rows"] = rows;
}

void portChange(benchmark::State& state)
{
    LargeNetwork n;
    Overview o(n.network);
    // Rows inserted or rewritten; the port's own row (its colour) is not counted.
    long long made = 0;
    const QModelIndex portRow = o.tree.model()->indexOf(
        o.tree.model()->getNodeFor(&n.network, n.router, n.router->getInterfaces().first()));
    QObject::connect(o.tree.model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { made += last - first + 1; });
    QObject::connect(o.tree.model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        if (from != portRow)
            made += to.row() - from.row() + 1;
    });
    IPConfig& config = n.router->getInterfaces().first()->getIPConfig();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        config.setIPAddress(Address(10, 250, 0, flip ? 2 : 1), Address(255, 255, 255, 0));
    }
    state.counters["rows/change"] = double(made) / double(state.iterations());
}

// The same change with no overview listening: the device model's own share.
void portChangeAlone(benchmark::State& state)
{
    LargeNetwork n;
    IPConfig& config = n.router->getInterfaces().first()->getIPConfig();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        config.setIPAddress(Address(10, 250, 0, flip ? 2 : 1), Address(255, 255, 255, 0));
    }
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string name = run.benchmark_name();
    if (name.rfind("overview/build", 0) == 0)
        return {{name + " ms/build", bench::timePerIteration(run, 1e3)}};
    // The device's rows that a change made anew (all of them would be about 15).
    std::vector<bench::Figure> out{{name + " us/change", bench::timePerIteration(run, 1e6)}};
    if (const auto it = run.counters.find("rows/change"); it != run.counters.end())
        out.push_back({name + " rows/change", it->second.value});
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    const bench::Options& options = program.options;
    if (options.smoke)
        devices = 20;
    const auto named = [](const char* what) { return std::string(what) + "/" + std::to_string(devices); };
    for (auto* b : {benchmark::RegisterBenchmark(named("overview/build").c_str(), buildOverview),
                    benchmark::RegisterBenchmark(named("overview/port_change").c_str(), portChange),
                    benchmark::RegisterBenchmark(named("overview/port_change_unwatched").c_str(), portChangeAlone)}) {
        b->Unit(benchmark::kMicrosecond);
        if (options.smoke)
            b->Iterations(1);
    }
    return program.run(figuresOf);
}
