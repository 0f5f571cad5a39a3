#pragma once
// The names the editor shows for the filter's response type and model, and
// the order their drop-downs offer them in. Both tables are indexed by the
// channel parameter's value; the menus list a subset (the type menu leaves
// out the peaking and shelf types, which only patches set) in an order of
// their own (the model menu keeps Formant last).
//
// Threads: any.

#include <array>
#include <optional>
#include <string_view>

namespace varek {

inline constexpr std::array<std::string_view, 9> FILTER_TYPE_LABELS = {
    "LP", "HP", "BP", "EQ Peak", "Low Shelf", "High Shelf", "Notch", "All Pass", "Peak"};
inline constexpr std::array<int, 6> FILTER_TYPE_MENU = {0, 1, 2, 6, 7, 8};

inline constexpr std::array<std::string_view, 12> FILTER_MODEL_LABELS = {
    "Clean SVF", "Diode",  "Moog",  "Vintage",     "Korg 35",  "Formant",
    "Comb",      "Ladder", "OB-Xd", "Cutoff Warp", "Res Warp", "S&H"};
inline constexpr std::array<int, 12> FILTER_MODEL_MENU = {0, 7, 1, 2, 4, 8, 6, 3, 9, 10, 11, 5};

// The value a combo shows and highlights for a parameter value: the value
// itself when it names a type (model), else 0 (LP, Clean SVF).
int shown_filter_type(int value);
int shown_filter_model(int value);

// The menu entry highlighted for a parameter value: the shown value when the
// menu offers it, else none (a shelf type shows its name but no entry).
std::optional<int> filter_type_highlight(int value);
std::optional<int> filter_model_highlight(int value);

std::string_view filter_type_label(int value);
std::string_view filter_model_label(int value);

}  // namespace varek
