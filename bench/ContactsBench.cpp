// The contact tree fed through the session's listeners: N roster entries and
// their presences (the roster listener's and the presence listener's work for
// each), until the tree is complete; then one presence of one contact, which
// must repaint that contact's row alone. The session is signed in to the
// tests' prosody (the listeners drop presences of a closed session); the
// presences themselves are made here, so the figures are the program's own
// work and not the server's. Without prosody the program says so and
// reports nothing.

#include "ProsodyServer.h"
#include "WidgetBench.h"

#include "client/sharing/ConfluoContacts.h"
#include "client/sharing/ConfluoListeners.h"
#include "client/sharing/ContactsPanel.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/UiThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace kv;

XMPP* session = nullptr;

class Host : public ConfluoHost {
public:
    ConfluoContacts& getContacts() override { return contacts; }
    ContactsPanel* getContactsPanel() override { return &panel; }
    bool getSignedIn() const override { return true; }
    void close(bool) override {}
    bool isConnectedToInternet() override { return true; }
    QWidget* dialogParent() override { return nullptr; }
    void openAddContactDialog(const QString&) override {}

    ConfluoContacts contacts;
    ContactsPanel panel;
};

XMPP::Presence presenceOf(int i, XMPP::PresenceMode mode)
{
    XMPP::Presence p;
    p.from = QStringLiteral("user%1@%2/res").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(kvtest::ProsodyServer::kDomain));
    p.mode = mode;
    p.priority = i % 3;
    return p;
}

bool drainUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// N roster presences and presences, from the first to the complete tree.
void BM_RosterAndPresences(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<Host>();
        host->panel.resize(220, 300);
        host->panel.show();
        auto listeners = std::make_unique<ConfluoListeners>(*session, *host);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            const XMPP::Presence p = presenceOf(i, XMPP::PresenceMode::Available);
            listeners->roster().presenceChanged(p.from);
            listeners->presence().processPacket(p);
        }
        if (!drainUntil([&] { return host->panel.contactCount() == n; })) {
            state.SkipWithError("the tree did not fill");
            break;
        }
        QCoreApplication::processEvents();  // the paint of the filled tree
        state.PauseTiming();
        listeners.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["contacts"] = n;
}

// One presence of one contact in a full tree of N: one row repainted.
void BM_OnePresenceUpdate(benchmark::State& state)
{
    const int n = int(state.range(0));
    Host host;
    host.panel.resize(220, 300);
    host.panel.show();
    ConfluoListeners listeners(*session, host);
    // Only contacts on the roster are shown: put the N accounts on it first.
    auto bare = [](int i) { return presenceOf(i, XMPP::PresenceMode::Available).from.section(QLatin1Char('/'), 0, 0); };
    for (int i = 0; i < n; ++i)
        if (!session->rosterContains(bare(i)))
            session->addEntry(bare(i), QStringLiteral("u%1").arg(i), QStringLiteral("Contacts"));
    if (!drainUntil([&] {
            for (int i = 0; i < n; ++i)
                if (!session->rosterContains(bare(i)))
                    return false;
            return true;
        })) {
        state.SkipWithError("the roster did not fill");
        return;
    }
    for (int i = 0; i < n; ++i)
        listeners.presence().processPacket(presenceOf(i, XMPP::PresenceMode::Available));
    if (!drainUntil([&] { return host.panel.contactCount() == n; })) {
        state.SkipWithError("the tree did not fill");
        return;
    }
    QCoreApplication::processEvents();
    const int target = n / 2;
    const auto contact = host.contacts.find(presenceOf(target, XMPP::PresenceMode::Away).from.section(QLatin1Char('/'), 0, 0));
    int flip = 0;
    for (auto _ : state) {
        const int before = host.panel.rowUpdates();
        listeners.presence().processPacket(
            presenceOf(target, (flip++ % 2) ? XMPP::PresenceMode::Away : XMPP::PresenceMode::Available));
        if (!drainUntil([&] { return host.panel.rowUpdates() > before; })) {
            state.SkipWithError("the row was not updated");
            break;
        }
        QCoreApplication::processEvents();
        if (host.panel.rowUpdates() != before + 1 || host.panel.rowUpdates(contact.get()) == 0) {
            state.SkipWithError("a presence updated more than its own row");
            break;
        }
    }
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    std::vector<kv::bench::Figure> figures{{run.benchmark_name() + " ms", kv::bench::timePerIteration(run, 1e3, true)}};
    const auto it = run.counters.find("contacts");
    if (it != run.counters.end() && it->second.value > 0)
        figures.push_back({run.benchmark_name() + " us_per_contact", figures[0].value * 1e3 / it->second.value});
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::WidgetBench bench(argc, argv);
    if (!kvtest::ProsodyServer::available()) {
        std::printf("smoke run: the contacts benchmark is skipped: %s\n",
                    qPrintable(kvtest::ProsodyServer::unavailableReason()));
        // Where the server must be there (scripts/test), a skip fails the run.
        return qEnvironmentVariableIsSet("KV_XMPP_REQUIRED") ? 1 : 0;
    }
    kv::QtPoster poster;
    kv::UiThread::setPoster(&poster);
    int status = 1;
    {
        kvtest::ProsodyServer server;
        QString error;
        auto bob = std::make_unique<XMPP>();
        bool ok = server.start(&error) && server.addUser(QStringLiteral("bob"), QStringLiteral("pb"), &error);
        if (ok) {
            ConfluoResources& r = ConfluoResources::getInstance();
            r.add(ConfluoResources::CONFLUO_DOMAIN, QString::fromLatin1(kvtest::ProsodyServer::kDomain), false);
            r.add(ConfluoResources::CONFLUO_PORT, QString::number(server.port()), false);
            r.add(ConfluoResources::CONFLUO_CA_FILE, server.caFile(), false);
            try {
                bob->login(QStringLiteral("bob"), QStringLiteral("pb"));
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                ok = false;
            }
        }
        if (!ok) {
            std::fprintf(stderr, "the contacts benchmark cannot start: %s\n", qPrintable(error));
        } else {
            session = bob.get();
            auto* fill = benchmark::RegisterBenchmark("contacts/roster_and_presences", BM_RosterAndPresences);
            auto* update = benchmark::RegisterBenchmark("contacts/one_presence_update", BM_OnePresenceUpdate);
            for (auto* b : {fill, update})
                b->Unit(benchmark::kMillisecond)->UseRealTime();
            if (bench.options.smoke) {
                fill->Arg(50)->Iterations(1);
                update->Arg(50)->Iterations(1);
            } else {
                fill->Arg(250)->Arg(500)->Arg(1000);
                update->Arg(1000);
            }
            status = bench.run(figuresOf);
            session = nullptr;
        }
        bob->disconnect();
    }
    kv::UiThread::setPoster(nullptr);
    return status;
}
