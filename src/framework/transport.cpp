/*
 * Advances the beat position by a number of samples, only when playing with tempo, position and a
 * positive sample rate all known.
 */
#include "framework/transport.h"

namespace varek {

Transport Transport::advanced(std::uint32_t samples, double sample_rate) const {
    Transport out = *this;
    if (playing && tempo && pos_beats && sample_rate > 0.0) {
        *out.pos_beats += beats_from_samples(samples, sample_rate, *tempo);
    }
    return out;
}

}  // namespace varek
