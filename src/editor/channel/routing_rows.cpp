/*
 * Lays out the Draw Routing panel: an auto-clear selector and, for each channel of the DrawConfig,
 * a row of controls and a wrapping row of affects. Every widget edits the channel's fields in
 * place and raises the caller's `changed` flag when a click or drag changed something, with the
 * selection rules coming from routing_edits. Widget IDs carry the channel index, each channel's
 * rows run in their own ImGui ID scope, and in_font wraps drawing in a font and window scale that
 * it restores afterwards.
 */
#include "editor/channel/routing_rows.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/channel/routing_edits.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float BRUSH_COMBO_WIDTH = 92.f;
constexpr float MODE_COMBO_WIDTH = 65.f;
constexpr float AUTO_CLEAR_WIDTH = 60.f;
constexpr float HUE_WIDTH = 70.f;
constexpr float DRAG_WIDTH = 52.f;
constexpr float AFFECTS_INDENT = 18.f;
constexpr float ROW_GAP = 3.f;
constexpr float LIMIT_GAP = 4.f;
constexpr float LIMIT_WIDTH = 40.f;

// Text sized and coloured for this panel, aligned to frame padding so it sits level with the
// framed widgets beside it; the optional hover text shows as a tooltip.
void label(const std::string& text, Rgba colour, float size, FontFace face = FontFace::Regular,
           const char* hover = nullptr) {
    in_font(face, size, [&] {
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, im_colour(colour));
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopStyleColor();
    });
    // Recorded after in_font returns, so the registry sees the text item.
    record_last_item("label", text, text);
    if (hover != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hover);
}

// Tooltip for the item drawn just before.
void hover(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// "<shown>##<stem>_<index>"; built by appending (GCC 12 warns falsely on
// chains of string additions).
std::string id_of(std::string_view stem, std::size_t index, std::string_view shown = {}) {
    std::string id(shown);
    // E.g. id_of("hue", 2, "H") gives "H##hue_2": "H" is shown, the rest only identifies.
    id.append("##").append(stem).append("_").append(std::to_string(index));
    return id;
}

// A drag field over floats with a fixed text before the value.
bool drag_value(const std::string& id, float& value, float speed, float min, float max, const char* format) {
    ImGui::SetNextItemWidth(DRAG_WIDTH);
    // AlwaysClamp clamps typed-in values to [min, max] as well as drags.
    return widget::drag_float(id.c_str(), value, speed, min, max, format, ImGuiSliderFlags_AlwaysClamp);
}

void brush_combo(std::size_t index, ChannelDrawConfig& channel, bool& changed) {
    const std::string id = id_of("varek_brush", index);
    // Wide enough for "CELLULAR_AUTOMATA".
    ImGui::SetNextItemWidth(widget::combo_width_for(DRAW_BRUSHES, BRUSH_COMBO_WIDTH));
    const bool open = ImGui::BeginCombo(id.c_str(), channel.brush.c_str(), ImGuiComboFlags_HeightLargest);
    record_last_item("combo", id, channel.brush);
    hover("Kalidraw brush module to use when this channel fires");
    if (!open) return;
    for (const std::string_view brush : DRAW_BRUSHES) {
        const std::string name(brush);
        // The && skips the edit unless the item was clicked, and choose_brush returns false for
        // the current brush, so picking it again changes nothing.
        if (ImGui::Selectable(name.c_str(), channel.brush == brush) && choose_brush(channel, brush))
            changed = true;
        record_last_item("combo_item", name, name);
    }
    ImGui::EndCombo();
}

void mode_combo(std::size_t index, ChannelDrawConfig& channel, bool& changed) {
    const std::string id = id_of("varek_mode", index);
    const std::string shown(draw_mode_text(channel.draw_mode).short_text);
    ImGui::SetNextItemWidth(MODE_COMBO_WIDTH);
    const bool open = ImGui::BeginCombo(id.c_str(), shown.c_str(), ImGuiComboFlags_HeightLargest);
    record_last_item("combo", id, shown);
    hover("Drawing mode: how the brush moves on each drum hit");
    if (!open) return;
    // The whole list at once: it falls into groups that scrolling would hide.
    for (std::size_t m = 0; m < DRAW_MODE_COUNT; ++m) {
        const DrawMode mode = static_cast<DrawMode>(m);
        const DrawModeText& text = draw_mode_text(mode);
        const std::string item(text.item_text);
        if (ImGui::Selectable(item.c_str(), channel.draw_mode == mode) && choose_draw_mode(channel, mode)) {
            changed = true;
        }
        record_last_item("combo_item", item, item);
        // The description tooltip belongs to the item just drawn; separators follow items 8 and
        // 13, giving modes 0–8, 9–13 and 14 onward.
        hover(std::string(text.description).c_str());
        // Three groups: paths, spectral pictures, organic motions.
        if (m == 8 || m == 13) ImGui::Separator();
    }
    ImGui::EndCombo();
}

}  // namespace

void in_font(FontFace face, float size, const std::function<void()>& draw) {
    const FontChoice choice = editor_font(*ImGui::GetIO().Fonts, face, size);
    // The current window's FontWindowScale is saved so the scale set for `draw` can be put back.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float previous_scale = window->FontWindowScale;
    // Without a font for the face only the scale changes; the pop below tests the same condition,
    // so pushes and pops stay paired.
    if (choice.font != nullptr) ImGui::PushFont(choice.font);
    ImGui::SetWindowFontScale(choice.scale);
    draw();
    // Undone in reverse order of the setup.
    ImGui::SetWindowFontScale(previous_scale);
    if (choice.font != nullptr) ImGui::PopFont();
}

void auto_clear_selector(DrawConfig& config, bool& changed) {
    label("Auto-clear:", ROUTING_MUTED, 11.f, FontFace::Regular,
          "Automatically clear the Kalidraw canvas every N sequencer steps (0 = off)");
    ImGui::SameLine();
    const std::string shown(auto_clear_text(config.auto_clear_every));
    ImGui::SetNextItemWidth(AUTO_CLEAR_WIDTH);
    // The combo's ID is a fixed constant, not built from a channel index.
    const bool open = ImGui::BeginCombo(AUTO_CLEAR_COMBO_ID, shown.c_str(), widget::LIST_HEIGHT);
    record_last_item("combo", AUTO_CLEAR_COMBO_ID, shown);
    if (open) {
        for (const std::uint32_t every : AUTO_CLEAR_CHOICES) {
            const std::string item(auto_clear_text(every));
            // Clicking the current choice makes choose_auto_clear return false, so `changed` stays
            // as it was.
            if (ImGui::Selectable(item.c_str(), config.auto_clear_every == every) &&
                choose_auto_clear(config, every)) {
                changed = true;
            }
            record_last_item("combo_item", item, item);
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    label("steps", ROUTING_MUTED, 11.f);
}

void draw_routing_rows(DrawConfig& config, bool& changed) {
    for (std::size_t i = 0; i < config.channels.size(); ++i) {
        // One ID scope per channel keeps equal labels in different rows apart; the IDs also carry
        // the index.
        ImGui::PushID(int(i));
        routing_channel_row(i, config.channels[i], changed);
        routing_affects_row(i, config.channels[i], changed);
        ImGui::Dummy(ImVec2(0.f, ROW_GAP));
        ImGui::PopID();
    }
}

void routing_channel_row(std::size_t index, ChannelDrawConfig& channel, bool& changed) {
    // Shown counting from 1, while the colour and the IDs use the 0-based index.
    label(std::to_string(index + 1), routing_channel_colour(index), 12.f, FontFace::Bold,
          "VAReK channel number");
    ImGui::SameLine();
    const std::string enabled_id = id_of("enabled", index);
    if (widget::checkbox(enabled_id.c_str(), channel.enabled)) changed = true;
    hover("Enable autonomous drawing for this channel on each drum hit");
    ImGui::SameLine();
    brush_combo(index, channel, changed);
    ImGui::SameLine();
    const std::string hue_id = id_of("hue", index, "H");
    ImGui::SetNextItemWidth(HUE_WIDTH);
    if (widget::slider_float(hue_id.c_str(), channel.hue, 0.f, 360.f, "%.0f")) {
        // Stored as whole degrees, e.g. 123.6 becomes 124, matching the %.0f shown.
        channel.hue = std::round(channel.hue);
        changed = true;
    }
    hover("Base hue of the stroke colour (0 = red, 120 = green, 240 = blue)");
    ImGui::SameLine();
    if (drag_value(id_of("size_min", index), channel.size_min, 0.5f, 1.f, 200.f, "S:%.1f")) changed = true;
    hover("Minimum brush size in pixels (randomised between S and →)");
    ImGui::SameLine();
    if (drag_value(id_of("size_max", index), channel.size_max, 0.5f, 1.f, 200.f, "→%.1f")) changed = true;
    hover("Maximum brush size in pixels");
    // Runs every frame after both drags: with min 30 and max dragged to 20, min becomes 20.
    pull_size_min(channel);
    ImGui::SameLine();
    if (drag_value(id_of("zone_x", index), channel.zone_x, 0.005f, 0.f, 1.f, "X:%.3f")) changed = true;
    hover("Horizontal centre of drawing zone (0 = left, 1 = right)");
    ImGui::SameLine();
    if (drag_value(id_of("zone_y", index), channel.zone_y, 0.005f, 0.f, 1.f, "Y:%.3f")) changed = true;
    hover("Vertical centre of drawing zone (0 = top, 1 = bottom)");
    ImGui::SameLine();
    if (drag_value(id_of("zone_radius", index), channel.zone_radius, 0.005f, 0.05f, 0.5f, "R:%.3f")) {
        changed = true;
    }
    hover("Radius of the drawing zone relative to the shorter canvas edge");
    ImGui::SameLine();
    mode_combo(index, channel, changed);
}

void routing_affects_row(std::size_t index, ChannelDrawConfig& channel, bool& changed) {
    // An 18-point spacer, then SameLine with no spacing puts the label right at the indent.
    ImGui::Dummy(ImVec2(AFFECTS_INDENT, 0.f));
    ImGui::SameLine(0.f, 0.f);
    label("FX:", ROUTING_MUTED, 10.f);
    // The content region's right edge in screen coordinates, the limit each affect is tested
    // against.
    const float right = ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowPos().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Sizes are measured inside the 10-point font, so they match what the items draw.
    in_font(FontFace::Regular, 10.f, [&] {
        for (const DrawAffect& affect : DRAW_AFFECTS) {
            const std::string text(affect.label);
            const ImVec2 size = ImGui::CalcTextSize(text.c_str());
            // The row wraps instead of running out of the panel.
            ImGui::SameLine();
            // An item that would cross the edge moves to a new line, e.g. a 40-point item whose
            // cursor stands 20 points before the edge wraps.
            if (ImGui::GetCursorScreenPos().x + size.x > right) ImGui::NewLine();
            const bool selected = std::find(channel.affects.begin(), channel.affects.end(),
                                            affect.identifier) != channel.affects.end();
            const std::string id = id_of("affect", index, text);
            // Sized to its text only; toggle_draw_affect always reports a change, so any click
            // raises the flag.
            if (ImGui::Selectable(id.c_str(), selected, 0, size) &&
                toggle_draw_affect(channel, affect.identifier)) {
                changed = true;
            }
            record_last_item("selectable", id, text);
            hover(std::string(affect.description).c_str());
        }
    });
    // Item spacing plus 4 points after the last affect.
    ImGui::SameLine(0.f, spacing + LIMIT_GAP);
    label("n:", ROUTING_MUTED, 10.f);
    ImGui::SameLine();
    const std::string limit_id = id_of("limit", index);
    const std::uint32_t min = 1;
    const std::uint32_t max = 999;
    ImGui::SetNextItemWidth(LIMIT_WIDTH);
    // Clamped to 1–999 for drags and typed values alike.
    if (widget::drag_u32(limit_id.c_str(), channel.limit_max, 0.15f, min, max, "%u",
                         ImGuiSliderFlags_AlwaysClamp))
        changed = true;
    hover("Max shapes on canvas for this channel (used when Limit affect is active)");
}

}  // namespace varek
