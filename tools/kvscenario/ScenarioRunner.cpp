#include "ScenarioRunner.h"

#include "console/Console.h"
#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "network/port/Connection.h"
#include "network/device/Host.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/port/SerialInterface.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Clock.h"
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
    std::unique_ptr<Console> console;
};

ScenarioRunner::ScenarioRunner() : scheduler_(std::make_unique<ManualScheduler>())
{
    Scheduler::setInstance(scheduler_.get());
    // Real-time texts (time stamps, the clock) read a clock that starts at a
    // fixed moment and moves with simulated time, so screens repeat exactly.
    ManualScheduler* scheduler = scheduler_.get();
    Clock::pin([scheduler] {
        return QDateTime(QDate(2026, 3, 1), QTime(0, 0)).addMSecs(scheduler->now());
    });
}

ScenarioRunner::~ScenarioRunner()
{
    if (network_) {
        for (const auto& s : sessions_)
            network_->unregisterTelnetEventListenerFromAllDevices(s->console.get());
    }
    sessions_.clear();
    Clock::pin(nullptr);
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
    QString out;
    if (sessions_.size() == 1) {
        out = sessions_.front()->view->transcript();
    } else {
        for (const auto& s : sessions_)
            out += QStringLiteral("=== console ") + s->name + QStringLiteral(" ===\n") + s->view->transcript()
                + QStringLiteral("\n");
    }
    if (!refusals_.isEmpty()) {
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += QStringLiteral("=== refused ===\n") + refusals_.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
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
    } else if (directive == QLatin1String("@press")) {
        // Keys without waiting for the console: what follows meets it mid-output.
        typeKeys(rest);
    } else if (directive == QLatin1String("@set")) {
        // @set NAME KEY VALUE: a device setting, until configuration commands exist.
        // Stored in the form the configuration commands store: flags as flags,
        // passwords and secrets as passwords, everything else as text.
        if (args.size() < 3 || !devices_.contains(args.at(0)))
            throw ScenarioError((where + QStringLiteral("@set needs a device, a key and a value")).toStdString());
        const QString key = args.at(1);
        const QString value = rest.section(blanks, 2);
        Config* config = devices_.value(args.at(0))->getRunningConfig();
        if (value == QLatin1String("true") || value == QLatin1String("false"))
            config->putBoolean(key, value == QLatin1String("true"));
        else if (key.contains(QLatin1String("PASSWORD")) || key.contains(QLatin1String("SECRET")))
            config->putPassword(key, Password(value));
        else
            config->put(key, value);
    } else if (directive == QLatin1String("@port")) {
        // @port NAME PORT ADDRESS MASK [GATEWAY]: an address on a port that is
        // then switched on, as the interface commands leave it.
        if (args.size() < 4 || args.size() > 5 || !devices_.contains(args.at(0)))
            throw ScenarioError((where + QStringLiteral("@port needs a device, a port, an address and a mask")).toStdString());
        NodeInterface* port = devices_.value(args.at(0))->getRunningPorts()->getInterface(args.at(1));
        if (!port)
            throw ScenarioError((where + QStringLiteral("no port ") + args.at(1)).toStdString());
        port->getIPConfig().setIPAddress(Address(args.at(2)), Address(args.at(3)));
        if (args.size() == 5)
            port->getIPConfig().setDefaultGateway(Address(args.at(4)));
        port->setShutdown(false);
    } else if (directive == QLatin1String("@clockrate")) {
        // @clockrate NAME PORT RATE: the clock of a serial port's DCE end.
        auto* serial = args.size() == 3 && devices_.contains(args.at(0))
            ? dynamic_cast<SerialInterface*>(devices_.value(args.at(0))->getRunningPorts()->getInterface(args.at(1)))
            : nullptr;
        if (!serial)
            throw ScenarioError((where + QStringLiteral("@clockrate needs a device, a serial port and a rate")).toStdString());
        serial->setClockRate(args.at(2).toInt());
    } else if (directive == QLatin1String("@iphost")) {
        // @iphost NAME HOSTNAME ADDRESS...: an entry of the device's host table.
        if (args.size() < 3 || !devices_.contains(args.at(0)))
            throw ScenarioError((where + QStringLiteral("@iphost needs a device, a name and addresses")).toStdString());
        QList<Address> addresses;
        for (int i = 2; i < args.size(); ++i)
            addresses << Address(args.at(i));
        devices_.value(args.at(0))->getRunningConfig()->getHostsTable().insert(args.at(1), addresses);
    } else if (directive == QLatin1String("@link")) {
        link(args);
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
    static const QStringList built{QStringLiteral("router2600"), QStringLiteral("router3200"),
                                   QStringLiteral("switch1900"),
                                   QStringLiteral("switch2950"), QStringLiteral("switch3550"),
                                   QStringLiteral("switch4000"), QStringLiteral("host"),
                                   QStringLiteral("wirelesshost")};
    if (!built.contains(model))
        throw ScenarioError((where + QStringLiteral("model ") + model + QStringLiteral(" is not available yet"))
                                .toStdString());
    if (devices_.contains(name))
        throw ScenarioError((where + QStringLiteral("device ") + name + QStringLiteral(" already exists")).toStdString());
    if (!network_)
        network_ = std::make_unique<Network>();
    // The network gives the letter id of the model (A, B, ...).
    std::unique_ptr<Node> device;
    if (model == QLatin1String("switch1900"))
        device = std::make_unique<Switch1900>();
    else if (model == QLatin1String("switch2950"))
        device = std::make_unique<Switch2950>();
    else if (model == QLatin1String("switch3550"))
        device = std::make_unique<Switch3550>();
    else if (model == QLatin1String("switch4000"))
        device = std::make_unique<Switch4000>();
    else if (model == QLatin1String("host"))
        device = std::make_unique<Host>();
    else if (model == QLatin1String("wirelesshost"))
        device = std::make_unique<WirelessHost>();
    else if (model == QLatin1String("router3200"))
        device = std::make_unique<Router3200>();
    else
        device = std::make_unique<Router2600>();
    Node* added = network_->add(std::move(device));
    // As the topology editor does once a 2950-family switch is in the network.
    if (auto* family = dynamic_cast<Switch2950*>(added))
        family->buildSpanningTree();
    devices_.insert(name, added);
    models_.insert(name, model);
    listen();
}

void ScenarioRunner::link(const QStringList& args)
{
    // @link NAME PORT NAME PORT [dce]: a cable as the topology window makes it;
    // "dce" makes the first serial end the clock side.
    const QString where = QStringLiteral("line %1: ").arg(lineNo_);
    const bool dce = args.size() == 5 && args.at(4) == QLatin1String("dce");
    if (args.size() != 4 && !dce)
        throw ScenarioError((where + QStringLiteral("@link needs NAME PORT NAME PORT [dce]")).toStdString());
    Node* devices[2] = {devices_.value(args.at(0)), devices_.value(args.at(2))};
    NodeInterface* ports[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const QString& name = args.at(i * 2);
        if (!devices[i])
            throw ScenarioError((where + QStringLiteral("no device named ") + name).toStdString());
        ports[i] = devices[i]->getRunningPorts()->getInterface(args.at(i * 2 + 1));
        if (!ports[i])
            throw ScenarioError((where + QStringLiteral("device ") + name + QStringLiteral(" has no port ")
                                 + args.at(i * 2 + 1))
                                    .toStdString());
    }
    const QString label = QStringLiteral("@link ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ");
    auto refuse = [&](const QString& why) { refusals_ << label + why; };
    auto* serial = dynamic_cast<SerialInterface*>(ports[0]);
    if ((serial != nullptr) != (dynamic_cast<SerialInterface*>(ports[1]) != nullptr))
        return refuse(QStringLiteral("a serial port cables only to a serial port"));
    if (dce && !serial)
        return refuse(QStringLiteral("dce needs serial ports"));
    for (int i = 0; i < 2; ++i) {
        if (ports[i]->getConnection())
            return refuse(QStringLiteral("port ") + ports[i]->getName() + QStringLiteral(" of ") + args.at(i * 2)
                          + QStringLiteral(" is already cabled"));
    }
    std::shared_ptr<Connection> cable;
    try {
        cable = serial ? serial->createConnection(dce ? Connection::DCE : Connection::DTE, devices[0])
                       : ports[0]->createConnection(devices[0]);
        cable->setDestination(devices[1], ports[1]);
    } catch (const std::exception& e) {
        // A refused cable leaves no pending end behind.
        ports[0]->setConnection(nullptr);
        return refuse(QString::fromUtf8(e.what()));
    }
    if (serial) {
        // One end of a serial cable is the DCE: the first with "dce", else the second.
        static_cast<SerialInterface*>(ports[1])->setClockSide(!dce);
        cable->setClockSide(QString(dce ? Connection::INITIATER_HAS_CLOCK : Connection::DESTINATION_HAS_CLOCK));
    }
    ports[0]->setConnection(cable);
    ports[1]->setConnection(cable);
}

void ScenarioRunner::listen()
{
    if (!network_)
        return;
    for (const auto& s : sessions_)
        network_->unregisterTelnetEventListenerFromAllDevices(s->console.get());
    if (current_)
        network_->registerTelnetEventListenerToAllDevices(current_->console.get());
}

void ScenarioRunner::openConsole(const QString& name)
{
    for (const auto& s : sessions_) {
        if (s->name == name) {
            current_ = s.get();
            listen();
            return;
        }
    }
    const auto device = devices_.value(name);
    if (!device)
        throw ScenarioError(QStringLiteral("line %1: no device named %2").arg(lineNo_).arg(name).toStdString());
    auto session = std::make_unique<Session>();
    session->name = name;
    auto controller = Console::createController(device);
    if (!controller)
        throw ScenarioError(QStringLiteral("line %1: device %2 has no console").arg(lineNo_).arg(name).toStdString());
    session->view = std::make_unique<HeadlessConsoleView>(ConsoleViewKind::Router);
    session->console = std::make_unique<Console>(session->view.get(), std::move(controller));
    session->view->reinitialize();
    current_ = session.get();
    sessions_.push_back(std::move(session));
    listen();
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

void ScenarioRunner::press(int keyCode, QChar ch, bool ctrl, bool shift)
{
    KeyEvent pressed{KeyEvent::Kind::Pressed, keyCode, ch, ctrl, shift, false};
    send(pressed);
    if (!ch.isNull()) {
        KeyEvent typed{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, ctrl, shift, false};
        send(typed);
    }
    KeyEvent released{KeyEvent::Kind::Released, keyCode, ch, ctrl, shift, false};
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
        } else if (take(QLatin1String("<ctrl-shift-6>"))) {
            // The escape prefix of a telnet session; an X after it suspends the session.
            press('6', QChar(0x1E), true, true);
        } else if (take(QLatin1String("^C"))) {
            press('C', QChar(0x03), true);
        } else if (restView.size() >= 2 && restView.at(0) == QLatin1Char('^') && restView.at(1) >= QLatin1Char('A')
                   && restView.at(1) <= QLatin1Char('Z')) {
            // Any other control key, ^A to ^Y.
            const QChar letter = restView.at(1);
            i += 2;
            press(letter.unicode(), QChar(letter.unicode() - '@'), true);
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

void ScenarioRunner::settle()
{
    // A user waits for the console to finish printing, and no longer: timers
    // that run on (debug output, a scheduled reload) move only with @advance.
    const qint64 limit = scheduler_->now() + kSettleLimitMs;
    auto printing = [this] {
        for (const auto& s : sessions_) {
            if (s->console && s->console->getController() && s->console->getController()->ConsoleController::isTimerActive())
                return true;
        }
        return false;
    };
    while (printing() && scheduler_->hasPendingTimers()) {
        const qint64 next = scheduler_->nextDueTime();
        if (next > limit)
            break;
        scheduler_->advance(std::max<qint64>(0, next - scheduler_->now()));
    }
}

}  // namespace kv::scenario
