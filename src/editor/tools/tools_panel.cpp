#include "editor/tools/tools_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "editor/channel/channel_text.h"
#include "editor/look/pattern_style.h"
#include "editor/tools/tools_edits.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba TOOLS_SECTION_TEXT{120, 120, 120};
constexpr Rgba ERROR_TEXT{255, 120, 120};
constexpr Rgba LAYER_A_TEXT{120, 120, 120};
constexpr Rgba LAYER_B_TEXT{255, 100, 100};
constexpr float TOOLS_TITLE_SIZE = 16.f;
constexpr float SMALL_SIZE = 10.f;
constexpr float RANDOM_BUTTON_WIDTH = 80.f;
constexpr float RANDOM_BUTTON_HEIGHT = 30.f;
constexpr float GRID_SPACING = 4.f;
constexpr float TOOLS_SEPARATOR_SPACING = 6.f;
// Rows 3 points apart rather than ImGui's 4: with the nine Smart Random
// buttons the column just fits the panel above the bottom panel.
constexpr float TOOLS_ROW_SPACING = 3.f;
constexpr const char* SECTION_HEADINGS[] = {"Kalidraw", "Clipboard", "Smart Random"};

using Send = std::function<void(BridgeRequest)>;

// `points` more between the item above and the next one. A Dummy would add
// an item spacing of its own below, more than the narrow column can spare.
void tools_space(float points) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points);
}

// A separator `spacing` points tall with its line in the middle. ImGui's
// own takes a whole item spacing below a 1-point line, and with the 6 points
// of space after it the narrow column outgrew the panel.
void tools_separator(float spacing) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(width, spacing));
    const float y = std::floor(at.y + spacing * 0.5f);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, y), ImVec2(at.x + width, y),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
}

void section_separator() {
    tools_space(16.f);
    tools_separator(TOOLS_SEPARATOR_SPACING);
}

// The section headings share one size: the default, or less where the
// longest of them would run past the panel's edge in the bold face
// ("Smart Random" is wider than the 84 points inside the margins).
float section_heading_size() {
    float widest = 0.f;
    for (const char* heading : SECTION_HEADINGS)
        widest = std::max(widest, sized_text_width(heading, DEFAULT_TEXT_SIZE, FontFace::Bold));
    const float available = ImGui::GetContentRegionAvail().x;
    return widest > available && widest > 0.f ? DEFAULT_TEXT_SIZE * available / widest : DEFAULT_TEXT_SIZE;
}

void drawing_app_buttons(EditorContext& ui, bool visible, std::size_t channel, const Send& send) {
    const std::string show = std::string(drawing_show_label(visible)) + "###kalidraw_show";
    if (widget::button(show.c_str())) {
        send(drawing_show_request(visible, channel));
        ui.frame.request_repaint();
    }
    hover_text("Show Kalidraw in the main VAReK panel");
    ImGui::SameLine();
    if (widget::button("Open")) {
        send(bridge_request::OpenPage{channel});
        ui.frame.request_repaint();
    }
    hover_text("Open Kalidraw in the system browser");
}

void status_line(const BridgeStatus& status) {
    const ToolsStatusLine line = tools_status_line(status);
    if (line.error) {
        ImGui::PushStyleColor(ImGuiCol_Text, im_colour(ERROR_TEXT));
        ImGui::TextWrapped("%s", line.error->c_str());
        ImGui::PopStyleColor();
        record_last_item("label", *line.error, *line.error);
        return;
    }
    const Rgba text = BUTTON_OFF_TEXT;
    if (line.channel) {
        styled_label(*line.channel, text, SMALL_SIZE);
        ImGui::SameLine();
    }
    styled_label(line.mode, text, SMALL_SIZE);
}

void layer_clipboard_buttons(EditorState& state, ParamSetter& setter, ChannelParams& channel,
                             std::uint8_t layer) {
    const char* letter = layer == 0 ? "A" : "B";
    if (widget::button("Copy")) copy_layer_to_clipboard(state, channel, layer);
    hover_text((std::string("Copy settings from current layer (") + letter + ")").c_str());
    ImGui::SameLine();
    const bool can_paste = clipboard_holds_patch(state);
    ImGui::BeginDisabled(!can_paste);
    if (widget::button("Paste")) paste_layer_from_clipboard(state, setter, channel, layer);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Paste settings to current layer (%s)", letter);
}

RandomStyle smart_random_style_combo(RandomStyle style) {
    int index = int(style);
    ImGui::SetNextItemWidth(-FLT_MIN);
    widget::combo("##smart_random_style", index, RANDOM_STYLE_NAMES);
    return index >= 0 && std::size_t(index) < RANDOM_STYLE_NAMES.size() ? RandomStyle(index) : style;
}

void smart_random_buttons(ParamSetter& setter, ChannelParams& channel, std::uint8_t layer,
                          RandomStyle style) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(GRID_SPACING, GRID_SPACING));
    for (const SmartRandomCategory& category : SMART_RANDOM_CATEGORIES) {
        const std::string label = std::string(category.label) + "##smart_random";
        if (widget::button(label.c_str(), ImVec2(RANDOM_BUTTON_WIDTH, RANDOM_BUTTON_HEIGHT)))
            smart_random_layer(setter, channel, layer, category.archetype, style);
    }
    ImGui::PopStyleVar();
}

}  // namespace

void tools_panel_body(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t channel,
                      bool edit_layer_b, const BridgeStatus& status, const Send& send) {
    const std::uint8_t layer = edit_layer_b ? 1 : 0;
    ChannelParams& params = state.params->channels[channel % state.params->channels.size()];
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(ImGui::GetStyle().ItemSpacing.x, TOOLS_ROW_SPACING));

    tools_space(8.f);
    styled_label("Tools", BUTTON_OFF_TEXT, TOOLS_TITLE_SIZE, true);
    tools_separator(TOOLS_SEPARATOR_SPACING);

    const float heading_size = section_heading_size();
    styled_label("Kalidraw", TOOLS_SECTION_TEXT, heading_size, true);
    tools_space(4.f);
    drawing_app_buttons(ui, status.visible, channel, send);
    // Repeated at each frame until the bridge reports the editor's channel;
    // its next status brings the next frame.
    if (const auto sync = channel_sync_request(status, channel)) send(*sync);
    status_line(status);
    section_separator();

    styled_label("Clipboard", TOOLS_SECTION_TEXT, heading_size, true);
    tools_space(4.f);
    layer_clipboard_buttons(state, setter, params, layer);
    section_separator();

    styled_label("Smart Random", TOOLS_SECTION_TEXT, heading_size, true);
    RandomStyle& style =
        ui.memory.get_or_insert<RandomStyle>(gui_id("smart_random_style"), RandomStyle::Random);
    style = smart_random_style_combo(style);
    tools_space(4.f);
    styled_label(edit_layer_b ? "Target: Layer B" : "Target: Layer A",
                 edit_layer_b ? LAYER_B_TEXT : LAYER_A_TEXT, SMALL_SIZE);
    tools_space(4.f);
    smart_random_buttons(setter, params, layer, style);
    ImGui::PopStyleVar();
}

void tools_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                 bool& edit_layer_b) {
    KalidrawBridgeHandle* bridge = state.kalidraw.get();
    const BridgeStatus status = bridge != nullptr ? bridge->latest_status() : BridgeStatus{};
    // The column can be taller than the panel above the bottom panel: it
    // scrolls with the wheel, without a bar that would take the narrow
    // panel's width, so that the last Smart Random buttons stay reachable.
    ImGui::BeginChild("tools_column", ImVec2(0.f, 0.f), false, ImGuiWindowFlags_NoScrollbar);
    tools_panel_body(ui, state, setter, selected_channel, edit_layer_b, status,
                     [bridge](BridgeRequest request) {
                         if (bridge != nullptr) bridge->send(std::move(request));
                     });
    ImGui::EndChild();
}

}  // namespace varek
