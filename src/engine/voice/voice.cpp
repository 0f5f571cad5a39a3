/*
 * Builds and runs the upkeep of one drum voice: every oscillator, filter, effect and envelope,
 * most of them as left/right pairs. The constructor gives each unit the sample rate, then
 * allocate_memory gives the kinds of unit named in a VoiceMemorySet their large buffers, and
 * memory() reports which kinds hold them. set_sample_rate first makes both sides of every shared
 * pair hold real state, then retunes them all. silence and clear_sound_before_sends reset state.
 * tail_seconds and sounding answer how long the voice may still ring and whether its envelopes
 * still run.
 */
#include "engine/voice/voice.h"

#include <cmath>
#include <numbers>

#include "dsp/braids_osc/wavetable_bank.h"
#include "engine/voice/voice_tail.h"

namespace varek {

// Units whose constructor takes the rate get it here. The others get it through set_sample_rate in
// the body. Buffers are only allocated at the end, by allocate_memory.
Voice::Voice(float sample_rate, VoiceMemorySet memory)
    : osc1(sample_rate),
      osc1_sub(sample_rate),
      osc1_fm(sample_rate),
      osc2(sample_rate),
      osc2_fm(sample_rate),
      noise1(sample_rate),
      noise2(sample_rate),
      karplus1_l(sample_rate),
      karplus1_r(sample_rate),
      karplus2_l(sample_rate),
      karplus2_r(sample_rate),
      wire1(sample_rate),
      wire2(sample_rate),
      click(sample_rate),
      noise1_filter_l(sample_rate),
      noise1_filter_r(sample_rate),
      noise2_filter_l(sample_rate),
      noise2_filter_r(sample_rate),
      filter_l(sample_rate),
      filter_r(sample_rate),
      crusher_l(0xDEADBEEFu, 0xCAFEBABEu),
      crusher_r(0x1A2B3C4Du, 0x5E6F7A8Bu),
      phaser_l(0.f),
      phaser_r(std::numbers::pi_v<float>),
      comp_l(sample_rate),
      comp_r(sample_rate),
      reverb_l(0),
      reverb_r(1),
      reverb_b_l(0),
      reverb_b_r(1),
      spectral_l(sample_rate),
      spectral_r(sample_rate),
      amp_env(sample_rate),
      osc2_env(sample_rate),
      noise_env(sample_rate),
      noise2_env(sample_rate),
      pitch_env(sample_rate),
      fm_env(sample_rate),
      mod_env1(sample_rate),
      mod_env2(sample_rate),
      sample_rate_(sample_rate) {
    // The macro oscillators build the shared wavetable bank on first use;
    // touching it here keeps that one-time work out of the audio thread.
    (void)wavetable_bank();

    // These units have no constructor taking a rate, so each gets it through set_sample_rate, one
    // after the other.
    for (ClusterOscillator* c : {&cluster1, &cluster2}) c->set_sample_rate(sample_rate);
    for (GranularOscillator* g : {&granular1, &granular2}) g->set_sample_rate(sample_rate);
    for (TransientShaper* t : {&transient_l, &transient_r}) t->set_sample_rate(sample_rate);
    for (RingModulator* r : {&ring_l, &ring_r}) r->set_sample_rate(sample_rate);
    for (FrequencyShifter* f : {&freq_shift_l, &freq_shift_r}) f->set_sample_rate(sample_rate);
    for (Biquad* b : {&eq_low_l, &eq_mid_l, &eq_high_l, &eq_low_r, &eq_mid_r, &eq_high_r})
        b->set_sample_rate(sample_rate);
    for (Phaser* p : {&phaser_l, &phaser_r}) p->set_sample_rate(sample_rate);
    for (Chorus* c : {&chorus_l, &chorus_r}) c->set_sample_rate(sample_rate);
    widener.set_sample_rate(sample_rate);
    for (Delay* d : {&delay_l, &delay_r}) d->set_sample_rate(sample_rate);
    for (FdnReverb* r : {&reverb_l, &reverb_r}) r->set_sample_rate(sample_rate);
    for (CombReverb* r : {&reverb_b_l, &reverb_b_r}) r->set_sample_rate(sample_rate);
    for (Lfo* l : {&lfo1, &lfo2}) l->set_sample_rate(sample_rate);
    for (Distortion* d : {&distortion_l, &distortion_r}) d->set_sample_rate(sample_rate);
    // Runs after every unit has its rate. It only adds buffers for the kinds in `memory`.
    allocate_memory(memory);
}

// Allocates only; nothing here frees a buffer. Each kind of memory covers both sides of its pair,
// or the single unit (widener, noise generators, wires). For example, a set holding Delay and
// Chorus allocates delay_l, delay_r, chorus_l and chorus_r and nothing else.
void Voice::allocate_memory(VoiceMemorySet memory) {
    if (holds(memory, VoiceMemory::Delay))
        for (Delay* d : {&delay_l, &delay_r}) d->allocate_line();
    if (holds(memory, VoiceMemory::TinCanReverb))
        for (FdnReverb* r : {&reverb_l, &reverb_r}) r->allocate_memory();
    if (holds(memory, VoiceMemory::HallReverb))
        for (CombReverb* r : {&reverb_b_l, &reverb_b_r}) r->allocate_memory();
    // One memory kind fills the comb lines of both filters of a pair, or neither of them.
    const auto combs = [&](VoiceMemory kind, AdvancedFilter& left, AdvancedFilter& right) {
        if (!holds(memory, kind)) return;
        left.allocate_comb_line();
        right.allocate_comb_line();
    };
    combs(VoiceMemory::FilterComb, filter_l, filter_r);
    combs(VoiceMemory::Noise1FilterComb, noise1_filter_l, noise1_filter_r);
    combs(VoiceMemory::Noise2FilterComb, noise2_filter_l, noise2_filter_r);
    if (holds(memory, VoiceMemory::Chorus))
        for (Chorus* c : {&chorus_l, &chorus_r}) c->allocate_line();
    if (holds(memory, VoiceMemory::Widener)) widener.allocate_line();
    if (holds(memory, VoiceMemory::Noise1Metal)) noise1.allocate_metal_lines();
    if (holds(memory, VoiceMemory::Noise2Metal)) noise2.allocate_metal_lines();
    // As with the combs, one kind allocates both strings of a side pair together.
    const auto strings = [&](VoiceMemory kind, KarplusString& left, KarplusString& right) {
        if (!holds(memory, kind)) return;
        left.allocate_line();
        right.allocate_line();
    };
    strings(VoiceMemory::Noise1Strings, karplus1_l, karplus1_r);
    strings(VoiceMemory::Noise2Strings, karplus2_l, karplus2_r);
    if (holds(memory, VoiceMemory::Noise1Wires)) wire1.allocate_lines();
    if (holds(memory, VoiceMemory::Noise2Wires)) wire2.allocate_lines();
}

// Reads only the left unit of each pair. This is sound because allocate_memory always fills both
// sides together. The result is the set that would rebuild the same buffers, for example Delay
// plus Chorus when only delay_l and chorus_l hold lines.
VoiceMemorySet Voice::memory() const {
    VoiceMemorySet held = NO_VOICE_MEMORY;
    if (delay_l.has_line()) held = with(held, VoiceMemory::Delay);
    if (reverb_l.has_memory()) held = with(held, VoiceMemory::TinCanReverb);
    if (reverb_b_l.has_memory()) held = with(held, VoiceMemory::HallReverb);
    if (filter_l.has_comb_line()) held = with(held, VoiceMemory::FilterComb);
    if (noise1_filter_l.has_comb_line()) held = with(held, VoiceMemory::Noise1FilterComb);
    if (noise2_filter_l.has_comb_line()) held = with(held, VoiceMemory::Noise2FilterComb);
    if (chorus_l.has_line()) held = with(held, VoiceMemory::Chorus);
    if (widener.has_line()) held = with(held, VoiceMemory::Widener);
    if (noise1.has_metal_lines()) held = with(held, VoiceMemory::Noise1Metal);
    if (noise2.has_metal_lines()) held = with(held, VoiceMemory::Noise2Metal);
    if (karplus1_l.has_line()) held = with(held, VoiceMemory::Noise1Strings);
    if (karplus2_l.has_line()) held = with(held, VoiceMemory::Noise2Strings);
    if (wire1.has_lines()) held = with(held, VoiceMemory::Noise1Wires);
    if (wire2.has_lines()) held = with(held, VoiceMemory::Noise2Wires);
    return held;
}

// For each pair flagged in shared_, copies the left unit into the stale right one, so both sides
// hold the state the left one stands for. The flags stay set: after the copy the two sides are
// equal, which is what sharing means.
void Voice::unshare_sides() {
    // Same-sized units: the copies do not allocate.
    const auto take_over = [](auto& left, auto& right, bool shared) {
        if (shared) right = left;
    };
    take_over(noise1_filter_l, noise1_filter_r, shared_.noise1_filter);
    take_over(noise2_filter_l, noise2_filter_r, shared_.noise2_filter);
    take_over(filter_l, filter_r, shared_.filter);
    take_over(transient_l, transient_r, shared_.transient);
    take_over(ring_l, ring_r, shared_.ring);
    take_over(freq_shift_l, freq_shift_r, shared_.freq_shift);
    take_over(distortion_l, distortion_r, shared_.distortion);
    take_over(wavefolder_l, wavefolder_r, shared_.wavefolder);
    take_over(eq_low_l, eq_low_r, shared_.eq_low);
    take_over(eq_mid_l, eq_mid_r, shared_.eq_mid);
    take_over(eq_high_l, eq_high_r, shared_.eq_high);
    take_over(comp_l, comp_r, shared_.comp);
    take_over(delay_l, delay_r, shared_.delay);
    take_over(spectral_l, spectral_r, shared_.spectral);
}

void Voice::set_sample_rate(float rate) {
    // Clears settings_current_ and sets params_moved_, as a rate change affects values that depend
    // on the rate.
    settings_current_ = false;
    params_moved_ = true;
    // Both sides of every pair hold real state from here on, so each takes
    // the new rate from where it really stands.
    unshare_sides();
    sample_rate_ = rate;
    for (Oscillator* o : {&osc1, &osc1_fm}) o->set_sample_rate(rate);
    amp_env.set_sample_rate(rate);
    pitch_env.set_sample_rate(rate);
    noise1.set_sample_rate(rate);
    noise_env.set_sample_rate(rate);
    osc2.set_sample_rate(rate);
    osc2_env.set_sample_rate(rate);
    noise2.set_sample_rate(rate);
    noise2_env.set_sample_rate(rate);

    // Only the filters get a rate of at least 1. A rate of 0 reaches them as 1, while every other
    // unit gets `rate` unchanged.
    const float filter_rate = std::max(rate, 1.f);
    for (AdvancedFilter* f :
         {&noise2_filter_l, &noise2_filter_r, &noise1_filter_l, &filter_l, &noise1_filter_r, &filter_r})
        f->set_sample_rate(filter_rate);

    // Each side's delay, EQ, phaser, chorus, reverb, shifter and crusher.
    for (Delay* d : {&delay_l, &delay_r}) d->set_sample_rate(rate);
    // Each EQ band recomputes its coefficients as soon as it has the new rate, rather than waiting
    // for the next change of its settings.
    for (Biquad* b : {&eq_low_l, &eq_mid_l, &eq_high_l, &eq_low_r, &eq_mid_r, &eq_high_r}) {
        b->set_sample_rate(rate);
        b->update_coefficients();
    }
    for (Phaser* p : {&phaser_l, &phaser_r}) p->set_sample_rate(rate);
    for (Chorus* c : {&chorus_l, &chorus_r}) c->set_sample_rate(rate);
    for (FdnReverb* r : {&reverb_l, &reverb_r}) r->set_sample_rate(rate);
    for (FrequencyShifter* f : {&freq_shift_l, &freq_shift_r}) f->set_sample_rate(rate);
    for (Distortion* d : {&distortion_l, &distortion_r}) d->set_sample_rate(rate);

    // The ring modulators' smoothers follow only a positive rate that moved.
    for (RingModulator* r : {&ring_l, &ring_r}) r->set_sample_rate(rate);
    widener.set_sample_rate(rate);
    for (Lfo* l : {&lfo1, &lfo2}) l->set_sample_rate(rate);
    for (TransientShaper* t : {&transient_l, &transient_r}) t->set_sample_rate(rate);
    for (ChannelCompressor* c : {&comp_l, &comp_r}) c->set_sample_rate(rate);
    mod_env1.set_sample_rate(rate);
    mod_env2.set_sample_rate(rate);
    for (CombReverb* r : {&reverb_b_l, &reverb_b_r}) r->set_sample_rate(rate);
    for (GranularOscillator* g : {&granular1, &granular2}) g->set_sample_rate(rate);
    for (KarplusString* k : {&karplus1_l, &karplus1_r, &karplus2_l, &karplus2_r}) k->set_sample_rate(rate);
    spectral_l.set_sample_rate(rate);
    spectral_r.set_sample_rate(rate);
    osc1_sub.set_sample_rate(rate);
    osc2_fm.set_sample_rate(rate);
    cluster1.set_sample_rate(rate);
    cluster2.set_sample_rate(rate);
    wire1.set_sample_rate(rate);
    wire2.set_sample_rate(rate);
    click.set_sample_rate(rate);
    fm_env.set_sample_rate(rate);
}

// Slot 0 is the first noise layer, and any other slot is the second. It hands back whatever the
// generator returns for the data it gave up, and marks the settings as not current.
std::shared_ptr<const SampleData> Voice::exchange_sample(std::size_t slot,
                                                         std::shared_ptr<const SampleData> data,
                                                         float source_rate) {
    settings_current_ = false;
    NoiseGenerator& generator = slot == 0 ? noise1 : noise2;
    return generator.exchange_sample(std::move(data), source_rate);
}

// Puts the voice at rest: no choke fall, every envelope and the click reset, noise-layer filters
// cleared, then the chain before the sends, then the send effects. Both outputs are zeroed and
// marked silent.
void Voice::silence() {
    settings_current_ = false;
    choke_fall_ = {};
    for (Envelope* e :
         {&amp_env, &osc2_env, &noise_env, &noise2_env, &pitch_env, &fm_env, &mod_env1, &mod_env2})
        e->reset();
    click.reset();
    for (AdvancedFilter* f : {&noise1_filter_l, &noise1_filter_r, &noise2_filter_l, &noise2_filter_r})
        f->reset();
    // Leaves the delays, reverbs and spectral banks to the lines that follow, so those send units
    // are reset only here in silence.
    clear_sound_before_sends();
    for (Delay* d : {&delay_l, &delay_r}) d->reset();
    for (FdnReverb* r : {&reverb_l, &reverb_r}) r->reset();
    for (CombReverb* r : {&reverb_b_l, &reverb_b_r}) r->reset();
    for (SpectralBank* b : {&spectral_l, &spectral_r}) b->reset();
    out_l.fill(0.f);
    out_r.fill(0.f);
    out_silent = true;
    // Puts read_index at VOICE_BLOCK, the end of the block, so no samples of the zeroed block
    // remain to be read.
    read_index = VOICE_BLOCK;
}

// Resets the main filter, snare wires, tilt states, feedback tap and every effect up to the sends.
// Envelopes, noise-layer filters, delays, reverbs and spectral banks keep their state.
void Voice::clear_sound_before_sends() {
    for (AdvancedFilter* f : {&filter_l, &filter_r}) f->reset();
    for (SnareWire* w : {&wire1, &wire2}) w->reset();
    noise1_tilt_state = {};
    noise2_tilt_state = {};
    feedback_tap = 0.f;
    for (TransientShaper* t : {&transient_l, &transient_r}) t->reset();
    for (FrequencyShifter* f : {&freq_shift_l, &freq_shift_r}) f->reset();
    for (BitCrusher* c : {&crusher_l, &crusher_r}) c->reset();
    for (Distortion* d : {&distortion_l, &distortion_r}) d->reset();
    for (Wavefolder* w : {&wavefolder_l, &wavefolder_r}) w->reset();
    for (Biquad* b : {&eq_low_l, &eq_mid_l, &eq_high_l, &eq_low_r, &eq_mid_r, &eq_high_r}) b->reset();
    for (Phaser* p : {&phaser_l, &phaser_r}) p->reset();
    for (Chorus* c : {&chorus_l, &chorus_r}) c->reset();
    widener.reset();
    for (ChannelCompressor* c : {&comp_l, &comp_r}) c->reset();
}

// Recomputed only when params_writes_ has moved since the last call, so repeated calls with
// unchanged params cost one comparison. The cache members change inside this const method.
double Voice::tail_seconds() const {
    if (tail_writes_ != params_writes_) {
        tail_seconds_ = voice_tail_seconds(params);
        tail_writes_ = params_writes_;
    }
    return tail_seconds_;
}

// The amp and noise envelopes always count. The second oscillator and noise layers' envelopes
// count only while that layer is enabled, so an envelope left running on a disabled layer does not
// keep the voice sounding.
bool Voice::sounding() const {
    return !amp_env.idle() || !noise_env.idle() || (params.osc2.enable && !osc2_env.idle()) ||
           (params.noise2.enable && !noise2_env.idle());
}

}  // namespace varek
