#pragma once

#include "util/Color.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <memory>
#include <optional>

namespace kv {

class Connection;
class Node;

// The screen geometry of one cable: its two ends, and for a serial cable the
// bolt's points, computed when the cable is shown and when one of its devices
// moves, never while painting. The colour is taken once, at creation.
class DisplayableConnection {
public:
    DisplayableConnection() = default;
    explicit DisplayableConnection(std::shared_ptr<Connection> cable);

    // Recomputes the end at `device` from its stored point and dimension.
    void updateLocation(const Node& device);

    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    QPoint start() const { return QPoint(x1_, y1_); }
    QPoint end() const { return QPoint(x2_, y2_); }
    bool isSerial() const { return serial_; }
    const std::optional<Color>& getColor() const { return color_; }
    Connection* getConnection() const { return conn_.get(); }
    // The line's points: two for a straight cable, four for a serial bolt.
    const std::array<QPoint, 4>& points() const { return points_; }
    int pointCount() const { return serial_ ? 4 : 2; }
    // The rectangle the line covers, before its width and labels.
    const QRect& bounds() const { return bounds_; }

private:
    void initLocation();
    void updatePoints();

    int x1_ = 0;
    int y1_ = 0;
    int x2_ = 0;
    int y2_ = 0;
    std::optional<Color> color_;
    bool serial_ = false;
    std::shared_ptr<Connection> conn_;
    std::array<QPoint, 4> points_{};
    QRect bounds_;
};

}  // namespace kv
