#pragma once

#include "network/Network.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kv {
class Console;
class HeadlessConsoleView;
class ManualScheduler;
struct KeyEvent;
}

namespace kv::scenario {

// A scenario line that cannot be run; the message names the line.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a console scenario: devices, cables, consoles, typed keys and simulated
// time, through the same view, console and controllers a user types into.
class ScenarioRunner {
public:
    ScenarioRunner();
    ~ScenarioRunner();

    // Runs every line; throws ScenarioError for a bad line.
    void run(const QStringList& lines);
    // The screen text of every opened console, in opening order.
    QString screens() const;

private:
    struct Session;

    void runLine(const QString& line);
    void add(const QStringList& args);
    void openConsole(const QString& name);
    void link(const QStringList& args);
    // @save FILE writes the whole network; @load FILE replaces it with the
    // network read from FILE, the names following their devices by type and id.
    void save(const QString& file);
    void load(const QString& file);
    // Only the console on screen hears the devices' telnet events.
    void listen();
    void typeLine(const QString& text);
    void typeKeys(const QString& spec);
    void typeChar(QChar c);
    void send(KeyEvent& e);
    void press(int keyCode, QChar ch, bool ctrl = false, bool shift = false);
    void settle();
    Session& current();

    std::unique_ptr<ManualScheduler> scheduler_;
    std::unique_ptr<Network> network_;
    QHash<QString, Node*> devices_;
    QHash<QString, QString> models_;
    // In opening order; a session closed by a load keeps its screen, not its console.
    std::vector<std::unique_ptr<Session>> sessions_;
    Session* current_ = nullptr;
    // Cabling the network refused, reported after the screens.
    QStringList refusals_;
    int lineNo_ = 0;
};

}  // namespace kv::scenario
