/*
 * Draws the pattern editor's step tools row and applies each tool to frame.edited() in the frame
 * its button is pressed. step_tools holds the pattern length to 1..64 once and hands it to every
 * group, so each field's range follows the current length. Field values live in the GUI memory
 * under pattern_ids keys and are held again on every read; the range clipboard sits in the shared
 * state behind a lock, the whole-channel clipboard in the GUI memory. Only Paste Range and Mirror
 * call publish_patterns here.
 */
#include "editor/pattern/step_tools.h"

#include <imgui.h>

#include <cstdio>

#include "editor/look/pattern_style.h"
#include "editor/pattern/euclidean_mode.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/step_tool_edits.h"
#include "engine/sequencer/generate/euclidean_fill.h"
#include "engine/sequencer/generate/generate_pattern.h"
#include "engine/sequencer/generate/randomize_steps.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float FIELD_WIDTH = 62.f;

void range_tools(PatternFrame& frame, std::size_t length) {
    ChannelPattern& cp = frame.edited();
    GuiMemory& memory = frame.memory();
    // Defaults when nothing is stored: from 1, len half the length, to the step after the pattern;
    // for length 16 that is 1, 8 and 17.
    const StepRangeFields held =
        held_range_fields(memory.get(pattern_ids::tools_from, std::size_t(1)),
                          memory.get(pattern_ids::tools_len, std::max<std::size_t>(length / 2, 1)),
                          memory.get(pattern_ids::tools_to, std::min<std::size_t>(length + 1, 64)), length);
    int from = int(held.from);
    if (drag_count("##from", from, 1, int(length), 0.1f, "From: %d", FIELD_WIDTH))
        memory.set(pattern_ids::tools_from,
                   held_range_fields(std::size_t(std::max(from, 0)), 1, 1, length).from);
    ImGui::SameLine();
    // Uses the From just drawn, so Len shrinks with it in the same frame: length 16 and From 12
    // allow at most 5.
    const int len_max = int(std::max<std::size_t>(length - std::size_t(from) + 1, 1));
    int len = int(std::min<std::size_t>(held.len, std::size_t(len_max)));
    if (drag_count("##len", len, 1, len_max, 0.1f, "Len: %d", FIELD_WIDTH))
        memory.set(pattern_ids::tools_len, std::size_t(std::clamp(len, 1, len_max)));
    ImGui::SameLine();
    const bool copy = widget::button("Copy Range");
    char hover[64];
    std::snprintf(hover, sizeof(hover), "Copy steps %d\xE2\x80\x93%d", from, from + len - 1);
    hover_text(hover);
    if (copy) {
        ChannelPattern range = copy_step_range(cp, std::size_t(from), std::size_t(len));
        auto clip = frame.state.range_clipboard.lock();
        // When the lock reports abandoned, the clipboard is left alone and this copy is dropped.
        if (!clip.abandoned()) *clip = std::move(range);
        // Storing from and len keeps the fields showing what was copied.
        memory.set(pattern_ids::tools_from, std::size_t(from));
        memory.set(pattern_ids::tools_len, std::size_t(len));
    }
    row_separator();

    int to = int(held.to);
    if (drag_count("##to", to, 1, int(CHANNEL_PATTERN_STEPS), 0.1f, "To: %d", FIELD_WIDTH))
        memory.set(pattern_ids::tools_to, std::size_t(std::clamp(to, 1, int(CHANNEL_PATTERN_STEPS))));
    ImGui::SameLine();
    bool has_copy = false;
    {
        auto clip = frame.state.range_clipboard.lock();
        has_copy = !clip.abandoned() && clip->has_value();
    }
    ImGui::BeginDisabled(!has_copy);
    const bool paste = widget::button("Paste Range");
    ImGui::EndDisabled();
    std::snprintf(hover, sizeof(hover), "Paste copied steps starting at step %d", to);
    // AllowWhenDisabled lets the tooltip show while Paste Range is disabled.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover);
    if (paste && has_copy) {
        std::optional<ChannelPattern> range;
        {
            auto clip = frame.state.range_clipboard.lock();
            if (!clip.abandoned()) range = *clip;
        }
        if (range) {
            paste_step_range(cp, *range, std::size_t(to));
            publish_patterns(frame.state.pattern_input, frame.patterns);
            memory.set(pattern_ids::tools_to, std::size_t(to));
        }
    }
    row_separator();
    if (widget::button("Mirror") && mirror_pattern(cp))
        publish_patterns(frame.state.pattern_input, frame.patterns);
    hover_text("Double pattern length and copy all current steps into the second half");
}

void euclidean_tools(PatternFrame& frame, std::size_t length) {
    ChannelPattern& cp = frame.edited();
    GuiMemory& memory = frame.memory();
    EuclideanMode& mode = memory.get_or_insert(pattern_ids::euclid, EuclideanMode{false, frame.channel, {}});
    follow_channel(mode, frame.channel);

    int hits = int(std::clamp<std::size_t>(
        std::max<std::size_t>(memory.get(pattern_ids::euclid_hits, std::size_t(5)), 1), 1, length));
    const bool hits_changed = drag_count("##hits", hits, 1, int(length), 0.1f, "Hits: %d", FIELD_WIDTH);
    if (hits_changed) memory.set(pattern_ids::euclid_hits, std::size_t(std::clamp(hits, 1, int(length))));
    ImGui::SameLine();
    // length is at least 1, so length - 1 never wraps below 0.
    int rot = int(std::min<std::size_t>(memory.get(pattern_ids::euclid_rot, std::size_t(0)), length - 1));
    const bool rot_changed = drag_count("##rot", rot, 0, int(length) - 1, 0.1f, "Rot: %d", FIELD_WIDTH);
    if (rot_changed) memory.set(pattern_ids::euclid_rot, std::size_t(std::clamp(rot, 0, int(length) - 1)));
    // The fill decision comes from the mode and whether either field changed this frame; pressing
    // Euclidean replaces it with what toggle_euclidean returns.
    bool fill = euclidean_needs_fill(mode, cp.length, hits_changed, rot_changed);

    ImGui::SameLine();
    if (styled_button("Euclidean", toggle_look(mode.active, PATTERN_ORANGE)))
        fill = toggle_euclidean(mode, frame.channel, cp.length);
    if (fill) euclidean_fill(cp, std::uint64_t(hits), std::uint64_t(rot));
}

void generator_tools(PatternFrame& frame) {
    ChannelPattern& cp = frame.edited();
    const bool randomize = widget::button("Randomize");
    char hover[64];
    std::snprintf(hover, sizeof(hover), "Randomize parameters for current mode (%s)",
                  randomize_lane_name(frame.lane_mode));
    hover_text(hover);
    if (randomize) {
        // Custom yields no switches, so Randomize does nothing in that mode.
        if (const auto switches = randomize_switches(frame.lane_mode)) randomize_steps(cp, 0.5f, *switches);
    }
    ImGui::SameLine();
    if (widget::button("GEN")) {
        const int index = frame.state.params->channels[frame.channel].archetype.index();
        // An archetype index outside 0..8 falls back to the default Archetype.
        const Archetype archetype = index >= 0 && index < 9 ? static_cast<Archetype>(index) : Archetype{};
        generate_pattern(cp, archetype);
    }
    hover_text("Generate Random Pattern");
}

void clear_and_clipboard(PatternFrame& frame) {
    ChannelPattern& cp = frame.edited();
    // Clear All and Clear Lane edit the pattern in place and do not publish here.
    if (widget::button("Clear All")) clear_all_steps(cp);
    hover_text("Clear triggers, accents, and all per-step data for this channel");
    ImGui::SameLine();
    const bool can_clear = can_clear_lane(frame.lane_mode, frame.custom_lane);
    ImGui::BeginDisabled(!can_clear);
    const bool clear = widget::button("Clear Lane");
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Reset the currently selected parameter lane to its default");
    if (clear)
        clear_lane(cp, frame.lane_mode, frame.custom_lane, frame.state.params->channels[frame.channel]);
    ImGui::SameLine();
    // Copy stores the edited channel pattern in the GUI memory; Paste assigns what is stored there
    // to the edited channel, and does nothing before a Copy.
    if (widget::button("Copy##channel")) frame.memory().set(pattern_ids::channel_clipboard, cp);
    ImGui::SameLine();
    if (widget::button("Paste##channel")) {
        if (const auto* copy = frame.memory().find<ChannelPattern>(pattern_ids::channel_clipboard))
            cp = *copy;
    }
}

}  // namespace

void step_tools(PatternFrame& frame) {
    // Held once per frame so all three groups work with the same length.
    const std::size_t length = tool_length(frame.edited().length);
    range_tools(frame, length);
    row_separator();
    euclidean_tools(frame, length);
    ImGui::SameLine();
    generator_tools(frame);
    row_separator();
    clear_and_clipboard(frame);
}

}  // namespace varek
