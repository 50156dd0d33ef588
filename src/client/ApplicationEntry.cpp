#include "client/ApplicationEntry.h"

#include "client/ClientFrame.h"
#include "client/MeshdraftCabling.h"
#include "client/ReportProblemDialog.h"
#include "client/Helpers.h"
#include "network/link/PeerLink.h"
#include "peer/ConfluoFacade.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/QtScheduler.h"
#include "util/UiThread.h"

#include <QApplication>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {
auto logger = logging::getLogger("ApplicationEntry");

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// Whether the X display that the toolkit's xcb platform would open accepts a
// connection. The library is the one that platform loads itself; without it
// there is nothing to ask, and the toolkit reports for itself.
bool xDisplayAnswers()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        answers = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

// Without a display the toolkit would abort; the text says why instead, or is
// empty when the windows can be shown.
QByteArray displayProblem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the X platform is asked here: chosen by name, or the default one outside a Wayland session.
    const bool x = platform.startsWith("xcb") || (platform.isEmpty() && !isSet("WAYLAND_DISPLAY"));
    if (!x)
        return QByteArray();
    if (!isSet("DISPLAY"))
        return QByteArrayLiteral("no display is available (DISPLAY is not set)");
    if (!xDisplayAnswers())
        return QByteArrayLiteral("the display \"") + qgetenv("DISPLAY") + QByteArrayLiteral("\" cannot be reached");
    return QByteArray();
}
}  // namespace

int runApplication(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (const QByteArray problem = displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s; the windows cannot be shown.\n", argc > 0 ? argv[0] : "kv", problem.constData());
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
    // A right-click on a device view opens its back panel, where ports are cabled.
    MeshdraftCabling::install();
    // Every frame's Help menu reports a problem through this form.
    ReportProblemDialog::install();

    const QString name = ApplicationManager::getApplicationName();
    KV_LOG_INFO(logger, QStringLiteral("Application started: %1 (build %2)").arg(name, ApplicationManager::getBuild()));
    int rc = 0;
    {
        // Until the launcher strip is shown, the program opens on a new network's
        // topology window; closing the last such window ends it.
        ClientFrame::getClientFrame()->openMeshdraft();
        rc = app.exec();
        // The closed windows (and the networks their canvases own) go before the scheduler.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete ClientFrame::getClientFrame();
    }
    UiThread::setPoster(nullptr);
    Scheduler::setInstance(nullptr);
    return rc;
}

}  // namespace kv
