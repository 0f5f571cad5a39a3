#include "editor/sample_slot_load.h"

#include <memory>
#include <mutex>
#include <utility>

#include "soundgen/sample_overview.h"

namespace varek {

bool load_sample_slot(EditorState& state, std::size_t slot, const std::string& path,
                      const SampleFileDecoder& decode) {
    Result<MonoAudio> audio = decode(std::filesystem::path(path));
    if (!audio.ok()) return false;
    if (state.sample_overviews) {
        const SampleOverview overview = build_sample_overview(audio->samples);
        std::lock_guard lock(state.sample_overviews->mutex);
        if (slot < state.sample_overviews->overviews.size())
            state.sample_overviews->overviews[slot] = overview;
    }
    if (state.command_tx) {
        AudioCommand command;
        command.channel = slot / 2;
        command.slot = slot % 2;
        command.sample_rate = audio->sample_rate;
        command.sample = std::make_shared<const SampleData>(std::move(audio->samples));
        state.command_tx->enqueue(std::move(command));
    }
    return true;
}

}  // namespace varek
