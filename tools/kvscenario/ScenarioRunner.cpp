#include "ScenarioRunner.h"

#include "network/Router2600.h"
#include "client/console/ConsoleView.h"
#include "client/console/DeviceConsoleControllers.h"
#include "util/Scheduler.h"

#include <QRegularExpression>

namespace kv::scenario {

namespace {

// Devices of a model the program does not have yet are refused by name.
const QStringList& knownModels()
{
    static const QStringList models{QStringLiteral("router2600"), QStringLiteral("router3200"),
                                    QStringLiteral("switch1900"), QStringLiteral("switch2950"),
                                    QStringLiteral("switch3550"), QStringLiteral("switch4000"),
                                    QStringLiteral("host"),       QStringLiteral("wirelesshost"),
                                    QStringLiteral("connector")};
    return models;
}

// How long a waiting user lets a console settle after a line.
constexpr qint64 kSettleLimitMs = 24LL * 60 * 60 * 1000;

}  // namespace

struct ScenarioRunner::Session {
    QString name;
    std::unique_ptr<HeadlessConsoleView> view;
    std::unique_ptr<ConsoleController> controller;
};

ScenarioRunner::ScenarioRunner() : scheduler_(std::make_unique<ManualScheduler>())
{
    Scheduler::setInstance(scheduler_.get());
}

ScenarioRunner::~ScenarioRunner()
{
    sessions_.clear();
    Scheduler::setInstance(nullptr);
}

void ScenarioRunner::run(const QStringList& lines)
{
    for (const QString& line : lines) {
        ++lineNo_;
        runLine(line);
    }
}

QString ScenarioRunner::screens() const
{
    if (sessions_.size() == 1)
        return sessions_.front()->view->transcript();
    QString out;
    for (const auto& s : sessions_)
        out += QStringLiteral("=== console ") + s->name + QStringLiteral(" ===\n") + s->view->transcript()
            + QStringLiteral("\n");
    return out;
}

void ScenarioRunner::runLine(const QString& raw)
{
    QString line = raw;
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.startsWith(QLatin1Char('#')))
        return;
    if (!line.startsWith(QLatin1Char('@'))) {
        typeLine(line);
        return;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString directive = line.section(blanks, 0, 0);
    const QString rest = line.section(blanks, 1).trimmed();
    const QStringList args = rest.split(blanks, Qt::SkipEmptyParts);
    const QString where = QStringLiteral("line %1: ").arg(lineNo_);
    if (directive == QLatin1String("@add")) {
        add(args);
    } else if (directive == QLatin1String("@console")) {
        if (args.size() != 1)
            throw ScenarioError((where + QStringLiteral("@console needs one device name")).toStdString());
        openConsole(args.first());
    } else if (directive == QLatin1String("@advance")) {
        bool ok = false;
        const double seconds = args.value(0).toDouble(&ok);
        if (!ok || seconds < 0)
            throw ScenarioError((where + QStringLiteral("@advance needs a number of seconds")).toStdString());
        scheduler_->advance(static_cast<qint64>(seconds * 1000));
    } else if (directive == QLatin1String("@keys")) {
        typeKeys(rest);
        settle();
    } else if (directive == QLatin1String("@set")) {
        // @set NAME KEY VALUE: a device setting, until configuration commands exist.
        if (args.size() < 3 || !devices_.contains(args.at(0)))
            throw ScenarioError((where + QStringLiteral("@set needs a device, a key and a value")).toStdString());
        devices_.value(args.at(0))->getRunningConfig()->put(args.at(1), rest.section(blanks, 2));
    } else if (directive == QLatin1String("@link")) {
        throw ScenarioError((where + QStringLiteral("@link: ports and cables are not available yet")).toStdString());
    } else {
        throw ScenarioError((where + QStringLiteral("unknown directive ") + directive).toStdString());
    }
}

void ScenarioRunner::add(const QStringList& args)
{
    const QString where = QStringLiteral("line %1: ").arg(lineNo_);
    if (args.size() != 2)
        throw ScenarioError((where + QStringLiteral("@add needs a model and a name")).toStdString());
    const QString& model = args.at(0);
    const QString& name = args.at(1);
    if (!knownModels().contains(model))
        throw ScenarioError((where + QStringLiteral("unknown model ") + model).toStdString());
    if (model != QLatin1String("router2600") && model != QLatin1String("router3200"))
        throw ScenarioError((where + QStringLiteral("model ") + model + QStringLiteral(" is not available yet"))
                                .toStdString());
    if (devices_.contains(name))
        throw ScenarioError((where + QStringLiteral("device ") + name + QStringLiteral(" already exists")).toStdString());
    if (!network_)
        network_ = std::make_unique<Network>();
    // The network gives the letter id of the model (A, B, ...).
    std::unique_ptr<Node> device;
    if (model == QLatin1String("router3200"))
        device = std::make_unique<Router3200>();
    else
        device = std::make_unique<Router2600>();
    devices_.insert(name, network_->add(std::move(device)));
    models_.insert(name, model);
}

void ScenarioRunner::openConsole(const QString& name)
{
    for (const auto& s : sessions_) {
        if (s->name == name) {
            current_ = s.get();
            return;
        }
    }
    const auto device = devices_.value(name);
    if (!device)
        throw ScenarioError(QStringLiteral("line %1: no device named %2").arg(lineNo_).arg(name).toStdString());
    auto session = std::make_unique<Session>();
    session->name = name;
    session->view = std::make_unique<HeadlessConsoleView>(ConsoleViewKind::Router);
    session->controller = std::make_unique<RouterConsoleController>(device);
    session->controller->setConsoleView(session->view.get());
    session->view->setController(session->controller.get());
    session->view->reinitialize();
    current_ = session.get();
    sessions_.push_back(std::move(session));
}

ScenarioRunner::Session& ScenarioRunner::current()
{
    if (!current_)
        throw ScenarioError(QStringLiteral("line %1: no console open (use @console NAME)").arg(lineNo_).toStdString());
    return *current_;
}

void ScenarioRunner::send(KeyEvent& e)
{
    // Telnet sessions change the view's controller; the view routes to whichever is current.
    current().view->processKeyEvent(e);
}

void ScenarioRunner::press(int keyCode, QChar ch, bool ctrl)
{
    KeyEvent pressed{KeyEvent::Kind::Pressed, keyCode, ch, ctrl, false, false};
    send(pressed);
    if (!ch.isNull()) {
        KeyEvent typed{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, ctrl, false, false};
        send(typed);
    }
    KeyEvent released{KeyEvent::Kind::Released, keyCode, ch, ctrl, false, false};
    send(released);
}

void ScenarioRunner::typeChar(QChar c)
{
    if (c == QLatin1Char('\t')) {
        press(KeyEvent::VK_TAB, c);
        return;
    }
    if (c == QLatin1Char(' ')) {
        press(KeyEvent::VK_SPACE, c);
        return;
    }
    const int code = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : KeyEvent::VK_UNDEFINED;
    press(code, c);
}

void ScenarioRunner::typeLine(const QString& text)
{
    current();
    for (QChar c : text)
        typeChar(c);
    press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    settle();
}

void ScenarioRunner::typeKeys(const QString& spec)
{
    current();
    int i = 0;
    while (i < spec.size()) {
        const QStringView restView = QStringView(spec).mid(i);
        auto take = [&](QLatin1String token) {
            if (!restView.startsWith(token))
                return false;
            i += static_cast<int>(token.size());
            return true;
        };
        if (take(QLatin1String("\\t"))) {
            typeChar(QLatin1Char('\t'));
        } else if (take(QLatin1String("^Z"))) {
            press('Z', QChar(0x1A), true);
        } else if (take(QLatin1String("^C"))) {
            press('C', QChar(0x03), true);
        } else if (take(QLatin1String("<space>"))) {
            typeChar(QLatin1Char(' '));
        } else if (take(QLatin1String("<break>"))) {
            press(KeyEvent::VK_CANCEL, QChar(), true);
        } else if (take(QLatin1String("<up>"))) {
            press(KeyEvent::VK_UP, QChar());
        } else if (take(QLatin1String("<down>"))) {
            press(KeyEvent::VK_DOWN, QChar());
        } else if (take(QLatin1String("<enter>"))) {
            press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
        } else {
            typeChar(spec.at(i));
            ++i;
        }
    }
}

void ScenarioRunner::settle() { scheduler_->runUntilIdle(kSettleLimitMs); }

}  // namespace kv::scenario
