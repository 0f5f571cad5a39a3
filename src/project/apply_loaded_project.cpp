/*
 * Copies a parsed save file into the live instance. Global values and the patches of both layers
 * go through the ParamSetter, sample paths are written under their own mutex, and patterns, song,
 * chain and names are each replaced under their Guarded lock. Lists longer than the fixed counts
 * are cut off, and shorter ones leave the remaining entries untouched.
 */
#include "project/apply_loaded_project.h"

#include <cmath>

#include "params/groove_template.h"
#include "patch/apply_patch_to_layer.h"

namespace varek {

namespace {

void set_global(ParamSetter& setter, Param& param, float plain) {
    // A non-finite saved value leaves the parameter as it is.
    if (!std::isfinite(plain)) return;
    setter.set_parameter_normalized(param, param.normalized_for_plain(plain));
}

void apply_patches(ParamSetter& setter, PluginParams& params, const std::vector<ParsedPatch>& patches,
                   std::uint8_t layer) {
    // Patch i goes to channel i; any channel beyond the list keeps its current patch.
    for (std::size_t i = 0; i < patches.size() && i < CHANNEL_COUNT; ++i) {
        apply_patch_to_layer(setter, params.channels[i], patches[i], layer);
    }
}

// Replaces the guarded value with `replace(value)` unless the lock was abandoned.
template <class T, class Replace>
void replace_in(Guarded<T>& store, Replace&& replace) {
    auto lock = store.lock();
    // If the lock was abandoned, the value is left unchanged.
    if (!lock.abandoned()) replace(*lock);
}

}  // namespace

void apply_saved_channel_names(ChannelNames& names, const std::vector<std::string>& saved) {
    for (std::size_t i = 0; i < saved.size() && i < CHANNEL_COUNT; ++i) {
        // An empty saved name falls back to the channel's default name.
        names.names[i] = saved[i].empty() ? default_channel_name(i) : saved[i];
    }
}

void apply_loaded_project(ParamSetter& setter, const VarekSaveFile& file, PluginParams& params,
                          Guarded<PatternSet>& patterns, Guarded<Song>& song,
                          Guarded<PatternChain>& pattern_chain, Guarded<ChannelNames>& channel_names) {
    set_global(setter, params.tempo, file.tempo);
    set_global(setter, params.swing, file.swing);
    // An out-of-range template index selects template 0.
    const int groove = file.groove_template < GROOVE_TEMPLATE_NAMES.size() ? file.groove_template : 0;
    set_global(setter, params.groove_template, float(groove));
    set_global(setter, params.groove_amount, file.groove_amount);

    apply_patches(setter, params, file.patches_a, 0);
    apply_patches(setter, params, file.patches_b, 1);

    {
        // Only the stored paths change here; nothing is loaded.
        std::lock_guard lock(params.sample_paths->mutex);
        for (std::size_t i = 0; i < file.sample_paths.size() && i < SAMPLE_SLOT_COUNT; ++i) {
            params.sample_paths->paths[i] = file.sample_paths[i];
        }
    }
    replace_in(patterns, [&](PatternSet& set) {
        for (std::size_t i = 0; i < file.patterns.size() && i < PATTERN_COUNT; ++i)
            set.patterns[i] = file.patterns[i];
    });
    replace_in(song, [&](Song& s) { s = file.song; });
    replace_in(pattern_chain, [&](PatternChain& chain) { chain = file.pattern_chain; });
    // An empty name list leaves the names unchanged, whereas the song and the chain are always
    // replaced.
    if (!file.channel_names.empty()) {
        replace_in(channel_names,
                   [&](ChannelNames& names) { apply_saved_channel_names(names, file.channel_names); });
    }
}

}  // namespace varek
