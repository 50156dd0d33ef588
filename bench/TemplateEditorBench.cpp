// The template and value editor on a cabled 50-device master (10 routers in a
// ring with RIP, OSPF, a default route and two access lists each, 20 2950
// switches, 20 hosts) with its full template. Figures: opening the values
// dialog (the tree with every row's editors, shown, and the master's copy
// there), and one tick on the root of the template dialog's tree (every row
// unticked or ticked, then drawn). Our goals: under 2 s to open, under 50 ms a tick.
#include "BenchCable.h"
#include "WidgetBench.h"

#include "assessment/AssessmentFileFormat.h"
#include "assessment/Examora.h"
#include "client/assessment/AssessmentCriteriaDialog.h"
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "client/assessment/ExamoraEditorSession.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/packet/AccessList.h"
#include "network/port/Connection.h"
#include "network/router/Router2600.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

using namespace kv;

using kv::bench::cable;

// The port is used without a null check, so the name must be one the device has.
void address(Node& n, const char* port, const Address& address, const Address& mask)
{
    NodeInterface* p = n.getInterface(QString::fromLatin1(port));
    p->getIPConfig().setIPAddress(address, mask);
    p->setShutdown(false);
}

// Builds ring link i and the two LANs of router i in one pass. The network owns every device; the
// raw pointers here are only for wiring them up.
std::unique_ptr<Network> buildMaster()
{
    auto network = std::make_unique<Network>(QStringLiteral("editor.pxm"));
    std::vector<Router2600*> routers;
    // All routers exist before the wiring starts, because each pass also addresses the next
    // router, and the pass for router 9 wraps round to router 0.
    for (int i = 0; i < 10; ++i)
        routers.push_back(static_cast<Router2600*>(network->add(std::make_unique<Router2600>())));
    const Address lanMask(255, 255, 255, 0);
    for (int i = 0; i < 10; ++i) {
        Router2600& r = *routers[size_t(i)];
        Router2600& next = *routers[size_t((i + 1) % 10)];
        Config& config = *r.getRunningConfig();
        config.put(Node::HOSTNAME, QStringLiteral("R%1").arg(i + 1));
        // Link i is the /30 network 10.255.i.0, with .1 on this router's S0/0 and .2 on the next
        // one's S0/1. Router 0 therefore gets its S0/1 address only in the last pass.
        address(r, "S0/0", Address(10, 255, i, 1), Address(255, 255, 255, 252));
        address(next, "S0/1", Address(10, 255, i, 2), Address(255, 255, 255, 252));
        cable(r, QStringLiteral("S0/0"), next, QStringLiteral("S0/1"));
        for (int s = 0; s < 2; ++s) {
            auto* sw = static_cast<Switch2950*>(network->add(std::make_unique<Switch2950>()));
            sw->buildSpanningTree();
            const char* port = s == 0 ? "F0/0" : "F0/1";
            address(r, port, Address(10, i, s, 1), lanMask);
            cable(r, QString::fromLatin1(port), *sw, QStringLiteral("F0/1"));
            auto* host = static_cast<Host*>(network->add(std::make_unique<Host>()));
            address(*host, "E0/0", Address(10, i, s, 10), lanMask);
            cable(*host, QStringLiteral("E0/0"), *sw, QStringLiteral("F0/2"));
        }
        // The next hop is the far end of link i, so the default routes lead round the ring from
        // each router to the next.
        r.addRoute(Address(0, 0, 0, 0), Address(0, 0, 0, 0), Address(10, 255, i, 2));
        r.getRipProtocol()->addNetworkStatement(QStringLiteral("10.0.0.0"), {Address(10, 0, 0, 0), std::nullopt, 0});
        config.putBoolean(Node::IS_RIP_RUNNING, true);
        auto ospf = std::make_unique<OspfProtocol>(&r, 1);
        // The wildcard leaves the last three octets free, so this one statement covers the serial
        // links and both LANs. The key is taken from the same values as the statement, which keeps
        // the two in step.
        const OspfNetwork all {Address(10, 0, 0, 0), Address(0, 255, 255, 255), 0};
        ospf->addNetworkStatement(all.getKey(), {all.networkNumber, all.wildcardMask, 0});
        r.addOspfProtocol(std::move(ospf));
        config.putBoolean(Node::IS_OSPF_RUNNING, true);
        auto standard = std::make_unique<AccessList>(&config, 1);
        standard->getEntries().append(AccessListEntry(true, Address(10, i, 0, 0), Address(0, 0, 0, 255)));
        config.getAccessLists().push_back(std::move(standard));
        auto extended = std::make_unique<AccessList>(&config, 101);
        // Any source may reach one host: the first mask ignores every bit, the second none.
        // 10.i.1.10 is the host made in the s = 1 pass above, so the two places must change
        // together.
        AccessListEntry www(true, QStringLiteral("tcp"), Address(0, 0, 0, 0), Address(255, 255, 255, 255),
                            Address(10, i, 1, 10), Address(0, 0, 0, 0));
        www.setIsDestinationHost(true);
        www.setPort(QStringLiteral("www"));
        extended->getEntries().append(www);
        config.getAccessLists().push_back(std::move(extended));
    }
    return network;
}

// What both benchmarks share. The session refers to examora and so must be declared after it. The
// clock is installed before the master is built, so the build already runs under the manual
// scheduler.
struct Fixture {
    ManualScheduler clock;
    Examora examora;
    ExamoraEditorSession session {examora};

    Fixture()
    {
        Scheduler::setInstance(&clock);
        examora.setNetwork(std::shared_ptr<Network>(buildMaster()));
    }
};

// Built at the first call, which both benchmarks make before their timed loop, so the building of
// the master is not in their figures. That call must come after main has made the widget
// application.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Counts the node itself as well: a root with three leaves gives 4. The node must not be null.
int rowsBelow(const AssessmentTreeNode* node)
{
    int n = 1;
    for (const auto& child : node->children())
        n += rowsBelow(child.get());
    return n;
}

// From the command to the dialog on the screen with its rows and the copy there.
void openValues(benchmark::State& state)
{
    Fixture& f = fixture();
    int rows = 0;
    for (auto _ : state) {
        auto dialog = std::make_unique<AssessmentCriteriaDialog>(nullptr, &f.session, Examora::DEFAULT_CRITERIA_NAME(),
                                                                 false);
        dialog->show();
        QCoreApplication::processEvents();
        // Events keep running while the copy is awaited, for at most 5 ms a turn, and the short
        // sleep gives up the processor between turns.
        while (!dialog->isCopyReady()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        rows = rowsBelow(dialog->getTree()->getRoot());
        state.PauseTiming();
        // Clearing up is off the clock. The dialog goes before the generated network is dropped.
        // Deferred deletions are then sent by hand, since processEvents() called outside an event
        // loop does not carry them out and they would pile up from one iteration to the next.
        dialog.reset();
        f.examora.setGeneratedNetwork(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// One tick on the root: every row follows, and the tree draws again.
void tickRoot(benchmark::State& state)
{
    Fixture& f = fixture();
    AssessmentCriteriaDialog dialog(nullptr, &f.session, Examora::DEFAULT_CRITERIA_NAME(), true);
    AssessmentCriteriaTree* tree = dialog.getTree();
    // The tree is expanded and first drawn before the loop, so neither is part of a tick's time.
    tree->expandNode(tree->getRoot(), true);
    dialog.show();
    QCoreApplication::processEvents();
    QCheckBox* root = tree->getRoot()->getSelectCheckBox();
    for (auto _ : state) {
        // Each click flips the box, so the iterations alternate between the two directions.
        // repaint() draws at once, whereas update() would leave the drawing to an event loop that
        // does not run here.
        root->click();
        tree->viewport()->repaint();
    }
    state.counters["rows"] = rowsBelow(tree->getRoot());
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return bench::millisecondsAndCounters(run, {{"rows"}});
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first because it makes the application that the dialogs need.
    bench::WidgetBench program(argc, argv);
    installAssessmentFileFormat();
    const bool smoke = program.options.smoke;
    // Real time is taken because the wait for the copy includes sleeping, which processor time
    // would not show.
    benchmark::RegisterBenchmark("templateeditor/values_open/50devices", openValues)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(smoke ? 1 : 5);
    benchmark::RegisterBenchmark("templateeditor/root_tick/50devices", tickRoot)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(smoke ? 1 : 20);
    return program.run(figuresOf);
}
