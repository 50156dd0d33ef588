#pragma once

// A stand-in for the topology canvas and its window, as far as a back panel
// uses them: the pending cable, the table of cables, the undo record and a
// small view per device.

#include "client/topology/CablingCanvas.h"
#include "client/topology/DeviceBack.h"
#include "client/topology/LargeDeviceController.h"
#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"

#include <QHash>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace kvtest {

class CablingTestCanvas : public QWidget, public kv::CablingCanvas {
public:
    CablingTestCanvas()
    {
        resize(900, 700);
        show();
    }

    // A small view for the device, at its place on the canvas.
    QWidget* view(kv::Node& device, QPoint at = QPoint(20, 20))
    {
        QWidget*& v = views_[&device];
        if (!v) {
            v = new QPushButton(device.getName(), this);
            v->setGeometry(QRect(at, QSize(80, 60)));
            v->show();
        }
        return v;
    }
    kv::DeviceBack* open(kv::Node& device) { return kv::LargeDeviceController::open(device, view(device), *this); }
    // The open back panel, or none.
    kv::DeviceBack* panel() const
    {
        // The panel class has no meta-object of its own: found by its name.
        for (auto* p : findChildren<QWidget*>(QStringLiteral("deviceBack"))) {
            if (p->isVisible())
                return static_cast<kv::DeviceBack*>(p);
        }
        return nullptr;
    }
    // A click on the open panel at the middle of the port (or at a point).
    static void click(kv::DeviceBack* panel, QPoint at) { QTest::mouseClick(panel, Qt::LeftButton, {}, at); }
    static QPoint middle(kv::Node& device, const char* port)
    {
        kv::NodeInterface* p = device.getInterface(QString::fromLatin1(port));
        return QRect(p->getPoint(), p->getDimension()).center();
    }

    QWidget* canvasWidget() override { return this; }
    QWidget* frameWidget() override { return this; }
    std::shared_ptr<kv::Connection> getPendingConnection() const override { return pending; }
    void setPendingConnection(std::shared_ptr<kv::Connection> cable) override { pending = std::move(cable); }
    void cancelPendingConn() override
    {
        if (!pending)
            return;
        auto cable = std::move(pending);
        pending.reset();
        kv::ConnectionRules::cancelCable(*cable);
        update();
    }
    void addConnection(const std::shared_ptr<kv::Connection>& cable) override { connections.append(cable); }
    void removeConnection(const std::shared_ptr<kv::Connection>& cable) override { connections.removeAll(cable); }
    void setUndoEdit(std::optional<kv::CablingEdit> edit) override
    {
        undo = std::move(edit);
        ++undoSets;
    }
    void backPanelClosed(QWidget* v) override
    {
        if (v)
            v->show();
    }
    void openHostAddressDialog(kv::Node& host, QPoint) override { addressDialogs << host.getName(); }
    void openConnectorDialog(kv::Node& connector, QPoint) override { connectorDialogs << connector.getName(); }

    std::shared_ptr<kv::Connection> pending;
    QList<std::shared_ptr<kv::Connection>> connections;
    std::optional<kv::CablingEdit> undo;
    int undoSets = 0;
    QStringList addressDialogs;
    QStringList connectorDialogs;

private:
    QHash<kv::Node*, QWidget*> views_;
};

}  // namespace kvtest
