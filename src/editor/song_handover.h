#pragma once
// Song edits reach the audio thread in one place: the first frame after any
// part of the editor raised `song_dirty` copies the song and the pattern
// chain into the song triple buffer and publishes them. Editors of the song
// or the chain only raise the flag.

#include "editor/editor_state.h"

namespace varek {

// GUI thread, every frame. When `song_dirty` is set: publishes a snapshot
// and clears the flag. When the buffer's, the song's or the chain's lock
// was abandoned by a failed holder, nothing is published and the flag stays
// set, so the next frame tries again. True when a snapshot was published.
bool hand_over_song(EditorState& state);

}  // namespace varek
