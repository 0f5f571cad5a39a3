#pragma once
// What the song timeline's clicks do to the song, and what its blocks show.
// The view (song_timeline_view) only reads input and draws; every change
// goes through these, and each raises `song_dirty` so that the next frame
// publishes the song to the engine.
//
// Threads: GUI thread; the song, chain and pattern locks are taken one after
// the other (chain before song where both are held), each only for the copy
// or the edit.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "models/song.h"
#include "models/song_store.h"

namespace varek {

// One block of the timeline: a song chain slot.
struct SongBlock {
    std::uint64_t pattern = 0;
    std::uint64_t start = 0;   // the song tick its automation is keyed from
    std::uint64_t length = 0;  // ticks
    bool automation_mark = false;

    bool operator==(const SongBlock&) const = default;
};

// Any thread. The letter a pattern shows: "A".."L" for 0..11, and on through
// the character codes for numbers a file brought ("N" for 13). Codes below
// the printable range show "?".
std::string song_pattern_letter(std::uint64_t pattern);

// Any thread. "Chain+" for an empty chain, else "Chain+ (ABAC)" with every
// entry's letter.
std::string chain_button_text(const PatternChain& chain);

// Any thread. The song's blocks in chain order, each starting where the ones
// before it end (the engine's slot lengths). A block is marked when its slot
// is flagged as automated, or when the song holds automation keyed within
// it; the automation of one block marks no other.
std::vector<SongBlock> song_blocks(const Song& song, const PatternSet& patterns);

// Any thread, under the song lock: CLEAR ALL. Empties the chain, its flags
// and every automation block; the channels' automation flags stay.
void clear_song(Song& song);

// GUI thread. The header's buttons and the block menu, each on the shared
// song (a song lock abandoned by a failed holder changes nothing); all raise
// `song_dirty`.
void timeline_add_pattern(EditorState& state, std::uint64_t pattern);
void timeline_add_chain(EditorState& state);
void timeline_clear_all(EditorState& state);
// Removes slot `slot` with the automation keyed inside it, moving later
// blocks down; the selection goes to none when it was that slot.
void timeline_remove_block(EditorState& state, std::uint64_t slot, const SongBlock& block);

// GUI thread. A click on a block: its pattern is edited and its slot selected.
void timeline_select_block(EditorState& state, std::uint64_t slot, std::uint64_t pattern);
// GUI thread. "Edit Automation": selects the block and opens the automation
// window on it.
void timeline_edit_automation(EditorState& state, std::uint64_t slot, std::uint64_t pattern);

// GUI thread. The shared song's blocks as song_blocks gives them, read under
// the song lock and then the pattern lock; an abandoned song gives none, an
// abandoned pattern set gives every block 16 ticks.
std::vector<SongBlock> read_song_blocks(EditorState& state);

// GUI thread. The pattern chain's button text; an abandoned chain reads "Chain+".
std::string read_chain_button_text(EditorState& state);

}  // namespace varek
