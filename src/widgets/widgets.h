#pragma once
// The editor's thin wrappers around ImGui's common widgets. Each draws the
// ImGui widget unchanged and, while a widget registry is active (tests, the
// gallery), records itself so that a test can find it by label and aim the
// pointer at it. Panels use these instead of calling ImGui directly for
// anything a user clicks, drags or types into.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <cstdint>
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

// A horizontal slider; true while a drag changed `value`, or when a number
// typed into it (after a double-click or Ctrl+click) was committed
// (widgets/typed_number.h).
bool slider_float(const char* label, float& value, float min, float max, const char* format = "%.3f");

// A drag field (ImGui's DragFloat) that records itself as a "drag" showing
// `format` of the value; true while a drag changed `value`, or when a typed
// number was committed, as for slider_float.
bool drag_float(const char* label, float& value, float speed, float min, float max, const char* format,
                ImGuiSliderFlags flags = 0);
// The same over a whole number from 0 up.
bool drag_u32(const char* label, std::uint32_t& value, float speed, std::uint32_t min, std::uint32_t max,
              const char* format, ImGuiSliderFlags flags = 0);

// A one-line text field; true when the text changed this frame.
bool input_text(const char* label, std::string& text, ImGuiInputTextFlags flags = 0);

// The width a drop-down needs to show the longest of `texts` whole, its
// frame padding and arrow included; at least `min_width`.
float combo_width_for(std::span<const std::string_view> texts, float min_width = 0.f);

// Whether a text field being edited (also a slider typed into) has the
// keyboard: keys that type text then belong to it, not to shortcuts.
bool text_field_has_keyboard();
// The ImGui id of that field, 0 when none has the keyboard.
ImGuiID text_field_with_keyboard();

// A double-click or Ctrl+click is how a number field is typed into. A
// control that takes no typing (a knob) calls refuse_typing() when it gets
// such a click: the digits typed after it were meant for the control and
// belong to no shortcut either, until typing_refused() turns false at the
// next press of the pointer or at end_refused_typing() (the keyboard
// shortcuts call it at a key that types no number).
void refuse_typing();
bool typing_refused();
void end_refused_typing();

}  // namespace varek::widget
