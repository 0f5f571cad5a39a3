#pragma once
// The few widgets the mix and effects page builds its rows from: a knob
// cell with a coloured or sized label, a gap between cells, a framed
// button, a selectable label, and a drop-down whose closed box may say
// something other than its list. All record themselves in the widget
// registry, so tests find them by label.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/channel/mod_ring_context.h"
#include "editor/editor_context.h"
#include "framework/params/param.h"
#include "framework/params/param_setter.h"
#include "models/lane_param.h"
#include "widgets/rgba.h"

namespace varek {

// What every knob row of the page needs.
struct FxRowInputs {
    EditorContext& ui;
    ParamSetter& setter;
    const ModRingContext& rings;
};

struct FxKnob {
    std::string_view label;  // empty: none
    Param* param = nullptr;
    LaneParam ring = LaneParam::None;  // None: no destination, no ring
    float diameter = 28.f;
    float label_size = 10.f;
    std::optional<Rgba> label_colour{};
    bool bold = false;
};

// A knob cell at the cursor: the label above the knob.
void fx_knob_cell(const FxRowInputs& in, const FxKnob& knob);

// The next cell on the same row, `gap` points further than the usual item
// spacing.
void next_cell(float gap = 0.f);

// A button with its own fill and a 1-point stroke, at least `min_size`.
bool framed_button(const char* label, Rgba fill, Rgba stroke, ImVec2 min_size, float text_size);

// A label that can be clicked, shown selected or not; true when clicked.
bool selectable_label(const char* label, bool selected, float text_size = 0.f);

// A drop-down `width` points wide, its id from `id`, its closed box saying
// `closed_text`, its list `items` with `shown` selected. Returns the index
// the user picked this frame, or `shown` when none.
int fx_combo(const std::string& id, float width, std::string_view closed_text,
             std::span<const std::string> items, int shown);

}  // namespace varek
