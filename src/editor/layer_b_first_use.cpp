/*
 * Gives a channel's layer B a random patch of its archetype on the first frame B is shown, and
 * keeps two per-channel markers in the GUI memory so that this happens once.
 */
#include "editor/layer_b_first_use.h"

#include "patch/apply_patch_to_layer.h"
#include "randomizer/patch_randomizer.h"

namespace varek {

Archetype archetype_from_value(float value) {
    // The negated range test also catches not-a-number; inside the range the cast truncates, so
    // 2.7 becomes 2.
    if (!(value >= 1.f && value <= 8.f)) return Archetype::Kick;
    return static_cast<Archetype>(static_cast<int>(value));
}

bool layer_b_needs_patch(bool edit_layer_b, bool prev_layer_b, bool layer_b_initialized) {
    return edit_layer_b && !prev_layer_b && !layer_b_initialized;
}

void first_use_of_layer_b(GuiMemory& memory, PluginParams& params, ParamSetter& setter, std::size_t channel,
                          bool edit_layer_b) {
    const GuiId prev_id = gui_id("prev_layer_b", channel);
    const GuiId initialized_id = gui_id("layer_b_initialized", channel);
    if (layer_b_needs_patch(edit_layer_b, memory.get(prev_id, false), memory.get(initialized_id, false))) {
        ChannelParams& group = params.channels[channel];
        const Archetype archetype = archetype_from_value(group.archetype.plain_value());
        apply_patch_to_layer(setter, group, generate_patch(archetype, RandomStyle::Random), 1);
        memory.set(initialized_id, true);
    }
    // This marker is stored on every call, patched or not, so the next frame can tell whether B
    // was already shown.
    memory.set(prev_id, edit_layer_b);
}

}  // namespace varek
