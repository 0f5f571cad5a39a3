/*
 * Turns a lane id into the layer-A parameter it stands for and reports that parameter's current
 * value as a lane position. lane_param_normalized_value looks up the parameter through
 * lane_param_layer_param. It then passes the parameter's plain value through the range that
 * lane_param_range gives for the same id.
 */
#include "editor/pattern/lane_param_value.h"

#include "engine/sequencer/lane_param_range.h"
#include "models/lane_param.h"

namespace varek {

const Param* lane_param_layer_param(const ChannelParams& channel, std::uint8_t id) {
    // Every case returns a member of layer_a, so lanes take their starting value from that layer
    // alone.
    const VoiceLayerParams& a = channel.layer_a;
    using P = LaneParam;
    // The id is cast straight to LaneParam, so any byte is accepted; ids the switch does not name
    // fall to the default and give null.
    switch (static_cast<LaneParam>(id)) {
        case P::Level:
            return &a.level;
        case P::Pan:
            return &a.pan;
        // The Mix lane reads the noise section's level, not a separate mix parameter.
        case P::Mix:
            return &a.noise.level;
        case P::OscLayerMix:
            return &a.osc2.layer_mix;
        case P::NoiseLayerMix:
            return &a.noise2.layer_mix;
        case P::Pitch:
            return &a.osc.freq;
        case P::OscPwm:
            return &a.osc.pwm;
        case P::OscSync:
            return &a.osc.sync;
        case P::SubLevel:
            return &a.osc.sub_level;
        case P::FmAmount:
            return &a.osc.fm_amount;
        case P::FmRatio:
            return &a.osc.fm_ratio;
        case P::OscAttack:
            return &a.osc.attack;
        // OscDecay and Decay share one parameter, so both lanes start from the oscillator's decay.
        case P::OscDecay:
        case P::Decay:
            return &a.osc.decay;
        case P::NoiseFilter:
            return &a.noise.filter_freq;
        case P::NoiseFilterQ:
            return &a.noise.filter_q;
        case P::NoiseAttack:
            return &a.noise.attack;
        case P::NoiseDecay:
            return &a.noise.decay;
        case P::MetalTune:
            return &a.noise.metal_tune;
        case P::MetalFeedback:
            return &a.noise.metal_feedback;
        case P::MetalDamp:
            return &a.noise.metal_damp;
        case P::SamplePitch:
            return &a.noise.sample_pitch;
        case P::SampleStart:
            return &a.noise.sample_start;
        case P::SampleLength:
            return &a.noise.sample_length;
        case P::Filter:
            return &a.filter.cutoff;
        case P::FilterRes:
            return &a.filter.res;
        case P::FilterDrive:
            return &a.filter.drive;
        case P::Distort:
            return &a.fx.distort;
        case P::BitCrush:
            return &a.fx.bit_crush;
        case P::FreqShift:
            return &a.fx.freq_shift;
        case P::FreqShiftMix:
            return &a.fx.freq_shift_mix;
        case P::RingModFreq:
            return &a.fx.ring_mod_freq;
        case P::RingModMix:
            return &a.fx.ring_mod_mix;
        case P::WidenerAmt:
            return &a.fx.widener_amt;
        case P::WavefoldAmt:
            return &a.fx.wavefold_amt;
        case P::DelayTime:
            return &a.fx.delay_time;
        case P::DelayFeedback:
            return &a.fx.delay_feedback;
        case P::DelaySend:
            return &a.fx.delay_send;
        case P::ReverbSize:
            return &a.fx.reverb_size;
        case P::ReverbDecay:
            return &a.fx.reverb_decay;
        case P::ReverbDamp:
            return &a.fx.reverb_damp;
        case P::ReverbPinch:
            return &a.fx.reverb_pinch;
        case P::ReverbSqueeze:
            return &a.fx.reverb_squeeze;
        case P::ReverbSend:
            return &a.fx.reverb_send;
        case P::PhaserRate:
            return &a.fx.phaser_rate;
        case P::PhaserDepth:
            return &a.fx.phaser_depth;
        case P::PhaserFeedback:
            return &a.fx.phaser_feedback;
        case P::PhaserMix:
            return &a.fx.phaser_mix;
        case P::ChorusRate:
            return &a.fx.chorus_rate;
        case P::ChorusDepth:
            return &a.fx.chorus_depth;
        case P::ChorusMix:
            return &a.fx.chorus_mix;
        case P::PitchModAmt:
            return &a.osc.pitch_mod_amt;
        case P::PitchModRate:
            return &a.osc.pitch_mod_rate;
        case P::ClickLevel:
            return &a.fx.click_level;
        case P::ClickTune:
            return &a.fx.click_tune;
        case P::ClickDuration:
            return &a.fx.click_duration;
        case P::ClusterSpread:
            return &a.osc.cluster_spread;
        case P::WireMix:
            return &a.noise.wire_mix;
        case P::WireTune:
            return &a.noise.wire_tune;
        case P::WireTension:
            return &a.noise.wire_tension;
        case P::WireDamping:
            return &a.noise.wire_damping;
        case P::PitchCurve:
            return &a.osc.pitch_curve;
        case P::PitchHold:
            return &a.osc.pitch_hold;
        case P::FmDecay:
            return &a.osc.fm_decay;
        case P::NoiseColor:
            return &a.noise.noise_color;
        case P::FeedbackAmt:
            return &a.feedback_amount;
        case P::BraidsTimbre:
            return &a.osc.timbre;
        case P::BraidsColor:
            return &a.osc.color;
        // Every other id returns null, including ids the enum names but this switch leaves out.
        // Callers treat null as having no parameter.
        default:
            return nullptr;
    }
}

// The result depends on the parameter's current plain value and on the range for this id. Two ids
// that share a parameter, like Decay and OscDecay, can therefore map to different positions if
// their ranges differ.
float lane_param_normalized_value(std::uint8_t id, const ChannelParams& channel) {
    const Param* param = lane_param_layer_param(channel, id);
    // A fixed 0.5 is used for ids without a parameter, so such a lane still gets a defined value
    // instead of reading through null.
    if (param == nullptr) return 0.5f;
    // plain_value gives the parameter in its own units, and position_of maps it onto the lane's
    // scale for this id.
    return lane_param_range(id).position_of(param->plain_value());
}

}  // namespace varek
