/*
 * Tells a caller which VoiceParams field a lane target writes, through one switch that calls the
 * caller's functor on that field and then returns true. The call's form carries the field's kind:
 * a plain float, a float with bounds, a choice with its last index, or a switch. A target with no
 * case makes the function return false without calling the functor. The switch names every form
 * the cases use, so `Field` must accept all of those forms for the template to compile, even if a
 * given call only reaches one case. OscDecay and Decay lead to the same field.
 */
#pragma once
// Where each lane target lives in a voice's parameter record. One list serves
// every value held over the record (learned controllers, song automation,
// step lanes' locks), so they can never disagree on a field.

#include <cstdint>

#include "models/lane_param.h"
#include "params/voice_params.h"

namespace varek {

// Audio thread. Calls `field` with the record's field that lane target `id`
// writes, in one of four forms: field(float&) for a plain value,
// field(float&, lo, hi) for one the lane holds to [lo, hi],
// field(std::uint8_t&, last) for a choice 0..last, field(bool&) for a switch.
// False for a target the record keeps no field for (Morph lives in the voice
// itself).
template <class Field>
bool visit_lane_field(VoiceParams& p, LaneParam id, Field&& field) {
    // Each case calls `field` exactly once on a single field and then returns, so the functor is
    // never called twice for one target.
    switch (id) {
        case LaneParam::Level:
            field(p.level);
            return true;
        case LaneParam::Pan:
            field(p.pan);
            return true;
        // Mix goes to the record's top-level mix. layer_morph fills that value from the two
        // layers' first noise level, so a lane on Mix overrides that blended level.
        case LaneParam::Mix:
            field(p.mix);
            return true;
        // Pitch goes to the first oscillator's freq. Osc2Pitch goes to osc2.freq further down.
        case LaneParam::Pitch:
            field(p.osc.freq);
            return true;
        case LaneParam::OscPwm:
            field(p.osc.pwm);
            return true;
        // sync is sent as a plain value here; layer_morph also blends it as a continuous number,
        // not as a switch.
        case LaneParam::OscSync:
            field(p.osc.sync);
            return true;
        case LaneParam::FmAmount:
            field(p.osc.fm_amount);
            return true;
        case LaneParam::FmRatio:
            field(p.osc.fm_ratio);
            return true;
        case LaneParam::OscAttack:
            field(p.osc.attack);
            return true;
        // Both identifiers fall through to p.osc.decay, so values held on OscDecay and on Decay
        // reach the same field.
        case LaneParam::OscDecay:
        case LaneParam::Decay:
            field(p.osc.decay);
            return true;
        case LaneParam::NoiseFilter:
            field(p.noise.filter_freq);
            return true;
        case LaneParam::NoiseFilterQ:
            field(p.noise.filter_q);
            return true;
        case LaneParam::NoiseAttack:
            field(p.noise.attack);
            return true;
        case LaneParam::NoiseDecay:
            field(p.noise.decay);
            return true;
        case LaneParam::SamplePitch:
            field(p.noise.sample_pitch);
            return true;
        case LaneParam::SampleStart:
            field(p.noise.sample_start);
            return true;
        case LaneParam::SampleLength:
            field(p.noise.sample_length);
            return true;
        case LaneParam::Filter:
            field(p.filter.cutoff);
            return true;
        case LaneParam::FilterRes:
            field(p.filter.res);
            return true;
        case LaneParam::FilterDrive:
            field(p.filter.drive);
            return true;
        // Stored in noise layer 1's filter model, which only apply_params
        // reads (and replaces first), so the sound does not change.
        case LaneParam::FilterModel:
            // The last choice index is 11, so the lane holds a choice in 0..11.
            field(p.noise.filter_model, 11.f);
            return true;
        case LaneParam::Distort:
            field(p.fx.distort);
            return true;
        case LaneParam::BitCrush:
            field(p.fx.bit_crush);
            return true;
        case LaneParam::FreqShift:
            field(p.fx.freq_shift);
            return true;
        case LaneParam::FreqShiftMix:
            field(p.fx.freq_shift_mix);
            return true;
        case LaneParam::DelayTime:
            field(p.fx.delay_time);
            return true;
        case LaneParam::DelayFeedback:
            field(p.fx.delay_feedback);
            return true;
        case LaneParam::DelaySend:
            field(p.fx.delay_send);
            return true;
        case LaneParam::ReverbSize:
            field(p.fx.reverb_size);
            return true;
        case LaneParam::ReverbDecay:
            field(p.fx.reverb_decay);
            return true;
        case LaneParam::ReverbDamp:
            field(p.fx.reverb_damp);
            return true;
        case LaneParam::ReverbSend:
            field(p.fx.reverb_send);
            return true;
        case LaneParam::PhaserRate:
            field(p.fx.phaser_rate);
            return true;
        case LaneParam::PhaserDepth:
            field(p.fx.phaser_depth);
            return true;
        case LaneParam::PhaserFeedback:
            field(p.fx.phaser_feedback);
            return true;
        case LaneParam::PhaserMix:
            field(p.fx.phaser_mix);
            return true;
        case LaneParam::ChorusRate:
            field(p.fx.chorus_rate);
            return true;
        case LaneParam::ChorusDepth:
            field(p.fx.chorus_depth);
            return true;
        case LaneParam::ChorusMix:
            field(p.fx.chorus_mix);
            return true;
        // The click values sit at the top of the record, while layer_morph blends them from each
        // layer's fx group.
        case LaneParam::ClickLevel:
            field(p.click_level);
            return true;
        case LaneParam::ClickTune:
            field(p.click_tune);
            return true;
        case LaneParam::ClickDuration:
            field(p.click_duration);
            return true;
        // Spread goes to the first oscillator here; Osc2ClusterSpread below goes to osc2. Neither
        // is clamped by this function.
        case LaneParam::ClusterSpread:
            field(p.osc.cluster_spread);
            return true;
        case LaneParam::Osc2ClusterSpread:
            field(p.osc2.cluster_spread);
            return true;
        case LaneParam::WireMix:
            field(p.noise.wire_mix);
            return true;
        case LaneParam::WireTune:
            field(p.noise.wire_tune);
            return true;
        case LaneParam::WireTension:
            field(p.noise.wire_tension);
            return true;
        case LaneParam::WireDamping:
            field(p.noise.wire_damping);
            return true;
        // These four mirror the WireMix..WireDamping cases above, on the second noise layer.
        case LaneParam::Noise2WireMix:
            field(p.noise2.wire_mix);
            return true;
        case LaneParam::Noise2WireTune:
            field(p.noise2.wire_tune);
            return true;
        case LaneParam::Noise2WireTension:
            field(p.noise2.wire_tension);
            return true;
        case LaneParam::Noise2WireDamping:
            field(p.noise2.wire_damping);
            return true;
        case LaneParam::PitchCurve:
            // PitchCurve and Osc2PitchCurve are held to [0, 1]; pitch hold below is held to [0,
            // 50].
            field(p.osc.pitch_curve, 0.f, 1.f);
            return true;
        case LaneParam::Osc2PitchCurve:
            field(p.osc2.pitch_curve, 0.f, 1.f);
            return true;
        case LaneParam::PitchHold:
            field(p.osc.pitch_hold, 0.f, 50.f);
            return true;
        case LaneParam::Osc2PitchHold:
            field(p.osc2.pitch_hold, 0.f, 50.f);
            return true;
        case LaneParam::FmDecay:
            // FM decay is held to [1, 500] on both oscillators. Its lower bound is 1, not 0.
            field(p.osc.fm_decay, 1.f, 500.f);
            return true;
        case LaneParam::Osc2FmDecay:
            field(p.osc2.fm_decay, 1.f, 500.f);
            return true;
        case LaneParam::NoiseColor:
            // Noise colour is held to [0, 100] on both noise layers, and feedback amount below to
            // [0, 1].
            field(p.noise.noise_color, 0.f, 100.f);
            return true;
        case LaneParam::Noise2Color:
            field(p.noise2.noise_color, 0.f, 100.f);
            return true;
        case LaneParam::FeedbackAmt:
            field(p.feedback_amount, 0.f, 1.f);
            return true;
        // sub_bypass is sent in the single-argument form. layer_morph fills this field with its
        // on() result, which is a bool.
        case LaneParam::SubBypass:
            field(p.osc.sub_bypass);
            return true;
        // The timbre and colour targets for both oscillators are held to [0, 1].
        case LaneParam::BraidsTimbre:
            field(p.osc.timbre, 0.f, 1.f);
            return true;
        case LaneParam::BraidsColor:
            field(p.osc.color, 0.f, 1.f);
            return true;
        case LaneParam::Osc2BraidsTimbre:
            field(p.osc2.timbre, 0.f, 1.f);
            return true;
        case LaneParam::Osc2BraidsColor:
            field(p.osc2.color, 0.f, 1.f);
            return true;
        case LaneParam::Osc2Pitch:
            field(p.osc2.freq);
            return true;
        case LaneParam::Osc2Pwm:
            field(p.osc2.pwm);
            return true;
        case LaneParam::Osc2Sync:
            field(p.osc2.sync);
            return true;
        case LaneParam::Osc2FmAmount:
            field(p.osc2.fm_amount);
            return true;
        case LaneParam::Osc2FmRatio:
            field(p.osc2.fm_ratio);
            return true;
        case LaneParam::Osc2Attack:
            field(p.osc2.attack);
            return true;
        case LaneParam::Osc2Decay:
            field(p.osc2.decay);
            return true;
        case LaneParam::Noise2Filter:
            field(p.noise2.filter_freq);
            return true;
        case LaneParam::Noise2FilterQ:
            field(p.noise2.filter_q);
            return true;
        case LaneParam::Noise2Attack:
            field(p.noise2.attack);
            return true;
        case LaneParam::Noise2Decay:
            field(p.noise2.decay);
            return true;
        // Only the second noise layer has metal targets in this switch. MetalTune, MetalFeedback
        // and MetalDamp have no case here, so they fall to default.
        case LaneParam::Noise2MetalTune:
            field(p.noise2.metal_tune);
            return true;
        case LaneParam::Noise2MetalFeedback:
            field(p.noise2.metal_feedback);
            return true;
        case LaneParam::Noise2MetalDamp:
            field(p.noise2.metal_damp);
            return true;
        case LaneParam::Noise2SamplePitch:
            field(p.noise2.sample_pitch);
            return true;
        case LaneParam::Noise2SampleStart:
            field(p.noise2.sample_start);
            return true;
        case LaneParam::Noise2SampleLength:
            field(p.noise2.sample_length);
            return true;
        // The last choice index is 24, so the lane holds a wave choice in 0..24.
        case LaneParam::BraidsWave:
            field(p.osc.braids_wave, 24.f);
            return true;
        // This also covers targets that mod_buffers modulates but that have no case here, such as
        // OscLayerMix, the compressor, EQ gains and the metal targets. For these the functor is
        // never called, and the caller learns that from the false result.
        default:
            return false;
    }
}

}  // namespace varek
