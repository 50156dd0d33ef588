// The far program of the two-program tests: opens a network from a file,
// signs in to the test server and serves the network to one contact, on a
// manual clock that the test moves. Commands on standard input, one a line,
// each answered with one line:
//   advance MS        moves the clock; "ok NOW"
//   route NETWORK     "yes" when a router of the network has that route ("10.0.0.0/8")
//   linked            "yes" while the network's connector is linked
//   quit              signs out and ends
// Usage: kv_peer_serve PORT CA_FILE USER PASSWORD CONTACT NETWORK_FILE
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/router/Router.h"
#include "peer/ConfluoFacade.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/Scheduler.h"
#include "util/UiThread.h"
#include "xml/NetworkFormat.h"
#include "xml/PeerNetworkText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void answer(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: kv_peer_serve PORT CA_FILE USER PASSWORD CONTACT NETWORK_FILE\n");
        return 2;
    }
    // Logs to files only (log/ in the working folder): standard output
    // carries the answers.
    QFile builtIn(QString::fromLatin1(kv::logging::kConfigResource));
    if (builtIn.open(QIODevice::ReadOnly))
        kv::logging::configure(QString::fromLatin1(builtIn.readAll()) + QStringLiteral("\nlog4j.rootLogger=INFO, R\n"));
    const QString contact = QString::fromLocal8Bit(argv[5]);
    kv::ConfluoResources& r = kv::ConfluoResources::getInstance();
    r.add(kv::ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("localhost"), false);
    r.add(kv::ConfluoResources::CONFLUO_PORT, QString::fromLocal8Bit(argv[1]), false);
    r.add(kv::ConfluoResources::CONFLUO_CA_FILE, QString::fromLocal8Bit(argv[2]), false);

    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    kv::QtPoster poster;
    kv::UiThread::setPoster(&poster);

    std::unique_ptr<kv::Network> network;
    try {
        network = kv::NetworkFile::load(QString::fromLocal8Bit(argv[6]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot open the network: %s\n", e.what());
        return 1;
    }
    const QString fileName = QFileInfo(QString::fromLocal8Bit(argv[6])).fileName();

    kv::XMPP session;
    try {
        session.login(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot sign in: %s\n", e.what());
        return 1;
    }
    // The network goes to the peer as text; the peer's copy is built and
    // kept, where the program opens a read-only window.
    std::vector<std::unique_ptr<kv::Network>> copies;
    kv::ConfluoFacade::NetworkCopies texts;
    texts.toText = [](kv::Network& n) -> std::optional<QString> { return kv::PeerNetworkText::write(n); };
    texts.readCopy = [](const QString& text, const QString&) { return kv::PeerNetworkText::read(text); };
    texts.openCopy = [&copies](const QString& text, const QString&) {
        copies.push_back(kv::PeerNetworkText::read(text));
        return true;
    };
    texts.closeCopy = [](const QString&) {};
    kv::ConfluoFacade::setNetworkCopies(std::move(texts));
    auto facade = std::make_shared<kv::ConfluoFacade>(session);
    facade->setNetworkLookup([&](const QString& name) {
        return name == network->getName() || name == fileName ? network.get() : nullptr;
    });
    facade->serve();
    if (auto* confluo = dynamic_cast<kv::Confluo*>(network->getConfluo()))
        confluo->setFacade(facade);

    // Only the one contact is befriended.
    session.setSubscriptionRequestHandler([&](const QString& from) {
        session.answerSubscription(from, from.compare(contact, Qt::CaseInsensitive) == 0);
    });
    session.addEntry(contact, QStringLiteral("contact"), QStringLiteral("Contacts"));
    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (session.isTrustedSender(contact)) {
            ready.stop();
            answer(QStringLiteral("ready"));
        }
    });
    ready.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, size_t(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const QStringList words = QString::fromStdString(pending.substr(0, end)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.erase(0, end + 1);
            if (words.isEmpty())
                continue;
            const QString& command = words.first();
            if (command == QLatin1String("advance") && words.size() == 2) {
                clock.advance(words.at(1).toLongLong());
                answer(QStringLiteral("ok ") + QString::number(clock.now()));
            } else if (command == QLatin1String("route") && words.size() == 2) {
                bool found = false;
                for (kv::Node* node : network->getNodes())
                    if (auto* router = dynamic_cast<kv::Router*>(node))
                        found = found || router->getRoutingTable().contains(words.at(1));
                answer(found ? QStringLiteral("yes") : QStringLiteral("no"));
            } else if (command == QLatin1String("linked")) {
                auto* confluo = dynamic_cast<kv::Confluo*>(network->getConfluo());
                answer(confluo && confluo->isConnected() ? QStringLiteral("yes") : QStringLiteral("no"));
            } else if (command == QLatin1String("quit")) {
                app.quit();
            } else {
                answer(QStringLiteral("unknown command"));
            }
        }
    });

    const int status = app.exec();
    session.disconnect();
    network->removeAllNodes();
    for (auto& copy : copies)
        copy->removeAllNodes();
    kv::ConfluoFacade::setNetworkCopies({});
    kv::UiThread::setPoster(nullptr);
    kv::Scheduler::setInstance(nullptr);
    return status;
}
