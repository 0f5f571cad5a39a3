#include "widgets/widgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "framework/gui/glyph_labels.h"
#include "widgets/widget_registry.h"

namespace varek::widget {

bool button(const char* label, ImVec2 size) {
    // Wide characters are drawn from the atlas's private-use glyphs; the id
    // stays on the label as written.
    std::string storage;
    const std::string_view drawn = drawn_label(label, storage);
    const bool clicked = ImGui::Button(drawn.data() == label ? label : storage.c_str(), size);
    record_last_item("button", label, visible_label(label));
    return clicked;
}

bool checkbox(const char* label, bool& value) {
    const bool changed = ImGui::Checkbox(label, &value);
    record_last_item("checkbox", label, value ? "on" : "off");
    return changed;
}

bool combo(const char* label, int& index, std::span<const std::string_view> items) {
    const bool in_range = index >= 0 && std::size_t(index) < items.size();
    const std::string preview = in_range ? std::string(items[std::size_t(index)]) : std::string();
    bool changed = false;
    const bool open = ImGui::BeginCombo(label, preview.c_str(), LIST_HEIGHT);
    record_last_item("combo", label, preview);
    if (open) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string item(items[i]);
            ImGui::PushID(int(i));
            if (ImGui::Selectable(item.c_str(), in_range && std::size_t(index) == i)) {
                changed = std::size_t(index) != i || !in_range;
                index = int(i);
            }
            record_last_item("combo_item", item, item);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

bool slider_float(const char* label, float& value, float min, float max, const char* format) {
    const bool changed = ImGui::SliderFloat(label, &value, min, max, format);
    char text[64];
    std::snprintf(text, sizeof(text), format, double(value));
    record_last_item("slider", label, text);
    return changed;
}

bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags) {
    const bool changed = ImGui::InputText(label, &text, flags);
    record_last_item("text_input", label, text);
    return changed;
}

float combo_width_for(std::span<const std::string_view> texts, float min_width) {
    float widest = 0.f;
    for (const std::string_view text : texts)
        widest = std::max(widest, ImGui::CalcTextSize(text.data(), text.data() + text.size()).x);
    return std::max(min_width, widest + 2.f * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight());
}

bool text_field_has_keyboard() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    return g != nullptr && g->ActiveId != 0 && g->ActiveId == g->InputTextState.ID;
}

}  // namespace varek::widget
