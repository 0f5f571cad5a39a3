/*
 * Runs the editor's open and save dialogs on short worker threads and turns their answers into
 * results. show wraps a request and a callback into a thread body. open_dialog reads the chosen
 * file and enqueues a FileResult or an UnreadFile. save_dialog writes through save_chosen_file,
 * which asks again through ask when the extension rule renamed the file onto an existing one.
 * Failures are printed and kept as the guarded notice. set_notice and saved both advance answers_,
 * so a reader can tell that an earlier report is out of date.
 */
#include "editor/dialogs/file_dialogs.h"

#include <iostream>
#include <system_error>
#include <utility>

#include "editor/dialogs/file_name_rules.h"
#include "util/utf8_text.h"
#include "util/whole_file.h"

namespace varek {

// "Any Supported" comes first, presumably the filter the dialog starts with; the MicroTonic
// filters cover the preset and patch formats.
std::vector<DialogFilter> song_open_filters() {
    return {{"Any Supported", {"varek", "mtpreset", "txt", "ts", "py", "json"}},
            {"Varek Song", {"varek"}},
            {"MicroTonic Preset", {"mtpreset"}}};
}

std::vector<DialogFilter> patch_open_filters() {
    return {{"Any Supported", {"varek-drum", "mtdrum", "txt", "ts", "py", "json"}},
            {"Varek Drum", {"varek-drum"}},
            {"MicroTonic Patch", {"mtdrum"}}};
}

FileDialogs::FileDialogs(DialogRunner runner) : runner_(std::move(runner)) {}

void FileDialogs::show(DialogRequest request, std::function<void(const DialogAnswer&)> chosen) {
    // The body owns the request and callback. It captures this, which stays valid because workers_
    // is the last member and is joined before the others go.
    auto body = [this, request = std::move(request), chosen = std::move(chosen)]() mutable {
        const DialogAnswer answer = ask(std::move(request));
        if (answer.outcome == DialogAnswer::Outcome::Failed) {
            std::cerr << answer.error << '\n';
            set_notice(answer.error);
        } else if (answer.chosen()) {
            chosen(answer);
        }
    };
    // A start refused while stopping says nothing; any other refusal becomes the notice.
    if (auto started = workers_.start(DIALOG_THREAD_NAME, 0, std::move(body)); !started) {
        if (!workers_.stop_requested()) set_notice("Cannot show a file dialog: " + started.error());
    }
}

DialogAnswer FileDialogs::ask(DialogRequest request) {
    // The parent is filled in only when the request leaves it 0, so the overwrite question from
    // save_chosen_file stays above the same window.
    if (request.parent_window == 0) request.parent_window = parent_window_.load(std::memory_order_relaxed);
    return runner_(request, workers_);
}

void FileDialogs::open_dialog(std::vector<DialogFilter> filters, std::function<FileResult(std::string)> make,
                              bool patch, std::shared_ptr<FileResultQueue> results) {
    show(open_file_request(std::move(filters)),
         [make = std::move(make), patch, results = std::move(results)](const DialogAnswer& answer) {
             // A file that cannot be read, or is not text, is the answer too:
             // the window says why.
             Result<std::string> text = read_whole_file(answer.path);
             if (!text) {
                 results->enqueue(UnreadFile{answer.path.string() + ": " + text.error(), patch});
             } else if (!is_valid_utf8(*text)) {
                 results->enqueue(UnreadFile{answer.path.string() + ": not UTF-8 text", patch});
             } else {
                 // make decides the variant sent on: SongText for songs, PatchText with its
                 // channel for patches.
                 results->enqueue(make(std::move(text).value()));
             }
         });
}

void FileDialogs::open_song(std::shared_ptr<FileResultQueue> results) {
    open_dialog(
        song_open_filters(), [](std::string text) { return FileResult(SongText{std::move(text)}); }, false,
        std::move(results));
}

void FileDialogs::open_patch(std::shared_ptr<FileResultQueue> results, std::size_t channel) {
    open_dialog(
        patch_open_filters(),
        [channel](std::string text) {
            // The channel is captured by value, so the text reaches the channel chosen at the call
            // even if the GUI has moved on.
            return FileResult(PatchText{std::move(text), channel});
        },
        true, std::move(results));
}

void FileDialogs::save_dialog(DialogRequest request, std::string bytes,
                              std::function<std::filesystem::path(const std::filesystem::path&)> rule,
                              const char* failure_prefix) {
    show(std::move(request), [this, bytes = std::move(bytes), rule = std::move(rule),
                              failure_prefix](const DialogAnswer& answer) {
        // The overwrite question runs on this same worker thread, through the same runner and
        // parent window.
        SaveOutcome outcome = save_chosen_file(answer.path, bytes, rule, failure_prefix,
                                               [this](DialogRequest r) { return ask(std::move(r)); });
        if (outcome.failure) {
            std::cerr << *outcome.failure << '\n';
            set_notice(std::move(*outcome.failure));
        } else if (outcome.written) {
            saved();
        }
    });
}

void FileDialogs::save_song(std::string project_text) {
    save_dialog(
        save_file_request({{"Varek Song", {"varek"}}}), std::move(project_text),
        [](const std::filesystem::path& p) { return with_extension_added(p, "varek"); }, SONG_SAVE_FAILED);
}

void FileDialogs::save_patch(std::string patch_text) {
    save_dialog(
        save_file_request({{"Varek Drum", {"varek-drum"}}}), std::move(patch_text),
        [](const std::filesystem::path& p) { return with_extension_added(p, "varek-drum"); },
        PATCH_SAVE_FAILED);
}

void FileDialogs::save_song_midi(std::vector<std::uint8_t> midi_bytes) {
    save_channel_midi(SONG_MIDI_FILE_NAME, std::move(midi_bytes));
}

void FileDialogs::save_channel_midi(std::string default_name, std::vector<std::uint8_t> midi_bytes) {
    // The bytes travel as a string. with_midi_extension replaces a wrong extension, where the song
    // and patch rules only add a missing one.
    save_dialog(save_file_request({{"MIDI File", {"mid", "midi"}}}, std::move(default_name)),
                std::string(midi_bytes.begin(), midi_bytes.end()), with_midi_extension, MIDI_SAVE_FAILED);
}

std::optional<std::string> FileDialogs::notice() const {
    // Copied under the lock, so the caller never holds the guarded text.
    return *notice_.lock();
}

void FileDialogs::set_notice(std::string text) {
    *notice_.lock() = std::move(text);
    answers_.fetch_add(1, std::memory_order_acq_rel);
}

void FileDialogs::saved() {
    notice_.lock()->reset();
    answers_.fetch_add(1, std::memory_order_acq_rel);
}

void FileDialogs::dismiss_notice() {
    // Dismissal does not advance answers_: it is the user's action, not the answer of a file
    // action.
    notice_.lock()->reset();
}

SaveOutcome save_chosen_file(const std::filesystem::path& chosen, std::string_view bytes,
                             const std::function<std::filesystem::path(const std::filesystem::path&)>& rule,
                             const char* failure_prefix,
                             const std::function<DialogAnswer(DialogRequest)>& ask) {
    const std::filesystem::path path = rule(chosen);
    std::error_code error;
    // The dialog asked about the name the user typed; a file under the name
    // the rule made was never shown, so ask about it before it is replaced.
    if (path != chosen && std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        DialogRequest question =
            confirm_request("A file named \"" + path.filename().string() + "\" already exists in \"" +
                            path.parent_path().string() + "\". Replace it?");
        const DialogAnswer answer = ask(std::move(question));
        // A question that could not be shown fails the save under the save's own prefix.
        if (answer.outcome == DialogAnswer::Outcome::Failed) return {false, failure_prefix + answer.error};
        if (!answer.chosen()) return {};
    }
    // Only the derived path is written; a returned text means the write failed.
    if (auto failure = replace_whole_file(path, bytes)) return {false, failure_prefix + *failure};
    return {true, std::nullopt};
}

}  // namespace varek
