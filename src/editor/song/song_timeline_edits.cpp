/*
 * Turns the song into the timeline's blocks and carries out the timeline's edits on the shared
 * song. Each block's start is the running sum of the slot lengths before it, and its mark comes
 * from the slot's flag or from an automated position found by binary search in a sorted list of
 * positions. The `timeline_*` edits take the song lock, change the song only when the lock is not
 * abandoned, and then raise `song_dirty`. `read_song_blocks` copies only the chain and flags under
 * the read lock, so the song lock and the pattern lock are never held together.
 */
#include "editor/song/song_timeline_edits.h"

#include <algorithm>

#include "engine/sequencer/song_slot_length.h"
#include "util/saturating.h"

namespace varek {
namespace {

constexpr std::uint32_t FIRST_LETTER = 65;  // 'A'
constexpr std::uint32_t FIRST_PRINTABLE = 32;

// Writes one byte below 0x80 and a two-byte sequence otherwise, which covers every code up to 0xFF
// and is all `song_pattern_letter` can pass. For example, 0xC9 becomes 0xC3 then 0x89.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
}

bool holds_automation(const AutomationBlock& block) {
    return block.global.has_value() || std::any_of(block.channels.begin(), block.channels.end(),
                                                   [](const auto& channel) { return channel.has_value(); });
}

// The song positions whose automation holds anything, in order, into
// `positions` (storage reused).
void automated_positions(const Song& song, std::vector<std::uint64_t>& positions) {
    // Only positions whose block holds global or channel automation are kept. The binary search in
    // `blocks_of` needs them ascending, so they are pushed in the map's own iteration order.
    positions.clear();
    for (const auto& [position, block] : song.automation) {
        if (holds_automation(block)) positions.push_back(position);
    }
}

// The blocks of the song's chain and flags (its automation is not read),
// marked where `automated` holds a position inside them.
std::vector<SongBlock> blocks_of(const Song& song, const std::vector<std::uint64_t>& automated,
                                 const PatternSet& patterns) {
    std::vector<SongBlock> blocks;
    blocks.reserve(song.patterns.size());
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < song.patterns.size(); ++i) {
        SongBlock block;
        block.pattern = song.patterns[i];
        block.start = start;
        block.length = song_slot_ticks(patterns.patterns, block.pattern);
        // Slots beyond the end of the flag list count as unflagged.
        const bool flagged = i < song.has_automation_blocks.size() && song.has_automation_blocks[i];
        // This finds the first automated position at or after the block's start, and the block is
        // marked when that position lies before its end. With blocks of 16 at starts 0 and 16 and
        // automation at 20, block 0 finds 20, which is not below 16, so it is unmarked. Block 1
        // finds 20, which is below 32, so it is marked. A zero-length block can only be marked by
        // its flag.
        const auto first = std::lower_bound(automated.begin(), automated.end(), block.start);
        const bool automated_here = first != automated.end() && *first < saturating_add(start, block.length);
        block.automation_mark = flagged || automated_here;
        // The add saturates, so a huge slot length cannot wrap later starts back below earlier
        // ones.
        start = saturating_add(start, block.length);
        blocks.push_back(block);
    }
    return blocks;
}

// Reused by the frames, so that drawing the timeline allocates nothing for
// the positions once warmed up.
std::vector<std::uint64_t>& positions_scratch() {
    // There is one vector per thread, so `song_blocks` and `read_song_blocks` on the GUI thread
    // share it. The blocks they return do not refer to it.
    thread_local std::vector<std::uint64_t> positions;
    return positions;
}

// The patterns' loops for the blocks: the set's own, or (when its lock was
// abandoned) a set that no slot reads, so that every block falls back to 16.
std::array<Pattern, PATTERN_COUNT> default_lengths() {
    std::array<Pattern, PATTERN_COUNT> patterns{};
    for (Pattern& p : patterns)
        for (ChannelPattern& c : p.channels) {
            c.length = SONG_SLOT_FALLBACK_TICKS;
            c.step_rate = StepRate::s16;
        }
    return patterns;
}

}  // namespace

std::string song_pattern_letter(std::uint64_t pattern) {
    // The letter is 65 plus the pattern modulo 256, wrapped into 0..255. Pattern 0 gives 'A',
    // while pattern 62 gives 0x7F and pattern 200 gives 9, and both of those show '?'. Pattern 63
    // gives 0x80, which is encoded as two bytes.
    const std::uint32_t code = std::uint32_t((FIRST_LETTER + pattern % 256) % 256);
    std::string letter;
    // Control characters and the delete character would draw nothing or end
    // the label early.
    append_utf8(letter, (code < FIRST_PRINTABLE || code == 0x7F) ? std::uint32_t('?') : code);
    return letter;
}

std::string chain_button_text(const PatternChain& chain) {
    if (chain.empty()) return "Chain+";
    std::string text = "Chain+ (";
    for (const std::uint64_t p : chain) text += song_pattern_letter(p);
    return text + ")";
}

std::vector<SongBlock> song_blocks(const Song& song, const PatternSet& patterns) {
    std::vector<std::uint64_t>& automated = positions_scratch();
    automated_positions(song, automated);
    return blocks_of(song, automated, patterns);
}

void clear_song(Song& song) {
    song.patterns.clear();
    song.has_automation_blocks.clear();
    song.automation.clear();
}

void timeline_add_pattern(EditorState& state, std::uint64_t pattern) {
    {
        const auto song = state.song->lock();
        // `song_dirty` is stored after this scope ends, so the edit is complete and the lock
        // released before the flag is raised.
        if (!song.abandoned()) song->append_chain_entry(pattern);
    }
    state.song_dirty->store(true);
}

void timeline_add_chain(EditorState& state) {
    const auto chain = state.pattern_chain->lock();
    // An empty or abandoned chain returns before the flag is raised, so it costs no publish.
    if (chain.abandoned() || chain->empty()) return;
    {
        // The chain lock from above is still held here, which keeps the chain-before-song order.
        const auto song = state.song->lock();
        if (!song.abandoned())
            for (const std::uint64_t p : *chain) song->append_chain_entry(p);
    }
    state.song_dirty->store(true);
}

void timeline_clear_all(EditorState& state) {
    {
        const auto song = state.song->lock();
        if (!song.abandoned()) clear_song(*song);
    }
    state.song_dirty->store(true);
}

void timeline_remove_block(EditorState& state, std::uint64_t slot, const SongBlock& block) {
    {
        const auto song = state.song->lock();
        if (!song.abandoned()) {
            song->remove_chain_slot(std::size_t(slot), block.start, block.length);
            // The selection is cleared only when the removal actually happened. A selection of a
            // later slot keeps its number even though the blocks after it shift down.
            if (state.edited_song_block->load() == slot) state.edited_song_block->store(NO_SONG_BLOCK);
        }
    }
    state.song_dirty->store(true);
}

void timeline_select_block(EditorState& state, std::uint64_t slot, std::uint64_t pattern) {
    state.current_pattern->store(pattern);
    state.edited_song_block->store(slot);
}

void timeline_edit_automation(EditorState& state, std::uint64_t slot, std::uint64_t pattern) {
    state.automation_open = true;
    // These fields are set before the selection, and nothing reads them in between.
    state.automation_song_pos = slot;
    state.automation_pattern = pattern;
    timeline_select_block(state, slot, pattern);
}

std::vector<SongBlock> read_song_blocks(EditorState& state) {
    Song song;
    std::vector<std::uint64_t>& automated = positions_scratch();
    {
        const auto shared = state.song->read();
        if (shared.abandoned()) return {};
        // `song.automation` is left empty in the copy because `blocks_of` reads only the positions
        // gathered below.
        song.patterns = shared->patterns;
        song.has_automation_blocks = shared->has_automation_blocks;
        // Only where automation is held matters for the marks.
        automated_positions(*shared, automated);
    }
    // The song's read lock is already released here, so the song lock and the pattern lock are
    // never held at once.
    const auto patterns = state.patterns->read();
    if (patterns.abandoned()) {
        PatternSet fallback;
        fallback.patterns = default_lengths();
        return blocks_of(song, automated, fallback);
    }
    return blocks_of(song, automated, *patterns);
}

std::string read_chain_button_text(EditorState& state) {
    const auto chain = state.pattern_chain->read();
    if (chain.abandoned()) return "Chain+";
    return chain_button_text(*chain);
}

}  // namespace varek
