/*
 * Wraps ImGui's button, checkbox, combo, slider, drag and text widgets so that each draws
 * unchanged and then calls record_last_item with a kind, the label as written and the text it
 * shows. The call comes right after the item is submitted, so the registry reads that item's
 * rectangle and id. The number fields draw over a copy of the caller's value, and take_typed
 * decides when that copy is written back. The keyboard and refused-typing helpers query ImGui's
 * context and forward to the current KnobGestures.
 */
#include "widgets/widgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "framework/gui/glyph_labels.h"
#include "widgets/knob_gestures.h"
#include "widgets/typed_number.h"
#include "widgets/widget_registry.h"

namespace varek::widget {
namespace {

// After an ImGui number field drew over `shown`, a copy of `value`: a drag
// applies at once, a typed number when it is committed.
template <class T>
bool take_typed(bool edited, T shown, T& value) {
    // typed_entry is asked about the item just drawn, so this must run straight after the widget.
    // While a number is being typed, nothing is written back until it is committed. A commit
    // counts as a change only when it differs, while a drag returns ImGui's edited flag as it is.
    // Example: value is 0.5 and the user types 0.5 and presses Enter; committed holds 0.5, changed
    // is false and involved is true, so false is returned.
    const TypedEntry typed = typed_entry(ImGui::GetItemID(), edited, double(shown));
    if (typed.involved) {
        if (!typed.committed) return false;
        shown = T(*typed.committed);
    } else if (!edited) {
        return false;
    }
    const bool changed = !(shown == value);
    value = shown;
    return changed || !typed.involved;
}

// Formats with the widget's own format, so the recorded text matches what the field shows;
// snprintf cuts anything longer than the 64 bytes.
void record_number(std::string_view kind, const char* label, const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    record_last_item(kind, label, text);
}

}  // namespace

bool button(const char* label, ImVec2 size) {
    // Wide characters are drawn from the atlas's private-use glyphs; the id
    // stays on the label as written.
    std::string storage;
    // When drawn does not start at label, a rewritten text was made and is passed from storage;
    // otherwise the caller's pointer is passed as it is.
    const std::string_view drawn = drawn_label(label, storage);
    const bool clicked = ImGui::Button(drawn.data() == label ? label : storage.c_str(), size);
    // Recorded under the label as written, not the drawn text, so tests find the button by the
    // same string the panels pass.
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
    // An out-of-range index, such as -1, gives an empty preview instead of reading past items.
    const std::string preview = in_range ? std::string(items[std::size_t(index)]) : std::string();
    bool changed = false;
    const bool open = ImGui::BeginCombo(label, preview.c_str(), LIST_HEIGHT);
    // Recorded before the items, so the combo comes ahead of its own entries in drawing order.
    record_last_item("combo", label, preview);
    if (open) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string item(items[i]);
            // Pushing the index keeps two items with the same text apart in ImGui's id stack.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(item.c_str(), in_range && std::size_t(index) == i)) {
                // Picking the item already chosen is no change, and any pick counts while the
                // index was out of range. Example: index -1, pick 0; in_range is false, so changed
                // is true and index becomes 0.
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
    // ImGui draws over shown, not over value, so a half-typed number never reaches the caller
    // before take_typed accepts it.
    float shown = value;
    const bool edited = ImGui::SliderFloat(label, &shown, min, max, format);
    const bool changed = take_typed(edited, shown, value);
    // Recorded after take_typed, so the text is the value the caller now holds.
    record_number("slider", label, format, double(value));
    return changed;
}

bool drag_float(const char* label, float& value, float speed, float min, float max, const char* format,
                ImGuiSliderFlags flags) {
    float shown = value;
    const bool edited = ImGui::DragFloat(label, &shown, speed, min, max, format, flags);
    const bool changed = take_typed(edited, shown, value);
    record_number("drag", label, format, double(value));
    return changed;
}

bool drag_u32(const char* label, std::uint32_t& value, float speed, std::uint32_t min, std::uint32_t max,
              const char* format, ImGuiSliderFlags flags) {
    std::uint32_t shown = value;
    const bool edited = ImGui::DragScalar(label, ImGuiDataType_U32, &shown, speed, &min, &max, format, flags);
    const bool changed = take_typed(edited, shown, value);
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    record_last_item("drag", label, text);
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
    // The arrow button is as wide as the frame is high. Example: widest text 100, padding 4 and
    // frame height 20 give 128, or min_width when that is larger.
    return std::max(min_width, widest + 2.f * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight());
}

bool text_field_has_keyboard() {
    return text_field_with_keyboard() != 0;
}

ImGuiID text_field_with_keyboard() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    // ImGui keeps one InputTextState, and a text field has the keyboard only while the active item
    // is the one that state edits. A null context or no active item gives 0.
    if (g == nullptr || g->ActiveId == 0 || g->ActiveId != g->InputTextState.ID) return 0;
    return g->ActiveId;
}

void refuse_typing() {
    // Needs a current ImGui context because GetFrameCount reads it; typing_refused and
    // end_refused_typing check for one first.
    KnobGestures::current().refuse_typing(ImGui::GetFrameCount());
}

bool typing_refused() {
    return ImGui::GetCurrentContext() != nullptr && KnobGestures::current().typing_refused();
}

void end_refused_typing() {
    if (ImGui::GetCurrentContext() != nullptr) KnobGestures::current().end_refused_typing();
}

}  // namespace varek::widget
