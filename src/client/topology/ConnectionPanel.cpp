/*
 * Draws the cables of a topology canvas with their labels, and keeps the three display settings in
 * step with the stored resources. A repaint runs in a fixed order: cables with their end labels
 * first, then the line of a pending cable, then the device addresses. The region being repainted
 * is held in a member for the length of that pass, so both label passes can skip what lies far
 * from it. The two paint passes also take a painter from outside, and then that region is empty
 * and skips nothing.
 */
#include "client/topology/ConnectionPanel.h"

#include "client/topology/DisplayableNode.h"
#include "client/topology/ViewCanvas.h"
#include "network/Network.h"
#include "network/addr/IPConfig.h"
#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/topology/TopologyGeometry.h"
#include "util/Resources.h"

#include <QPaintEvent>
#include <QPainter>

namespace kv {

namespace {

QColor toQColor(const std::optional<Color>& c)
{
    return c ? QColor(c->red, c->green, c->blue) : QColor(Qt::black);
}

QString addressText(const std::optional<Address>& address, const std::optional<Address>& mask)
{
    if (!address)
        return QString();
    return address->toString() + QLatin1Char('/') + (mask ? QString::number(mask->getShorthand()) : QStringLiteral("?"));
}

}  // namespace

ConnectionPanel::ConnectionPanel(ViewCanvas* canvas) : QWidget(&canvas->widget()), canvas_(canvas)
{
    Resources& r = Resources::getInstance();
    drawPorts_ = r.getBoolean(QString(Resources::SHOW_PORTS));
    drawAddresses_ = r.getBoolean(QString(Resources::SHOW_IPS));
    lineThickness_ = r.getInt(QString(Resources::CONN_THICKNESS));
    // The panel covers the views, so mouse events must pass through it to reach them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Starting at (0, 0) of the parent keeps panel coordinates equal to canvas coordinates, so
    // cable points and view geometry are drawn without translation.
    setGeometry(QRect(QPoint(0, 0), topology::CANVAS_SIZE));
}

void ConnectionPanel::toggleDrawPorts()
{
    drawPorts_ = !drawPorts_;
    Resources::getInstance().add(QString(Resources::SHOW_PORTS), drawPorts_ ? QStringLiteral("true") : QStringLiteral("false"), true);
}

void ConnectionPanel::toggleDrawAddresses()
{
    drawAddresses_ = !drawAddresses_;
    Resources::getInstance().add(QString(Resources::SHOW_IPS), drawAddresses_ ? QStringLiteral("true") : QStringLiteral("false"), true);
}

void ConnectionPanel::setLineThickness(int thickness)
{
    // An unchanged value returns here and is not written to the resources again.
    if (thickness == lineThickness_)
        return;
    lineThickness_ = thickness;
    Resources::getInstance().add(QString(Resources::CONN_THICKNESS), QString::number(thickness), true);
}

// Adds the widest address text, three line heights, the line thickness and 8. With a text 110
// wide, a font height of 14 and a thickness of 2 that is 110 + 42 + 2 + 8 = 162 pixels on each
// side.
int ConnectionPanel::labelMargin() const
{
    const QFontMetrics fm(font());
    return fm.horizontalAdvance(QStringLiteral("255.255.255.255/32")) + 3 * fm.height() + lineThickness_ + 8;
}

void ConnectionPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRegion(e->region());
    // Must be set before the paint passes and emptied after them: a region left behind would make
    // a later call with another painter skip cables and addresses.
    damaged_ = e->region();
    paintConnections(p, false);
    const std::shared_ptr<Connection>& pending = canvas_->getPendingConnection();
    if (canvas_->isConnectionDragOn() && pending) {
        const QPoint pointer = canvas_->pendingPointer();
        if (pointer.x() != 0 && pointer.y() != 0) {
            QPen pen = p.pen();
            pen.setColor(toQColor(pending->getColor()));
            p.setPen(pen);
            p.drawLine(topology::pendingStart(*pending), pointer);
        }
    }
    paintAddresses(p);
    damaged_ = QRegion();
}

void ConnectionPanel::paintConnections(QPainter& p, bool printing)
{
    QPen pen(Qt::black, lineThickness_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // A painter without clipping leaves this rectangle null, which turns the skipping off and
    // draws every cable.
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : QRect();
    const int margin = clip.isNull() ? 0 : labelMargin();
    for (const DisplayableConnection& cable : canvas_->getConnections()) {
        // Cables far from the damaged region are skipped (the region itself
        // while painting: a few devices' areas far apart on the canvas).
        if (!clip.isNull()) {
            // The bounding rectangle is tested first, then the region itself. Damage of 50 by 50
            // at (0, 0) and at (900, 600) has a bounding rectangle of 950 by 650; a cable midway,
            // whose reach is x 240 to 660, meets that rectangle but neither damaged part, so it is
            // skipped.
            const QRect reach = cable.bounds().adjusted(-margin, -margin, margin, margin);
            if (!reach.intersects(clip) || (!damaged_.isEmpty() && !damaged_.intersects(reach)))
                continue;
        }
        QColor colour = toQColor(cable.getColor());
        // White lines would vanish on white paper, so they are printed in black.
        if (printing && colour == QColor(255, 255, 255))
            colour = Qt::black;
        pen.setColor(colour);
        p.setPen(pen);
        const auto& pts = cable.points();
        // A serial cable has four points, drawn as three joined segments; other cables are one
        // straight line between two points.
        if (cable.isSerial()) {
            p.drawLine(pts[0], pts[1]);
            p.drawLine(pts[1], pts[2]);
            p.drawLine(pts[2], pts[3]);
        } else {
            p.drawLine(pts[0], pts[1]);
        }
        if (drawPorts_ || drawAddresses_)
            paintPorts(p, cable);
    }
}

QString ConnectionPanel::getAddressString(const NodeInterface& port)
{
    return addressText(port.getIPConfig().getIPAddress(), port.getIPConfig().getSubnetMask());
}

void ConnectionPanel::paintPorts(QPainter& p, const DisplayableConnection& cable)
{
    paintEnd(p, cable, true);
    paintEnd(p, cable, false);
}

// Labels one end of a cable. Hosts are left out, routers get the port name and address, and other
// devices only the name, each subject to its setting. Expects the painter's pen to hold the
// cable's colour, from which the label colour is derived.
void ConnectionPanel::paintEnd(QPainter& p, const DisplayableConnection& cable, bool source)
{
    const Connection* conn = cable.getConnection();
    Node* device = source ? conn->getSourceNode() : conn->getDestinationNode();
    NodeInterface* port = source ? conn->getSourceInterface() : conn->getDestinationInterface();
    if (!device || !port || device->getModel() == NodeModel::Host)
        return;
    const DisplayableNode* view = canvas_->getDispNode(device);
    if (!view)
        return;
    const QFontMetrics fm(p.font());
    const QString name = port->getName();
    const QString address = device->isRouter() ? getAddressString(*port) : QString();
    topology::LabelInput in;
    in.end = source ? cable.start() : cable.end();
    in.other = source ? cable.end() : cable.start();
    in.view = view->geometry();
    const auto* node = dynamic_cast<const AbstractNode*>(device);
    // A device without a stored point counts as being at height 0.
    in.storedY = node && node->getPoint() ? node->getPoint()->y() : 0;
    in.thickness = lineThickness_;
    in.fontHeight = fm.height();
    in.nameWidth = fm.horizontalAdvance(name);
    in.addressWidth = fm.horizontalAdvance(address);
    in.drawPorts = drawPorts_;
    const topology::LabelPoints at = topology::labelPoints(in);
    // In the cable's colour, unless that would not read on the background.
    const QPen cablePen = p.pen();
    p.setPen(legibleColour(cablePen.color(), canvas_->getBackground()));
    if (drawPorts_)
        p.drawText(at.name, name);
    if (drawAddresses_ && !address.isEmpty())
        p.drawText(at.address, address);
    // The other end of the cable reads its colour from this pen, so the label colour must not stay
    // in it.
    p.setPen(cablePen);
}

void ConnectionPanel::paintAddresses(QPainter& p)
{
    Network* network = canvas_->getNetwork();
    if (!network || network->getNodes().isEmpty())
        return;
    // The font is worked out once, at the first call with a device in the network, and then kept.
    // It is the first device view's font, plain and two points smaller: 12 becomes 10. A size of 2
    // or less stays, as does a font set in pixels, whose point size reads -1.
    if (!portFont_) {
        QFont f = font();
        if (const DisplayableNode* first = canvas_->getDispNode(network->getNodes().first()))
            f = first->font();
        f.setBold(false);
        f.setItalic(false);
        if (f.pointSizeF() > 2)
            f.setPointSizeF(f.pointSizeF() - 2);
        portFont_ = f;
    }
    // Set before the test of the address setting, so the painter leaves with this font even when
    // no address is drawn.
    p.setFont(*portFont_);
    if (!drawAddresses_)
        return;
    p.setPen(legibleColour(QColor(0, 255, 0), canvas_->getBackground()));
    const QFontMetrics fm(p.font());
    const int margin = damaged_.isEmpty() ? 0 : labelMargin();
    for (DisplayableNode* view : canvas_->getDispNodes()) {
        if (!damaged_.isEmpty() && !damaged_.intersects(view->geometry().adjusted(-margin, -margin, margin, margin)))
            continue;
        const QString text = addressText(view->getIpAddress(), view->getSubnetMask());
        if (text.isEmpty())
            continue;
        p.drawText(topology::deviceAddressPoint(view->geometry(), fm.horizontalAdvance(text)), text);
    }
}

}  // namespace kv
