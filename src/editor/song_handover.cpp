/*
 * The flag is taken before publishing, and it is put back whenever publishing fails.
 */
#include "editor/song_handover.h"

namespace varek {

bool hand_over_song(EditorState& state) {
    // `exchange` reads and clears the flag in one step, so a flag raised during the publish
    // survives for the next frame.
    if (!state.song_dirty->exchange(false, std::memory_order_acq_rel)) return false;
    if (!publish_song_snapshot(state.song_input, state.song, state.pattern_chain,
                               AbandonedStore::PublishNothing)) {
        state.song_dirty->store(true, std::memory_order_release);
        return false;
    }
    return true;
}

}  // namespace varek
