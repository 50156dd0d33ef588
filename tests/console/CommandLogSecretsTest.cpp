#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/router/Router2600.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

// Every password, secret and key the grammars take, typed in the shortest
// spelling each mode accepts: the command log shows the words up to
// the keyword and a mask for the rest, whether the line then runs or not.
TEST(CommandLogSecretsTest, NoTypedSecretReachesTheCommandLog)
{
    // The second edition's grammars hold every kind (the OSPF keys of the ports).
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    Router2600 router;
    HeadlessConsoleView view(ConsoleViewKind::Router);
    Console console(&view, Console::createController(&router));
    ConsoleController& controller = *console.getController();
    struct Row {
        int mode;
        const char* line;
        const char* logged;
    } rows[] = {
        {108, "ena p orchid", "ena p *****"},
        {108, "ena sec orchid", "ena sec *****"},
        {108, "u bob p orchid", "u bob p *****"},
        {108, "  ena   p  0   orchid  extra ", "  ena   p  *****"},
        {1128, "pas orchid", "pas *****"},
        {116, "ip o authentication- 0 orchid", "ip o authentication- *****"},
        {116, "ip o m 1 m 0 orchid", "ip o m *****"},
        {132, "ip o authentication- 0 orchid", "ip o authentication- *****"},
        {132, "ip o m 1 m 0 orchid", "ip o m *****"},
        {11192, "ip o authentication- 0 orchid", "ip o authentication- *****"},
        {11192, "ip o m 1 m 0 orchid", "ip o m *****"},
        // The switches' grammars, read the same way.
        {208, "ena p l 15 orchid", "ena p *****"},
        {208, "ena s orchid", "ena s *****"},
        {208, "vt p orchid", "vt p *****"},
        {2208, "ena s orchid", "ena s *****"},
        {2208, "vt p orchid", "vt p *****"},
        {2216, "pas orchid", "pas *****"},
        {3208, "ena p orchid", "ena p *****"},
        // A refused line: the words after the refused one may be a secret typed
        // in the wrong mode or after a mistyped keyword.
        {102, "enable secret orchid", "enable secret *****"},
        {108, "ena secrte orchid", "ena secrte *****"},
        {1128, "passwd orchid", "passwd *****"},
        // A keyword with nothing after it, and lines without secrets, stay as typed.
        {108, "ip route 10.0.0.0 255.0.0.0 10.1.1.2", "ip route 10.0.0.0 255.0.0.0 10.1.1.2"},
        {102, "show ip rout", "show ip rout"},
        {108, "ena p", "ena p"},
        {108, "no ena sec", "no ena sec"},
        {108, "service p", "service p"},
        {108, "hostname p", "hostname p"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        controller.getModeContext().setMode(ModeFactory::getInstance().getMode(row.mode));
        kvtest::LogCapture::clear();
        controller.execute(QString::fromLatin1(row.line));
        const QString logged = router.getName().trimmed() + QStringLiteral(" - ") + QString::fromLatin1(row.logged);
        EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), logged)) << logged.toStdString();
        EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("orchid")))
            << kvtest::LogCapture::lines().join(u'\n').toStdString();
    }
    Scheduler::setInstance(nullptr);
}

}  // namespace
