#include "editor/look/pattern_style.h"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/gui/editor_fonts.h"
#include "framework/gui/glyph_labels.h"
#include "widgets/typed_number.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

// Fills for the pointer resting on and pressing a button: a little lighter.
Rgba lighter(Rgba c, int by) {
    auto up = [by](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, int(v) + by)); };
    return Rgba{up(c.r), up(c.g), up(c.b), c.a};
}

// The window font scales that push_text_style replaced, innermost last.
std::array<float, 8> saved_scales{};
int saved_count = 0;

}  // namespace

ButtonLook toggle_look(bool on, Rgba on_fill, ImVec2 min_size) {
    ButtonLook look;
    look.fill = on ? on_fill : BUTTON_OFF_FILL;
    look.text = on ? BUTTON_ON_TEXT : BUTTON_OFF_TEXT;
    look.min_size = min_size;
    return look;
}

void push_text_style(float size, bool bold) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float scale = window->FontWindowScale;
    if (saved_count < int(saved_scales.size())) saved_scales[std::size_t(saved_count)] = scale;
    ++saved_count;
    ImFont* current = ImGui::GetFont();
    if (!bold && !(size > 0.f)) {
        // The frame's text as it is.
        ImGui::PushFont(current);
        return;
    }
    // The face's own bake of the size, never the current font scaled: small
    // text scaled down from a larger bake loses its minus signs.
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const FontFace face = bold ? FontFace::Bold : editor_font_face(atlas, current);
    const FontChoice choice = editor_font(atlas, face, size > 0.f ? size : ImGui::GetFontSize());
    ImGui::PushFont(choice.font != nullptr ? choice.font : current);
    ImGui::SetWindowFontScale(choice.font != nullptr ? choice.scale : scale);
}

void pop_text_style() {
    if (saved_count > 0) --saved_count;
    const float scale = saved_count < int(saved_scales.size()) ? saved_scales[std::size_t(saved_count)] : 1.f;
    ImGui::SetWindowFontScale(scale);
    ImGui::PopFont();
}

bool styled_button(const char* label, const ButtonLook& look) {
    push_text_style(look.text_size, look.bold);
    const ImGuiStyle& style = ImGui::GetStyle();
    std::string storage;
    const std::string_view drawn = drawn_label(label, storage);
    const ImVec2 text = ImGui::CalcTextSize(drawn.data(), drawn.data() + drawn.size(), true);
    const ImVec2 size(std::max(look.min_size.x, text.x + 2.f * style.FramePadding.x),
                      std::max(look.min_size.y, text.y + 2.f * style.FramePadding.y));
    ImGui::PushStyleColor(ImGuiCol_Button, im_colour(look.fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, im_colour(lighter(look.fill, 25)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, im_colour(lighter(look.fill, 40)));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(look.text));
    const bool clicked = widget::button(label, size);
    ImGui::PopStyleColor(4);
    pop_text_style();
    return clicked;
}

void styled_label(std::string_view text, Rgba colour, float size, bool bold) {
    push_text_style(size, bold);
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    pop_text_style();
    record_last_item("label", text, text);
}

int drag_count_value(int start, float dx, float speed, int min, int max) {
    const float moved = dx * speed;
    // A hair past a whole step counts as that step: ten 0.1 steps make one.
    const float steps = std::trunc(moved + (moved >= 0.f ? 1e-4f : -1e-4f));
    const float value = std::clamp(float(start) + (std::isnan(steps) ? 0.f : steps), float(min), float(max));
    return int(value);
}

bool drag_count(const char* label, int& value, int min, int max, float speed, const char* format,
                float width) {
    if (width > 0.f) ImGui::SetNextItemWidth(width);
    // ImGui draws the field; the value counts from the press, so that the
    // movement before ImGui's drag threshold is not lost.
    int shown = value;
    const bool edited = ImGui::DragInt(label, &shown, speed, min, max, format, ImGuiSliderFlags_AlwaysClamp);
    const ImGuiID id = ImGui::GetItemID();
    // A double-click or Ctrl+click makes the field a text field: the keys
    // are the field's, and the number typed there takes when committed
    // (ImGui clamps it).
    const widget::TypedEntry typed = widget::typed_entry(id, edited, double(shown));
    ImGuiStorage* storage = ImGui::GetStateStorage();
    if (ImGui::IsItemActivated() && !typed.involved) storage->SetInt(id, value);
    bool changed = false;
    if (typed.committed) {
        const int entered = std::clamp(int(std::lround(*typed.committed)), min, max);
        changed = entered != value;
        value = entered;
    } else if (typed.involved) {
        // Typed into, not committed yet.
    } else if (edited && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        changed = shown != value;
        value = std::clamp(shown, min, max);
    } else if (ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        const ImGuiIO& io = ImGui::GetIO();
        const int next = drag_count_value(storage->GetInt(id, value), io.MousePos.x - io.MouseClickedPos[0].x,
                                          speed, min, max);
        changed = next != value;
        value = next;
    }
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    record_last_item("drag", label, text);
    return changed;
}

void hover_text(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

void row_separator(float spacing) {
    ImGui::SameLine(0.f, spacing * 0.5f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.f, spacing * 0.5f);
}

float row_height() {
    return ImGui::GetFrameHeight();
}

}  // namespace varek
