// Main of the window tests: as the shared test main, but with a widget
// application on the offscreen platform.
#include "client/shell/ApplicationEntry.h"
#include "client/widgets/Helpers.h"
#include "support/TestEnv.h"
#include "util/SystemProperties.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kvtest::startTestProcess(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the starting executable supplies: the windows name their images after the product.
    const char* product[][2] = {{"kv.company", "plexavian"}, {"kv.product", "brevo"}, {"kv.version", "5.0"},
                                {"kv.minorversion", "0"}, {"kv.build", "1"}};
    for (const auto& [name, value] : product)
        kv::SystemProperties::set(QLatin1String(name), QLatin1String(value));
    QApplication app(argc, argv);
    // As start-up does: the windows reach the families above theirs through these.
    kv::installWindowSeams();
    kv::installDialogFitting();
    return kvtest::runTestsInFreshFolders();
}
