#pragma once
// Audio export: the song rendered by a private copy of the instrument
// (engine/offline/offline_renderer.h) into a stereo WAV file, while the live
// instrument keeps playing. The editor's export window picks the format and
// the sample rate and polls the progress; one of its worker threads calls
// export_wav and waits for it.
//
// The file is rendered and written at the chosen rate, under a temporary
// name beside the target, and renamed over the target only once it is
// complete: a failed export leaves whatever was at the path before.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"
#include "util/result.h"

namespace varek {

// The window's format codes; any code above 1 writes float.
inline constexpr std::uint8_t EXPORT_FORMAT_PCM16 = 0;
inline constexpr std::uint8_t EXPORT_FORMAT_PCM24 = 1;
inline constexpr std::uint8_t EXPORT_FORMAT_FLOAT32 = 2;

// Progress in per mille: 0 at the start, up to 999 while rendering, then
// EXPORT_PROGRESS_DONE once the export has ended (1000 is never written, so
// a window can tell "rendered" from "finished").
using ExportProgress = std::shared_ptr<std::atomic<std::uint32_t>>;
inline constexpr std::uint32_t EXPORT_PROGRESS_RENDERED = 999;
inline constexpr std::uint32_t EXPORT_PROGRESS_DONE = 1001;

struct ExportOptions {
    ExportProgress export_progress = std::make_shared<std::atomic<std::uint32_t>>(0);
    std::uint32_t sample_rate = 44100;  // the file's rate, and the rate the song is rendered at
    std::uint8_t format = EXPORT_FORMAT_PCM16;
    // Raised when the export must end early (its instance is going); checked
    // between blocks. None: the export always runs to its end.
    const std::atomic<bool>* stop = nullptr;
    // Threads that render the channels, the export thread included: 0 for
    // one per processor core the export thread may run on, 1 for the export
    // thread alone. Every count writes the same file.
    std::size_t render_threads = 0;
};

// The error of an export ended by `stop`; nothing is written.
inline constexpr const char* EXPORT_STOPPED_TEXT = "Export stopped";

// Seconds an export goes on after the song chain's last tick, for the tails:
// no step fires in them (an empty chain, which has no end, plays pattern 0
// throughout).
inline constexpr float EXPORT_TAIL_SECONDS = 2.f;
// Seconds at the very end of an export that fade to silence, so that a tail
// still ringing does not end the file in a click.
inline constexpr float EXPORT_FADE_SECONDS = 0.01f;
// Frames per render block: the interval of the progress and tempo updates.
inline constexpr std::size_t EXPORT_BLOCK_FRAMES = 512;

// Any thread. The sixteenth-note ticks the song chain plays: each entry
// lasts its pattern's loop (its longest channel in ticks, at least 1); the
// fill pattern and entries naming no pattern last 16. An empty chain gives 0.
std::uint64_t song_chain_ticks(const Song& song, const PatternSet& patterns);

// Any thread. Frames of an export of `ticks` at `tempo` and `rate`, two
// seconds of tail included, in f32 as (60 / tempo x 0.25 x ticks + 2) x rate;
// negative or not-a-number results give 0.
std::uint64_t export_frame_count(std::uint64_t ticks, float tempo, float rate);

// Any thread. The progress after `done` of `total` frames: per mille,
// truncated, never above 999.
std::uint32_t export_progress_per_mille(std::uint64_t done, std::uint64_t total);

// Export worker thread (never the audio or GUI thread); blocks for the whole
// render. Renders the song (set-up from the live tree, pattern set and song,
// each lock taken briefly and blocking; the tree's tempo read again at every
// block) and writes `path`, replacing a file there. Progress goes to
// options.export_progress; on success it ends at EXPORT_PROGRESS_DONE. On
// failure it returns the error text to show and leaves the progress where it
// was (the caller stores the text, then sets EXPORT_PROGRESS_DONE): "RwLock
// poisoned during export" or "Mutex poisoned during export" (a holder of the
// song or the pattern set failed), WAV_TOO_LARGE_TEXT, an unusable sample
// rate ("Unsupported export sample rate: 0"), the system's text of a failed
// create, write, flush or rename, or what an exception said. With more than
// one render thread it starts workers (engine/offline/channel_render_crew.h)
// and joins them before it returns, whichever way it ends.
Result<void> export_wav(const std::shared_ptr<PluginParams>& params, const SharedPatternSet& patterns,
                        const SongStore& song, const std::filesystem::path& path,
                        const ExportOptions& options);

}  // namespace varek
