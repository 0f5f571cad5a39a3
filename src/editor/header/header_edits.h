#pragma once
// What the header strip's switches, menus and fields do to the global
// parameters, and the texts it shows, apart from the drawing.
//
// Threads: GUI thread for the edits; the texts on any thread.

#include <array>
#include <string>
#include <string_view>

#include "framework/params/param.h"
#include "framework/params/param_setter.h"

namespace varek {

// The groove drop-down's items, in the parameter's index order.
inline constexpr std::array<std::string_view, 7> GROOVE_MENU_NAMES = {
    "None", "Laid Back", "Push", "Shuffle", "Bossa Nova", "Funk Heavy", "Human"};

// Any thread. The groove index the drop-down shows and selects: an index
// outside the list counts as "None".
int groove_menu_index(int template_index);

// Any thread. A plain value with no decimals ("120"), and as a percentage
// ("25%"), rounded half away from zero.
std::string whole_number_text(float value);
std::string percent_text(float percent);

// Any thread. The groove amount after a drag: held to 0..100 (NaN: 0).
float groove_amount_in_range(float amount);

// GUI thread. The play/stop button's click: stops a running sequencer,
// starts a stopped one.
void play_stop_click(ParamSetter& setter, Param& seq_run, bool running);

}  // namespace varek
