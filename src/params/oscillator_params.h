#pragma once
// The controls that both oscillators of a layer share, identifier for
// identifier, with the same ranges, skews and defaults. Only the display
// names differ (the second oscillator's start with "Osc2 " and several are
// abbreviated), so each oscillator hands in its own names.

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "framework/params/int_param.h"
#include "params/channel_enums.h"
#include "params/param_visit.h"

namespace varek {

struct OscillatorNames {
    const char* wave;
    const char* freq;
    const char* attack;
    const char* decay;
    const char* pwm;
    const char* sync;
    const char* synthesis_type;
    const char* fm_ratio;
    const char* fm_amount;
    const char* pitch_mod_mode;
    const char* pitch_mod_amt;
    const char* pitch_mod_rate;
    const char* cluster_count;
    const char* cluster_spread;
    const char* cluster_ratios;
    const char* cluster_wave;
    const char* pitch_curve;
    const char* pitch_hold;
    const char* fm_decay;
    const char* sub_bypass;
    const char* braids_wave;
    const char* timbre;
    const char* color;
    const char* gran_grain_size;
    const char* gran_scatter;
    const char* gran_density;
    const char* gran_pitch;
};

// Frequencies in Hz, envelope times in ms. The engine named by
// `synthesis_type` uses the parameters named after it: fm_* for Fm,
// cluster_* for Cluster, braids_wave/timbre/color for Braids, gran_* for
// Granular, pwm/sync/sub_bypass for the waveform oscillator.
struct OscillatorParams {
    // Any thread but the audio thread. `names` must have static storage.
    explicit OscillatorParams(const OscillatorNames& names);

    EnumParam wave;
    FloatParam freq;
    FloatParam attack;
    FloatParam decay;
    FloatParam pwm;
    FloatParam sync;
    EnumParam synthesis_type;
    FloatParam fm_ratio;
    FloatParam fm_amount;
    EnumParam pitch_mod_mode;
    FloatParam pitch_mod_amt;
    FloatParam pitch_mod_rate;
    IntParam cluster_count;
    FloatParam cluster_spread;
    EnumParam cluster_ratios;
    EnumParam cluster_wave;
    FloatParam pitch_curve;
    FloatParam pitch_hold;
    FloatParam fm_decay;
    BoolParam sub_bypass;
    EnumParam braids_wave;
    FloatParam timbre;
    FloatParam color;
    FloatParam gran_grain_size;
    FloatParam gran_scatter;
    FloatParam gran_density;
    FloatParam gran_pitch;
};

// Both oscillators list the head (wave to sync) and the tail
// (synthesis_type to gran_pitch); what comes before and between differs.
template <class G, class V>
void visit_oscillator_head(G& g, V&& v) {
    v.param("wave", g.wave);
    v.param("freq", g.freq);
    v.param("attack", g.attack);
    v.param("decay", g.decay);
    v.param("pwm", g.pwm);
    v.param("sync", g.sync);
}

template <class G, class V>
void visit_oscillator_tail(G& g, V&& v) {
    v.param("synthesis_type", g.synthesis_type);
    v.param("fm_ratio", g.fm_ratio);
    v.param("fm_amount", g.fm_amount);
    v.param("pitch_mod_mode", g.pitch_mod_mode);
    v.param("pitch_mod_amt", g.pitch_mod_amt);
    v.param("pitch_mod_rate", g.pitch_mod_rate);
    v.param("cluster_count", g.cluster_count);
    v.param("cluster_spread", g.cluster_spread);
    v.param("cluster_ratios", g.cluster_ratios);
    v.param("cluster_wave", g.cluster_wave);
    v.param("pitch_curve", g.pitch_curve);
    v.param("pitch_hold", g.pitch_hold);
    v.param("fm_decay", g.fm_decay);
    v.param("sub_bypass", g.sub_bypass);
    v.param("braids_wave", g.braids_wave);
    v.param("timbre", g.timbre);
    v.param("color", g.color);
    v.param("gran_grain_size", g.gran_grain_size);
    v.param("gran_scatter", g.gran_scatter);
    v.param("gran_density", g.gran_density);
    v.param("gran_pitch", g.gran_pitch);
}

}  // namespace varek
