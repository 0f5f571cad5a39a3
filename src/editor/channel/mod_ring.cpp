/*
 * Works out the ring a knob shows for one destination from a ModRingContext. ring_source picks one
 * source by priority: the strongest envelope slot, then LFO 1, then LFO 2, then a lane.
 * compute_mod_ring turns that source into a value and an arc, and mod_ring_moves says whether the
 * ring animates. Envelope rings replay the envelope on a clock, LFO rings read the published
 * phases, and lane rings read the lane's value at the current step.
 */
#include "editor/channel/mod_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/lfo_wave_value.h"
#include "editor/channel/lfo_shape.h"
#include "models/plock.h"

namespace varek {

namespace {

// Shortest envelope stage the animation draws, seconds.
constexpr float MIN_STAGE = 0.001f;
// Without retrigger the ring holds the sustain this long before releasing,
// so a sustaining envelope shows its sustain at all.
constexpr float FREE_RUNNING_HOLD = 0.15f;

// The destination index of a slot, or 0 when it targets nothing. Amounts of
// +0 and -0 count as no target.
int slot_target(const ModSlot& slot) {
    if (slot.amt.value() == 0.f) return 0;
    const int index = slot.dest.index();
    // Index 0 and indices from LANE_PARAM_COUNT up also mean no target.
    return index >= 1 && index < int(LANE_PARAM_COUNT) ? index : 0;
}

// The largest magnitude among `slots` that target `d`; 0 when none does.
float largest_magnitude(const ModSlots& slots, int d) {
    float largest = 0.f;
    for (const ModSlot& slot : slots)
        if (slot_target(slot) == d) largest = std::max(largest, std::fabs(slot.amt.value()));
    return largest;
}

// The signed amount with the largest magnitude among `slots` that target
// `d`, the later slot winning a tie; 0 when none does.
float strongest_amount(const ModSlots& slots, int d) {
    float strongest = 0.f;
    for (const ModSlot& slot : slots)
        if (slot_target(slot) == d && std::fabs(slot.amt.value()) >= std::fabs(strongest))
            strongest = slot.amt.value();
    return strongest;
}

// The floating remainder of x / period in 0..period.
float wrap(float x, float period) {
    // fmod keeps x's sign, so a negative remainder is lifted: wrap(-0.3, 1) gives 0.7.
    const float r = std::fmod(x, period);
    return r < 0.f ? r + std::fabs(period) : r;
}

ModRing envelope_ring(const ModEnvParams& env, float amount, const EnvClock& clock) {
    const float a = std::max(env.attack.value(), MIN_STAGE);
    const float dc = std::max(env.decay.value(), MIN_STAGE);
    const float r = std::max(env.release.value(), MIN_STAGE);
    const float s = env.sustain.value();
    const bool retrigger = env.retrig.value();
    const float hold = retrigger ? 0.f : FREE_RUNNING_HOLD;
    // With retrigger the envelope restarts each step, so the time since the step is wrapped by the
    // step period. Free-running, it cycles on the GUI clock over attack, decay, hold and release.
    const float t = retrigger ? wrap(clock.since_step, std::max(clock.step_period, MIN_STAGE))
                              : wrap(clock.now, a + dc + hold + r);
    const float level = mod_ring_envelope_level(a, dc, s, hold, r, t);

    // Depth is |amount|/100, capped at 1. A positive amount arcs 0..depth and a negative one
    // -depth..0; for example -50 at level 0.6 gives -0.3 within -0.5..0.
    const float depth = std::min(std::fabs(amount) / 100.f, 1.f);
    if (amount >= 0.f) return {MOD_RING_ENVELOPE, depth * level, 0.f, depth, ModRingKind::Offset};
    return {MOD_RING_ENVELOPE, -depth * level, -depth, 0.f, ModRingKind::Offset};
}

ModRing lfo_ring(const LfoParams& lfo, float amount, float phase, Rgba color) {
    const auto polarity = static_cast<LfoPolarity>(lfo.polarity.index());
    // The shaped value is mapped through the polarity, and the unipolar cases then cut the arc to
    // 0..1 or -1..0.
    const float v = lfo_polarity_value(polarity, lfo_shape_value(lfo.wave.index(), phase));
    float lo = -1.f;
    float hi = 1.f;
    if (polarity == LfoPolarity::UniPlus) lo = 0.f;
    if (polarity == LfoPolarity::UniMinus) hi = 0.f;
    // Here amount comes from largest_magnitude, so it is not negative.
    const float depth = std::min(amount / 100.f, 1.f);
    return {color, depth * v, depth * lo, depth * hi, ModRingKind::Offset};
}

ModRing lane_ring(const std::vector<float>& values, const ModRingContext& context) {
    const std::uint64_t length = std::max<std::uint64_t>(context.lane_length, 1);
    // The current step: position 1000 with 120 ticks a step and length 4 gives step 8, which wraps
    // to 0.
    const std::uint64_t i = context.position / std::max<std::uint64_t>(context.step_ticks, 1) % length;
    // A step past the stored values shows as 0.5.
    const float current = i < values.size() ? lock_position(values[i]) : 0.5f;
    // The arc covers only steps inside both the stored values and the lane length, and skips NaN.
    const std::size_t m = std::size_t(std::min<std::uint64_t>(values.size(), length));
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < m; ++k) {
        if (std::isnan(values[k])) continue;
        lowest = std::min(lowest, lock_position(values[k]));
        highest = std::max(highest, lock_position(values[k]));
    }
    // A NaN current value shows at the bottom rather than poisoning the arc.
    const auto unit = [](float x) { return std::isnan(x) ? 0.f : std::clamp(x, 0.f, 1.f); };
    return {MOD_RING_LANE, unit(current), unit(lowest), unit(highest), ModRingKind::Absolute};
}

// Which modulation a destination's ring shows, with its amount.
struct RingSource {
    enum Kind { Nothing, Envelope1, Envelope2, Lfo1, Lfo2, Lane } kind = Nothing;
    float amount = 0.f;
    bool both_lfos = false;
    const std::vector<float>* lane = nullptr;
};

RingSource ring_source(const ModRingContext& context, LaneParam destination) {
    const int d = lane_param_id(destination);
    // Destinations outside 1..LANE_PARAM_COUNT-1 get no ring.
    if (d < 1 || d >= int(LANE_PARAM_COUNT)) return {};
    if (const VoiceLayerParams* layer = context.layer) {
        const float e1 = strongest_amount(layer->me1.slots, d);
        const float e2 = strongest_amount(layer->me2.slots, d);
        // Envelopes win over LFOs and lanes whenever either one has a non-zero amount.
        if (e1 != 0.f || e2 != 0.f) {
            // A tie goes to envelope 1.
            if (std::fabs(e1) >= std::fabs(e2)) return {RingSource::Envelope1, e1};
            return {RingSource::Envelope2, e2};
        }
        const float a1 = largest_magnitude(layer->lfo1.slots, d);
        const float a2 = largest_magnitude(layer->lfo2.slots, d);
        // both_lfos records that LFO 2 also targets d, which changes LFO 1's ring colour.
        if (a1 > 0.f) return {RingSource::Lfo1, a1, a2 > 0.f};
        if (a2 > 0.f) return {RingSource::Lfo2, a2};
    }
    // Lanes count only when no modulation slot targets the destination, or when there is no layer.
    const auto lane = context.lanes.find(destination);
    if (lane != context.lanes.end()) return {RingSource::Lane, 0.f, false, &lane->second};
    return {};
}

}  // namespace

float mod_ring_envelope_level(float attack, float decay, float sustain, float hold, float release, float t) {
    // The level is piecewise over time. With attack 0.1, decay 0.2, sustain 0.5, hold 0.15 and
    // release 0.55, t = 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75, and t = 0.725 gives 0.25.
    if (t < attack) return t / attack;
    if (t < attack + decay) return 1.f - (1.f - sustain) * (t - attack) / decay;
    if (t < attack + decay + hold) return sustain;
    if (t < attack + decay + hold + release)
        return std::max(sustain * (1.f - (t - attack - decay - hold) / release), 0.f);
    return 0.f;
}

ModRing compute_mod_ring(const ModRingContext& context, LaneParam destination) {
    const RingSource source = ring_source(context, destination);
    const VoiceLayerParams* layer = context.layer;
    // Envelope and LFO kinds come only from a non-null layer, so the dereferences below always
    // have one.
    switch (source.kind) {
        case RingSource::Envelope1:
            return envelope_ring(layer->me1, source.amount, context.env_clock);
        case RingSource::Envelope2:
            return envelope_ring(layer->me2, source.amount, context.env_clock);
        case RingSource::Lfo1:
            return lfo_ring(layer->lfo1, source.amount, context.lfo1_phase,
                            source.both_lfos ? MOD_RING_BOTH_LFOS : MOD_RING_LFO1);
        case RingSource::Lfo2:
            return lfo_ring(layer->lfo2, source.amount, context.lfo2_phase, MOD_RING_LFO2);
        case RingSource::Lane:
            return lane_ring(*source.lane, context);
        case RingSource::Nothing:
            break;
    }
    return {};
}

bool mod_slots_drive_a_ring(const ModSlots& slots) {
    // True when any slot has a non-zero amount and a destination inside the ring range.
    return std::any_of(slots.begin(), slots.end(),
                       [](const ModSlot& slot) { return slot_target(slot) != 0; });
}

bool mod_ring_moves(const ModRingContext& context, LaneParam destination) {
    const RingSource source = ring_source(context, destination);
    // A retriggered envelope follows the step clock and moves only while running; a free-running
    // one always moves. LFOs move as their moved flags report, and lanes move while running.
    switch (source.kind) {
        case RingSource::Envelope1:
            return !context.layer->me1.retrig.value() || context.running;
        case RingSource::Envelope2:
            return !context.layer->me2.retrig.value() || context.running;
        case RingSource::Lfo1:
            return context.lfo1_moved;
        case RingSource::Lfo2:
            return context.lfo2_moved;
        case RingSource::Lane:
            return context.running;
        case RingSource::Nothing:
            break;
    }
    return false;
}

}  // namespace varek
