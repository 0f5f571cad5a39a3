#pragma once
// The 23 sound parameters that both noise sources of a layer share,
// identifier for identifier, with the same ranges, skews and defaults; only
// the display names differ ("Noise ", "N." or none for the first source,
// "Noise2 " or "N2." for the second).

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/param_visit.h"

namespace varek {

struct NoiseSourceNames {
    const char* type;
    const char* attack;
    const char* decay;
    const char* filter_freq;
    const char* filter_q;
    const char* filter_mode;
    const char* filter_model;
    const char* env_mode;
    const char* stereo;
    const char* metal_tune;
    const char* metal_feedback;
    const char* metal_damp;
    const char* sample_pitch;
    const char* sample_start;
    const char* sample_length;
    const char* wire_mix;
    const char* wire_tune;
    const char* wire_tension;
    const char* wire_damping;
    const char* noise_color;
    const char* karplus_freq;
    const char* karplus_decay;
    const char* karplus_damp;
};

// Envelope times in ms, frequencies in Hz; the filter starts fully open.
// Sample start and length are percentages of the loaded sample.
struct NoiseSourceParams {
    // Any thread but the audio thread. `names` must have static storage.
    explicit NoiseSourceParams(const NoiseSourceNames& names);

    EnumParam type;
    FloatParam attack;
    FloatParam decay;
    FloatParam filter_freq;
    FloatParam filter_q;
    EnumParam filter_mode;
    EnumParam filter_model;
    EnumParam env_mode;
    BoolParam stereo;
    FloatParam metal_tune;
    FloatParam metal_feedback;
    FloatParam metal_damp;
    FloatParam sample_pitch;
    FloatParam sample_start;
    FloatParam sample_length;
    FloatParam wire_mix;
    FloatParam wire_tune;
    FloatParam wire_tension;
    FloatParam wire_damping;
    FloatParam noise_color;
    FloatParam karplus_freq;
    FloatParam karplus_decay;
    FloatParam karplus_damp;
};

template <class G, class V>
void visit_noise_source_params(G& g, V&& v) {
    v.param("type", g.type);
    v.param("attack", g.attack);
    v.param("decay", g.decay);
    v.param("filter_freq", g.filter_freq);
    v.param("filter_q", g.filter_q);
    v.param("filter_mode", g.filter_mode);
    v.param("filter_model", g.filter_model);
    v.param("env_mode", g.env_mode);
    v.param("stereo", g.stereo);
    v.param("metal_tune", g.metal_tune);
    v.param("metal_feedback", g.metal_feedback);
    v.param("metal_damp", g.metal_damp);
    v.param("sample_pitch", g.sample_pitch);
    v.param("sample_start", g.sample_start);
    v.param("sample_length", g.sample_length);
    v.param("wire_mix", g.wire_mix);
    v.param("wire_tune", g.wire_tune);
    v.param("wire_tension", g.wire_tension);
    v.param("wire_damping", g.wire_damping);
    v.param("noise_color", g.noise_color);
    v.param("karplus_freq", g.karplus_freq);
    v.param("karplus_decay", g.karplus_decay);
    v.param("karplus_damp", g.karplus_damp);
}

}  // namespace varek
