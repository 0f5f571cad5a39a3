/*
 * Checks TripleBuffer's two ends as make returns them: the input side writes, or fills
 * input_buffer and publishes, and the output side's read takes the newest published value, while
 * consumed and updated report whether the latest publish was picked up. The second test runs a
 * writer thread against a polling reader and checks that each block it sees is whole and never
 * older than the one before.
 */
#include "util/triple_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace varek {
namespace {

TEST(TripleBuffer, ReaderTakesOnlyTheNewestPublishedValue) {
    auto [input, output] = TripleBuffer<int>::make(7);
    EXPECT_EQ(output.read(), 7);
    // Right after make nothing newer than the initial 7 is published, so update finds nothing and
    // the input side reports consumed.
    EXPECT_FALSE(output.update());
    EXPECT_TRUE(input.consumed());

    input.write(1);
    // Filling input_buffer and publishing replaces the 1 just written, so the reader gets 2, not
    // 1.
    input.input_buffer() = 2;
    input.publish();
    EXPECT_FALSE(input.consumed());
    EXPECT_TRUE(output.updated());
    EXPECT_EQ(output.read(), 2);
    EXPECT_TRUE(input.consumed());
    EXPECT_FALSE(output.update());
    EXPECT_EQ(output.output_buffer(), 2);

    // The writer keeps going while the reader holds on to its value.
    for (int k = 3; k < 10; ++k) input.write(k);
    // output_buffer keeps the last value read, 2, until the next read, which jumps straight to 9
    // and skips 3 through 8.
    EXPECT_EQ(output.output_buffer(), 2);
    EXPECT_EQ(output.read(), 9);
}

TEST(TripleBuffer, ConcurrentReaderNeverSeesATornOrOlderValue) {
    struct Block {
        std::array<std::uint64_t, 32> words{};
    };
    constexpr std::uint64_t WRITES = 100000;
    auto [input, output] = TripleBuffer<Block>::make(Block{});

    std::thread writer([&input = input] {
        for (std::uint64_t k = 1; k <= WRITES; ++k) {
            input.input_buffer().words.fill(k);
            input.publish();
        }
    });

    std::uint64_t last = 0;
    bool torn = false;
    bool backwards = false;
    // The loop ends only once the final value WRITES has been seen, so the reader must receive the
    // last publish.
    while (last < WRITES) {
        const Block& b = output.read();
        // Every word of a block is filled with the same k, so any differing word means the reader
        // saw a block mid-write.
        for (auto w : b.words) torn = torn || w != b.words[0];
        // Published values only grow from 1 to WRITES, so a smaller first word than before means
        // an older buffer came back.
        backwards = backwards || b.words[0] < last;
        last = b.words[0];
    }
    writer.join();
    EXPECT_FALSE(torn);
    EXPECT_FALSE(backwards);
}

}  // namespace
}  // namespace varek
