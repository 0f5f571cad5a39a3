/*
 * Key events come in through shortcut_key_event, which records each press and its typed text into
 * a FrameKeys kept in the GUI memory and tells the shell whether to swallow the key. Once per
 * frame, keyboard_shortcuts moves that record out, erases it and has plan_shortcuts turn it into a
 * plan. It then carries out the plan: per-channel mute, solo and clip launch, channel selection,
 * undo and redo through the history, and auditions last. Mute and solo flip shared atomics and,
 * while REC is armed, also queue a command to the engine.
 */
#include "editor/shortcuts/keyboard_shortcuts.h"

#include <imgui.h>

#include <atomic>
#include <utility>

#include "editor/shortcuts/shortcut_keys.h"
#include "editor/undo/undo_steps.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

const GuiId FRAME_KEYS_ID = gui_id("shortcut_frame_keys");

// A relaxed load then a store, not one atomic exchange; returns the value just stored.
bool flip(std::atomic<bool>& flag) {
    const bool on = !flag.load(std::memory_order_relaxed);
    flag.store(on, std::memory_order_relaxed);
    return on;
}

bool recording_armed(const EditorState& state) {
    // A null recording pointer counts as not armed.
    return state.recording && state.recording->load(std::memory_order_relaxed);
}

void report_switch(EditorState& state, std::size_t channel, ChannelSwitch which, bool on) {
    // The caller has already flipped the switch; this only tells the engine, and sends nothing
    // without a command queue or while REC is off.
    if (!state.command_tx || !recording_armed(state)) return;
    AudioCommand command;
    command.channel = channel;
    command.switched = which;
    command.switched_on = on;
    state.command_tx->enqueue(std::move(command));
}

void audition(EditorState& state, std::size_t channel) {
    if (!state.command_tx) return;
    // The command carries slot 0 and a sample rate of 0, and is sent whether or not REC is armed;
    // only its record flag follows REC.
    AudioCommand command;
    command.channel = channel;
    command.slot = 0;
    command.sample_rate = 0.f;
    command.record = recording_armed(state);
    state.command_tx->enqueue(std::move(command));
}

}  // namespace

void launch_clip(EditorState& state, std::size_t channel) {
    // The enabled switch is read once; only the queued switch is retried below.
    const bool enabled = (*state.channel_enabled)[channel].load(std::memory_order_relaxed);
    auto& queued = (*state.channel_queued)[channel];
    // On failure compare_exchange_weak reloads `current`, so next_clip_queue is worked out again
    // from the engine's latest value.
    std::uint8_t current = queued.load(std::memory_order_relaxed);
    // The engine may carry out and reset the switch meanwhile.
    while (!queued.compare_exchange_weak(current, next_clip_queue(enabled, current),
                                         std::memory_order_relaxed)) {
    }
}

void toggle_channel_mute(EditorState& state, std::size_t channel) {
    report_switch(state, channel, ChannelSwitch::Mute, flip((*state.channel_mute)[channel]));
}

void toggle_channel_solo(EditorState& state, std::size_t channel) {
    report_switch(state, channel, ChannelSwitch::Solo, flip((*state.channel_solo)[channel]));
}

bool shortcut_key_event(GuiMemory& memory, const EditorKeyEvent& event) {
    // Releases are neither recorded nor consumed.
    if (!event.pressed) return false;
    const ShortcutPress press{event.key, event.ctrl, event.shift, event.alt};
    // A number typed after a knob's double-click or Ctrl+click was meant for
    // the knob, which takes none: it goes nowhere. Any other key is itself.
    if (widget::typing_refused()) {
        // While the refusal lasts, number keys are swallowed without being recorded.
        if (types_a_number(press)) return true;
        // A key that is not a modifier ends the refusal and then goes on to be recorded like any
        // other key; a lone Shift or Ctrl leaves the refusal in place.
        if (!is_modifier_key(press.key)) widget::end_refused_typing();
    }
    // Created by the frame's first key; keyboard_shortcuts removes it.
    FrameKeys& keys = memory.get_or_insert<FrameKeys>(FRAME_KEYS_ID);
    // Digits and letters type into a text field that has the keyboard.
    keys.widget_focus = widget::text_field_has_keyboard();
    keys.presses.push_back(press);
    if (!event.text.empty()) keys.texts.emplace_back(event.text);
    // Every press is recorded even when it is consumed, so a swallowed digit still reaches the
    // frame's plan.
    return shortcut_consumes(press, keys.widget_focus);
}

ShortcutOutcome keyboard_shortcuts(EditorContext& ui, EditorState& state, ParamSetter& setter,
                                   std::size_t& selected_channel) {
    FrameKeys* recorded = ui.memory.find<FrameKeys>(FRAME_KEYS_ID);
    // No key came this frame, so nothing runs and the outcome is the default.
    if (recorded == nullptr) return {};
    // Moved out and removed, so each press is planned once and the next frame starts empty.
    FrameKeys keys = std::move(*recorded);
    ui.memory.remove(FRAME_KEYS_ID);

    // Shift is read as ImGui holds it now, not as it was at each event.
    const ShortcutPlan plan = plan_shortcuts(keys, ImGui::GetIO().KeyShift);
    for (std::size_t i = 0; i < SHORTCUT_CHANNELS; ++i) {
        if (plan.toggle_mute[i]) toggle_channel_mute(state, i);
        if (plan.toggle_solo[i]) toggle_channel_solo(state, i);
        if (plan.launch_clip[i]) launch_clip(state, i);
    }
    if (plan.select_channel >= 0) selected_channel = std::size_t(plan.select_channel);
    // If the plan holds both, for example Ctrl+Z and Ctrl+Y in one frame without Shift, the undo
    // runs before the redo.
    if (plan.undo) step_history(state, setter, HistoryDirection::Undo);
    if (plan.redo) step_history(state, setter, HistoryDirection::Redo);
    // Auditions are sent after the history steps.
    for (std::size_t i = 0; i < SHORTCUT_CHANNELS; ++i) {
        if (plan.audition[i]) audition(state, i);
    }
    return {.undo_or_redo = plan.undo || plan.redo};
}

}  // namespace varek
