#include "client/ApplicationEntry.h"

#include "util/Logging.h"
#include "util/QtScheduler.h"
#include "util/SystemProperties.h"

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

    const QString product = SystemProperties::get(QStringLiteral("kv.product"));
    const QString version = SystemProperties::get(QStringLiteral("kv.version"));
    KV_LOG_INFO(logger, QStringLiteral("Application started: %1 %2").arg(product, version));
    // The windows are not built yet: say so instead of pretending to be the program.
    std::printf("%s %s: the topology window is not available in this build yet; "
                "only the simulation core and its tools are.\n",
                qPrintable(product), qPrintable(version));
    Scheduler::setInstance(nullptr);
    return 0;
}

}  // namespace kv
