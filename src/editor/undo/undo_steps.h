#pragma once
// Undo and redo of the whole project and the draw routing. A gesture (a
// pointer press and its release) that changed either becomes one step, and
// so does a number or text committed from the keyboard, an action that
// replaces much of the project at once (as_one_step) and a recorded take;
// undo and redo put a stored snapshot back. The texts come from the
// editor's project text cache, which writes again only what changed: a
// click that changed nothing writes nothing and records nothing. The list
// logic is plain so tests reach it directly; the bracket around each
// frame's panels (editor/undo_bracket.h) and the keys (shortcuts/) call in
// here.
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
bool record_edit(UndoHistory& history, UndoSnapshot before, const UndoSnapshot& after);

// The step that an undo (redo) would load, or null when its list is empty.
const UndoSnapshot* next_history_step(const UndoHistory& history, HistoryDirection direction);

// Takes the newest step of the list and puts `current` on the other list.
// The list must not be empty.
UndoSnapshot move_history(UndoHistory& history, HistoryDirection direction, UndoSnapshot current);

// Undo or redo on the live project: the current snapshot goes onto the
// other list and the stored one is loaded (restore_project, and the routing
// handed to the bridge). A take still open becomes its step first, so the
// undo takes back the take (a take that goes on starts again from the
// project put back). Nothing happens when the list is empty, its lock was
// abandoned, the current project cannot be written or the stored text does
// not read. True when a text was loaded.
bool step_history(EditorState& state, ParamSetter& setter, HistoryDirection direction);

// A recorded take: while REC is armed and the sequencer runs (as the
// editor runs it, or as the host's transport runs it under host sync),
// everything that changes, the engine's recording and the user's own
// edits, is one step. The bracket calls follow_take at both ends of every
// frame: a take starts in the frame REC and the sequencer both run (a
// gesture still open is cut there, as an action cuts it) and ends when
// either stops. Its step is recorded when the user next acts (a press, a
// field taking the keyboard, an action, an undo or redo) or the next take
// starts, so what the engine hands in just after the stop is part of it.
// Whether a take runs now: REC armed and the sequencer running.
bool take_runs(const EditorState& state);
void follow_take(EditorState& state);

// The bracket's two ends: the text at a press (kept until the release; a
// second press before it keeps the first), and at the release the step, if
// the project changed. A project that cannot be written records nothing.
// A gesture made while a take is open is the take's.
void begin_gesture(EditorState& state);
void end_gesture(EditorState& state);

// A text or number field typed into: the text when it took the keyboard,
// and when it lets go (Enter, Escape, leaving it) the step, if what was
// committed changed the project. A gesture that is still open then goes on
// from the committed project, so its release records only what it changes.
// The GUI memory keeps the text in between (what only the open window
// remembers); an undo or redo while typing moves it to the restored project.
// A value committed while a take is open is the take's.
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
// changes after. A take is cut the same way: what it recorded before is a
// step, and one that goes on starts again from the action's project. An
// action that changed nothing records nothing.
struct ActionStep {
    std::optional<UndoSnapshot> before;
    bool cut_gesture = false;
    bool resume_take = false;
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
