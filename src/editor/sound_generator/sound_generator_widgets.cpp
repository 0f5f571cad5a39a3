/*
 * Shared pieces of the sound generator window: an animated spinner row, a masking helper, and a
 * hinted text box. The text box records itself with record_last_item, passing masked text when it
 * is a password box.
 */
#include "editor/sound_generator/sound_generator_widgets.h"

#include <imgui_stdlib.h>

#include <cmath>

#include "editor/look/pattern_style.h"
#include "editor/sound_generator/sound_generator_rules.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr float SPINNER_RADIUS = 6.f;
constexpr float SPINNER_THICKNESS = 2.f;
constexpr float SPINNER_TURNS_PER_SECOND = 1.f;

}  // namespace

void spinner_row(EditorContext& ui, std::string_view text) {
    const float height = ImGui::GetTextLineHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves 2 × 6 + 2 = 14 points across, so the arc, centred one point in, has a point of
    // margin on either side.
    ImGui::Dummy(ImVec2(2.f * SPINNER_RADIUS + 2.f, height));
    const ImVec2 centre(at.x + SPINNER_RADIUS + 1.f, at.y + height * 0.5f);
    // The start angle grows with time, at one full turn per second, which is what makes the arc
    // turn.
    const float start = float(ImGui::GetTime()) * SPINNER_TURNS_PER_SECOND * 2.f * float(M_PI);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Three quarters of a ring, the stroke inside the radius.
    draw->PathArcTo(centre, SPINNER_RADIUS - SPINNER_THICKNESS * 0.5f, start, start + 1.5f * float(M_PI), 24);
    draw->PathStroke(im_colour(SOUND_GENERATOR_ACCENT), 0, SPINNER_THICKNESS);
    ImGui::SameLine();
    styled_label(text, SOUND_GENERATOR_DIM);
    // Asks for another frame so the arc keeps moving while the row is shown.
    ui.frame.request_repaint();
}

std::string masked(std::string_view text) {
    // One mark per character, not per byte: count UTF-8 lead bytes.
    std::size_t count = 0;
    // Continuation bytes (10xxxxxx) are skipped. For example, "é" is two bytes with one lead byte,
    // so it gives one mark.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return std::string(count, '*');
}

bool hinted_text_box(const char* id, std::string& text, std::string_view hint, float width, bool password) {
    const std::string hint_text(hint);
    ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputTextWithHint(
        id, hint_text.c_str(), &text, password ? ImGuiInputTextFlags_Password : ImGuiInputTextFlags_None);
    record_last_item("text_input", id, password ? masked(text) : text);
    return changed;
}

}  // namespace varek
