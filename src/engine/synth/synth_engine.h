#pragma once
// The engine that plays the instrument on the audio thread: the 8 channel
// voices, its own copy of the 13 patterns, the sequencer's transport
// counters, the event and MIDI queues, the master section and the handles
// through which it meets the editor, the song worker and the drawing bridge.
//
// A plain record: built by the constructor on the plug-in's construction
// thread (or the export thread), then used only by the thread that processes
// audio, one call at a time. Everything the audio path needs is allocated
// here; nothing it touches grows afterwards. What it shares with other
// threads goes through the handles: atomics, the two triple buffers, the
// command queue (only ever try-dequeued), the song-edit sender (only ever
// try-sent) and the shared pattern set (only ever try-locked).

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "dsp/master_compressor.h"
#include "dsp/master_limiter.h"
#include "engine/sequencer/tick_random.h"
#include "engine/sequencer/trigger_event.h"
#include "engine/synth/audio_bus.h"
#include "engine/synth/audio_command.h"
#include "engine/synth/channel_meters.h"
#include "engine/synth/channel_split.h"
#include "engine/synth/engine_arena.h"
#include "engine/synth/engine_queues.h"
#include "engine/synth/engine_shared.h"
#include "engine/synth/metrics.h"
#include "engine/synth/param_change.h"
#include "engine/synth/pending_records.h"
#include "engine/synth/retired_samples.h"
#include "engine/synth/song_edit_channel.h"
#include "engine/voice/voice.h"
#include "models/auto_rand_lane_config.h"
#include "models/lane_param.h"
#include "models/pattern_copy.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/groove_template.h"
#include "util/fixed_capacity_list.h"

namespace varek {

inline constexpr std::size_t REGULAR_PATTERN_COUNT = 12;

// Loop counting of one auto-randomized lane.
struct RandCounter {
    std::uint64_t total = 0;       // passes counted so far
    std::uint32_t since_last = 0;  // passes since the last randomization
};

// Per regular pattern and channel: the 12 step lanes, every parameter lane
// (indexed by LaneParam identifier; a lane never counted is all zero) and
// the slice choice.
template <class T>
using PatternChannelTable = std::array<std::array<T, ENGINE_CHANNELS>, REGULAR_PATTERN_COUNT>;
using LaneRandCounters = PatternChannelTable<std::array<RandCounter, AUTO_RAND_LANE_COUNT>>;
using ParamLaneRandCounters = PatternChannelTable<std::array<RandCounter, LANE_PARAM_COUNT>>;
using SliceRandCounters = PatternChannelTable<RandCounter>;

// What a direct hit of a channel carries besides the channel: a sequencer
// event, an audition or a played MIDI note.
struct ChannelHit {
    float velocity = 1.f;  // reaches the voice as it is; metrics and MIDI clamp it to 0..1
    float pitch = 0.f;     // semitones
    float pan = 0.f;       // -1..1, added to the channel's pan
    bool reverse = false;
    float mutation = 0.f;                  // 0..1
    std::optional<float> gate_fraction{};  // of a sixteenth; absent: the note rings out
    std::optional<float> sample_start{};   // percent of the sample
    std::optional<float> sample_end{};
    std::optional<float> morph{};  // the hit's own A/B morph; absent: the engine's morph
    // The lane targets the hit's step locks: those locks stay, every other
    // lock of the channel ends as the hit starts.
    LaneLocks locks{};
};

// The most samples the engine renders in one go between events.
inline constexpr std::size_t SEGMENT_CAPACITY = 256;

// MIDI notes that reach the engine.
inline constexpr std::uint8_t FIRST_TRIGGER_NOTE = 36;  // 36..43 play channels 1..8
inline constexpr std::uint8_t FIRST_ARM_NOTE = 48;      // 48..55 arm channels 1..8

// Everything the engine shares, handed over at construction.
struct SynthEngineHandles {
    PatternBufferOutput pattern_input;              // the editor's and the state restore's pattern sets
    std::shared_ptr<AudioCommandQueue> command_rx;  // sample loads and auditions
    SharedIndex current_pattern;                    // 0..12, the editor selects
    SharedIndex queued_pattern;                     // taken at the next loop end
    SongBufferOutput song_input;                    // the newest song snapshot
    SharedFlag song_mode;                           // play the song chain, not patterns
    SharedFlag record_switch;                       // record changes and notes
    SongEditSender song_edit_tx;                    // recorded automation to the song worker
    SharedIndex song_index;                         // position in the song chain
    SharedIndex current_step;                       // tick shown by the editor
    ChannelFlags mute;
    ChannelFlags solo;
    ChannelFlags enable;
    ChannelEnableRequests queued_enable;            // taken at the next loop start
    SharedFlag fill;                                // the fill pattern plays
    std::shared_ptr<ChannelMeters> channel_meters;  // editor displays
    std::shared_ptr<KalidrawMetrics> metrics;       // drawing bridge
};

class SynthEngine {
public:
    // Main thread (plug-in construction, 44100 Hz). Builds the 8 voices at
    // `sample_rate`, holding every memory; reserves every queue (the queues
    // and the voices' lines carved from one arena that activation backs:
    // engine_arena.h), zeroes the auto-randomization counters, loads 13
    // default patterns and takes over the handles. Allocates; never fails
    // but for memory.
    SynthEngine(float sample_rate, SynthEngineHandles handles);
    // Export thread. As above, but the voices hold only `voice_memory` of
    // the memories of voice_memory.h, each line of its own (backed where it
    // is written), and the queues take storage of their own, written whole;
    // the owner allocates what the voices' records need
    // (Voice::allocate_memory) before they render.
    SynthEngine(float sample_rate, SynthEngineHandles handles, VoiceMemorySet voice_memory);

    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;
    // Main thread (whoever drops the plug-in object or the export). Releases
    // the retired samples still queued and joins the song worker.
    ~SynthEngine();

    // Activation thread, between blocks (never while a block runs): the new
    // rate for the engine, both master detectors and the 8 voices, and every
    // page of a live engine's queues and voice lines backed
    // (EngineArena::back), so that no block after it takes a page fault
    // there. False when the kernel
    // had no memory to back them, with nothing changed: the engine plays on
    // at its old rate once activated again. Allocates; at the rate it has,
    // its memory backed, it allocates and backs nothing anew (and may run on
    // the audio thread).
    bool set_sample_rate(float rate);

    // Audio thread, once per host block, after the caller has applied the
    // block's parameter snapshot to the voices and written the global inputs
    // below. Renders main.frames samples: the stereo (or mono) master mix
    // into `main`, channel k's own output into aux[k] for k < 8 (each bus
    // within its own length), and the block's MIDI notes into midi_note_on
    // and midi_note_off, which the caller sends at their offsets and may
    // empty afterwards. `changes` are the block's recorded parameter
    // changes. Never blocks or waits. Allocates only while its pattern copy
    // grows to hold what the editor published: the first block's whole copy,
    // and a later set with more lanes or slices than any before.
    void process(const AudioBus& main, std::span<const AudioBus> aux, const TransportInput& transport,
                 std::span<const ParamChange> changes);

    // Export thread, on the engine of an offline renderer (set up with
    // force_playing and without a shared pattern set): renders left.size()
    // frames of the master mix at `tempo` into `left` and `right` (at least
    // as long). The same per-frame work as process, playing throughout, with
    // these block-start differences: waiting sample loads are stored and
    // auditions dropped; the pattern set is taken over whole once (later
    // publications are ignored, loop counters untouched); no host position,
    // recorded changes or block-start re-application; no meters or metrics
    // at the end. The MIDI note lists are emptied at every block, since
    // nobody sends them. Channel k's own frames go into channel_outputs[k]
    // (when there is one), as process writes its aux buses. Allocates nothing.
    void process_offline(std::span<float> left, std::span<float> right, float tempo,
                         std::span<const AudioBus> channel_outputs = {});

    // Audio thread, once per block before the block snapshot (and the export
    // thread, when an offline renderer is set up): the Morph knob's value.
    // It is the global morph unless the song's automation holds one and the
    // knob has not moved since.
    void take_morph_knob(float knob);

    // Audio thread, for each MIDI note-on of the block, after the snapshot
    // and before process. Notes 36..43 play channels 1..8 with the sound of
    // the step the sequencer is on (recording the hit as a step while
    // `playing` and the record switch is on); notes 48..55 arm channels 1..8
    // for MIDI gate mode. `velocity` is 0..1.
    void handle_note_on(std::uint8_t note, float velocity, bool playing);

    // Audio thread. A note-off of 48..55 disarms its channel; every other
    // note-off changes nothing.
    void handle_note_off(std::uint8_t note);

    // Audio thread. Switches on the step channel `channel` (0..7) is on in
    // the playing regular pattern, in the engine's copy and in the shared
    // pattern set (later, when its lock is busy now).
    void record_step(std::uint64_t channel);

    // Audio thread. Plays channel `channel` now: choke group, metrics, the
    // voice's per-note inputs and Voice::trigger. Sends no MIDI note and
    // starts no gate timer. Channels of 8 or more do nothing.
    void trigger_channel(std::uint64_t channel, const ChannelHit& hit);

    // Audio thread, between blocks (the host's reset, on a jump or a stop):
    // every voice falls silent with its tails (Voice::silence), hits still
    // waiting to fire are dropped, the master detectors and side-chain keys
    // start from rest, and notes held by a gate end at the first sample of
    // the next block, so no MIDI note hangs. The clock, patterns and
    // settings stay. No allocation.
    void clear_sound();

    // Audio thread, after a block. How long the instrument can go on
    // sounding from here: the longest tail of the records the voices play
    // (engine/voice/voice_tail.h).
    double tail_seconds() const;

    // Audio thread. channel_enabled from the shared enable flags; audible
    // from solo (when any channel is soloed) or else from mute.
    void resolve_mute_solo();

    // Main thread (the plug-in wrappers' main-thread calls, the editor's
    // frame timer): releases the sample data the audio thread has retired.
    // Returns how many samples it released.
    std::size_t collect_garbage() { return retired_samples.collect(); }
    // Any thread (the audio thread after its block). Sample data waits for
    // collect_garbage.
    bool has_garbage() const { return !retired_samples.empty(); }

    // Owner thread. Entries every queue has refused since construction
    // because it was full.
    std::uint64_t dropped_queue_entries() const;

    // ---- queues and message ends ----
    // A live engine's queues and voice lines (an export's hold their own);
    // declared first, so it goes last.
    EngineArena arena;
    SongEditSender song_edit_tx;
    std::shared_ptr<AudioCommandQueue> command_rx;
    FixedCapacityList<DelayedTrigger> delayed;
    FixedCapacityList<GateTimer> gates;
    FixedCapacityList<DueTrigger> due;
    FixedCapacityList<TriggerEvent> tick_events;
    FixedCapacityList<MidiNoteOnOut> midi_note_on;    // read by the caller after a block
    FixedCapacityList<MidiNoteOffOut> midi_note_off;  // read by the caller after a block

    // ---- per channel (index = channel 0..7) ----
    std::array<Voice, ENGINE_CHANNELS> voices;
    std::array<bool, ENGINE_CHANNELS> channel_enabled;  // the shared enable flags, taken per block
    std::array<bool, ENGINE_CHANNELS> audible;          // reaches the master mix (mute and solo)
    std::array<bool, ENGINE_CHANNELS> arm_flags{};      // MIDI arm, for MIDI gate mode
    std::array<std::array<float, 2>, ENGINE_CHANNELS> channel_out{};  // this sample's left, right
    std::array<float, ENGINE_CHANNELS> sidechain_levels{};            // side-chain key followers
    // How much of each channel the master mix takes: 1 while audible, 0
    // while not, and a straight fade between the two after a change that
    // came while the channel sounded.
    std::array<float, ENGINE_CHANNELS> mix_gain;

    // ---- shared handles ----
    PatternBufferOutput pattern_input;
    SongBufferOutput song_input;
    SharedIndex current_pattern;
    SharedIndex queued_pattern;
    SharedFlag song_mode;
    SharedFlag record_switch;
    SharedIndex song_index;
    SharedIndex current_step;
    SharedFlag fill;
    ChannelFlags mute;
    ChannelFlags solo;
    ChannelFlags enable;
    ChannelEnableRequests queued_enable;
    std::shared_ptr<ChannelMeters> channel_meters;
    std::shared_ptr<KalidrawMetrics> metrics;
    // Set by the plug-in object after construction; absent in an export.
    SharedPatternSet shared_patterns;
    // Which voices render here and who mixes; an export spread over threads
    // changes it, every other engine renders and mixes all 8.
    ChannelSplit split;

    // ---- patterns and auto-randomization ----
    std::array<Pattern, PATTERN_COUNT> patterns;  // slots 0..11 and the fill pattern 12
    // Lane map nodes the copy gave up, kept for lanes that come back.
    LaneSpares lane_spares;
    LaneRandCounters lane_rand_counters{};
    ParamLaneRandCounters param_lane_rand_counters{};
    SliceRandCounters slice_rand_counters{};
    std::uint64_t last_rand_step = std::numeric_limits<std::uint64_t>::max();
    bool pattern_switched = false;  // the chain moved on in this tick
    // Per channel, the lane targets its step locks at the tick being played.
    std::array<LaneLocks, ENGINE_CHANNELS> tick_locks{};
    bool patterns_synced = false;  // a first full copy was taken
    bool force_full_sync = false;  // the caller published the saved pattern set

    // ---- transport ----
    double beat_position = 0.0;  // quarter notes
    std::uint64_t last_tick = 0;
    // A tick has been played since playback started, or a relocation has
    // marked the tick before the host's position as played. Until then the
    // first tick counts as new even when it is tick 0, so a start at beat 0
    // plays its first step at once instead of a sixteenth late.
    bool clock_running = false;
    // The first tick after a jump back onto a pattern's first step counts as
    // a loop end for auto-randomization.
    bool relocated_to_loop_start = false;
    std::uint64_t step_counter = 0;  // tick index in pattern mode
    std::uint64_t entry_tick = 0;    // tick index in song mode
    // Ticks since playback started: where automation recorded outside song
    // mode goes.
    std::uint64_t record_tick = 0;
    // The song position: where automation plays back and, in song mode, is
    // recorded; back to 0 when the song chain wraps.
    std::uint64_t song_tick = 0;
    // A tick has moved song_tick on: from the next sample the voices take
    // the automation of the stretch up to the next tick (song_key).
    bool stretch_due = false;
    bool channels_automated = false;  // some voice may hold song automation
    std::uint64_t chain_position = 0;
    std::array<std::uint64_t, PATTERN_COUNT> loop_counts{};
    bool force_playing = false;  // the offline renderer plays regardless
    // The first tick that plays no step: an export sets it to the song's
    // length, so that its tail lets the voices ring out instead of starting
    // the song again. Live playback never stops sequencing.
    std::uint64_t tick_limit = std::numeric_limits<std::uint64_t>::max();

    // ---- master section and global inputs (written by the caller per block) ----
    float sample_rate;
    float master_gain = 0.8f;  // linear
    float swing = 0.f;         // percent
    // The global morph 0..1 every voice follows while nothing of its own
    // sets its morph: the Morph knob, or the song's automation of it, which
    // holds from the tick that reaches it until the next automated value,
    // the knob moves, or the song stops. Written through take_morph_knob
    // and the song.
    float morph = 0.f;
    GrooveTemplate groove_template = GrooveTemplate::None;
    float groove_amount = 0.f;  // 0..1
    bool comp_enabled = false;
    float comp_threshold = 0.f;  // dB
    float comp_ratio = 1.f;
    float comp_attack = 10.f;    // ms
    float comp_release = 100.f;  // ms
    float comp_makeup = 0.f;     // dB
    bool limit_enabled = true;
    float limit_ceiling = -0.1f;  // dB
    float limit_release = 100.f;  // ms
    bool midi_gate_mode = false;
    // The Morph knob as last taken (not a number before the first), and
    // whether the song's automation of the global morph holds over it.
    float morph_knob = std::numeric_limits<float>::quiet_NaN();
    bool song_morph_held = false;
    MasterCompressor compressor;
    MasterLimiter limiter;

    // The sequencer's draws (seeded from the system at construction).
    TickRandom random;

    // ---- the current block (set at its start) ----
    bool playing = false;
    float tempo = 120.f;
    double beats_per_sample = 0.0;
    std::array<float, ENGINE_CHANNELS> block_peak{};    // largest |left| or |right| per channel
    std::array<float, ENGINE_CHANNELS> block_sum_sq{};  // sum of squared mid samples per channel
    // Per channel the editor's count of frames that drew its spectrum as
    // last read, and the frames of audio its spectrum stays watched for.
    std::array<std::uint32_t, ENGINE_CHANNELS> spectrum_views_seen{};
    std::array<double, ENGINE_CHANNELS> spectrum_watch_left{};

    // ---- what the audio thread hands on or keeps for later ----
    RetiredSamples retired_samples;
    // A sample load that waits for room in retired_samples.
    std::optional<AudioCommand> held_command;
    // Recorded hits not yet in the shared pattern set (its lock was busy).
    PendingRecords pending_records;

private:
    // Where the queues and the voices' lines live: the engine's arena (a
    // live instance) or memory of their own (an export).
    enum class Memory : std::uint8_t { Arena, Own };
    SynthEngine(float sample_rate, SynthEngineHandles handles, VoiceMemorySet voice_memory, Memory memory);
    // `visit(queue, capacity)` for each queue.
    template <class Visit>
    void for_each_queue(Visit&& visit) {
        visit(delayed, DELAYED_CAPACITY);
        visit(gates, GATE_CAPACITY);
        visit(due, DUE_CAPACITY);
        visit(tick_events, TICK_EVENTS_CAPACITY);
        visit(midi_note_on, MIDI_NOTE_CAPACITY);
        visit(midi_note_off, MIDI_NOTE_CAPACITY);
    }

    // Block start.
    void forward_recorded_changes(std::span<const ParamChange> changes);
    void take_commands();
    bool take_command(AudioCommand& command);
    void record_channel_switch(const AudioCommand& command);
    void sync_patterns();
    void reapply_at_block_start();
    void write_pending_records();
    // The block's tempo, mute and solo and the master dynamics settings,
    // taken once; shared by the real-time and the export block.
    void take_block_settings();
    // audible from the shared mute and solo flags. A channel whose last
    // frame was silence takes its new gain at once; one that sounds fades.
    void resolve_audible();

    // Song positions: the ticks one pass through `song` lasts, and the
    // position of the stretch since the last tick (the key its recorded
    // automation is stored and played under), which wraps with the song.
    std::uint64_t song_ticks(const Song& song) const;
    std::uint64_t song_key(const Song& song) const;
    // The mute and solo flags of the channels the song switches, set to
    // the song's states just before `position` (song_switches.h).
    void restore_song_switches(const Song& song, std::uint64_t position);

    // Per sample: clock, chain advance, lanes, enables, queueing.
    std::optional<std::uint64_t> new_tick_at(double beats) const;
    void run_clock(std::uint32_t i);
    void stop_clock(std::uint32_t i);
    void advance_tick();
    // Block start, while playing by the host's position: puts the clock and
    // the pattern, chain and song positions where playing from the song's
    // start would have put them at `beat_position`, so that the next tick
    // plays the step the host's bar grid gives. `loop_pass`: a jump while
    // playing, not a start.
    void relocate_clock(bool loop_pass);
    struct ChainPlace {
        std::size_t entry = 0;
        std::uint64_t offset = 0;      // ticks into the entry
        std::uint64_t chain_tick = 0;  // ticks into the chain's pass
    };
    // Where `tick` falls in a chain played from its start, adding the loops
    // completed by then to loop_counts.
    ChainPlace place_in_chain(const std::vector<std::uint64_t>& chain, std::uint64_t tick, bool song);
    void advance_song_chain(const Song& song);
    void advance_pattern_chain(const PatternChain& chain);
    void apply_song_automation(const Song& song);
    // The song's channel automation at position `key` into the voices, as
    // the values of the stretch that plays now (none where the song holds
    // none for a channel).
    void automate_channels(const Song& song, std::uint64_t key);
    // No channel automated any more (the song stopped, or pattern mode).
    void end_channel_automation();
    void set_global_morph(float global_morph);
    // Locks the values channel `channel`'s lanes hold at `step` in its
    // voice; returns the targets they lock.
    LaneLocks apply_lanes(std::uint64_t channel, const ChannelPattern& pattern, std::uint64_t step,
                          bool draw_random);
    void take_queued_enables();
    void queue_tick_events();
    std::uint64_t loop_ticks(std::uint64_t pattern_index, bool song) const;

    // The per-sample work of both block kinds over `frames` samples: clock,
    // auto-randomization, firing, then rendering, mixing and outputs.
    void run_frames(std::size_t frames, const AudioBus& main, std::span<const AudioBus> aux);

    // Per sample: loop-boundary auto-randomization of the playing pattern,
    // and the copy of its results into the shared pattern set (one try).
    void auto_randomize();
    void write_back_randomized(std::uint64_t pattern);

    // Offline block start.
    void take_offline_commands();
    void take_over_patterns();

    // Per sample: firing.
    void fire_queued(std::uint32_t i);
    void fire_event(const TriggerEvent& event, const LaneLocks& locks, std::uint32_t i);
    void choke_others(std::uint64_t channel);
    void hand_over_sidechain_keys();

    // Samples after the current one until the next event: a tick, a queued
    // hit or gate end, or a block render of a voice keyed by another.
    std::size_t event_free_run(std::size_t available) const;
    // Mixing and outputs of samples [from, from + n), none of which holds an
    // event but the first; then the block's reports.
    void render_segment(std::size_t from, std::size_t n, const AudioBus& main, std::span<const AudioBus> aux);
    void report_block(std::size_t frames);

    // The voices' frames of the segment being rendered.
    std::array<std::array<float, SEGMENT_CAPACITY>, ENGINE_CHANNELS> segment_l{};
    std::array<std::array<float, SEGMENT_CAPACITY>, ENGINE_CHANNELS> segment_r{};
    std::array<float, SEGMENT_CAPACITY> mix_l{};
    std::array<float, SEGMENT_CAPACITY> mix_r{};
    // Leading frames known to hold +0 on both sides, so that silence need not
    // be written again: of each channel's segment, and of the mix.
    std::array<std::size_t, ENGINE_CHANNELS> segment_zero_frames{};
    std::size_t mix_zero_frames = 0;
};

}  // namespace varek
