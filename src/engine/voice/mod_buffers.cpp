#include "engine/voice/mod_buffers.h"

#include <algorithm>
#include <cmath>

#include "models/lane_param.h"

namespace varek {

namespace {

constexpr std::size_t LAST = MOD_BLOCK - 1;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

ModLane* mod_lane_of(ModBuffers& m, std::uint8_t destination) {
    switch (static_cast<LaneParam>(destination)) {
        case LaneParam::Level: return &m.level;
        case LaneParam::Pan: return &m.pan;
        case LaneParam::Mix: return &m.mix;
        case LaneParam::OscLayerMix: return &m.osc_layer_mix;
        case LaneParam::NoiseLayerMix: return &m.noise_layer_mix;
        case LaneParam::Pitch: return &m.pitch;
        case LaneParam::Osc2Pitch: return &m.osc2_pitch;
        case LaneParam::OscPwm: return &m.pwm;
        case LaneParam::Osc2Pwm: return &m.osc2_pwm;
        case LaneParam::OscSync: return &m.sync;
        case LaneParam::Osc2Sync: return &m.osc2_sync;
        case LaneParam::FmAmount: return &m.fm_amount;
        case LaneParam::Osc2FmAmount: return &m.osc2_fm_amount;
        case LaneParam::Osc2FmRatio: return &m.osc2_fm_ratio;
        case LaneParam::NoiseFilter: return &m.noise_filter;
        case LaneParam::Noise2Filter: return &m.noise2_filter;
        case LaneParam::Filter: return &m.cutoff;
        case LaneParam::FilterRes: return &m.resonance;
        case LaneParam::FilterDrive: return &m.drive;
        case LaneParam::MetalTune: return &m.metal_tune;
        case LaneParam::Noise2MetalTune: return &m.noise2_metal_tune;
        case LaneParam::Noise2SamplePitch: return &m.noise2_sample_pitch;
        case LaneParam::MetalFeedback: return &m.metal_feedback;
        case LaneParam::Noise2MetalFeedback: return &m.noise2_metal_feedback;
        case LaneParam::MetalDamp: return &m.metal_damp;
        case LaneParam::Noise2MetalDamp: return &m.noise2_metal_damp;
        case LaneParam::BraidsTimbre: return &m.timbre;
        case LaneParam::BraidsColor: return &m.color;
        case LaneParam::Osc2BraidsTimbre: return &m.osc2_timbre;
        case LaneParam::Osc2BraidsColor: return &m.osc2_color;
        default: return nullptr;
    }
}

void apply_modulation(ModBuffers& m, std::size_t i, std::uint8_t destination, float amount, float value) {
    if (destination == 0 || amount == 0.f) return;
    const float d = amount * value;
    // Per-sample lanes change at i; scalars marked "each sample" take every
    // sample's contribution; the others follow the source's first (i == 0)
    // or last (i == 63) value of the block.
    const bool at_first = i == 0;
    const bool at_last = i == LAST;
    auto lane = [&](ModLane& l) -> float& { return l.values[i]; };
    switch (static_cast<LaneParam>(destination)) {
        case LaneParam::Level: lane(m.level) = std::clamp(lane(m.level) + d, 0.f, 2.f); break;
        case LaneParam::Pan: lane(m.pan) = std::clamp(lane(m.pan) + d, -1.f, 1.f); break;
        case LaneParam::Mix: lane(m.mix) = clamp01(lane(m.mix) + d); break;
        case LaneParam::OscLayerMix: lane(m.osc_layer_mix) = clamp01(lane(m.osc_layer_mix) + d); break;
        case LaneParam::NoiseLayerMix: lane(m.noise_layer_mix) = clamp01(lane(m.noise_layer_mix) + d); break;
        case LaneParam::Pitch: lane(m.pitch) += 48.f * d; break;
        case LaneParam::Osc2Pitch: lane(m.osc2_pitch) += 48.f * d; break;
        case LaneParam::OscPwm: lane(m.pwm) = std::clamp(lane(m.pwm) + 0.5f * d, 0.01f, 0.99f); break;
        case LaneParam::Osc2Pwm: lane(m.osc2_pwm) = std::clamp(lane(m.osc2_pwm) + 0.5f * d, 0.01f, 0.99f); break;
        case LaneParam::OscSync: lane(m.sync) = std::max(lane(m.sync) + 2.f * d, 1.f); break;
        case LaneParam::Osc2Sync: lane(m.osc2_sync) = std::max(lane(m.osc2_sync) + 2.f * d, 1.f); break;
        case LaneParam::FmAmount: lane(m.fm_amount) = std::clamp(lane(m.fm_amount) + 100.f * d, 0.f, 100.f); break;
        case LaneParam::Osc2FmAmount:
            lane(m.osc2_fm_amount) = std::clamp(lane(m.osc2_fm_amount) + 100.f * d, 0.f, 100.f);
            break;
        case LaneParam::Osc2FmRatio: lane(m.osc2_fm_ratio) = std::max(lane(m.osc2_fm_ratio) + 4.f * d, 0.1f); break;
        case LaneParam::NoiseFilter: lane(m.noise_filter) *= std::exp2(4.f * d); break;
        case LaneParam::Noise2Filter: lane(m.noise2_filter) *= std::exp2(4.f * d); break;
        case LaneParam::Filter: lane(m.cutoff) *= std::exp2(4.f * d); break;
        case LaneParam::FilterRes: lane(m.resonance) = clamp01(lane(m.resonance) + d); break;
        case LaneParam::FilterDrive: lane(m.drive) = std::clamp(lane(m.drive) + 12.f * d, 0.f, 24.f); break;
        case LaneParam::MetalTune: lane(m.metal_tune) += 24.f * d; break;
        case LaneParam::Noise2MetalTune: lane(m.noise2_metal_tune) += 24.f * d; break;
        case LaneParam::Noise2SamplePitch: lane(m.noise2_sample_pitch) += 24.f * d; break;
        case LaneParam::MetalFeedback: lane(m.metal_feedback) = std::clamp(lane(m.metal_feedback) + d, 0.f, 0.99f); break;
        case LaneParam::Noise2MetalFeedback:
            lane(m.noise2_metal_feedback) = std::clamp(lane(m.noise2_metal_feedback) + d, 0.f, 0.99f);
            break;
        case LaneParam::MetalDamp: lane(m.metal_damp) = clamp01(lane(m.metal_damp) + d); break;
        case LaneParam::Noise2MetalDamp: lane(m.noise2_metal_damp) = clamp01(lane(m.noise2_metal_damp) + d); break;
        case LaneParam::BraidsTimbre: lane(m.timbre) = clamp01(lane(m.timbre) + d); break;
        case LaneParam::BraidsColor: lane(m.color) = clamp01(lane(m.color) + d); break;
        case LaneParam::Osc2BraidsTimbre: lane(m.osc2_timbre) = clamp01(lane(m.osc2_timbre) + d); break;
        case LaneParam::Osc2BraidsColor: lane(m.osc2_color) = clamp01(lane(m.osc2_color) + d); break;

        case LaneParam::SubLevel: m.sub_level = clamp01(m.sub_level + d); break;
        case LaneParam::NoiseFilterQ: m.noise_filter_q = std::clamp(m.noise_filter_q + 10.f * d, 0.1f, 10.f); break;
        case LaneParam::Noise2FilterQ: m.noise2_filter_q = std::clamp(m.noise2_filter_q + 10.f * d, 0.1f, 10.f); break;

        case LaneParam::OscAttack: if (at_last) m.osc_attack += d; break;
        case LaneParam::OscDecay:
        case LaneParam::Decay: if (at_last) m.osc_decay += d; break;
        case LaneParam::Osc2Attack: if (at_last) m.osc2_attack += d; break;
        case LaneParam::Osc2Decay: if (at_last) m.osc2_decay += d; break;
        case LaneParam::NoiseAttack: if (at_last) m.noise_attack += d; break;
        case LaneParam::NoiseDecay: if (at_last) m.noise_decay += d; break;
        case LaneParam::Noise2Attack: if (at_last) m.noise2_attack += d; break;
        case LaneParam::Noise2Decay: if (at_last) m.noise2_decay += d; break;
        case LaneParam::Morph: if (at_last) m.morph += d; break;

        default: break;
    }
    if (!at_first) return;
    switch (static_cast<LaneParam>(destination)) {
        case LaneParam::CompThresh: m.comp_thresh = std::clamp(m.comp_thresh + 60.f * d, -60.f, 0.f); break;
        case LaneParam::CompRatio: m.comp_ratio = std::clamp(m.comp_ratio + 20.f * d, 1.f, 20.f); break;
        case LaneParam::TransAttack: m.trans_attack = std::clamp(m.trans_attack + 24.f * d, -24.f, 24.f); break;
        case LaneParam::TransSustain: m.trans_sustain = std::clamp(m.trans_sustain + 24.f * d, -24.f, 24.f); break;
        case LaneParam::EqLowGain: m.eq_low_gain = std::clamp(m.eq_low_gain + 24.f * d, -24.f, 24.f); break;
        case LaneParam::EqMidGain: m.eq_mid_gain = std::clamp(m.eq_mid_gain + 24.f * d, -24.f, 24.f); break;
        case LaneParam::EqHighGain: m.eq_high_gain = std::clamp(m.eq_high_gain + 24.f * d, -24.f, 24.f); break;
        case LaneParam::Distort: m.distort = std::clamp(m.distort + 100.f * d, 0.f, 100.f); break;
        case LaneParam::BitCrush: m.bit_crush = std::clamp(m.bit_crush + 100.f * d, 0.f, 100.f); break;
        case LaneParam::FreqShift: m.freq_shift = std::clamp(m.freq_shift + 1000.f * d, -2000.f, 2000.f); break;
        case LaneParam::FreqShiftMix: m.freq_shift_mix = clamp01(m.freq_shift_mix + d); break;
        case LaneParam::RingModMix: m.ring_mod_mix = clamp01(m.ring_mod_mix + d); break;
        case LaneParam::WidenerAmt: m.widener = clamp01(m.widener + d); break;
        case LaneParam::WavefoldAmt: m.wavefold = clamp01(m.wavefold + d); break;
        case LaneParam::DelaySend: m.delay_send = clamp01(m.delay_send + d); break;
        case LaneParam::ReverbSend: m.reverb_send = clamp01(m.reverb_send + d); break;
        case LaneParam::PhaserDepth: m.phaser_depth = clamp01(m.phaser_depth + d); break;
        case LaneParam::PhaserMix: m.phaser_mix = clamp01(m.phaser_mix + d); break;
        case LaneParam::ChorusDepth: m.chorus_depth = clamp01(m.chorus_depth + d); break;
        case LaneParam::ChorusMix: m.chorus_mix = clamp01(m.chorus_mix + d); break;
        case LaneParam::EqMidFreq: m.eq_mid_freq = std::clamp(m.eq_mid_freq * (1.f + d), 100.f, 5000.f); break;
        case LaneParam::RingModFreq: m.ring_mod_freq = std::clamp(m.ring_mod_freq + 1000.f * d, 20.f, 10000.f); break;
        case LaneParam::DelayTime: m.delay_time = std::clamp(m.delay_time + 1000.f * d, 1.f, 2000.f); break;
        case LaneParam::DelayFeedback: m.delay_feedback = std::clamp(m.delay_feedback + d, 0.f, 0.99f); break;
        case LaneParam::ReverbSize: m.reverb_size = std::clamp(m.reverb_size + 100.f * d, 1.f, 100.f); break;
        case LaneParam::ReverbDecay: m.reverb_decay = std::clamp(m.reverb_decay + 100.f * d, 1.f, 100.f); break;
        case LaneParam::ReverbDamp: m.reverb_damp = std::clamp(m.reverb_damp + 100.f * d, 0.f, 100.f); break;
        case LaneParam::ReverbPinch: m.reverb_pinch = std::clamp(m.reverb_pinch + 100.f * d, -100.f, 100.f); break;
        case LaneParam::ReverbSqueeze:
            m.reverb_squeeze = std::clamp(m.reverb_squeeze + 100.f * d, -100.f, 100.f);
            break;
        case LaneParam::PhaserRate: m.phaser_rate = std::clamp(m.phaser_rate + 10.f * d, 0.01f, 20.f); break;
        case LaneParam::ChorusRate: m.chorus_rate = std::clamp(m.chorus_rate + 10.f * d, 0.01f, 20.f); break;
        case LaneParam::PhaserFeedback: m.phaser_feedback = std::clamp(m.phaser_feedback + d, 0.f, 0.95f); break;
        default: break;
    }
}

}  // namespace varek
