// The peer link through a real messaging server (the tests' prosody, started
// under the build tree): sequential request-reply exchanges per second,
// one-way updates per second, and a five-echo ping from a host behind one
// program's connector to a host behind the other's. Both programs' sessions
// run in this process, each with its own connection and library thread, as two
// programs on one machine would. Without prosody the program says so and
// reports nothing.

#include "BenchSupport.h"
#include "ProsodyServer.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/testkit/TestNetwork.h"
#include "peer/ConfluoFacade.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/Scheduler.h"
#include "util/UiThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Signs two sessions in to one local server, makes them contacts, links a network of each through
// connector nodes, and times messages and pings between them. main starts the server and the pair,
// then publishes the pair through a global pointer that the benchmarks read. The two message
// benchmarks put a responder of their own on one session and call serve() on its facade when done,
// since the ping, registered last, relies on both facades. Waiting is done by pumping the event
// loop, not by blocking.
int smokeScale = 1000;  // one-way updates per iteration

// Pumps events until the condition holds or the time runs out. The condition is tested before the
// deadline, so one that already holds succeeds at once. processEvents returns early when nothing
// is pending, so this spins rather than sleeps.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Two signed-in sessions that added each other, and two linked networks.
struct Programs {
    // Members are destroyed from the last to the first: the networks, then the facades, the clock,
    // and at the end the sessions the facades were built over. Keep that order when adding one.
    std::unique_ptr<kv::XMPP> alice = std::make_unique<kv::XMPP>();
    std::unique_ptr<kv::XMPP> bob = std::make_unique<kv::XMPP>();
    kv::ManualScheduler clock;
    std::shared_ptr<kv::ConfluoFacade> facadeA;
    std::shared_ptr<kv::ConfluoFacade> facadeB;
    kv::Network alpha{QStringLiteral("alpha.pxm")};
    kv::Network beta{QStringLiteral("beta.pxm")};
    // The remote network as alice's program knows it: a separate object sharing beta's name,
    // because two real programs could not share beta itself.
    kv::Network betaAsSeen{QStringLiteral("beta.pxm")};
    // Owned by alpha; set by link() and read by the ping.
    kv::Host* hostA = nullptr;
    QString error;

    // Returns false with the reason in error at the first step that fails. link() may be called
    // only after success, since it needs the facades made here.
    bool start(kvtest::ProsodyServer& server)
    {
        if (!server.addUser(QStringLiteral("alice"), QStringLiteral("pa"), &error)
            || !server.addUser(QStringLiteral("bob"), QStringLiteral("pb"), &error))
            return false;
        // These settings are process-wide, and they go in before the logins so that both sessions
        // connect to the test server.
        kv::ConfluoResources& r = kv::ConfluoResources::getInstance();
        r.add(kv::ConfluoResources::CONFLUO_DOMAIN, QString::fromLatin1(kvtest::ProsodyServer::kDomain), false);
        r.add(kv::ConfluoResources::CONFLUO_PORT, QString::number(server.port()), false);
        r.add(kv::ConfluoResources::CONFLUO_CA_FILE, server.caFile(), false);
        try {
            alice->login(QStringLiteral("alice"), QStringLiteral("pa"));
            bob->login(QStringLiteral("bob"), QStringLiteral("pb"));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            return false;
        }
        // Both handlers are in place before either entry is added, so neither side's request can
        // arrive with nobody to accept it.
        alice->setSubscriptionRequestHandler([this](const QString& from) { alice->answerSubscription(from, true); });
        bob->setSubscriptionRequestHandler([this](const QString& from) { bob->answerSubscription(from, true); });
        alice->addEntry(bob->getUser(), QStringLiteral("bob"), QStringLiteral("Contacts"));
        bob->addEntry(alice->getUser(), QStringLiteral("alice"), QStringLiteral("Contacts"));
        // Trust has to hold in both directions, as messages later go both ways. It comes through
        // events, hence the wait, up to 20 s by default.
        if (!waitUntil([this] { return alice->isTrustedSender(bob->getUser()) && bob->isTrustedSender(alice->getUser()); })) {
            error = QStringLiteral("the two users did not become contacts");
            return false;
        }
        kv::Scheduler::setInstance(&clock);
        facadeA = std::make_shared<kv::ConfluoFacade>(*alice);
        facadeB = std::make_shared<kv::ConfluoFacade>(*bob);
        // Each facade finds only its own side's network by name and gets null for any other, as
        // two separate programs would.
        facadeA->setNetworkLookup([this](const QString& n) { return n == alpha.getName() ? &alpha : nullptr; });
        facadeB->setNetworkLookup([this](const QString& n) { return n == beta.getName() ? &beta : nullptr; });
        facadeA->serve();
        facadeB->serve();
        return true;
    }

    // Alice's host on her connector; bob's host on his.
    bool link()
    {
        auto addHost = [](kv::Network& net, const char* address) {
            auto h = std::make_unique<kv::Host>();
            h->getE00Interface()->getIPConfig().setIPAddress(kv::Address(QString::fromLatin1(address)),
                                                            kv::Address(QStringLiteral("255.255.255.0")));
            // The plain pointer is taken before the move, which empties h; the network owns the
            // host from then on.
            kv::Host* raw = h.get();
            net.add(std::move(h));
            return raw;
        };
        auto addConfluo = [](kv::Network& net) {
            auto c = std::make_unique<kv::Confluo>();
            kv::Confluo* raw = c.get();
            net.add(std::move(c));
            return raw;
        };
        hostA = addHost(alpha, "10.0.0.1");
        kv::Host* hostB = addHost(beta, "10.0.0.2");
        kv::Confluo* ca = addConfluo(alpha);
        kv::Confluo* cb = addConfluo(beta);
        // The connectors get their facades and cables before the networks are connected, so the
        // link comes up with both ends complete.
        ca->setFacade(facadeA);
        cb->setFacade(facadeB);
        kvtest::cable(*hostA, "E0/0", *ca, "F0/0");
        kvtest::cable(*hostB, "E0/0", *cb, "F0/0");
        try {
            alpha.connect(bob->getUser(), betaAsSeen);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            return false;
        }
        return ca->isConnected();
    }

    ~Programs()
    {
        // The nodes go while the clock and the facades still exist, and the scheduler is unset
        // before the clock it points to is destroyed with the members.
        alpha.removeAllNodes();
        beta.removeAllNodes();
        kv::Scheduler::setInstance(nullptr);
    }
};

// Borrowed from main, and set only while the benchmarks run, as a registered function receives
// nothing but its state.
Programs* programs = nullptr;

void BM_RequestReply(benchmark::State& state)
{
    // A fixed answer, with no look at any network, so the figure is the cost of the exchange
    // itself.
    programs->bob->setResponder([](const kv::PeerMessage&) -> std::optional<kv::PeerMessage> {
        kv::PeerMessage reply;
        reply.id = QStringLiteral("response:has-address");
        reply.set(QStringLiteral("result"), QStringLiteral("true"));
        return reply;
    });
    kv::PeerMessage request;
    request.id = QStringLiteral("request:has-address");
    request.to = programs->bob->getUser();
    request.set(QStringLiteral("address"), QStringLiteral("10.0.0.2"));
    for (auto _ : state) {
        if (!programs->alice->request(request, QStringLiteral("response:has-address"), 5000)) {
            state.SkipWithError("a request got no reply");
            break;
        }
    }
    // kIsRate divides by the elapsed time: 1,000 exchanges in 2 s are shown as 500.
    state.counters["exchanges_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    programs->facadeB->serve();
}

void BM_OneWayUpdates(benchmark::State& state)
{
    // The responder holds this local by reference, so it must be replaced before the function
    // returns. Its empty result means that no reply is sent.
    int received = 0;
    programs->alice->setResponder([&received](const kv::PeerMessage&) -> std::optional<kv::PeerMessage> {
        ++received;
        return std::nullopt;
    });
    kv::PeerMessage update;
    update.id = QStringLiteral("request:rip-updates");
    update.to = programs->alice->getUser();
    update.set(QStringLiteral("destNetwork"), QStringLiteral("none.pxm"));
    const int count = smokeScale;
    for (auto _ : state) {
        received = 0;
        for (int i = 0; i < count; ++i)
            programs->bob->send(update);
        // An iteration ends only when the whole batch has arrived, so the rate covers delivery and
        // not just sending. It also lets the count restart at zero with nothing left under way.
        if (!waitUntil([&] { return received == count; })) {
            state.SkipWithError("updates were lost");
            break;
        }
    }
    // Each iteration stands for a whole batch: 3 iterations of 1,000 in 1.5 s are 2,000 per
    // second.
    state.counters["updates_per_s"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
    programs->facadeA->serve();
}

void BM_FiveEchoPing(benchmark::State& state)
{
    const kv::Address far(QStringLiteral("10.0.0.2"));
    for (auto _ : state) {
        // The five pings form one iteration, so the reported time is for all five together. One
        // unanswered echo ends the run as failed.
        for (int i = 0; i < 5; ++i) {
            if (!programs->hostA->ping(far)) {
                state.SkipWithError("an echo across the link got no answer");
                return;
            }
        }
    }
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return kv::bench::millisecondsAndCounters(run, {{"exchanges_per_s"}, {"updates_per_s"}});
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::CoreBench program(argc, argv);
    const kv::bench::Options& options = program.options;
    if (!kvtest::ProsodyServer::available()) {
        std::printf("smoke run: the peer-link benchmark is skipped: %s\n",
                    qPrintable(kvtest::ProsodyServer::unavailableReason()));
        // Where the server must be there (scripts/test), a skip fails the run.
        return qEnvironmentVariableIsSet("KV_XMPP_REQUIRED") ? 1 : 0;
    }
    // The poster is set before the sessions exist and cleared after the inner block has destroyed
    // them, so it is there for their whole life.
    kv::QtPoster poster;
    kv::UiThread::setPoster(&poster);
    // Stays 1, a failure, unless the setup succeeds and the run supplies its own status.
    int status = 1;
    {
        // Declared before the sessions, so the server outlives them.
        kvtest::ProsodyServer server;
        QString error;
        Programs p;
        // The steps depend on each other and stop at the first failure. The server's own start
        // reports into error and the later ones into p.error, so both are printed.
        if (!server.start(&error) || !p.start(server) || !p.link()) {
            std::fprintf(stderr, "the peer-link benchmark cannot start: %s%s\n", qPrintable(error),
                         qPrintable(p.error));
        } else {
            programs = &p;
            if (options.smoke)
                smokeScale = 50;
            auto* exchanges = benchmark::RegisterBenchmark("peerlink/request_reply", BM_RequestReply);
            auto* updates = benchmark::RegisterBenchmark("peerlink/one_way_updates", BM_OneWayUpdates);
            auto* ping = benchmark::RegisterBenchmark("peerlink/five_echo_ping", BM_FiveEchoPing);
            for (auto* b : {exchanges, updates, ping}) {
                // Most of the time passes in other threads and in the server, so wall time is what
                // counts.
                b->Unit(benchmark::kMillisecond)->UseRealTime();
                if (options.smoke)
                    b->Iterations(1);
            }
            // A full run makes exactly 1,000 exchanges; for the other two the library picks the
            // number of iterations.
            if (!options.smoke)
                exchanges->Iterations(1000);
            status = program.run(figuresOf);
            programs = nullptr;
        }
        // Reached after a failed setup too. Both sessions sign off while the server is still
        // running.
        p.alice->disconnect();
        p.bob->disconnect();
    }
    kv::UiThread::setPoster(nullptr);
    return status;
}
