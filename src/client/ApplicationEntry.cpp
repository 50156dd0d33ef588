#include "client/ApplicationEntry.h"

#include "client/ConsoleUI.h"
#include "client/DemoNetwork.h"
#include "client/Helpers.h"
#include "client/TerminalView.h"
#include "network/link/PeerLink.h"
#include "peer/ConfluoFacade.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/QtScheduler.h"
#include "util/UiThread.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {
auto logger = logging::getLogger("ApplicationEntry");

// Without a display the toolkit would abort; say so instead.
bool haveDisplay()
{
    const auto set = [](const char* name) { return !qEnvironmentVariableIsEmpty(name); };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
}  // namespace

int runApplication(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (!haveDisplay()) {
        std::fprintf(stderr, "%s: no display is available (DISPLAY is not set); the windows cannot be shown.\n",
                     argc > 0 ? argv[0] : "kv");
        return 1;
    }
    QApplication app(argc, argv);
    logging::configure();
    installApplicationFont();
    QtScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    // Workers and the messaging client hand their results to this thread.
    QtPoster poster;
    UiThread::setPoster(&poster);
    // Connector devices reach other programs through the messaging session.
    PeerLink::setFactory([] { return std::make_shared<ConfluoFacade>(ConfluoFacade::programSession()); });

    const QString name = ApplicationManager::getApplicationName();
    KV_LOG_INFO(logger, QStringLiteral("Application started: %1 (build %2)").arg(name, ApplicationManager::getBuild()));
    int rc = 0;
    {
        // Until networks can be drawn, the consoles open on a small built-in network.
        std::unique_ptr<Network> network = makeDemoNetwork();
        ConsoleUI window(network.get(), network->getNodes().value(0));
        window.adjustSize();
        window.show();
        if (TerminalView* view = window.getConsoleView())
            view->setFocus();
        rc = app.exec();
    }
    UiThread::setPoster(nullptr);
    Scheduler::setInstance(nullptr);
    return rc;
}

}  // namespace kv
