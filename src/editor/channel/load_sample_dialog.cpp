/*
 * Runs the sample "Load..." flow. A click builds a SampleLoadJob aimed at the editor's overviews,
 * sample paths and command channel, and the open dialog runs on a worker. There the chosen file is
 * checked, decoded and delivered. Refusals become the dialogs' notice; other failures stay silent.
 */
#include "editor/channel/load_sample_dialog.h"

#include <string_view>
#include <utility>

#include "util/utf8_text.h"

namespace varek {
namespace {

// The reason shown when a chosen path is not valid UTF-8. It is checked before any decoding.
constexpr std::string_view NOT_UTF8_NAME_TEXT =
    "its name is not UTF-8 text, which a saved song cannot keep; rename the file";

// The notice of a refused file, its bytes that are not UTF-8 shown as "?".
std::string refusal_text(std::string_view path, std::string_view why) {
    std::string text = "Sample not loaded: ";
    text.append(to_valid_utf8(path));
    constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    // The search resumes at the '?' just written, which cannot start another REPLACEMENT sequence.
    for (std::size_t at = text.find(REPLACEMENT); at != std::string::npos; at = text.find(REPLACEMENT, at))
        text.replace(at, REPLACEMENT.size(), 1, '?');
    text.append(": ").append(why);
    return text;
}

}  // namespace

std::vector<DialogFilter> sample_open_filters() {
    return {{"Audio", {"wav", "mp3"}}};
}

void load_sample_dialog(FileDialogs& dialogs, SampleLoadJob job) {
    // The dialogs join this worker before they go.
    dialogs.show(open_file_request(sample_open_filters()),
                 [job = std::move(job), &dialogs](const DialogAnswer& answer) {
                     std::string refusal;
                     // An empty refusal means the file did not decode or held no samples, and that
                     // case stays silent.
                     if (!load_chosen_sample(job, answer.path, &refusal) && !refusal.empty())
                         dialogs.set_notice(std::move(refusal));
                 });
}

void load_sample_click(EditorState& state, std::size_t channel, std::size_t noise_layer) {
    // Without dialogs the click does nothing.
    if (!state.dialogs) return;
    SampleLoadJob job;
    // The sample paths target is null when the editor has no params.
    job.targets = {state.sample_overviews, state.params ? state.params->sample_paths : nullptr,
                   state.command_tx};
    job.channel = channel;
    job.noise_layer = noise_layer;
    load_sample_dialog(*state.dialogs, std::move(job));
}

bool load_chosen_sample(const SampleLoadJob& job, const std::filesystem::path& path, std::string* refusal) {
    const auto refuse = [&](std::string_view why) {
        if (refusal != nullptr) *refusal = refusal_text(path.string(), why);
        return false;
    };
    // The name is checked first, so a file that could not be saved is never decoded.
    if (!is_valid_utf8(path.string())) return refuse(NOT_UTF8_NAME_TEXT);
    Result<MonoAudio> audio = reject_empty_sample(job.decode(path));
    // A decode failure or an empty sample returns false with no reason text.
    if (!audio.ok()) return false;
    if (!deliver_slot_sample(job.targets, job.channel, job.noise_layer, std::move(audio).value(),
                             path.string()))
        return refuse(HELD_SAMPLES_FULL_TEXT);
    return true;
}

}  // namespace varek
