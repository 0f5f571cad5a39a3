// An export's channels rendered on several threads: every sample the same
// as the export thread alone renders, whatever the number of threads, with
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
constexpr std::size_t CHUNK_BLOCKS = 3;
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

Render render_alone(Coupled& kit) {
    Render out;
    const auto r = kit.renderer(ALL_CHANNELS);
    for (std::size_t done = 0; done < FRAMES; done += BLOCK) {
        const std::size_t n = std::min(BLOCK, FRAMES - done);
        r->engine->process_offline(std::span(out.left).subspan(done, n),
                                   std::span(out.right).subspan(done, n), TEMPO);
    }
    return out;
}

// As the export spreads its render: chunks of blocks rendered by the crew,
// then mixed block by block by the engine that renders no channel.
Render render_split(Coupled& kit, std::size_t threads, std::size_t* groups = nullptr) {
    Render out;
    const auto mixer = kit.renderer(NO_CHANNELS);
    ChannelRenderCrew crew(*mixer, threads, CHUNK_BLOCKS * BLOCK);
    if (groups != nullptr) *groups = crew.group_count();
    SynthEngine& engine = *mixer->engine;
    for (std::size_t done = 0; done < FRAMES;) {
        std::vector<CrewBlock> blocks;
        for (std::size_t planned = done; blocks.size() < CHUNK_BLOCKS && planned < FRAMES; planned += BLOCK)
            blocks.push_back({std::min(BLOCK, FRAMES - planned), TEMPO});
        crew.start(blocks);
        crew.finish();
        std::size_t offset = 0;
        for (const CrewBlock& block : blocks) {
            for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
                engine.split.input_l[c] = crew.channel_l(c) + offset;
                engine.split.input_r[c] = crew.channel_r(c) + offset;
            }
            engine.process_offline(std::span(out.left).subspan(done, block.frames),
                                   std::span(out.right).subspan(done, block.frames), TEMPO);
            done += block.frames;
            offset += block.frames;
        }
    }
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
        for (const std::size_t threads : {2u, 3u, 8u}) {
            std::size_t groups = 0;
            const Render split = render_split(kit, threads, &groups);
            EXPECT_EQ(groups, 5u) << "0, 1, 2+3, 4+5+6, 7";
            EXPECT_EQ(differing_samples(alone.left, split.left), 0u) << "seed " << seed << ", " << threads;
            EXPECT_EQ(differing_samples(alone.right, split.right), 0u) << "seed " << seed << ", " << threads;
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
        std::array<Voice, ENGINE_CHANNELS> voices{Voice(8000.f), Voice(8000.f), Voice(8000.f), Voice(8000.f),
                                                  Voice(8000.f), Voice(8000.f), Voice(8000.f), Voice(8000.f)};
        for (std::size_t k = 0; k < 8; ++k) voices[k].params.sc_source = c.sc_source[k];
        std::vector<std::vector<std::size_t>> groups;
        for (const RenderedChannels& group : side_chain_groups(voices)) {
            groups.emplace_back();
            for (std::size_t k = 0; k < 8; ++k)
                if (group[k]) groups.back().push_back(k);
        }
        EXPECT_EQ(groups, c.groups) << int(c.sc_source[1]) << int(c.sc_source[3]) << int(c.sc_source[5]);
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
