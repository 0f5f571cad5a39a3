// The block's parameters reach the voice. Audio thread.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/voice/filter_follow.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"
#include "models/lane_param.h"

namespace varek {

namespace {

constexpr float ENV_MIN_TIME = 0.001f;

// apply_params compares records byte by byte.
static_assert(std::is_trivially_copyable_v<VoiceParams>);

EnvelopeShape noise_envelope_shape(std::uint8_t env_mode) {
    switch (voice::choice<voice::NoiseEnvMode>(env_mode, 3)) {
        case voice::NoiseEnvMode::Linear:
            return EnvelopeShape::Linear;
        case voice::NoiseEnvMode::Mod:
            return EnvelopeShape::Burst;
        case voice::NoiseEnvMode::Exp:
            break;
    }
    return EnvelopeShape::Exp;
}

void set_mod_envelope(Envelope& env, const ModEnvVoiceParams& p) {
    env.attack = std::max(p.attack, ENV_MIN_TIME);
    env.decay = std::max(p.decay, ENV_MIN_TIME);
    env.sustain = std::clamp(p.sustain, 0.f, 1.f);
    env.release = std::max(p.release, ENV_MIN_TIME);
    env.shape = p.curve == static_cast<std::uint8_t>(voice::EnvCurve::Exp) ? EnvelopeShape::Exp
                                                                           : EnvelopeShape::Linear;
    env.retrigger = p.retrig;
    env.set_times();
}

void set_lfo(Lfo& lfo, const LfoVoiceParams& p) {
    lfo.rate = p.rate;
    lfo.depth = 1.f;
    lfo.wave = voice::choice<LfoWave>(p.wave, 5);
    lfo.polarity = voice::choice<LfoPolarity>(p.polarity, 3);
    lfo.retrigger = p.retrig;
}

// A lane value onto a choice index: limited to [0, last], rounded half away
// from zero; not a number counts as 0.
std::uint8_t lane_choice(float x, float last) {
    if (!(x == x)) return 0;
    return static_cast<std::uint8_t>(std::round(std::clamp(x, 0.f, last)));
}

}  // namespace

void Voice::configure_noise_filters(AdvancedFilter& left, AdvancedFilter& right,
                                    const NoiseVoiceParams& noise) {
    const auto model = voice::choice<FilterModel>(noise.filter_model, 12);
    const auto mode = voice::choice<FilterMode>(noise.filter_mode, 9);
    const auto drive_type = voice::choice<DriveType>(params.filter.drive_type, 3);
    const float resonance = noise_filter_resonance(noise.filter_q);
    for (AdvancedFilter* f : {&left, &right})
        f->set(model, mode, noise.filter_freq, resonance, 0.f, drive_type);
}

void Voice::apply_params(const VoiceParams& record) {
    // Every setting below is a function of the record alone (and of state
    // only the steps that clear the flag move), so the same record again
    // would set the same values.
    const bool same = std::memcmp(&params, &record, sizeof params) == 0;
    if (same && settings_current_) return;
    if (!same) ++params_writes_;
    params = record;
    const VoiceParams& p = params;

    for (Oscillator* o : {&osc1, &osc1_fm}) {
        o->wave = voice::choice<OscWave>(p.osc.wave, 5);
        o->pulse_width = p.osc.pwm;
    }

    noise_env.shape = noise_envelope_shape(p.noise.env_mode);
    noise2_env.shape = noise_envelope_shape(p.noise2.env_mode);

    // The pitch envelope: a sweep whose length the pitch-mod rate sets (2 s
    // at 0 down to 5 ms at 100), or a held level for the sine and random modes.
    if (voice::choice<voice::PitchModMode>(p.osc.pitch_mod_mode, 3) == voice::PitchModMode::Decay) {
        pitch_env.attack = ENV_MIN_TIME;
        pitch_env.decay = std::max(2.f * std::pow(0.0025f, p.osc.pitch_mod_rate / 100.f), ENV_MIN_TIME);
        pitch_env.sustain = 0.f;
        pitch_env.release = 0.1f;
        pitch_env.shape = EnvelopeShape::Exp;
    } else {
        pitch_env.attack = ENV_MIN_TIME;
        pitch_env.decay = 10.f;
        pitch_env.sustain = 1.f;
        pitch_env.release = 10.f;
    }
    pitch_env.set_times();

    configure_noise_filters(noise1_filter_l, noise1_filter_r, p.noise);

    const auto drive_type = voice::choice<DriveType>(p.filter.drive_type, 3);
    for (AdvancedFilter* f : {&filter_l, &filter_r})
        f->set(voice::choice<FilterModel>(p.filter.model, 12), voice::choice<FilterMode>(p.filter.mode, 9),
               p.filter.cutoff, p.filter.res, p.filter.drive, drive_type);

    for (Delay* d : {&delay_l, &delay_r})
        d->set_params(p.fx.delay_time, p.fx.delay_feedback, p.fx.delay_send);

    set_lfo(lfo1, p.lfo1);
    set_lfo(lfo2, p.lfo2);
    set_mod_envelope(mod_env1, p.me1);
    set_mod_envelope(mod_env2, p.me2);

    for (FrequencyShifter* f : {&freq_shift_l, &freq_shift_r})
        f->set_params(p.fx.freq_shift, std::clamp(p.fx.freq_shift_mix, 0.f, 1.f));
    for (BitCrusher* c : {&crusher_l, &crusher_r})
        c->set_params(std::clamp(p.fx.bit_crush / 100.f, 0.f, 1.f), std::clamp(p.fx.bit_crush_mix, 0.f, 1.f),
                      std::clamp(p.fx.bit_crush_dither, 0.f, 1.f));
    for (TransientShaper* t : {&transient_l, &transient_r})
        t->set_params(std::clamp(p.trans_attack, -1.f, 1.f), std::clamp(p.trans_sustain, -1.f, 1.f));
    for (ChannelCompressor* c : {&comp_l, &comp_r}) {
        c->set_params(p.comp_thresh, p.comp_ratio);
        c->update_coefficients();
    }

    constexpr float EQ_Q = 0.707f;
    eq_low_l.set(FilterMode::LowShelf, p.fx.eq_low_freq, EQ_Q, p.fx.eq_low_gain);
    eq_mid_l.set(FilterMode::Peaking, p.fx.eq_mid_freq, EQ_Q, p.fx.eq_mid_gain);
    eq_high_l.set(FilterMode::HighShelf, p.fx.eq_high_freq, EQ_Q, p.fx.eq_high_gain);
    eq_low_r.set(FilterMode::LowShelf, p.fx.eq_low_freq, EQ_Q, p.fx.eq_low_gain);
    eq_mid_r.set(FilterMode::Peaking, p.fx.eq_mid_freq, EQ_Q, p.fx.eq_mid_gain);
    eq_high_r.set(FilterMode::HighShelf, p.fx.eq_high_freq, EQ_Q, p.fx.eq_high_gain);
    for (Biquad* b : {&eq_low_l, &eq_mid_l, &eq_high_l, &eq_low_r, &eq_mid_r, &eq_high_r})
        b->update_coefficients();

    for (FdnReverb* r : {&reverb_l, &reverb_r})
        r->set_params(p.fx.reverb_size, p.fx.reverb_decay, p.fx.reverb_damp, p.fx.reverb_pinch,
                      p.fx.reverb_squeeze, p.fx.reverb_freeze);
    settings_current_ = true;
}

void Voice::set_param(std::uint8_t lane_param, float x) {
    settings_current_ = false;
    ++params_writes_;
    VoiceParams& p = params;
    switch (static_cast<LaneParam>(lane_param)) {
        case LaneParam::Level:
            p.level = x;
            break;
        case LaneParam::Pan:
            p.pan = x;
            pan_offset = x;
            break;
        case LaneParam::Mix:
            p.mix = x;
            break;
        case LaneParam::Pitch:
            p.osc.freq = x;
            break;
        case LaneParam::OscPwm:
            p.osc.pwm = x;
            break;
        case LaneParam::OscSync:
            p.osc.sync = x;
            break;
        case LaneParam::FmAmount:
            p.osc.fm_amount = x;
            break;
        case LaneParam::FmRatio:
            p.osc.fm_ratio = x;
            break;
        case LaneParam::OscAttack:
            p.osc.attack = x;
            break;
        case LaneParam::OscDecay:
        case LaneParam::Decay:
            p.osc.decay = x;
            break;
        case LaneParam::NoiseFilter:
            p.noise.filter_freq = x;
            break;
        case LaneParam::NoiseFilterQ:
            p.noise.filter_q = x;
            break;
        case LaneParam::NoiseAttack:
            p.noise.attack = x;
            break;
        case LaneParam::NoiseDecay:
            p.noise.decay = x;
            break;
        case LaneParam::SamplePitch:
            p.noise.sample_pitch = x;
            break;
        case LaneParam::SampleStart:
            p.noise.sample_start = x;
            break;
        case LaneParam::SampleLength:
            p.noise.sample_length = x;
            break;
        case LaneParam::Filter:
            p.filter.cutoff = x;
            break;
        case LaneParam::FilterRes:
            p.filter.res = x;
            break;
        case LaneParam::FilterDrive:
            p.filter.drive = x;
            break;
        // Stored in noise layer 1's filter model, which only apply_params
        // reads (and replaces first), so the sound does not change.
        case LaneParam::FilterModel:
            p.noise.filter_model = lane_choice(x, 11.f);
            break;
        case LaneParam::Distort:
            p.fx.distort = x;
            break;
        case LaneParam::BitCrush:
            p.fx.bit_crush = x;
            break;
        case LaneParam::FreqShift:
            p.fx.freq_shift = x;
            break;
        case LaneParam::FreqShiftMix:
            p.fx.freq_shift_mix = x;
            break;
        case LaneParam::DelayTime:
            p.fx.delay_time = x;
            break;
        case LaneParam::DelayFeedback:
            p.fx.delay_feedback = x;
            break;
        case LaneParam::DelaySend:
            p.fx.delay_send = x;
            break;
        case LaneParam::ReverbSize:
            p.fx.reverb_size = x;
            break;
        case LaneParam::ReverbDecay:
            p.fx.reverb_decay = x;
            break;
        case LaneParam::ReverbDamp:
            p.fx.reverb_damp = x;
            break;
        case LaneParam::ReverbSend:
            p.fx.reverb_send = x;
            break;
        case LaneParam::PhaserRate:
            p.fx.phaser_rate = x;
            break;
        case LaneParam::PhaserDepth:
            p.fx.phaser_depth = x;
            break;
        case LaneParam::PhaserFeedback:
            p.fx.phaser_feedback = x;
            break;
        case LaneParam::PhaserMix:
            p.fx.phaser_mix = x;
            break;
        case LaneParam::ChorusRate:
            p.fx.chorus_rate = x;
            break;
        case LaneParam::ChorusDepth:
            p.fx.chorus_depth = x;
            break;
        case LaneParam::ChorusMix:
            p.fx.chorus_mix = x;
            break;
        case LaneParam::ClickLevel:
            p.click_level = x;
            break;
        case LaneParam::ClickTune:
            p.click_tune = x;
            break;
        case LaneParam::ClickDuration:
            p.click_duration = x;
            break;
        case LaneParam::ClusterSpread:
            p.osc.cluster_spread = x;
            break;
        case LaneParam::Osc2ClusterSpread:
            p.osc2.cluster_spread = x;
            break;
        case LaneParam::WireMix:
            p.noise.wire_mix = x;
            break;
        case LaneParam::WireTune:
            p.noise.wire_tune = x;
            break;
        case LaneParam::WireTension:
            p.noise.wire_tension = x;
            break;
        case LaneParam::WireDamping:
            p.noise.wire_damping = x;
            break;
        case LaneParam::Noise2WireMix:
            p.noise2.wire_mix = x;
            break;
        case LaneParam::Noise2WireTune:
            p.noise2.wire_tune = x;
            break;
        case LaneParam::Noise2WireTension:
            p.noise2.wire_tension = x;
            break;
        case LaneParam::Noise2WireDamping:
            p.noise2.wire_damping = x;
            break;
        case LaneParam::PitchCurve:
            p.osc.pitch_curve = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::Osc2PitchCurve:
            p.osc2.pitch_curve = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::PitchHold:
            p.osc.pitch_hold = std::clamp(x, 0.f, 50.f);
            break;
        case LaneParam::Osc2PitchHold:
            p.osc2.pitch_hold = std::clamp(x, 0.f, 50.f);
            break;
        case LaneParam::FmDecay:
            p.osc.fm_decay = std::clamp(x, 1.f, 500.f);
            break;
        case LaneParam::Osc2FmDecay:
            p.osc2.fm_decay = std::clamp(x, 1.f, 500.f);
            break;
        case LaneParam::NoiseColor:
            p.noise.noise_color = std::clamp(x, 0.f, 100.f);
            break;
        case LaneParam::Noise2Color:
            p.noise2.noise_color = std::clamp(x, 0.f, 100.f);
            break;
        case LaneParam::FeedbackAmt:
            p.feedback_amount = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::SubBypass:
            p.osc.sub_bypass = x > 0.5f;
            break;
        case LaneParam::BraidsTimbre:
            p.osc.timbre = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::BraidsColor:
            p.osc.color = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::Osc2BraidsTimbre:
            p.osc2.timbre = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::Osc2BraidsColor:
            p.osc2.color = std::clamp(x, 0.f, 1.f);
            break;
        case LaneParam::Osc2Pitch:
            p.osc2.freq = x;
            break;
        case LaneParam::Osc2Pwm:
            p.osc2.pwm = x;
            break;
        case LaneParam::Osc2Sync:
            p.osc2.sync = x;
            break;
        case LaneParam::Osc2FmAmount:
            p.osc2.fm_amount = x;
            break;
        case LaneParam::Osc2FmRatio:
            p.osc2.fm_ratio = x;
            break;
        case LaneParam::Osc2Attack:
            p.osc2.attack = x;
            break;
        case LaneParam::Osc2Decay:
            p.osc2.decay = x;
            break;
        case LaneParam::Noise2Filter:
            p.noise2.filter_freq = x;
            break;
        case LaneParam::Noise2FilterQ:
            p.noise2.filter_q = x;
            break;
        case LaneParam::Noise2Attack:
            p.noise2.attack = x;
            break;
        case LaneParam::Noise2Decay:
            p.noise2.decay = x;
            break;
        case LaneParam::Noise2MetalTune:
            p.noise2.metal_tune = x;
            break;
        case LaneParam::Noise2MetalFeedback:
            p.noise2.metal_feedback = x;
            break;
        case LaneParam::Noise2MetalDamp:
            p.noise2.metal_damp = x;
            break;
        case LaneParam::Noise2SamplePitch:
            p.noise2.sample_pitch = x;
            break;
        case LaneParam::Noise2SampleStart:
            p.noise2.sample_start = x;
            break;
        case LaneParam::Noise2SampleLength:
            p.noise2.sample_length = x;
            break;
        case LaneParam::BraidsWave:
            p.osc.braids_wave = lane_choice(x, 24.f);
            break;
        case LaneParam::Morph:
            morph_base = std::clamp(x, 0.f, 1.f);
            morph = morph_base;
            break;
        default:
            break;  // targets the voice keeps no field for
    }
}

}  // namespace varek
