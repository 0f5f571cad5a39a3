// Starting and ending notes. Audio thread; bounded work, no allocation.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/hash_noise.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"

namespace varek {

namespace {

constexpr float MIN_TIME = 0.001f;  // seconds; no envelope stage is shorter
constexpr float TRIGGER_REVERSE_FALL = 0.005f;
constexpr float REVERSE_RELEASE = 0.001f;
constexpr float GATE_RELEASE = 0.05f;

void set_envelope(Envelope& env, float attack, float decay, float sustain, float release) {
    env.attack = attack;
    env.decay = decay;
    env.sustain = sustain;
    env.release = release;
    env.set_times();
}

// A reversed note swells over what would have been its decay and stops short.
void set_reversed(Envelope& env, float decay) {
    set_envelope(env, std::max(decay, MIN_TIME), TRIGGER_REVERSE_FALL, 0.f, REVERSE_RELEASE);
}

float fraction_toward_zero(float x) {
    return x - std::trunc(x);
}

// A held random value of a layer's pitch modulation, new for every note.
float pitch_mod_draw(float velocity, float frequency) {
    return 2.f * hash_noise(velocity + 100.f * fraction_toward_zero(0.123f * frequency + 4.56f)) - 1.f;
}

}  // namespace

void Voice::trigger(float note_velocity, float mutation_amount, std::optional<float> gate) {
    // The hit's own morph holds until the next hit; its modulation starts
    // anew with the note, so its first block plays the morph as given.
    morph_sources_.hit = hit_morph;
    morph_sources_.modulation = 0.f;
    update_morph();
    // The note starts from the record at its own morph, wherever the host's
    // block began.
    follow_morph();
    settings_current_ = false;
    // A hit during a choke's fall starts from silence, not from the full
    // level the filter and the effects still hold.
    if (choke_fall_.frames > 0.f) end_choke();
    gate_factor = gate.value_or(1.f) * voice::hat_mode_factor(params.hat_mode);
    // Without a gate the modulation envelopes go from decay straight into
    // release; with one they hold their sustain until release().
    mod_env1.one_shot = !gate.has_value();
    mod_env2.one_shot = !gate.has_value();
    mutation = draw_mutation(note_velocity, mutation_amount, float(read_index));
    note_on(note_velocity);
}

void Voice::restart_oscillator_layer(Oscillator& main, Oscillator& fm, ClusterOscillator& cluster,
                                     BraidsOscillator& braids) {
    main.reset();
    fm.reset();
    cluster.reset();
    braids.reset();
}

void Voice::rebuild_granular_source(GranularOscillator& granular, BraidsOscillator& braids,
                                    const OscVoiceParams& osc) {
    std::array<float, GRANULAR_SOURCE_SAMPLES> source;
    const auto shape = static_cast<BraidsWave>(std::min<int>(osc.braids_wave, BRAIDS_WAVE_COUNT - 1));
    const float frequency = std::max(osc.freq, 10.f);
    for (float& s : source)
        s = braids.next_sample(shape, frequency, sample_rate_, osc.timbre, osc.color, 1.f);
    granular.load_source(source);
}

void Voice::note_on(float note_velocity) {
    const VoiceParams& p = params;

    // 1. Dynamics start from silence.
    transient_l.reset();
    transient_r.reset();
    comp_l.reset();
    comp_r.reset();

    // 2. Envelope times (ms in the record).
    const float osc_decay = p.osc.decay / 1000.f;
    const float osc2_decay = p.osc2.decay / 1000.f;
    const float noise_decay = p.noise.decay / 1000.f;
    const float noise2_decay = p.noise2.decay / 1000.f;
    if (reverse) {
        amp_env.shape = EnvelopeShape::Linear;
        set_reversed(amp_env, gate_factor * osc_decay);
        set_reversed(noise_env, gate_factor * noise_decay);
        if (p.osc2.enable) {
            osc2_env.shape = EnvelopeShape::Linear;
            set_reversed(osc2_env, gate_factor * osc2_decay);
        }
        if (p.noise2.enable) set_reversed(noise2_env, gate_factor * noise2_decay);
    } else {
        amp_env.shape = EnvelopeShape::Exp;
        set_envelope(amp_env, std::max(p.osc.attack / 1000.f, MIN_TIME),
                     std::max(gate_factor * mutation.decay * osc_decay, MIN_TIME), 0.f,
                     std::max(osc_decay, MIN_TIME));
        set_envelope(noise_env, std::max(p.noise.attack / 1000.f, MIN_TIME),
                     std::max(gate_factor * noise_decay, MIN_TIME), 0.f, std::max(noise_decay, MIN_TIME));
        if (p.osc2.enable) {
            osc2_env.shape = EnvelopeShape::Exp;
            set_envelope(osc2_env, std::max(p.osc2.attack / 1000.f, MIN_TIME),
                         std::max(gate_factor * mutation.decay * osc2_decay, MIN_TIME), 0.f,
                         std::max(osc2_decay, MIN_TIME));
        }
        if (p.noise2.enable)
            set_envelope(noise2_env, std::max(p.noise2.attack / 1000.f, MIN_TIME),
                         std::max(gate_factor * noise2_decay, MIN_TIME), 0.f,
                         std::max(noise2_decay, MIN_TIME));
    }

    // 3.
    velocity = note_velocity;

    // 4. Oscillator layer 1 starts its cycle from the top; the sub keeps its phase.
    restart_oscillator_layer(osc1, osc1_fm, cluster1, braids1);
    noise1.restart_sample();

    // 5. Plucked strings.
    const auto karplus = static_cast<std::uint8_t>(NoiseType::KarplusStrong);
    if (p.noise.type == karplus) {
        karplus1_l.excite(p.noise.karplus_freq);
        karplus1_r.excite(p.noise.karplus_freq);
    }
    if (p.noise2.type == karplus) {
        karplus2_l.excite(p.noise2.karplus_freq);
        karplus2_r.excite(p.noise2.karplus_freq);
    }

    // 6. Granular source tables, taken from each layer's macro oscillator.
    const auto granular = static_cast<std::uint8_t>(voice::SynthType::Granular);
    if (p.osc.synthesis_type == granular) rebuild_granular_source(granular1, braids1, p.osc);
    if (p.osc2.synthesis_type == granular) rebuild_granular_source(granular2, braids2, p.osc2);

    // 7, 8. Modulation sources.
    if (lfo1.retrigger) lfo1.restart();
    if (lfo2.retrigger) lfo2.restart();
    mod_env1.start();
    mod_env2.start();
    pitch_mod_phase1 = 0.f;
    pitch_mod_phase2 = 0.f;

    // 9, 10. The second layers.
    if (p.osc2.enable) {
        restart_oscillator_layer(osc2, osc2_fm, cluster2, braids2);
        osc2_env.start();
    }
    if (p.noise2.enable) {
        noise2.restart_sample();
        noise2_env.start();
    }

    // 11.
    pitch_mod_value1 = pitch_mod_draw(note_velocity, p.osc.freq);
    pitch_mod_value2 = pitch_mod_draw(note_velocity, p.osc2.freq);

    // 12. Time-based effects restart; delays, reverbs, widener and spectral
    // banks keep their tails.
    phaser_l.reset();
    phaser_r.reset();
    chorus_l.reset();
    chorus_r.reset();
    chorus_l.set_lfo_offset(0.f);
    chorus_r.set_lfo_offset(0.5f * std::numbers::pi_v<float>);

    // 13.
    osc1.frequency = p.osc.freq;
    osc1_fm.frequency = p.osc.freq * p.osc.fm_ratio;

    // 14, 15.
    amp_env.start();
    noise_env.start();
    pitch_env.start();
    if (p.osc.fm_amount > 0.001f) {
        fm_env.shape = EnvelopeShape::Exp;
        set_envelope(fm_env, MIN_TIME, std::max(p.osc.fm_decay / 1000.f, MIN_TIME), 0.f, 0.01f);
        fm_env.start();
    }

    // 16.
    if (p.click_type != static_cast<std::uint8_t>(ClickType::Off) && p.click_level > 0.001f) click.start();

    // 17. The next frame comes from a block that holds the new note.
    read_index = VOICE_BLOCK;
}

void Voice::choke(float seconds) {
    // A fall under way is already steeper than a new one from where it has
    // got to would be.
    if (choke_fall_.frames > 0.f || !sounding()) return;
    settings_current_ = false;
    choke_fall_.frames = std::max(seconds * sample_rate_, 1.f);
    choke_fall_.done = 0;
    // Frames rendered but not yet read come after the choking hit: they
    // take the fall as they are (+0 stays +0).
    const auto waiting = std::size_t(VOICE_BLOCK - std::min<std::uint64_t>(read_index, VOICE_BLOCK));
    if (!out_silent) {
        for (std::size_t t = 0; t < waiting; ++t) {
            const float gain = choke_gain(t);
            out_l[VOICE_BLOCK - waiting + t] *= gain;
            out_r[VOICE_BLOCK - waiting + t] *= gain;
        }
    }
    choke_fall_.done = waiting;
    // The sources keep their level, so the one gain makes the whole fall: a
    // straight line from the level at the hit, whatever the filter and the
    // effects did to the frames before it.
    for (Envelope* envelope : {&amp_env, &osc2_env, &noise_env, &noise2_env}) envelope->choke(0.f);
}

float Voice::choke_gain(std::uint64_t t) const {
    return std::max(1.f - float(t + 1) / choke_fall_.frames, 0.f);
}

void Voice::fade_choked_block(std::span<float, VOICE_BLOCK> left, std::span<float, VOICE_BLOCK> right) {
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
        const float gain = choke_gain(choke_fall_.done + i);
        left[i] *= gain;
        right[i] *= gain;
    }
}

void Voice::add_choked_click() {
    const VoiceParams& p = params;
    std::array<float, VOICE_BLOCK> left{}, right{};
    click.process(left, right, voice::choice<ClickType>(p.click_type, 5), p.click_duration, p.click_tune,
                  p.click_level);
    for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
        const float gain = choke_gain(choke_fall_.done + i);
        out_l[i] += gain * left[i];
        out_r[i] += gain * right[i];
    }
    choke_fall_.done += VOICE_BLOCK;
}

void Voice::end_choke() {
    settings_current_ = false;
    choke_fall_ = {};
    for (Envelope* envelope : {&amp_env, &osc2_env, &noise_env, &noise2_env}) envelope->reset();
    click.reset();
    clear_sound_before_sends();
}

void Voice::release() {
    settings_current_ = false;
    // A choked note is past its gate: its fall alone ends it.
    if (choke_fall_.frames == 0.f)
        for (Envelope* env : {&amp_env, &noise_env}) {
            env->release = GATE_RELEASE;
            env->set_times();
            env->enter_release(env->level / std::max(GATE_RELEASE * sample_rate_, 1.f));
        }
    for (Envelope* env : {&pitch_env, &mod_env1, &mod_env2})
        env->enter_release(env->level / std::max(env->release * sample_rate_, 1.f));
}

}  // namespace varek
