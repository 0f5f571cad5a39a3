#pragma once
// The closed set of voice parameters that lanes, song automation, the
// modulation matrix and recorded parameter changes address by one byte.
// The variant name is the only stored form, so names and numbering are part
// of the file format and must never change.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>

namespace varek {

enum class LaneParam : std::uint8_t {
    None = 0,
    Level = 1,
    Pan = 2,
    Mix = 3,
    OscLayerMix = 4,
    NoiseLayerMix = 5,
    CompThresh = 6,
    CompRatio = 7,
    TransAttack = 8,
    TransSustain = 9,
    Pitch = 10,
    OscPwm = 11,
    OscSync = 12,
    SubLevel = 13,
    FmAmount = 14,
    FmRatio = 15,
    OscAttack = 16,
    OscDecay = 17,
    NoiseFilter = 18,
    NoiseFilterQ = 19,
    NoiseAttack = 20,
    NoiseDecay = 21,
    MetalTune = 22,
    MetalFeedback = 23,
    MetalDamp = 24,
    SamplePitch = 25,
    SampleStart = 26,
    SampleLength = 27,
    Filter = 28,
    FilterRes = 29,
    FilterDrive = 30,
    FilterModel = 31,
    Distort = 32,
    BitCrush = 33,
    FreqShift = 34,
    FreqShiftMix = 35,
    EqLowGain = 36,
    EqMidGain = 37,
    EqMidFreq = 38,
    EqHighGain = 39,
    RingModFreq = 40,
    RingModMix = 41,
    WidenerAmt = 42,
    WavefoldAmt = 43,
    DelayTime = 44,
    DelayFeedback = 45,
    DelaySend = 46,
    ReverbSize = 47,
    ReverbDecay = 48,
    ReverbDamp = 49,
    ReverbPinch = 50,
    ReverbSqueeze = 51,
    ReverbSend = 52,
    PhaserRate = 53,
    PhaserDepth = 54,
    PhaserFeedback = 55,
    PhaserMix = 56,
    ChorusRate = 57,
    ChorusDepth = 58,
    ChorusMix = 59,
    PitchModAmt = 60,
    PitchModRate = 61,
    ClickLevel = 62,
    ClickTune = 63,
    ClickDuration = 64,
    ClusterSpread = 65,
    Osc2ClusterSpread = 66,
    WireMix = 67,
    WireTune = 68,
    WireTension = 69,
    WireDamping = 70,
    Noise2WireMix = 71,
    Noise2WireTune = 72,
    Noise2WireTension = 73,
    Noise2WireDamping = 74,
    PitchCurve = 75,
    PitchHold = 76,
    FmDecay = 77,
    Osc2PitchCurve = 78,
    Osc2PitchHold = 79,
    Osc2FmDecay = 80,
    NoiseColor = 81,
    Noise2Color = 82,
    FeedbackAmt = 83,
    SubBypass = 84,
    Decay = 85,
    BraidsTimbre = 86,
    BraidsColor = 87,
    Osc2BraidsTimbre = 88,
    Osc2BraidsColor = 89,
    Osc2Pitch = 90,
    Osc2Pwm = 91,
    Osc2Sync = 92,
    Osc2FmAmount = 93,
    Osc2FmRatio = 94,
    Osc2Attack = 95,
    Osc2Decay = 96,
    Noise2Filter = 97,
    Noise2FilterQ = 98,
    Noise2Attack = 99,
    Noise2Decay = 100,
    Noise2MetalTune = 101,
    Noise2MetalFeedback = 102,
    Noise2MetalDamp = 103,
    Noise2SamplePitch = 104,
    Noise2SampleStart = 105,
    Noise2SampleLength = 106,
    BraidsWave = 107,
    Morph = 108,
};

inline constexpr std::size_t LANE_PARAM_COUNT = 109;
// An optional target travels as one byte; this value means "no parameter".
inline constexpr std::uint8_t LANE_PARAM_NONE_ID = 109;

// Any thread. Identifier of a target: its position 0..108.
constexpr std::uint8_t lane_param_id(LaneParam p) {
    return static_cast<std::uint8_t>(p);
}

// Any thread. Target of an identifier; empty above 108.
constexpr std::optional<LaneParam> lane_param_from_id(std::uint32_t id) {
    if (id >= LANE_PARAM_COUNT) return std::nullopt;
    return static_cast<LaneParam>(id);
}

// Any thread. The variant name: stored text and display text alike.
std::string_view lane_param_name(LaneParam p);

// Any thread. Exact, case-sensitive lookup of a variant name.
std::optional<LaneParam> lane_param_from_name(std::string_view name);

// Any thread. The 109 names in identifier order (for menus and error texts).
const std::string_view* lane_param_names();
inline std::span<const std::string_view> lane_param_name_list() {
    return {lane_param_names(), LANE_PARAM_COUNT};
}

// Maps keyed by a target iterate, and are written, in identifier order;
// inserting a target that is present replaces its value.
template <class T>
using LaneParamMap = std::map<LaneParam, T>;

}  // namespace varek
