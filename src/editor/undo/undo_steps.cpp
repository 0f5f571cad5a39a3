#include "editor/undo/undo_steps.h"

#include <new>
#include <utility>

#include "editor/live_project_text.h"
#include "editor/undo/restore_project.h"
#include "kalidraw/bridge/bridge_messages.h"
#include "project/project.h"
#include "project/save_file_json.h"

namespace varek {
namespace {

std::vector<UndoSnapshot>& from_list(UndoHistory& history, HistoryDirection direction) {
    return direction == HistoryDirection::Undo ? history.undo : history.redo;
}

std::vector<UndoSnapshot>& to_list(UndoHistory& history, HistoryDirection direction) {
    return direction == HistoryDirection::Undo ? history.redo : history.undo;
}

// The project text when a field took the keyboard, and the field.
struct TypingStep {
    GuiId field = 0;
    UndoSnapshot before;
};

const GuiId TYPING_STEP_ID = gui_id("undo_typing_step");

// Records `before` against the live project. True when recorded.
bool record_against_live(EditorState& state, UndoSnapshot before) {
    const std::optional<UndoSnapshot> after = live_undo_snapshot(state);
    if (!after) return false;
    auto history = state.undo_history.lock();
    return !history.abandoned() && record_edit(*history, std::move(before), *after);
}

// The open take's step, recorded up to now; the take is closed. True when
// it was still running (the caller decides whether it goes on).
bool cut_take(EditorState& state) {
    TakeStep take;
    {
        auto held = state.take.lock();
        if (held.abandoned()) return false;
        take = std::exchange(*held, TakeStep{});
    }
    if (take.before) record_against_live(state, std::move(*take.before));
    return take.running;
}

// A take that ended becomes its step: the user acts again.
void close_ended_take(EditorState& state) {
    std::optional<UndoSnapshot> before;
    {
        auto held = state.take.lock();
        if (held.abandoned() || held->running || !held->before) return;
        before = std::exchange(held->before, std::nullopt);
    }
    record_against_live(state, std::move(*before));
}

// Whether a take is open (running, or ended but not yet a step).
bool take_open(EditorState& state) {
    auto held = state.take.lock();
    return !held.abandoned() && held->before.has_value();
}

void start_take(EditorState& state, std::optional<UndoSnapshot> before) {
    if (!before) return;
    auto held = state.take.lock();
    if (!held.abandoned()) *held = TakeStep{std::move(before), true};
}

// The routing of a stored step goes back into the panel's working copy and
// on to the drawing page, as an edit in the panel would send it.
void restore_routing(EditorState& state, const std::shared_ptr<const DrawConfig>& routing) {
    if (!routing) return;
    {
        auto live = state.draw_config.lock();
        if (live.abandoned() || *live == *routing) return;
        *live = *routing;
    }
    state.undo_draw_config = routing;
    if (state.kalidraw) state.kalidraw->send(bridge_request::SetDrawConfig{*routing});
}

// Undo or redo itself: the current snapshot onto the other list, the
// stored one put back.
bool load_history_step(EditorState& state, ParamSetter& setter, HistoryDirection direction) {
    std::optional<UndoSnapshot> current = live_undo_snapshot(state);
    if (!current) return false;
    std::optional<VarekSaveFile> target;
    std::shared_ptr<const DrawConfig> routing;
    {
        auto history = state.undo_history.lock();
        if (history.abandoned()) return false;
        const UndoSnapshot* step = next_history_step(*history, direction);
        if (step == nullptr) return false;
        Result<VarekSaveFile> file = Result<VarekSaveFile>::failure("");
        try {
            file = read_save_file(step->text());
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!file) return false;
        target = std::move(*file);
        routing = move_history(*history, direction, std::move(*current)).draw_config;
    }
    // The history's lock is not held while the project's own locks are taken.
    restore_project(state, setter, *target);
    restore_routing(state, routing);
    return true;
}

}  // namespace

bool record_edit(UndoHistory& history, UndoSnapshot before, const UndoSnapshot& after) {
    if (before.same(after)) return false;
    while (history.undo.size() >= UNDO_LIMIT) history.undo.erase(history.undo.begin());
    history.undo.push_back(std::move(before));
    history.redo.clear();
    return true;
}

const UndoSnapshot* next_history_step(const UndoHistory& history, HistoryDirection direction) {
    const auto& list = direction == HistoryDirection::Undo ? history.undo : history.redo;
    return list.empty() ? nullptr : &list.back();
}

UndoSnapshot move_history(UndoHistory& history, HistoryDirection direction, UndoSnapshot current) {
    auto& from = from_list(history, direction);
    UndoSnapshot target = std::move(from.back());
    from.pop_back();
    to_list(history, direction).push_back(std::move(current));
    return target;
}

bool step_history(EditorState& state, ParamSetter& setter, HistoryDirection direction) {
    // A take is the last thing done until it is a step: the undo takes it
    // back, and one that goes on starts again from the project put back.
    const bool take_goes_on = cut_take(state);
    const bool loaded = load_history_step(state, setter, direction);
    if (take_goes_on) start_take(state, live_undo_snapshot(state));
    return loaded;
}

bool take_runs(const EditorState& state) {
    if (!state.recording || !state.recording->load(std::memory_order_relaxed)) return false;
    const PluginParams& params = *state.params;
    // Under host sync the engine plays with the host's transport, which only
    // the engine hears of.
    if (params.host_sync.value()) return state.kalidraw_metrics && state.kalidraw_metrics->to_frame().playing;
    return params.seq_run.value();
}

void follow_take(EditorState& state) {
    const bool recording = take_runs(state);
    bool open = false;
    {
        auto held = state.take.lock();
        if (held.abandoned()) return;
        open = held->before.has_value();
        if (!recording) {
            held->running = false;
            return;
        }
        if (held->running) return;
    }
    // A take that ended before this one started is a step of its own.
    if (open) close_ended_take(state);
    // A gesture still open is cut where the take starts: what it changed
    // before is its own step, the rest the take's.
    std::optional<UndoSnapshot> gesture;
    {
        auto pending = state.pending_snapshot.lock();
        if (!pending.abandoned()) gesture = std::exchange(*pending, std::nullopt);
    }
    if (gesture) record_against_live(state, std::move(*gesture));
    start_take(state, live_undo_snapshot(state));
}

void begin_gesture(EditorState& state) {
    close_ended_take(state);
    if (take_open(state)) return;
    auto pending = state.pending_snapshot.lock();
    if (pending.abandoned() || pending->has_value()) return;
    *pending = live_undo_snapshot(state);
}

void end_gesture(EditorState& state) {
    std::optional<UndoSnapshot> before;
    {
        auto pending = state.pending_snapshot.lock();
        if (pending.abandoned()) return;
        before = std::exchange(*pending, std::nullopt);
    }
    if (!before || take_open(state)) return;
    record_against_live(state, std::move(*before));
}

void begin_typing_step(GuiMemory& memory, EditorState& state, GuiId field) {
    close_ended_take(state);
    std::optional<UndoSnapshot> before = live_undo_snapshot(state);
    if (!before) return;
    memory.set(TYPING_STEP_ID, TypingStep{field, std::move(*before)});
}

void end_typing_step(GuiMemory& memory, EditorState& state) {
    TypingStep* step = memory.find<TypingStep>(TYPING_STEP_ID);
    if (step == nullptr) return;
    UndoSnapshot before = std::move(step->before);
    memory.remove(TYPING_STEP_ID);
    if (take_open(state)) return;
    std::optional<UndoSnapshot> after = live_undo_snapshot(state);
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
    step.resume_take = cut_take(state);
    step.before = live_undo_snapshot(state);
    std::optional<UndoSnapshot> gesture;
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
    std::optional<UndoSnapshot> after = live_undo_snapshot(state);
    if (step.before && after) {
        auto history = state.undo_history.lock();
        if (!history.abandoned()) record_edit(*history, std::move(*step.before), *after);
    }
    if (step.resume_take) start_take(state, after);
    if (!step.cut_gesture || !after) return;
    auto pending = state.pending_snapshot.lock();
    if (!pending.abandoned() && !pending->has_value()) *pending = std::move(after);
}

}  // namespace varek
