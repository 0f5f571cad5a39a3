#include "editor/pattern/pattern_body.h"

#include <imgui.h>

#include <algorithm>

#include "editor/pattern/auto_rand_settings.h"
#include "editor/pattern/channel_slice_markers.h"
#include "editor/pattern/custom_lane_edits.h"
#include "editor/pattern/lane_param_value.h"
#include "editor/pattern/lane_selector.h"
#include "editor/pattern/lane_transform_toolbar.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/pattern_toolbar.h"
#include "editor/pattern/step_grid.h"
#include "editor/pattern/step_tools.h"

namespace varek {
namespace {

// A left-to-right row one widget high, its contents centred vertically.
template <class Body>
void row(Body body) {
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
}

void auto_rand_row(PatternFrame& frame) {
    ChannelPattern& cp = frame.edited();
    const LaneMode mode = frame.lane_mode;
    const auto index = std::size_t(mode);
    if (index < AUTO_RAND_LANE_COUNT) {
        row([&] {
            if (lane_auto_rand_settings(cp.auto_rand_lanes[index], mode)) reset_lane_steps(cp, mode);
        });
        return;
    }
    if (mode == LaneMode::Custom) {
        if (frame.custom_lane == LANE_PARAM_NONE_ID) return;
        row([&] {
            if (!custom_lane_auto_rand_settings(cp, frame.custom_lane)) return;
            const auto lane = lane_param_from_id(frame.custom_lane);
            auto it = lane ? cp.param_lanes.find(*lane) : cp.param_lanes.end();
            if (it == cp.param_lanes.end()) return;
            const float v =
                lane_param_normalized_value(frame.custom_lane, frame.state.params->channels[frame.channel]);
            std::fill(it->second.begin(), it->second.end(), v);
        });
        return;
    }
    if (mode == LaneMode::Slice) {
        const auto markers = channel_slice_marker_count(*frame.state.slice_markers, frame.channel);
        if (!markers || *markers == 0) return;
        row([&] {
            if (slice_auto_rand_settings(cp.slice_auto_rand, int(*markers + 1)))
                reset_lane_steps(cp, LaneMode::Slice);
        });
    }
}

// Whether this frame carries input that a widget could act on: a button
// held, pressed or released, the wheel, a key or typed text. A frame
// without any (the pointer only moving, an animation) edits no pattern.
bool frame_may_edit() {
    const ImGuiIO& io = ImGui::GetIO();
    for (int b = 0; b < ImGuiMouseButton_COUNT; ++b) {
        if (io.MouseDown[b] || io.MouseReleased[b]) return true;
    }
    if (io.MouseWheel != 0.f || io.MouseWheelH != 0.f || !io.InputQueueCharacters.empty()) return true;
    for (const bool down : io.KeysDown) {
        if (down) return true;
    }
    return false;
}

}  // namespace

std::size_t edited_pattern_index(bool fill_active, std::uint64_t current_pattern) {
    return fill_active ? FILL_PATTERN_INDEX : std::size_t(std::min<std::uint64_t>(current_pattern, 11));
}

void reset_lane_steps(ChannelPattern& pattern, LaneMode mode) {
    for (Step& step : pattern.steps) reset_lane_field(step, mode);
}

PresetRequest pattern_body(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t channel) {
    ImGui::Dummy(ImVec2(0.f, 5.f));
    // Held every frame the pattern editor is drawn, but counted as a change
    // (which the undo history then looks for) only in a frame with input.
    auto lock = state.patterns->lock_uncounted();
    // A set whose holder failed is neither drawn nor published.
    if (lock.abandoned()) return PresetRequest::None;
    if (frame_may_edit()) state.patterns->raise_revision();

    const bool fill = state.fill_active->load();
    PatternFrame frame{ui, state, setter, *lock};
    frame.channel = std::min<std::size_t>(channel, CHANNEL_COUNT - 1);
    frame.playing_pattern = state.playing_pattern->load();
    frame.fill_active = fill;
    frame.pattern_index = edited_pattern_index(fill, state.current_pattern->load());
    frame.lane_mode = lane_mode_from_index(ui.memory.get(pattern_ids::lane_mode, std::uint32_t(0)));
    frame.custom_lane = ui.memory.get(pattern_ids::custom_lane, LANE_PARAM_NONE_ID);
    if (frame.lane_mode == LaneMode::Custom && !custom_lane_held(*lock, frame.custom_lane)) {
        frame.lane_mode = LaneMode::Trig;
        frame.custom_lane = LANE_PARAM_NONE_ID;
        ui.memory.set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Trig));
        ui.memory.remove(pattern_ids::custom_lane);
    }

    row([&] { pattern_toolbar(frame); });
    row([&] { step_tools(frame); });
    auto_rand_row(frame);
    ImGui::Dummy(ImVec2(0.f, 5.f));
    row([&] { lane_selector(frame); });
    ImGui::Dummy(ImVec2(0.f, 10.f));
    row([&] { lane_transform_toolbar(frame); });
    ImGui::Dummy(ImVec2(0.f, 5.f));

    const ChannelPattern& cp = frame.edited();
    const StepGridGeometry geometry =
        step_grid_geometry(ImGui::GetContentRegionAvail().x, cp.length, cp.steps.size());
    // Cells that reached their narrowest scroll sideways.
    ImGui::BeginChild("step_grid_scroll", ImVec2(0.f, 0.f), false, ImGuiWindowFlags_HorizontalScrollbar);
    step_grid(frame, geometry);
    ImGui::EndChild();

    publish_patterns(state.pattern_input, *lock);
    return frame.preset_request;
}

}  // namespace varek
