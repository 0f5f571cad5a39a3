/*
 * Turns one SongEdit into a call on the song by visiting its variant. Each kind writes only its
 * own field at its position and passes the others as absent.
 */
#include "engine/synth/song_edit.h"

#include <type_traits>

namespace varek {

void apply_song_edit(Song& song, const SongEdit& edit) {
    std::visit(
        [&song](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, SongEdit::SetParam>) {
                // Both switches passed as nullopt, so the mute and solo already at the position
                // stay as they are.
                song.set_channel_automation(e.position, e.channel, std::nullopt, std::nullopt, e.param,
                                            e.value);
            } else if constexpr (std::is_same_v<E, SongEdit::SetMute>) {
                // Mute only: solo is nullopt, and LANE_PARAM_NONE_ID takes the parameter's place.
                song.set_channel_automation(e.position, e.channel, e.mute, std::nullopt, LANE_PARAM_NONE_ID,
                                            0.f);
            } else if constexpr (std::is_same_v<E, SongEdit::SetSolo>) {
                song.set_channel_automation(e.position, e.channel, std::nullopt, e.solo, LANE_PARAM_NONE_ID,
                                            0.f);
            } else if constexpr (std::is_same_v<E, SongEdit::SetGlobal>) {
                song.set_global_automation(e.position, e.swing, e.tempo, e.morph);
            } else {
                // The fifth and last kind, AppendChainEntry.
                song.append_chain_entry(e.pattern);
            }
        },
        edit.kind);
}

}  // namespace varek
