#pragma once
// The audio export behind the header's EXP button: what the window offers,
// what it hands to the export's threads, and what the header shows of a
// running or finished export.
//
// Two workers take part, both on the editor's workers (FileDialogs), so
// both are stopped and joined with the instance: the starter asks for the
// output file in a save dialog; once one is chosen it starts the render
// thread "varek-export" (32 MiB of stack: the offline engine is deep) and
// ends. The GUI only reads the shared cells.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/dialogs/file_dialogs.h"
#include "editor/editor_state.h"

namespace varek {

struct ExportFormat {
    std::string_view label;
    std::string_view description;
    std::uint8_t code;  // handed to export_wav
};

inline constexpr std::array<ExportFormat, 3> EXPORT_FORMATS{{
    {"WAV 16-bit PCM", "CD quality  \u00b7  ~10 MB/min", EXPORT_FORMAT_PCM16},
    {"WAV 24-bit PCM", "Studio quality  \u00b7  ~15 MB/min", EXPORT_FORMAT_PCM24},
    {"WAV 32-bit Float", "Full precision  \u00b7  ~20 MB/min", EXPORT_FORMAT_FLOAT32},
}};
inline constexpr std::array<std::uint32_t, 3> EXPORT_SAMPLE_RATES{44100, 48000, 96000};

// The choices a new window starts with: 32-bit float at 44100 Hz.
inline constexpr std::size_t DEFAULT_EXPORT_FORMAT = 2;
inline constexpr std::size_t DEFAULT_EXPORT_RATE = 0;

inline constexpr const char* EXPORT_THREAD_NAME = "varek-export";
inline constexpr const char* EXPORT_STARTER_THREAD_NAME = "varek-exp-start";
inline constexpr std::size_t EXPORT_THREAD_STACK_BYTES = 32u << 20;  // 33,554,432
inline constexpr const char* EXPORT_SPAWN_FAILED = "failed to spawn export thread";

// What the starter and the render thread are handed.
struct ExportJob {
    SharedFlag export_running;
    ExportProgress export_progress;
    SharedGuarded<std::optional<std::string>> export_status;
    std::shared_ptr<PluginParams> params;
    SharedPatternSet patterns;
    SongStore song;
    std::uint32_t sample_rate = 44100;  // of the file
    std::uint8_t format = EXPORT_FORMAT_FLOAT32;
    std::string format_label;  // the save dialog's filter name
};

// GUI thread. The job for the window's choices (each index capped at 2). The
// export renders at the file's own rate, whatever the host's.
ExportJob make_export_job(EditorState& state, std::size_t format_choice, std::size_t rate_choice);

// The render, as the starter runs it on the render thread (tests give their own).
using ExportRender =
    std::function<void(const ExportJob&, const std::filesystem::path&, const WorkerThreads&)>;

// Starter worker thread. Asks for the output file (one
// filter: the format's label, extension "wav"; the path used as chosen); a
// cancel ends quietly and a failed dialog becomes the dialogs' notice. Then
// marks the export running at 0 and starts `render` on the render thread;
// when that thread cannot start, the export goes back to idle with
// EXPORT_SPAWN_FAILED as its status.
void start_audio_export(FileDialogs& dialogs, const ExportJob& job, const ExportRender& render);

// Render thread. Runs export_wav; an error is stored as the status and ends
// the progress at EXPORT_PROGRESS_DONE. Always ends not running.
void run_audio_export(const ExportJob& job, const std::filesystem::path& path, const WorkerThreads& workers);

// GUI thread. Starts the starter thread with `job`; false when it cannot start.
bool begin_audio_export(FileDialogs& dialogs, ExportJob job, ExportRender render = run_audio_export);

// What the header shows in place of the EXP button.
struct ExportHeaderView {
    enum class Kind { Idle, Progress, Done, Failed };
    Kind kind = Kind::Idle;
    float fraction = 0.f;  // of the bar
    std::string text;      // "25%", "Done!", "Failed"
    bool dismiss = false;  // a button leads back to idle
};

// Any thread. From the two cells and the last error (the status is cleared
// when an export starts, so it belongs to this export). The editor's frame
// watch brings a frame whenever either cell moves.
ExportHeaderView export_header_view(bool running, std::uint32_t progress, bool failed);

// GUI thread. What a click on a finished export's bar or on its close button
// does: the header goes back to the EXP button, and a failure's text, shown
// while the bar said "Failed", is forgotten.
void close_finished_export(EditorState& state, ExportHeaderView::Kind kind);

}  // namespace varek
