#pragma once
// One drum channel's synthesizer: two oscillator layers, two noise layers
// (noise colours, metallic noise, samples or plucked strings), a click, the
// main filter, a fixed chain of fourteen effects with delay and reverb sends,
// two LFOs, two modulation envelopes and a 60-slot modulation matrix. It
// renders 64-sample stereo blocks that the engine reads one frame at a time.
//
// Threads: everything runs on the audio thread (or the offline render
// thread), except construction, set_sample_rate and allocate_memory, which
// run on the thread that builds or activates the engine while nothing
// renders. Only those allocate.
//
// Memory: the delay lines, reverb tanks and filter comb lines
// (voice_memory.h) are there only once allocated; a unit without its memory
// is passed over. An allocated line costs resident memory only where it has
// been touched until its owner backs it: a live instance's voices hold them
// all, carved from the engine's arena and backed at activation so the audio
// thread never waits for the kernel (for_each_line, engine/synth/
// engine_arena.h); an export's are lines of their own, backed where they
// are written.
//
// Sample memory: the two noise layers each hold one sample slot as shared,
// read-only data. exchange_sample hands the replaced data back to the caller
// instead of dropping it, so the last reference to a sample is never released
// on the audio thread: the engine passes it on to a non-audio thread (or
// keeps it until one collects it). Destroying the voice releases the samples
// it still holds, on whichever thread destroys the engine.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "dsp/advanced_filter.h"
#include "dsp/biquad.h"
#include "dsp/bit_crusher.h"
#include "dsp/braids_osc/braids_oscillator.h"
#include "dsp/chorus.h"
#include "dsp/click_generator.h"
#include "dsp/cluster_oscillator.h"
#include "dsp/comb_reverb.h"
#include "dsp/delay.h"
#include "dsp/distortion.h"
#include "dsp/envelope.h"
#include "dsp/fdn_reverb.h"
#include "dsp/frequency_shifter.h"
#include "dsp/granular_oscillator.h"
#include "dsp/lfo.h"
#include "dsp/noise_generator.h"
#include "dsp/oscillator.h"
#include "dsp/phaser.h"
#include "dsp/ring_modulator.h"
#include "dsp/snare_wire.h"
#include "dsp/spectral_bank.h"
#include "dsp/transient_shaper.h"
#include "dsp/wavefolder.h"
#include "dsp/widener.h"
#include "engine/voice/blended_record.h"
#include "engine/voice/channel_compressor.h"
#include "engine/voice/karplus_string.h"
#include "engine/voice/lane_values.h"
#include "engine/voice/mutation.h"
#include "engine/voice/sample_data.h"
#include "engine/voice/voice_block_work.h"
#include "engine/voice/voice_memory.h"
#include "params/voice_params.h"

namespace varek {

inline constexpr std::size_t VOICE_BLOCK = 64;
static_assert(VOICE_BLOCK == MOD_BLOCK);

struct ModScalars;
struct ModSourceBlocks;

class Voice {
public:
    // Main or export thread. A silent voice ready to be triggered at
    // `sample_rate` Hz, with every buffer it will ever use at that rate but
    // the memories outside `memory`.
    explicit Voice(float sample_rate, VoiceMemorySet memory = ALL_VOICE_MEMORY);

    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Activation thread, never while the engine renders. Moves every
    // rate-dependent coefficient and buffer to `rate` (an audio rate of at
    // least 20.04 Hz); a sounding note carries on at the new rate. Allocates.
    void set_sample_rate(float rate);

    // Main or export thread, never while the voice renders: allocates the
    // memories of `memory` the voice does not hold yet, silent (the others
    // stay as they are).
    void allocate_memory(VoiceMemorySet memory);
    // The owner's thread. The memories the voice holds.
    VoiceMemorySet memory() const;
    // Main or activation thread, never while the voice renders:
    // `visit(line)` for every LineBuffer of its memories, held or not, so
    // that the owner of a live instance's voices can carve them from one
    // arena and back it (dsp/line_buffer.h, SynthEngine::set_sample_rate).
    template <class Visit>
    void for_each_line(Visit&& visit) {
        for (Delay* d : {&delay_l, &delay_r}) d->for_each_line(visit);
        for (FdnReverb* r : {&reverb_l, &reverb_r}) r->for_each_line(visit);
        for (CombReverb* r : {&reverb_b_l, &reverb_b_r}) r->for_each_line(visit);
        for (AdvancedFilter* f :
             {&filter_l, &filter_r, &noise1_filter_l, &noise1_filter_r, &noise2_filter_l, &noise2_filter_r})
            f->for_each_line(visit);
        for (Chorus* c : {&chorus_l, &chorus_r}) c->for_each_line(visit);
        widener.for_each_line(visit);
        for (NoiseGenerator* n : {&noise1, &noise2}) n->for_each_line(visit);
        for (KarplusString* k : {&karplus1_l, &karplus1_r, &karplus2_l, &karplus2_r}) k->for_each_line(visit);
        for (SnareWire* w : {&wire1, &wire2}) w->for_each_line(visit);
    }

    // Audio thread. Starts a note. Write pitch_ratio, pan_offset, reverse,
    // the sample overrides, trigger_velocity and hit_morph first, and end the
    // locks the hit does not keep (end_locks). `mutation` is the step's
    // humanise amount (0..1); `gate` the step's gate as a fraction of the
    // step (absent: no gate, the note rings out). The note starts from the
    // record blended at its own morph; the next frame read comes from a new
    // block holding the note.
    void trigger(float velocity, float mutation, std::optional<float> gate);

    // Audio thread. Starts over from silence (the host's reset): every
    // envelope idle, the click off, and every filter, effect, delay line and
    // reverb tank cleared, so nothing sounds until the next trigger.
    // Parameters, samples, LFOs and sources' phases stay. No allocation.
    void silence();

    // Audio thread. The gate ended: oscillator layer 1 and noise layer 1 fade
    // out over 50 ms, the pitch and modulation envelopes release; layer 2 and
    // the FM envelope run out on their own.
    void release();

    // Audio thread. Cut short by another channel of its choke group: a
    // sounding voice falls linearly from its level at the next frame read to
    // silence over `seconds`, also within a block already rendered (its
    // frames still to be read take the fall). The fall is one gain after the
    // main filter and the effects before the delay, so what they hold falls
    // with the rest; the delay and the reverbs take the falling sound and
    // ring out. The amplitude envelopes hold their level meanwhile and end
    // with the fall; pitch, FM and modulation envelopes run on. A fall under
    // way carries on as it is.
    void choke(float seconds);

    // Audio thread, once per host block before the engine runs: the block's
    // parameter record (the block snapshot's blend at the voice's morph).
    // What the learned controllers, the song and the step lanes hold stays on
    // top of it. Sets the units from it where it changed; the record it
    // already plays changes nothing and costs a comparison (units a sounding
    // block left modulated keep those settings until the voice comes to
    // rest).
    void apply_params(const VoiceParams& record);

    // Audio thread. A step lane locks one value by LaneParam identifier: it
    // holds over every later record until a hit starts whose step does not
    // lock it (end_locks). Identifiers the voice has no field for change
    // nothing. A Pan value is the channel's pan: a step's own pan still adds
    // to it. A Morph value (held to 0..1) is the voice's morph, in place of
    // the hit's own, the song's and the global one.
    void set_param(std::uint8_t lane_param, float value);
    // Audio thread, as a hit starts: every lock outside `kept` ends, and its
    // value is the channel's own again (the record, the learned controllers,
    // the song's automation).
    void end_locks(const LaneLocks& kept);
    // Audio thread. The song's automation of the channel for the stretch
    // that plays now, replacing the last: over the record and the learned
    // controllers, under the locks. A Morph value is the voice's morph in
    // place of the hit's own and the global one.
    void automate(const LaneValues& values);
    // Audio thread, once per block after apply_params: the channel's
    // MIDI-learned values (Level, Decay, Filter, FilterRes), replacing the
    // last, over the record.
    void learn(const LaneValues& values);
    // Audio thread. The global morph (the Morph knob or the song's automation
    // of it), which the voice follows while neither its hit, a lock nor the
    // song's automation of the channel gives it a morph of its own. What its
    // modulation adds stays on top.
    void follow_global_morph(float global_morph);
    // Audio thread. The channel's own values: the record with the learned
    // controllers', without the song's automation and the locks.
    VoiceParams own_params() const;

    // Audio thread. Renders the next 64 frames into out_l and out_r. The
    // owner calls it when read_index reaches 64 and then sets read_index to 0.
    void render_block();

    // Audio thread. render_block() in steps, for an owner that renders
    // several voices' blocks together: after start_block() and after each
    // next_block_step() that returns true, pending_filter() may name a filter
    // and the block it still has to run over (in place, 64 samples), which
    // the owner runs - alone or beside other voices' filters
    // (AdvancedFilter::process_together) - before the next step. start_block
    // returns false when nothing sounds (the block is then done), and
    // next_block_step false once the block is done. Every voice takes the
    // same number of steps.
    bool start_block();
    bool next_block_step();
    // Audio thread (tests too). Blocks a voice silenced because they ran
    // away: a value that is not finite or lies 120 dB above full scale, from
    // whatever unit. Such a block is never played: the voice starts over from
    // silence at once (silence()), and plays again at its next trigger.
    std::uint64_t runaways() const { return runaways_; }
    FilterBlock pending_filter() const { return work_.pending; }

    // Audio thread. Puts `data` (null for none), recorded at `source_rate`,
    // into sample slot 0 (noise layer 1) or 1 (noise layer 2) and returns the
    // data it replaces. Never let the returned handle die on the audio thread.
    [[nodiscard]] std::shared_ptr<const SampleData> exchange_sample(std::size_t slot,
                                                                    std::shared_ptr<const SampleData> data,
                                                                    float source_rate);

    // Audio thread (the owner). True while any sound envelope runs.
    bool sounding() const;

    // Audio thread. How long the current record's sound and effects may ring
    // after a hit (voice_tail_seconds), worked out again only after the
    // record changed.
    double tail_seconds() const;
    float sample_rate() const { return sample_rate_; }

    // The record the voice plays: apply_params's, the learned controllers',
    // the song's and the locks' values on top. Written by the voice only.
    VoiceParams params{};

    // ---- written by the owner ----
    float tempo = 120.f;          // beats per minute, for synced LFOs; once per block
    float sidechain_level = 0.f;  // key level of the compressor's side chain; once per sample
    // Someone looks at this channel's spectrum (spectral_l's band levels):
    // the spectral bank analyses its input also while it sends nothing.
    // Once per block; exports never set it.
    bool spectrum_watched = false;
    // An idle voice's tail passes over the effect units that rest
    // (front_rests_on_silence); false runs each of them as it comes, with
    // the same bits (for comparing the two).
    bool pass_over_resting_units = true;
    // The block snapshot's last blend for this voice and the values it read.
    // When the voice's morph has moved by the time a note starts or a block
    // renders, the voice blends them again at its morph (follow_morph).
    BlendedRecord blended{};

    // Per-trigger inputs, written before trigger().
    std::optional<float> hit_morph;  // the hit's own A/B morph (a step's); absent: the channel's
    float trigger_velocity = 1.f;
    float pitch_ratio = 1.f;  // 2^(step pitch / 12)
    float pan_offset = 0.f;
    bool reverse = false;
    std::optional<float> sample_start_override;  // percent
    std::optional<float> sample_end_override;    // percent

    // ---- output ----
    // The morph 0..1 the voice blends its layers with: the hit's own, a
    // lock's, the song's or the global one, plus what the voice's modulation
    // added at the end of its last sounding block. Written by the voice only.
    float morph = 0.f;
    std::array<float, VOICE_BLOCK> out_l{};
    std::array<float, VOICE_BLOCK> out_r{};
    // Both blocks hold +0 throughout (every bit clear), so the owner may pass
    // over them; false when that is not known.
    bool out_silent = false;
    std::uint64_t read_index = VOICE_BLOCK;  // next frame to hand out; 64 = render first

    // ---- per-note state ----
    float velocity = 1.f;
    float gate_factor = 1.f;
    Mutation mutation{};
    float feedback_tap = 0.f;
    std::array<float, 2> noise1_tilt_state{};
    std::array<float, 2> noise2_tilt_state{};
    float pitch_mod_phase1 = 0.f;
    float pitch_mod_value1 = 0.f;
    float pitch_mod_phase2 = 0.f;
    float pitch_mod_value2 = 0.f;

    // ---- units (the engine's choke and meters reach into some of them) ----
    // Read the left unit of a stereo pair: while a sound is mono the right
    // one may stand still (see stereo_sides.h). The meters' units (LFOs,
    // modulation envelopes, spectral_l) are always current.
    Oscillator osc1;
    Oscillator osc1_sub;
    Oscillator osc1_fm;
    Oscillator osc2;
    Oscillator osc2_fm;
    BraidsOscillator braids1;
    BraidsOscillator braids2;
    ClusterOscillator cluster1;
    ClusterOscillator cluster2;
    GranularOscillator granular1;
    GranularOscillator granular2;
    NoiseGenerator noise1;
    NoiseGenerator noise2;
    KarplusString karplus1_l;
    KarplusString karplus1_r;
    KarplusString karplus2_l;
    KarplusString karplus2_r;
    SnareWire wire1;
    SnareWire wire2;
    ClickGenerator click;

    AdvancedFilter noise1_filter_l;
    AdvancedFilter noise1_filter_r;
    AdvancedFilter noise2_filter_l;
    AdvancedFilter noise2_filter_r;
    AdvancedFilter filter_l;
    AdvancedFilter filter_r;

    TransientShaper transient_l;
    TransientShaper transient_r;
    RingModulator ring_l;
    RingModulator ring_r;
    FrequencyShifter freq_shift_l;
    FrequencyShifter freq_shift_r;
    BitCrusher crusher_l;
    BitCrusher crusher_r;
    Distortion distortion_l;
    Distortion distortion_r;
    Wavefolder wavefolder_l;
    Wavefolder wavefolder_r;
    Biquad eq_low_l, eq_mid_l, eq_high_l;
    Biquad eq_low_r, eq_mid_r, eq_high_r;
    Phaser phaser_l;
    Phaser phaser_r;
    Chorus chorus_l;
    Chorus chorus_r;
    Widener widener;
    ChannelCompressor comp_l;
    ChannelCompressor comp_r;
    Delay delay_l;
    Delay delay_r;
    FdnReverb reverb_l;
    FdnReverb reverb_r;
    CombReverb reverb_b_l;
    CombReverb reverb_b_r;
    SpectralBank spectral_l;
    SpectralBank spectral_r;

    Lfo lfo1;
    Lfo lfo2;
    Envelope amp_env;
    Envelope osc2_env;
    Envelope noise_env;
    Envelope noise2_env;
    Envelope pitch_env;
    Envelope fm_env;
    Envelope mod_env1;
    Envelope mod_env2;

private:
    // The end of every rendered block: a block that ran away is replaced by
    // silence and the voice silenced (true).
    bool stop_if_run_away();

    void note_on(float velocity);
    void restart_oscillator_layer(Oscillator& main, Oscillator& fm, ClusterOscillator& cluster,
                                  BraidsOscillator& braids);
    void rebuild_granular_source(GranularOscillator& granular, BraidsOscillator& braids,
                                 const OscVoiceParams& osc);
    void configure_noise_filters(AdvancedFilter& left, AdvancedFilter& right, const NoiseVoiceParams& noise,
                                 std::uint8_t filter_model);

    // The modulation stage: sources, matrix, envelope times.
    void run_modulation(ModBuffers& mod, ModSourceBlocks& sources);
    void apply_envelope_times(const ModBuffers& mod);

    // Sources and mixing.
    void render_oscillator_layers(const ModBuffers& mod, std::span<float, VOICE_BLOCK> pitch_env_block,
                                  std::span<const float, VOICE_BLOCK> amp_env_block,
                                  std::span<float, VOICE_BLOCK> o1, std::span<float, VOICE_BLOCK> o2);
    // Noise layer 1's source and filter, the filter left pending in
    // work_.pending when it can run beside other voices'; then the rest of
    // layer 1 and layer 2.
    void start_noise_layers(const ModBuffers& mod, std::span<const float, VOICE_BLOCK> noise_env_block,
                            std::span<float, VOICE_BLOCK> n1l, std::span<float, VOICE_BLOCK> n1r);
    void finish_noise_layers(const ModBuffers& mod, std::span<const float, VOICE_BLOCK> noise_env_block,
                             std::span<float, VOICE_BLOCK> n1l, std::span<float, VOICE_BLOCK> n1r,
                             std::span<float, VOICE_BLOCK> n2l, std::span<float, VOICE_BLOCK> n2r);
    // The main filter is left pending in work_.pending when it can run beside
    // other voices'.
    void mix_into_filter(const ModBuffers& mod, std::span<const float, VOICE_BLOCK> o1,
                         std::span<const float, VOICE_BLOCK> o2, std::span<const float, VOICE_BLOCK> n1l,
                         std::span<const float, VOICE_BLOCK> n1r, std::span<const float, VOICE_BLOCK> n2l,
                         std::span<const float, VOICE_BLOCK> n2r, float feedback);

    // The effect chain, on out_l and out_r, with the block scalars of `s`. A
    // sounding voice (`configure`) pushes them into the units and adds the
    // note's drive; an idle voice's tail runs the units as they were last set.
    // `mono`: the two blocks are known to be the same. `front_at_rest`: an
    // idle voice's blocks are +0 and front_rests_on_silence(s) holds; the
    // units it speaks for are passed over while the blocks stay +0.
    void run_effect_chain(const ModScalars& s, float extra_drive, bool configure, bool mono,
                          bool front_at_rest = false);
    // Whether an idle voice's units before the sends, fed +0 blocks at the
    // scalars `s`, would hand them back and keep every state bit for bit:
    // each is off or holds +0 memories. Three units move on by themselves
    // (the ring modulator's carrier, the bit crushers' hold, the widener's
    // ring) and run whatever this says.
    bool front_rests_on_silence(const ModScalars& s) const;
    // The second reverb and the spectral bank; `mono`: both sides carry the same block.
    void render_reverb_b(bool mono);

    // A choke's fall (see choke()): the gain of its frame `t`, counted from
    // the choking hit; the block being rendered takes it where the sends
    // begin, and the click as it is added.
    float choke_gain(std::uint64_t t) const;
    void fade_choked_block(std::span<float, VOICE_BLOCK> left, std::span<float, VOICE_BLOCK> right);
    void add_choked_click();
    // The fall has run out: the amplitude envelopes end and the sound held
    // before the sends is dropped, so that neither the tails nor the next
    // note hear it.
    void end_choke();
    // Clears everything between the amplitude envelopes and the sends: the
    // main filter, snare wires, colour tilts, the feedback tap and the
    // effects before the delay.
    void clear_sound_before_sends();

    // Left/right pairs whose right unit is stale while the left one stands
    // for both (see stereo_sides.h).
    struct SharedSides {
        bool noise1_filter = true, noise2_filter = true, filter = true;
        bool transient = true, ring = true, freq_shift = true, distortion = true, wavefolder = true;
        bool eq_low = true, eq_mid = true, eq_high = true, comp = true, delay = true, spectral = true;
    };
    // The right units take over the left ones' state (before a rate change).
    void unshare_sides();

    SharedSides shared_{};
    // The EQ bands left out at flat while the sound went on (eq_bands.h):
    // their memory is stale, and one that comes back glides in from flat.
    struct EqBandsOut {
        bool low = false, mid = false, high = false;
    };
    EqBandsOut eq_out_{};
    // The spectral bank sent something in its last block (true before the
    // first: a new bank starts as it was built); since it last did, a block
    // without a freeze went by (its levels and gains followed the sound,
    // or would have).
    bool spectral_wet_ = true;
    bool spectral_levels_unheard_ = false;

    // The amplitude envelopes' modulated times (seconds), kept until their
    // inputs change: the logarithms behind them rarely need redoing.
    struct ModulatedTime {
        float input = std::numeric_limits<float>::quiet_NaN(), offset = 0.f, output = 0.f;
        float get(float time_ms, float offset, float (*map)(float, float));
    };
    struct ModulatedTimes {
        ModulatedTime osc_attack, osc_decay, noise_attack, noise_decay;
        ModulatedTime osc2_attack, osc2_decay, noise2_attack, noise2_decay;
    };
    ModulatedTimes modulated_times_{};
    // The choke's fall under way: its length in frames (0: none) and the
    // frames of it rendered so far.
    struct ChokeFall {
        float frames = 0.f;
        std::uint64_t done = 0;
    };
    ChokeFall choke_fall_{};
    VoiceBlockWork work_{};
    float sample_rate_;
    // The units hold the settings configure_units gave them from `params`
    // and nothing may have moved them since: no sounding block, note,
    // release, choke, silence or sample. A resting block that finds them
    // moved sets them again first.
    bool settings_current_ = false;
    // Changes of the record (a count that moves whenever it may have
    // changed), and the tail last worked out with the count it was for.
    std::uint64_t params_writes_ = 0;
    // What params is built from, lowest first: the record apply_params gave
    // (or the voice blended again at its morph), the learned controllers',
    // the song's and the step lanes' values.
    VoiceParams record_{};
    LaneValues learned_{};
    LaneValues automated_{};
    LaneValues locked_{};
    // The units must be set from params before the next block or note:
    // params has changed since they were, or the rate has (and at the start).
    bool params_moved_ = true;
    // What the voice's morph comes from besides a lock or the song's
    // automation of it: the global morph, the hit's own, and the offset the
    // voice's modulation added at the end of its last sounding block (none
    // before a new note's first block).
    struct MorphSources {
        float global = 0.f;
        std::optional<float> hit;
        float modulation = 0.f;
    };
    MorphSources morph_sources_{};
    // params from its layers; true when it changed.
    bool rebuild_params();
    // A new record under the layers.
    void take_record(const VoiceParams& record);
    // The units configured from params once per record, whenever params
    // moved before a note or a block, and where a resting block finds them
    // moved since.
    void configure_units();
    void update_morph();
    // Before a note starts or a block renders: the record blended again at
    // the voice's morph where that has moved since the last blend, and the
    // units set from params where it has moved since they were.
    void follow_morph();
    std::uint64_t runaways_ = 0;
    mutable std::uint64_t tail_writes_ = std::numeric_limits<std::uint64_t>::max();
    mutable double tail_seconds_ = 0.0;
};

}  // namespace varek
