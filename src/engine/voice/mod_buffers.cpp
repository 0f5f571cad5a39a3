/*
 * Applies modulation contributions from a source to a voice's ModBuffers. Thirty destinations map
 * through lane_rule to a per-sample ModLane member with one of four rules: add, clamp, floor, or
 * scale by octaves. apply_lane_modulation applies a rule to a whole block of source values in one
 * loop per rule kind, and mod_lane_of gives callers the lane itself. apply_modulation handles one
 * sample index at a time: it uses the lane rule when there is one, and otherwise updates a scalar.
 * Scalars differ in which calls they take: three take every call, envelope times and morph take
 * only the block's last sample, and the rest take only the first.
 */
#include "engine/voice/mod_buffers.h"

#include <algorithm>
#include <cmath>

#include "models/lane_param.h"

namespace varek {

namespace {

// The index of a block's final sample. A few scalars take their contribution only at this index,
// once per block.
constexpr std::size_t LAST = MOD_BLOCK - 1;

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// How a slot's contribution d (amount x source) changes a per-sample target.
struct LaneRule {
    // Add has no bounds. Clamp holds the result to [lo, hi]. AtLeast uses only lo, so hi is
    // unused. Octaves multiplies instead of adding and ignores both bounds: for example, scale 4
    // with d = 0.25 doubles v, and d = -0.5 divides it by 4.
    enum Kind : std::uint8_t { Add, Clamp, AtLeast, Octaves };
    // A pointer to member lets one static rule name its lane in any ModBuffers.
    ModLane ModBuffers::*lane;
    Kind kind;
    float scale;  // d is scaled by this first
    float lo, hi;

    // This gives the same result as the per-kind lambdas in apply_lane_modulation, so the
    // per-sample path and the block path agree.
    float apply(float v, float d) const {
        switch (kind) {
            case Add:
                return v + scale * d;
            case Clamp:
                return std::clamp(v + scale * d, lo, hi);
            case AtLeast:
                return std::max(v + scale * d, lo);
            case Octaves:
                return v * std::exp2(scale * d);
        }
        return v;
    }
};

// The rules are function-local statics, so the pointers returned stay valid for the whole program.
// Examples: PITCH adds 48 * d, so d = 0.5 gives +24. PWM from 0.5 with d = 1 reaches 1.0 and is
// clamped to 0.99. SYNC from 1 with d = -1 gives -1 and is floored to 1.
const LaneRule* lane_rule(std::uint8_t destination) {
    using M = ModBuffers;
    using R = LaneRule;
    static constexpr R LEVEL{&M::level, R::Clamp, 1.f, 0.f, 2.f};
    static constexpr R PAN{&M::pan, R::Clamp, 1.f, -1.f, 1.f};
    static constexpr R MIX{&M::mix, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R OSC_LAYER_MIX{&M::osc_layer_mix, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R NOISE_LAYER_MIX{&M::noise_layer_mix, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R PITCH{&M::pitch, R::Add, 48.f, 0.f, 0.f};
    static constexpr R OSC2_PITCH{&M::osc2_pitch, R::Add, 48.f, 0.f, 0.f};
    static constexpr R PWM{&M::pwm, R::Clamp, 0.5f, 0.01f, 0.99f};
    static constexpr R OSC2_PWM{&M::osc2_pwm, R::Clamp, 0.5f, 0.01f, 0.99f};
    static constexpr R SYNC{&M::sync, R::AtLeast, 2.f, 1.f, 0.f};
    static constexpr R OSC2_SYNC{&M::osc2_sync, R::AtLeast, 2.f, 1.f, 0.f};
    static constexpr R FM_AMOUNT{&M::fm_amount, R::Clamp, 100.f, 0.f, 100.f};
    static constexpr R OSC2_FM_AMOUNT{&M::osc2_fm_amount, R::Clamp, 100.f, 0.f, 100.f};
    static constexpr R OSC2_FM_RATIO{&M::osc2_fm_ratio, R::AtLeast, 4.f, 0.1f, 0.f};
    static constexpr R NOISE_FILTER{&M::noise_filter, R::Octaves, 4.f, 0.f, 0.f};
    static constexpr R NOISE2_FILTER{&M::noise2_filter, R::Octaves, 4.f, 0.f, 0.f};
    static constexpr R CUTOFF{&M::cutoff, R::Octaves, 4.f, 0.f, 0.f};
    static constexpr R RESONANCE{&M::resonance, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R DRIVE{&M::drive, R::Clamp, 12.f, 0.f, 24.f};
    static constexpr R METAL_TUNE{&M::metal_tune, R::Add, 24.f, 0.f, 0.f};
    static constexpr R NOISE2_METAL_TUNE{&M::noise2_metal_tune, R::Add, 24.f, 0.f, 0.f};
    static constexpr R NOISE2_SAMPLE_PITCH{&M::noise2_sample_pitch, R::Add, 24.f, 0.f, 0.f};
    static constexpr R METAL_FEEDBACK{&M::metal_feedback, R::Clamp, 1.f, 0.f, 0.99f};
    static constexpr R NOISE2_METAL_FEEDBACK{&M::noise2_metal_feedback, R::Clamp, 1.f, 0.f, 0.99f};
    static constexpr R METAL_DAMP{&M::metal_damp, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R NOISE2_METAL_DAMP{&M::noise2_metal_damp, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R TIMBRE{&M::timbre, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R COLOR{&M::color, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R OSC2_TIMBRE{&M::osc2_timbre, R::Clamp, 1.f, 0.f, 1.f};
    static constexpr R OSC2_COLOR{&M::osc2_color, R::Clamp, 1.f, 0.f, 1.f};
    // Any destination without a case here returns null, including 0 and the scalar destinations
    // that apply_modulation handles.
    switch (static_cast<LaneParam>(destination)) {
        case LaneParam::Level:
            return &LEVEL;
        case LaneParam::Pan:
            return &PAN;
        case LaneParam::Mix:
            return &MIX;
        case LaneParam::OscLayerMix:
            return &OSC_LAYER_MIX;
        case LaneParam::NoiseLayerMix:
            return &NOISE_LAYER_MIX;
        case LaneParam::Pitch:
            return &PITCH;
        case LaneParam::Osc2Pitch:
            return &OSC2_PITCH;
        case LaneParam::OscPwm:
            return &PWM;
        case LaneParam::Osc2Pwm:
            return &OSC2_PWM;
        case LaneParam::OscSync:
            return &SYNC;
        case LaneParam::Osc2Sync:
            return &OSC2_SYNC;
        case LaneParam::FmAmount:
            return &FM_AMOUNT;
        case LaneParam::Osc2FmAmount:
            return &OSC2_FM_AMOUNT;
        case LaneParam::Osc2FmRatio:
            return &OSC2_FM_RATIO;
        case LaneParam::NoiseFilter:
            return &NOISE_FILTER;
        case LaneParam::Noise2Filter:
            return &NOISE2_FILTER;
        case LaneParam::Filter:
            return &CUTOFF;
        case LaneParam::FilterRes:
            return &RESONANCE;
        case LaneParam::FilterDrive:
            return &DRIVE;
        case LaneParam::MetalTune:
            return &METAL_TUNE;
        case LaneParam::Noise2MetalTune:
            return &NOISE2_METAL_TUNE;
        case LaneParam::Noise2SamplePitch:
            return &NOISE2_SAMPLE_PITCH;
        case LaneParam::MetalFeedback:
            return &METAL_FEEDBACK;
        case LaneParam::Noise2MetalFeedback:
            return &NOISE2_METAL_FEEDBACK;
        case LaneParam::MetalDamp:
            return &METAL_DAMP;
        case LaneParam::Noise2MetalDamp:
            return &NOISE2_METAL_DAMP;
        case LaneParam::BraidsTimbre:
            return &TIMBRE;
        case LaneParam::BraidsColor:
            return &COLOR;
        case LaneParam::Osc2BraidsTimbre:
            return &OSC2_TIMBRE;
        case LaneParam::Osc2BraidsColor:
            return &OSC2_COLOR;
        default:
            return nullptr;
    }
}

}  // namespace

// This returns null for any destination that is not a lane, so a caller can tell lane destinations
// from scalar ones.
ModLane* mod_lane_of(ModBuffers& m, std::uint8_t destination) {
    const LaneRule* rule = lane_rule(destination);
    return rule ? &(m.*(rule->lane)) : nullptr;
}

// A false result means the destination has no lane. A zero amount returns true before make_varying
// and leaves the lane as it was.
bool apply_lane_modulation(ModBuffers& m, std::uint8_t destination, float amount,
                           std::span<const float, MOD_BLOCK> values) {
    const LaneRule* rule = lane_rule(destination);
    if (!rule) return false;
    if (amount == 0.f) return true;
    ModLane& lane = m.*(rule->lane);
    // make_varying runs before the loop reads and rewrites lane.values.
    lane.make_varying();
    // One loop per kind of rule, so each runs without a branch per sample.
    const auto over_block = [&](auto change) {
        for (std::size_t i = 0; i < MOD_BLOCK; ++i)
            lane.values[i] = change(lane.values[i], amount * values[i]);
    };
    // Copying the rule lets each lambda capture it by value.
    const LaneRule r = *rule;
    switch (r.kind) {
        case LaneRule::Add:
            over_block([r](float v, float d) { return v + r.scale * d; });
            break;
        case LaneRule::Clamp:
            over_block([r](float v, float d) { return std::clamp(v + r.scale * d, r.lo, r.hi); });
            break;
        case LaneRule::AtLeast:
            over_block([r](float v, float d) { return std::max(v + r.scale * d, r.lo); });
            break;
        case LaneRule::Octaves:
            over_block([r](float v, float d) { return v * std::exp2(r.scale * d); });
            break;
    }
    return true;
}

// These are exactly the three scalars that apply_modulation's first switch updates at every index.
bool modulates_every_sample(std::uint8_t destination) {
    switch (static_cast<LaneParam>(destination)) {
        case LaneParam::SubLevel:
        case LaneParam::NoiseFilterQ:
        case LaneParam::Noise2FilterQ:
            return true;
        default:
            return false;
    }
}

void apply_modulation(ModBuffers& m, std::size_t i, std::uint8_t destination, float amount, float value) {
    // Destination 0 means no destination, and a zero amount makes no change, so neither touches
    // the buffers.
    if (destination == 0 || amount == 0.f) return;
    const float d = amount * value;
    if (const LaneRule* rule = lane_rule(destination)) {
        float& v = (m.*(rule->lane)).values[i];
        v = rule->apply(v, d);
        return;
    }
    // Scalars marked "each sample" take every sample's contribution; the
    // others follow the source's first (i == 0) or last (i == 63) value of
    // the block.
    const bool at_first = i == 0;
    // Envelope times and morph are added at this index only, so over a block only the source's
    // final value counts.
    const bool at_last = i == LAST;
    switch (static_cast<LaneParam>(destination)) {
        // Each call adds d and clamps at once, so over a block the result builds up sample by
        // sample within [0, 1].
        case LaneParam::SubLevel:
            m.sub_level = clamp01(m.sub_level + d);
            break;
        case LaneParam::NoiseFilterQ:
            // Both filter Qs move by 10 * d, clamped to [0.1, 10]. For example, 1 with d = -0.2
            // gives -1, which is clamped to 0.1.
            m.noise_filter_q = std::clamp(m.noise_filter_q + 10.f * d, 0.1f, 10.f);
            break;
        case LaneParam::Noise2FilterQ:
            m.noise2_filter_q = std::clamp(m.noise2_filter_q + 10.f * d, 0.1f, 10.f);
            break;

        // These envelope times are not clamped here.
        case LaneParam::OscAttack:
            if (at_last) m.osc_attack += d;
            break;
        case LaneParam::OscDecay:
        // Both identifiers add to osc_decay.
        case LaneParam::Decay:
            if (at_last) m.osc_decay += d;
            break;
        case LaneParam::Osc2Attack:
            if (at_last) m.osc2_attack += d;
            break;
        case LaneParam::Osc2Decay:
            if (at_last) m.osc2_decay += d;
            break;
        case LaneParam::NoiseAttack:
            if (at_last) m.noise_attack += d;
            break;
        case LaneParam::NoiseDecay:
            if (at_last) m.noise_decay += d;
            break;
        case LaneParam::Noise2Attack:
            if (at_last) m.noise2_attack += d;
            break;
        case LaneParam::Noise2Decay:
            if (at_last) m.noise2_decay += d;
            break;
        case LaneParam::Morph:
            // morph is not clamped here; layer_morph's Blend clamps it to [0, 1] when it blends
            // the record.
            if (at_last) m.morph += d;
            break;

        default:
            break;
    }
    // The scalars in the first switch never appear in the second, so a destination is never
    // applied twice in one call.
    if (!at_first) return;
    switch (static_cast<LaneParam>(destination)) {
        case LaneParam::CompThresh:
            // Example: a threshold of -10 with d = -0.5 gives -10 - 30 = -40, which is inside
            // [-60, 0].
            m.comp_thresh = std::clamp(m.comp_thresh + 60.f * d, -60.f, 0.f);
            break;
        case LaneParam::CompRatio:
            m.comp_ratio = std::clamp(m.comp_ratio + 20.f * d, 1.f, 20.f);
            break;
        case LaneParam::TransAttack:
            m.trans_attack = std::clamp(m.trans_attack + 24.f * d, -24.f, 24.f);
            break;
        case LaneParam::TransSustain:
            m.trans_sustain = std::clamp(m.trans_sustain + 24.f * d, -24.f, 24.f);
            break;
        case LaneParam::EqLowGain:
            m.eq_low_gain = std::clamp(m.eq_low_gain + 24.f * d, -24.f, 24.f);
            break;
        case LaneParam::EqMidGain:
            m.eq_mid_gain = std::clamp(m.eq_mid_gain + 24.f * d, -24.f, 24.f);
            break;
        case LaneParam::EqHighGain:
            m.eq_high_gain = std::clamp(m.eq_high_gain + 24.f * d, -24.f, 24.f);
            break;
        case LaneParam::Distort:
            m.distort = std::clamp(m.distort + 100.f * d, 0.f, 100.f);
            break;
        case LaneParam::BitCrush:
            m.bit_crush = std::clamp(m.bit_crush + 100.f * d, 0.f, 100.f);
            break;
        case LaneParam::FreqShift:
            // Example: freq_shift 1500 with d = 1 gives 2500, which is clamped to 2000.
            m.freq_shift = std::clamp(m.freq_shift + 1000.f * d, -2000.f, 2000.f);
            break;
        case LaneParam::FreqShiftMix:
            m.freq_shift_mix = clamp01(m.freq_shift_mix + d);
            break;
        case LaneParam::RingModMix:
            m.ring_mod_mix = clamp01(m.ring_mod_mix + d);
            break;
        case LaneParam::WidenerAmt:
            m.widener = clamp01(m.widener + d);
            break;
        case LaneParam::WavefoldAmt:
            m.wavefold = clamp01(m.wavefold + d);
            break;
        case LaneParam::DelaySend:
            m.delay_send = clamp01(m.delay_send + d);
            break;
        case LaneParam::ReverbSend:
            m.reverb_send = clamp01(m.reverb_send + d);
            break;
        case LaneParam::PhaserDepth:
            m.phaser_depth = clamp01(m.phaser_depth + d);
            break;
        case LaneParam::PhaserMix:
            m.phaser_mix = clamp01(m.phaser_mix + d);
            break;
        case LaneParam::ChorusDepth:
            m.chorus_depth = clamp01(m.chorus_depth + d);
            break;
        case LaneParam::ChorusMix:
            m.chorus_mix = clamp01(m.chorus_mix + d);
            break;
        case LaneParam::EqMidFreq:
            // The mid EQ frequency is scaled, not offset: d = 0.5 multiplies it by 1.5. At d = -1
            // the result is 0, which is clamped to 100.
            m.eq_mid_freq = std::clamp(m.eq_mid_freq * (1.f + d), 100.f, 5000.f);
            break;
        case LaneParam::RingModFreq:
            m.ring_mod_freq = std::clamp(m.ring_mod_freq + 1000.f * d, 20.f, 10000.f);
            break;
        case LaneParam::DelayTime:
            // Example: delay_time 500 with d = 0.25 gives 750, which is inside [1, 2000].
            m.delay_time = std::clamp(m.delay_time + 1000.f * d, 1.f, 2000.f);
            break;
        case LaneParam::DelayFeedback:
            m.delay_feedback = std::clamp(m.delay_feedback + d, 0.f, 0.99f);
            break;
        case LaneParam::ReverbSize:
            m.reverb_size = std::clamp(m.reverb_size + 100.f * d, 1.f, 100.f);
            break;
        case LaneParam::ReverbDecay:
            m.reverb_decay = std::clamp(m.reverb_decay + 100.f * d, 1.f, 100.f);
            break;
        case LaneParam::ReverbDamp:
            m.reverb_damp = std::clamp(m.reverb_damp + 100.f * d, 0.f, 100.f);
            break;
        case LaneParam::ReverbPinch:
            m.reverb_pinch = std::clamp(m.reverb_pinch + 100.f * d, -100.f, 100.f);
            break;
        case LaneParam::ReverbSqueeze:
            m.reverb_squeeze = std::clamp(m.reverb_squeeze + 100.f * d, -100.f, 100.f);
            break;
        case LaneParam::PhaserRate:
            // The phaser and chorus rates move by 10 * d within [0.01, 20], so d = -1 from 5 lands
            // on 0.01.
            m.phaser_rate = std::clamp(m.phaser_rate + 10.f * d, 0.01f, 20.f);
            break;
        case LaneParam::ChorusRate:
            m.chorus_rate = std::clamp(m.chorus_rate + 10.f * d, 0.01f, 20.f);
            break;
        case LaneParam::PhaserFeedback:
            m.phaser_feedback = std::clamp(m.phaser_feedback + d, 0.f, 0.95f);
            break;
        // Any other destination has no effect on the buffers here.
        default:
            break;
    }
}

}  // namespace varek
