#include "editor/sample_slot_load.h"

#include <optional>
#include <utility>

#include "soundgen/slot_sample_delivery.h"

namespace varek {

bool load_sample_slot(EditorState& state, std::size_t slot, const std::string& path,
                      const SampleFileDecoder& decode) {
    Result<MonoAudio> audio = reject_empty_sample(decode(std::filesystem::path(path)));
    if (!audio.ok()) return false;
    // The caller restores the slot's path itself, with the rest of the project.
    return deliver_slot_sample({state.sample_overviews, nullptr, state.command_tx}, slot / 2, slot % 2,
                               std::move(audio).value(), std::nullopt);
}

}  // namespace varek
