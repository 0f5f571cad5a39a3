#pragma once
// A private copy of the instrument for one audio export: its own engine with
// its own copies of the song and the 13 patterns, its own channel flags and
// command queue, and voices holding the channels' current sounds and
// samples. The live engine, the editor and the user's pattern set go on
// untouched while it renders; nothing it does reaches them.
//
// What the copy starts from: song mode on, recording and fill off, every
// channel enabled, none muted or soloed, nothing queued, at the start of
// the song; live mute, solo, enables and the playing position play no part
// (song automation can still mute and solo, in the copy's own flags). The
// global parameters (but the tempo, which export_wav hands to every block)
// are taken once here: later edits do not reach a running export.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/synth/audio_command.h"
#include "engine/synth/synth_engine.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"

namespace varek {

// The channels an engine renders, by channel index.
using RenderedChannels = std::array<bool, ENGINE_CHANNELS>;
inline constexpr RenderedChannels ALL_CHANNELS{true, true, true, true, true, true, true, true};
inline constexpr RenderedChannels NO_CHANNELS{};

// The rate of the voices an engine of a split export never renders: low, so
// that their buffers stay small, and high enough for every unit to set up.
inline constexpr float UNRENDERED_VOICE_RATE = 8000.f;

struct OfflineRenderer {
    // Export thread. Builds the copy from the live state at `sample_rate`
    // (engine, voices, compressor and limiter): the pattern set and the song
    // are copied under their locks (blocking), the sample files of the 16
    // slots are decoded again (the sample-path lock held only to copy the
    // paths) and queued for the engine's first block, and every voice takes its
    // channel's parameters, layers A and B morphed. Cannot fail: an abandoned
    // pattern set leaves 13 default patterns (with a log line), an abandoned
    // song an empty one, a missing sample file an empty slot, an undecodable
    // one an empty slot and a log line.
    //
    // `rendered`: the channels whose voices the engine renders (see
    // engine/synth/channel_split.h); the others' voices are built at
    // UNRENDERED_VOICE_RATE and never render.
    OfflineRenderer(std::shared_ptr<PluginParams> params, SongStore song_store, SharedPatternSet patterns,
                    float sample_rate, const RenderedChannels& rendered = ALL_CHANNELS);

    // Export thread or an export worker. A second private copy playing
    // exactly what `source` plays: its patterns, song, samples, voice
    // parameters, globals, tick limit and sequencer draws, taken from
    // `source` (which has rendered nothing yet), not from the live state.
    // Only reads `source`, so several threads may copy it at once. Renders
    // the voices of `rendered` only and mixes nothing: its channels' frames
    // come out of process_offline's channel outputs.
    OfflineRenderer(const OfflineRenderer& source, const RenderedChannels& rendered);

    OfflineRenderer(const OfflineRenderer&) = delete;
    OfflineRenderer& operator=(const OfflineRenderer&) = delete;

    // Driven with SynthEngine::process_offline on the export thread.
    std::unique_ptr<SynthEngine> engine;
    // The writing end of the engine's command queue.
    std::shared_ptr<AudioCommandQueue> command_sender;
    // The live tree, only read.
    std::shared_ptr<PluginParams> params;
    // The live song store, kept for the renderer's life and not used after set-up.
    SongStore song_store;
    // The writing sides of the engine's own pattern and song buffers.
    PatternBufferInput pattern_input;
    SongBufferInput song_input;
    // What the engine was given, kept for second copies: the pattern set and
    // the song as copied (none when their lock was abandoned) and the
    // decoded samples.
    std::optional<PatternSet> pattern_copy;
    std::optional<Song> song_copy;
    std::vector<AudioCommand> sample_loads;
    float sample_rate;

private:
    // The engine and its buffers, from the copies above.
    void build_engine(const RenderedChannels& rendered);
};

}  // namespace varek
