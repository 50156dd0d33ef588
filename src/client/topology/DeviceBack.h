#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

namespace kv {

class Node;
class CablingCanvas;

// The enlarged back panel of a device: the model's back image, with a mark on
// every cabled port. Its image coordinates are its widget coordinates, so the
// model's port and area rectangles are its hit areas.
class DeviceBack : public QWidget {
public:
    DeviceBack(Node& device, QWidget* view, QWidget* parent = nullptr);

    Node& getDevice() const { return device_; }
    // The small device view the panel stands in for (hidden while it is open).
    QWidget* getView() const { return view_; }
    // Told of every click (any button), with the point on the panel.
    void setClickHandler(std::function<void(QPoint)> handler) { onClick_ = std::move(handler); }

    QSize sizeHint() const override { return image_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Node& device_;
    QWidget* view_;
    QPixmap image_;
    std::function<void(QPoint)> onClick_;
    bool pressed_ = false;
};

}  // namespace kv
