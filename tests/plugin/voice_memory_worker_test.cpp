// The memory thread of a live instance: what a voice asks for is built once,
// at the rate of the last restart, and reaches the asking thread through a
// queue; the asking thread (the audio thread) swaps it in and gives the pack
// back without allocating or releasing anything.

#include "plugin/voice_memory_worker.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "support/allocation_count.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::wait_until;

constexpr VoiceMemorySet DELAY_AND_CHORUS =
    VoiceMemorySet(VoiceMemorySet(VoiceMemory::Delay) | VoiceMemorySet(VoiceMemory::Chorus));

// The audio thread's side: units at `rate` without memory, which take it
// from packs as a voice does.
struct Units {
    explicit Units(float rate) : held(rate, NO_VOICE_MEMORY) {
        for (Delay& d : held.delay) d.set_sample_rate(rate);
        for (Chorus& c : held.chorus) c.set_sample_rate(rate);
    }
    void take(VoiceMemoryPack& pack) {
        for (std::size_t side = 0; side < 2; ++side) {
            held.delay[side].take_memory(pack.delay[side]);
            held.chorus[side].take_memory(pack.chorus[side]);
        }
    }
    VoiceMemoryPack held;
};

VoiceMemoryDelivery* wait_for_pack(VoiceMemoryWorker& worker) {
    VoiceMemoryDelivery* delivery = nullptr;
    wait_until([&] { return (delivery = worker.take_ready()) != nullptr; });
    return delivery;
}

TEST(VoiceMemoryWorker, WhatAVoiceWantsArrivesOnceAndGoesBackToBeReleased) {
    VoiceMemoryWorker worker;
    worker.restart(48000.f, {});
    Units units(48000.f);

    test::AllocationCount asking;
    worker.want(3, DELAY_AND_CHORUS);
    EXPECT_EQ(asking.count(), 0u);

    VoiceMemoryDelivery* delivery = wait_for_pack(worker);
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->channel, 3u);
    EXPECT_EQ(delivery->pack.memory, DELAY_AND_CHORUS);
    {
        test::AllocationCount taking;
        units.take(delivery->pack);
        worker.give_back(delivery);
        EXPECT_EQ(taking.count(), 0u);
        EXPECT_EQ(taking.releases(), 0u);
    }
    EXPECT_TRUE(units.held.delay[1].has_line());
    EXPECT_TRUE(units.held.chorus[0].has_line());
    EXPECT_TRUE(wait_until([&] { return worker.idle(); }));

    // Asked again (a later block), nothing more is built.
    worker.want(3, VoiceMemorySet(VoiceMemory::Delay));
    EXPECT_TRUE(worker.idle());
    EXPECT_EQ(worker.take_ready(), nullptr);
}

TEST(VoiceMemoryWorker, ARestartAtAnotherRateDropsWhatWaitsAndBuildsItAgain) {
    VoiceMemoryWorker worker;
    worker.restart(44100.f, {});
    worker.want(0, VoiceMemorySet(VoiceMemory::Delay));
    ASSERT_TRUE(wait_until([&] { return worker.idle(); }));

    // Channel 1 now holds a chorus allocated by the restarting thread.
    VoiceMemorySets held{};
    held[1] = VoiceMemorySet(VoiceMemory::Chorus);
    worker.restart(96000.f, held);
    VoiceMemoryDelivery* delivery = wait_for_pack(worker);
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->channel, 0u);
    EXPECT_EQ(delivery->pack.sample_rate, 96000.f);
    Units units(96000.f);
    units.take(delivery->pack);
    EXPECT_TRUE(units.held.delay[0].has_line());
    worker.give_back(delivery);

    worker.want(1, VoiceMemorySet(VoiceMemory::Chorus));
    EXPECT_TRUE(wait_until([&] { return worker.idle(); }));
    EXPECT_EQ(worker.take_ready(), nullptr);
}

// An audio thread asking for every kind on every channel in random order,
// taking and giving back as packs come, while the worker builds and
// releases; then the worker goes with packs still queued.
TEST(VoiceMemoryWorker, HandsOverEverythingAskedForUnderLoad) {
    auto worker = std::make_unique<VoiceMemoryWorker>();
    worker->restart(48000.f, {});
    std::array<VoiceMemorySet, ENGINE_CHANNELS> taken{};
    std::thread audio([&] {
        Units units(48000.f);
        std::mt19937 random(7);
        for (int block = 0; block < 20000; ++block) {
            while (VoiceMemoryDelivery* delivery = worker->take_ready()) {
                taken[delivery->channel] |= delivery->pack.memory;
                units.take(delivery->pack);
                worker->give_back(delivery);
            }
            const auto bit = VoiceMemorySet(1u << (random() % 14));
            worker->want(random() % ENGINE_CHANNELS, bit);
        }
    });
    audio.join();
    EXPECT_TRUE(wait_until([&] { return worker->idle(); }));
    VoiceMemorySet all_taken = 0;
    while (VoiceMemoryDelivery* delivery = worker->take_ready()) {
        taken[delivery->channel] |= delivery->pack.memory;
        worker->give_back(delivery);
    }
    for (VoiceMemorySet t : taken) all_taken |= t;
    EXPECT_EQ(all_taken, ALL_VOICE_MEMORY);
    worker->want(2, ALL_VOICE_MEMORY);
    worker.reset();
}

}  // namespace
}  // namespace varek
