#pragma once
// What every knob of the channel editor needs to know about the live state
// of the selected channel to draw its modulation ring: the edited layer (its
// LFO and envelope slots), the pattern's parameter lanes, where the
// sequencer stands, and the clocks that animate the envelope rings. The
// channel panel rebuilds it at the start of every frame
// (channel_frame_values.h); the knob rows only read it.
//
// Threads: GUI thread, for one frame.

#include <cstdint>
#include <vector>

#include "models/lane_param.h"
#include "params/voice_layer_params.h"

namespace varek {

// Seconds. The three clocks of the envelope rings' animation.
struct EnvClock {
    // Since the selected channel's current step began; 0 while the
    // sequencer stands.
    float since_step = 0.f;
    // The current step's duration (one ratchet of it), at least 0.001.
    float step_period = 0.125f;
    // The free-running GUI clock.
    float now = 0.f;

    bool operator==(const EnvClock&) const = default;
};

struct ModRingContext {
    // The edited voice layer (A or B) of the selected channel.
    const VoiceLayerParams* layer = nullptr;
    // A copy of the channel pattern's parameter lanes.
    LaneParamMap<std::vector<float>> lanes;
    EnvClock env_clock;
    float lfo1_phase = 0.f;  // 0..1
    float lfo2_phase = 0.f;
    // The sequencer's position in sixteenth ticks.
    std::uint64_t position = 0;
    // Sixteenth ticks per step at the channel pattern's rate, at least 1.
    std::uint64_t step_ticks = 1;
    // The channel pattern's length in steps, at least 1.
    std::uint64_t lane_length = 16;

    // What moves between frames, for the rings that ask for frames only
    // while they move: the sequencer plays (the position and the step clock
    // run), and each LFO's phase differs from the one the context held
    // before this frame.
    bool running = false;
    bool lfo1_moved = false;
    bool lfo2_moved = false;
};

}  // namespace varek
