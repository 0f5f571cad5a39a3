#pragma once
// The value range behind a parameter lane: which value of its parameter a
// lane position v in [0, 1] stands for, in the unit the voice takes that
// parameter (dB, Hz, ms, percent, semitones or plain 0..1). A lane's bottom
// is the lowest value the parameter's knob sets and its top the highest.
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

// Ranges of every identifier, in identifier order: the range of the knob the
// identifier names (layer A's, the channel's for the compressor and the
// transient shaper, the global one for Morph), linear where the knob is
// linear and skewed as the knob where it is skewed. Those linear over a
// skewed knob (the filters' frequencies, the envelope times, the FM decays)
// keep the mapping their lanes were saved with, so those projects keep their
// sound: a Filter lane at 0.5 is 10010 Hz. FilterModel and BraidsWave are
// choices; BraidsWave spans shapes 0..24, not all 27.
inline constexpr std::array<LaneParamRange, LANE_PARAM_COUNT> LANE_RANGES = {{
    {0.f, 1.f},               // 0 None
    {-60.f, 6.f},             // 1 Level (dB)
    {-1.f, 1.f},              // 2 Pan
    {0.f, 1.f},               // 3 Mix
    {0.f, 1.f},               // 4 OscLayerMix
    {0.f, 1.f},               // 5 NoiseLayerMix
    {-60.f, 0.f},             // 6 CompThresh (dB)
    {1.f, 20.f},              // 7 CompRatio
    {-1.f, 1.f},              // 8 TransAttack
    {-1.f, 1.f},              // 9 TransSustain
    {10.f, 15000.f, 0.25f},   // 10 Pitch
    {0.01f, 0.99f},           // 11 OscPwm
    {1.f, 16.f, 0.5f},        // 12 OscSync
    {0.f, 1.f},               // 13 SubLevel
    {0.f, 100.f},             // 14 FmAmount
    {0.1f, 10.f},             // 15 FmRatio
    {0.01f, 500.f},           // 16 OscAttack
    {5.f, 10000.f},           // 17 OscDecay
    {20.f, 20000.f},          // 18 NoiseFilter
    {0.5f, 30.f, 0.4f},       // 19 NoiseFilterQ
    {0.01f, 500.f},           // 20 NoiseAttack
    {5.f, 10000.f},           // 21 NoiseDecay
    {100.f, 16000.f, 0.35f},  // 22 MetalTune
    {0.f, 0.99f},             // 23 MetalFeedback
    {0.f, 1.f},               // 24 MetalDamp
    {-24.f, 24.f},            // 25 SamplePitch
    {0.f, 100.f},             // 26 SampleStart
    {0.f, 100.f},             // 27 SampleLength
    {20.f, 20000.f},          // 28 Filter
    {0.f, 1.f},               // 29 FilterRes
    {0.f, 24.f},              // 30 FilterDrive (dB)
    {0.f, 11.f},              // 31 FilterModel
    {0.f, 100.f},             // 32 Distort
    {0.f, 100.f},             // 33 BitCrush
    {-1000.f, 1000.f},        // 34 FreqShift
    {0.f, 1.f},               // 35 FreqShiftMix
    {-24.f, 24.f},            // 36 EqLowGain (dB)
    {-24.f, 24.f},            // 37 EqMidGain (dB)
    {200.f, 5000.f, 0.5f},    // 38 EqMidFreq
    {-24.f, 24.f},            // 39 EqHighGain (dB)
    {20.f, 8000.f, 0.3f},     // 40 RingModFreq
    {0.f, 1.f},               // 41 RingModMix
    {0.f, 1.f},               // 42 WidenerAmt
    {0.f, 1.f},               // 43 WavefoldAmt
    {1.f, 2000.f},            // 44 DelayTime (ms)
    {0.f, 0.95f},             // 45 DelayFeedback
    {0.f, 1.f},               // 46 DelaySend
    {1.f, 100.f},             // 47 ReverbSize
    {1.f, 100.f},             // 48 ReverbDecay
    {0.f, 100.f},             // 49 ReverbDamp
    {0.f, 100.f},             // 50 ReverbPinch
    {0.f, 100.f},             // 51 ReverbSqueeze
    {0.f, 1.f},               // 52 ReverbSend
    {0.01f, 10.f},            // 53 PhaserRate
    {0.f, 1.f},               // 54 PhaserDepth
    {0.f, 0.9f},              // 55 PhaserFeedback
    {0.f, 1.f},               // 56 PhaserMix
    {0.1f, 10.f},             // 57 ChorusRate
    {0.f, 1.f},               // 58 ChorusDepth
    {0.f, 1.f},               // 59 ChorusMix
    {-48.f, 48.f},            // 60 PitchModAmt (semitones)
    {0.1f, 100.f, 0.5f},      // 61 PitchModRate
    {0.f, 1.f},               // 62 ClickLevel
    {1000.f, 10000.f, 0.5f},  // 63 ClickTune (Hz)
    {0.5f, 10.f, 0.5f},       // 64 ClickDuration (ms)
    {0.f, 1.f},               // 65 ClusterSpread
    {0.f, 1.f},               // 66 Osc2ClusterSpread
    {0.f, 1.f},               // 67 WireMix
    {50.f, 5000.f, 0.4f},     // 68 WireTune
    {0.f, 0.98f},             // 69 WireTension
    {0.f, 0.99f},             // 70 WireDamping
    {0.f, 1.f},               // 71 Noise2WireMix
    {50.f, 5000.f, 0.4f},     // 72 Noise2WireTune
    {0.f, 0.98f},             // 73 Noise2WireTension
    {0.f, 0.99f},             // 74 Noise2WireDamping
    {0.f, 1.f},               // 75 PitchCurve
    {0.f, 50.f},              // 76 PitchHold
    {1.f, 500.f},             // 77 FmDecay
    {0.f, 1.f},               // 78 Osc2PitchCurve
    {0.f, 50.f},              // 79 Osc2PitchHold
    {1.f, 500.f},             // 80 Osc2FmDecay
    {0.f, 100.f},             // 81 NoiseColor
    {0.f, 100.f},             // 82 Noise2Color
    {0.f, 1.f},               // 83 FeedbackAmt
    {0.f, 1.f},               // 84 SubBypass
    {5.f, 10000.f},           // 85 Decay
    {0.f, 1.f},               // 86 BraidsTimbre
    {0.f, 1.f},               // 87 BraidsColor
    {0.f, 1.f},               // 88 Osc2BraidsTimbre
    {0.f, 1.f},               // 89 Osc2BraidsColor
    {10.f, 15000.f, 0.25f},   // 90 Osc2Pitch
    {0.01f, 0.99f},           // 91 Osc2Pwm
    {1.f, 16.f, 0.5f},        // 92 Osc2Sync
    {0.f, 100.f},             // 93 Osc2FmAmount
    {0.1f, 10.f},             // 94 Osc2FmRatio
    {0.01f, 500.f},           // 95 Osc2Attack
    {5.f, 10000.f},           // 96 Osc2Decay
    {20.f, 20000.f},          // 97 Noise2Filter
    {0.5f, 30.f, 0.4f},       // 98 Noise2FilterQ
    {0.01f, 500.f},           // 99 Noise2Attack
    {5.f, 10000.f},           // 100 Noise2Decay
    {100.f, 16000.f, 0.35f},  // 101 Noise2MetalTune
    {0.f, 0.99f},             // 102 Noise2MetalFeedback
    {0.f, 1.f},               // 103 Noise2MetalDamp
    {-24.f, 24.f},            // 104 Noise2SamplePitch
    {0.f, 100.f},             // 105 Noise2SampleStart
    {0.f, 100.f},             // 106 Noise2SampleLength
    {0.f, 24.f},              // 107 BraidsWave
    {0.f, 1.f},               // 108 Morph
}};

// Any thread. The range of identifier `id`; an identifier above 108 spans 0..1.
constexpr LaneParamRange lane_param_range(std::uint8_t id) {
    if (id >= LANE_PARAM_COUNT) return {};
    return LANE_RANGES[id];
}

}  // namespace varek
