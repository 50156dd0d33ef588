#pragma once

#include <QFont>
#include <QRegion>
#include <QWidget>

#include <optional>

class QPainter;

namespace kv {

class DisplayableConnection;
class ViewCanvas;
class NodeInterface;

// The cable layer of a topology canvas: a transparent panel over the views
// that draws every cable of the canvas's cable table, the end labels and the
// host addresses on request, and the line to the pointer while a cable is
// pending. It owns three settings (port labels, address labels, thickness),
// each stored as soon as it changes. Painting only reads the cable table's
// stored geometry; none of its operations repaints.
class ConnectionPanel : public QWidget {
public:
    explicit ConnectionPanel(ViewCanvas* canvas);

    void toggleDrawPorts();
    void toggleDrawAddresses();
    bool getDrawPorts() const { return drawPorts_; }
    bool getDrawAddresses() const { return drawAddresses_; }
    void setLineThickness(int thickness);
    int getLineThickness() const { return lineThickness_; }

    void paintConnections(QPainter& painter, bool printing);
    void paintAddresses(QPainter& painter);
    // How far labels may reach beyond a cable's line or a view's bounds.
    int labelMargin() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void paintPorts(QPainter& painter, const DisplayableConnection& cable);
    void paintEnd(QPainter& painter, const DisplayableConnection& cable, bool source);
    static QString getAddressString(const NodeInterface& port);

    ViewCanvas* canvas_;
    // The region being painted, while the panel paints itself.
    QRegion damaged_;
    std::optional<QFont> portFont_;
    int lineThickness_ = 0;
    bool drawPorts_ = false;
    bool drawAddresses_ = false;
};

}  // namespace kv
