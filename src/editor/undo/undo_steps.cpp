#include "editor/undo/undo_steps.h"

#include <utility>

#include "editor/undo/restore_project.h"
#include "project/project.h"
#include "project/save_file_json.h"

namespace varek {
namespace {

std::vector<std::string>& from_list(UndoHistory& history, HistoryDirection direction) {
    return direction == HistoryDirection::Undo ? history.undo : history.redo;
}

std::vector<std::string>& to_list(UndoHistory& history, HistoryDirection direction) {
    return direction == HistoryDirection::Undo ? history.redo : history.undo;
}

std::optional<std::string> project_text(const EditorState& state) {
    auto text = serialize_project(state.project_handles());
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace

bool record_edit(UndoHistory& history, std::string before, const std::string& after) {
    if (before == after) return false;
    while (history.undo.size() >= UNDO_LIMIT) history.undo.erase(history.undo.begin());
    history.undo.push_back(std::move(before));
    history.redo.clear();
    return true;
}

const std::string* next_history_text(const UndoHistory& history, HistoryDirection direction) {
    const auto& list = direction == HistoryDirection::Undo ? history.undo : history.redo;
    return list.empty() ? nullptr : &list.back();
}

std::string move_history(UndoHistory& history, HistoryDirection direction, std::string current) {
    auto& from = from_list(history, direction);
    std::string target = std::move(from.back());
    from.pop_back();
    to_list(history, direction).push_back(std::move(current));
    return target;
}

bool step_history(EditorState& state, ParamSetter& setter, HistoryDirection direction) {
    std::optional<std::string> current = project_text(state);
    if (!current) return false;
    std::optional<VarekSaveFile> target;
    {
        auto history = state.undo_history.lock();
        if (history.abandoned()) return false;
        const std::string* text = next_history_text(*history, direction);
        if (text == nullptr) return false;
        auto file = read_save_file(*text);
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
    *pending = project_text(state);
}

void end_gesture(EditorState& state) {
    std::optional<std::string> before;
    {
        auto pending = state.pending_snapshot.lock();
        if (pending.abandoned()) return;
        before = std::exchange(*pending, std::nullopt);
    }
    if (!before) return;
    const std::optional<std::string> after = project_text(state);
    if (!after) return;
    auto history = state.undo_history.lock();
    if (history.abandoned()) return;
    record_edit(*history, std::move(*before), *after);
}

}  // namespace varek
