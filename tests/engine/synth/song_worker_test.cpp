#include "engine/synth/song_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/threads.h"
#include "support/wait_until.h"

namespace varek::song_worker_test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t FILTER_RES = lane_param_id(LaneParam::FilterRes);

struct Stores {
    SongStore song = std::make_shared<Guarded<Song>>();
    PatternChainStore chain = std::make_shared<Guarded<PatternChain>>(PatternChain{3, 1, 4});
    SongBufferInput input;
    std::optional<SongBufferOutput> output;

    Stores() {
        auto [in, out] = make_song_buffer();
        input = std::move(in);
        output.emplace(std::move(out));
    }
    SongWorkerShared shared() const { return {song, chain, input}; }

    // Waits (at most 5 s) for a published snapshot that satisfies `done`.
    template <class Done>
    bool wait_for_snapshot(Done done) {
        return test::wait_until([&] {
            output->update();
            return done(output->output_buffer());
        });
    }
};

float recorded(const Song& song, std::uint64_t position, std::size_t channel) {
    const auto block = song.automation.find(position);
    if (block == song.automation.end() || !block->second.channels[channel]) return -1.f;
    const auto& params = block->second.channels[channel]->params;
    const auto value = params.find(LaneParam::FilterRes);
    return value == params.end() ? -1.f : value->second;
}

TEST(SongWorker, EditsFromTheAudioThreadReachTheStoreAndTheAudioSideSnapshot) {
    Stores stores;
    {
        SongEditSender sender = start_song_worker(stores.shared());
        // The engine keeps the mute set at this position by the editor.
        stores.song->lock()->set_channel_automation(32, 5, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);

        std::thread audio([&sender] {
            EXPECT_TRUE(sender.try_send(SongEdit::SetParam{32, 5, 50.5f, FILTER_RES}));
        });
        audio.join();

        ASSERT_TRUE(
            stores.wait_for_snapshot([](const SongSnapshot& s) { return recorded(s.song, 32, 5) == 50.5f; }));
        const SongSnapshot& snapshot = stores.output->output_buffer();
        EXPECT_EQ(snapshot.song.automation.at(32).channels[5]->mute, true);
        EXPECT_EQ(snapshot.pattern_chain, (PatternChain{3, 1, 4}));
        EXPECT_EQ(*stores.song->lock(), snapshot.song);
        EXPECT_EQ(sender.dropped(), 0u);
        EXPECT_GT(stores.song.use_count(), 1);  // the worker holds the stores
    }
    // Dropping the sender ended and joined the worker: it let go of its handles.
    EXPECT_EQ(stores.song.use_count(), 1);
    EXPECT_EQ(stores.chain.use_count(), 1);
    EXPECT_EQ(stores.input.use_count(), 1);
}

TEST(SongWorker, EverythingSentBeforeTheEngineIsDroppedIsAppliedAndPublished) {
    Stores stores;
    // Ten blocks at the most one block can record fit the queue even if the
    // worker does not get to run until the end.
    constexpr std::uint64_t BLOCKS = 10;
    constexpr std::uint64_t CHANGES_PER_BLOCK = 47 * 8;
    {
        SongEditSender sender = start_song_worker(stores.shared());
        std::thread audio([&sender] {
            for (std::uint64_t block = 0; block < BLOCKS; ++block) {
                for (std::uint64_t k = 0; k < CHANGES_PER_BLOCK; ++k) {
                    sender.try_send(SongEdit::SetParam{block, k % 8, float(k), FILTER_RES});
                }
                std::this_thread::sleep_for(1ms);  // roughly an audio block
            }
        });
        audio.join();
        EXPECT_EQ(sender.dropped(), 0u);
    }
    const Song song = *stores.song->lock();
    ASSERT_EQ(song.automation.size(), BLOCKS);
    for (std::uint64_t block = 0; block < BLOCKS; ++block) {
        for (std::size_t c = 0; c < 8; ++c)
            EXPECT_EQ(recorded(song, block, c), float(CHANGES_PER_BLOCK - 8 + c));
    }
    stores.output->update();
    EXPECT_EQ(stores.output->output_buffer().song, song);
}

TEST(SongWorker, AnIdleWorkerSleepsUntilAnEditWakesIt) {
    Stores stores;
    SongEditSender sender = start_song_worker(stores.shared());
    ASSERT_TRUE(test::wait_until([] { return test::count_threads_named(SONG_WORKER_THREAD_NAME) == 1; }));
    // A worker that looked at its queue every few milliseconds would wake
    // dozens of times in this span; one that waits for its work, not once
    // (one wake-up of slack for the thread's start).
    const std::uint64_t before = test::wakeups_of_threads_named(SONG_WORKER_THREAD_NAME);
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(test::wakeups_of_threads_named(SONG_WORKER_THREAD_NAME) - before, 1u);

    // Edits one at a time, each sent once the last was applied (the worker
    // has gone back to its wait), each applied.
    for (std::uint64_t k = 1; k <= 20; ++k) {
        std::thread audio([&] {
            EXPECT_TRUE(sender.try_send(SongEdit::SetParam{k, 0, float(k), FILTER_RES}));
        });
        audio.join();
        ASSERT_TRUE(stores.wait_for_snapshot(
            [&](const SongSnapshot& s) { return recorded(s.song, k, 0) == float(k); }));
    }
}

TEST(SongWorker, AnEditOnAnAbandonedSongIsSkippedButStillPublishes) {
    Stores stores;
    stores.song->lock()->append_chain_entry(9);
    try {
        auto lock = stores.song->lock();
        throw std::runtime_error("editor failed while editing the song");
    } catch (const std::runtime_error&) {
    }
    SongEditSender sender = start_song_worker(stores.shared());
    sender.try_send(SongEdit::SetParam{0, 0, 1.f, FILTER_RES});
    // An unusable song is published as an empty one; the chain still comes.
    ASSERT_TRUE(stores.wait_for_snapshot([](const SongSnapshot& s) { return !s.pattern_chain.empty(); }));
    EXPECT_EQ(stores.output->output_buffer().song, Song{});
    EXPECT_EQ(recorded(*stores.song->lock(), 0, 0), -1.f);
}

TEST(SongEditChannel, AFullQueueOrAGoneReceiverDropsAndCounts) {
    auto [sender, receiver] = make_song_edit_channel(8);
    std::uint64_t accepted = 0;
    for (int k = 0; k < 1000; ++k) accepted += sender.try_send(SongEdit::AppendChainEntry{std::uint64_t(k)});
    EXPECT_GE(accepted, 8u);
    EXPECT_LT(accepted, 1000u);
    EXPECT_EQ(sender.dropped(), 1000u - accepted);

    // What was accepted comes out in order.
    for (std::uint64_t k = 0; k < accepted; ++k) {
        const auto edit = receiver.try_receive();
        ASSERT_TRUE(edit);
        EXPECT_EQ(std::get<SongEdit::AppendChainEntry>(edit->kind).pattern, k);
    }
    EXPECT_FALSE(receiver.try_receive());

    // With the receiving end gone every send fails (the offline renderer's case).
    { SongEditReceiver gone = std::move(receiver); }
    const std::uint64_t before = sender.dropped();
    EXPECT_FALSE(sender.try_send(SongEdit::AppendChainEntry{1}));
    EXPECT_EQ(sender.dropped(), before + 1);
}

TEST(SongEditChannel, AClosedChannelHandsOutWhatIsLeftThenEnds) {
    std::optional<SongEditReceiver> receiver;
    {
        auto [sender, rx] = make_song_edit_channel();
        receiver.emplace(std::move(rx));
        sender.try_send(SongEdit::SetMute{1, 2, true});
        sender.try_send(SongEdit::SetSolo{3, 4, true});
    }
    const auto first = receiver->receive();
    const auto second = receiver->receive();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::holds_alternative<SongEdit::SetMute>(first->kind));
    EXPECT_TRUE(std::holds_alternative<SongEdit::SetSolo>(second->kind));
    EXPECT_FALSE(receiver->receive());
    EXPECT_FALSE(receiver->receive());
}

}  // namespace
}  // namespace varek::song_worker_test
