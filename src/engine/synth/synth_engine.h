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

#include "engine/sequencer/tick_random.h"
#include "engine/sequencer/trigger_event.h"
#include "engine/synth/audio_command.h"
#include "engine/synth/channel_meters.h"
#include "engine/synth/engine_queues.h"
#include "engine/synth/engine_shared.h"
#include "engine/synth/song_edit_channel.h"
#include "engine/voice/voice.h"
#include "kalidraw/metrics.h"
#include "models/auto_rand_lane_config.h"
#include "models/lane_param.h"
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

// A master compressor or limiter detector.
struct MasterDynamicsState {
    float envelope = 0.f;          // the detector's level, linear
    float sample_rate = 44100.f;  // the rate its time constants use
};

// Everything the engine shares, handed over at construction.
struct SynthEngineHandles {
    PatternBufferOutput pattern_input;                 // the editor's and the state restore's pattern sets
    std::shared_ptr<AudioCommandQueue> command_rx;     // sample loads and auditions
    SharedIndex current_pattern;                       // 0..12, the editor selects
    SharedIndex queued_pattern;                        // taken at the next loop end
    SongBufferOutput song_input;                       // the newest song snapshot
    SharedFlag song_mode;                              // play the song chain, not patterns
    SharedFlag record_switch;                          // record changes and notes
    SongEditSender song_edit_tx;                       // recorded automation to the song worker
    SharedIndex song_index;                            // position in the song chain
    SharedIndex current_step;                          // tick shown by the editor
    ChannelFlags mute;
    ChannelFlags solo;
    ChannelFlags enable;
    ChannelEnableRequests queued_enable;               // taken at the next loop start
    SharedFlag fill;                                   // the fill pattern plays
    std::shared_ptr<ChannelMeters> channel_meters;     // editor displays
    std::shared_ptr<KalidrawMetrics> metrics;          // drawing bridge
};

class SynthEngine {
public:
    // Main thread (plug-in construction, 44100 Hz) or the export thread (the
    // render rate). Builds the 8 voices at `sample_rate`, reserves every
    // queue, zeroes the auto-randomization counters, loads 13 default
    // patterns and takes over the handles. Allocates; never fails but for
    // memory.
    SynthEngine(float sample_rate, SynthEngineHandles handles);

    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // Activation thread, between blocks (never while a block runs): the new
    // rate for the engine, both master detectors and the 8 voices. Allocates.
    void set_sample_rate(float rate);

    // Owner thread. Entries every queue has refused since construction
    // because it was full.
    std::uint64_t dropped_queue_entries() const;

    // ---- queues and message ends ----
    SongEditSender song_edit_tx;
    std::shared_ptr<AudioCommandQueue> command_rx;
    FixedCapacityList<DelayedTrigger> delayed{DELAYED_CAPACITY};
    FixedCapacityList<GateTimer> gates{GATE_CAPACITY};
    FixedCapacityList<TriggerEvent> due{DUE_CAPACITY};
    FixedCapacityList<TriggerEvent> tick_events{TICK_EVENTS_CAPACITY};
    FixedCapacityList<MidiNoteOnOut> midi_note_on{MIDI_NOTE_CAPACITY};    // read by the caller after a block
    FixedCapacityList<MidiNoteOffOut> midi_note_off{MIDI_NOTE_CAPACITY};  // read by the caller after a block

    // ---- per channel (index = channel 0..7) ----
    std::array<Voice, ENGINE_CHANNELS> voices;
    std::array<bool, ENGINE_CHANNELS> channel_enabled;   // the shared enable flags, taken per block
    std::array<bool, ENGINE_CHANNELS> audible;           // reaches the master mix (mute and solo)
    std::array<bool, ENGINE_CHANNELS> arm_flags{};       // MIDI arm, for MIDI gate mode
    std::array<std::array<float, 2>, ENGINE_CHANNELS> channel_out{};  // this sample's left, right
    std::array<float, ENGINE_CHANNELS> sidechain_levels{};            // side-chain key followers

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

    // ---- patterns and auto-randomization ----
    std::array<Pattern, PATTERN_COUNT> patterns;  // slots 0..11 and the fill pattern 12
    LaneRandCounters lane_rand_counters{};
    ParamLaneRandCounters param_lane_rand_counters{};
    SliceRandCounters slice_rand_counters{};
    std::uint64_t last_rand_step = std::numeric_limits<std::uint64_t>::max();
    bool pattern_switched = false;  // the chain moved on in this tick
    bool patterns_synced = false;   // a first full copy was taken
    bool force_full_sync = false;   // the caller published the saved pattern set

    // ---- transport ----
    double beat_position = 0.0;  // quarter notes
    std::uint64_t last_tick = 0;
    std::uint64_t step_counter = 0;  // tick index in pattern mode
    std::uint64_t entry_tick = 0;    // tick index in song mode
    std::uint64_t record_tick = 0;   // position key of recorded automation
    std::uint64_t song_tick = 0;     // position key of automation playback
    std::uint64_t chain_position = 0;
    std::array<std::uint64_t, PATTERN_COUNT> loop_counts{};
    bool force_playing = false;  // the offline renderer plays regardless

    // ---- master section and global inputs (written by the caller per block) ----
    float sample_rate;
    float master_gain = 0.8f;  // linear
    float swing = 0.f;         // percent
    float morph = 0.f;         // 0..1
    GrooveTemplate groove_template = GrooveTemplate::None;
    float groove_amount = 0.f;  // 0..1
    bool comp_enabled = false;
    float comp_threshold = 0.f;  // dB
    float comp_ratio = 1.f;
    float comp_attack = 10.f;    // ms
    float comp_release = 100.f;  // ms
    float comp_makeup = 0.f;     // dB
    bool limit_enabled = true;
    float limit_ceiling = -0.1f;   // dB
    float limit_release = 100.f;  // ms
    bool midi_gate_mode = false;
    MasterDynamicsState compressor;
    MasterDynamicsState limiter;

    // The sequencer's draws (seeded from the system at construction).
    TickRandom random;
};

}  // namespace varek
