#pragma once
// What every row of the pattern editor's body works on in one frame: the
// locked pattern set, which pattern and channel are edited, the lane chosen,
// and the editor's services. The body fills it once per frame while it holds
// the pattern set's lock; the rows only borrow it.
//
// Threads: GUI thread, for one frame.

#include <cstddef>
#include <cstdint>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "editor/gui_memory.h"
#include "editor/pattern/lane_mode.h"
#include "framework/params/param_setter.h"
#include "models/pattern_set.h"

namespace varek {

// The preset request a toolbar click raises for the panel to carry out
// after the body: load a patch into the channel, or save its layer A.
enum class PresetRequest : std::uint8_t { Save = 0, Load = 1, None = 2 };

struct PatternFrame {
    EditorContext& ui;
    EditorState& state;
    ParamSetter& setter;
    PatternSet& patterns;
    std::size_t pattern_index = 0;  // 0..11, or 12 for the fill pattern
    std::size_t channel = 0;        // 0..7
    LaneMode lane_mode = LaneMode::Trig;
    std::uint8_t custom_lane = LANE_PARAM_NONE_ID;  // the selected custom lane's id
    std::uint64_t playing_pattern = 0;              // as read at the frame's start
    bool fill_active = false;                       // as read at the frame's start
    PresetRequest preset_request = PresetRequest::None;

    ChannelPattern& edited() { return patterns.patterns[pattern_index].channels[channel]; }
    GuiMemory& memory() { return ui.memory; }
};

}  // namespace varek
