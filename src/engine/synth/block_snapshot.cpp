// Audio thread only: nothing here allocates, locks or waits.
#include "engine/synth/block_snapshot.h"

#include <bit>
#include <cstdint>

#include "engine/voice/layer_morph.h"

namespace varek {

ParamChangeList make_param_change_list() {
    return ParamChangeList(PARAM_CHANGE_CAPACITY);
}

void snapshot_voice_params(const PluginParams& params, std::array<Voice, ENGINE_CHANNELS>& voices,
                           bool record, ParamChangeList& changes) {
    static_assert(ENGINE_CHANNELS == CHANNEL_COUNT);
    changes.clear();
    // Taken before any value is read: a write after this point shows as a
    // new count next block.
    const std::uint64_t written = Param::values_written();
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        Voice& voice = voices[c];
        BlendedRecord& blended = voice.blended;
        const ChannelParams& channel = params.channels[c];
        // Values written since the last read are read again, at the voice's
        // morph. A morph that moved without them is the voice's to follow as
        // its next note or block starts (Voice::follow_morph): blended here,
        // it would set the voice's units at the host block's start, which
        // may fall before a note that starts at another morph, and what the
        // units carry over from it would differ with the host's block size.
        if (blended.channel != &channel || blended.values_written != written) {
            blended.record = morph_channel_params(channel, voice.morph, blended.values);
            blended.channel = &channel;
            blended.values_written = written;
            blended.morph_bits = std::bit_cast<std::uint32_t>(voice.morph);
        }
        const VoiceParams& next = blended.record;
        if (record) {
            // The channel's own values: what the song and the lanes hold on
            // top is not the user's change.
            for (const ParamDiffEntry& entry : diff_voice_params(voice.own_params(), next)) {
                changes.push_back(ParamChange{c, entry.param, entry.value});
            }
        }
        voice.apply_params(next);
    }
}

}  // namespace varek
