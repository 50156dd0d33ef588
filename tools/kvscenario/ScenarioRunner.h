#pragma once

#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/packet/PacketMonitor.h"
#include "network/topology/NetworkSegment.h"
#include "network/topology/TopologyEditing.h"
#include "xml/NetworkFormat.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QIODevice;
class QTemporaryFile;

#include <memory>
#include <stdexcept>
#include <vector>

namespace kv {
class AssessmentCriteria;
class ConsoleController;
class NodeInterface;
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
// time, through the same views, consoles and controllers a user types into.
// Simulated time moves only while a console is still printing (paced output)
// and on @advance, so device timers fire exactly when a scenario says so.
class ScenarioRunner {
public:
    ScenarioRunner();
    ~ScenarioRunner();

    // Runs every line; throws ScenarioError for a bad line.
    void run(const QStringList& lines);
    // The screen text of every opened console, in opening order, then the
    // refused cables and the log reports.
    QString screens() const;
    // The same, written to `out` as it is read: a monitor report of millions of
    // rows is never held whole. False when a write failed.
    bool writeScreens(QIODevice& out) const;
    // The device a scenario named, or null.
    Node* getDevice(const QString& name) const { return devices_.value(name); }
    // Notes for the person running the scenario (stderr), not screen text.
    const QStringList& notes() const { return notes_; }

    // The directives and keys a scenario may use, as --help prints them.
    static QString usage();

    // The longest a console may go on printing after one line before the
    // scenario is refused as stuck (simulated milliseconds).
    static constexpr qint64 kSettleLimitMs = 60LL * 60 * 1000;
    // The longest single @advance (simulated seconds).
    static constexpr double kAdvanceLimitSeconds = 30.0 * 24 * 60 * 60;

private:
    struct Session;

    void runLine(const QString& line);
    void add(const QStringList& args);
    void openConsole(const QStringList& args);
    void link(const QStringList& args);
    void advance(const QStringList& args);
    void set(const QStringList& args, const QString& rest);
    void ip(const QStringList& args);
    void port(const QStringList& args);
    // The one way a scenario gives a port its address, mask and gateway.
    void assignAddress(const QString& directive, Node* node, NodeInterface* iface, const QStringList& values);
    Address parseAddress(const QString& text, const QString& complaint) const;
    // @save FILE writes the whole network; @load FILE replaces it with the
    // network read from FILE, the names following their devices by type and id.
    void save(const QString& file, int type = XMLConstants::KV5_DOM_NETWORK_CONVERTER, bool agreed = false);
    void load(const QString& file);
    void assess(const QStringList& args);
    // The marks of @assess-mark, set on the template and then forgotten.
    void applyMarks(AssessmentCriteria& criteria);
    void log(const QStringList& args);
    // @monitor FILE: the packet monitor's text export of everything so far,
    // written to FILE and reported.
    void monitor(const QStringList& args);
    void logCheck(const QString& rest);
    // The topology editor's Copy, Paste, Delete and Undo on named devices.
    void editDirective(const QString& directive, const QStringList& args);
    void named(const QString& name, Node* device);
    // Moves the console on screen: only it hears the devices' telnet events.
    void show(Session* session);
    void typeLine(const QString& text);
    void typeKeys(const QString& spec);
    void typeChar(QChar c);
    void send(KeyEvent& e);
    void press(int keyCode, QChar ch, bool ctrl = false, bool shift = false);
    // Lets simulated time run while any console still prints paced output, and no further.
    void settle();
    bool consolesBusy() const;
    Session& current();
    Node* device(const QString& name) const;
    [[noreturn]] void fail(const QString& message) const;

    std::unique_ptr<ManualScheduler> scheduler_;
    // Listens to every network of the scenario, as the monitor window does.
    PacketMonitor monitor_;
    std::unique_ptr<Network> network_;
    QHash<QString, Node*> devices_;
    // In opening order; a session closed by a load keeps its screen, not its console.
    std::vector<std::unique_ptr<Session>> sessions_;
    Session* current_ = nullptr;
    // Cabling the network refused, reported after the screens.
    QStringList refusals_;
    // What @log and @logcheck found, in scenario order.
    // A report's text, or its spool file for a monitor report.
    struct Report {
        QString text;
        std::shared_ptr<QTemporaryFile> spool;
    };
    std::vector<Report> reports_;
    QStringList notes_;
    // The copied segment, and the last deletion with the names of its devices.
    std::unique_ptr<NetworkSegment> segment_;
    std::unique_ptr<RemovedDevices> removed_;
    QHash<const Node*, QString> removedNames_;
    // Marks waiting for the next @assess-generate.
    struct Mark {
        bool remove;
        QString device;
        QString text;
    };
    std::vector<Mark> marks_;
    int lineNo_ = 0;
};

}  // namespace kv::scenario
