#include "client/ApplicationEntry.h"

#include "network/link/PeerLink.h"
#include "peer/ConfluoFacade.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/QtScheduler.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

namespace kv {

namespace {
auto logger = logging::getLogger("ApplicationEntry");
}

int runApplication(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    logging::configure();
    QtScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    // Connector devices reach other programs through the messaging session.
    PeerLink::setFactory([] { return std::make_shared<ConfluoFacade>(ConfluoFacade::programSession()); });

    const QString name = ApplicationManager::getApplicationName();
    KV_LOG_INFO(logger, QStringLiteral("Application started: %1 (build %2)").arg(name, ApplicationManager::getBuild()));
    // The windows are not built yet: say so instead of pretending to be the program.
    std::printf("%s: the topology window is not available in this build yet; "
                "only the simulation core and its tools are.\n",
                qPrintable(name));
    Scheduler::setInstance(nullptr);
    return 0;
}

}  // namespace kv
