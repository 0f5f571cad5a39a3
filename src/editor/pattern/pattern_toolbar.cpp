/*
 * Draws the pattern editor's top row: the channel title, the preset buttons, step count and rate,
 * the play switch, the twelve slot buttons, and the fill and chain controls. Slot clicks go
 * through click_pattern_slot and apply_outcome into the shared atomics. Preset clicks are only
 * recorded in frame.preset_request for the panel to act on after the body. The chain is locked
 * briefly several times in a frame: once to copy it for drawing, again for each click, and again
 * to clear it. The run switch is read once at the start and passed down.
 */
#include "editor/pattern/pattern_toolbar.h"

#include <imgui.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/look/pattern_style.h"
#include "editor/pattern/pattern_copy_popup.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/pattern_slot_edits.h"
#include "editor/pattern/popup_below.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

// Fill for a slot that is in the chain but not playing.
constexpr Rgba SLOT_IN_CHAIN{100, 100, 150};
constexpr Rgba EDITED_OUTLINE = PATTERN_ORANGE;

struct RateItem {
    const char* label;
    StepRate rate;
};
// The only rate table: step_rate_label and rate_menu_items both search it in this order.
constexpr std::array<RateItem, 6> RATE_ITEMS{{{"1/32", StepRate::s32},
                                              {"1/16", StepRate::s16},
                                              {"1/8", StepRate::s8},
                                              {"1/4", StepRate::s4},
                                              {"1/2", StepRate::s2},
                                              {"1/1", StepRate::s1}}};

void preset_buttons(PatternFrame& frame) {
    // Only records the request. The panel opens the dialog after pattern_body has returned and
    // released the pattern lock.
    if (styled_button("\xF0\x9F\x93\x82", ButtonLook{})) frame.preset_request = PresetRequest::Load;  // 📂
    hover_text("Load Channel Preset");
    ImGui::SameLine();
    if (styled_button("\xF0\x9F\x92\xBE", ButtonLook{})) frame.preset_request = PresetRequest::Save;  // 💾
    hover_text("Save Channel Preset");
}

void steps_and_rate(PatternFrame& frame) {
    ChannelPattern& cp = frame.edited();
    styled_label("Steps:", BUTTON_OFF_TEXT);
    ImGui::SameLine();
    // A length of 0 from a file shows as 1 and stays 0 until edited.
    int length = int(std::clamp<std::uint64_t>(cp.length, 1, CHANNEL_PATTERN_STEPS));
    // drag_count edits the local copy. The value is written back only on change, so a stored 0
    // stays until dragged, and it is clamped again so the stored length stays within
    // 1..CHANNEL_PATTERN_STEPS.
    if (drag_count("##steps", length, 1, int(CHANNEL_PATTERN_STEPS), 0.1f, "%d", 40.f))
        cp.length = std::uint64_t(std::clamp(length, 1, int(CHANNEL_PATTERN_STEPS)));
    ImGui::SameLine();
    styled_label("Rate:", BUTTON_OFF_TEXT);
    ImGui::SameLine();
    // Wide enough for the longest rate beside the arrow, in the font drawn now.
    static constexpr std::array<std::string_view, RATE_ITEMS.size()> RATE_LABELS{
        RATE_ITEMS[0].label, RATE_ITEMS[1].label, RATE_ITEMS[2].label,
        RATE_ITEMS[3].label, RATE_ITEMS[4].label, RATE_ITEMS[5].label};
    // RATE_LABELS repeats the RATE_ITEMS labels by hand, so a new rate has to be added to both to
    // count toward the width.
    ImGui::SetNextItemWidth(widget::combo_width_for(RATE_LABELS, 48.f));
    const bool open = ImGui::BeginCombo("##rate", step_rate_label(cp.step_rate), widget::LIST_HEIGHT);
    // Recorded whether or not the combo opened, so the record is made every frame.
    record_last_item("combo", "##rate", step_rate_label(cp.step_rate));
    if (open) {
        rate_menu_items(cp.step_rate);
        ImGui::EndCombo();
    }
}

void play_switch(PatternFrame& frame, bool running) {
    BoolParam& seq_run = frame.state.params->seq_run;
    // Space toggles the run switch like the button does, except while a text field has the
    // keyboard.
    const bool space = space_pressed_for_play();
    ButtonLook look = toggle_look(running, PATTERN_ACCENT, ImVec2(60.f, 20.f));
    look.bold = true;
    if (running) look.text = BUTTON_ON_TEXT;
    const bool clicked = styled_button(running ? "STOP##run" : "PLAY##run", look);
    // Space and a click in the same frame make a single toggle, based on the run state read at the
    // toolbar's start.
    if (space || clicked) toggle_sequencer_run(frame.setter, seq_run, running);
}

// Only the fields the outcome holds are stored. Absent ones are left alone, so values the engine
// writes are not overwritten with stale ones.
void apply_outcome(PatternFrame& frame, const SlotClickOutcome& out) {
    EditorState& s = frame.state;
    if (out.current) s.current_pattern->store(*out.current);
    if (out.playing) s.playing_pattern->store(*out.playing);
    if (out.queued) s.queued_pattern->store(*out.queued);
    if (out.fill) s.fill_active->store(*out.fill);
    if (out.song_dirty) s.song_dirty->store(true);
}

void click_slot(PatternFrame& frame, SlotClick kind, std::uint64_t slot, bool stopped) {
    // The chain stays locked while click_pattern_slot edits it. An abandoned lock passes null, so
    // the selection still changes but the chain does not.
    auto chain = frame.state.pattern_chain->lock();
    PatternChain* live = chain.abandoned() ? nullptr : &*chain;
    const SlotClickOutcome out = click_pattern_slot(kind, slot, stopped, live);
    apply_outcome(frame, out);
}

constexpr const char* SLOT_HOVER =
    "Left-Click: Select pattern\nShift+Click: Append to pattern chain\nRight-Click: Toggle in chain\n"
    "Shift+Right-Click: Copy / paste pattern";

// One popup id per slot, salted with the slot number.
GuiId slot_copy_popup_id(std::uint64_t slot) {
    return gui_id("pat_copy_popup", slot);
}

bool slot_copy_popup_open(const GuiMemory& memory) {
    // While any of the twelve copy popups is open, every slot's hint is suppressed, not just the
    // owner's.
    for (std::uint64_t slot = 0; slot < PATTERN_SLOT_COUNT; ++slot)
        if (popup_is_open(memory, slot_copy_popup_id(slot))) return true;
    return false;
}

void slot_buttons(PatternFrame& frame, bool running) {
    // The chain is copied under a short lock so that drawing does not hold it. An abandoned lock
    // draws as an empty chain.
    PatternChain chain;
    {
        auto lock = frame.state.pattern_chain->lock();
        if (!lock.abandoned()) chain = *lock;
    }
    // The fill pattern's index 12 matches no slot button, so no slot is bold or outlined while
    // FILL is on.
    const std::uint64_t edited = frame.fill_active ? PATTERN_SLOT_COUNT : frame.pattern_index;
    const bool shift = ImGui::GetIO().KeyShift;
    for (std::uint64_t slot = 0; slot < PATTERN_SLOT_COUNT; ++slot) {
        if (slot > 0) ImGui::SameLine();
        const bool playing = slot == frame.playing_pattern;
        ButtonLook look;
        look.min_size = ImVec2(20.f, 20.f);
        // Playing takes precedence over being in the chain.
        look.fill = playing ? PATTERN_ACCENT : chain_contains(chain, slot) ? SLOT_IN_CHAIN : BUTTON_OFF_FILL;
        look.text = playing ? BUTTON_ON_TEXT : BUTTON_OFF_TEXT;
        look.bold = slot == edited;
        char label[16];
        std::snprintf(label, sizeof(label), "%c##slot", pattern_slot_letter(slot));
        const bool clicked = styled_button(label, look);
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        const bool right = ImGui::IsItemClicked(ImGuiMouseButton_Right);
        const GuiId popup = slot_copy_popup_id(slot);
        // Shift plus a right click opens the copy popup. A plain right click toggles the slot in
        // the chain.
        if (right && shift) open_popup(frame.memory(), popup);
        // The pointer rests on the slot when its copy popup opens: the hint
        // would lie over the popup.
        if (!slot_copy_popup_open(frame.memory())) hover_text(SLOT_HOVER);
        // Drawn after the button, 1.5 points outside its rectangle, so the outline sits on top of
        // it.
        if (slot == edited)
            ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 1.5f, min.y - 1.5f),
                                                ImVec2(max.x + 1.5f, max.y + 1.5f), im_colour(EDITED_OUTLINE),
                                                2.f, 0, 1.f);
        // stopped is the negation of the run state read at the frame's start, not of any toggle
        // made this frame.
        if (clicked) click_slot(frame, shift ? SlotClick::Append : SlotClick::Select, slot, !running);
        if (right && !shift) click_slot(frame, SlotClick::Toggle, slot, !running);
        // Each slot's popup is handled inside the loop, placed below that slot's own rectangle.
        if (begin_popup_below(frame.memory(), popup, min, max, 140.f)) {
            pattern_copy_popup(frame, pattern_slot_letter(slot), std::size_t(slot));
            end_popup_below();
        }
    }
}

void fill_and_chain(PatternFrame& frame) {
    ButtonLook look = toggle_look(frame.fill_active, PATTERN_ACCENT, ImVec2(36.f, 20.f));
    look.text_size = 10.f;
    // Flips the shared flag from the value read at the frame's start. The rest of this frame still
    // draws with the old value.
    if (styled_button("FILL", look)) frame.state.fill_active->store(!frame.fill_active);
    hover_text(
        "Edit/play the fill pattern (slot 12). Activate to temporarily override the current pattern during "
        "live "
        "performance.");

    std::optional<PatternChain> chain;
    {
        auto lock = frame.state.pattern_chain->lock();
        if (!lock.abandoned()) chain = *lock;
    }
    if (!chain || chain->empty()) {
        // Without a chain, a pending slot change shows as "-> X" until the playing index catches
        // up.
        const std::uint64_t queued = frame.state.queued_pattern->load();
        if (queued != frame.playing_pattern) {
            ImGui::SameLine();
            const std::string text = std::string("-> ") + pattern_slot_letter(queued);
            styled_label(text, PATTERN_ACCENT);
        }
        return;
    }
    ImGui::SameLine();
    styled_label("Chain: " + pattern_chain_letters(*chain), PATTERN_ACCENT, 10.f);
    ImGui::SameLine();
    if (styled_button("\xE2\x9D\x8C##clear_chain", ButtonLook{})) {  // ❌
        // Locked again because the chain drawn above is only a copy. The song is marked changed
        // even if this lock was abandoned.
        auto lock = frame.state.pattern_chain->lock();
        if (!lock.abandoned()) lock->clear();
        frame.state.song_dirty->store(true);
    }
    hover_text("Clear Pattern Chain");
}

}  // namespace

const char* step_rate_label(StepRate rate) {
    for (const RateItem& item : RATE_ITEMS)
        if (item.rate == rate) return item.label;
    // A rate missing from RATE_ITEMS reads "?".
    return "?";
}

bool rate_menu_items(StepRate& rate) {
    bool changed = false;
    for (const RateItem& item : RATE_ITEMS) {
        // Picking the rate already set reports no change.
        if (ImGui::Selectable(item.label, item.rate == rate) && item.rate != rate) {
            rate = item.rate;
            changed = true;
        }
        record_last_item("combo_item", item.label, item.label);
    }
    return changed;
}

bool space_pressed_for_play() {
    // Passing false turns off key repeat, so holding Space toggles only once.
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space), false) &&
           !widget::text_field_has_keyboard();
}

void toggle_sequencer_run(ParamSetter& setter, Param& seq_run, bool was_on) {
    // The write is bracketed as one begin, set and end gesture: 1 turns the run switch on, 0 turns
    // it off.
    setter.begin_set_parameter(seq_run);
    setter.set_parameter_normalized(seq_run, was_on ? 0.f : 1.f);
    setter.end_set_parameter(seq_run);
}

void pattern_toolbar(PatternFrame& frame) {
    // Read once. play_switch and slot_buttons both use this value for the whole frame.
    const bool running = frame.state.params->seq_run.value();
    char title[16];
    // The channel is shown counting from 1, so channel 0 reads "CH 1".
    std::snprintf(title, sizeof(title), "CH %zu", frame.channel + 1);
    styled_label(title, Rgba{255, 255, 255}, 0.f, true);
    ImGui::SameLine();
    preset_buttons(frame);
    ImGui::SameLine(0.f, 10.f);
    steps_and_rate(frame);
    ImGui::SameLine(0.f, 10.f);
    play_switch(frame, running);
    row_separator();
    styled_label("Pattern:", BUTTON_OFF_TEXT);
    ImGui::SameLine();
    slot_buttons(frame, running);
    ImGui::SameLine();
    fill_and_chain(frame);
}

}  // namespace varek
