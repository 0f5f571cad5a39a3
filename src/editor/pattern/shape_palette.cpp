/*
 * Builds the Insert menu from four constant sections of shape items, each pairing a label with a
 * LaneShape, an optional tooltip and an optional separator. shape_palette walks the sections in
 * order, opening one sub-menu per section and one menu item per shape. A pick calls
 * insert_lane_shape on the frame's edited pattern, which turns the lane mode into a transform
 * target and draws the shape into that field. When the current lane mode has no target, only a
 * hint is drawn.
 */
#include "editor/pattern/shape_palette.h"

#include <imgui.h>

#include <array>
#include <string>

#include "editor/look/pattern_style.h"
#include "framework/gui/glyph_labels.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

using S = LaneShape;

// The trailing {} in each item is its empty tooltip; a fourth member of true puts a separator
// before the item.
constexpr std::array<ShapeItem, 3> STANDARD{{
    {"Random", S::Random, {}},
    {"Max \xE2\xAC\x86", S::Max, {}},  // ⬆
    {"Min \xE2\xAC\x87", S::Min, {}},  // ⬇
}};
constexpr std::array<ShapeItem, 5> RAMP_WAVE{{
    {"Ramp Up \xF0\x9F\x93\x88", S::RampUp, {}},      // 📈
    {"Ramp Down \xF0\x9F\x93\x89", S::RampDown, {}},  // 📉
    {"Sine \xE3\x80\xB0", S::Sine, {}, true},         // 〰
    {"Triangle \xF0\x9F\x94\xBA", S::Triangle, {}},   // 🔺
    {"Square \xE2\x8F\xB9", S::Square, {}},           // ⏹
}};
constexpr std::array<ShapeItem, 4> CURVES{{
    {"Log (Attack) \xF0\x9F\x8C\x99", S::Log, {}},  // 🌙
    {"Exp (Fade) \xF0\x9F\xA5\x90", S::Exp, {}},    // 🥐
    {"x\xC2\xB2 (Quad)", S::Quad, {}},
    {"x\xC2\xB3 (Cubic)", S::Cubic, {}},
}};
// Even -> Max starts a group after Alternate, so it carries the separator flag.
constexpr std::array<ShapeItem, 5> STEP_MASK{{
    {"Alternate (Min/Max)", S::Alternate, {}},
    {"Even -> Max", S::EvenMax, "Set steps 2,4,6... to Max. Keeps others.", true},
    {"Even -> Min", S::EvenMin, "Set steps 2,4,6... to Min. Keeps others."},
    {"Odd -> Max", S::OddMax, "Set steps 1,3,5... to Max. Keeps others."},
    {"Odd -> Min", S::OddMin, "Set steps 1,3,5... to Min. Keeps others."},
}};
// The spans point at the arrays above, which live for the whole program, so shape_sections() can
// hand them out; their order here is the menu order.
constexpr std::array<ShapeSection, 4> SECTIONS{{
    {"Standard", STANDARD},
    {"Ramp / Wave", RAMP_WAVE},
    {"Curves", CURVES},
    {"Steps / Mask", STEP_MASK},
}};

}  // namespace

std::span<const ShapeSection> shape_sections() {
    return SECTIONS;
}

// A mode without a transform target writes nothing, so the pattern is left as it was.
bool insert_lane_shape(ChannelPattern& pattern, LaneMode mode, LaneShape shape) {
    const auto target = lane_transform_target(mode);
    if (!target) return false;
    draw_lane_shape(pattern, *target, shape);
    return true;
}

void shape_palette(PatternFrame& frame) {
    if (!lane_transform_target(frame.lane_mode)) {
        styled_label("Select a parameter mode (Vol, Pan, etc.) to insert shapes.", Rgba{255, 255, 255});
        return;
    }
    for (const ShapeSection& section : SECTIONS) {
        // The section name is a string_view, which need not end in a null, so it is copied to get
        // a c_str for ImGui.
        const std::string name(section.name);
        const bool open = ImGui::BeginMenu(name.c_str());
        // The sub-menu is recorded whether or not it opened, so closed sub-menus are registered
        // too.
        record_last_item("menu", name, name);
        // EndMenu must be called only when BeginMenu returned true, so a closed section skips to
        // the next one.
        if (!open) continue;
        for (const ShapeItem& item : section.items) {
            if (item.separator_before) ImGui::Separator();
            const std::string label(item.label);
            std::string drawn_storage;
            // drawn_label returns a view either into label itself or into drawn_storage; comparing
            // data pointers picks the null-terminated buffer that holds the drawn text.
            const std::string_view drawn = drawn_label(label, drawn_storage);
            const bool picked =
                ImGui::MenuItem(drawn.data() == label.data() ? label.c_str() : drawn_storage.c_str());
            // The raw label is recorded, not the drawn one.
            record_last_item("menu_item", label, label);
            if (!item.hover.empty() && ImGui::IsItemHovered())
                ImGui::SetTooltip("%.*s", int(item.hover.size()), item.hover.data());
            // The pick closes the sub-menu and the Insert menu with it.
            if (picked) insert_lane_shape(frame.edited(), frame.lane_mode, item.shape);
        }
        ImGui::EndMenu();
    }
}

}  // namespace varek
