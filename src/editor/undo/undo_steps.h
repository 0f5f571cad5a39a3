#pragma once
// Undo and redo of the whole project. A gesture (a pointer press and its
// release) that changed the project text becomes one step, and so does an
// action that replaces much of it at once (as_one_step); undo and redo put a
// stored text back. The texts come from the editor's project text cache,
// which writes again only what changed: a click that changed nothing writes
// nothing and records nothing. The list logic is plain so tests reach it directly; the
// bracket around each frame's panels (editor/undo_bracket.h) and the keys
// (shortcuts/) call in here.
//
// A stored text that does not read changes nothing and keeps both lists as
// they were: moving them first would lose the step the user stood on.
//
// Threads: GUI thread.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "editor/editor_state.h"
#include "editor/gui_memory.h"
#include "editor/undo_history.h"
#include "framework/params/param_setter.h"

namespace varek {

enum class HistoryDirection { Undo, Redo };

// Records `before` as a step when it differs from `after`: the oldest step
// goes once UNDO_LIMIT are kept, and redo empties. True when recorded.
bool record_edit(UndoHistory& history, ProjectSnapshot before, const ProjectSnapshot& after);

// The step that an undo (redo) would load, or null when its list is empty.
const ProjectSnapshot* next_history_step(const UndoHistory& history, HistoryDirection direction);

// Takes the newest step of the list and puts `current` on the other list.
// The list must not be empty.
ProjectSnapshot move_history(UndoHistory& history, HistoryDirection direction, ProjectSnapshot current);

// Undo or redo on the live project: the current text goes onto the other
// list and the stored one is loaded (restore_project). Nothing happens when
// the list is empty, its lock was abandoned, the current project cannot be
// written or the stored text does not read. True when a text was loaded.
bool step_history(EditorState& state, ParamSetter& setter, HistoryDirection direction);

// The bracket's two ends: the text at a press (kept until the release; a
// second press before it keeps the first), and at the release the step, if
// the project changed. A project that cannot be written records nothing.
void begin_gesture(EditorState& state);
void end_gesture(EditorState& state);

// A text or number field typed into: the text when it took the keyboard,
// and when it lets go (Enter, Escape, leaving it) the step, if what was
// committed changed the project. A gesture that is still open then goes on
// from the committed project, so its release records only what it changes.
// The GUI memory keeps the text in between (what only the open window
// remembers); an undo or redo while typing moves it to the restored project.
void begin_typing_step(GuiMemory& memory, EditorState& state, GuiId field);
void end_typing_step(GuiMemory& memory, EditorState& state);
void restart_typing_step(GuiMemory& memory, EditorState& state);
// The field whose typing step is open, 0 when none.
GuiId typing_step_field(const GuiMemory& memory);

// An action that replaces much of the project at once and may come in any
// frame, with or without a gesture (Open Song, New Song, a preset import):
// one step of its own, so that undo brings back the project it replaced and
// redo the action's. A gesture still open is cut at the action: what it
// changed before is a step of its own, and its release records only what it
// changes after. An action that changed nothing records nothing.
struct ActionStep {
    std::optional<ProjectSnapshot> before;
    bool cut_gesture = false;
};
ActionStep begin_action_step(EditorState& state);
void end_action_step(EditorState& state, ActionStep step);

// `action()` between the two; returns what it returns.
template <class Action>
auto as_one_step(EditorState& state, Action&& action) {
    ActionStep step = begin_action_step(state);
    if constexpr (std::is_void_v<std::invoke_result_t<Action>>) {
        action();
        end_action_step(state, std::move(step));
    } else {
        auto result = action();
        end_action_step(state, std::move(step));
        return result;
    }
}

}  // namespace varek
