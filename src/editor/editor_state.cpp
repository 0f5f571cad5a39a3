/*
 * Gathers the record's shared project handles into one ProjectHandles value.
 */
#include "editor/editor_state.h"

namespace varek {

ProjectHandles EditorState::project_handles() const {
    return {params, pattern_input, song, pattern_chain, slice_markers, channel_names, song_dirty};
}

}  // namespace varek
