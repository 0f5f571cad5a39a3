/*
 * Holds the header's value rules apart from the drawing: the menu index fallback, whole-number
 * texts, groove amount clamping and the play/stop toggle.
 */
#include "editor/header/header_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/actions/plain_set.h"

namespace varek {

int groove_menu_index(int template_index) {
    return template_index >= 0 && template_index < int(GROOVE_MENU_NAMES.size()) ? template_index : 0;
}

std::string whole_number_text(float value) {
    // std::round goes half away from zero: 2.5 gives 3 and -2.5 gives -3.
    double whole = std::round(double(value));
    if (whole == 0.0) whole = 0.0;  // no "-0"
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f", whole);
    return text;
}

std::string percent_text(float percent) {
    return whole_number_text(percent) + "%";
}

float groove_amount_in_range(float amount) {
    // std::clamp would pass NaN through, so NaN becomes 0 first.
    return std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 100.f);
}

void play_stop_click(ParamSetter& setter, Param& seq_run, bool running) {
    set_plain(setter, seq_run, running ? 0.f : 1.f);
}

}  // namespace varek
