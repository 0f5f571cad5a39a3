#pragma once
// Which recordable parameters changed between two per-block parameter records
// of one channel. While the record switch is on, the block snapshot diffs the
// record a voice plays against the new one and records every change as song
// automation.
//
// Only the 47 continuous values of the main layers and the effects are
// recorded: the second oscillator and noise layers, the click, the wire,
// choices, switches and modulation settings never become automation.

#include <array>
#include <cstddef>
#include <cstdint>

#include "params/voice_params.h"

namespace varek {

inline constexpr std::size_t DIFFED_PARAM_COUNT = 47;
// Smaller differences are taken for smoothing noise, not an edit.
inline constexpr float PARAM_CHANGE_EPSILON = 0.0001f;

struct ParamDiffEntry {
    std::uint8_t param = 0;  // LaneParam identifier
    float value = 0.f;       // the new value, in the parameter's own unit

    bool operator==(const ParamDiffEntry&) const = default;
};

// The changes of one channel, in a fixed order; holds every entry in place so
// that the audio thread never allocates for it.
struct VoiceParamDiff {
    std::array<ParamDiffEntry, DIFFED_PARAM_COUNT> entries{};
    std::size_t size = 0;

    const ParamDiffEntry* begin() const { return entries.data(); }
    const ParamDiffEntry* end() const { return entries.data() + size; }
    bool empty() const { return size == 0; }
};

// Audio thread (the block snapshot). (LaneParam identifier, new value) for
// every recorded value whose difference is above PARAM_CHANGE_EPSILON (a
// not-a-number on either side never counts), in this order: Level, Pan, Mix,
// OscLayerMix, NoiseLayerMix, Pitch, OscPwm, OscSync, SubLevel, FmAmount,
// FmRatio, OscAttack, Decay, PitchModAmt, PitchModRate, NoiseFilter,
// NoiseFilterQ, MetalTune, MetalFeedback, MetalDamp, Filter, FilterRes,
// FilterDrive, Distort, BitCrush, FreqShift, FreqShiftMix, RingModFreq,
// RingModMix, WidenerAmt, WavefoldAmt, DelayTime, DelayFeedback, DelaySend,
// ReverbSend, ReverbSize, ReverbDecay, ReverbDamp, ReverbPinch,
// ReverbSqueeze, PhaserRate, PhaserDepth, PhaserFeedback, PhaserMix,
// ChorusRate, ChorusDepth, ChorusMix. The oscillator decay is reported as
// Decay (85), never as OscDecay (17).
VoiceParamDiff diff_voice_params(const VoiceParams& old_params, const VoiceParams& new_params);

}  // namespace varek
