#pragma once

#include "client/topology/CablingCanvas.h"

namespace kv {

class DisplayableNode;
class Meshdraft;

// The back panel's view of a topology canvas and its window, made for each
// opening of a panel over a device view.
class MeshdraftCabling : public CablingCanvas {
public:
    MeshdraftCabling(DisplayableNode& view, Meshdraft& canvas) : view_(view), meshdraft_(canvas) {}

    // Makes right-clicks on device views open their back panels.
    static void install();

    QWidget* canvasWidget() override;
    QWidget* frameWidget() override;
    std::shared_ptr<Connection> getPendingConnection() const override;
    void setPendingConnection(std::shared_ptr<Connection> cable) override;
    void cancelPendingConn() override;
    void addConnection(const std::shared_ptr<Connection>& cable) override;
    void removeConnection(const std::shared_ptr<Connection>& cable) override;
    void setUndoEdit(std::optional<CablingEdit> edit) override;
    void backPanelClosed(QWidget* view) override;
    void openHostAddressDialog(Node& host, QPoint topLeft) override;
    void openConnectorDialog(Node& connector, QPoint topLeft) override;

private:
    DisplayableNode& view_;
    Meshdraft& meshdraft_;
};

}  // namespace kv
