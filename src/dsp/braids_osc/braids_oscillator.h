#pragma once
// Macro oscillator: 27 shapes from classic waveforms through FM, wavetables,
// additive, noise-excited resonators and formants to two chaotic attractors,
// each shaped by timbre and colour (0..1) and hard-synced by a frequency ratio.
// One sample per call, no allocation; the rate is passed on every call.

#include "dsp/braids_osc/braids_state.h"
#include "dsp/braids_osc/braids_wave.h"
#include "dsp/braids_osc/wavetable_bank.h"

namespace varek {

class BraidsOscillator {
public:
    // Any thread (the one building the voice). Makes sure the shared
    // wavetable bank exists before the first sample is asked for.
    BraidsOscillator();

    // Audio thread, at note start: every field back to its start value except
    // the attractor, whose trajectory carries on from the previous note.
    void reset();

    // Audio thread, per sample. `frequency` in Hz (held to 1 Hz .. 0.49 x
    // rate), `timbre` and `color` 0..1, `sync_ratio` >= 1 (1.001 or less: no
    // sync). A non-finite input or result gives 0 and clears the filter and
    // feedback memories.
    float next_sample(BraidsWave shape, float frequency, float sample_rate, float timbre, float color,
                      float sync_ratio);

    // Any thread, for inspection.
    const BraidsState& state() const { return state_; }

private:
    BraidsState state_{};
    const WavetableBank* bank_;
};

}  // namespace varek
