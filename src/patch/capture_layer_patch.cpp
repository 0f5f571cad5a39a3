/*
 * Walks the patch vocabulary in order and stores each key's current plain value, read through the
 * vocabulary with the chosen layer, in a fresh patch: numbers under params and texts under enums.
 */
#include "patch/capture_layer_patch.h"

#include "patch/patch_keys.h"

namespace varek {

ParsedPatch capture_layer_patch(const ChannelParams& channel, std::uint8_t layer) {
    // The key table reaches parameters through mutable references; capture
    // only reads through them.
    auto& source = const_cast<ChannelParams&>(channel);
    VoiceLayerParams& chosen = patch_layer(source, layer);
    ParsedPatch patch;
    for (const PatchKey& key : patch_vocabulary()) {
        // Channel-scope keys are written only for layer 0, so layer B's patch leaves them out.
        if (key.scope == PatchKeyScope::Channel && layer != 0) continue;
        const Param& param = key.param(source, chosen);
        const float value = param.plain_value();
        switch (key.form) {
            case PatchValueForm::Plain:
            case PatchValueForm::Whole:
                patch.params.emplace(key.key, value);
                break;
            case PatchValueForm::Switch:
                // Switches are stored as exactly 0 or 1; only values above 0.5 count as on.
                patch.params.emplace(key.key, value > 0.5f ? 1.f : 0.f);
                break;
            case PatchValueForm::Name:
                // The plain value is truncated to an int and stored as that index's text from the
                // key's name table.
                patch.enums.emplace(key.key, patch_name_for_index(*key.names, int(value)));
                break;
        }
    }
    return patch;
}

}  // namespace varek
