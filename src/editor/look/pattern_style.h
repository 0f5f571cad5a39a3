#pragma once
// The look every panel shares, first drawn for the pattern editor: its
// colours, and the buttons and labels built from the editor's widget
// wrappers (widgets/widgets.h), so that tests find every one of them by its
// label.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <string_view>

#include "widgets/rgba.h"

namespace varek {

inline constexpr Rgba PATTERN_ACCENT{52, 228, 234};
inline constexpr Rgba PATTERN_ORANGE{255, 153, 0};
inline constexpr Rgba BUTTON_OFF_FILL{30, 35, 45};
inline constexpr Rgba BUTTON_OFF_TEXT{220, 220, 220};
inline constexpr Rgba BUTTON_ON_TEXT{0, 0, 0};
inline constexpr Rgba HINT_TEXT{120, 120, 120};

struct ButtonLook {
    Rgba fill = BUTTON_OFF_FILL;
    Rgba text = BUTTON_OFF_TEXT;
    ImVec2 min_size{0.f, 0.f};  // at least this big; 0: fit the label
    float text_size = 0.f;      // points; 0: the frame's text size
    bool bold = false;
};

// A toggle-like button's look: black text on `on_fill` while on, light text
// on the dark fill while off.
ButtonLook toggle_look(bool on, Rgba on_fill, ImVec2 min_size = ImVec2(0.f, 0.f));

// A button in `look`; true on the frame it was clicked.
bool styled_button(const char* label, const ButtonLook& look);

// A label at `size` points (0: the frame's size) in `colour`.
void styled_label(std::string_view text, Rgba colour, float size = 0.f, bool bold = false);

// The hover text of the last item, shown while the pointer rests on it.
void hover_text(const char* text);

// Pushes the font for `size` points (0: unchanged) and face; pop with pop_text_style().
void push_text_style(float size, bool bold);
void pop_text_style();

// A vertical separator of the toolkit's look with `spacing` points around it,
// inside a horizontal row.
void row_separator(float spacing = 6.f);

// A drag field over whole numbers `min`..`max` at `speed` per point (a
// 10-point drag moves 0.1 x 10 = 1 at speed 0.1), or a number typed after a
// double-click or Ctrl+click, once committed (Enter or leaving the field;
// Escape keeps the value); true when it changed `value`. `format` is
// printf-style, e.g. "From: %d".
// Any thread. The drag's value after the pointer moved `dx` points since
// the press that started at `start`: whole steps of `speed` per point.
int drag_count_value(int start, float dx, float speed, int min, int max);
bool drag_count(const char* label, int& value, int min, int max, float speed, const char* format,
                float width = 0.f);

// The standard height of a row's widgets (a framed widget's height).
float row_height();

}  // namespace varek
