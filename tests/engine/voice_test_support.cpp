/*
 * Builds voices and drives them through the steps the engine uses, so tests can compare their
 * output sample by sample. make_voice applies the record as a step after construction, and hit
 * writes the per-trigger fields before it calls trigger. pull and frames_until_silent share the
 * voice's own read index and render a new block whenever it reaches VOICE_BLOCK, so a test can mix
 * pulls and hits at any frame. random_voice_params fills a record from a SeededRandom in a fixed
 * order of draws, so one seed gives one record.
 */
#include "engine/voice_test_support.h"

namespace varek::test {

// The record goes through apply_params rather than the constructor, the same path a new record
// takes on a running voice, so whatever apply_params derives from it is in place before the voice
// is returned.
std::unique_ptr<Voice> make_voice(float rate, const VoiceParams& record) {
    auto v = std::make_unique<Voice>(rate);
    v->apply_params(record);
    return v;
}

// Reverse, the sample overrides and the hit morph are cleared on every hit, so nothing a previous
// hit or a test left on the voice carries over. A test that wants a reversed note sets reverse and
// calls trigger itself, since this would undo it. trigger_velocity is written apart from the
// velocity passed to trigger.
void hit(Voice& v, const Hit& h) {
    v.pitch_ratio = h.pitch_ratio;
    v.pan_offset = h.pan;
    v.reverse = false;
    v.sample_start_override.reset();
    v.sample_end_override.reset();
    v.trigger_velocity = h.velocity;
    v.hit_morph.reset();
    v.trigger(h.velocity, h.mutation, h.gate);
}

// A block is rendered only once the index has run past the last frame. A voice whose index stands
// at VOICE_BLOCK, as after a trigger, renders before its first frame. With 64-frame blocks,
// reading 4096 frames from there renders 64 blocks.
Frames pull(Voice& v, std::size_t count) {
    Frames f;
    f.left.reserve(count);
    f.right.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        if (v.read_index >= VOICE_BLOCK) {
            v.render_block();
            v.read_index = 0;
        }
        f.left.push_back(v.out_l[v.read_index]);
        f.right.push_back(v.out_r[v.read_index]);
        ++v.read_index;
    }
    return f;
}

// Each call builds its own voice, so two calls with the same record and hit give the same frames,
// which is what a comparison against a fresh voice relies on.
Frames play(const VoiceParams& record, std::size_t count, const Hit& h, float rate) {
    auto v = make_voice(rate, record);
    hit(*v, h);
    return pull(*v, count);
}

// sounding() is checked after any render and before the index moves on, so the result is the
// number of frames read before the first one at which the voice no longer sounds. It is 0 if the
// voice is silent from the start and limit if it still sounds after limit frames.
std::size_t frames_until_silent(Voice& v, std::size_t limit) {
    for (std::size_t n = 0; n < limit; ++n) {
        if (v.read_index >= VOICE_BLOCK) {
            v.render_block();
            v.read_index = 0;
        }
        if (!v.sounding()) return n;
        ++v.read_index;
    }
    return limit;
}

namespace {

// About three slots in ten get a destination from 1 to 108 and the rest get 0. Every slot gets an
// amount in [-1, 1], including those left at 0.
void draw_slots(VoiceModSlots& slots, SeededRandom& r) {
    for (VoiceModSlot& s : slots) {
        s.dest = r.chance(0.3) ? std::uint8_t(r.uniform_int(1, 108)) : 0;
        s.amount = r.uniform(-1.f, 1.f);
    }
}

// Draws an index below count, so pick(r, 5) gives one of the five values 0 to 4. count must be at
// least 1.
std::uint8_t pick(SeededRandom& r, int count) {
    return std::uint8_t(r.uniform_int(0, count - 1));
}

// Only the second oscillator draws enable and level, and its sub level is always 0.
void draw_osc(OscVoiceParams& o, SeededRandom& r, bool second) {
    if (second) {
        o.enable = r.chance(0.5);
        o.level = r.uniform(0.f, 1.f);
    }
    o.freq = r.uniform(10.f, 15000.f);
    o.attack = r.uniform(0.01f, 500.f);
    o.decay = r.uniform(5.f, 10000.f);
    o.pwm = r.uniform(0.01f, 0.99f);
    o.sync = r.uniform(1.f, 16.f);
    o.sub_level = second ? 0.f : r.uniform(0.f, 1.f);
    o.fm_amount = r.uniform(0.f, 100.f);
    o.fm_ratio = r.uniform(0.1f, 10.f);
    o.pitch_mod_amt = r.uniform(-48.f, 48.f);
    o.pitch_mod_rate = r.uniform(0.1f, 100.f);
    o.cluster_spread = r.uniform(0.f, 1.f);
    o.pitch_curve = r.uniform(0.f, 1.f);
    o.pitch_hold = r.uniform(0.f, 50.f);
    o.fm_decay = r.uniform(1.f, 500.f);
    o.timbre = r.uniform(0.f, 1.f);
    o.color = r.uniform(0.f, 1.f);
    o.gran_grain_size = r.uniform(1.f, 500.f);
    o.gran_scatter = r.uniform(0.f, 1.f);
    o.gran_density = r.uniform(0.5f, 200.f);
    o.gran_pitch = r.uniform(0.25f, 4.f);
    o.cluster_count = std::uint8_t(r.uniform_int(2, 6));
    o.braids_wave = pick(r, 27);
    o.synthesis_type = pick(r, 6);
    o.wave = pick(r, 5);
    o.pitch_mod_mode = pick(r, 3);
    o.cluster_ratios = pick(r, 3);
    o.cluster_wave = pick(r, 2);
    o.sub_bypass = r.chance(0.5);
}

// As with the oscillators, only the second noise layer draws enable and level.
void draw_noise(NoiseVoiceParams& n, SeededRandom& r, bool second) {
    if (second) {
        n.enable = r.chance(0.5);
        n.level = r.uniform(0.f, 1.f);
    }
    n.attack = r.uniform(0.01f, 500.f);
    n.decay = r.uniform(5.f, 10000.f);
    n.filter_freq = r.uniform(20.f, 20000.f);
    n.filter_q = r.uniform(0.5f, 30.f);
    n.metal_tune = r.uniform(100.f, 16000.f);
    n.metal_feedback = r.uniform(0.f, 0.99f);
    n.metal_damp = r.uniform(0.f, 1.f);
    n.sample_pitch = r.uniform(-24.f, 24.f);
    n.sample_start = r.uniform(0.f, 100.f);
    n.sample_length = r.uniform(0.f, 100.f);
    n.wire_mix = r.uniform(0.f, 1.f);
    n.wire_tune = r.uniform(50.f, 5000.f);
    n.wire_tension = r.uniform(0.f, 0.98f);
    n.wire_damping = r.uniform(0.f, 0.99f);
    n.noise_color = r.uniform(0.f, 100.f);
    n.karplus_freq = r.uniform(20.f, 2000.f);
    n.karplus_decay = r.uniform(0.8f, 0.9999f);
    n.karplus_damp = r.uniform(0.f, 1.f);
    n.filter_model = pick(r, 12);
    n.filter_mode = pick(r, 9);
    n.type = pick(r, 7);
    n.env_mode = pick(r, 3);
    n.stereo = r.chance(0.5);
}

// reverb_freeze comes out true about half the time, and a frozen reverb makes voice_tail_seconds
// infinite, so many drawn records report an endless tail.
void draw_fx(FxVoiceParams& f, SeededRandom& r) {
    f.distort = r.uniform(0.f, 100.f);
    f.bit_crush = r.uniform(0.f, 100.f);
    f.bit_crush_mix = r.uniform(0.f, 1.f);
    f.bit_crush_dither = r.uniform(0.f, 1.f);
    f.ring_mod_freq = r.uniform(20.f, 8000.f);
    f.ring_mod_mix = r.uniform(0.f, 1.f);
    f.ring_mod_stereo = r.uniform(0.f, 1.f);
    f.widener_amt = r.uniform(0.f, 1.f);
    f.wavefold_amt = r.uniform(0.f, 1.f);
    f.freq_shift = r.uniform(-1000.f, 1000.f);
    f.freq_shift_mix = r.uniform(0.f, 1.f);
    f.delay_send = r.uniform(0.f, 1.f);
    f.delay_time = r.uniform(1.f, 2000.f);
    f.delay_feedback = r.uniform(0.f, 0.95f);
    f.reverb_send = r.uniform(0.f, 1.f);
    f.reverb_size = r.uniform(1.f, 100.f);
    f.reverb_decay = r.uniform(1.f, 100.f);
    f.reverb_damp = r.uniform(0.f, 100.f);
    f.reverb_pinch = r.uniform(0.f, 100.f);
    f.reverb_squeeze = r.uniform(0.f, 100.f);
    f.reverb_freeze = r.chance(0.5);
    f.reverb_mode = pick(r, 2);
    f.spectral_send = r.uniform(0.f, 1.f);
    f.spectral_gate = r.uniform(0.f, 1.f);
    f.spectral_tilt = r.uniform(-1.f, 1.f);
    f.spectral_morph = r.uniform(0.f, 1.f);
    f.spectral_smooth = r.uniform(0.f, 200.f);
    f.spectral_freeze = r.chance(0.5);
    f.phaser_rate = r.uniform(0.01f, 10.f);
    f.phaser_depth = r.uniform(0.f, 1.f);
    f.phaser_feedback = r.uniform(0.f, 0.9f);
    f.phaser_mix = r.uniform(0.f, 1.f);
    f.chorus_rate = r.uniform(0.1f, 10.f);
    f.chorus_depth = r.uniform(0.f, 1.f);
    f.chorus_mix = r.uniform(0.f, 1.f);
    f.chorus_bass_mode = r.chance(0.5);
    f.eq_low_freq = r.uniform(20.f, 800.f);
    f.eq_low_gain = r.uniform(-24.f, 24.f);
    f.eq_mid_freq = r.uniform(200.f, 5000.f);
    f.eq_mid_gain = r.uniform(-24.f, 24.f);
    f.eq_high_freq = r.uniform(2000.f, 20000.f);
    f.eq_high_gain = r.uniform(-24.f, 24.f);
    f.distort_algo = pick(r, 8);
    f.ring_mod_wave = pick(r, 5);
}

// The slots are drawn first, so adding or removing a slot shifts every later draw for the same
// seed.
void draw_lfo(LfoVoiceParams& l, SeededRandom& r) {
    draw_slots(l.slots, r);
    l.rate = r.uniform(0.1f, 50.f);
    l.sync_div = pick(r, 11);
    l.wave = pick(r, 5);
    l.polarity = pick(r, 3);
    l.retrig = r.chance(0.5);
    l.sync_enabled = r.chance(0.5);
}

void draw_mod_env(ModEnvVoiceParams& e, SeededRandom& r) {
    draw_slots(e.slots, r);
    e.attack = r.uniform(0.f, 10.f);
    e.decay = r.uniform(0.f, 10.f);
    e.sustain = r.uniform(0.f, 1.f);
    e.release = r.uniform(0.f, 10.f);
    e.curve = pick(r, 3);
    e.retrig = r.chance(0.5);
}

}  // namespace

// Starts from a default record, so any field not drawn here keeps its default. The order of the
// calls below fixes which random numbers land in which field. Reordering them changes every record
// drawn for a given seed.
VoiceParams random_voice_params(SeededRandom& r) {
    VoiceParams p;
    p.level = r.uniform(-60.f, 6.f);
    p.pan = r.uniform(-1.f, 1.f);
    p.mix = r.uniform(0.f, 1.f);
    p.osc_layer_mix = r.uniform(0.f, 1.f);
    p.noise_layer_mix = r.uniform(0.f, 1.f);
    p.vel_osc = r.uniform(0.f, 1.f);
    p.vel_noise = r.uniform(0.f, 1.f);
    p.vel_mod = r.uniform(0.f, 1.f);
    p.trans_attack = r.uniform(-1.f, 1.f);
    p.trans_sustain = r.uniform(-1.f, 1.f);
    p.comp_thresh = r.uniform(-60.f, 0.f);
    p.comp_ratio = r.uniform(1.f, 20.f);
    p.click_level = r.uniform(0.f, 1.f);
    p.click_tune = r.uniform(1000.f, 10000.f);
    p.click_duration = r.uniform(0.5f, 10.f);
    p.feedback_amount = r.uniform(0.f, 1.f);
    p.filter.cutoff = r.uniform(20.f, 20000.f);
    p.filter.res = r.uniform(0.f, 1.f);
    p.filter.drive = r.uniform(0.f, 24.f);
    p.filter.model = pick(r, 12);
    p.filter.mode = pick(r, 9);
    p.filter.drive_type = pick(r, 3);
    draw_osc(p.osc, r, false);
    draw_osc(p.osc2, r, true);
    draw_lfo(p.lfo1, r);
    draw_lfo(p.lfo2, r);
    draw_noise(p.noise, r, false);
    draw_noise(p.noise2, r, true);
    draw_fx(p.fx, r);
    draw_mod_env(p.me1, r);
    draw_mod_env(p.me2, r);
    p.sc_source = pick(r, 9);
    p.choke_group = pick(r, 5);
    p.click_type = pick(r, 5);
    p.sat_topology = pick(r, 4);
    p.hat_mode = pick(r, 4);
    p.osc_ring_mod = r.chance(0.5);
    return p;
}

}  // namespace varek::test
