/*
 * Shows one network on a canvas and keeps the pictures in step with the model. Devices and
 * attachments become child widgets listed in views_, with byNode_ as the lookup from device to
 * view, while cables are plain entries in connections_, keyed by the Connection's address.
 * Replacing the network runs through show(), which first empties the canvas with clearMeshdraft()
 * and then builds views for the new one; single views come and go through add() and remove().
 * Model events return through the nested listener, which sets hasChanges_ and asks for repaints.
 * Throughout, views stop listening and are deleted before the devices they show, and the console
 * window is looked after through console_.
 */
#include "client/topology/Meshdraft.h"

#include "client/topology/ConnectionPanel.h"
#include "client/console/ConsoleUI.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/TopologyWindow.h"
#include "client/topology/NetworkWindows.h"
#include "client/topology/NodeFactory.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/console/TerminalView.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/switch/Switch2950.h"
#include "network/topology/TopologyGeometry.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>

#include <typeinfo>

namespace kv {

namespace {

auto logger = logging::getLogger("Meshdraft");

QString tooltipFrame(const QString& body)
{
    return QStringLiteral("<html><table border='0c' cellpadding='5' cellspacing ='5'><tr><td>") + body
        + QStringLiteral("</td></tr></table></html>");
}

}  // namespace

// Every network event marks the drawing changed; port and device events repaint
// what shows their state, the address labels around the device's view and
// cables (nothing while they are not shown). One typed line changes ports and
// devices by the hundred: each device is repainted once, in the next paint.
class Meshdraft::MeshNetworkListener : public NetworkListener {
public:
    explicit MeshNetworkListener(Meshdraft& canvas) : canvas_(canvas) {}
    void portChanged(const NetworkEvent& event) override
    {
        canvas_.hasChanges_ = true;
        canvas_.damageDevice(event.getPort()->getNode());
    }
    void networkChanged(const NetworkEvent&) override { canvas_.hasChanges_ = true; }
    void deviceEvent(const NetworkEvent& event) override
    {
        KV_LOG_DEBUG(logger, event.toString());
        canvas_.hasChanges_ = true;
        // A change of one device can be confined to the area around its view; other device events
        // repaint the whole canvas.
        if (event.getType() == NetworkEvent::DEVICE_CHANGED)
            canvas_.damageDevice(event.getDevice());
        else
            canvas_.update();
    }

private:
    Meshdraft& canvas_;
};

// The canvas starts with an empty network of its own, so network_ can be used without a check from
// here on, until show() swaps in another.
Meshdraft::Meshdraft(TopologyWindow* frame) : meshFrame_(frame)
{
    displayHostnames_ = Resources::getInstance().getBoolean(QString(Resources::SHOW_HOSTNAMES));
    netListener_ = std::make_unique<MeshNetworkListener>(*this);
    ownedNetwork_ = std::make_unique<Network>();
    network_ = ownedNetwork_.get();
    resize(preferred_);
    setAutoFillBackground(false);
    applyBackground(getUserDefinedBackground());
    network_->addListener(netListener_.get());
    newConnectionPanel();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("cancelPendConn"));
    // Escape works while the canvas or one of its children has the focus; the click focus policy
    // set below is what lets the canvas itself get it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { cancelPendingConn(); });
    setFocusPolicy(Qt::ClickFocus);
}

Meshdraft::~Meshdraft()
{
    attachmentWorkers_.clear();
    // The console goes while views_ is still filled with live views: its closing notice leads to
    // consoleClosing(), which walks them to take the console mark away.
    if (console_)
        delete console_.data();
    // Views go before the devices they show, and stop listening first.
    const QList<QWidget*> views = views_;
    for (QWidget* w : views) {
        if (auto* view = dynamic_cast<DisplayableNode*>(w); view && network_)
            network_->removeListener(view);
    }
    // The lists are emptied before the views die, so nothing that runs during their destruction
    // finds a dangling pointer in them. The views are deleted by hand because QWidget would delete
    // its children only after the members, ownedNetwork_ among them, are gone.
    views_.clear();
    byNode_.clear();
    qDeleteAll(views);
    if (network_)
        network_->removeListener(netListener_.get());
}

// The stored user colour, or the default background when none is stored.
QColor Meshdraft::getUserDefinedBackground()
{
    const std::optional<Color> c = Resources::getInstance().getColor(QString(Resources::KV_USER_BACKGROUND_COLOR));
    if (!c)
        return getDefaultBackground();
    return QColor(c->red, c->green, c->blue);
}

namespace {
// One dialog function shared by all canvases, empty until setConnectorDialog() is called; until
// then openConnectorDialog() does nothing.
Meshdraft::ConnectorDialog& connectorDialog()
{
    static Meshdraft::ConnectorDialog dialog;
    return dialog;
}
}  // namespace

void Meshdraft::setConnectorDialog(ConnectorDialog dialog) { connectorDialog() = std::move(dialog); }

void Meshdraft::openConnectorDialog(Confluo& device, QWidget* owner, QPoint topLeft)
{
    if (connectorDialog())
        connectorDialog()(device, owner, topLeft);
}

// Replaces the panel that draws the cables and labels. It must lie above the views, so it is
// raised here, and addToContainer() stacks later views under it.
void Meshdraft::newConnectionPanel()
{
    delete connPanel_;
    connPanel_ = new ConnectionPanel(this);
    connPanel_->raise();
    connPanel_->show();
}

// ---- content ----

bool Meshdraft::add(std::unique_ptr<Network> network)
{
    // The raw pointer is read before the move empties the unique_ptr. If show() refuses, the
    // network passed in is destroyed with its parameter.
    Network* raw = network.get();
    return show(raw, std::move(network));
}

// The caller keeps ownership and must keep the network alive for as long as the canvas shows it.
bool Meshdraft::addBorrowed(Network* network) { return show(network, nullptr); }

// The shared pointer is stored only after show() succeeds, because show() itself moves
// sharedNetwork_ out to let go of the previous network. On refusal the previous one stays in
// place.
bool Meshdraft::addShared(std::shared_ptr<Network> network)
{
    std::shared_ptr<Network> keep = network;
    if (!show(network.get(), nullptr))
        return false;
    sharedNetwork_ = std::move(keep);
    return true;
}

bool Meshdraft::show(Network* network, std::unique_ptr<Network> owned)
{
    if (!network)
        return false;
    // Asked first, so that keeping the linked connector keeps the old network whole.
    if (!clearMeshdraft())
        return false;
    // The canvas stops listening to the old network while network_ still points to it, and joins
    // the new one only after the views are built, so that building them does not mark the drawing
    // changed.
    network_->removeListener(netListener_.get());
    changesSaved();
    NetworkWindows::replaceNetwork(network_, network);
    // The old owners are parked in locals so that assigning the members does not destroy the old
    // network in the middle of the switch. It dies at the end, when nothing here refers to it.
    std::unique_ptr<Network> old = std::move(ownedNetwork_);
    std::shared_ptr<Network> oldShared = std::move(sharedNetwork_);
    network_ = network;
    ownedNetwork_ = std::move(owned);
    setBackground();
    // All of it is repainted: the cables shown below need no region of their own.
    update();
    NodeFactory factory;
    for (Node* device : network_->getNodes()) {
        std::unique_ptr<DisplayableNode> made = factory.makeNode(device);
        // A device the factory has no view for stays in the network but is not shown.
        if (!made)
            continue;
        DisplayableNode* view = made.release();
        network_->addListener(view);
        const auto* node = dynamic_cast<const AbstractNode*>(device);
        DisplayableNode::setDisplayName(displayHostnames_, *view);
        // A device without a stored position is placed at (0, 0).
        const QPoint at = node && node->getPoint() ? *node->getPoint() : QPoint();
        // The stored dimension is the model's nominal size, not what the view draws.
        addToContainer(view);
        view->setBounds(QRect(at, view->sizeHint()));
        setViewTooltip(*view);
        // A cable between A and B can be met twice, once from each end. connections_ is keyed by
        // the cable's address, so the second visit replaces the first entry and one picture
        // remains.
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            if (port->getConnection())
                addConnection(port->getConnection());
        }
    }
    for (const Attachment& attachment : network_->getAttachments()) {
        auto* view = new DisplayableDocument(attachment);
        KV_LOG_DEBUG(logger, QStringLiteral("entry Component comp, boolean toNetwork)"));
        addToContainer(view);
        view->setGeometry(QRect(attachment.getPoint().value_or(QPoint()), view->sizeHint()));
    }
    setSelections({});
    // Runs after all views have their geometry, since the canvas grows to the union of their
    // rectangles.
    coverViews();
    update();
    network_->addListener(netListener_.get());
    if (meshFrame_ && meshFrame_->getMeshdraft() == this
        && Resources::getInstance().getBoolean(QString(Resources::AUTOSIZE_NETWORK))) {
        meshFrame_->widget().resize(getNetworkSize());
        meshFrame_->widget().show();
    }
    old.reset();
    return true;
}

// Common last step for views from show() and add(): it registers, stacks and shows the view but
// leaves placing to the caller. The explicit show() is needed because setParent() hides a widget.
void Meshdraft::addToContainer(QWidget* component)
{
    component->setParent(this);
    views_.append(component);
    if (auto* view = dynamic_cast<DisplayableNode*>(component))
        byNode_.insert(view->getNode(), view);
    if (connPanel_)
        component->stackUnder(connPanel_);
    component->show();
    if (auto* view = dynamic_cast<DisplayableNode*>(component); view && console_)
        console_->addToConsolesMenu(view->getNode());
    if (meshFrame_)
        meshFrame_->viewAdded(component);
}

// Takes a view made elsewhere, and its device if the view still owns it, then selects it alone.
// When it returns null, for a null component or a Confluo over the limit, the canvas has taken
// nothing and the component stays with the caller.
QWidget* Meshdraft::add(QWidget* component)
{
    if (!component)
        return nullptr;
    KV_LOG_DEBUG(logger, QStringLiteral("entry Component comp"));
    auto* view = dynamic_cast<DisplayableNode*>(component);
    if (view) {
        Node* device = view->getNode();
        // Checked before the view or its device is registered anywhere, so a refusal needs no
        // undoing. An owned device is not yet in the network and so is not part of the count.
        if (device->getModel() == NodeModel::Confluo
            && ApplicationManager::isDeviceLimitMet(true, getTypeCount(*device))) {
            showConfluoLimitMessage();
            return nullptr;
        }
        // The view listens before its device joins, so an event raised by the joining reaches it
        // too.
        network_->addListener(view);
        // Null when the view does not own its device; then the network's list is left as it is.
        if (std::unique_ptr<Node> owned = view->takeOwnedNode())
            network_->add(std::move(owned));
        DisplayableNode::setDisplayName(displayHostnames_, *view);
        view->setObjectName(QString());
        view->getName();
        setViewTooltip(*view);
    }
    // Reparenting moves a widget to (0, 0), so the position is read before addToContainer() and
    // given back to a device view afterwards.
    const QRect bounds = component->geometry();
    addToContainer(component);
    if (view)
        view->setBounds(QRect(bounds.topLeft(), view->sizeHint()));
    if (auto* selectable = dynamic_cast<Displayable*>(component))
        setSelections({selectable});
    // The unchecked cast relies on isSwitch2950Family() being true for Switch2950 and its
    // subclasses alone.
    if (view && view->getNode()->isSwitch2950Family())
        static_cast<Switch2950*>(view->getNode())->buildSpanningTree();
    return component;
}

// Takes a device off the canvas and out of the network, and hands both back as one: the returned
// view owns its device, so add() can later put the pair in again through takeOwnedNode(). A view
// that is not on this canvas gives null and changes nothing.
std::unique_ptr<DisplayableNode> Meshdraft::remove(DisplayableNode* view)
{
    if (!view || !views_.contains(view))
        return nullptr;
    Node* device = view->getNode();
    // The cable pictures are found through the device's ports, so they go before the device leaves
    // the network. Only the pictures are removed here; the ports are not touched.
    for (NodeInterface* port : device->getConnectedInterfaces())
        removeConnection(port->getConnection().get());
    network_->removeListener(view);
    if (console_)
        console_->removeFromConsolesMenus(device);
    view->adoptNode(network_->remove(device));
    views_.removeOne(view);
    byNode_.remove(device);
    // A removed view must leave the selection too, because the next setSelections() calls into
    // each view still listed.
    currentSelections_.removeAll(view);
    if (meshFrame_)
        meshFrame_->viewRemoved(view);
    view->closeDeviceBack();
    view->hide();
    // Left as a child, the view would be deleted by the canvas as well as by the returned pointer.
    view->setParent(nullptr);
    return std::unique_ptr<DisplayableNode>(view);
}

// Removes the attachment from the network with its view, which passes to the caller. hasChanges_
// is set by hand, as no event reports it.
std::unique_ptr<DisplayableDocument> Meshdraft::remove(DisplayableDocument* view)
{
    if (!view || !views_.contains(view))
        return nullptr;
    if (view->getAttachment())
        network_->remove(*view->getAttachment());
    views_.removeOne(view);
    currentSelections_.removeAll(view);
    view->hide();
    view->setParent(nullptr);
    hasChanges_ = true;
    return std::unique_ptr<DisplayableDocument>(view);
}

// The first view whose attachment has this full name, or null; views without an attachment are
// skipped.
DisplayableDocument* Meshdraft::getDisplayableDocument(const QString& fullName) const
{
    for (QWidget* w : views_) {
        auto* view = dynamic_cast<DisplayableDocument*>(w);
        if (view && view->getAttachment() && view->getAttachment()->getFullName() == fullName)
            return view;
    }
    return nullptr;
}

QList<DisplayableDocument*> Meshdraft::getDispDocuments() const
{
    QList<DisplayableDocument*> out;
    for (QWidget* w : views_) {
        if (auto* view = dynamic_cast<DisplayableDocument*>(w))
            out.append(view);
    }
    return out;
}

void Meshdraft::storeAttachment(const DisplayableDocument& view)
{
    if (view.getAttachment())
        network_->addAttachment(*view.getAttachment());
    // The network tells nobody of its attachments: the drawing changed all the same.
    hasChanges_ = true;
}

// Empties both the canvas and the network it shows, whoever owns that network. Returns false, with
// nothing touched, when the user chooses to keep a live Confluo connection.
bool Meshdraft::clearMeshdraft()
{
    if (auto* confluo = dynamic_cast<Confluo*>(network_->getConfluo()); confluo && confluo->isConnected()) {
        const int answer = PXDialog::showConfirmDialog(this, uiText(QStringLiteral("warningTitle")), PXDialog::MESSAGE_WARN,
                                                       uiText(QStringLiteral("warnconntonet")), PXDialog::OPTION_YES_NO);
        // The close box counts as No: the connection stays.
        if (answer == PXDialog::BUTTON_NO || answer == PXDialog::NO_VALUE)
            return false;
    }
    network_->stopAllTimers();
    network_->unregisterTelnetEventListenerFromAllDevices(nullptr);
    if (auto* confluo = dynamic_cast<Confluo*>(network_->getConfluo())) {
        // The far connector is looked up before disconnect() can drop the link that leads to it;
        // its network is then disconnected as well, so that neither side keeps half a link.
        Confluo* remote = confluo->getRemoteConfluo();
        network_->disconnect();
        if (remote && remote->getNetwork())
            remote->getNetwork()->disconnect();
    } else {
        network_->disconnect();
    }
    const QList<QWidget*> views = views_;
    for (QWidget* w : views) {
        if (auto* view = dynamic_cast<DisplayableNode*>(w)) {
            network_->removeListener(view);
            if (meshFrame_)
                meshFrame_->viewRemoved(view);
        }
    }
    views_.clear();
    byNode_.clear();
    currentSelections_.clear();
    // Closing the console ends in markConsoleDevice(), which by now walks an empty list and
    // touches no view.
    if (console_)
        delete console_.data();
    // Views refer to devices and connections_ refers to cables, so both go before
    // removeAllNodes().
    qDeleteAll(views);
    connections_.clear();
    network_->removeAllNodes();
    // Writes the current colour into the emptied network and into the user's settings. A network
    // shown next without a colour of its own therefore gets this one.
    changeBackgroundTo(background_);
    network_->clearAssessmentCriteria();
    network_->setSleuthixEnabled(true);
    // The pending cable is simply forgotten: its device has just left the network, so no port is
    // freed as cancelPendingConn() would do.
    connectionDragOn_ = false;
    pendingConnection_.reset();
    setMouseTracking(false);
    newConnectionPanel();
    update();
    setSelections({});
    // Cleared last, because the listener is still registered and the steps above may have set it.
    hasChanges_ = false;
    return true;
}

QList<DisplayableNode*> Meshdraft::getDispNodes() const
{
    QList<DisplayableNode*> out;
    out.reserve(views_.size());
    for (QWidget* w : views_) {
        if (auto* view = dynamic_cast<DisplayableNode*>(w))
            out.append(view);
    }
    return out;
}

// Looks by address first, then by equality, which walks all views. Null when the device is null or
// nothing matches.
DisplayableNode* Meshdraft::getDispNode(const Node* device) const
{
    if (!device)
        return nullptr;
    if (DisplayableNode* view = byNode_.value(device))
        return view;
    // An equal device (same type and id) that is another object: a copy.
    const auto* node = dynamic_cast<const AbstractNode*>(device);
    for (QWidget* w : views_) {
        auto* view = dynamic_cast<DisplayableNode*>(w);
        if (view && node && node->equals(view->getNode()))
            return view;
    }
    return nullptr;
}

// Compares exact dynamic types, so a subclass counts apart from its base. With two Confluo devices
// and one switch in the network, asking with a Confluo gives 2.
int Meshdraft::getTypeCount(const Node& device) const
{
    int n = 0;
    for (const Node* other : network_->getNodes()) {
        if (typeid(*other) == typeid(device))
            ++n;
    }
    return n;
}

// The message waits for the event loop, so add() has returned to its caller before the dialog
// opens. The guarded pointer covers a canvas deleted meanwhile.
void Meshdraft::showConfluoLimitMessage()
{
    QPointer<Meshdraft> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            PXDialog::showMessageDialog(self, uiText(QStringLiteral("informationTitle")), PXDialog::MESSAGE_ERROR,
                                        uiText(QStringLiteral("kovrel_confluoLimitMessage")), PXDialog::OPTION_OK);
    });
}

// Read-only is tested first, so in such a network a Confluo has no tooltip either. A device that
// is in no network counts as editable.
void Meshdraft::setViewTooltip(DisplayableNode& view)
{
    Network* network = view.getNode()->getNetwork();
    if (network && network->isReadOnly()) {
        view.setToolTip(QString());
        return;
    }
    if (auto* confluo = dynamic_cast<DisplayableConfluo*>(&view)) {
        view.setToolTip(DisplayableConfluo::statusTooltip(*confluo->getConfluo()));
        return;
    }
    view.setToolTip(tooltipFrame(uiText(QStringLiteral("small_node_tooltip1")) + QStringLiteral("<br>")
                                 + uiText(QStringLiteral("small_node_tooltip2"))));
}

// ---- cables ----

void Meshdraft::addConnection(const std::shared_ptr<Connection>& cable)
{
    if (!cable)
        return;
    // A cable shown anew may have been drawn elsewhere before.
    if (const auto before = connections_.constFind(cable.get()); before != connections_.constEnd())
        damageCable(*before);
    const auto shown = connections_.insert(cable.get(), DisplayableConnection(cable));
    damageCable(*shown);
}

// Forgets the picture, not the cable itself. A null or unknown cable is ignored, and the area is
// damaged first because the entry being erased holds its bounds.
void Meshdraft::removeConnection(const Connection* cable)
{
    const auto shown = connections_.constFind(cable);
    if (shown == connections_.constEnd())
        return;
    damageCable(*shown);
    connections_.erase(shown);
}

void Meshdraft::damageCable(const DisplayableConnection& cable)
{
    // The line appears or goes with its end labels; nothing else on the canvas changes.
    if (!isVisible())
        return;
    // The labels reach beyond the line, so its bounds grow on each side: a 40 by 20 area at (100,
    // 50) with a margin of 10 becomes 60 by 40 at (90, 40).
    const int margin = connPanel_ ? connPanel_->labelMargin() : 0;
    update(cable.bounds().adjusted(-margin, -margin, margin, margin));
}

void Meshdraft::updateNodeConnections(DisplayableNode& view)
{
    // Each cable picture keeps its own end positions, so they are refreshed from the device;
    // cables that are not shown are skipped.
    for (NodeInterface* port : view.getNode()->getConnectedInterfaces()) {
        auto it = connections_.find(port->getConnection().get());
        if (it != connections_.end())
            it->updateLocation(*view.getNode());
    }
}

// ---- selection ----

void Meshdraft::setSelections(const QList<Displayable*>& views)
{
    // Old views are deselected before new ones are selected, so a view in both lists ends up
    // selected. The old pointers must still be alive here, which is why views are taken out of
    // currentSelections_ when they leave.
    for (Displayable* v : currentSelections_)
        v->setNodeSelected(false);
    currentSelections_ = views;
    for (Displayable* v : currentSelections_)
        v->setNodeSelected(true);
    notifySelectionListeners();
}

void Meshdraft::addSelectionListener(SelectionListener* listener)
{
    if (listener && !selectionListeners_.contains(listener))
        selectionListeners_.append(listener);
}

void Meshdraft::removeSelectionListener(SelectionListener* listener) { selectionListeners_.removeAll(listener); }

void Meshdraft::notifySelectionListeners()
{
    // Walks a copy, so a listener may remove itself during the call. One removed by another
    // listener in the same round is still called and must therefore still exist.
    const QList<SelectionListener*> listeners = selectionListeners_;
    for (SelectionListener* l : listeners)
        l->selectionChanged(*this);
}

// ---- pending cable ----

void Meshdraft::setPendingConnection(std::shared_ptr<Connection> cable)
{
    // A cable starts the drag and null ends it. Mouse tracking is needed because the line follows
    // the pointer with no button held.
    pendingConnection_ = std::move(cable);
    connectionDragOn_ = pendingConnection_ != nullptr;
    setMouseTracking(connectionDragOn_);
    if (!connectionDragOn_) {
        mouseX_ = 0;
        mouseY_ = 0;
    }
}

void Meshdraft::cancelPendingConn()
{
    if (!pendingConnection_)
        return;
    // The local copy keeps the cable alive once the member is cleared. The source port is freed
    // only if it still holds this very cable, so one plugged in since is left alone.
    std::shared_ptr<Connection> cable = pendingConnection_;
    setPendingConnection(nullptr);
    if (NodeInterface* port = cable->getSourceInterface(); port && port->getConnection() == cable)
        port->removeConnection();
    update();
}

void Meshdraft::mouseMoveEvent(QMouseEvent* e)
{
    // Moves with a button down do not move the loose end.
    if (connectionDragOn_ && e->buttons() == Qt::NoButton) {
        mouseX_ = e->position().toPoint().x();
        mouseY_ = e->position().toPoint().y();
        update();
    }
    QWidget::mouseMoveEvent(e);
}

// ---- view settings ----

void Meshdraft::toggleDrawPorts()
{
    connPanel_->toggleDrawPorts();
    update();
}

void Meshdraft::toggleDrawAddresses()
{
    connPanel_->toggleDrawAddresses();
    update();
}

bool Meshdraft::getDrawPorts() const { return connPanel_->getDrawPorts(); }
bool Meshdraft::getDrawAddresses() const { return connPanel_->getDrawAddresses(); }
int Meshdraft::getLineThickness() const { return connPanel_->getLineThickness(); }

void Meshdraft::setLineThickness(int thickness)
{
    if (thickness == connPanel_->getLineThickness())
        return;
    connPanel_->setLineThickness(thickness);
    update();
}

// Relabels the device views except Confluo ones, then the console, and stores the choice, which
// the constructor reads for the next canvas.
void Meshdraft::toggleDisplayHostnames()
{
    KV_LOG_DEBUG(logger, QStringLiteral("displayHostnames was ") + (displayHostnames_ ? "true" : "false"));
    displayHostnames_ = !displayHostnames_;
    KV_LOG_DEBUG(logger, QStringLiteral("displayHostnames is now ") + (displayHostnames_ ? "true" : "false"));
    KV_LOG_DEBUG(logger, QStringLiteral("found %1 components").arg(views_.size() + 1));
    for (DisplayableNode* view : getDispNodes()) {
        if (dynamic_cast<DisplayableConfluo*>(view))
            continue;
        DisplayableNode::setDisplayName(displayHostnames_, *view);
        relabelConsoleEntries(*view);
        KV_LOG_DEBUG(logger, view->getName());
    }
    // The console window's entries and title follow.
    if (console_)
        console_->setDisplayHostnames(displayHostnames_);
    Resources::getInstance().add(QString(Resources::SHOW_HOSTNAMES),
                                 displayHostnames_ ? QStringLiteral("true") : QStringLiteral("false"), true);
}

void Meshdraft::relabelConsoleEntries(DisplayableNode& view)
{
    if (meshFrame_)
        meshFrame_->relabelConsoleEntries(view);
}

void Meshdraft::applyBackground(const QColor& colour)
{
    background_ = colour;
    update();
}

// The network's own colour wins; -1 means it has none, and the user's colour is used.
void Meshdraft::setBackground()
{
    const int rgb = network_->getBackgroundColorRGB();
    applyBackground(rgb != -1 ? QColor::fromRgb(QRgb(0xff000000u | unsigned(rgb))) : getUserDefinedBackground());
}

// Without a colour nothing is stored and the background is merely worked out again.
void Meshdraft::changeBackgroundTo(const std::optional<QColor>& colour)
{
    if (colour) {
        // The mask drops the alpha byte. Opaque white, 0xffffffff, would be -1 as an int and read
        // as "no colour" by setBackground(); masked, it is 16777215.
        const int rgb = int(colour->rgb() & 0xffffff);
        Resources::getInstance().add(QString(Resources::KV_USER_BACKGROUND_COLOR), Resources::getInstance().rgbToHex(rgb), true);
        network_->setBackgroundColorRGB(rgb);
    }
    setBackground();
}

// ---- size and printing ----

QSize Meshdraft::getNetworkSize() const
{
    // Measured from the positions stored in the model, not from the widgets; devices and
    // attachments without one do not count.
    QList<QPoint> points;
    for (DisplayableNode* view : getDispNodes()) {
        const auto* node = dynamic_cast<const AbstractNode*>(view->getNode());
        if (node && node->getPoint())
            points.append(*node->getPoint());
    }
    for (DisplayableDocument* view : getDispDocuments()) {
        if (view->getAttachment() && view->getAttachment()->getPoint())
            points.append(*view->getAttachment()->getPoint());
    }
    return topology::networkSize(points);
}

void Meshdraft::coverViews()
{
    // A network shown anew (a refreshed copy whose partner moved a device)
    // may reach past the canvas: the canvas grows to hold every view, so that
    // each can be scrolled to.
    QRect views;
    for (const QWidget* view : std::as_const(views_))
        views |= view->geometry();
    if (views.isNull())
        return;
    // QRect::right() is the last pixel inside, hence the 1: a view at x 900 that is 80 wide has
    // right() 979 and needs 980 pixels before the margin.
    const QSize needed(views.right() + 1 + VIEW_MARGIN, views.bottom() + 1 + VIEW_MARGIN);
    // The canvas grows but does not shrink, each side on its own: 800 by 600 with 980 by 400
    // needed becomes 980 by 600.
    if (preferred_.width() < needed.width() || preferred_.height() < needed.height())
        setPreferredSize(preferred_.expandedTo(needed));
}

void Meshdraft::setPreferredSize(QSize size)
{
    // The scroll pane shows the canvas at its preferred size.
    preferred_ = size;
    resize(size);
    updateGeometry();
}

// The whole drawing goes on page 0; for later pages 1 is returned and nothing is drawn.
int Meshdraft::print(QPainter& painter, int pageIndex)
{
    if (pageIndex > 0)
        return 1;
    printNetworkOn(painter);
    return 0;
}

void Meshdraft::printNetworkOn(QPainter& p)
{
    p.save();
    // The drawing starts at the corner of the clip area. Moving there before scaling keeps that
    // offset at full size: a view at (1000, 400) then prints 450 right of and 180 below the
    // corner.
    if (p.hasClipping())
        p.translate(p.clipBoundingRect().topLeft());
    p.scale(0.45, 0.45);
    const int h = QFontMetrics(p.font()).height();
    for (DisplayableNode* view : getDispNodes()) {
        const QRect b = view->geometry();
        p.setPen(Qt::black);
        // The name stands above the image: for a view at y 100 and a font height of 15, the
        // baseline is at 112 and the image starts at 118.
        p.drawText(QPoint(b.x(), b.y() + h - 3), view->getName());
        p.drawPixmap(QPoint(b.x(), b.y() + h + 3), view->getImage());
    }
    connPanel_->paintConnections(p, true);
    connPanel_->paintAddresses(p);
    p.restore();
}

void Meshdraft::damageDevice(const Node* device)
{
    // Of a device's and its ports' state the canvas shows only the address
    // labels: without them a change draws nothing new. With them, each
    // device is asked for once until the next paint, however often it changes.
    if (!isVisible() || !connPanel_ || !connPanel_->getDrawAddresses() || damagedDevices_.contains(device))
        return;
    // The set holds addresses merely as marks and does not follow them, so a device that goes away
    // before the next paint does no harm. One without a view repaints the whole canvas.
    damagedDevices_.insert(device);
    if (const DisplayableNode* view = byNode_.value(device))
        update(damageOf(*view));
    else
        update();
}

void Meshdraft::paintEvent(QPaintEvent* e)
{
    // Emptied as painting starts, so a change that comes afterwards asks for a new repaint.
    damagedDevices_.clear();
    QPainter p(this);
    p.fillRect(e->rect(), background_);
    if (pendingDeviceLoc_)
        p.drawPixmap(*pendingDeviceLoc_, pendingDevice_);
}

// Shows the image at the given point; without a point it is kept but not drawn.
void Meshdraft::setPendingDevice(const QPixmap& image, std::optional<QPoint> at)
{
    pendingDevice_ = image;
    pendingDeviceLoc_ = at;
    update();
}

// ---- consoles ----

void Meshdraft::openConsole(DisplayableNode& view)
{
    // A canvas has one console window at a time; when it is open, it switches to the device
    // instead of a second one opening.
    if (console_) {
        console_->showNode(view.getNode());
    } else {
        ConsoleUI* window = nullptr;
        try {
            window = new ConsoleUI(network_, view.getNode());
        } catch (const std::exception& e) {
            // A device without a console: nothing opens, the canvas stays usable.
            KV_LOG_ERROR(logger, QStringLiteral("Unable to open the console: ") + QString::fromUtf8(e.what()));
            return;
        }
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->setDisplayHostnames(displayHostnames_);
        // View > Meshdraft Screen brings this canvas's window forward.
        window->setTopologyWindowRaiser([self = QPointer<Meshdraft>(this)] {
            if (!self)
                return;
            if (auto* frame = dynamic_cast<PXFrame*>(self->window()))
                frame->getOnTop();
        });
        console_ = window;
        QPointer<Meshdraft> self(this);
        // Forgotten before its parts go: device events while it is torn down
        // must not reach a half-destroyed window.
        window->setClosingNotice([self, window] {
            if (self)
                self->consoleClosing(window);
        });
        // Only the current console's device carries the mark.
        window->setCurrentDeviceNotice([self](Node* device) {
            if (self)
                self->markConsoleDevice(device);
        });
        window->show();
        if (TerminalView* terminal = window->getConsoleView())
            terminal->setFocus();
    }
    markConsoleDevice(view.getNode());
}

// Sets or clears the mark on each device view, so an earlier one goes without being remembered;
// null clears them all.
void Meshdraft::markConsoleDevice(const Node* device)
{
    for (DisplayableNode* view : getDispNodes())
        view->setHasConsole(view->getNode() == device);
}

void Meshdraft::openConsole(const Node* device)
{
    if (DisplayableNode* view = getDispNode(device))
        openConsole(*view);
}

ConsoleUI* Meshdraft::getConsole() const { return console_.data(); }

void Meshdraft::consoleClosing(ConsoleUI* window)
{
    // A late notice from another window must not make the canvas forget its current console. If
    // console_ is already null, the marks are still cleared.
    if (window != console_.data() && console_)
        return;
    console_ = nullptr;
    markConsoleDevice(nullptr);
}

// Closes the console and cuts the network's links, including the far connector's network, as
// clearMeshdraft() does, but asks nothing and leaves views and devices in place.
void Meshdraft::prepareForDisposal()
{
    if (console_)
        delete console_.data();
    if (auto* confluo = dynamic_cast<Confluo*>(network_->getConfluo())) {
        Confluo* remote = confluo->getRemoteConfluo();
        network_->disconnect();
        if (remote && remote->getNetwork())
            remote->getNetwork()->disconnect();
    } else {
        network_->disconnect();
    }
}

}  // namespace kv
