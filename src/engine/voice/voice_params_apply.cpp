// The block's parameters reach the voice. Audio thread.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/voice/eq_bands.h"
#include "engine/voice/filter_follow.h"
#include "engine/voice/lane_field.h"
#include "engine/voice/layer_morph.h"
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
                                    const NoiseVoiceParams& noise, std::uint8_t filter_model) {
    const auto model = voice::choice<FilterModel>(filter_model, 12);
    const auto mode = voice::choice<FilterMode>(noise.filter_mode, 9);
    const auto drive_type = voice::choice<DriveType>(params.filter.drive_type, 3);
    const float resonance = noise_filter_resonance(noise.filter_q);
    for (AdvancedFilter* f : {&left, &right})
        f->set(model, mode, noise.filter_freq, resonance, 0.f, drive_type);
}

void Voice::apply_params(const VoiceParams& record) {
    // Every layer on top of the record rebuilds params as it changes, so
    // with the same record params is what it was.
    if (std::memcmp(&record_, &record, sizeof record_) != 0) take_record(record);
    // Settings a sounding block left modulated stay until the voice itself
    // puts the plain ones back as it comes to rest: a detour through them at
    // the start of every host block would make the sound depend on where
    // the host's blocks fall.
    if (params_moved_) configure_units();
}

void Voice::take_record(const VoiceParams& record) {
    record_ = record;
    rebuild_params();
    // Units take one setting from the record itself, even under a lock.
    settings_current_ = false;
    params_moved_ = true;
}

void Voice::configure_units() {
    // Every setting below is a function of params alone (and of state only
    // the steps that clear the flag move), so the same params again would
    // set the same values.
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

    // Noise layer 1's filter model is the record's own: the FilterModel lane
    // target keeps its value in that field but switches no filter.
    configure_noise_filters(noise1_filter_l, noise1_filter_r, p.noise, record_.noise.filter_model);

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

    using voice::EQ_Q, voice::eq_band_gain;
    eq_low_l.set(FilterMode::LowShelf, p.fx.eq_low_freq, EQ_Q, eq_band_gain(p.fx.eq_low_gain));
    eq_mid_l.set(FilterMode::Peaking, p.fx.eq_mid_freq, EQ_Q, eq_band_gain(p.fx.eq_mid_gain));
    eq_high_l.set(FilterMode::HighShelf, p.fx.eq_high_freq, EQ_Q, eq_band_gain(p.fx.eq_high_gain));
    eq_low_r.set(FilterMode::LowShelf, p.fx.eq_low_freq, EQ_Q, eq_band_gain(p.fx.eq_low_gain));
    eq_mid_r.set(FilterMode::Peaking, p.fx.eq_mid_freq, EQ_Q, eq_band_gain(p.fx.eq_mid_gain));
    eq_high_r.set(FilterMode::HighShelf, p.fx.eq_high_freq, EQ_Q, eq_band_gain(p.fx.eq_high_gain));
    for (Biquad* b : {&eq_low_l, &eq_mid_l, &eq_high_l, &eq_low_r, &eq_mid_r, &eq_high_r})
        b->update_coefficients();

    for (FdnReverb* r : {&reverb_l, &reverb_r})
        r->set_params(p.fx.reverb_size, p.fx.reverb_decay, p.fx.reverb_damp, p.fx.reverb_pinch,
                      p.fx.reverb_squeeze, p.fx.reverb_freeze);
    settings_current_ = true;
    params_moved_ = false;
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

// The values of `layer` written into `p`, in identifier order.
void write_layer(VoiceParams& p, const LaneValues& layer) {
    if (layer.held.none()) return;
    for (std::size_t id = 0; id < LANE_PARAM_COUNT; ++id)
        if (layer.held.test(id)) visit_lane_field(p, static_cast<LaneParam>(id), LaneWrite{layer.values[id]});
}

constexpr std::uint8_t MORPH_ID = lane_param_id(LaneParam::Morph);

}  // namespace

bool Voice::rebuild_params() {
    VoiceParams next = record_;
    write_layer(next, learned_);
    write_layer(next, automated_);
    write_layer(next, locked_);
    if (std::memcmp(&next, &params, sizeof params) == 0) return false;
    params = next;
    ++params_writes_;
    settings_current_ = false;
    params_moved_ = true;
    return true;
}

VoiceParams Voice::own_params() const {
    VoiceParams own = record_;
    write_layer(own, learned_);
    return own;
}

void Voice::set_param(std::uint8_t lane_param, float x) {
    if (lane_param >= LANE_PARAM_COUNT) return;
    if (lane_param == MORPH_ID) {
        locked_.set(lane_param, std::clamp(x, 0.f, 1.f));
        update_morph();
        return;
    }
    // A target the record keeps no field for holds nothing.
    if (!visit_lane_field(params, static_cast<LaneParam>(lane_param), [](auto&, auto...) {})) return;
    locked_.set(lane_param, x);
    rebuild_params();
}

void Voice::end_locks(const LaneLocks& kept) {
    const LaneLocks ending = locked_.held & ~kept;
    if (ending.none()) return;
    locked_.held &= kept;
    if (ending.test(MORPH_ID)) update_morph();
    if ((ending & ~LaneLocks().set(MORPH_ID)).any()) rebuild_params();
}

void Voice::automate(const LaneValues& values) {
    if (automated_.same_as(values)) return;
    const bool morph_moves = automated_.holds(MORPH_ID) || values.holds(MORPH_ID);
    automated_ = values;
    if (morph_moves) update_morph();
    rebuild_params();
}

void Voice::learn(const LaneValues& values) {
    if (learned_.same_as(values)) return;
    learned_ = values;
    rebuild_params();
}

void Voice::follow_global_morph(float global_morph) {
    morph_sources_.global = global_morph;
    update_morph();
}

void Voice::update_morph() {
    float base = morph_sources_.hit.value_or(morph_sources_.global);
    if (automated_.holds(MORPH_ID)) base = std::clamp(automated_.values[MORPH_ID], 0.f, 1.f);
    if (locked_.holds(MORPH_ID)) base = locked_.values[MORPH_ID];
    morph = std::clamp(base + morph_sources_.modulation, 0.f, 1.f);
}

void Voice::follow_morph() {
    const auto bits = std::bit_cast<std::uint32_t>(morph);
    if (blended.channel != nullptr && bits != blended.morph_bits) {
        blended.record = blend_readings(*blended.channel, blended.values, morph);
        blended.morph_bits = bits;
        if (std::memcmp(&record_, &blended.record, sizeof record_) != 0) take_record(blended.record);
    }
    if (params_moved_) configure_units();
}

}  // namespace varek
