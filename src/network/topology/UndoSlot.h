#pragma once

#include "util/TextError.h"

#include <functional>
#include <memory>

namespace kv {

// An edit that cannot be undone (any more).
class CannotUndoException : public TextError {
public:
    using TextError::TextError;
};

// One change of the topology editor that the user can take back, once; an
// edit is never redone.
class UndoableEdit {
public:
    virtual ~UndoableEdit() = default;
    virtual bool canUndo() const { return !undone_; }
    bool canRedo() const { return false; }
    // Throws CannotUndoException when the edit was undone already.
    void undo();

protected:
    virtual void undoChange() = 0;

private:
    bool undone_ = false;
};

// The one undo record of a topology window: every new edit replaces the one
// before, so only the latest change can be undone.
class UndoSlot {
public:
    // Told whether the slot holds an edit, after every change (Undo's enabled state).
    using Listener = std::function<void(bool holdsEdit)>;

    void setListener(Listener listener) { listener_ = std::move(listener); }
    // None empties the slot.
    void setEdit(std::shared_ptr<UndoableEdit> edit);
    void clear() { setEdit(nullptr); }
    UndoableEdit* getEdit() const { return edit_.get(); }
    const std::shared_ptr<UndoableEdit>& edit() const { return edit_; }
    bool holdsEdit() const { return edit_ != nullptr; }
    // Undoes the held edit; a refusal is logged at warning level as
    // "Unexpected Undo failure: " and the message. The slot is empty
    // afterwards either way.
    void undo();
    // The undo of one edit taken out of its slot, the refusal logged as above.
    static void undoOnce(UndoableEdit* edit);

private:
    std::shared_ptr<UndoableEdit> edit_;
    Listener listener_;
};

}  // namespace kv
