#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/Network.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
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
        // A refused line: the refused word and those after it may be a secret
        // typed in the wrong mode, run into its keyword or after a mistyped one.
        {102, "enable secret orchid", "enable *****"},
        {108, "ena secrte orchid", "ena *****"},
        {1128, "passwd orchid", "*****"},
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

// One device of a network with its console, typed into key by key as a user does.
class TypedConsole {
public:
    explicit TypedConsole(std::unique_ptr<Node> device) : device_(network_.add(std::move(device))), view_(kindOf(device_))
    {
        Scheduler::setInstance(&clock_);
        console_ = std::make_unique<Console>(&view_, Console::createController(device_));
        view_.reinitialize();
        if (device_->getModel() == NodeModel::Switch1900)
            press('K', QLatin1Char('k'));
        else
            press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    }
    ~TypedConsole() { Scheduler::setInstance(nullptr); }

    void type(const QString& line)
    {
        for (QChar c : line)
            press(c == QLatin1Char(' ') ? KeyEvent::VK_SPACE : c.toUpper().unicode(), c);
        press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    }
    QString name() const { return device_->getName().trimmed(); }

private:
    static ConsoleViewKind kindOf(const Node* device)
    {
        switch (device->getModel()) {
        case NodeModel::Switch1900: return ConsoleViewKind::Switch1900;
        case NodeModel::Switch2950:
        case NodeModel::Switch3550:
        case NodeModel::Switch4000: return ConsoleViewKind::Switch2950;
        default: return ConsoleViewKind::Router;
        }
    }
    void press(int code, QChar ch)
    {
        for (auto kind : {KeyEvent::Kind::Pressed, KeyEvent::Kind::Typed, KeyEvent::Kind::Released}) {
            KeyEvent e{kind, kind == KeyEvent::Kind::Typed ? KeyEvent::VK_UNDEFINED : code, ch, false, false};
            view_.processKeyEvent(e);
        }
        clock_.runUntilIdle(60000);
    }

    ManualScheduler clock_;
    Network network_;
    Node* device_;
    HeadlessConsoleView view_;
    std::unique_ptr<Console> console_;
};

// A secret typed where the grammar refuses it, or after a spelling that names
// a secret and another keyword at once, never reaches any log at any level:
// not the command log, not the debug lines of the console, the parser or the
// mode changes (which show the histories and the last prompt answer).
TEST(CommandLogSecretsTest, NoRefusedOrAmbiguousSecretReachesAnyLog)
{
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    using Make = std::unique_ptr<Node> (*)();
    const Make router = [] { return std::unique_ptr<Node>(std::make_unique<Router2600>()); };
    const Make s1900 = [] { return std::unique_ptr<Node>(std::make_unique<Switch1900>()); };
    const Make s2950 = [] { return std::unique_ptr<Node>(std::make_unique<Switch2950>()); };
    const Make s3550 = [] { return std::unique_ptr<Node>(std::make_unique<Switch3550>()); };
    const Make s4000 = [] { return std::unique_ptr<Node>(std::make_unique<Switch4000>()); };
    struct Row {
        Make make;
        const char* line;  // typed in global configuration
        const char* logged;
    } rows[] = {
        {s2950, "enable se Hunter2x", "enable se *****"},
        {s3550, "enable se Hunter2x", "enable se *****"},
        {s4000, "enable se Hunter2x", "enable se *****"},
        {s2950, "enable secretHunter2x", "enable *****"},
        {router, "enable s Hunter2x", "enable s *****"},
        {router, "e s Hunter2x", "e s *****"},
        {router, "enable secretHunter2x", "enable *****"},
        {router, "username bob Hunter2x", "username bob *****"},
        {router, "username bob Hunter2x Hunter2x", "username bob *****"},
        {s1900, "enable Hunter2x", "enable *****"},
        {s1900, "enable se Hunter2x", "enable se *****"},
    };
    for (const Row& row : rows) {
        TypedConsole console(row.make());
        SCOPED_TRACE(console.name().toStdString() + ": " + row.line);
        console.type(QStringLiteral("enable"));
        console.type(QStringLiteral("configure terminal"));
        kvtest::LogCapture::clear();
        console.type(QString::fromLatin1(row.line));
        // The mode changes log the histories, which now hold the line.
        console.type(QStringLiteral("end"));
        console.type(QStringLiteral("configure terminal"));
        const QStringList all = kvtest::LogCapture::lines();
        EXPECT_EQ(all.filter(QStringLiteral("INFO command.logger - ")).value(0).toStdString(),
                  "INFO command.logger - " + console.name().toStdString() + " - " + row.logged);
        EXPECT_TRUE(all.filter(QStringLiteral("Hunter2x"), Qt::CaseInsensitive).isEmpty()) << all.join(u'\n').toStdString();
    }
}

// The enable password answered at its prompt shows in no debug line, nor do the
// lines that set it, however they are abbreviated.
TEST(CommandLogSecretsTest, TheEnablePasswordAnsweredAtItsPromptReachesNoLog)
{
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    for (const char* set : {"enable secret Hunter2x", "ena sec Hunter2x", "enable password Hunter2x", "ena p Hunter2x"}) {
        SCOPED_TRACE(set);
        kvtest::LogCapture::clear();
        TypedConsole console(std::make_unique<Router2600>());
        for (const char* line : {"enable", "configure terminal", set, "end", "disable", "enable", "Hunter2x",
                                 "configure terminal", "end"})
            console.type(QString::fromLatin1(line));
        const QStringList all = kvtest::LogCapture::lines();
        EXPECT_FALSE(all.filter(QStringLiteral("mode after change ")).isEmpty());
        EXPECT_TRUE(all.filter(QStringLiteral("Hunter2x"), Qt::CaseInsensitive).isEmpty()) << all.join(u'\n').toStdString();
    }
}

}  // namespace
