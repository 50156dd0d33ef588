/*
 * Turns the telnet events of devices into changes of which session controller holds the console's
 * view. The map's level and id pick the current controller: opening a session goes one level
 * deeper, switching moves up or down and leaves the controllers stored, and exiting or
 * disconnecting takes a controller out. The four event handlers work under one mutex and first
 * check that the event concerns the current session's device. A controller that was taken out
 * waits in retired_ until the next telnet event, because its own code may still be running.
 */
#include "console/Console.h"

#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "console/DeviceConsoleControllers.h"
#include "commands/DeviceSettings.h"
#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"
#include "util/Logging.h"

namespace kv {

namespace {

auto mapLogger = logging::getLogger("ControllerMap");
auto consoleLogger = logging::getLogger("Console");

QString describe(const ConsoleController* c)
{
    return c ? QStringLiteral("ConsoleController [ name=") + c->getName() + QStringLiteral(", parent=")
            + QString::number(c->getParent()) + QStringLiteral(" ]")
             : QStringLiteral("null");
}

QString describe(const TelnetEvent& e)
{
    return QStringLiteral("TelnetEvent [ type=") + QString::number(e.getType()) + QStringLiteral(", device=")
        + (e.getDevice() ? e.getDevice()->getName() : QStringLiteral("null")) + QStringLiteral(", destination=")
        + (e.getDestination() ? e.getDestination()->getName() : QStringLiteral("null"))
        + QStringLiteral(", session=") + QString::number(e.getSession()) + QStringLiteral(" ]");
}

QString deviceName(const Node* node)
{
    if (!node)
        return QStringLiteral("null");
    return node->getType().trimmed() + QLatin1Char(' ') + node->getId().value_or(QStringLiteral("null"));
}

}  // namespace

// --- ControllerMap --------------------------------------------------------------------

ControllerMap::ControllerMap(ConsoleView* view, std::unique_ptr<ConsoleController> primary)
    : view_(view), primary_(std::move(primary))
{
    KV_LOG_DEBUG(mapLogger, "entry");
}

ControllerMap::~ControllerMap() = default;

ConsoleController* ControllerMap::getController() const
{
    // The id plays no part at level 0, so the parent id -1 that a first-level session restores
    // still leads to the primary controller.
    if (level_ == 0)
        return primary_.get();
    return getController(level_, id_);
}

ConsoleController* ControllerMap::getController(int level, int id) const
{
    // Looking up with find instead of operator[] keeps a miss from adding an empty level to the
    // map.
    const auto levelIt = map_.find(level);
    if (levelIt == map_.end())
        return nullptr;
    const auto it = levelIt->second.find(id);
    return it == levelIt->second.end() ? nullptr : it->second.get();
}

void ControllerMap::addController(int level, int id, std::unique_ptr<ConsoleController> controller)
{
    // Storing under a key already in use destroys the controller that was there.
    map_[level][id] = std::move(controller);
    id_ = id;
}

void ControllerMap::addController(int id, std::unique_ptr<ConsoleController> controller)
{
    addController(level_, id, std::move(controller));
}

std::unique_ptr<ConsoleController> ControllerMap::removeController(int level, int id)
{
    const auto levelIt = map_.find(level);
    if (levelIt == map_.end())
        return nullptr;
    const auto it = levelIt->second.find(id);
    if (it == levelIt->second.end())
        return nullptr;
    // Ownership moves out before the erase, so the erase destroys an empty pointer and the
    // controller lives on with the caller.
    std::unique_ptr<ConsoleController> removed = std::move(it->second);
    levelIt->second.erase(it);
    // A level goes together with its last session, so no empty level stays behind after a removal.
    if (levelIt->second.empty())
        map_.erase(levelIt);
    return removed;
}

std::unique_ptr<ConsoleController> ControllerMap::removeController(int id) { return removeController(level_, id); }

QString ControllerMap::toString() const
{
    QString text = QStringLiteral("ControllerMap [ primary=") + describe(primary_.get())
        + QStringLiteral(", current=") + describe(getController()) + QStringLiteral(", level=")
        + QString::number(level_) + QStringLiteral(", id=") + QString::number(id_) + QStringLiteral(", map={");
    bool first = true;
    for (const auto& [level, sessions] : map_) {
        for (const auto& [id, controller] : sessions) {
            // Each session prints as level, slash, id and controller, so session 0 on the first
            // level begins with "1/0=".
            text += (first ? QString() : QStringLiteral(", ")) + QString::number(level) + QLatin1Char('/')
                + QString::number(id) + QLatin1Char('=') + describe(controller.get());
            first = false;
        }
    }
    return text + QStringLiteral("} ]");
}

// --- Console -------------------------------------------------------------------------------

Console::Console(ConsoleView* view, std::unique_ptr<ConsoleController> primary)
{
    // The raw pointer is taken before the move empties `primary`; it stays valid because the map
    // then owns the same object.
    ConsoleController* c = primary.get();
    name_ = deviceName(c ? c->getNode() : nullptr);
    map_ = std::make_unique<ControllerMap>(view, std::move(primary));
    if (c) {
        c->setConsole(this);
        c->setConsoleView(view);
        if (view)
            view->setController(c);
    }
    KV_LOG_DEBUG(consoleLogger, "entry");
}

// Detaches the view while the map and its controllers still exist, since members are destroyed
// after this body has run.
Console::~Console()
{
    // The view outlives no controller of ours.
    if (ConsoleView* view = map_->getView())
        view->setController(nullptr);
}

std::unique_ptr<ConsoleController> Console::createController(Node* device)
{
    if (device) {
        switch (device->getModel()) {
        case NodeModel::Router2600:
        case NodeModel::Router3200:
        case NodeModel::OtherRouter:
            return std::make_unique<RouterConsoleController>(device);
        case NodeModel::Switch1900:
            return std::make_unique<Switch1900ConsoleController>(device);
        case NodeModel::Switch3550:
            return std::make_unique<Switch3550ConsoleController>(device);
        case NodeModel::Switch2950:
            return std::make_unique<Switch2950ConsoleController>(device);
        case NodeModel::Switch4000:
            return std::make_unique<Switch4000ConsoleController>(device);
        case NodeModel::Host:
        case NodeModel::WirelessHost:
            return std::make_unique<HostConsoleController>(device);
        // These models leave the switch and share the warning and the null result with a null
        // device.
        case NodeModel::Confluo:
        case NodeModel::Other:
            break;
        }
    }
    KV_LOG_WARN(consoleLogger, QStringLiteral("Unable to create controller for device ") + deviceName(device));
    return nullptr;
}

bool Console::concernsCurrentSession(const TelnetEvent& event, const char* what) const
{
    // Without a current controller the event is refused too, which is why the handlers may use
    // getController() unchecked once this has returned true.
    const ConsoleController* current = map_->getController();
    if (current && current->getNode() == event.getDevice())
        return true;
    KV_LOG_DEBUG(consoleLogger, QString::fromLatin1(what) + QStringLiteral(" ignored: not the current session's device"));
    return false;
}

void Console::telnet(const TelnetEvent& e)
{
    QMutexLocker lock(&mutex_);
    KV_LOG_DEBUG(consoleLogger, describe(e));
    // Opening a session runs in the current session, never in a retired one.
    retired_.clear();
    if (!concernsCurrentSession(e, "telnet"))
        return;
    // Created before the map is touched: for a destination without a console the level and the
    // current session stay as they are.
    std::unique_ptr<ConsoleController> c = createController(e.getDestination());
    if (!c)
        return;
    c->setConsole(this);
    KV_LOG_DEBUG(consoleLogger, "CONTROLLER is NOT NULL");
    // The parent id must be read before addController makes the new session's id current.
    c->setParent(map_->getId());
    c->getModeContext().setTelnet(true);
    KV_LOG_DEBUG(consoleLogger, QStringLiteral("before updating level=") + QString::number(map_->getLevel())
                                    + QStringLiteral("  currentControllerId=") + QString::number(map_->getId()));
    const auto* from = dynamic_cast<const AbstractNode*>(e.getDevice());
    // The key is one below what getLastId() reports, so a last id of 3 stores the session under 2.
    // Later switch and disconnect events have to carry that same number to find it.
    const int session = from ? from->getTelnetSessions().getLastId() - 1 : -1;
    // The level is raised first because the controller is stored under getLevel(). From level 0
    // with id -1, a session 0 ends up under (1, 0) with parent -1.
    map_->setLevel(map_->getLevel() + 1);
    map_->addController(map_->getLevel(), session, std::move(c));
    KV_LOG_DEBUG(consoleLogger, QStringLiteral("after updating level=") + QString::number(map_->getLevel())
                                    + QStringLiteral("  currentControllerId=") + QString::number(map_->getId()));
    handOverView();
}

void Console::switchSession(const TelnetEvent& e)
{
    QMutexLocker lock(&mutex_);
    KV_LOG_DEBUG(consoleLogger, describe(e));
    if (!concernsCurrentSession(e, "switchSession"))
        return;
    const int s = e.getSession();
    KV_LOG_INFO(consoleLogger, QStringLiteral("session is ") + QString::number(s));
    if (s < 0) {
        KV_LOG_INFO(consoleLogger, "back to parent");
        if (map_->getLevel() == 0)
            return;
        // Level and id together select the controller, so its parent id is read before either
        // changes. The controller stays in the map, ready to be resumed.
        const int parent = map_->getController()->getParent();
        map_->setLevel(map_->getLevel() - 1);
        map_->setId(parent);
    } else {
        KV_LOG_INFO(consoleLogger, "into open session");
        // A session the device reports open but this console never opened
        // (opened before the console listened) cannot take the view.
        if (!map_->getController(map_->getLevel() + 1, s)) {
            KV_LOG_WARN(consoleLogger, QStringLiteral("no session ") + QString::number(s)
                                           + QStringLiteral(" to resume: ") + map_->toString());
            return;
        }
        // Sessions opened from the current one sit one level deeper, which is where the check
        // above looked as well.
        map_->setLevel(map_->getLevel() + 1);
        map_->setId(s);
    }
    handOverView();
}

void Console::exit(const TelnetEvent& e)
{
    QMutexLocker lock(&mutex_);
    KV_LOG_DEBUG(consoleLogger, describe(e));
    KV_LOG_DEBUG(consoleLogger, QStringLiteral("ENTRY ") + map_->toString());
    if (map_->getLevel() == 0 || !concernsCurrentSession(e, "exit"))
        return;
    const int parent = map_->getController()->getParent();
    // Removal uses the current level and id, so it comes before both are set back to the parent's.
    retire(map_->removeController(map_->getLevel(), map_->getId()));
    map_->setLevel(map_->getLevel() - 1);
    map_->setId(parent);
    handOverView();
    KV_LOG_DEBUG(consoleLogger, QStringLiteral("EXIT ") + map_->toString());
}

void Console::disconnect(const TelnetEvent& e)
{
    QMutexLocker lock(&mutex_);
    KV_LOG_DEBUG(consoleLogger, describe(e));
    if (!concernsCurrentSession(e, "disconnect"))
        return;
    KV_LOG_INFO(consoleLogger, QStringLiteral("session is ") + QString::number(e.getSession()));
    // The session to drop lies one level below the current one, so the current session and the
    // view do not change. An unknown id yields null, which retire ignores.
    retire(map_->removeController(map_->getLevel() + 1, e.getSession()));
}

void Console::handOverView()
{
    // When nothing is stored at the current position, the view keeps the controller it had.
    ConsoleController* c = map_->getController();
    ConsoleView* view = map_->getView();
    if (c) {
        c->setConsoleView(view);
        if (view)
            view->setController(c);
    }
    KV_LOG_DEBUG(consoleLogger, map_->toString());
}

void Console::retire(std::unique_ptr<ConsoleController> controller)
{
    if (controller)
        retired_.push_back(std::move(controller));
}

ConsoleController* Console::getController() const
{
    // The mutex is recursive, so code that an event handler calls on the same thread can ask for
    // the controller without blocking itself.
    QMutexLocker lock(&mutex_);
    return map_->getController();
}

Node* Console::getPrimaryNode() const
{
    // Takes no lock: the primary controller is set at construction and no method of the map
    // replaces it.
    const ConsoleController* primary = map_->getPrimaryController();
    return primary ? primary->getNode() : nullptr;
}

Network* Console::getNetwork() const
{
    const Node* node = getPrimaryNode();
    return node ? node->getNetwork() : nullptr;
}

QString Console::getName(bool showHostnames) const
{
    // Follows the current session, while the name without a parameter was fixed from the primary
    // device at construction. A host name of blanks counts as missing and gives way to type and
    // id.
    const ConsoleController* c = getController();
    const Node* node = c ? c->getNode() : nullptr;
    if (showHostnames) {
        const auto host = DeviceSettings::text(node, QStringLiteral("HOSTNAME"));
        if (host && !host->trimmed().isEmpty())
            return *host;
    }
    return deviceName(node);
}

QString Console::toString() const
{
    return QStringLiteral("Console [ name=") + name_
        + (map_ ? QStringLiteral(", controllerMap=") + map_->toString() : QStringLiteral(", controllerMap=NULL"))
        + QStringLiteral(" ]");
}

}  // namespace kv
