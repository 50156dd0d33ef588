#include "network/topology/UndoSlot.h"

#include "util/Logging.h"

namespace kv {

void UndoableEdit::undo()
{
    if (!canUndo())
        throw CannotUndoException(QStringLiteral("cannot undo"));
    undone_ = true;
    undoChange();
}

void UndoSlot::setEdit(std::shared_ptr<UndoableEdit> edit)
{
    edit_ = std::move(edit);
    if (listener_)
        listener_(edit_ != nullptr);
}

void UndoSlot::undo()
{
    // Out of the slot first: the edit's own undo may set a new record, and the
    // slot is empty afterwards in any case.
    std::shared_ptr<UndoableEdit> edit = std::move(edit_);
    undoOnce(edit.get());
    edit_.reset();
    if (listener_)
        listener_(false);
}

void UndoSlot::undoOnce(UndoableEdit* edit)
{
    if (!edit)
        return;
    try {
        edit->undo();
    } catch (const CannotUndoException& e) {
        static log4cxx::LoggerPtr logger = logging::getLogger("kv.network.topology.UndoSlot");
        LOG4CXX_WARN(logger, "Unexpected Undo failure: " << e.what());
    }
}

}  // namespace kv
