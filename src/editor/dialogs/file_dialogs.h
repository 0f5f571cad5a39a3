#pragma once
// The editor's open and save dialogs. Each call on the GUI thread starts one
// short worker thread ("varek-dialog") that shows the dialog, reads or
// writes one file, reports back and ends; the GUI goes on drawing. What is
// saved (project text, patch text, MIDI bytes) is made on the GUI thread
// before the call; the thread only moves it to the file.
//
//   - A cancelled dialog changes nothing and says nothing.
//   - Opened files arrive as one FileResult on the queue the caller passes
//     (the sidebar drains it); a file that cannot be read, or is not UTF-8
//     text, arrives as an UnreadFile saying why.
//   - A save goes through a temporary file renamed over the target, so a
//     failed save leaves the old file whole; the failure is printed to
//     standard error and kept as the notice the window shows, until the
//     next good save (or a dismissal) ends it.
//   - When the extension rule changed the chosen name and a file of the new
//     name exists, the user is asked before it is replaced.
//   - A missing dialog program is a notice too, never a silent cancel.
//
// Dropping the object stops every dialog (its program is killed) and joins
// every thread, exports included (see `workers`).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/dialogs/file_dialog.h"
#include "editor/dialogs/worker_threads.h"
#include "editor/file_result.h"
#include "util/guarded.h"

namespace varek {

inline constexpr const char* DIALOG_THREAD_NAME = "varek-dialog";

// The failure lines of the saves, with the system's text after them.
inline constexpr const char* SONG_SAVE_FAILED = "Save failed: ";
inline constexpr const char* PATCH_SAVE_FAILED = "Failed to save preset: ";
inline constexpr const char* MIDI_SAVE_FAILED = "Failed to save MIDI: ";

// The dialogs' filters.
std::vector<DialogFilter> song_open_filters();   // Any Supported, Varek Song, MicroTonic Preset
std::vector<DialogFilter> patch_open_filters();  // Any Supported, Varek Drum, MicroTonic Patch

class FileDialogs {
public:
    // GUI or main thread. `runner` shows the dialogs (tests give their own).
    explicit FileDialogs(DialogRunner runner = run_system_dialog);
    // Stops and joins every worker (dialogs, exports).
    ~FileDialogs() = default;
    FileDialogs(const FileDialogs&) = delete;
    FileDialogs& operator=(const FileDialogs&) = delete;

    // GUI thread. Open a song (project file, MicroTonic preset, or any text
    // file) and send its text as SongText.
    void open_song(std::shared_ptr<FileResultQueue> results);
    // GUI thread. Open a channel patch and send its text as PatchText for
    // `channel` (0..7).
    void open_patch(std::shared_ptr<FileResultQueue> results, std::size_t channel);
    // GUI thread. Save the project text; ".varek" is added to a name without extension.
    void save_song(std::string project_text);
    // GUI thread. Save a patch text; ".varek-drum" is added to a name without extension.
    void save_patch(std::string patch_text);
    // GUI thread. Save the song as a MIDI file, proposing SONG_MIDI_FILE_NAME.
    void save_song_midi(std::vector<std::uint8_t> midi_bytes);
    // GUI thread. Save one channel's pattern as a MIDI file, proposing
    // `default_name` (channel_midi_file_name).
    void save_channel_midi(std::string default_name, std::vector<std::uint8_t> midi_bytes);

    // GUI thread. Any other dialog: shows `request` on a worker thread and
    // hands a chosen answer to `chosen`, on that thread (which may then read
    // or write its file). Cancel calls nothing; a failure becomes the notice.
    // `parent_window` is filled in when the request leaves it 0.
    void show(DialogRequest request, std::function<void(const DialogAnswer&)> chosen);

    // Worker thread (inside `chosen`, or the export's starter): shows one
    // more dialog on the calling thread and waits for it.
    DialogAnswer ask(DialogRequest request);

    // GUI thread. The X window the dialogs stay above (0: none).
    void set_parent_window(std::uint64_t window) { parent_window_.store(window, std::memory_order_relaxed); }

    // Any thread. The last failure to show the user, until dismissed or a
    // save succeeds.
    std::optional<std::string> notice() const;
    void set_notice(std::string text);
    void dismiss_notice();
    // Any thread. Counts the answers of the dialogs' file actions: each
    // notice set and each good save. What the window says of an earlier
    // action is out of date once it moved.
    std::uint64_t answers() const { return answers_.load(std::memory_order_acquire); }

    // The workers of the editor: dialogs, and the export's threads.
    WorkerThreads& workers() { return workers_; }

private:
    void save_dialog(DialogRequest request, std::string bytes,
                     std::function<std::filesystem::path(const std::filesystem::path&)> rule,
                     const char* failure_prefix);
    void open_dialog(std::vector<DialogFilter> filters, std::function<FileResult(std::string text)> make,
                     bool patch, std::shared_ptr<FileResultQueue> results);
    // A file written where the user asked: an earlier failure no longer applies.
    void saved();

    DialogRunner runner_;
    std::atomic<std::uint64_t> parent_window_{0};
    mutable Guarded<std::optional<std::string>> notice_;
    std::atomic<std::uint64_t> answers_{0};
    // Last, so that it goes first: the workers use everything above.
    WorkerThreads workers_;
};

// What a save came to: written, declined at the question, or the failure
// line (`failure_prefix` and the system's text).
struct SaveOutcome {
    bool written = false;
    std::optional<std::string> failure;
};

// Worker thread. Writes `bytes` to `chosen` after the extension `rule`,
// through a temporary file and a rename. When the rule changed the name and
// a file of that name exists, `ask` asks first (no: nothing is written).
SaveOutcome save_chosen_file(const std::filesystem::path& chosen, std::string_view bytes,
                             const std::function<std::filesystem::path(const std::filesystem::path&)>& rule,
                             const char* failure_prefix,
                             const std::function<DialogAnswer(DialogRequest)>& ask);

}  // namespace varek
