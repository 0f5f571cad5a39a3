/*
 * Draws the automation window: the channel and parameter controls on top, then a canvas filling
 * the rest that shows and edits the song's automation for the chosen channel and parameter. The
 * controls write straight into the editor state's automation_channel and automation_param. The
 * canvas reads those in the same frame for its range, its points and its writes. The canvas keeps
 * a stroke's last pointer position in the GUI memory under one id, so each frame's stroke
 * continues from where the previous one wrote and fast drags leave no step out.
 */
#include "editor/song/automation_window_body.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/look/pattern_style.h"
#include "editor/pattern/lane_param_names.h"
#include "editor/song/automation_canvas_edits.h"
#include "editor/song/automation_canvas_picture.h"
#include "editor/song/automation_categories.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba CHANNEL_ON_TEXT{0, 255, 255};
constexpr Rgba CHANNEL_OFF_TEXT{160, 160, 160};
constexpr Rgba CATEGORY_TEXT{220, 220, 220};
constexpr Rgba HINT_TEXT_DIM{96, 96, 96};
constexpr const char* PARAM_MENU = "automation_param_menu";
constexpr float MENU_WIDTH = 340.f;
constexpr float MENU_MAX_HEIGHT = 350.f;
constexpr float MENU_MIN_HEIGHT = 64.f;
// Where the canvas's stroke last stood: its press, or the last frame it wrote.
const GuiId STROKE_POINTER = gui_id("automation_stroke_pointer");

void automation_gap(float points) {
    ImGui::SameLine(0.f, points);
}

// The number before ## gives each channel's button its own id, and a click selects that channel in
// place.
void automation_channel_buttons(std::uint64_t& channel) {
    for (std::uint64_t c = 0; c < SONG_CHANNEL_COUNT; ++c) {
        ImGui::SameLine();
        ButtonLook look;
        look.text = channel == c ? CHANNEL_ON_TEXT : CHANNEL_OFF_TEXT;
        const std::string label = std::to_string(c + 1) + "##automation_channel";
        if (styled_button(label.c_str(), look)) channel = c;
    }
}

// One category's buttons, wrapping to a new row when the next would not fit.
void automation_param_items(std::span<const std::uint8_t> params, std::uint8_t& param) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The row's right edge is measured once, before any button is placed.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    bool first = true;
    for (const std::uint8_t id : params) {
        const std::string_view name = lane_param_display_name(id);
        // An id without a display name still gets a readable button.
        const std::string text(name.empty() ? std::string_view("Parameter") : name);
        const float width = ImGui::CalcTextSize(text.c_str()).x + 2.f * style.FramePadding.x;
        if (!first) {
            // The next button's left edge would follow the previous one; when it would overflow,
            // SameLine is skipped and the button starts a new row.
            const float next_x = ImGui::GetItemRectMax().x + style.ItemSpacing.x;
            if (next_x + width <= right) ImGui::SameLine();
        }
        first = false;
        // The id after ## keeps the buttons distinct even when two names repeat.
        const std::string label = text + "##automation_param" + std::to_string(id);
        if (widget::button(label.c_str())) {
            param = id;
            // Choosing a parameter closes the menu at once.
            ImGui::CloseCurrentPopup();
        }
    }
}

void automation_param_menu(std::uint8_t& param) {
    // Called every frame; it draws only while the popup opened by the menu button is open.
    if (!ImGui::BeginPopup(PARAM_MENU)) return;
    ImGui::SetNextWindowSizeConstraints(ImVec2(MENU_WIDTH, MENU_MIN_HEIGHT),
                                        ImVec2(MENU_WIDTH, MENU_MAX_HEIGHT));
    // A fixed-height child lets the list scroll once the categories run past 350 points.
    ImGui::BeginChild("automation_param_list", ImVec2(MENU_WIDTH, MENU_MAX_HEIGHT), false);
    for (const AutomationCategory& category : automation_categories()) {
        styled_label(category.name, CATEGORY_TEXT, 0.f, true);
        automation_param_items(category.params, param);
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0.f, 6.f));
    }
    ImGui::EndChild();
    ImGui::EndPopup();
}

// The menu button's text: the parameter's name with a blank either side.
std::string automation_param_text(std::uint8_t param) {
    std::string text(1, ' ');
    text.append(automation_param_label(param));
    text.push_back(' ');
    return text;
}

// The menu button is as wide as the longest name it can show, so the
// arrow after it stays where it is whichever parameter is shown, and
// clicks on one spot step through them all.
float automation_param_button_width(const ButtonLook& look) {
    // Text is measured at the button's own size and weight, so push and pop bracket the measuring.
    push_text_style(look.text_size, look.bold);
    // Id 0 is measured first, whether or not it is in the list, so the width also covers the
    // Unknown label of an unnamed id.
    float widest = ImGui::CalcTextSize(automation_param_text(0).c_str()).x;
    for (const LaneParamName& row : lane_param_display_names()) {
        widest = std::max(widest, ImGui::CalcTextSize(automation_param_text(row.id).c_str()).x);
    }
    pop_text_style();
    return widest + 2.f * ImGui::GetStyle().FramePadding.x;
}

void automation_controls(std::uint64_t& channel, std::uint8_t& param) {
    ImGui::TextUnformatted("Channel:");
    automation_channel_buttons(channel);
    automation_gap(20.f);
    ImGui::TextUnformatted("Param:");
    // The name shown is the one before this frame's arrows act.
    std::string shown = automation_param_text(param);
    ImGui::SameLine();
    if (widget::button("<##automation_param_previous")) param = previous_automation_param(param);
    ImGui::SameLine();
    ButtonLook menu;
    menu.text_size = 14.f;
    menu.bold = true;
    menu.min_size.x = automation_param_button_width(menu);
    // ### makes the id ignore the shown name, so the button keeps one id while its text changes.
    const std::string menu_label = shown.append("###automation_param_button");
    // The menu is drawn right after its button, so OpenPopup and BeginPopup see the same id stack.
    if (styled_button(menu_label.c_str(), menu)) ImGui::OpenPopup(PARAM_MENU);
    automation_param_menu(param);
    ImGui::SameLine();
    if (widget::button(">##automation_param_next")) param = next_automation_param(param);
    automation_gap(20.f);
    styled_label("Draw with Mouse to Edit", HINT_TEXT_DIM);
}

bool area_dragged() {
    // Only a drag that started on the canvas counts, with any of the three mouse buttons the
    // canvas accepts.
    if (!ImGui::IsItemActive()) return false;
    for (int button = 0; button < 3; ++button)
        if (ImGui::IsMouseDragging(button)) return true;
    return false;
}

void automation_canvas(GuiMemory& memory, EditorState& state, std::uint64_t length,
                       std::uint64_t first_step) {
    automation_controls(state.automation_channel, state.automation_param);
    ImGui::Dummy(ImVec2(0.f, 10.f));

    const ImVec2 size = ImGui::GetContentRegionAvail();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // At least 1 point each way, since ImGui rejects an invisible button of zero size.
    ImGui::InvisibleButton("automation_canvas", ImVec2(std::max(size.x, 1.f), std::max(size.y, 1.f)),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    record_last_item("canvas", "automation_canvas", "");
    const ImVec2 max = ImGui::GetItemRectMax();
    // The area is the button's own rectangle, so the picture and the pointer mapping share one
    // frame of reference.
    const AutomationArea area{origin.x, origin.y, max.x, max.y};
    const LaneParamRange range = automation_param_range(state.automation_param);

    const std::vector<AutomationPoint> points = read_automation_points(state, first_step, length);
    DrawListPainter painter(*ImGui::GetWindowDrawList());
    automation_canvas_picture(painter, area, length, points, range);

    // Drawn before the edit: a written value shows from the next frame on.
    // A stroke's way runs on from where it was pressed or last wrote.
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool pressed = ImGui::IsItemActivated();
    // A new press forgets the previous stroke's position, so a left press writes only the step
    // under the pointer.
    if (pressed) memory.remove(STROKE_POINTER);
    // A left click writes at once; the right and middle buttons write only once they drag.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) || area_dragged()) {
        const ImVec2* from = memory.find<ImVec2>(STROKE_POINTER);
        const std::vector<AutomationPoint> stroke = automation_stroke(
            area, length, range, from != nullptr ? std::optional(*from) : std::nullopt, pointer);
        if (!stroke.empty()) write_automation_steps(state, stroke);
        // Stored after the write, so the next frame's way starts here.
        memory.set(STROKE_POINTER, pointer);
    } else if (pressed) {
        // A right or middle press only records where it began, so its later drag runs on from the
        // press.
        memory.set(STROKE_POINTER, pointer);
    }
    // Once the canvas is released, the stroke ends and its position is forgotten.
    if (!ImGui::IsItemActive()) memory.remove(STROKE_POINTER);
}

}  // namespace

void automation_window_body(EditorContext& ui, EditorState& state, std::uint64_t first_step,
                            std::uint64_t length) {
    // The arguments change order here: the canvas takes length before first_step.
    automation_canvas(ui.memory, state, length, first_step);
}

}  // namespace varek
