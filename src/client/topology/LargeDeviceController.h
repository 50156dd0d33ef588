#pragma once

#include <QPoint>

#include <memory>

class QWidget;

namespace kv {

class CablingCanvas;
class DeviceBack;
class Node;
class NodeInterface;
enum class CableRefusal;

// Answers the clicks on one opened back panel: the close area, the host's
// address area, the connector's configure area, and the ports under the
// cabling rules (ConnectionRules), with the DCE or DTE question and the
// refusal messages. A made or removed cable becomes the window's undo record.
class LargeDeviceController {
public:
    LargeDeviceController(DeviceBack& panel, CablingCanvas& canvas) : largeDevice_(panel), meshdraft_(canvas) {}

    // Opens the back panel of `device` over its small `view` on the canvas: the
    // panel lies above the views, centred over the view's middle (never at x 0
    // or less) and top-aligned with it; the view hides. Answers the panel's clicks
    // under the cabling rules; `owned`, when given, lives as long as the panel.
    static DeviceBack* open(Node& device, QWidget* view, CablingCanvas& canvas,
                            std::shared_ptr<CablingCanvas> owned = {});

    // Any mouse button counts.
    void mouseClicked(QPoint point);

private:
    void startNewConnection(NodeInterface& port);
    void completePendingConn(NodeInterface& destination);
    void removeConnection(NodeInterface& port);
    void refuse(CableRefusal refusal, const NodeInterface* port);
    int showSerialTypeDialog(const NodeInterface& port, bool start);
    // Where the panel's own dialogs open: the window's corner plus the panel's place, 12 to the right.
    QPoint dialogCorner() const;
    void closeLargeDevice();

    DeviceBack& largeDevice_;
    CablingCanvas& meshdraft_;
};

}  // namespace kv
