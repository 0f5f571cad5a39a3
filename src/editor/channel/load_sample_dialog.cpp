#include "editor/channel/load_sample_dialog.h"

#include <utility>

namespace varek {

std::vector<DialogFilter> sample_open_filters() {
    return {{"Audio", {"wav", "mp3"}}};
}

void load_sample_dialog(FileDialogs& dialogs, SampleLoadJob job) {
    dialogs.show(
        open_file_request(sample_open_filters()),
        [job = std::move(job)](const DialogAnswer& answer) { load_chosen_sample(job, answer.path); });
}

void load_sample_click(EditorState& state, std::size_t channel, std::size_t noise_layer) {
    if (!state.dialogs) return;
    SampleLoadJob job;
    job.targets = {state.sample_overviews, state.params ? state.params->sample_paths : nullptr,
                   state.command_tx};
    job.channel = channel;
    job.noise_layer = noise_layer;
    load_sample_dialog(*state.dialogs, std::move(job));
}

bool load_chosen_sample(const SampleLoadJob& job, const std::filesystem::path& path) {
    Result<MonoAudio> audio = reject_empty_sample(job.decode(path));
    if (!audio.ok()) return false;
    deliver_slot_sample(job.targets, job.channel, job.noise_layer, std::move(audio).value(), path.string());
    return true;
}

}  // namespace varek
