/*
 * Draws one network device as a widget on the canvas and turns mouse input on it into canvas calls
 * or a back panel. The canvas is looked up through the parent widget at the moment of use, so a
 * view without one still paints but cannot drag or open anything. Geometry flows from the widget
 * to the device: moves, resizes and explicit bounds all end in storeBounds(). The panel comes from
 * one opener shared by all views, which must be installed before a right click has an effect. The
 * connector's view adds a status listener that swaps the picture and tooltip as the link changes.
 */
#include "client/topology/DisplayableNode.h"

#include "client/console/ConsoleUI.h"
#include "client/topology/ViewCanvas.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXFrame.h"
#include "network/Network.h"
#include "network/addr/IPConfig.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/topology/TopologyGeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

namespace {

// Label and selection colours: fixed colours of the toolkit's standard set.
const QColor kLabelColour(Qt::white);
const QColor kSelectionColour(Qt::yellow);

// Views keep a reference to their row, which works because the table has static storage. kindOf()
// returns the first row that matches a model.
const DeviceViewKind kKinds[] = {
    {NodeModel::Router2600, "DisplayableRouter2600", "2621router.png", "2621router_large.png", -54, -23},
    {NodeModel::Router3200, "DisplayableRouter3200", "3200router.png", "2621router_large.png", -54, -23},
    {NodeModel::Switch1900, "DisplayableSwitch1900", "1900switch.png", "1900switch_large.png", -50, -23},
    {NodeModel::Switch2950, "DisplayableSwitch2950", "2950switch.png", "2950switch_large.png", -50, -23},
    {NodeModel::Switch3550, "DisplayableSwitch3550", "3550switch.png", "3550switch_large.png", -50, -23},
    {NodeModel::Switch4000, "DisplayableSwitch4000", "4000switch_small.gif", "4000switch_large.gif", -50, -23},
    {NodeModel::Host, "DisplayableHost", "host.gif", "host_large.png", -25, -30},
    {NodeModel::WirelessHost, "DisplayableWirelessHost", "wirelesshost.png", "host_large.png", -25, -35},
    {NodeModel::Confluo, "DisplayableConfluo", "confluo_notconnected.png", "confluo_large.png", -25, -30},
};

// One opener for the whole program, built on first use and returned by reference, so the setter
// and openDeviceBack() share the same object.
DisplayableNode::BackPanelOpener& backPanelOpener()
{
    static DisplayableNode::BackPanelOpener opener;
    return opener;
}

// A type of " Host " with id "3" gives "Host 3"; without an id the result is the bare type, with
// no trailing blank.
QString trimmedTypeAndId(const Node& node)
{
    const QString type = node.getType().trimmed();
    return node.getId() ? type + QLatin1Char(' ') + *node.getId() : type;
}

// The port whose address a host's view shows.
const IPConfig* viewIpConfig(const Node& node)
{
    // Hosts keep their address on the E00 port, other models in the running configuration. Either
    // may be absent, hence the null result. The pointer leads into the device's own data, so use
    // it at once and do not store it.
    const NodeModel m = node.getModel();
    if (m == NodeModel::Host || m == NodeModel::WirelessHost) {
        const NodeInterface* port = node.getInterface(QString(EndHost::E00));
        return port ? &port->getIPConfig() : nullptr;
    }
    Config* config = node.getRunningConfig();
    return config ? &config->getIPConfig() : nullptr;
}

}  // namespace

// Null means that the table has no row for the model. The connector's constructor dereferences the
// result directly and so relies on the Confluo row staying in the table.
const DeviceViewKind* DisplayableNode::kindOf(NodeModel model)
{
    for (const DeviceViewKind& k : kKinds) {
        if (k.model == model)
            return &k;
    }
    return nullptr;
}

// The node must not be null: its type and id are read here. With `owned` set, both pointers refer
// to the same device and the view destroys it unless takeOwnedNode() hands it on.
DisplayableNode::DisplayableNode(const DeviceViewKind& kind, Node* node, std::unique_ptr<Node> owned)
    : kind_(kind), node_(node), owned_(std::move(owned))
{
    setFocusPolicy(Qt::NoFocus);
    // A right click on a view opens its back panel, never the canvas's popup.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_NoSystemBackground);
    // The label's colour is the view's foreground: white on the canvas; the palette sets its own.
    QPalette labelColours = palette();
    labelColours.setColor(QPalette::WindowText, kLabelColour);
    setPalette(labelColours);
    // Picture and text come before resize(), since sizeHint() measures both. The virtual image
    // name resolves to the base version here, because a derived part does not exist yet.
    refreshImage();
    setText(trimmedTypeAndId(*node_));
    setObjectName(text());
    setToolTip(QLatin1Char(' ') + uiText(QStringLiteral("drag_drop_tooltip")));
    resize(sizeHint());
}

DisplayableNode::~DisplayableNode()
{
    // The guarded pointer turns null when the panel has been destroyed elsewhere, so a panel is
    // not deleted twice.
    if (largeDevice_)
        delete largeDevice_.data();
}

void DisplayableNode::refreshImage()
{
    image_ = kv::getImage(getSmallImageName());
    setIcon(QIcon(image_));
    update();
}

QPixmap DisplayableNode::getImage() const { return kv::getImage(getSmallImageName()); }

std::optional<Address> DisplayableNode::getIpAddress() const
{
    const IPConfig* config = viewIpConfig(*node_);
    return config ? config->getIPAddress() : std::nullopt;
}

std::optional<Address> DisplayableNode::getSubnetMask() const
{
    const IPConfig* config = viewIpConfig(*node_);
    return config ? config->getSubnetMask() : std::nullopt;
}

// Takes ownership only of the very device this view shows. Another device is refused and destroyed
// with the parameter; a null argument leaves the present ownership as it is.
void DisplayableNode::adoptNode(std::unique_ptr<Node> node)
{
    if (node && node.get() == node_)
        owned_ = std::move(node);
}

void DisplayableNode::setNodeSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void DisplayableNode::setHasConsole(bool open)
{
    hasConsoleOpen_ = open;
    update();
}

// The name is fixed at construction and does not follow the label, so a view showing a host name
// still answers with its type and id.
QString DisplayableNode::getName()
{
    if (objectName().isEmpty())
        setObjectName(trimmedTypeAndId(*node_));
    return objectName();
}

QSize DisplayableNode::labelSize() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()), fm.height());
}

// A label 120 pixels wide in a view 75 wide is cut and ends in an ellipsis; one of exactly 75 is
// shown whole.
QString DisplayableNode::shownLabel() const
{
    return labelSize().width() <= width() ? text() : QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width());
}

QSize DisplayableNode::sizeHint() const
{
    return topology::viewSize(image_.size(), labelSize(), kind_.model == NodeModel::Confluo);
}

QRect DisplayableNode::labelRect() const { return topology::viewLabelRect(size(), labelSize()); }

QRect DisplayableNode::imageRect() const { return topology::viewImageRect(size(), image_.size(), labelSize()); }

// Width and height are raised separately: with a size hint of 60 x 70, a request for 40 x 80 gives
// 60 x 80.
void DisplayableNode::setBounds(const QRect& bounds)
{
    // Never smaller than the label and picture it draws.
    setGeometry(QRect(bounds.topLeft(), bounds.size().expandedTo(sizeHint())));
    // Qt delays move and resize events for a hidden widget and sends none for unchanged geometry,
    // so the device is updated here directly.
    storeBounds();
}

void DisplayableNode::storeBounds()
{
    if (auto* node = dynamic_cast<AbstractNode*>(node_)) {
        node->setPoint(geometry().topLeft());
        node->setDimension(geometry().size());
    }
}

void DisplayableNode::moveEvent(QMoveEvent* e)
{
    QAbstractButton::moveEvent(e);
    storeBounds();
}

void DisplayableNode::resizeEvent(QResizeEvent* e)
{
    QAbstractButton::resizeEvent(e);
    storeBounds();
}

// A host name of blanks falls back to type and id, but an accepted name is shown untrimmed. The
// bounds are not changed here, so a long name may have to be shortened when painted.
void DisplayableNode::setDisplayName(bool showHostnames, DisplayableNode& view)
{
    QString label = trimmedTypeAndId(*view.node_);
    if (showHostnames) {
        if (Config* config = view.node_->getRunningConfig()) {
            const std::optional<QString> host = config->getString(QString(Node::HOSTNAME));
            if (host && !host->trimmed().isEmpty())
                label = *host;
        }
    }
    view.setText(label);
}

int DisplayableNode::getConnectionYOffset(const Node& device, const Connection& cable)
{
    return topology::connectionY(device, cable.isSerial());
}

// Null while the view has no parent, as during construction, or sits in some other widget; callers
// have to check.
ViewCanvas* DisplayableNode::canvas() const { return dynamic_cast<ViewCanvas*>(parentWidget()); }

void DisplayableNode::setBackPanelOpener(BackPanelOpener opener) { backPanelOpener() = std::move(opener); }

void DisplayableNode::openDeviceBack()
{
    ViewCanvas* c = canvas();
    if (largeDevice_ || !c || !backPanelOpener())
        return;
    // The opener may return null; the view then stays visible. Otherwise it is hidden until
    // backPanelClosed() shows it again.
    largeDevice_ = backPanelOpener()(*this, c->meshdraft());
    if (largeDevice_)
        hide();
}

void DisplayableNode::closeDeviceBack()
{
    if (!largeDevice_)
        return;
    QWidget* panel = largeDevice_.data();
    // Forgotten before hide(), so code that runs as a result finds no open panel. Deletion waits
    // for the event loop, as the call may come from one of the panel's own handlers. The view
    // itself is not shown again here.
    largeDevice_ = nullptr;
    panel->hide();
    panel->deleteLater();
}

void DisplayableNode::backPanelClosed()
{
    largeDevice_ = nullptr;
    show();
    if (ViewCanvas* c = canvas())
        c->widget().update();
}

void DisplayableNode::deviceEvent(const NetworkEvent& event)
{
    // Every view hears every device's events, a line's hundreds of them: the
    // device is compared before the canvas is looked up.
    if (event.getDevice() != node_)
        return;
    ViewCanvas* c = canvas();
    if (!c)
        return;
    // The label is renewed first, so the canvas receives the view with its new text.
    setDisplayName(c->getDisplayHostnames(), *this);
    c->relabelConsoleEntries(*this);
    if (ConsoleUI* console = c->getConsole())
        console->relabel(node_);
}

void DisplayableNode::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ViewCanvas* shownOn = canvas();
    p.setPen(shownOn ? shownOn->labelColour() : palette().color(QPalette::WindowText));
    p.setFont(font());
    // A label wider than the view (a long host name) keeps its start.
    const QString shown = shownLabel();
    // labelRect() is computed for the full label, so a shortened one is centred over the whole
    // width at the top instead.
    p.drawText(shown == text() ? labelRect() : QRect(0, 0, width(), labelSize().height()), Qt::AlignCenter, shown);
    p.drawPixmap(imageRect().topLeft(), image_);
    if (selected_) {
        p.setPen(QPen(kSelectionColour, 1));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's size: in a 75 x 75 view the
        // adjusted 74 x 74 puts the far lines on pixel 74, the last visible one.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasConsoleOpen_) {
        // Loaded when a console mark is first painted, then shared by all views.
        static const QPixmap mark = kv::getImage(QStringLiteral("consoleindicator.gif"));
        p.drawPixmap(width() - 12, 2, mark);
    }
}

// The base handler is not called, so the button's own pressed state and clicked signal play no
// part. Accepting the event keeps it from also reaching the canvas as a press on empty ground.
void DisplayableNode::mousePressEvent(QMouseEvent* e)
{
    dragged_ = false;
    if (ViewCanvas* c = canvas())
        c->viewPressed(*this, e);
    e->accept();
}

void DisplayableNode::mouseMoveEvent(QMouseEvent* e)
{
    ViewCanvas* c = canvas();
    if (!c || e->buttons() == Qt::NoButton) {
        e->ignore();
        return;
    }
    // The flag stays set until the next press or release, so one move that dragView() reports as a
    // drag is enough to stop the release from counting as a click.
    if (c->dragView(*this, e->position().toPoint(), e->buttons() & Qt::RightButton))
        dragged_ = true;
}

void DisplayableNode::mouseReleaseEvent(QMouseEvent* e)
{
    // A right click that did not drag opens the back panel.
    const bool click = !dragged_ && rect().contains(e->position().toPoint());
    dragged_ = false;
    if (click && e->button() == Qt::RightButton) {
        // A device outside any network may open its panel; only a read-only network forbids it.
        Network* network = node_->getNetwork();
        if (!network || !network->isReadOnly())
            openDeviceBack();
    }
    e->accept();
}

void DisplayableNode::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (ViewCanvas* c = canvas())
            c->viewDoubleClicked(*this);
    }
    e->accept();
}

void DisplayableNode::enterEvent(QEnterEvent* e)
{
    setCursor(Qt::PointingHandCursor);
    QAbstractButton::enterEvent(e);
}

void DisplayableNode::leaveEvent(QEvent* e)
{
    unsetCursor();
    QAbstractButton::leaveEvent(e);
}

// ---- the connector's view ----

DisplayableConfluo::DisplayableConfluo(Confluo* confluo, std::unique_ptr<Node> owned)
    : DisplayableNode(*kindOf(NodeModel::Confluo), confluo, std::move(owned)), confluo_(confluo)
{
    // In a read-only network the view does not subscribe. The flag records what was done here, so
    // the destructor undoes exactly that even if the network's state has changed since.
    Network* network = confluo_->getNetwork();
    if (!network || !network->isReadOnly()) {
        confluo_->createListeners();
        confluo_->addActionListener(this);
        listening_ = true;
    }
    // Repeated because the base constructor could not reach this class's image name.
    refreshImage();
    resize(topology::CONFLUO_VIEW_SIZE);
}

DisplayableConfluo::~DisplayableConfluo()
{
    // Runs before the base class releases an owned device, so the connector still exists at this
    // point.
    if (listening_)
        confluo_->removeActionListener(this);
}

// A read-only network shows the connected picture whatever the link state is.
QString DisplayableConfluo::getSmallImageName() const
{
    Network* network = getNode()->getNetwork();
    const bool linked = isConnected_ || (network && network->isReadOnly());
    return linked ? QStringLiteral("confluo_connected.png") : QStringLiteral("confluo_notconnected.png");
}

QString DisplayableConfluo::statusTooltip(const Confluo& confluo)
{
    return QStringLiteral("<html><table border='0c' cellpadding='5' cellspacing ='5'><tr><td>")
        + confluo.getConnectionStatus().value_or(QStringLiteral("Not linked to any network")) + QStringLiteral("<br>")
        + uiText(QStringLiteral("small_node_tooltip1")) + QStringLiteral("</td></tr></table></html>");
}

void DisplayableConfluo::statusChanged(Confluo&, int, const QString&)
{
    Network* network = confluo_->getNetwork();
    if (network && network->isReadOnly()) {
        update();
        return;
    }
    // Set before refreshImage(), which picks the picture from this flag. The state is read from
    // the connector, not from the event's arguments.
    isConnected_ = confluo_->isConnected();
    setToolTip(statusTooltip(*confluo_));
    refreshImage();
}

}  // namespace kv
