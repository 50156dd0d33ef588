#pragma once

#include "network/Attachment.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace kv {

class DeviceBoard;
class KovrelUndoableEdit;
class Node;

// What the editing operations need of the topology window that runs them.
class MeshEditHost {
public:
    virtual ~MeshEditHost() = default;
    // The canvas, as the board the edits work on.
    virtual DeviceBoard& board() = 0;
    // The window's one undo record; none empties it.
    virtual void setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit) = 0;
    virtual std::shared_ptr<KovrelUndoableEdit> getUndoEdit() = 0;
    // The window that owns the questions.
    virtual QWidget* dialogOwner() = 0;
    // The selected device views' devices, in selection order, and the
    // attachments of the selected document views.
    virtual QList<Node*> selectedDevices() = 0;
    virtual QList<Attachment> selectedAttachments() = 0;
    virtual void clearSelection() = 0;
    // Empties the canvas and the network; false when the user keeps a linked
    // connector device, and then nothing changed.
    virtual bool clearCanvas() = 0;
    // The launcher's next default network name.
    virtual QString nextDefaultNetworkName() = 0;
    virtual void resetTitle() = 0;
    virtual void changesSaved() = 0;
};

// The Edit operations of a topology window: Cut, Copy, Paste, Delete and
// Clear with their questions, and one-level Undo. Each change that can be
// undone becomes the window's one undo edit.
class MeshEditActions {
public:
    explicit MeshEditActions(MeshEditHost& host) : host_(host) {}

    void cut();
    void copy();
    void paste();
    // Asks first; only Yes deletes.
    void deleteSelection();
    // Asks first; only Yes clears, and only when the canvas was cleared do the
    // new name, the title, the hints and the saved mark follow.
    void clear();
    void undo();

    // The window's own operations behind them.
    // Deletes the selection without asking; the deletion becomes the undo edit.
    void deleteSelectedNodes();
    // Puts a segment of the selected devices on the clipboard; the undo edit stays.
    void copySelectedNodes();

private:
    MeshEditHost& host_;
};

}  // namespace kv
