#pragma once
// The macro oscillator's shapes, one function each, grouped by family. Each
// takes the shared state and one call's input and returns the raw sample
// (before the output clamp). Audio thread.

#include "dsp/braids_osc/braids_blocks.h"
#include "dsp/braids_osc/braids_state.h"

namespace varek::braids {

// Classic waveforms (shapes_classic.cpp).
float csaw(BraidsState& s, const ShapeInput& in);
float morph(BraidsState& s, const ShapeInput& in);
float saw_sq(BraidsState& s, const ShapeInput& in);
float sin_fold(BraidsState& s, const ShapeInput& in);
float buzz(BraidsState& s, const ShapeInput& in);
float harmo(BraidsState& s, const ShapeInput& in);

// Stacks of detuned or multiplied oscillators (shapes_stack.cpp).
float triple_saw(BraidsState& s, const ShapeInput& in);
float swarm(BraidsState& s, const ShapeInput& in);
float triple_ring(BraidsState& s, const ShapeInput& in);

// Two-operator FM (shapes_fm.cpp).
float fm(BraidsState& s, const ShapeInput& in);
float feed_fm(BraidsState& s, const ShapeInput& in);
float chaos_fm(BraidsState& s, const ShapeInput& in);

// Wavetable readers (shapes_wavetable.cpp).
float wtable(BraidsState& s, const ShapeInput& in);
float wline(BraidsState& s, const ShapeInput& in);
float wmap(BraidsState& s, const ShapeInput& in);

// Noise, lo-fi and excited resonators (shapes_noise.cpp).
float toy(BraidsState& s, const ShapeInput& in);
float flt_noise(BraidsState& s, const ShapeInput& in);
float twin_pk(BraidsState& s, const ShapeInput& in);
float particle(BraidsState& s, const ShapeInput& in);
float grain(BraidsState& s, const ShapeInput& in);

// Formant and windowed-resonance shapes (shapes_formant.cpp).
float vosim(BraidsState& s, const ShapeInput& in);
float vowel(BraidsState& s, const ShapeInput& in);
float vowel_fof(BraidsState& s, const ShapeInput& in);
float res_lp(BraidsState& s, const ShapeInput& in);
float res_bp(BraidsState& s, const ShapeInput& in);

// Chaotic attractors (shapes_chaos.cpp).
float lorenz(BraidsState& s, const ShapeInput& in);
float rossler(BraidsState& s, const ShapeInput& in);

}  // namespace varek::braids
