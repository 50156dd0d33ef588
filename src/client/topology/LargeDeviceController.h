#pragma once

#include <QPoint>

namespace kv {

class CablingCanvas;
class DeviceBack;
class NodeInterface;
enum class CableRefusal;

// Answers the clicks on one opened back panel: the close area, the host's
// address area, the connector's configure area, and the ports under the
// cabling rules (ConnectionRules), with the DCE or DTE question and the
// refusal messages. A made or removed cable becomes the window's undo record.
class LargeDeviceController {
public:
    LargeDeviceController(DeviceBack& panel, CablingCanvas& canvas) : largeDevice_(panel), meshdraft_(canvas) {}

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
