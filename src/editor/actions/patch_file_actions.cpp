/*
 * Loads and saves layer A of one channel as patch text. The apply side checks the channel, binary
 * text, broken JSON and an empty patch before a single parameter is set. The save side captures
 * the layer and serialises it.
 */
#include "editor/actions/patch_file_actions.h"

#include <algorithm>

#include "editor/actions/outside_text.h"
#include "patch/apply_patch_to_layer.h"
#include "patch/capture_layer_patch.h"
#include "patch/drum_patch_file.h"

namespace varek {

Result<void> apply_patch_text(EditorState& state, ParamSetter& setter, std::string_view text,
                              std::size_t channel) {
    if (channel >= CHANNEL_COUNT) return Result<void>::failure("no such channel");
    if (is_binary_text(text)) return Result<void>::failure("not a text file");
    const DrumPatchLoad load = load_drum_patch_text(text);
    // A TextImport source means the drum-patch JSON reader did not take the text. If the text
    // still opens like JSON, it is refused rather than mined by the loose reader.
    if (load.source == DrumPatchLoad::Source::TextImport && looks_like_json(text)) {
        return Result<void>::failure("not a Varek drum patch: " + load.note);
    }
    if (load.patch.params.empty() && load.patch.enums.empty()) {
        return Result<void>::failure("no patch settings found");
    }
    apply_patch_to_layer(setter, state.params->channels[channel], load.patch, 0);
    return {};
}

std::string channel_patch_text(EditorState& state, std::size_t channel) {
    // An out-of-range channel is clamped to the last one rather than refused, unlike
    // apply_patch_text.
    channel = std::min<std::size_t>(channel, CHANNEL_COUNT - 1);
    return serialize_drum_patch(capture_layer_patch(state.params->channels[channel], 0));
}

}  // namespace varek
