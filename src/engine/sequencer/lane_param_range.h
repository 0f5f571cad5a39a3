#pragma once
// The value range behind a parameter lane: which value of its parameter a
// lane position v in [0, 1] stands for, in the unit the voice takes that
// parameter (dB, Hz, ms, percent, semitones or plain 0..1).
// Lane playback, note input and the editor's lane, p-lock and automation
// views all map through it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "framework/params/float_range.h"
#include "models/lane_param.h"

namespace varek {

struct LaneParamRange {
    float min = 0.f;
    float max = 1.f;
    // 1: v stands for min + v (max - min). Below 1: the lane follows the
    // travel of its skewed knob (FloatRange's factor), so a lane position is
    // the knob position that sets the same value.
    float skew = 1.f;

    bool operator==(const LaneParamRange&) const = default;

    // Any thread (the audio thread plays lanes through it). The value lane
    // position `v` stands for; a caller holds v inside [0, 1].
    float value_at(float v) const {
        if (skew == 1.f) return min + v * (max - min);
        return FloatRange::skewed(min, max, skew).unnormalize(v);
    }

    // Any thread. The lane position of parameter value `x`, held inside
    // [0, 1]; 0 for a range narrower than one float step.
    float position_of(float x) const {
        const float width = max - min;
        if (std::fabs(width) < std::numeric_limits<float>::epsilon()) return 0.f;
        if (skew == 1.f) return std::clamp((x - min) / width, 0.f, 1.f);
        return FloatRange::skewed(min, max, skew).normalize(x);
    }
};

// Ranges of every identifier, in identifier order, in each parameter's own
// unit (Hz, ms, dB, percent, semitones or plain 0..1); None, Level, Pan, the
// mixes, the channel compressor and transient values and Morph span 0..1.
// BraidsWave spans 0..24, not all 27 shapes.
inline constexpr std::array<LaneParamRange, LANE_PARAM_COUNT> LANE_RANGES = {{
    {0.f, 1.f},         // 0 None
    {0.f, 1.f},         // 1 Level
    {0.f, 1.f},         // 2 Pan
    {0.f, 1.f},         // 3 Mix
    {0.f, 1.f},         // 4 OscLayerMix
    {0.f, 1.f},         // 5 NoiseLayerMix
    {0.f, 1.f},         // 6 CompThresh
    {0.f, 1.f},         // 7 CompRatio
    {0.f, 1.f},         // 8 TransAttack
    {0.f, 1.f},         // 9 TransSustain
    {20.f, 20000.f},    // 10 Pitch
    {0.f, 1.f},         // 11 OscPwm
    {0.f, 1.f},         // 12 OscSync
    {0.f, 1.f},         // 13 SubLevel
    {0.f, 1.f},         // 14 FmAmount
    {0.5f, 8.f},        // 15 FmRatio
    {0.01f, 500.f},     // 16 OscAttack
    {5.f, 10000.f},     // 17 OscDecay
    {20.f, 20000.f},    // 18 NoiseFilter
    {0.1f, 10.f},       // 19 NoiseFilterQ
    {0.01f, 500.f},     // 20 NoiseAttack
    {5.f, 10000.f},     // 21 NoiseDecay
    {20.f, 20000.f},    // 22 MetalTune
    {0.f, 1.f},         // 23 MetalFeedback
    {0.f, 1.f},         // 24 MetalDamp
    {-24.f, 24.f},      // 25 SamplePitch
    {0.f, 100.f},       // 26 SampleStart
    {0.f, 100.f},       // 27 SampleLength
    {20.f, 20000.f},    // 28 Filter
    {0.f, 100.f},       // 29 FilterRes
    {0.f, 100.f},       // 30 FilterDrive
    {0.f, 11.f},        // 31 FilterModel
    {0.f, 100.f},       // 32 Distort
    {0.f, 100.f},       // 33 BitCrush
    {-1000.f, 1000.f},  // 34 FreqShift
    {0.f, 1.f},         // 35 FreqShiftMix
    {-12.f, 12.f},      // 36 EqLowGain
    {-12.f, 12.f},      // 37 EqMidGain
    {200.f, 8000.f},    // 38 EqMidFreq
    {-12.f, 12.f},      // 39 EqHighGain
    {0.1f, 2000.f},     // 40 RingModFreq
    {0.f, 1.f},         // 41 RingModMix
    {0.f, 1.f},         // 42 WidenerAmt
    {0.f, 1.f},         // 43 WavefoldAmt
    {0.f, 1000.f},      // 44 DelayTime
    {0.f, 1.f},         // 45 DelayFeedback
    {0.f, 1.f},         // 46 DelaySend
    {0.f, 100.f},       // 47 ReverbSize
    {0.f, 100.f},       // 48 ReverbDecay
    {0.f, 1.f},         // 49 ReverbDamp
    {0.f, 1.f},         // 50 ReverbPinch
    {0.f, 1.f},         // 51 ReverbSqueeze
    {0.f, 1.f},         // 52 ReverbSend
    {0.1f, 20.f},       // 53 PhaserRate
    {0.f, 1.f},         // 54 PhaserDepth
    {0.f, 1.f},         // 55 PhaserFeedback
    {0.f, 1.f},         // 56 PhaserMix
    {0.1f, 20.f},       // 57 ChorusRate
    {0.f, 1.f},         // 58 ChorusDepth
    {0.f, 1.f},         // 59 ChorusMix
    {0.f, 100.f},       // 60 PitchModAmt
    {0.1f, 20.f},       // 61 PitchModRate
    {0.f, 1.f},         // 62 ClickLevel
    {0.f, 1.f},         // 63 ClickTune
    {0.f, 100.f},       // 64 ClickDuration
    {0.f, 1.f},         // 65 ClusterSpread
    {0.f, 1.f},         // 66 Osc2ClusterSpread
    {0.f, 1.f},         // 67 WireMix
    {20.f, 20000.f},    // 68 WireTune
    {0.f, 1.f},         // 69 WireTension
    {0.f, 1.f},         // 70 WireDamping
    {0.f, 1.f},         // 71 Noise2WireMix
    {20.f, 20000.f},    // 72 Noise2WireTune
    {0.f, 1.f},         // 73 Noise2WireTension
    {0.f, 1.f},         // 74 Noise2WireDamping
    {0.f, 1.f},         // 75 PitchCurve
    {0.f, 50.f},        // 76 PitchHold
    {1.f, 500.f},       // 77 FmDecay
    {0.f, 1.f},         // 78 Osc2PitchCurve
    {0.f, 50.f},        // 79 Osc2PitchHold
    {1.f, 500.f},       // 80 Osc2FmDecay
    {0.f, 100.f},       // 81 NoiseColor
    {0.f, 100.f},       // 82 Noise2Color
    {0.f, 1.f},         // 83 FeedbackAmt
    {0.f, 1.f},         // 84 SubBypass
    {5.f, 10000.f},     // 85 Decay
    {0.f, 1.f},         // 86 BraidsTimbre
    {0.f, 1.f},         // 87 BraidsColor
    {0.f, 1.f},         // 88 Osc2BraidsTimbre
    {0.f, 1.f},         // 89 Osc2BraidsColor
    {20.f, 20000.f},    // 90 Osc2Pitch
    {0.f, 1.f},         // 91 Osc2Pwm
    {0.f, 1.f},         // 92 Osc2Sync
    {0.f, 1.f},         // 93 Osc2FmAmount
    {0.5f, 8.f},        // 94 Osc2FmRatio
    {0.01f, 500.f},     // 95 Osc2Attack
    {5.f, 10000.f},     // 96 Osc2Decay
    {20.f, 20000.f},    // 97 Noise2Filter
    {0.1f, 10.f},       // 98 Noise2FilterQ
    {0.01f, 500.f},     // 99 Noise2Attack
    {5.f, 10000.f},     // 100 Noise2Decay
    {20.f, 20000.f},    // 101 Noise2MetalTune
    {0.f, 1.f},         // 102 Noise2MetalFeedback
    {0.f, 1.f},         // 103 Noise2MetalDamp
    {-24.f, 24.f},      // 104 Noise2SamplePitch
    {0.f, 100.f},       // 105 Noise2SampleStart
    {0.f, 100.f},       // 106 Noise2SampleLength
    {0.f, 24.f},        // 107 BraidsWave
    {0.f, 1.f},         // 108 Morph
}};

// Any thread. The range of identifier `id`; an identifier above 108 spans 0..1.
constexpr LaneParamRange lane_param_range(std::uint8_t id) {
    if (id >= LANE_PARAM_COUNT) return {};
    return LANE_RANGES[id];
}

}  // namespace varek
