#pragma once
// The short value texts of the mix and effects page: the EQ knobs'
// captions and the numbers the effect pictures print.
//
// Threads: any.

#include <string>

namespace varek {

// 2500 → "2.5k", 250 → "250Hz".
std::string eq_freq_caption(float hz);
// Within 0.2 dB of flat " 0dB" (with its space), else a signed value with
// one decimal and no unit: "+3.5", "-6.0".
std::string eq_gain_caption(float db);
// The delay picture's time: "250ms" below a second, "1.00s" from one.
std::string delay_time_caption(float ms);
// The activity box's carrier: "950Hz" below 1 kHz, "1.5kHz" from it.
std::string carrier_frequency_caption(float hz);
// A sideband under its line: "700", "2k".
std::string sideband_caption(float hz);
// The ring modulator's stereo phase: "⟺90°" for 0.5.
std::string stereo_phase_caption(float stereo);

}  // namespace varek
