// The modulation stage at the start of an active block: the four sources,
// the 60-slot matrix and the modulated amplitude-envelope times. Audio thread.

#include <algorithm>
#include <cmath>

#include "engine/voice/mod_buffers.h"
#include "engine/voice/mod_sources.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_choices.h"

namespace varek {

namespace {

constexpr float MOD_ENV_MIN_TIME = 0.001f;
constexpr float REVERSE_FALL = 0.005f;

// Attack times 0.01..500 ms and decay times 5..10000 ms map onto 0..1 on a
// log scale, so one unit of modulation sweeps the whole range.
constexpr float ATTACK_LOG_MIN = -4.6051702f;  // ln 0.01
constexpr float ATTACK_LOG_SPAN = 10.819778f;  // ln 500 - ln 0.01
constexpr float DECAY_LOG_MIN = 1.609438f;     // ln 5
constexpr float DECAY_LOG_SPAN = 7.6009026f;   // ln 10000 - ln 5

float modulated_attack_ms(float attack_ms, float offset) {
    float n = (std::log(std::clamp(attack_ms, 0.01f, 500.f)) - ATTACK_LOG_MIN) / ATTACK_LOG_SPAN + offset;
    n = std::clamp(n, 0.f, 1.f);
    return std::exp(n * ATTACK_LOG_SPAN + ATTACK_LOG_MIN);
}

float modulated_decay_ms(float decay_ms, float offset) {
    float n = (std::log(std::clamp(decay_ms, 5.f, 10000.f)) - DECAY_LOG_MIN) / DECAY_LOG_SPAN + offset;
    n = std::clamp(n, 0.f, 1.f);
    return std::exp(DECAY_LOG_MIN + DECAY_LOG_SPAN * n);
}

void set_amplitude_times(Envelope& env, float attack_s, float decay_s) {
    env.attack = std::max(attack_s, MOD_ENV_MIN_TIME);
    env.decay = std::max(decay_s, MOD_ENV_MIN_TIME);
    env.sustain = std::clamp(env.sustain, 0.f, 1.f);
    env.set_times();
}

void prepare_lfo(Lfo& lfo, const LfoVoiceParams& p, float tempo) {
    lfo.rate = p.sync_enabled ? lfo_sync_rate(tempo, voice::choice<SyncDivision>(p.sync_div, 11)) : p.rate;
    lfo.wave = voice::choice<LfoWave>(p.wave, 5);
    lfo.polarity = voice::choice<LfoPolarity>(p.polarity, 3);
    lfo.retrigger = p.retrig;
    lfo.depth = 1.f;
}

// The block's starting values of the per-sample targets, from the record and
// the note's mutation.
void fill_start_lanes(ModBuffers& m, const VoiceParams& p, const Mutation& mutation) {
    m.pitch.begin(0.f);
    m.osc2_pitch.begin(0.f);
    m.pwm.begin(p.osc.pwm);
    m.sync.begin(p.osc.sync);
    m.fm_amount.begin(p.osc.fm_amount);
    m.osc2_pwm.begin(p.osc2.pwm);
    m.osc2_sync.begin(p.osc2.sync);
    m.osc2_fm_amount.begin(p.osc2.fm_amount);
    m.osc2_fm_ratio.begin(p.osc2.fm_ratio);
    m.timbre.begin(p.osc.timbre);
    m.color.begin(p.osc.color);
    m.osc2_timbre.begin(p.osc2.timbre);
    m.osc2_color.begin(p.osc2.color);
    m.mix.begin(std::clamp(p.mix + mutation.noise, 0.f, 1.f));
    m.osc_layer_mix.begin(std::clamp(p.osc_layer_mix, 0.f, 1.f));
    m.noise_layer_mix.begin(std::clamp(p.noise_layer_mix, 0.f, 1.f));
    m.noise_filter.begin(p.noise.filter_freq * mutation.cutoff);
    m.noise2_filter.begin(p.noise2.filter_freq * mutation.cutoff);
    m.cutoff.begin(p.filter.cutoff * mutation.cutoff);
    m.resonance.begin(p.filter.res);
    m.drive.begin(p.filter.drive);
    m.level.begin(std::pow(10.f, p.level / 20.f));
    m.pan.begin(p.pan);
    m.metal_tune.begin(p.noise.metal_tune);
    m.metal_feedback.begin(p.noise.metal_feedback);
    m.metal_damp.begin(p.noise.metal_damp);
    m.noise2_metal_tune.begin(p.noise2.metal_tune);
    m.noise2_metal_feedback.begin(p.noise2.metal_feedback);
    m.noise2_metal_damp.begin(p.noise2.metal_damp);
    m.noise2_sample_pitch.begin(p.noise2.sample_pitch);
}

}  // namespace

void fill_start_scalars(ModScalars& m, const VoiceParams& p) {
    m.sub_level = p.osc.sub_level;
    m.noise_filter_q = p.noise.filter_q;
    m.noise2_filter_q = p.noise2.filter_q;
    m.osc_attack = m.osc_decay = m.osc2_attack = m.osc2_decay = 0.f;
    m.noise_attack = m.noise_decay = m.noise2_attack = m.noise2_decay = 0.f;
    m.morph = 0.f;
    m.comp_thresh = p.comp_thresh;
    m.comp_ratio = p.comp_ratio;
    m.trans_attack = p.trans_attack;
    m.trans_sustain = p.trans_sustain;
    m.distort = p.fx.distort;
    m.bit_crush = p.fx.bit_crush;
    m.freq_shift = p.fx.freq_shift;
    m.freq_shift_mix = p.fx.freq_shift_mix;
    m.ring_mod_freq = p.fx.ring_mod_freq;
    m.ring_mod_mix = p.fx.ring_mod_mix;
    m.widener = p.fx.widener_amt;
    m.wavefold = p.fx.wavefold_amt;
    m.eq_low_gain = p.fx.eq_low_gain;
    m.eq_mid_gain = p.fx.eq_mid_gain;
    m.eq_mid_freq = p.fx.eq_mid_freq;
    m.eq_high_gain = p.fx.eq_high_gain;
    m.delay_time = p.fx.delay_time;
    m.delay_feedback = p.fx.delay_feedback;
    m.delay_send = p.fx.delay_send;
    m.reverb_size = p.fx.reverb_size;
    m.reverb_decay = p.fx.reverb_decay;
    m.reverb_damp = p.fx.reverb_damp;
    m.reverb_pinch = p.fx.reverb_pinch;
    m.reverb_squeeze = p.fx.reverb_squeeze;
    m.reverb_send = p.fx.reverb_send;
    m.phaser_rate = p.fx.phaser_rate;
    m.phaser_depth = p.fx.phaser_depth;
    m.phaser_feedback = p.fx.phaser_feedback;
    m.phaser_mix = p.fx.phaser_mix;
    m.chorus_rate = p.fx.chorus_rate;
    m.chorus_depth = p.fx.chorus_depth;
    m.chorus_mix = p.fx.chorus_mix;
}

namespace {

struct ActiveSlot {
    std::uint8_t destination;
    float amount;
    const float* source;
};

}  // namespace

void Voice::run_modulation(ModBuffers& mod, ModSourceBlocks& sources) {
    const VoiceParams& p = params;

    // The slots that do something, in matrix order (LFO 1, LFO 2, envelope
    // 1, envelope 2; slots 1..15 each). Empty slots cost nothing from here on.
    std::array<ActiveSlot, 4 * VOICE_MOD_SLOTS> active;
    std::size_t count = 0;
    bool lfo_used[2] = {false, false};
    auto collect = [&](const VoiceModSlots& slots, const float* source, bool* used) {
        for (const VoiceModSlot& s : slots) {
            if (s.dest == 0 || s.amount == 0.f) continue;
            active[count++] = {s.dest, s.amount, source};
            if (used) *used = true;
        }
    };
    collect(p.lfo1.slots, sources.lfo1.data(), &lfo_used[0]);
    collect(p.lfo2.slots, sources.lfo2.data(), &lfo_used[1]);
    collect(p.me1.slots, sources.me1.data(), nullptr);
    collect(p.me2.slots, sources.me2.data(), nullptr);

    // Sources. An LFO that no slot reads only moves its phase on.
    prepare_lfo(lfo1, p.lfo1, tempo);
    prepare_lfo(lfo2, p.lfo2, tempo);
    lfo_used[0] ? lfo1.process(sources.lfo1) : lfo1.advance(VOICE_BLOCK);
    lfo_used[1] ? lfo2.process(sources.lfo2) : lfo2.advance(VOICE_BLOCK);
    Envelope* const envelopes[] = {&mod_env1, &mod_env2};
    float* const levels[] = {sources.me1.data(), sources.me2.data()};
    Envelope::process_together(envelopes, levels, VOICE_BLOCK);

    fill_start_lanes(mod, p, mutation);
    fill_start_scalars(mod, p);

    // A per-sample target's value at a sample depends only on that sample,
    // so each slot can run over the whole block in turn (slots on the same
    // target still act in matrix order). Block scalars stay sample by sample:
    // those that take every sample's contribution clamp in between.
    // Scalars that take every sample's contribution come first in the list,
    // the ones read at the block's ends after them (different targets, so
    // the split keeps the result).
    std::array<ActiveSlot, 4 * VOICE_MOD_SLOTS> ends;
    std::size_t every_count = 0;
    std::size_t ends_count = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const ActiveSlot& slot = active[k];
        if (apply_lane_modulation(mod, slot.destination, slot.amount,
                                  std::span<const float, VOICE_BLOCK>(slot.source, VOICE_BLOCK)))
            continue;
        if (modulates_every_sample(slot.destination))
            active[every_count++] = slot;
        else
            ends[ends_count++] = slot;
    }
    const auto apply_at = [&](const std::array<ActiveSlot, 4 * VOICE_MOD_SLOTS>& slots, std::size_t n,
                              std::size_t i) {
        for (std::size_t k = 0; k < n; ++k)
            apply_modulation(mod, i, slots[k].destination, slots[k].amount, slots[k].source[i]);
    };
    for (std::size_t i = 0; every_count > 0 && i < VOICE_BLOCK; ++i) apply_at(active, every_count, i);
    apply_at(ends, ends_count, 0);
    apply_at(ends, ends_count, VOICE_BLOCK - 1);
}

float Voice::ModulatedTime::get(float time_ms, float offset, float (*map)(float, float)) {
    if (time_ms != input || offset != this->offset) {
        input = time_ms;
        this->offset = offset;
        output = map(time_ms, offset) / 1000.f;
    }
    return output;
}

void Voice::apply_envelope_times(const ModBuffers& mod) {
    const VoiceParams& p = params;
    ModulatedTimes& t = modulated_times_;
    const float osc_attack = t.osc_attack.get(p.osc.attack, mod.osc_attack, modulated_attack_ms);
    const float osc_decay = t.osc_decay.get(p.osc.decay, mod.osc_decay, modulated_decay_ms);
    const float noise_attack = t.noise_attack.get(p.noise.attack, mod.noise_attack, modulated_attack_ms);
    const float noise_decay = t.noise_decay.get(p.noise.decay, mod.noise_decay, modulated_decay_ms);
    const float osc2_attack = t.osc2_attack.get(p.osc2.attack, mod.osc2_attack, modulated_attack_ms);
    const float osc2_decay = t.osc2_decay.get(p.osc2.decay, mod.osc2_decay, modulated_decay_ms);
    const float noise2_attack = t.noise2_attack.get(p.noise2.attack, mod.noise2_attack, modulated_attack_ms);
    const float noise2_decay = t.noise2_decay.get(p.noise2.decay, mod.noise2_decay, modulated_decay_ms);
    if (reverse) {
        // A reversed note keeps its shape: it swells over the (modulated)
        // decay time and stops within 5 ms.
        set_amplitude_times(amp_env, gate_factor * osc_decay, REVERSE_FALL);
        set_amplitude_times(noise_env, gate_factor * noise_decay, REVERSE_FALL);
        set_amplitude_times(osc2_env, gate_factor * osc2_decay, REVERSE_FALL);
        set_amplitude_times(noise2_env, gate_factor * noise2_decay, REVERSE_FALL);
        return;
    }
    set_amplitude_times(amp_env, osc_attack, gate_factor * mutation.decay * osc_decay);
    set_amplitude_times(noise_env, noise_attack, gate_factor * noise_decay);
    set_amplitude_times(osc2_env, osc2_attack, gate_factor * mutation.decay * osc2_decay);
    set_amplitude_times(noise2_env, noise2_attack, gate_factor * noise2_decay);
}

}  // namespace varek
