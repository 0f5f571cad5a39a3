#pragma once
// The editor's thin wrappers around ImGui's common widgets. Each draws the
// ImGui widget unchanged and, while a widget registry is active (tests, the
// gallery), records itself so that a test can find it by label and aim the
// pointer at it. Panels use these instead of calling ImGui directly for
// anything a user clicks, drags or types into.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <span>
#include <string>
#include <string_view>

namespace varek::widget {

// How tall a drop-down list opens: up to twenty entries show whole (ImGui's
// own default stops at eight and hides the rest without a sign); longer
// lists scroll.
inline constexpr ImGuiComboFlags LIST_HEIGHT = ImGuiComboFlags_HeightLarge;

// True on the frame the button was clicked.
bool button(const char* label, ImVec2 size = ImVec2(0, 0));

// True when the click flipped `value`.
bool checkbox(const char* label, bool& value);

// A drop-down over `items`; `index` is the chosen one (an index out of
// range shows an empty box). True when a pick changed it. While open, each
// item records itself as a "combo_item" with its own text as label.
bool combo(const char* label, int& index, std::span<const std::string_view> items);

// A horizontal slider; true while a drag changed `value`.
bool slider_float(const char* label, float& value, float min, float max, const char* format = "%.3f");

// A one-line text field; true when the text changed this frame.
bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags = 0);

// The width a drop-down needs to show the longest of `texts` whole, its
// frame padding and arrow included; at least `min_width`.
float combo_width_for(std::span<const std::string_view> texts, float min_width = 0.f);

// Whether a text field being edited (also a slider typed into) has the
// keyboard: keys that type text then belong to it, not to shortcuts.
bool text_field_has_keyboard();

}  // namespace varek::widget
