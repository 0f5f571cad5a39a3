#include "patch/apply_patch_to_layer.h"

#include "patch/patch_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varek {

namespace {

// What a step does beyond reading its key and setting its parameter.
enum class Rule : std::uint8_t {
    None,
    Decay,           // MicroTonic: x 2/3
    NoiseDecay,      // MicroTonic: x 2/3 unless noise 1's envelope is linear
    Noise2Decay,     // MicroTonic: x 2/3 unless noise 2's envelope is linear
    Percent,         // MicroTonic: / 100
    PitchModAmount,  // MicroTonic: +-96 -> +-48
    PitchModRate,    // MicroTonic: by "ModMode"
    NoiseEnvMode,    // the text of "NEnvMod", else of "NEnvMode"
    StereoText,      // "NStereo": the text map first
    Velocity,        // MicroTonic only: v / 200
};

struct OrderEntry {
    std::string_view key;
    Rule rule = Rule::None;
    // The vocabulary key whose parameter the entry sets, when not `key` itself.
    std::string_view target = {};
};

// Keys in the order they are applied; where two keys set one parameter, the
// later one stays. The modulation slots follow "Lfo2Pol" and "Me2Retrig".
constexpr OrderEntry ORDER_BEFORE_LFO_SLOTS[] = {
    // oscillator
    {"OscWave"},
    {"OscFreq"},
    {"OscAtk"},
    {"OscDcy", Rule::Decay},
    {"OscPwm"},
    {"OscSync"},
    {"OscSubLevel"},
    {"OscSubBypass"},
    {"SynthType"},
    {"FMRatio"},
    {"FMAmt"},
    {"OscFmDecay"},
    {"OscBraidsWave"},
    {"OscTimbre"},
    {"OscColor"},
    {"OscClusterCount"},
    {"OscClusterSpread"},
    {"OscClusterRatios"},
    {"OscClusterWave"},
    {"OscPitchCurve"},
    {"OscPitchHold"},
    {"OscGranGrainSize"},
    {"OscGranScatter"},
    {"OscGranDensity"},
    {"OscGranPitch"},
    {"ModMode"},
    {"ModAmt", Rule::PitchModAmount},
    {"ModRate", Rule::PitchModRate},
    // oscillator 2 (its pitch modulation has no MicroTonic conversion)
    {"Osc2Enable"},
    {"Osc2Wave"},
    {"Osc2Freq"},
    {"Osc2Atk"},
    {"Osc2Dcy", Rule::Decay},
    {"Osc2Pwm"},
    {"Osc2Sync"},
    {"Osc2SynthType"},
    {"Osc2BraidsWave"},
    {"Osc2Timbre"},
    {"Osc2Color"},
    {"Osc2Level"},
    {"OscLayerMix"},
    {"Osc2ModMode"},
    {"Osc2ModAmt"},
    {"Osc2ModRate"},
    {"Osc2FMAmt"},
    {"Osc2FMRatio"},
    {"Osc2FmDecay"},
    {"Osc2ClusterCount"},
    {"Osc2ClusterSpread"},
    {"Osc2ClusterRatios"},
    {"Osc2ClusterWave"},
    {"Osc2PitchCurve"},
    {"Osc2PitchHold"},
    {"Osc2SubBypass"},
    {"Osc2GranGrainSize"},
    {"Osc2GranScatter"},
    {"Osc2GranDensity"},
    {"Osc2GranPitch"},
    // noise ("NFilQ" needs no clamp of its own: its range is the clamp)
    {"NoiseType"},
    {"NEnvMode", Rule::NoiseEnvMode},
    {"NStereo", Rule::StereoText},
    {"NFilMod"},
    {"NFilModel"},
    {"NFilFrq"},
    {"NFilQ"},
    {"NEnvAtk"},
    {"NEnvDcy", Rule::NoiseDecay},
    {"Mix", Rule::Percent},
    {"NColor"},
    {"WireMix"},
    {"WireTune"},
    {"WireTension"},
    {"WireDamping"},
    {"SamplePitch"},
    {"SampleStart"},
    {"SampleLength"},
    {"MetalTune"},
    {"MetalFb"},
    {"MetalDamp"},
    {"KarplusFreq"},
    {"KarplusDecay"},
    {"KarplusDamp"},
    // noise 2
    {"Noise2Enable"},
    {"Noise2Type"},
    {"Noise2EnvMode"},
    {"Noise2Stereo"},
    {"Noise2FilMod"},
    {"Noise2FilModel"},
    {"Noise2FilFrq"},
    {"Noise2FilQ"},
    {"Noise2Atk"},
    {"Noise2Dcy", Rule::Noise2Decay},
    {"Noise2Level"},
    {"NoiseLayerMix"},
    {"Noise2MetalTune"},
    {"Noise2MetalFb"},
    {"Noise2MetalDamp"},
    {"Noise2SamplePitch"},
    {"Noise2SampleStart"},
    {"Noise2SampleLength"},
    {"Noise2WireMix"},
    {"Noise2WireTune"},
    {"Noise2WireTension"},
    {"Noise2WireDamping"},
    {"Noise2Color"},
    {"Noise2KarplusFreq"},
    {"Noise2KarplusDecay"},
    {"Noise2KarplusDamp"},
    // filter
    {"FilFreq"},
    {"FilRes"},
    {"FilMode"},
    {"FilModel"},
    {"FilDrive"},
    {"ChokeGroup"},
    // effects and mix
    {"DistAmt"},
    {"BitCrush"},
    {"BitCrushMix"},
    {"BitCrushDither"},
    {"FreqShift"},
    {"FreqShiftMix"},
    {"EQLowFreq"},
    {"EQLow"},
    {"EQMidFreq"},
    {"EQMidGain"},
    {"EQHighFreq"},
    {"EQHigh"},
    {"EQFreq", Rule::None, "EQMidFreq"},
    {"EQGain", Rule::None, "EQMidGain"},
    {"ClickLevel"},
    {"ClickTune"},
    {"ClickDuration"},
    {"ClickType"},
    {"FeedbackAmt"},
    {"TransAttack"},
    {"TransSustain"},
    {"CompThresh"},
    {"CompRatio"},
    {"Level"},
    {"Pan", Rule::Percent},
    {"DelaySend"},
    {"DelayTime"},
    {"DelayFb"},
    {"RevSend"},
    {"RevSize"},
    {"RevDecay"},
    {"RevDamp"},
    {"RevPinch"},
    {"RevSqueeze"},
    {"RevFreeze"},
    {"RevMode"},
    {"PhaserRate"},
    {"PhaserDepth"},
    {"PhaserFb"},
    {"PhaserMix"},
    {"ChorusRate"},
    {"ChorusDepth"},
    {"ChorusMix"},
    {"ChorusBassMode"},
    {"SpectralSend"},
    {"SpectralGate"},
    {"SpectralTilt"},
    {"SpectralMorph"},
    {"SpectralSmooth"},
    {"SpectralFreeze"},
    {"DistAlgo"},
    {"RingModFreq"},
    {"RingModMix"},
    {"RingWave"},
    {"RingModStereo"},
    {"WidenerAmt"},
    {"WavefoldAmt"},
    // layer and channel
    {"VelOsc"},
    {"VelNoise"},
    {"VelMod"},
    {"SatTopology"},
    {"OscRingMod"},
    {"HatMode"},
    {"Archetype"},
    {"FilterDriveType"},
    {"SidechainSource"},
    // LFOs
    {"Lfo1Rate"},
    {"Lfo1Retrig"},
    {"Lfo1Wave"},
    {"Lfo1Pol"},
    {"Lfo2Rate"},
    {"Lfo2Retrig"},
    {"Lfo2Wave"},
    {"Lfo2Pol"},
};
constexpr std::string_view LFO_SLOT_PREFIXES[] = {"Lfo1", "Lfo2"};
constexpr OrderEntry ORDER_BEFORE_ENVELOPE_SLOTS[] = {
    {"Me1Attack"}, {"Me1Decay"}, {"Me1Sustain"}, {"Me1Release"}, {"Me1Retrig"},
    {"Me2Attack"}, {"Me2Decay"}, {"Me2Sustain"}, {"Me2Release"}, {"Me2Retrig"},
};
constexpr std::string_view ENVELOPE_SLOT_PREFIXES[] = {"Me1", "Me2"};
constexpr OrderEntry ORDER_LAST[] = {
    {"OscVel", Rule::Velocity, "VelOsc"},
    {"NVel", Rule::Velocity, "VelNoise"},
    {"ModVel", Rule::Velocity, "VelMod"},
};

struct ApplyStep {
    std::string read_key;
    const PatchKey* target;
    Rule rule;
};

class ApplyOrder {
public:
    ApplyOrder() {
        add(ORDER_BEFORE_LFO_SLOTS);
        for (std::string_view prefix : LFO_SLOT_PREFIXES) add_slots(prefix);
        add(ORDER_BEFORE_ENVELOPE_SLOTS);
        for (std::string_view prefix : ENVELOPE_SLOT_PREFIXES) add_slots(prefix);
        add(ORDER_LAST);
    }
    const std::vector<ApplyStep>& steps() const { return steps_; }

private:
    template <std::size_t N>
    void add(const OrderEntry (&entries)[N]) {
        for (const OrderEntry& e : entries) add(e.key, e.target.empty() ? e.key : e.target, e.rule);
    }
    void add_slots(std::string_view prefix) {
        for (std::size_t n = 1; n <= MOD_SLOTS; ++n) {
            const std::string stem = std::string(prefix) + "M" + std::to_string(n);
            add(stem + "Dest", stem + "Dest", Rule::None);
            add(stem + "Amt", stem + "Amt", Rule::None);
        }
    }
    void add(std::string_view key, std::string_view target, Rule rule) {
        const PatchKey* entry = find_patch_key(target);
        if (!entry) throw std::logic_error("patch apply order names an unknown key");
        steps_.push_back({std::string(key), entry, rule});
    }
    std::vector<ApplyStep> steps_;
};

const std::vector<ApplyStep>& apply_steps() {
    static const ApplyOrder order;
    return order.steps();
}

// A finite number under `key`; anything else counts as absent.
std::optional<float> number(const ParsedPatch& patch, std::string_view key) {
    const auto it = patch.params.find(key);
    if (it == patch.params.end() || !std::isfinite(it->second)) return std::nullopt;
    return it->second;
}

const std::string* text(const ParsedPatch& patch, std::string_view key) {
    const auto it = patch.enums.find(key);
    return it == patch.enums.end() ? nullptr : &it->second;
}

bool is_linear(const std::string* mode) {
    return mode && (*mode == "Lin" || *mode == "Linear");
}

constexpr float TWO_THIRDS = 2.f / 3.f;

// MicroTonic's pitch-modulation rate in the units of the "Pitch Mod Rate" parameter.
float microtonic_pitch_mod_rate(float v, const std::string* mode) {
    const std::string_view m = mode ? std::string_view(*mode) : std::string_view("Decay");
    const float above = std::max(v - 0.1f, 0.f);
    float rate;
    if (m == "Sine") {
        rate = std::sqrt(above / 2000.f) * 100.f;
    } else if (m == "Noise" || m == "Random") {
        rate = std::cbrt(above / 20000.f) * 100.f;
    } else {
        rate = v * 0.2f;
    }
    return std::clamp(rate, 0.1f, 100.f);
}

// The plain value of a float key after its MicroTonic conversion.
float microtonic_plain(const ParsedPatch& patch, Rule rule, float v) {
    switch (rule) {
        case Rule::Decay:
            return v * TWO_THIRDS;
        case Rule::NoiseDecay: {
            const std::string* mode = text(patch, "NEnvMod");
            if (!mode) mode = text(patch, "NEnvMode");
            return is_linear(mode) ? v : v * TWO_THIRDS;
        }
        case Rule::Noise2Decay:
            return is_linear(text(patch, "Noise2EnvMode")) ? v : v * TWO_THIRDS;
        case Rule::Percent:
            return v / 100.f;
        case Rule::PitchModAmount:
            return std::clamp(v / 96.f * 100.f, -48.f, 48.f);
        case Rule::PitchModRate:
            return microtonic_pitch_mod_rate(v, text(patch, "ModMode"));
        case Rule::Velocity:
            return std::clamp(v / 200.f, 0.f, 1.f);
        default:
            return v;
    }
}

// A float truncated toward zero into a 32-bit integer, saturating at its limits.
std::int32_t truncate_to_int(float v) {
    if (v >= 2147483648.f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.f) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

// The normalised value a step sets, or nothing when the patch does not hold its
// key. A plain number also goes to `plain`.
std::optional<float> normalized_value(const ParsedPatch& patch, const ApplyStep& step, const Param& param,
                                      std::optional<float>& plain_out) {
    const PatchKey& key = *step.target;
    switch (key.form) {
        case PatchValueForm::Name: {
            const std::string* name = text(patch, step.read_key);
            if (step.rule == Rule::NoiseEnvMode) {
                const std::string* preferred = text(patch, "NEnvMod");
                if (preferred) name = preferred;
            }
            if (!name) return std::nullopt;
            return param.normalized_for_plain(float(parse_patch_name(*key.names, *name)));
        }
        case PatchValueForm::Switch: {
            if (step.rule == Rule::StereoText) {
                if (const std::string* word = text(patch, step.read_key)) return *word == "On" ? 1.f : 0.f;
            }
            const auto v = number(patch, step.read_key);
            if (!v) return std::nullopt;
            return *v > 0.5f ? 1.f : 0.f;
        }
        case PatchValueForm::Whole: {
            const auto v = number(patch, step.read_key);
            if (!v) return std::nullopt;
            return param.normalized_for_plain(float(truncate_to_int(*v)));
        }
        case PatchValueForm::Plain: {
            const auto v = number(patch, step.read_key);
            if (!v) return std::nullopt;
            const float plain = patch.is_microtonic ? microtonic_plain(patch, step.rule, *v) : *v;
            plain_out = plain;
            return param.normalized_for_plain(plain);
        }
    }
    return std::nullopt;
}

}  // namespace

void apply_patch_to_layer(ParamSetter& setter, ChannelParams& channel, const ParsedPatch& patch,
                          std::uint8_t layer, SetGesture gesture) {
    if (patch.params.empty() && patch.enums.empty()) return;
    VoiceLayerParams& target = patch_layer(channel, layer);
    for (const ApplyStep& step : apply_steps()) {
        if (step.rule == Rule::Velocity && !patch.is_microtonic) continue;
        Param& param = step.target->param(channel, target);
        std::optional<float> plain;
        if (const auto normalized = normalized_value(patch, step, param, plain)) {
            set_parameter(setter, param, *normalized, gesture);
            // The host's 0..1 form cannot carry every value of a skewed range:
            // once the setter has applied the nearest one, the value the patch
            // names is kept exactly, so a loaded project writes back the same
            // text (undo and redo compare texts).
            if (plain && *plain == *plain && param.plain_value() == param.plain_for_normalized(*normalized)) {
                param.set_plain_value(*plain);
            }
        }
    }
}

}  // namespace varek
