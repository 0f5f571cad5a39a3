// The block's parameters reach the voice. Audio thread.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/voice/filter_follow.h"
#include "engine/voice/lane_field.h"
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
    own_values_.kept = false;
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

namespace {

// A lane value into its field: as given, held to a range, onto a choice, or
// a switch that is on above the middle.
struct LaneWrite {
    float x;
    void operator()(float& field) const { field = x; }
    void operator()(float& field, float lo, float hi) const { field = std::clamp(x, lo, hi); }
    void operator()(std::uint8_t& field, float last) const { field = lane_choice(x, last); }
    void operator()(bool& field) const { field = x > 0.5f; }
};

}  // namespace

void Voice::keep_own_values() {
    if (own_values_.kept) return;
    own_values_.kept = true;
    own_values_.params = params;
    own_values_.morph_base = morph_base;
    own_values_.morph = morph;
}

void Voice::set_param(std::uint8_t lane_param, float x) {
    keep_own_values();
    settings_current_ = false;
    ++params_writes_;
    const auto id = static_cast<LaneParam>(lane_param);
    if (id == LaneParam::Morph) {
        morph_base = std::clamp(x, 0.f, 1.f);
        morph = morph_base;
        return;
    }
    visit_lane_field(params, id, LaneWrite{x});
}

void Voice::restore_param(std::uint8_t lane_param) {
    // Nothing written since the record: every field holds its own value.
    if (!own_values_.kept) return;
    settings_current_ = false;
    ++params_writes_;
    const auto id = static_cast<LaneParam>(lane_param);
    if (id == LaneParam::Morph) {
        morph_base = own_values_.morph_base;
        morph = own_values_.morph;
        return;
    }
    const auto* own = reinterpret_cast<const unsigned char*>(&own_values_.params);
    const auto* here = reinterpret_cast<const unsigned char*>(&params);
    visit_lane_field(params, id, [&](auto& field, auto...) {
        const auto offset = reinterpret_cast<const unsigned char*>(&field) - here;
        std::memcpy(&field, own + offset, sizeof field);
    });
}

}  // namespace varek
