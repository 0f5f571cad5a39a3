#pragma once
// One plug-in instance: the engine that plays on the audio thread, and the
// handles of everything else that lives as long as the instance, which the
// editor, the song worker and the host wrappers share. Every shared object
// is held by reference count; the last holder frees it.
//
// Built once per instance, on the init thread (plugin/plugin_init_thread.h),
// before the host parameter list and the editor exist. What a new instance
// holds:
//   - 13 default patterns in the pattern set and in both sides of the
//     pattern triple buffer, with `patterns_dirty` raised so that the first
//     block hands the set to the engine;
//   - every channel enabled, none muted, soloed or waiting for a switch;
//   - an empty song and pattern chain, published once as an empty snapshot;
//   - the song worker, waiting for the engine's edits;
//   - zeroed meters and drawing-bridge metrics;
//   - the engine at 44100 Hz until the host activates the instance, its
//     voices holding every memory any setting can reach (delay lines,
//     reverb tanks, comb lines: engine/voice/voice_memory.h), which costs
//     resident memory only once a unit has sounded (dsp/line_buffer.h);
//   - the parameter tree with a random kit (plugin/initial_kit.h);
//   - MIDI learning with nothing mapped and no MIDI device open;
//   - no sample in any slot, and the sample loader's thread not yet started.
//
// Notes from the MIDI input device play like the host's, at the start of
// the block that follows their arrival.
//
// The engine's own handles of the flags, transport cells and fill flag are
// the only ones: the editor takes them from the engine.
//
// Destroying the instance stops and joins every thread it owns (the sample
// loader, abandoning a decode in flight, and the song worker); nothing it
// started outlives it.

#include <atomic>
#include <memory>

#include "engine/synth/audio_command.h"
#include "engine/synth/block_snapshot.h"
#include "engine/synth/channel_meters.h"
#include "engine/synth/metrics.h"
#include "engine/synth/synth_engine.h"
#include "framework/plugin.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"
#include "plugin/midi_cc_learn.h"
#include "plugin/midi_input_state.h"
#include "plugin/sample_file_loader.h"
#include "randomizer/patch_rng.h"
#include "util/guarded.h"

namespace varek {

// The engine's rate from construction until the host's activation.
inline constexpr float CONSTRUCTION_SAMPLE_RATE = 44100.f;

class DrumPlugin {
public:
    // Init thread. The whole instance, the kit drawn from the thread's own
    // generator (seeded by the system, so two instances differ). Throws
    // std::runtime_error("failed to spawn thread") when the song worker
    // cannot be started, and std::bad_alloc when memory runs out; nothing is
    // left behind either way.
    DrumPlugin();
    // Init thread (tests, tools). The same with the kit drawn from `kit_rng`.
    explicit DrumPlugin(PatchRng& kit_rng);

    // Main thread (the host's instance destruction). Stops the sample
    // loader, closes the MIDI input device, then drops the engine, which
    // closes the song-edit channel and joins the song worker.
    ~DrumPlugin();

    DrumPlugin(const DrumPlugin&) = delete;
    DrumPlugin& operator=(const DrumPlugin&) = delete;

    // Audio thread, once per block after the pattern hand-over and the
    // global parameters: every voice gets its channel's record at its own
    // morph. Returns the block's recorded changes (empty
    // while the engine's record switch is off) for the engine's process of
    // the same block. No lock, no allocation.
    const ParamChangeList& snapshot_voice_params();

    // Audio thread, under the instance lock, once per block or piece of a
    // host block: hands a changed pattern set to the engine, writes the
    // global parameters, takes the block snapshot, the transport, plays the
    // incoming notes, feeds controllers to MIDI learn, renders and queues
    // the engine's notes for the host on MIDI channel 10. Only the pattern
    // hand-over allocates. (plugin/drum_plugin_process.cpp)
    ProcessStatus process(const ProcessBuffers& buffers, ProcessContext& context);
    // The activating thread, under the instance lock: the host's sample rate
    // for the engine, its 8 voices and the master dynamics, the voices'
    // lines backed with memory (SynthEngine::set_sample_rate). Fails, and
    // the instance must not play, when the kernel has no memory to back
    // them.
    Result<void> initialize(const AudioLayout& layout, const BufferConfig& config);
    // Processing starts, the host resets, the host deactivates: the
    // instrument keeps playing from where it is, so none of these change
    // anything.
    void reset() {}
    void deactivate() {}
    // Audio thread, under the instance lock: the host's reset (on a jump or
    // a stop) silences every channel with its tails (SynthEngine::clear_sound).
    void clear_sound() { engine->clear_sound(); }
    // Main thread, after a host or editor state was restored (any thread but
    // the audio thread). Hands the file of every sample slot with a path to
    // the sample loader and returns: each decodes on the loader's thread and
    // goes to the engine through the command queue, which takes it at its
    // next block. A slot without a path is emptied, and so is one whose
    // file is missing or does not decode, with a log line and a line in the
    // loader's notice; the stored paths never change, so the next save names
    // the file again and a file found again loads.
    void load_sample_files();
    // Any thread. How long the instrument can go on sounding after its last
    // note, in seconds (engine/voice/voice_tail.h): from the records the
    // voices played in the last block, or from the parameters before the
    // first block and after a re-initialisation.
    double tail_seconds() const { return tail_seconds_.load(std::memory_order_relaxed); }

    // Owned by the instance; only the audio thread uses it once built
    // (activation changes its rate between blocks).
    std::unique_ptr<SynthEngine> engine;
    // Sample loads and auditions from the editor, its workers and tools.
    std::shared_ptr<AudioCommandQueue> command_sender;
    // The overviews of the 16 slots and the samples behind them, which every
    // sample delivery keeps up to date; the editor draws them.
    std::shared_ptr<SampleOverviewStore> sample_overviews;
    // Decodes the files a restored state or an opened song names. Shared
    // with the editor; the instance holds it last.
    std::shared_ptr<SampleFileLoader> sample_loader;
    std::shared_ptr<PluginParams> params;
    SongStore song_store;
    PatternChainStore pattern_chain;
    PatternBufferInput pattern_input;
    SongBufferInput song_input;
    MidiCcLearn midi_cc_learn;
    std::shared_ptr<ChannelMeters> meters;
    std::shared_ptr<KalidrawMetrics> metrics;
    // The MIDI input device the editor's list opened (at most one); its
    // notes reach the audio thread through `device_notes`.
    MidiConnectionHolder midi_connection;
    std::shared_ptr<MidiMessageQueue> device_notes;

private:
    // Any thread but the audio thread: the tail of every channel's record at
    // the global morph.
    double tail_from_params() const;

    // The block snapshot's change list, sized once here.
    ParamChangeList param_changes_;
    std::atomic<double> tail_seconds_{0.0};
};

}  // namespace varek
