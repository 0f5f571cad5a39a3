#include "editor/undo/undo_steps.h"

#include <new>
#include <utility>

#include "editor/live_project_text.h"
#include "editor/undo/restore_project.h"
#include "project/project.h"
#include "project/save_file_json.h"

namespace varek {
namespace {

std::vector<ProjectSnapshot>& from_list(UndoHistory& history, HistoryDirection direction) {
    return direction == HistoryDirection::Undo ? history.undo : history.redo;
}

std::vector<ProjectSnapshot>& to_list(UndoHistory& history, HistoryDirection direction) {
    return direction == HistoryDirection::Undo ? history.redo : history.undo;
}

// The project text when a field took the keyboard, and the field.
struct TypingStep {
    GuiId field = 0;
    ProjectSnapshot before;
};

const GuiId TYPING_STEP_ID = gui_id("undo_typing_step");

}  // namespace

bool record_edit(UndoHistory& history, ProjectSnapshot before, const ProjectSnapshot& after) {
    if (before.same_text(after)) return false;
    while (history.undo.size() >= UNDO_LIMIT) history.undo.erase(history.undo.begin());
    history.undo.push_back(std::move(before));
    history.redo.clear();
    return true;
}

const ProjectSnapshot* next_history_step(const UndoHistory& history, HistoryDirection direction) {
    const auto& list = direction == HistoryDirection::Undo ? history.undo : history.redo;
    return list.empty() ? nullptr : &list.back();
}

ProjectSnapshot move_history(UndoHistory& history, HistoryDirection direction, ProjectSnapshot current) {
    auto& from = from_list(history, direction);
    ProjectSnapshot target = std::move(from.back());
    from.pop_back();
    to_list(history, direction).push_back(std::move(current));
    return target;
}

bool step_history(EditorState& state, ParamSetter& setter, HistoryDirection direction) {
    std::optional<ProjectSnapshot> current = live_project_snapshot(state);
    if (!current) return false;
    std::optional<VarekSaveFile> target;
    {
        auto history = state.undo_history.lock();
        if (history.abandoned()) return false;
        const ProjectSnapshot* step = next_history_step(*history, direction);
        if (step == nullptr) return false;
        Result<VarekSaveFile> file = Result<VarekSaveFile>::failure("");
        try {
            file = read_save_file(step->text());
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!file) return false;
        target = std::move(*file);
        move_history(*history, direction, std::move(*current));
    }
    // The history's lock is not held while the project's own locks are taken.
    restore_project(state, setter, *target);
    return true;
}

void begin_gesture(EditorState& state) {
    auto pending = state.pending_snapshot.lock();
    if (pending.abandoned() || pending->has_value()) return;
    *pending = live_project_snapshot(state);
}

void end_gesture(EditorState& state) {
    std::optional<ProjectSnapshot> before;
    {
        auto pending = state.pending_snapshot.lock();
        if (pending.abandoned()) return;
        before = std::exchange(*pending, std::nullopt);
    }
    if (!before) return;
    const std::optional<ProjectSnapshot> after = live_project_snapshot(state);
    if (!after) return;
    auto history = state.undo_history.lock();
    if (history.abandoned()) return;
    record_edit(*history, std::move(*before), *after);
}

void begin_typing_step(GuiMemory& memory, EditorState& state, GuiId field) {
    std::optional<ProjectSnapshot> before = live_project_snapshot(state);
    if (!before) return;
    memory.set(TYPING_STEP_ID, TypingStep{field, std::move(*before)});
}

void end_typing_step(GuiMemory& memory, EditorState& state) {
    TypingStep* step = memory.find<TypingStep>(TYPING_STEP_ID);
    if (step == nullptr) return;
    ProjectSnapshot before = std::move(step->before);
    memory.remove(TYPING_STEP_ID);
    std::optional<ProjectSnapshot> after = live_project_snapshot(state);
    if (!after) return;
    {
        auto history = state.undo_history.lock();
        if (history.abandoned() || !record_edit(*history, std::move(before), *after)) return;
    }
    // The press that left the field was taken before the commit.
    auto pending = state.pending_snapshot.lock();
    if (!pending.abandoned() && pending->has_value()) *pending = std::move(after);
}

void restart_typing_step(GuiMemory& memory, EditorState& state) {
    if (const TypingStep* step = memory.find<TypingStep>(TYPING_STEP_ID))
        begin_typing_step(memory, state, step->field);
}

GuiId typing_step_field(const GuiMemory& memory) {
    const TypingStep* step = memory.find<TypingStep>(TYPING_STEP_ID);
    return step == nullptr ? 0 : step->field;
}

ActionStep begin_action_step(EditorState& state) {
    ActionStep step;
    step.before = live_project_snapshot(state);
    std::optional<ProjectSnapshot> gesture;
    {
        auto pending = state.pending_snapshot.lock();
        if (pending.abandoned() || !pending->has_value()) return step;
        gesture = std::exchange(*pending, std::nullopt);
    }
    step.cut_gesture = true;
    if (!step.before) return step;
    auto history = state.undo_history.lock();
    if (!history.abandoned()) record_edit(*history, std::move(*gesture), *step.before);
    return step;
}

void end_action_step(EditorState& state, ActionStep step) {
    std::optional<ProjectSnapshot> after = live_project_snapshot(state);
    if (step.before && after) {
        auto history = state.undo_history.lock();
        if (!history.abandoned()) record_edit(*history, std::move(*step.before), *after);
    }
    if (!step.cut_gesture || !after) return;
    auto pending = state.pending_snapshot.lock();
    if (!pending.abandoned() && !pending->has_value()) *pending = std::move(after);
}

}  // namespace varek
