// An export's channels rendered on several threads: every sample the same
// as one engine renders them all, whatever the number of threads, with
// side-chain keys, choke groups, song automation and the sequencer's random
// draws in play; the workers named, and gone when the export ends.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/offline/channel_groups.h"
#include "engine/offline/channel_render_crew.h"
#include "engine/offline/offline_renderer.h"
#include "engine/offline/wav_export.h"
#include "params/plugin_params.h"
#include "plugin/initial_kit.h"
#include "randomizer/patch_rng.h"
#include "support/temp_dir.h"
#include "support/threads.h"
#include "support/wait_until.h"

namespace varek::split_render_test {
namespace {

constexpr float RATE = 48000.f;
constexpr float TEMPO = 180.f;
constexpr std::size_t BLOCK = 512;
constexpr std::size_t FRAMES = 3 * 48000 + 300;  // a last block shorter than the others
constexpr std::uint64_t DRAW_SEED = 77;

// A random kit whose channels meet in every way they can: 0 and 1 choke
// each other, 3 is keyed by 2, and 4, 5 and 6 by a chain of keys; steps
// with probabilities and random lane values; song automation mutes
// channel 7 for a while and changes a parameter of channel 2.
struct Coupled {
    std::shared_ptr<PluginParams> params = build_params_default();
    SongStore song = std::make_shared<Guarded<Song>>();

    explicit Coupled(std::uint64_t kit) {
        PatchRng rng(kit);
        build_initial_kit(*params, rng);
        params->tempo.set_value(TEMPO);
        params->comp_enable.set_value(true);
        for (std::size_t c : {0, 1}) params->channels[c].choke_group.set_index(1);
        const auto key = [&](std::size_t keyed, std::size_t source) {
            params->channels[keyed].sc_source.set_index(int(source) + 1);
            params->channels[keyed].comp_ratio.set_value(10.f);
            params->channels[keyed].comp_thresh.set_value(-40.f);
        };
        key(3, 2);
        key(5, 4);
        key(4, 6);
        {
            auto set = params->patterns->lock();
            for (std::size_t p = 0; p < 2; ++p) {
                for (std::size_t c = 0; c < 8; ++c) {
                    ChannelPattern& channel = set->patterns[p].channels[c];
                    for (std::size_t s = 0; s < 16; ++s) {
                        channel.steps[s].trigger = (s + c + p) % 3 == 0 || s == c;
                        channel.steps[s].probability = s % 5 == 0 ? 0.5f : 1.f;
                    }
                    channel.param_lanes[LaneParam::Filter] = std::vector<float>(16, 0.4f);
                    channel.param_lanes_rnd[LaneParam::Filter] = std::vector<bool>(16, c % 2 == 0);
                }
            }
        }
        auto chain = song->lock();
        chain->patterns = {0, 1, 0};
        AutomationBlock mute_seven;
        mute_seven.channels[7] = ChannelAutomation{.mute = true, .solo = {}, .params = {}};
        chain->automation[5] = mute_seven;
        AutomationBlock unmute_seven;
        unmute_seven.channels[7] = ChannelAutomation{.mute = false, .solo = {}, .params = {}};
        chain->automation[21] = unmute_seven;
        AutomationBlock level_two;
        level_two.channels[2] = ChannelAutomation{};
        level_two.channels[2]->params[LaneParam::Level] = 0.3f;
        chain->automation[9] = level_two;
    }

    std::unique_ptr<OfflineRenderer> renderer(const RenderedChannels& rendered) {
        auto r = std::make_unique<OfflineRenderer>(params, song, params->patterns, RATE, rendered);
        r->engine->random = TickRandom(DRAW_SEED);
        r->engine->tick_limit = 48;
        return r;
    }
};

struct Render {
    std::vector<float> left = std::vector<float>(FRAMES);
    std::vector<float> right = std::vector<float>(FRAMES);
};

// Every channel rendered by one engine that, as a live one, follows every
// channel's level, also those that key no voice.
Render render_alone(Coupled& kit) {
    Render out;
    const auto r = kit.renderer(ALL_CHANNELS);
    r->engine->split.followed.fill(true);
    for (std::size_t done = 0; done < FRAMES; done += BLOCK) {
        const std::size_t n = std::min(BLOCK, FRAMES - done);
        r->engine->process_offline(std::span(out.left).subspan(done, n),
                                   std::span(out.right).subspan(done, n), TEMPO);
    }
    return out;
}

// As the export spreads its render: the renderer plays every block, its
// channels handed over to the crew's workers at chunk `hand_over_by`.
struct SplitRender {
    Render render;
    std::size_t shares = 0;
    std::size_t taken_over = 0;
};
SplitRender render_split(Coupled& kit, std::size_t threads, std::uint64_t hand_over_by) {
    SplitRender out;
    const auto renderer = kit.renderer(ALL_CHANNELS);
    ChannelRenderCrew crew(renderer->seed(), threads, FRAMES, BLOCK, hand_over_by);
    out.shares = crew.share_count();
    SynthEngine& engine = *renderer->engine;
    std::size_t done = 0;
    for (std::span<const CrewBlock> chunk = crew.next_chunk(*renderer); !chunk.empty();
         chunk = crew.next_chunk(*renderer)) {
        std::size_t offset = 0;
        for (const CrewBlock& block : chunk) {
            crew.feed_renderer(*renderer, offset);
            engine.process_offline(std::span(out.render.left).subspan(done, block.frames),
                                   std::span(out.render.right).subspan(done, block.frames), block.tempo);
            done += block.frames;
            offset += block.frames;
        }
    }
    out.taken_over = crew.shares_taken_over();
    return out;
}

// Samples that differ in any bit, -0 against +0 included.
std::size_t differing_samples(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]);
    return count;
}

TEST(SplitRender, EverySampleMatchesTheRenderOfOneThreadForAnyThreadCount) {
    for (const std::uint64_t seed : {3u, 14u}) {
        Coupled kit(seed);
        const Render alone = render_alone(kit);
        double energy = 0.0;
        for (float x : alone.left) energy += double(x) * double(x);
        ASSERT_GT(energy, 1.0) << "the kit plays";
        // Handed over from the start, and after the renderer has rendered
        // every channel for a while.
        for (const std::size_t threads : {2u, 3u, 8u}) {
            for (const std::uint64_t hand_over_by : {0u, 5u}) {
                const SplitRender split = render_split(kit, threads, hand_over_by);
                EXPECT_EQ(split.shares, std::min<std::size_t>(threads, 5)) << "groups 0, 1, 2+3, 4+5+6, 7";
                EXPECT_EQ(split.taken_over, split.shares - 1);
                const std::string where = "seed " + std::to_string(seed) + ", " + std::to_string(threads) +
                                          " threads, from chunk " + std::to_string(hand_over_by);
                EXPECT_EQ(differing_samples(alone.left, split.render.left), 0u) << where;
                EXPECT_EQ(differing_samples(alone.right, split.render.right), 0u) << where;
            }
        }
    }
}

TEST(SplitRender, SideChainKeysJoinChannelsIntoGroups) {
    struct Case {
        std::array<std::uint8_t, 8> sc_source;  // 0 none, 1..8 the keying channel
        std::vector<std::vector<std::size_t>> groups;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
        {{0, 0, 0, 3, 0, 0, 0, 0}, {{0}, {1}, {2, 3}, {4}, {5}, {6}, {7}}},
        {{2, 1, 0, 0, 0, 0, 0, 0}, {{0, 1}, {2}, {3}, {4}, {5}, {6}, {7}}},    // keyed both ways
        {{0, 0, 0, 0, 0, 8, 0, 6}, {{0}, {1}, {2}, {3}, {4}, {5, 7}, {6}}},    // a higher source
        {{8, 1, 2, 3, 4, 5, 6, 7}, {{0, 1, 2, 3, 4, 5, 6, 7}}},                // one chain
        {{0, 9, 0, 0, 0, 0, 0, 0}, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},  // no such channel
    };
    for (const Case& c : cases) {
        std::array<VoiceParams, ENGINE_CHANNELS> records{};
        for (std::size_t k = 0; k < 8; ++k) records[k].sc_source = c.sc_source[k];
        std::vector<std::vector<std::size_t>> groups;
        for (const RenderedChannels& group : side_chain_groups(records)) {
            groups.emplace_back();
            for (std::size_t k = 0; k < 8; ++k)
                if (group[k]) groups.back().push_back(k);
        }
        EXPECT_EQ(groups, c.groups) << int(c.sc_source[1]) << int(c.sc_source[3]) << int(c.sc_source[5]);
    }
}

TEST(SplitRender, SharesSpreadTheGroupsByTheirGuessedCost) {
    struct Case {
        std::string name;
        std::size_t threads;
        std::array<std::uint8_t, 8> sc_source;
        std::vector<std::size_t> reverb;       // channels sending to the eight-line reverb
        std::vector<std::size_t> untriggered;  // channels no step plays
        std::vector<std::vector<std::size_t>> shares;
    };
    const Case cases[] = {
        // Share 0 starts with the export thread's own work, so the first
        // groups go to share 1; with more threads than that work leaves
        // room for, the export thread only mixes.
        {"plain channels", 2, {}, {}, {}, {{2, 4, 6}, {0, 1, 3, 5, 7}}},
        {"the two reverbs apart", 2, {}, {2, 5}, {}, {{5, 3, 6}, {2, 0, 1, 4, 7}}},
        {"a group stays whole", 2, {0, 0, 0, 0, 0, 0, 0, 1}, {}, {}, {{1, 3, 5}, {0, 7, 2, 4, 6}}},
        {"silent channels weigh little", 2, {}, {}, {1, 2, 3, 4, 5}, {{7}, {0, 6, 1, 2, 3, 4, 5}}},
        {"one group is share 0's alone", 4, {8, 1, 2, 3, 4, 5, 6, 7}, {}, {}, {{0, 1, 2, 3, 4, 5, 6, 7}}},
        {"more threads than groups", 8, {2, 0, 2, 2, 6, 0, 0, 0}, {}, {}, {{}, {0, 1, 2, 3}, {4, 5}, {6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<VoiceParams, ENGINE_CHANNELS> records{};
        std::array<bool, ENGINE_CHANNELS> triggered;
        triggered.fill(true);
        for (std::size_t k = 0; k < 8; ++k) records[k].sc_source = c.sc_source[k];
        for (std::size_t k : c.reverb) records[k].fx.reverb_send = 0.3f;
        for (std::size_t k : c.untriggered) triggered[k] = false;
        std::vector<std::vector<std::size_t>> shares;
        for (const RenderedChannels& share :
             channel_shares(records, {}, triggered, c.threads, CREW_MIX_COST)) {
            shares.emplace_back();
            for (std::size_t k = 0; k < 8; ++k)
                if (share[k]) shares.back().push_back(k);
        }
        std::vector<std::vector<std::size_t>> expected = c.shares;
        for (auto& share : expected) std::sort(share.begin(), share.end());
        EXPECT_EQ(shares, expected);
    }
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Result<void> export_with(Coupled& kit, const std::filesystem::path& path, std::size_t threads,
                         const std::atomic<bool>* stop = nullptr, ExportProgress progress = nullptr) {
    ExportOptions options;
    options.format = EXPORT_FORMAT_FLOAT32;
    options.sample_rate = 48000;
    options.render_threads = threads;
    options.stop = stop;
    if (progress) options.export_progress = progress;
    return export_wav(kit.params, kit.params->patterns, kit.song, path, options);
}

TEST(SplitRender, ExportsWriteTheSameFileOnOneThreadAndOnFour) {
    test::TempDir dir;
    Coupled kit(21);
    {
        // The export's own draws come from the system: no step may depend on them here.
        auto set = kit.params->patterns->lock();
        for (Pattern& pattern : set->patterns)
            for (ChannelPattern& channel : pattern.channels) {
                for (Step& step : channel.steps) step.probability = 1.f;
                channel.param_lanes_rnd.clear();
            }
    }
    ASSERT_TRUE(export_with(kit, dir / "one.wav", 1));
    ASSERT_TRUE(export_with(kit, dir / "four.wav", 4));
    const std::string one = file_bytes(dir / "one.wav");
    EXPECT_GT(one.size(), 1000000u);
    EXPECT_TRUE(one == file_bytes(dir / "four.wav"));
}

TEST(SplitRender, WorkersAreNamedAndJoinedAndAStopEndsTheExportBetweenBlocks) {
    test::TempDir dir;
    Coupled kit(5);
    kit.song->lock()->patterns = std::vector<std::uint64_t>(60, 0);  // long enough to be stopped in time
    std::atomic<bool> stop{false};
    auto progress = std::make_shared<std::atomic<std::uint32_t>>(0);
    std::size_t workers_seen = 0;
    std::thread watcher([&] {
        test::wait_until([&] { return progress->load() > 0; });
        // A worker names itself once it runs, which may be after the first chunk.
        test::wait_until([] { return test::count_threads_named(EXPORT_WORKER_THREAD_NAME) == 3; });
        workers_seen = test::count_threads_named(EXPORT_WORKER_THREAD_NAME);
        stop.store(true);
    });
    const Result<void> done = export_with(kit, dir / "stopped.wav", 4, &stop, progress);
    watcher.join();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), EXPORT_STOPPED_TEXT);
    EXPECT_EQ(workers_seen, 3u);
    EXPECT_LT(progress->load(), EXPORT_PROGRESS_RENDERED);
    EXPECT_EQ(test::count_threads_named(EXPORT_WORKER_THREAD_NAME), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "stopped.wav"));
}

}  // namespace
}  // namespace varek::split_render_test
