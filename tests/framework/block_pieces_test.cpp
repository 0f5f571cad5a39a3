#include "framework/block_pieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek {
namespace {

struct Piece {
    std::uint32_t start, length;
    std::size_t changes;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> pieces_of(std::uint32_t frames, std::vector<std::uint32_t> timings) {
    std::vector<HostParamChange> changes;
    for (auto t : timings) changes.push_back({t, nullptr, 0.f});
    BlockPieces pieces(frames, changes);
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

}  // namespace
}  // namespace varek
