#pragma once

#include "client/topology/ViewCanvas.h"
#include "client/widgets/Workers.h"
#include "network/NetworkEvent.h"
#include "network/topology/DisplayableConnection.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kv {

class Confluo;
class ConnectionPanel;
class ConsoleUI;
class Attachment;
class Displayable;
class DisplayableDocument;
class DisplayableNode;
class TopologyWindow;
class Network;
class Node;

// Told of every change of a canvas's selection.
class SelectionListener {
public:
    virtual ~SelectionListener() = default;
    virtual void selectionChanged(class Meshdraft& canvas) = 0;
};

// The drawing surface of one topology window: one view per device of the
// shown network, the cable layer above them, the selection, the half-drawn
// cable, the unsaved-changes flag and the one console window of its devices.
// Adding a device view adds its device to the network; removing it takes the
// device out. Every child lies where its own bounds put it.
class Meshdraft : public QWidget, public ViewCanvas {
public:
    static constexpr int xSize = 1500;
    static constexpr int ySize = 1200;
    static QColor getDefaultBackground() { return QColor(0, 0, 102); }
    // The user's stored colour, else the default dark blue.
    static QColor getUserDefinedBackground();

    // The dialog of a connector device, opened by a double click on its view
    // or from its back panel; the sharing family installs it.
    using ConnectorDialog = std::function<void(Confluo& device, QWidget* owner, QPoint topLeft)>;
    static void setConnectorDialog(ConnectorDialog dialog);
    static void openConnectorDialog(Confluo& device, QWidget* owner, QPoint topLeft);

    // An empty canvas on an empty network of its own.
    explicit Meshdraft(TopologyWindow* frame = nullptr);
    ~Meshdraft() override;

    QWidget& widget() override { return *this; }
    Meshdraft& meshdraft() override { return *this; }
    void relabelConsoleEntries(DisplayableNode& view) override;

    // ---- content ----
    // Shows another network, which the canvas then owns (or, for a borrowed
    // one, which its caller keeps alive longer than the canvas). False, with
    // nothing changed, when the user keeps a linked connector device.
    bool add(std::unique_ptr<Network> network);
    bool addBorrowed(Network* network);
    // Shows a network others hold too (the assessment session's master); the
    // canvas keeps it alive while it shows it.
    bool addShared(std::shared_ptr<Network> network);
    // Adds a device view (its device joins the network) or another view; none
    // when the connector limit refuses the device. The canvas owns what it took.
    QWidget* add(QWidget* component);
    // Takes the view off the canvas and its device out of the network; the
    // view gets its device back and the caller the view.
    std::unique_ptr<DisplayableNode> remove(DisplayableNode* view);
    // Empties the canvas and the network; false when the user keeps a linked connector.
    bool clearMeshdraft();
    Network* getNetwork() const override { return network_; }
    QList<DisplayableNode*> getDispNodes() const override;
    DisplayableNode* getDispNode(const Node* device) const override;

    // ---- attachments ----
    // Takes a document view off the canvas and its attachment out of the network.
    std::unique_ptr<DisplayableDocument> remove(DisplayableDocument* view);
    // The first document view whose attachment has this full name; none without one.
    DisplayableDocument* getDisplayableDocument(const QString& fullName) const;
    QList<DisplayableDocument*> getDispDocuments() const;
    // Stores the view's attachment (its content and point) in the network.
    void storeAttachment(const DisplayableDocument& view);
    // Writes the view's attachment into the attachments folder and, once the
    // user agreed and the write succeeded, opens it with the desktop's program.
    void openAttachment(DisplayableDocument& view) override;
    // One drag step of a document view: the pointer is within the view. False
    // while the pointer stays in the dead zone.
    bool dragDocument(DisplayableDocument& view, QPoint pointer) override;
    TopologyWindow* getFrame() const { return meshFrame_; }
    void setFrame(TopologyWindow* frame) { meshFrame_ = frame; }

    // ---- cables ----
    void addConnection(const std::shared_ptr<Connection>& cable);
    void removeConnection(const Connection* cable);
    const QHash<const Connection*, DisplayableConnection>& getConnections() const override { return connections_; }
    void updateNodeConnections(DisplayableNode& view);
    ConnectionPanel* getConnectionPanel() const { return connPanel_; }

    // ---- selection ----
    void setSelections(const QList<Displayable*>& views);
    QList<Displayable*> getCurrentSelections() const { return currentSelections_; }
    void addSelectionListener(SelectionListener* listener);
    void removeSelectionListener(SelectionListener* listener);

    // ---- pending cable (started and completed by the back panel) ----
    void setPendingConnection(std::shared_ptr<Connection> cable);
    const std::shared_ptr<Connection>& getPendingConnection() const override { return pendingConnection_; }
    bool isConnectionDragOn() const override { return connectionDragOn_; }
    void cancelPendingConn();
    QPoint pendingPointer() const override { return QPoint(mouseX_, mouseY_); }

    // ---- changes ----
    bool hasNetworkChanged() const { return hasChanges_; }
    void changesSaved() { hasChanges_ = false; }
    void nodeWasMoved() { hasChanges_ = true; }

    // ---- view settings ----
    void toggleDrawPorts();
    void toggleDrawAddresses();
    bool getDrawPorts() const;
    bool getDrawAddresses() const;
    void toggleDisplayHostnames();
    bool getDisplayHostnames() const override { return displayHostnames_; }
    void setLineThickness(int thickness);
    int getLineThickness() const;
    void changeBackgroundTo(const std::optional<QColor>& colour);
    // The colour the canvas shows now.
    QColor getBackground() const override { return background_; }

    // ---- size, printing, consoles ----
    QSize getNetworkSize() const;
    QSize sizeHint() const override { return preferred_; }
    void setPreferredSize(QSize size);
    // Grows the canvas, never shrinks it, to hold every view with VIEW_MARGIN to spare.
    void coverViews();
    static constexpr int VIEW_MARGIN = 20;
    // 1 (no such page) above page 0; page 0 draws the network and gives 0.
    int print(QPainter& painter, int pageIndex);
    void openConsole(DisplayableNode& view);
    void openConsole(const Node* device);
    ConsoleUI* getConsole() const override;
    void consoleClosing(ConsoleUI* window);
    // The console mark on this device's view only (none for no device).
    void markConsoleDevice(const Node* device);
    void prepareForDisposal();

    // ---- mouse on views ----
    // A left press selects (Shift adds); a left double-click opens the console.
    void viewPressed(Displayable& view, QMouseEvent* event) override;
    void viewDoubleClicked(DisplayableNode& view) override;
    // One drag step of a view: the pointer is within the view. False while
    // the pointer stays in the dead zone.
    bool dragView(DisplayableNode& view, QPoint pointer, bool rightButton) override;
    // The region a drag step repainted last (for the benchmarks and tests).
    QRegion lastDamage() const { return lastDamage_; }

    // The popup menu of the window, shown on the popup trigger.
    void setPopupHandler(std::function<void(QPoint globalPos)> handler) { popupHandler_ = std::move(handler); }
    // Drop feedback drawn under the views.
    void setPendingDevice(const QPixmap& image, std::optional<QPoint> at);
    const QPixmap& getPendingDevice() const { return pendingDevice_; }
    std::optional<QPoint> getPendingDeviceLoc() const { return pendingDeviceLoc_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    class MeshNetworkListener;
    bool show(Network* network, std::unique_ptr<Network> owned);
    void addToContainer(QWidget* component);
    void setViewTooltip(DisplayableNode& view);
    void setBackground();
    void applyBackground(const QColor& colour);
    void notifySelectionListeners();
    int getTypeCount(const Node& device) const;
    void showConfluoLimitMessage();
    void printNetworkOn(QPainter& painter);
    void newConnectionPanel();
    QRegion damageOf(const DisplayableNode& view) const;
    // Repaints what shows the device's state: its view's and its cables' labels.
    void damageDevice(const Node* device);
    void damageCable(const DisplayableConnection& cable);
    void scrollToVisible(const QRect& bounds);

    bool displayHostnames_ = false;
    bool connectionDragOn_ = false;
    bool hasChanges_ = false;
    Network* network_ = nullptr;
    std::unique_ptr<Network> ownedNetwork_;
    std::shared_ptr<Network> sharedNetwork_;
    std::unique_ptr<MeshNetworkListener> netListener_;
    QList<Displayable*> currentSelections_;
    QList<SelectionListener*> selectionListeners_;
    TopologyWindow* meshFrame_ = nullptr;
    QPointer<ConsoleUI> console_;
    QHash<const Connection*, DisplayableConnection> connections_;
    QList<QWidget*> views_;  // child order
    QHash<const Node*, DisplayableNode*> byNode_;
    int mouseX_ = 0;
    int mouseY_ = 0;
    std::shared_ptr<Connection> pendingConnection_;
    QPixmap pendingDevice_;
    std::optional<QPoint> pendingDeviceLoc_;
    ConnectionPanel* connPanel_ = nullptr;
    QColor background_;
    QSize preferred_{xSize, ySize};
    QRegion lastDamage_;
    // The devices repainted since the canvas last painted (compared, never read).
    QSet<const Node*> damagedDevices_;
    std::function<void(QPoint)> popupHandler_;
    std::vector<std::unique_ptr<BlockingBackgroundWorker>> attachmentWorkers_;
};

}  // namespace kv
