#pragma once

#include "network/device/TelnetSession.h"

#include <map>
#include <QRecursiveMutex>
#include <QString>

#include <memory>
#include <vector>

namespace kv {

class ConsoleController;
class ConsoleView;
class Network;
class Node;

// The sessions of one console: the primary session of the console's own
// device and the telnet sessions stacked on it, keyed by nesting level and
// session id. It owns every controller it holds.
class ControllerMap {
public:
    ControllerMap(ConsoleView* view, std::unique_ptr<ConsoleController> primary);
    ~ControllerMap();
    ControllerMap(const ControllerMap&) = delete;
    ControllerMap& operator=(const ControllerMap&) = delete;

    // The primary controller at level 0, else the one under (level, id); none
    // when nothing is stored there.
    ConsoleController* getController() const;
    ConsoleController* getController(int level, int id) const;
    // Stores the controller and makes `id` current; the level stays.
    void addController(int level, int id, std::unique_ptr<ConsoleController> controller);
    void addController(int id, std::unique_ptr<ConsoleController> controller);
    // Hands back what was stored under the key, if anything.
    std::unique_ptr<ConsoleController> removeController(int level, int id);
    std::unique_ptr<ConsoleController> removeController(int id);
    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    ConsoleView* getView() const { return view_; }
    ConsoleController* getPrimaryController() const { return primary_.get(); }
    QString toString() const;

private:
    ConsoleView* view_;
    std::unique_ptr<ConsoleController> primary_;
    std::map<int, std::map<int, std::unique_ptr<ConsoleController>>> map_;
    int level_ = 0;
    int id_ = -1;
};

// One console: its view, its sessions, and what it does when the devices
// report telnet sessions opened, switched, exited or disconnected.
class Console : public TelnetEventListener {
public:
    // Takes the primary session's controller and hands it the view.
    Console(ConsoleView* view, std::unique_ptr<ConsoleController> primary);
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The session controller for a device by its model; none (logged) for a
    // device that has no console.
    static std::unique_ptr<ConsoleController> createController(Node* device);

    void telnet(const TelnetEvent& event) override;
    void switchSession(const TelnetEvent& event) override;
    void exit(const TelnetEvent& event) override;
    void disconnect(const TelnetEvent& event) override;

    ConsoleController* getController() const;
    ConsoleView* getView() const { return map_->getView(); }
    Node* getPrimaryNode() const;
    Network* getNetwork() const;
    QString getName() const { return name_; }
    // The current session's device as its canvas view names it.
    QString getName(bool showHostnames) const;
    const ControllerMap& getControllerMap() const { return *map_; }
    QString toString() const;

private:
    // Gives the view to the map's current controller.
    void handOverView();
    // A session that has just ended may still be running its last command:
    // it is destroyed only once no call of it can be on the stack.
    void retire(std::unique_ptr<ConsoleController> controller);
    // Events concern the device of the current session; others are not ours.
    bool concernsCurrentSession(const TelnetEvent& event, const char* what) const;

    mutable QRecursiveMutex mutex_;
    std::unique_ptr<ControllerMap> map_;
    std::vector<std::unique_ptr<ConsoleController>> retired_;
    QString name_;
};

}  // namespace kv
