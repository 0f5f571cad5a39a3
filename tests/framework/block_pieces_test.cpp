/*
 * Checks that BlockPieces splits a block of frames into consecutive pieces at the sample positions
 * of parameter changes and note events. Each change rides with the piece that starts at its time.
 * A helper turns bare timings into changes, drains the pieces through next(), and reduces each one
 * to its start, its length and how many changes it carries. Table-driven cases then compare these
 * against the expected split.
 */
#include "framework/block_pieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek {
namespace {

// The parts of a BlockPiece the tests compare; changes counts the carried changes rather than
// holding them, and the defaulted == lets EXPECT_EQ compare whole vectors.
struct Piece {
    std::uint32_t start, length;
    std::size_t changes;
    bool operator==(const Piece&) const = default;
};

// Only the timing of a change matters to the split, so each change gets a null target and value 0;
// events default to none for the change-only cases.
std::vector<Piece> pieces_of(std::uint32_t frames, std::vector<std::uint32_t> timings,
                             std::vector<NoteEvent> events = {}) {
    std::vector<HostParamChange> changes;
    for (auto t : timings) changes.push_back({t, nullptr, 0.f});
    BlockPieces pieces(frames, changes, events);
    std::vector<Piece> out;
    BlockPiece piece;
    while (pieces.next(piece)) out.push_back({piece.start, piece.length, piece.changes.size()});
    return out;
}

TEST(BlockPieces, DividesTheBlockWhereChangesFall) {
    struct Case {
        const char* what;
        std::uint32_t frames;
        std::vector<std::uint32_t> timings;
        std::vector<Piece> pieces;
    };
    // Worked case: in a 256-frame block, timings 300 and 999 both clamp to sample 255, giving
    // {0,255,0} then a one-sample piece {255,1,2} carrying both changes; a change at 0 or a
    // zero-frame block never adds a split.
    const Case cases[] = {
        {"no change: one piece", 256, {}, {{0, 256, 0}}},
        {"a change at 0 keeps the block whole", 256, {0}, {{0, 256, 1}}},
        {"a change at 100", 256, {100}, {{0, 100, 0}, {100, 156, 1}}},
        {"two changes at one sample make one split",
         256,
         {100, 100, 200},
         {{0, 100, 0}, {100, 100, 2}, {200, 56, 1}}},
        {"changes past the end land on the last sample", 256, {300, 999}, {{0, 255, 0}, {255, 1, 2}}},
        {"an empty block carries every change", 0, {0, 5}, {{0, 0, 2}}},
        {"one-sample block", 1, {0, 1}, {{0, 1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pieces_of(c.frames, c.timings), c.pieces);
    }
}

TEST(BlockPieces, NotesDivideTheBlockToo) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> timings;
        std::vector<NoteEvent> events;
        std::vector<Piece> pieces;
    };
    // Note-ons and note-offs split like changes but add nothing to the change count, while
    // controller events do not split; for example, a note at 488 in 512 frames gives {0,488} and
    // {488,24}.
    const Case cases[] = {
        {"a note at 488", {}, {note_on_event(488, 0, 36, 1.f)}, {{0, 488, 0}, {488, 24, 0}}},
        {"a note at 0 keeps the block whole", {}, {note_on_event(0, 0, 36, 1.f)}, {{0, 512, 0}}},
        {"a note-off divides like a note-on",
         {},
         {note_on_event(10, 0, 36, 1.f), note_off_event(20, 0, 36, 0.f)},
         {{0, 10, 0}, {10, 10, 0}, {20, 492, 0}}},
        {"two notes at one sample make one split",
         {},
         {note_on_event(300, 0, 36, 1.f), note_on_event(300, 0, 37, 1.f)},
         {{0, 300, 0}, {300, 212, 0}}},
        {"controllers do not divide", {}, {control_change_event(100, 0, 7, 0.5f)}, {{0, 512, 0}}},
        {"notes and changes interleave",
         {100, 300},
         {note_on_event(100, 0, 36, 1.f), note_on_event(200, 0, 37, 1.f), note_on_event(400, 0, 38, 1.f)},
         {{0, 100, 0}, {100, 100, 1}, {200, 100, 0}, {300, 100, 1}, {400, 112, 0}}},
        {"a note past the end lands on the last sample",
         {},
         {note_on_event(900, 0, 36, 1.f)},
         {{0, 511, 0}, {511, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case here runs on a 512-frame block, so lengths in the table add up to 512.
        EXPECT_EQ(pieces_of(512, c.timings, c.events), c.pieces);
    }
}

}  // namespace
}  // namespace varek
