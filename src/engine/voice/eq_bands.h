#pragma once
// When the voice's three EQ bands run. A band within EQ_BAND_OFF_DB of
// 0 dB is flat and left out of the chain, its memory left alone. One that
// reaches flat while it sounds glides there and is left out only once it
// rests at 0 dB, which passes the signal as it comes; one that leaves flat
// after being left out starts from 0 dB and glides to its gain. A
// modulation source that moves a band through flat then swells it in and
// out instead of switching between the dry and the filtered sound.

#include <cmath>

namespace varek::voice {

inline constexpr float EQ_Q = 0.707f;
inline constexpr float EQ_BAND_OFF_DB = 0.05f;

// Any thread. A gain (dB) at which the band is flat.
inline bool eq_band_flat(float gain_db) {
    return !(std::fabs(gain_db) > EQ_BAND_OFF_DB);
}

// Any thread. The gain a band's filter is set to: exactly 0 dB where the
// band is flat, so that one gliding out lands where leaving it out changes
// nothing.
inline float eq_band_gain(float gain_db) {
    return eq_band_flat(gain_db) ? 0.f : gain_db;
}

// Any thread. Whether a band is left out of a block: it is flat, and it was
// left out before or its filter rests (nothing left of a glide to flat).
inline bool eq_band_out(bool flat, bool was_out, bool moving) {
    return flat && (was_out || !moving);
}

}  // namespace varek::voice
