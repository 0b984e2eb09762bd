#include "document/UndoStack.h"

namespace kestrane {

void UndoStack::push(std::unique_ptr<UndoCommand> command) {
    command->redo();
    if (m_clean > static_cast<long>(m_index)) m_clean = -1;  // the saved state was among the undone steps
    m_commands.resize(m_index);
    m_commands.push_back(std::move(command));
    ++m_index;
    changed();
}

bool UndoStack::undo() {
    if (!canUndo()) return false;
    m_commands[m_index - 1]->undo();
    --m_index;
    changed();
    return true;
}

bool UndoStack::redo() {
    if (!canRedo()) return false;
    m_commands[m_index]->redo();
    ++m_index;
    changed();
    return true;
}

void UndoStack::setClean() {
    m_clean = static_cast<long>(m_index);
    changed();
}

void UndoStack::clear() {
    m_commands.clear();
    m_index = 0;
    m_clean = 0;
    changed();
}

void UndoStack::setCleanUnreachable() {
    m_clean = -1;
    changed();
}

}  // namespace kestrane
