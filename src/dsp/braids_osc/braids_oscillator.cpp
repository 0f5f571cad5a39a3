/*
 * Produces the macro oscillator's output one sample at a time by sending each call to the function
 * for the chosen shape. Each call first clears the filter and feedback memories when the shape
 * differs from the previous call's. It returns 0 early when an input is not finite. It then clamps
 * frequency, timbre and colour, applies hard sync, renders, and gives shapes that can overshoot a
 * ±1.5 ceiling. All running values live in one BraidsState record. reset() rebuilds that record
 * but keeps the attractor.
 */
#include "dsp/braids_osc/braids_oscillator.h"

#include <cmath>

#include "dsp/braids_osc/braids_shapes.h"

namespace varek {

namespace {

using braids::ShapeInput;

// A shape value that matches no case falls through to csaw.
float render(BraidsWave shape, BraidsState& s, const ShapeInput& in) {
    switch (shape) {
        case BraidsWave::CSaw:
            return braids::csaw(s, in);
        case BraidsWave::Morph:
            return braids::morph(s, in);
        case BraidsWave::SawSq:
            return braids::saw_sq(s, in);
        case BraidsWave::SinFold:
            return braids::sin_fold(s, in);
        case BraidsWave::Buzz:
            return braids::buzz(s, in);
        case BraidsWave::TripleSaw:
            return braids::triple_saw(s, in);
        case BraidsWave::Harmo:
            return braids::harmo(s, in);
        case BraidsWave::Fm:
            return braids::fm(s, in);
        case BraidsWave::FeedFm:
            return braids::feed_fm(s, in);
        case BraidsWave::ChaosFm:
            return braids::chaos_fm(s, in);
        case BraidsWave::WTable:
            return braids::wtable(s, in);
        case BraidsWave::WLine:
            return braids::wline(s, in);
        case BraidsWave::WMap:
            return braids::wmap(s, in);
        case BraidsWave::Swarm:
            return braids::swarm(s, in);
        case BraidsWave::TripleRing:
            return braids::triple_ring(s, in);
        case BraidsWave::Toy:
            return braids::toy(s, in);
        case BraidsWave::FltNoise:
            return braids::flt_noise(s, in);
        case BraidsWave::TwinPk:
            return braids::twin_pk(s, in);
        case BraidsWave::Particle:
            return braids::particle(s, in);
        case BraidsWave::Grain:
            return braids::grain(s, in);
        case BraidsWave::Vosim:
            return braids::vosim(s, in);
        case BraidsWave::Vowel:
            return braids::vowel(s, in);
        case BraidsWave::VowelFof:
            return braids::vowel_fof(s, in);
        case BraidsWave::ResLp:
            return braids::res_lp(s, in);
        case BraidsWave::ResBp:
            return braids::res_bp(s, in);
        case BraidsWave::Lorenz:
            return braids::lorenz(s, in);
        case BraidsWave::Rossler:
            return braids::rossler(s, in);
    }
    return braids::csaw(s, in);
}

// Shapes whose noise, resonances or stacked partials can overshoot get a
// +-1.5 ceiling; the classic ones clamp to +-1 inside the shape.
bool clamps_to_one_and_a_half(BraidsWave shape) {
    switch (shape) {
        case BraidsWave::FltNoise:
        case BraidsWave::TripleRing:
        case BraidsWave::Swarm:
        case BraidsWave::TwinPk:
        case BraidsWave::Particle:
        case BraidsWave::Grain:
        case BraidsWave::Vosim:
        case BraidsWave::Vowel:
        case BraidsWave::VowelFof:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Calls wavetable_bank() here so that the shared bank is reached at construction, not on the first
// sample.
BraidsOscillator::BraidsOscillator() : bank_(&wavetable_bank()) {}

void BraidsOscillator::reset() {
    // Copy out the attractor, rebuild the whole state, then put the attractor back; only the
    // attractor outlives a note start.
    const BraidsAttractor attractor = state_.attractor;
    state_ = BraidsState{};
    state_.attractor = attractor;
}

float BraidsOscillator::next_sample(BraidsWave shape, float frequency, float sample_rate, float timbre,
                                    float color, float sync_ratio) {
    BraidsState& s = state_;
    // Only the memories are cleared, so phases carry across a shape change.
    if (shape != s.last_shape) {
        s.clear_memories();
        s.last_shape = shape;
    }
    // A NaN would otherwise settle in the phases and the attractor, which no
    // memory clearing reaches, and silence the shape for good.
    if (!std::isfinite(frequency) || !std::isfinite(timbre) || !std::isfinite(color) ||
        !std::isfinite(sync_ratio)) {
        s.clear_memories();
        return 0.f;
    }

    // For example, 30000 Hz at a rate of 48000 is held to 23520 Hz, giving inc 0.49.
    float f = braids::clampf(std::fmax(frequency, 1.f), 1.f, 0.49f * sample_rate);
    float inc = f / sample_rate;
    const float timbre01 = braids::clampf(timbre, 0.f, 1.f);
    const float color01 = braids::clampf(color, 0.f, 1.f);

    const float ratio = std::fmax(sync_ratio, 1.f);
    // The master phase runs at the unsynced increment, and each time it wraps it restarts the main
    // phase; only then are inc and f scaled. For example, 100 Hz at 48000 with ratio 2.5 restarts
    // the main phase every 480 samples while the shape itself runs at 250 Hz.
    if (ratio > 1.001f) {
        s.sync_phase += inc;
        if (s.sync_phase >= 1.f) {
            s.sync_phase -= 1.f;
            s.phase = 0.f;
        }
        inc *= ratio;
        f *= ratio;
    }

    const ShapeInput in{inc, f, sample_rate, timbre01, color01, bank_};
    float y = render(shape, s, in);
    // A NaN passes through clampf unchanged because both of its comparisons are false, so the
    // finite check below still sees it.
    if (clamps_to_one_and_a_half(shape)) y = braids::clampf(y, -1.5f, 1.5f);
    if (!std::isfinite(y)) {
        s.clear_memories();
        return 0.f;
    }
    return y;
}

}  // namespace varek
