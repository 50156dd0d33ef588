#pragma once

#include "client/topology/MeshEditActions.h"
#include "network/topology/DeviceBoard.h"
#include "network/topology/TopologyEditing.h"

#include <QObject>

namespace kv {

class Connection;
class DisplayableNode;
class Meshdraft;
class TopologyWindow;

// The canvas as the board the edits work on: a device joins through a view
// made for it, and leaves with its view. One per canvas, living as long as it.
class MeshdraftBoard : public QObject, public DeviceBoard {
public:
    static MeshdraftBoard& of(Meshdraft& canvas);

    Network& getNetwork() override;
    Node* addDevice(std::unique_ptr<Node>& device) override;
    std::unique_ptr<Node> removeDevice(Node* device) override;
    bool showsDevice(const Node* device) const override;
    void showCable(const std::shared_ptr<Connection>& cable) override;
    void hideCable(const std::shared_ptr<Connection>& cable) override;
    void addAttachment(const Attachment& attachment) override;
    void removeAttachment(const Attachment& attachment) override;
    void redraw() override;

private:
    explicit MeshdraftBoard(Meshdraft& canvas);
    Meshdraft& canvas_;
};

// The Edit operations of one topology window, living as long as the window:
// its Cut, Copy, Paste, Delete, Clear and Undo actions run them, and the
// window's insertions, drops and cablings get their undo records here.
class MeshEditing : public QObject, public MeshEditHost {
public:
    // The undo records of an insertion, and of what the back panel and the palette's drop make.
    static std::shared_ptr<KovrelUndoableEdit> addDeviceEdit(TopologyWindow& frame, DisplayableNode& view);
    static std::shared_ptr<KovrelUndoableEdit> dropEdit(Meshdraft& canvas, Node* device, QPoint point);
    static std::shared_ptr<KovrelUndoableEdit> addConnectionEdit(Meshdraft& canvas,
                                                                 const std::shared_ptr<Connection>& cable);
    // `record` taken before the ports dropped the cable.
    static std::shared_ptr<KovrelUndoableEdit> removeConnectionEdit(Meshdraft& canvas, const CableRecord& record);

    // The window's editing, made on first use; the window connects its Edit
    // actions to `actions()` once.
    static MeshEditing& of(TopologyWindow& frame);

    MeshEditActions& actions() { return actions_; }

    DeviceBoard& board() override { return board_; }
    void setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit) override;
    std::shared_ptr<KovrelUndoableEdit> getUndoEdit() override;
    QWidget* dialogOwner() override;
    QList<Node*> selectedDevices() override;
    QList<Attachment> selectedAttachments() override;
    void clearSelection() override;
    bool clearCanvas() override;
    QString nextDefaultNetworkName() override;
    void resetTitle() override;
    void changesSaved() override;

private:
    explicit MeshEditing(TopologyWindow& frame);

    TopologyWindow& frame_;
    MeshdraftBoard& board_;
    MeshEditActions actions_{*this};
};

}  // namespace kv
