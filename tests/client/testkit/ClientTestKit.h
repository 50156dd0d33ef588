#pragma once

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kvtest {

// Cables two ports the way the topology window does.
inline void cable(kv::Node* a, const QString& portA, kv::Node* b, const QString& portB)
{
    kv::NodeInterface* pa = a->getRunningPorts()->getInterface(portA);
    kv::NodeInterface* pb = b->getRunningPorts()->getInterface(portB);
    auto connection = pa->createConnection(a);
    connection->setDestination(b, pb);
    pa->setConnection(connection);
    pb->setConnection(connection);
}

// A router, a switch and a host; the host and the router cabled to the switch.
inline std::unique_ptr<kv::Network> makeSmallLab()
{
    auto network = std::make_unique<kv::Network>();
    kv::Node* router = network->add(std::make_unique<kv::Router2600>());
    kv::Node* sw = network->add(std::make_unique<kv::Switch2950>());
    kv::Node* host = network->add(std::make_unique<kv::Host>());
    static_cast<kv::Switch2950*>(sw)->buildSpanningTree();
    cable(host, QStringLiteral("E0/0"), sw, QStringLiteral("F0/1"));
    cable(router, QStringLiteral("F0/0"), sw, QStringLiteral("F0/2"));
    return network;
}

// Counts the paints that reach `root` and the widgets inside it while it
// lives, with the pixels each paint covered.
class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
    ~PaintMeter() override { qApp->removeEventFilter(this); }
    int paintsOf(const QWidget* w) const { return paints_.value(w); }
    // The widgets painted, and all their paints' pixels.
    int widgetsPainted() const { return static_cast<int>(paints_.size()); }
    qint64 pixels() const { return pixels_; }
    void reset()
    {
        paints_.clear();
        pixels_ = 0;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w == root_ || root_->isAncestorOf(w)) {
                ++paints_[w];
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    pixels_ += qint64(r.width()) * r.height();
            }
        }
        return false;
    }

private:
    QWidget* root_;
    QHash<const QWidget*, int> paints_;
    qint64 pixels_ = 0;
};

// What the window shows now, read from the screen without painting it anew;
// and what it shows once every widget in it has been painted again whole.
inline QImage onScreen(QWidget* w)
{
    return w->screen()->grabWindow(w->window()->winId()).toImage();
}
inline QImage repaintedWhole(QWidget* w)
{
    w->window()->repaint();
    return onScreen(w);
}

// Runs the event loop until `done` holds or `ms` have passed; whether it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

// Answers the next modal dialog through its real button (object name
// "button_ok", "button_cancel", ...), or through its close box when the name
// is empty; `inspect` sees the dialog first. The answer runs from the dialog's
// own event loop, as soon as it is shown.
inline void answerNextDialog(const QString& button, std::function<void(QWidget*)> inspect = {}, int tries = 1000)
{
    QTimer::singleShot(0, [button, inspect, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            if (tries > 0)
                answerNextDialog(button, inspect, tries - 1);
            return;
        }
        if (inspect)
            inspect(dialog);
        auto* b = button.isEmpty() ? nullptr : dialog->findChild<QWidget*>(button);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    });
}

}  // namespace kvtest
