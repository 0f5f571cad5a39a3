/*
 * Builds the saved state that channel-1 tests hand the plug-in. It starts from the default tree,
 * or from a kit drawn with the seeded generator. It resets morph, choke group and sidechain
 * source, applies the test's setup, then captures and serialises the state through a host
 * parameter table.
 */
#include "channel_state.h"

#include <memory>

#include "framework/params/host_param_table.h"
#include "framework/plugin_state.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/initial_kit.h"
#include "randomizer/patch_rng.h"

namespace varek::test {

std::string channel_1_state(std::optional<std::uint64_t> seed,
                            const std::function<void(PluginParams&)>& setup) {
    std::shared_ptr<PluginParams> tree = build_params_default();
    if (seed) {
        PatchRng rng(*seed);
        build_initial_kit(*tree, rng);
    }
    tree->morph.set_value(0.f);
    ChannelParams& channel = tree->channels[0];
    channel.choke_group.set_index(0);
    channel.sc_source.set_index(0);
    // Setup runs after the fixed resets, so a test can still override the morph, choke group or
    // sidechain source.
    setup(*tree);
    DrumParamsObject object(tree);
    const HostParamTable table(object.param_map());
    return write_plugin_state(capture_plugin_state(table, object));
}

}  // namespace varek::test
