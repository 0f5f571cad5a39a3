// Audio thread only: nothing here allocates, locks or waits.
#include "engine/synth/block_snapshot.h"

#include "engine/synth/layer_morph.h"

namespace varek {

ParamChangeList make_param_change_list() {
    return ParamChangeList(PARAM_CHANGE_CAPACITY);
}

void snapshot_voice_params(const PluginParams& params, std::array<Voice, ENGINE_CHANNELS>& voices,
                           bool record, ParamChangeList& changes) {
    static_assert(ENGINE_CHANNELS == CHANNEL_COUNT);
    changes.clear();
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        Voice& voice = voices[c];
        const VoiceParams next = morph_channel_params(params.channels[c], voice.morph);
        if (record) {
            for (const ParamDiffEntry& entry : diff_voice_params(voice.params, next)) {
                changes.push_back(ParamChange{c, entry.param, entry.value});
            }
        }
        voice.apply_params(next);
    }
}

}  // namespace varek
