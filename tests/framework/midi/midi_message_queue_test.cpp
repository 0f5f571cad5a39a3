/*
 * Tests MidiMessageQueue, which carries messages of one to three bytes from a device thread to the
 * audio thread. push copies a message in or refuses it, drain and pop hand messages back in order,
 * and a full queue counts its drops instead of allocating.
 */
#include "framework/midi/midi_message_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/allocation_count.h"

namespace varek {
namespace {

TEST(MidiMessageQueue, MessagesArriveWholeAndInOrder) {
    MidiMessageQueue queue(8);
    const std::uint8_t note[] = {0x90, 36, 100};
    const std::uint8_t pressure[] = {0xD0, 64};
    const std::uint8_t clock[] = {0xF8};
    const std::uint8_t sysex[] = {0xF0, 1, 2, 0xF7};
    EXPECT_TRUE(queue.push(note, 3));
    EXPECT_TRUE(queue.push(pressure, 2));
    EXPECT_TRUE(queue.push(clock, 1));
    EXPECT_FALSE(queue.push(sysex, 4));  // does not fit a short message
    EXPECT_FALSE(queue.push(note, 0));

    std::vector<std::vector<std::uint8_t>> seen;
    EXPECT_EQ(queue.drain([&](const ShortMidiMessage& m) { seen.emplace_back(m.bytes, m.bytes + m.size); }),
              3u);
    EXPECT_EQ(seen, (std::vector<std::vector<std::uint8_t>>{{0x90, 36, 100}, {0xD0, 64}, {0xF8}}));
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(MidiMessageQueue, AFullQueueDropsAndCountsWithoutAllocating) {
    MidiMessageQueue queue(4);
    const std::uint8_t cc[] = {0xB0, 7, 0};
    std::size_t accepted = 0;
    {
        test::AllocationCount allocations;
        while (queue.push(cc, 3)) ++accepted;
        queue.push(cc, 3);
        EXPECT_EQ(allocations.count(), 0u);
    }
    // At least the requested four fit; the queue may hold more.
    EXPECT_GE(accepted, 4u);
    EXPECT_EQ(queue.dropped(), 2u);
    ShortMidiMessage message;
    test::AllocationCount allocations;
    std::size_t taken = 0;
    while (queue.pop(message)) ++taken;
    EXPECT_EQ(taken, accepted);
    EXPECT_EQ(allocations.count(), 0u);
}

TEST(MidiMessageQueue, ADeviceThreadAndTheAudioThreadShareItSafely) {
    MidiMessageQueue queue(64);
    constexpr int MESSAGES = 20000;
    std::thread device([&] {
        for (int i = 0; i < MESSAGES;) {
            // Each message carries its index split into two 7-bit bytes, so 300 goes out as 44 and
            // 2, and the reader can check the order of all 20000.
            const std::uint8_t cc[] = {0xB0, std::uint8_t(i % 128), std::uint8_t(i / 128 % 128)};
            // A refused push is retried with the same index, so no message is skipped while the
            // queue is full.
            if (queue.push(cc, 3)) ++i;
        }
    });
    int expected = 0;
    bool in_order = true;
    while (expected < MESSAGES) {
        queue.drain([&](const ShortMidiMessage& m) {
            in_order = in_order && m.bytes[1] == expected % 128 && m.bytes[2] == expected / 128 % 128;
            ++expected;
        });
    }
    device.join();
    EXPECT_TRUE(in_order);
}

}  // namespace
}  // namespace varek
