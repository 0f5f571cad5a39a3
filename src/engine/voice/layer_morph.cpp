// Audio thread only: nothing here allocates, locks or waits.
#include "engine/voice/layer_morph.h"

#include <algorithm>
#include <cstddef>

namespace varek {
namespace {

// The two layers' parameters of one member and the morph between them.
// Every value is read through take(): from its parameter (and then kept in
// the log, when there is one), or, replaying, from the readings in the order
// they were kept; the parameters then only say what each value is.
class Blend {
public:
    // The check morph == morph fails only for NaN, so NaN becomes 0 (layer A). Any other morph is
    // clamped: for example, 1.7 becomes 1 and plays layer B outright. take_b_ is declared after
    // m_, so it is initialised from the clamped value. At exactly 0.5, take_b_ is false and every
    // choice and switch still comes from A.
    Blend(float morph, BlendReadings* log, const BlendReadings* replay)
        : m_(morph == morph ? std::clamp(morph, 0.f, 1.f) : 0.f),
          take_b_(m_ > 0.5f),
          log_(log),
          replay_(replay) {
        // Each logging blend starts its log from empty. A BlendReadings that is reused from block
        // to block therefore holds only the latest blend's readings.
        if (log_ != nullptr) log_->count = 0;
    }

    // Reading `a` into a local before reading `b` fixes the log order as A then B, and a replay
    // depends on that order. Example: A = 100, B = 200, m = 0.25 gives 0.25 * 100 + 100 = 125.
    float number(const FloatParam& a, const FloatParam& b) const {
        const float av = value(a);
        return m_ * (value(b) - av) + av;
    }
    // Modulation amounts run through number() and are then divided by 100. Example: A = -50, B =
    // 50, m = 0.75 gives 25, which returns 0.25.
    float amount(const FloatParam& a, const FloatParam& b) const { return number(a, b) / 100.f; }
    // Both layers' choices are read, so that a replay can pick either.
    std::uint8_t choice(const EnumParam& a, const EnumParam& b) const {
        // Because both layers are read whatever m is, a blend always makes the same number of
        // readings. A replay at a different morph then reads every later value from the same
        // position.
        const std::uint8_t av = channel_choice(a);
        const std::uint8_t bv = channel_choice(b);
        return take_b_ ? bv : av;
    }
    std::uint8_t integer(const IntParam& a, const IntParam& b) const {
        // Kept as floats, which hold every int of a parameter's range exactly.
        const auto av = static_cast<std::uint8_t>(static_cast<int>(take([&] { return float(a.value()); })));
        const auto bv = static_cast<std::uint8_t>(static_cast<int>(take([&] { return float(b.value()); })));
        return take_b_ ? bv : av;
    }
    bool on(const BoolParam& a, const BoolParam& b) const {
        // A switch is kept as 1 or 0, and any non-zero reading counts as on.
        const bool av = take([&] { return a.value() ? 1.f : 0.f; }) != 0.f;
        const bool bv = take([&] { return b.value() ? 1.f : 0.f; }) != 0.f;
        return take_b_ ? bv : av;
    }
    // A value of the channel's own, not morphed.
    float value(const FloatParam& p) const {
        // Every read goes through take(), so in replay a channel value also comes from the log and
        // the parameter is never touched.
        return take([&] { return p.value(); });
    }
    std::uint8_t channel_choice(const EnumParam& p) const {
        // The index is checked against the size of the choice list before it is logged. For
        // example, index 7 in a list of 5 becomes 0, and a replay gets that 0 rather than the raw
        // index.
        return static_cast<std::uint8_t>(
            take([&] { return float(valid_choice(p.index(), static_cast<int>(p.choices().size()))); }));
    }

private:
    template <class Read>
    float take(Read read) const {
        // In replay the `read` lambda is never called, so no parameter is read. Once the log is
        // used up, 0 is returned instead of reading past count. cursor_ is mutable because every
        // blend function receives the Blend as const&.
        if (replay_ != nullptr) return cursor_ < replay_->count ? replay_->values[cursor_++] : 0.f;
        const float v = read();
        // When the log is full, reading goes on but nothing more is recorded.
        if (log_ != nullptr && log_->count < BlendReadings::CAPACITY) log_->values[log_->count++] = v;
        return v;
    }

    // The clamped morph, always in [0, 1].
    float m_;
    // This decides between A and B for every choice, integer and switch.
    bool take_b_;
    // At most one of log_ and replay_ is non-null in the three entry points below.
    BlendReadings* log_;
    const BlendReadings* replay_;
    // The next position to read from replay_.
    mutable std::size_t cursor_ = 0;
};

// Everything the two oscillators share; level, switch and sub level differ.
void blend_oscillator(const Blend& x, const OscillatorParams& a, const OscillatorParams& b,
                      OscVoiceParams& out) {
    // Recording and replay run these same lines in this same order. Every read here must stay
    // unconditional: a read that depended on a value or on m would shift the position of every
    // reading after it.
    out.freq = x.number(a.freq, b.freq);
    out.attack = x.number(a.attack, b.attack);
    out.decay = x.number(a.decay, b.decay);
    out.pwm = x.number(a.pwm, b.pwm);
    out.sync = x.number(a.sync, b.sync);
    out.fm_amount = x.number(a.fm_amount, b.fm_amount);
    out.fm_ratio = x.number(a.fm_ratio, b.fm_ratio);
    out.pitch_mod_amt = x.number(a.pitch_mod_amt, b.pitch_mod_amt);
    out.pitch_mod_rate = x.number(a.pitch_mod_rate, b.pitch_mod_rate);
    out.cluster_spread = x.number(a.cluster_spread, b.cluster_spread);
    out.pitch_curve = x.number(a.pitch_curve, b.pitch_curve);
    out.pitch_hold = x.number(a.pitch_hold, b.pitch_hold);
    out.fm_decay = x.number(a.fm_decay, b.fm_decay);
    out.timbre = x.number(a.timbre, b.timbre);
    out.color = x.number(a.color, b.color);
    out.gran_grain_size = x.number(a.gran_grain_size, b.gran_grain_size);
    out.gran_scatter = x.number(a.gran_scatter, b.gran_scatter);
    out.gran_density = x.number(a.gran_density, b.gran_density);
    out.gran_pitch = x.number(a.gran_pitch, b.gran_pitch);
    // The cluster count is a whole number taken from A or B; it is not interpolated.
    out.cluster_count = x.integer(a.cluster_count, b.cluster_count);
    out.braids_wave = x.choice(a.braids_wave, b.braids_wave);
    out.synthesis_type = x.choice(a.synthesis_type, b.synthesis_type);
    out.wave = x.choice(a.wave, b.wave);
    out.pitch_mod_mode = x.choice(a.pitch_mod_mode, b.pitch_mod_mode);
    out.cluster_ratios = x.choice(a.cluster_ratios, b.cluster_ratios);
    out.cluster_wave = x.choice(a.cluster_wave, b.cluster_wave);
    // The first oscillator's level and sub level, and the second's level and switch, are set by
    // blend_channel, not here.
    out.sub_bypass = x.on(a.sub_bypass, b.sub_bypass);
}

// Everything the two noise sources share; level and switch differ.
void blend_noise(const Blend& x, const NoiseSourceParams& a, const NoiseSourceParams& b,
                 NoiseVoiceParams& out) {
    // Level, layer mix and switch are left to blend_channel; everything else the two noise sources
    // share is blended here.
    out.attack = x.number(a.attack, b.attack);
    out.decay = x.number(a.decay, b.decay);
    out.filter_freq = x.number(a.filter_freq, b.filter_freq);
    out.filter_q = x.number(a.filter_q, b.filter_q);
    out.metal_tune = x.number(a.metal_tune, b.metal_tune);
    out.metal_feedback = x.number(a.metal_feedback, b.metal_feedback);
    out.metal_damp = x.number(a.metal_damp, b.metal_damp);
    out.sample_pitch = x.number(a.sample_pitch, b.sample_pitch);
    out.sample_start = x.number(a.sample_start, b.sample_start);
    out.sample_length = x.number(a.sample_length, b.sample_length);
    out.wire_mix = x.number(a.wire_mix, b.wire_mix);
    out.wire_tune = x.number(a.wire_tune, b.wire_tune);
    out.wire_tension = x.number(a.wire_tension, b.wire_tension);
    out.wire_damping = x.number(a.wire_damping, b.wire_damping);
    out.noise_color = x.number(a.noise_color, b.noise_color);
    out.karplus_freq = x.number(a.karplus_freq, b.karplus_freq);
    out.karplus_decay = x.number(a.karplus_decay, b.karplus_decay);
    out.karplus_damp = x.number(a.karplus_damp, b.karplus_damp);
    // Each noise source's filter model is taken from A or B at the 0.5 split, like every other
    // choice.
    out.filter_model = x.choice(a.filter_model, b.filter_model);
    out.filter_mode = x.choice(a.filter_mode, b.filter_mode);
    out.type = x.choice(a.type, b.type);
    out.env_mode = x.choice(a.env_mode, b.env_mode);
    out.stereo = x.on(a.stereo, b.stereo);
}

// The click values in each layer's fx group are blended in blend_channel, not here.
void blend_fx(const Blend& x, const FxParams& a, const FxParams& b, FxVoiceParams& out) {
    out.distort = x.number(a.distort, b.distort);
    out.bit_crush = x.number(a.bit_crush, b.bit_crush);
    out.bit_crush_mix = x.number(a.bit_crush_mix, b.bit_crush_mix);
    out.bit_crush_dither = x.number(a.bit_crush_dither, b.bit_crush_dither);
    out.freq_shift = x.number(a.freq_shift, b.freq_shift);
    out.freq_shift_mix = x.number(a.freq_shift_mix, b.freq_shift_mix);
    out.ring_mod_freq = x.number(a.ring_mod_freq, b.ring_mod_freq);
    out.ring_mod_mix = x.number(a.ring_mod_mix, b.ring_mod_mix);
    out.ring_mod_stereo = x.number(a.ring_mod_stereo, b.ring_mod_stereo);
    out.widener_amt = x.number(a.widener_amt, b.widener_amt);
    out.wavefold_amt = x.number(a.wavefold_amt, b.wavefold_amt);
    out.eq_low_freq = x.number(a.eq_low_freq, b.eq_low_freq);
    out.eq_low_gain = x.number(a.eq_low_gain, b.eq_low_gain);
    out.eq_mid_freq = x.number(a.eq_mid_freq, b.eq_mid_freq);
    out.eq_mid_gain = x.number(a.eq_mid_gain, b.eq_mid_gain);
    out.eq_high_freq = x.number(a.eq_high_freq, b.eq_high_freq);
    out.eq_high_gain = x.number(a.eq_high_gain, b.eq_high_gain);
    out.delay_send = x.number(a.delay_send, b.delay_send);
    out.delay_time = x.number(a.delay_time, b.delay_time);
    out.delay_feedback = x.number(a.delay_feedback, b.delay_feedback);
    out.reverb_send = x.number(a.reverb_send, b.reverb_send);
    out.reverb_size = x.number(a.reverb_size, b.reverb_size);
    out.reverb_decay = x.number(a.reverb_decay, b.reverb_decay);
    out.reverb_damp = x.number(a.reverb_damp, b.reverb_damp);
    out.reverb_pinch = x.number(a.reverb_pinch, b.reverb_pinch);
    out.reverb_squeeze = x.number(a.reverb_squeeze, b.reverb_squeeze);
    out.phaser_rate = x.number(a.phaser_rate, b.phaser_rate);
    out.phaser_depth = x.number(a.phaser_depth, b.phaser_depth);
    out.phaser_feedback = x.number(a.phaser_feedback, b.phaser_feedback);
    out.phaser_mix = x.number(a.phaser_mix, b.phaser_mix);
    out.chorus_rate = x.number(a.chorus_rate, b.chorus_rate);
    out.chorus_depth = x.number(a.chorus_depth, b.chorus_depth);
    out.chorus_mix = x.number(a.chorus_mix, b.chorus_mix);
    out.spectral_send = x.number(a.spectral_send, b.spectral_send);
    out.spectral_gate = x.number(a.spectral_gate, b.spectral_gate);
    out.spectral_tilt = x.number(a.spectral_tilt, b.spectral_tilt);
    out.spectral_morph = x.number(a.spectral_morph, b.spectral_morph);
    out.spectral_smooth = x.number(a.spectral_smooth, b.spectral_smooth);
    out.distort_algo = x.choice(a.distort_algo, b.distort_algo);
    out.ring_mod_wave = x.choice(a.ring_mod_wave, b.ring_mod_wave);
    out.reverb_freeze = x.on(a.reverb_freeze, b.reverb_freeze);
    out.reverb_mode = x.choice(a.reverb_mode, b.reverb_mode);
    out.chorus_bass_mode = x.on(a.chorus_bass_mode, b.chorus_bass_mode);
    out.spectral_freeze = x.on(a.spectral_freeze, b.spectral_freeze);
}

// The static_assert keeps the one loop bound valid for both slot arrays. Each slot makes four
// readings: A's and B's destination, then A's and B's amount.
void blend_slots(const Blend& x, const ModSlots& a, const ModSlots& b, VoiceModSlots& out) {
    static_assert(MOD_SLOTS == VOICE_MOD_SLOTS);
    for (std::size_t i = 0; i < MOD_SLOTS; ++i) {
        out[i].dest = x.choice(a[i].dest, b[i].dest);
        out[i].amount = x.amount(a[i].amt, b[i].amt);
    }
}

void blend_lfo(const Blend& x, const LfoParams& a, const LfoParams& b, LfoVoiceParams& out) {
    // The slots are blended before rate, so each LFO's slot readings come first in the log.
    blend_slots(x, a.slots, b.slots, out.slots);
    out.rate = x.number(a.rate, b.rate);
    out.sync_div = x.choice(a.sync_div, b.sync_div);
    out.wave = x.choice(a.wave, b.wave);
    out.polarity = x.choice(a.polarity, b.polarity);
    out.retrig = x.on(a.retrig, b.retrig);
    out.sync_enabled = x.on(a.sync_enabled, b.sync_enabled);
}

void blend_mod_env(const Blend& x, const ModEnvParams& a, const ModEnvParams& b, ModEnvVoiceParams& out) {
    blend_slots(x, a.slots, b.slots, out.slots);
    out.attack = x.number(a.attack, b.attack);
    out.decay = x.number(a.decay, b.decay);
    out.sustain = x.number(a.sustain, b.sustain);
    out.release = x.number(a.release, b.release);
    out.curve = x.choice(a.curve, b.curve);
    out.retrig = x.on(a.retrig, b.retrig);
}

// Fields that no line here sets keep the values from VoiceParams{}. Among them are the first
// oscillator's level and switch and the first noise source's level and switch.
VoiceParams blend_channel(const ChannelParams& channel, const Blend& x) {
    const VoiceLayerParams& a = channel.layer_a;
    const VoiceLayerParams& b = channel.layer_b;
    VoiceParams out{};

    out.level = x.number(a.level, b.level);
    out.pan = x.number(a.pan, b.pan);
    // mix comes from the first noise source's level.
    out.mix = x.number(a.noise.level, b.noise.level);
    // The layer mixes come from the second oscillator's and the second noise source's layer_mix.
    out.osc_layer_mix = x.number(a.osc2.layer_mix, b.osc2.layer_mix);
    out.noise_layer_mix = x.number(a.noise2.layer_mix, b.noise2.layer_mix);
    out.vel_osc = x.number(a.vel_osc, b.vel_osc);
    out.vel_noise = x.number(a.vel_noise, b.vel_noise);
    out.vel_mod = x.number(a.vel_mod, b.vel_mod);
    // The transient and compressor values are read once from the channel, so they are the same at
    // any morph.
    out.trans_attack = x.value(channel.trans_attack);
    out.trans_sustain = x.value(channel.trans_sustain);
    out.comp_thresh = x.value(channel.comp_thresh);
    out.comp_ratio = x.value(channel.comp_ratio);
    out.click_level = x.number(a.fx.click_level, b.fx.click_level);
    out.click_tune = x.number(a.fx.click_tune, b.fx.click_tune);
    out.click_duration = x.number(a.fx.click_duration, b.fx.click_duration);
    out.feedback_amount = x.number(a.feedback_amount, b.feedback_amount);

    out.filter.cutoff = x.number(a.filter.cutoff, b.filter.cutoff);
    out.filter.res = x.number(a.filter.res, b.filter.res);
    out.filter.drive = x.number(a.filter.drive, b.filter.drive);
    out.filter.model = x.choice(a.filter.model, b.filter.model);
    out.filter.mode = x.choice(a.filter.mode, b.filter.mode);
    // The drive type belongs to the channel, while model and mode above are taken from A or B.
    out.filter.drive_type = x.channel_choice(channel.filter_drive_type);

    blend_oscillator(x, a.osc, b.osc, out.osc);
    // The sub level is blended only for the first oscillator. It is read after all of that
    // oscillator's readings.
    out.osc.sub_level = x.number(a.osc.sub_level, b.osc.sub_level);
    blend_oscillator(x, a.osc2, b.osc2, out.osc2);
    // Only the second oscillator gets a blended level and switch.
    out.osc2.level = x.number(a.osc2.level, b.osc2.level);
    out.osc2.enable = x.on(a.osc2.enable, b.osc2.enable);

    blend_lfo(x, a.lfo1, b.lfo1, out.lfo1);
    blend_lfo(x, a.lfo2, b.lfo2, out.lfo2);

    blend_noise(x, a.noise, b.noise, out.noise);
    blend_noise(x, a.noise2, b.noise2, out.noise2);
    out.noise2.level = x.number(a.noise2.level, b.noise2.level);
    out.noise2.enable = x.on(a.noise2.enable, b.noise2.enable);

    blend_fx(x, a.fx, b.fx, out.fx);
    blend_mod_env(x, a.me1, b.me1, out.me1);
    blend_mod_env(x, a.me2, b.me2, out.me2);

    // The sidechain source and choke group are read from the channel without a morph.
    out.sc_source = x.channel_choice(channel.sc_source);
    out.choke_group = x.channel_choice(channel.choke_group);
    out.click_type = x.choice(a.fx.click_type, b.fx.click_type);
    out.sat_topology = x.choice(a.sat_topology, b.sat_topology);
    out.hat_mode = x.choice(a.hat_mode, b.hat_mode);
    out.osc_ring_mod = x.on(a.osc_ring_mod, b.osc_ring_mod);
    return out;
}

}  // namespace

// This form neither records nor replays; each parameter is read live, once.
VoiceParams morph_channel_params(const ChannelParams& channel, float morph) {
    return blend_channel(channel, Blend(morph, nullptr, nullptr));
}

// This form records: it resets readings.count, then appends every value in the order it is read.
VoiceParams morph_channel_params(const ChannelParams& channel, float morph, BlendReadings& readings) {
    return blend_channel(channel, Blend(morph, &readings, nullptr));
}

// This form replays: values come from `readings` in order, and `channel` only shapes the calls.
// Note that morph comes after readings in this signature.
VoiceParams blend_readings(const ChannelParams& channel, const BlendReadings& readings, float morph) {
    return blend_channel(channel, Blend(morph, nullptr, &readings));
}

}  // namespace varek
