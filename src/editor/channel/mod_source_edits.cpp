/*
 * Turns clicks on the LFO page's buttons into single parameter sets: the sync button flips its
 * switch, and the polarity button writes the polarity after the current one, wrapping from the
 * last label back to the first.
 */
#include "editor/channel/mod_source_edits.h"

#include "editor/channel/fx_control_edits.h"
#include "editor/channel/osc_selector_edits.h"

namespace varek {

int next_lfo_polarity(int index) {
    return (shown_choice(index, int(LFO_POLARITY_LABELS.size())) + 1) % int(LFO_POLARITY_LABELS.size());
}

void click_lfo_sync(LfoParams& lfo, ParamSetter& setter) {
    set_switch(lfo.sync_enabled, setter, !lfo.sync_enabled.value());
}

void click_lfo_polarity(LfoParams& lfo, ParamSetter& setter) {
    plain_set(lfo.polarity, setter, float(next_lfo_polarity(lfo.polarity.index())));
}

}  // namespace varek
