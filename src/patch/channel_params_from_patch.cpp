/*
 * Builds a standalone channel from a patch by changing the defaults of layer A's parameters
 * instead of their current values. It starts from default_channel_params, then walks a fixed list
 * of number keys and a short list of name keys, each resolved through the patch vocabulary against
 * layer A. Keys outside these lists, and missing or non-finite entries, leave the defaults
 * untouched. Layer B is never written.
 */
#include "patch/channel_params_from_patch.h"

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "patch/patch_keys.h"

#include <cmath>
#include <string_view>

namespace varek {

namespace {

// The number keys read, in this order.
constexpr std::string_view NUMBER_KEYS[] = {
    "TransAttack", "TransSustain", "CompThresh",   "CompRatio",  "Level",          "Pan",
    "VelOsc",      "VelNoise",     "VelMod",       "OscFreq",    "OscAtk",         "OscDcy",
    "OscPwm",      "OscSync",      "FMRatio",      "FMAmt",      "ModAmt",         "ModRate",
    "Mix",         "NEnvAtk",      "NEnvDcy",      "NFilFrq",    "NFilQ",          "MetalTune",
    "MetalFb",     "MetalDamp",    "FilFreq",      "FilRes",     "FilDrive",       "DistAmt",
    "BitCrush",    "FreqShift",    "FreqShiftMix", "RingModMix", "PhaserRate",     "PhaserDepth",
    "PhaserMix",   "ChorusRate",   "ChorusDepth",  "ChorusMix",  "ChorusBassMode", "DelaySend",
    "DelayTime",   "RevSend",      "RevSize",      "RevDecay",   "RevDamp",        "EQLowFreq",
    "EQLow",       "EQMidGain",    "EQMidFreq",    "EQHighFreq", "EQHigh",         "Lfo1Rate",
    "Lfo1M1Amt",   "Lfo1M2Amt",    "Lfo1M3Amt",    "Lfo1M4Amt",  "Lfo2Rate",       "Lfo2M1Amt",
    "Lfo2M2Amt",   "Me1Attack",    "Me1Decay",     "Me1Sustain", "Me1Release",     "Me1Retrig",
    "Me1M1Amt",    "Me1M2Amt",     "Me2Attack",    "Me2Decay",   "Me2Sustain",     "Me2Release",
    "Me2Retrig",   "Me2M1Amt",
};

// The name keys read, each with the texts it takes here.
constexpr PatchNameAlias SYNTH_TYPE_ALIASES[] = {{"Wave", 0}, {"FM", 1}, {"Ring", 2}};
// Local text tables for the name keys: each entry pairs a text with the list index it selects,
// here 0..5 in order.
constexpr PatchNameAlias NOISE_TYPE_TEXTS[] = {{"White", 0},    {"Pink", 1},   {"Brown", 2},
                                               {"Metallic", 3}, {"Velvet", 4}, {"Sample", 5}};
// Two texts may select one index ("AllPass" and "AP" both give 7), and indexes 3 to 5 have no text
// here.
constexpr PatchNameAlias NOISE_FILTER_MODE_TEXTS[] = {{"LP", 0},      {"HP", 1}, {"BP", 2},     {"Notch", 6},
                                                      {"AllPass", 7}, {"AP", 7}, {"SVFPeak", 8}};
// Several spellings share an index, e.g. "OBXd" and "OB-Xd" both select 8.
constexpr PatchNameAlias NOISE_FILTER_MODEL_TEXTS[] = {
    {"Clean", 0},      {"303", 1},        {"Diode", 1},    {"Moog", 2},           {"Vintage", 3},
    {"Korg35", 4},     {"Formant", 5},    {"Comb", 6},     {"Ladder", 7},         {"OBXd", 8},
    {"OB-Xd", 8},      {"CutoffWarp", 9}, {"ResWarp", 10}, {"ResonanceWarp", 10}, {"S&H", 11},
    {"SampleHold", 11}};

struct NameKey {
    std::string_view key;
    PatchNameTable table;
};

// Archetype and OscWave use the shared patch_names tables; the other four pair an empty first
// member with the local texts above.
const NameKey NAME_KEYS[] = {
    {"Archetype", patch_names::ARCHETYPE},      {"OscWave", patch_names::OSC_WAVE},
    {"SynthType", {{}, SYNTH_TYPE_ALIASES}},    {"NoiseType", {{}, NOISE_TYPE_TEXTS}},
    {"NFilMod", {{}, NOISE_FILTER_MODE_TEXTS}}, {"NFilModel", {{}, NOISE_FILTER_MODEL_TEXTS}},
};

// Looks the key up in the patch vocabulary and returns the parameter it names, with layer A given
// as the layer.
Param& layer_a_param(ChannelParams& channel, std::string_view key) {
    return find_patch_key(key)->param(channel, channel.layer_a);
}

}  // namespace

ChannelParams channel_params_from_patch(const ParsedPatch& patch) {
    ChannelParams channel = default_channel_params();
    for (std::string_view key : NUMBER_KEYS) {
        const auto it = patch.params.find(key);
        // A missing key, or a NaN or infinite value, keeps the parameter's default.
        if (it == patch.params.end() || !std::isfinite(it->second)) continue;
        Param& param = layer_a_param(channel, key);
        if (param.kind() == ParamKind::Bool) {
            // Any value of 0.5 or more counts as on, e.g. 0.5 gives true and 0.49 false.
            static_cast<BoolParam&>(param).redefine_default(it->second >= 0.5f);
        } else {
            // Every other number key is taken as a float parameter, and its value becomes the
            // default with no unit conversion.
            static_cast<FloatParam&>(param).redefine_default(it->second);
        }
    }
    for (const NameKey& name : NAME_KEYS) {
        const auto it = patch.enums.find(name.key);
        if (it == patch.enums.end()) continue;
        // The text is parsed through this file's own table for the key, not the vocabulary's.
        auto& param = static_cast<EnumParam&>(layer_a_param(channel, name.key));
        param.redefine_default(parse_patch_name(name.table, it->second));
    }
    return channel;
}

}  // namespace varek
