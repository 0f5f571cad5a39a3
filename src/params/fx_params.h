/*
 * Declares the effect-section parameters of one voice layer and the order in which they are
 * listed. Each field is a host parameter built from a display name, a default and a range. The
 * visit_params overload pairs each field with a stable string id. param_map hands the struct to
 * list_params, which walks that visitor to build the entries. Adding a parameter takes both a
 * field here and a matching v.param call below; a field without a call never reaches the map.
 * Because the ids are what patches and hosts match on, an existing id must not be renamed.
 */
#pragma once
// The effect section of a voice layer (prefix "_", group "FX"). Sends and
// mixes start at 0, so a fresh layer is dry. "BitCrush" is the crusher's
// amount (100 = four levels held for 50 samples), so it starts at 0 too: a
// fresh or reset layer must not come up fully crushed.

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/param_visit.h"

namespace varek {

// The display name is only the label; the id that identifies a parameter comes from visit_params.
// A range's first two numbers are its low and high ends, and every default here lies inside its
// range.
struct FxParams {
    FloatParam distort{"Distort", 0.f, FloatRange::linear(0.f, 100.f)};
    EnumParam distort_algo{"Distort Algo", DISTORT_ALGO_NAMES, 0};
    FloatParam bit_crush{"BitCrush", 0.f, FloatRange::linear(0.f, 100.f)};
    FloatParam bit_crush_mix{"Crush Mix", 1.f, FloatRange::linear(0.f, 1.f)};
    FloatParam bit_crush_dither{"Crush Dither", 0.f, FloatRange::linear(0.f, 1.f)};
    // This is the only parameter in the group with its own FloatDisplay, which adds the " Hz"
    // suffix and formats the value through hz_then_khz(2). The others use the default display of
    // their type.
    FloatParam ring_mod_freq{"Ring Freq", 100.f, FloatRange::skewed(20.f, 8000.f, 0.3f),
                             FloatDisplay{" Hz", hz_then_khz(2)}};
    FloatParam ring_mod_mix{"Ring Mix", 0.f, FloatRange::linear(0.f, 1.f)};
    EnumParam ring_mod_wave{"Ring Wave", RING_WAVE_NAMES, 0};
    FloatParam ring_mod_stereo{"Ring Stereo", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam widener_amt{"Widener", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam wavefold_amt{"Wavefold", 0.f, FloatRange::linear(0.f, 1.f)};
    // The range is bipolar, -1000 to 1000, and the default of 0 sits at its centre, so an upward
    // and a downward shift of the same size are equally reachable.
    FloatParam freq_shift{"Freq Shift", 0.f, FloatRange::linear(-1000.f, 1000.f)};
    FloatParam freq_shift_mix{"Shift Mix", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam delay_send{"Dly Send", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam delay_time{"Dly Time", 200.f, FloatRange::linear(1.f, 2000.f)};
    // The range ends at 0.95, so the stored feedback can never be set to 1 or above.
    FloatParam delay_feedback{"Dly FB", 0.3f, FloatRange::linear(0.f, 0.95f)};
    FloatParam reverb_send{"Rev Send", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam reverb_size{"Rev Size", 50.f, FloatRange::linear(1.f, 100.f)};
    FloatParam reverb_decay{"Rev Decay", 50.f, FloatRange::linear(1.f, 100.f)};
    FloatParam reverb_damp{"Rev Damp", 30.f, FloatRange::linear(0.f, 100.f)};
    FloatParam reverb_pinch{"Rev Pinch", 0.f, FloatRange::linear(0.f, 100.f)};
    FloatParam reverb_squeeze{"Rev Squeeze", 30.f, FloatRange::linear(0.f, 100.f)};
    // The freeze switches are BoolParams; they are listed through the same v.param call as the
    // float and enum parameters.
    BoolParam reverb_freeze{"Rev Freeze", false};
    EnumParam reverb_mode{"Rev Mode", REVERB_MODE_NAMES, 0};
    FloatParam spectral_send{"Spectral Send", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam spectral_gate{"Spectral Gate", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam spectral_tilt{"Spectral Tilt", 0.f, FloatRange::linear(-1.f, 1.f)};
    FloatParam spectral_morph{"Spectral Morph", 0.f, FloatRange::linear(0.f, 1.f)};
    // Unlike the other skewed ranges in this group, this one starts at 0, so a smoothing time of
    // zero can be chosen.
    FloatParam spectral_smooth{"Spectral Smooth", 20.f, FloatRange::skewed(0.f, 200.f, 0.4f)};
    BoolParam spectral_freeze{"Spectral Freeze", false};
    FloatParam phaser_rate{"Phs Rate", 0.5f, FloatRange::linear(0.01f, 10.f)};
    FloatParam phaser_depth{"Phs Depth", 0.5f, FloatRange::linear(0.f, 1.f)};
    // The phaser's feedback is capped lower than the delay's, at 0.9 against 0.95.
    FloatParam phaser_feedback{"Phs FB", 0.5f, FloatRange::linear(0.f, 0.9f)};
    FloatParam phaser_mix{"Phs Mix", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam chorus_rate{"Chr Rate", 0.5f, FloatRange::linear(0.1f, 10.f)};
    FloatParam chorus_depth{"Chr Depth", 0.5f, FloatRange::linear(0.f, 1.f)};
    FloatParam chorus_mix{"Chr Mix", 0.f, FloatRange::linear(0.f, 1.f)};
    BoolParam chorus_bass_mode{"Chr Bass", false};
    FloatParam eq_low_freq{"EQ Low F", 100.f, FloatRange::skewed(20.f, 800.f, 0.4f)};
    FloatParam eq_low_gain{"EQ Low", 0.f, FloatRange::linear(-24.f, 24.f)};
    FloatParam eq_mid_freq{"EQ Mid F", 1000.f, FloatRange::skewed(200.f, 5000.f, 0.5f)};
    FloatParam eq_mid_gain{"EQ Mid", 0.f, FloatRange::linear(-24.f, 24.f)};
    FloatParam eq_high_freq{"EQ High F", 10000.f, FloatRange::skewed(2000.f, 20000.f, 0.4f)};
    FloatParam eq_high_gain{"EQ High", 0.f, FloatRange::linear(-24.f, 24.f)};
    // Index 0 of CLICK_TYPE_NAMES is "Off", so with click_level also at 0 a fresh layer produces
    // no click.
    EnumParam click_type{"Click Type", CLICK_TYPE_NAMES, 0};
    FloatParam click_level{"Click Lvl", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam click_tune{"Click Tune", 3000.f, FloatRange::skewed(1000.f, 10000.f, 0.5f)};
    FloatParam click_duration{"Click Dur", 2.f, FloatRange::skewed(0.5f, 10.f, 0.5f)};

    // Main thread. The 48 entries in declared order, empty group paths.
    ParamMap param_map();
};

// Lists all 48 fields in the order they are declared. The GroupOf constraint limits this overload
// to FxParams groups, so the same visitor can walk a const or non-const group.
template <GroupOf<FxParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("distort", g.distort);
    v.param("distort_algo", g.distort_algo);
    v.param("bit_crush", g.bit_crush);
    v.param("bit_crush_mix", g.bit_crush_mix);
    v.param("bit_crush_dither", g.bit_crush_dither);
    v.param("ring_mod_freq", g.ring_mod_freq);
    v.param("ring_mod_mix", g.ring_mod_mix);
    v.param("ring_mod_wave", g.ring_mod_wave);
    v.param("ring_mod_stereo", g.ring_mod_stereo);
    v.param("widener_amt", g.widener_amt);
    v.param("wavefold_amt", g.wavefold_amt);
    v.param("freq_shift", g.freq_shift);
    v.param("freq_shift_mix", g.freq_shift_mix);
    v.param("delay_send", g.delay_send);
    v.param("delay_time", g.delay_time);
    v.param("delay_feedback", g.delay_feedback);
    v.param("reverb_send", g.reverb_send);
    v.param("reverb_size", g.reverb_size);
    v.param("reverb_decay", g.reverb_decay);
    v.param("reverb_damp", g.reverb_damp);
    v.param("reverb_pinch", g.reverb_pinch);
    v.param("reverb_squeeze", g.reverb_squeeze);
    v.param("reverb_freeze", g.reverb_freeze);
    v.param("reverb_mode", g.reverb_mode);
    v.param("spectral_send", g.spectral_send);
    v.param("spectral_gate", g.spectral_gate);
    v.param("spectral_tilt", g.spectral_tilt);
    v.param("spectral_morph", g.spectral_morph);
    v.param("spectral_smooth", g.spectral_smooth);
    v.param("spectral_freeze", g.spectral_freeze);
    v.param("phaser_rate", g.phaser_rate);
    v.param("phaser_depth", g.phaser_depth);
    v.param("phaser_feedback", g.phaser_feedback);
    v.param("phaser_mix", g.phaser_mix);
    v.param("chorus_rate", g.chorus_rate);
    v.param("chorus_depth", g.chorus_depth);
    v.param("chorus_mix", g.chorus_mix);
    v.param("chorus_bass_mode", g.chorus_bass_mode);
    v.param("eq_low_freq", g.eq_low_freq);
    v.param("eq_low_gain", g.eq_low_gain);
    v.param("eq_mid_freq", g.eq_mid_freq);
    v.param("eq_mid_gain", g.eq_mid_gain);
    v.param("eq_high_freq", g.eq_high_freq);
    v.param("eq_high_gain", g.eq_high_gain);
    v.param("click_type", g.click_type);
    v.param("click_level", g.click_level);
    v.param("click_tune", g.click_tune);
    v.param("click_duration", g.click_duration);
}

// Builds the map on each call from the visitor above; nothing is cached here.
inline ParamMap FxParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
