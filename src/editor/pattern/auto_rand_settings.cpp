/*
 * Draws a lane's auto-randomize row: a toggle button and, while it is on, the loop interval, a
 * range and a step stride, all held in an AutoRandLaneConfig. The three public rows differ only in
 * their texts and their range widgets. settings_row receives those widgets as a callable and draws
 * them between the interval and the stride. The step and custom lanes edit the range as percents,
 * the slice row as slice numbers. Either way it is stored as two fractions in 0..1, and
 * settings_row reorders them after every edit so the low end never sits above the high end.
 */
#include "editor/pattern/auto_rand_settings.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "editor/look/pattern_style.h"
#include "editor/pattern/lane_param_names.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba ON_FILL{76, 217, 100};
constexpr Rgba LABEL{120, 120, 120};

// The texts a row shows; a null hover pointer shows no hover text.
struct RowTexts {
    std::string name;
    std::string toggle_hover;
    const char* every_hover;
    const char* lo_hover;  // null: none
    const char* hi_hover;
    const char* stride_hover;
    const char* range_label;
};

// The same text serves as the hover for both range ends; lanes without their own case get the
// generic full-range text.
const char* range_hint(LaneMode lane) {
    switch (lane) {
        case LaneMode::Trig:
        case LaneMode::Acc:
        case LaneMode::Rev:
            return "Density: 0 % = all off, 100 % = all on";
        case LaneMode::Roll:
            return "Roll: 0 % = \xC3\x97"
                   "1, 100 % = \xC3\x97"
                   "4";
        case LaneMode::Pitch:
            return "Pitch: 0 % = \xE2\x88\x92"
                   "24 st, 50 % = 0, 100 % = +24 st";
        case LaneMode::Pan:
            return "Pan: 0 % = full left, 50 % = center, 100 % = full right";
        case LaneMode::Nudge:
            return "Nudge: 0 % = \xE2\x88\x92"
                   "50 %, 50 % = 0, 100 % = +50 %";
        case LaneMode::Morph:
            return "Morph: 0 % = Layer A, 100 % = Layer B";
        default:
            return "Range 0\xE2\x80\x93"
                   "100 % maps to the parameter's full range";
    }
}

void rand_hover(const char* text) {
    if (text != nullptr) hover_text(text);
}

// The toggle and, while on, the settings; true when switched off.
template <class RangeFields>
bool settings_row(AutoRandLaneConfig& config, const RowTexts& texts, RangeFields range_fields) {
    // The button draws the state from before the click, while the settings below already follow
    // the new state in this frame.
    const bool was_on = config.enabled;
    ButtonLook look = toggle_look(was_on, ON_FILL, ImVec2(90.f, 18.f));
    look.text_size = 11.f;
    const std::string label = "\xF0\x9F\x94\x81 " + texts.name + (was_on ? " ON" : "") + "##auto_rand";  // 🔁
    const bool clicked = styled_button(label.c_str(), look);
    hover_text(texts.toggle_hover.c_str());
    if (clicked) config.enabled = !config.enabled;
    // Returns true only for an on-to-off click; switching on returns false and draws the settings
    // at once.
    if (!config.enabled) return clicked && was_on;

    row_separator();
    styled_label("every", LABEL, 10.f);
    ImGui::SameLine();
    // Clamped before showing, so a stored 0 or a value past 64 appears as 1 or 64; the config
    // changes only when the drag does.
    int every = int(std::clamp<std::uint32_t>(config.every_n_loops, 1, 64));
    if (drag_count("##every", every, 1, 64, 0.1f, "%d loops", 70.f))
        config.every_n_loops = std::uint32_t(every);
    rand_hover(texts.every_hover);
    row_separator();
    styled_label(texts.range_label, LABEL, 10.f);
    ImGui::SameLine();
    range_fields(texts);
    // Runs after both range fields every frame, so dragging one end past the other swaps the two
    // ends.
    order_range(config);
    row_separator();
    styled_label("stride", LABEL, 10.f);
    ImGui::SameLine();
    int stride = int(std::clamp<std::uint32_t>(config.step_stride, 1, 16));
    if (drag_count("##stride", stride, 1, 16, 0.1f, "%d", 40.f)) config.step_stride = std::uint32_t(stride);
    rand_hover(texts.stride_hover);
    return false;
}

bool percent_field(const char* id, float& fraction, const char* hover_text_or_null) {
    float percent = fraction * 100.f;
    ImGui::SetNextItemWidth(56.f);
    // A typed percent takes when committed: the range's order is kept only
    // between whole numbers.
    const bool changed = widget::drag_float(id, percent, 0.5f, 0.f, 100.f, "%.0f %%");
    // Converts back only on a change, so an untouched field never rewrites the stored fraction.
    if (changed) fraction = fraction_from_percent(percent);
    rand_hover(hover_text_or_null);
    return changed;
}

void percent_range(AutoRandLaneConfig& config, const RowTexts& texts) {
    percent_field("##range_lo", config.range_lo, texts.lo_hover);
    ImGui::SameLine();
    styled_label("\xE2\x80\x93", Rgba{255, 255, 255}, 10.f);
    ImGui::SameLine();
    percent_field("##range_hi", config.range_hi, texts.hi_hover);
}

}  // namespace

float fraction_from_percent(float percent) {
    // NaN becomes 0; 150 becomes 1 and -20 becomes 0.
    return std::isnan(percent) ? 0.f : std::clamp(percent / 100.f, 0.f, 1.f);
}

int slice_from_fraction(float fraction, int count) {
    const int c = std::max(count, 1);
    // A count below 1 counts as 1. Example with 8 slices: fraction 0.25 gives round(2) + 1 = 3;
    // fraction 1 gives 9, held to 8.
    return std::clamp(int(std::round(float(c) * fraction)) + 1, 1, c);
}

float fraction_from_slice(int slice, int count) {
    const int c = std::max(count, 1);
    // The inverse of slice_from_fraction: slice 3 of 8 gives 2 / 8 = 0.25, which maps back to
    // slice 3.
    return std::min(float(std::clamp(slice, 1, c) - 1) / float(c), 1.f);
}

void order_range(AutoRandLaneConfig& config) {
    if (config.range_hi < config.range_lo) std::swap(config.range_lo, config.range_hi);
}

bool lane_auto_rand_settings(AutoRandLaneConfig& config, LaneMode lane) {
    const std::string name(lane_short_name(lane));
    const char* hint = range_hint(lane);
    const RowTexts texts{name,
                         "Auto-randomize the " + name + " lane for this channel every N pattern loops",
                         "Re-randomize every N pattern loops (1 = every loop)",
                         hint,
                         hint,
                         "Apply randomization every Nth step (1 = all, 2 = every 2nd, \xE2\x80\xA6)",
                         "Range"};
    return settings_row(config, texts, [&](const RowTexts& t) { percent_range(config, t); });
}

bool custom_lane_auto_rand_settings(ChannelPattern& pattern, std::uint8_t lane) {
    const auto param = lane_param_from_id(lane);
    // An id that names no parameter draws nothing and reports no switch-off.
    if (!param) return false;
    // Showing the row gives the lane its settings entry.
    AutoRandLaneConfig& config = pattern.param_lane_auto_rand[*param];
    const std::string_view shown = lane_param_display_name(lane);
    // A parameter without a display name shows as ?.
    const std::string name = shown.empty() ? "?" : std::string(shown);
    const RowTexts texts{name,
                         "Auto-randomize the " + name + " param lane every N pattern loops",
                         "Re-randomize every N pattern loops",
                         nullptr,
                         nullptr,
                         "Apply randomization every Nth step",
                         "Range"};
    return settings_row(config, texts, [&](const RowTexts& t) { percent_range(config, t); });
}

bool slice_auto_rand_settings(AutoRandLaneConfig& config, int slice_count) {
    const RowTexts texts{"SLICE",
                         "Auto-randomize slice assignments every N pattern loops",
                         "Re-randomize every N pattern loops (1 = every loop)",
                         "Lowest slice to pick from",
                         "Highest slice to pick from",
                         "Apply randomization every Nth step",
                         "Slices"};
    auto slice_field = [&](const char* id, float& fraction, const char* tip) {
        // Each end shows as the slice its fraction falls in and is written back only on a drag, so
        // a changed slice_count leaves the stored fractions as they are.
        int k = slice_from_fraction(fraction, slice_count);
        // A count below 1 still gives a field limited to 1..1.
        if (drag_count(id, k, 1, std::max(slice_count, 1), 0.1f, "%d", 40.f))
            fraction = fraction_from_slice(k, slice_count);
        rand_hover(tip);
    };
    return settings_row(config, texts, [&](const RowTexts& t) {
        slice_field("##slice_lo", config.range_lo, t.lo_hover);
        ImGui::SameLine();
        styled_label("\xE2\x80\x93", Rgba{255, 255, 255}, 10.f);
        ImGui::SameLine();
        slice_field("##slice_hi", config.range_hi, t.hi_hover);
    });
}

}  // namespace varek
