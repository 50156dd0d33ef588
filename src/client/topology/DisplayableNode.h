#pragma once

#include "client/topology/Displayable.h"
#include "network/NetworkEvent.h"
#include "network/device/Node.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

class Address;
class Connection;
class Meshdraft;
class ViewCanvas;

// What tells the device views apart: one row per device model.
struct DeviceViewKind {
    NodeModel model;
    const char* viewClass;  // the view's name in the program's terms
    const char* smallImage;
    const char* largeImage;
    int xOffset;
    int yOffset;
};

// A device on the topology canvas: the model's small image under its label,
// a border while selected and a mark while its console is open. Its bounds
// are the device's stored point and dimension, which network files and the
// cable layer read. Before the device joins a network (and after it leaves
// one) the view owns it.
class DisplayableNode : public QAbstractButton, public Displayable, public NetworkListener {
public:
    static constexpr int CONNECTION_X_OFFSET = 5;
    static constexpr int CONNECTION_Y_OFFSET = 29;
    static constexpr int SERIAL_CONNECTION_Y_OFFSET = -7;

    // The view of an existing device, or of one the view then owns.
    DisplayableNode(const DeviceViewKind& kind, Node* node, std::unique_ptr<Node> owned = {});
    ~DisplayableNode() override;

    // The row of a model, or none for a model without a view.
    static const DeviceViewKind* kindOf(NodeModel model);

    Node* getNode() const { return node_; }
    const DeviceViewKind& kind() const { return kind_; }
    QString viewClass() const { return QString::fromLatin1(kind_.viewClass); }
    virtual QString getSmallImageName() const { return QString::fromLatin1(kind_.smallImage); }
    QString getImageName() const { return QString::fromLatin1(kind_.largeImage); }
    QPixmap getImage() const;
    int getXOffset() const override { return kind_.xOffset; }
    int getYOffset() const override { return kind_.yOffset; }
    std::optional<Address> getIpAddress() const;
    std::optional<Address> getSubnetMask() const;

    // Ownership of a device outside any network (the canvas hands it over).
    std::unique_ptr<Node> takeOwnedNode() { return std::move(owned_); }
    void adoptNode(std::unique_ptr<Node> node);
    bool ownsNode() const { return owned_ != nullptr; }

    void setNodeSelected(bool selected) override;
    bool isNodeSelected() const { return selected_; }
    void setHasConsole(bool open);
    bool hasConsole() const { return hasConsoleOpen_; }
    // The component name: the trimmed type and the id.
    QString getName();
    QString labelText() const { return text(); }
    // The label as drawn: shortened at its end to the view's width.
    QString shownLabel() const;

    // Applies the bounds to the view and stores them as the device's point and dimension.
    void setBounds(const QRect& bounds);
    void setLocation(QPoint corner) { setBounds(QRect(corner, size())); }
    QSize sizeHint() const override;
    // Where the label and the image lie in the view.
    QRect labelRect() const;
    QRect imageRect() const;

    // The host name when `showHostnames` and one is set, else type and id.
    static void setDisplayName(bool showHostnames, DisplayableNode& view);
    static int getConnectionXOffset(int x) { return x + CONNECTION_X_OFFSET; }
    static int getConnectionYOffset(const Node& device, const Connection& cable);

    // The back panel, on which ports are cabled. Opens through the installed
    // opener, once: nothing happens while one is open or outside a canvas.
    void openDeviceBack();
    using BackPanelOpener = std::function<QWidget*(DisplayableNode& view, Meshdraft& canvas)>;
    static void setBackPanelOpener(BackPanelOpener opener);
    QWidget* backPanel() const { return largeDevice_; }
    // Closes the open back panel, if any (the device leaves the canvas).
    void closeDeviceBack();
    void backPanelClosed();

    ViewCanvas* canvas() const;

    void deviceEvent(const NetworkEvent& event) override;
    void networkChanged(const NetworkEvent&) override {}
    void portChanged(const NetworkEvent&) override {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void refreshImage();

private:
    void storeBounds();
    QSize labelSize() const;

    const DeviceViewKind& kind_;
    Node* node_;
    std::unique_ptr<Node> owned_;
    QPixmap image_;
    bool selected_ = false;
    bool hasConsoleOpen_ = false;
    bool dragged_ = false;
    QPointer<QWidget> largeDevice_;
};

// The connector device's view: 75 x 75, its picture and tooltip following the link state.
class DisplayableConfluo : public DisplayableNode, public ConfluoStatusListener {
public:
    DisplayableConfluo(Confluo* confluo, std::unique_ptr<Node> owned = {});
    ~DisplayableConfluo() override;
    QString getSmallImageName() const override;
    Confluo* getConfluo() const { return confluo_; }
    bool isLinked() const { return isConnected_; }
    static int getConnectionXOffset(int x) { return x + 8; }
    void statusChanged(Confluo& source, int id, const QString& command) override;
    // The tooltip for the link state.
    static QString statusTooltip(const Confluo& confluo);

private:
    Confluo* confluo_;
    bool isConnected_ = false;
    bool listening_ = false;
};

}  // namespace kv
