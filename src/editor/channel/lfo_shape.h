#pragma once
// The LFO waves as the editor draws them: one cycle over phase 0..1, in
// -1..1. The random wave shows as a fixed eight-step staircase, since the
// editor cannot know the values the engine will draw; the other waves are the
// engine's own (dsp/lfo_wave_value.h). The shape picture of
// the modulation page and the knobs' modulation rings both read this.
//
// Threads: any.

#include "dsp/lfo_wave.h"

namespace varek {

// Any thread. The wave stored as `wave` at `phase` (0..1); an index outside
// the five waves reads as Sine.
float lfo_shape_value(int wave, float phase);

}  // namespace varek
