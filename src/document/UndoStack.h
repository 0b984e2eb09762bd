#pragma once
// A stack of undoable steps with a clean mark, as small as the zone document
// needs. Pushing a step does it; undo and redo walk the stack. The clean mark
// is the step at which the zone was last saved or loaded, so "modified" is
// simply "not at the clean mark".
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrane {

class UndoCommand {
public:
    explicit UndoCommand(std::string text) : m_text(std::move(text)) {}
    virtual ~UndoCommand() = default;
    UndoCommand(const UndoCommand&) = delete;
    UndoCommand& operator=(const UndoCommand&) = delete;

    virtual void redo() = 0;  // also the first doing, at push
    virtual void undo() = 0;
    // What the step did, for "Undo Remove Mobile guard".
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

class UndoStack {
public:
    // Does the step (redo) and puts it on top; steps that were undone are
    // dropped, and with them a clean mark among them.
    void push(std::unique_ptr<UndoCommand> command);
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < m_commands.size(); }
    std::string undoText() const { return canUndo() ? m_commands[m_index - 1]->text() : std::string(); }
    std::string redoText() const { return canRedo() ? m_commands[m_index]->text() : std::string(); }
    // The step undo or redo would act on next, or nullptr.
    const UndoCommand* nextUndo() const { return canUndo() ? m_commands[m_index - 1].get() : nullptr; }
    const UndoCommand* nextRedo() const { return canRedo() ? m_commands[m_index].get() : nullptr; }
    bool undo();  // false when there is nothing to undo
    bool redo();

    void setClean();
    // Modified with nothing to undo: a zone brought back from a recovery
    // copy holds changes that no saved file has.
    void setCleanUnreachable();
    bool isClean() const { return m_clean == static_cast<long>(m_index); }
    // Every step dropped; the empty stack is clean.
    void clear();

    size_t count() const { return m_commands.size(); }
    size_t index() const { return m_index; }  // steps done (0..count)

    // Told after every change of the stack (push, undo, redo, clean, clear).
    std::function<void()> onChanged;

private:
    void changed() {
        if (onChanged) onChanged();
    }
    std::vector<std::unique_ptr<UndoCommand>> m_commands;
    size_t m_index = 0;
    long m_clean = 0;  // -1: the clean state can no longer be reached
};

}  // namespace kestrane
