#pragma once
// The automation window's arithmetic and edits: which step and value a
// pointer position on the drawing area means, which song positions a drawn
// step lands on (the same step of every slot playing the edited pattern),
// the values shown for one channel and parameter, and the parameter arrows.
//
// Threads: GUI thread for what touches the editor state; the rest any.

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "engine/sequencer/lane_param_range.h"
#include "models/pattern_set.h"
#include "models/song.h"

namespace varek {

// The drawing area in screen points.
struct AutomationArea {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
};

struct AutomationPoint {
    std::uint64_t step = 0;  // offset in the block
    float value = 0.f;       // in the parameter's own units

    bool operator==(const AutomationPoint&) const = default;
};

// Any thread. The width of one of `length` steps; 0 when there are none.
float automation_step_width(const AutomationArea& area, std::uint64_t length);

// Any thread. The step under the pointer at (x, y), edges included; none
// outside the area, on its right edge, or when the block has no steps.
std::optional<std::uint64_t> automation_step_at(const AutomationArea& area, std::uint64_t length, float x,
                                                float y);

// Any thread. The value at height y: the range's minimum on the bottom edge,
// its maximum on the top edge, and in between the value a lane at the same
// fraction of the height stands for.
float automation_value_at(const AutomationArea& area, float y, LaneParamRange range);

// The most steps one frame of a stroke writes: a pattern's longest loop (64
// steps at a whole note each). Only a file brings longer blocks; a way
// across more of their steps writes those nearest where it ends.
inline constexpr std::uint64_t AUTOMATION_STROKE_MAX_STEPS = 1024;

// Any thread. What a stroke on the area writes in one frame, the pointer
// having moved from `from` (none in the stroke's first frame) to `to`: a
// pointer that did not move writes the step under it at its height
// (automation_step_at, automation_value_at); one that moved writes every
// step whose column its way crosses inside the area, in the way's order,
// each at the height where the way leaves the column (the last at `to`'s
// when it ends inside), so a fast stroke leaves no step out.
std::vector<AutomationPoint> automation_stroke(const AutomationArea& area, std::uint64_t length,
                                               LaneParamRange range, std::optional<ImVec2> from, ImVec2 to);

// Any thread. The song positions of step `step` in every slot of `chain`
// that plays the pattern of slot `slot`, in chain order; none when `slot` is
// past the chain.
std::vector<std::uint64_t> automation_targets(std::span<const std::uint64_t> chain,
                                              const PatternSet& patterns, std::uint64_t slot,
                                              std::uint64_t step);

// Any thread. The values of `param` for `channel` stored at positions
// first .. first + length - 1, as offsets from `first`.
std::vector<AutomationPoint> automation_points(const Song& song, std::uint64_t first, std::uint64_t length,
                                               std::size_t channel, std::uint8_t param);

// Any thread. The range a parameter is drawn and written in.
LaneParamRange automation_param_range(std::uint8_t param);

// Any thread. The parameter's name in the menu; "Unknown" for an id without one.
std::string_view automation_param_label(std::uint8_t param);

// Any thread. The parameter before or after `param` in the editor's list of
// lane parameters, wrapping at both ends; an id not in the list stays.
std::uint8_t previous_automation_param(std::uint8_t param);
std::uint8_t next_automation_param(std::uint8_t param);

// GUI thread. The shown points of the window's channel and parameter in the
// block at `first`; none when the song's lock was abandoned.
std::vector<AutomationPoint> read_automation_points(EditorState& state, std::uint64_t first,
                                                    std::uint64_t length);

// GUI thread. Writes each point's value for the window's channel and
// parameter at its step of every slot playing the window's pattern, in list
// order, then raises `song_dirty` (also when nothing could be written).
void write_automation_steps(EditorState& state, std::span<const AutomationPoint> points);
// GUI thread. The same for one step.
void write_automation_step(EditorState& state, std::uint64_t step, float value);

}  // namespace varek
