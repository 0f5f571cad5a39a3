#include "plugin/initial_kit.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "patch/channel_params_from_patch.h"
#include "randomizer/patch_randomizer.h"

namespace varek {
namespace {

bool heads(PatchRng& rng) {
    return rng.next_u64() < (std::uint64_t(1) << 63);
}

// Assigning a channel copies only values; the kit's defaults are taken over
// one parameter at a time. Both groups list their parameters in the same
// order.
void take_values_and_defaults(ChannelParams& tree_channel, const ChannelParams& kit) {
    std::vector<const Param*> kit_params;
    kit_params.reserve(CHANNEL_PARAM_COUNT);
    for_each_param(kit, [&](const Param& p) { kit_params.push_back(&p); });
    std::size_t i = 0;
    for_each_param(tree_channel, [&](auto& p) {
        using P = std::remove_cvref_t<decltype(p)>;
        const auto& from = static_cast<const P&>(*kit_params[i++]);
        if constexpr (std::is_same_v<P, FloatParam> || std::is_same_v<P, BoolParam>) {
            p.redefine_default(from.default_value());
        } else {
            p.redefine_default(from.default_int());
        }
    });
}

}  // namespace

KitArchetypes draw_kit_archetypes(PatchRng& rng) {
    KitArchetypes kit = {Archetype::Kick, Archetype::Snare,      Archetype::HiHat,  Archetype::Clap,
                         Archetype::Tom,  Archetype::Percussion, Archetype::Cymbal, Archetype::FX};
    if (heads(rng)) {
        kit[6] = Archetype::Bass;  // and channel 8 stays FX without a second draw
    } else if (heads(rng)) {
        kit[7] = Archetype::Bass;
    }
    return kit;
}

void build_initial_kit(PluginParams& params, PatchRng& rng) {
    const KitArchetypes archetypes = draw_kit_archetypes(rng);
    for (std::size_t c = 0; c < params.channels.size(); ++c) {
        const ParsedPatch patch = generate_patch(archetypes[c], RandomStyle::Random, rng);
        take_values_and_defaults(params.channels[c], channel_params_from_patch(patch));
    }
}

}  // namespace varek
