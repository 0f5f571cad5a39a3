// The instrument playing through the VST3 ABI, as a host drives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/params/host_param_id.h"
#include "framework/vst3/vst3_abi.h"
#include "loaded_vst3.h"
#include "support/busy_patterns.h"
#include "support/dlopen_host/counted_calls.h"
#include "support/song_state.h"
#include "support/threads.h"
#include "support/wait_until.h"

namespace varek::test {
namespace {

constexpr std::uint32_t OUTPUT_BUSES = 9;

// Peak, energy and non-finite samples per output bus.
struct BusLevels {
    std::vector<double> energy = std::vector<double>(OUTPUT_BUSES, 0.0);
    std::vector<double> peak = std::vector<double>(OUTPUT_BUSES, 0.0);
    std::size_t samples = 0;
    std::size_t non_finite = 0;

    void add(const Vst3HostAudio& audio, std::int32_t frames) {
        for (std::uint32_t bus = 0; bus < OUTPUT_BUSES; ++bus) {
            for (std::uint32_t ch = 0; ch < 2; ++ch) {
                const float* data = audio.output(bus, ch);
                for (std::int32_t i = 0; i < frames; ++i) {
                    if (!std::isfinite(data[i])) {
                        ++non_finite;
                        continue;
                    }
                    energy[bus] += double(data[i]) * data[i];
                    peak[bus] = std::max(peak[bus], double(std::abs(data[i])));
                }
            }
        }
        samples += std::size_t(frames);
    }
    double rms(std::uint32_t bus) const {
        return std::sqrt(energy[bus] / double(2 * std::max<std::size_t>(samples, 1)));
    }
};

// Host sync on, so the sequencer follows the host's transport, and `set`
// loaded through the state.
void follow_host_with(LoadedVst3Instance& instance, const PatternSet& set) {
    instance.set_param("host_sync", 1.0);
    const std::string state = state_with_patterns(instance.save_state(), set);
    ASSERT_FALSE(state.empty());
    ASSERT_TRUE(instance.load_state(state));
}

// The peak of "Ch 1" over samples [from, to) of the block.
double channel_1_peak(const Vst3HostAudio& audio, std::int32_t from, std::int32_t to) {
    double peak = 0.0;
    for (std::int32_t i = from; i < to; ++i) peak = std::max(peak, double(std::abs(audio.output(1, 0)[i])));
    return peak;
}

TEST(Vst3Process, TheBeatComesFromTheSamplePositionWithoutAMusicalOne) {
    // Only channel 1's ninth step is on. Following the host, the sequencer
    // plays the step the host's position gives, so where that step (beat 2
    // of the bar) sounds shows the beat the host's context gave.
    PatternSet set;
    set.patterns[0].channels[0].steps[8].trigger = true;
    set.patterns[0].channels[0].steps[8].volume = 1.f;

    struct Case {
        std::int64_t samples;
        std::optional<double> quarters;
        std::int32_t sounds_at;  // samples into the block
    };
    const Case cases[] = {
        // 48,000 samples at 48 kHz and 120 bpm: beat 2.0, at once.
        {48000, std::nullopt, 0},
        // 47,000: beat 1.958, 1000 samples before beat 2.
        {47000, std::nullopt, 1000},
        // The host's musical position wins over its samples: 1.9.
        {47000, 1.9, 2400},
    };
    for (const auto& c : cases) {
        LoadedVst3Instance instance;
        follow_host_with(instance, set);
        ASSERT_TRUE(instance.start(48000.0, 8192));
        auto context = vst3_context(true, 120.0, c.samples, 48000.0, c.quarters);
        ASSERT_EQ(instance.run(8192, &context), V3_OK);
        // A hit right after the step, ten times louder than anything before it
        // (some drawn kits rest a little off zero).
        const double before = channel_1_peak(instance.audio(), 0, c.sounds_at);
        const double after = channel_1_peak(instance.audio(), c.sounds_at, c.sounds_at + 2000);
        EXPECT_GT(after, 1e-3) << c.samples;
        EXPECT_GT(after, 10.0 * before) << c.samples;
    }
}

TEST(Vst3Process, NotesAndAPatternPlayOnEveryOutput) {
    LoadedVst3Instance instance;
    follow_host_with(instance, busy_pattern_set());
    ASSERT_TRUE(instance.start(48000.0, 512));
    Vst3Timeline timeline{48000.0};
    BusLevels levels;
    Vst3HostEvents out;
    const int blocks = 48000 * 5 / 512;
    for (int b = 0; b < blocks; ++b) {
        Vst3HostEvents in;
        if (b % 50 == 0) {
            for (std::int16_t note = 36; note <= 43; ++note) in.note_on((note - 36) * 40, note, 0.9f);
        }
        auto context = timeline.next(512);
        ASSERT_EQ(instance.run(512, &context, &in, nullptr, &out), V3_OK);
        levels.add(instance.audio(), 512);
    }
    EXPECT_EQ(levels.non_finite, 0u);
    EXPECT_GT(levels.rms(0), 1e-3) << "Master Mix";
    for (std::uint32_t bus = 1; bus < OUTPUT_BUSES; ++bus) EXPECT_GT(levels.rms(bus), 1e-4) << "Ch " << bus;
    // The sequencer's notes went out on MIDI channel 10, 36 + channel.
    ASSERT_FALSE(out.events.empty());
    for (const auto& event : out.events) {
        ASSERT_TRUE(event.type == V3_EVENT_NOTE_ON || event.type == V3_EVENT_NOTE_OFF);
        const auto& note = event.type == V3_EVENT_NOTE_ON ? event.note_on.pitch : event.note_off.pitch;
        EXPECT_EQ(event.type == V3_EVENT_NOTE_ON ? event.note_on.channel : event.note_off.channel, 9);
        EXPECT_GE(note, 36);
        EXPECT_LE(note, 43);
        EXPECT_GE(event.sample_offset, 0);
        EXPECT_LT(event.sample_offset, 512);
    }
}

TEST(Vst3Process, ANoteOnTriggersItsChannelAtOnce) {
    LoadedVst3Instance instance;
    ASSERT_TRUE(instance.start(44100.0, 2048));
    auto stopped = vst3_context(false, 120.0, 0, 44100.0);
    ASSERT_EQ(instance.run(2048, &stopped), V3_OK);  // the first block hands the patterns over
    // Before any note every drawn kit rests at exact silence.
    BusLevels resting;
    resting.add(instance.audio(), 2048);
    for (std::uint32_t bus = 0; bus < OUTPUT_BUSES; ++bus) EXPECT_EQ(resting.peak[bus], 0.0) << "bus " << bus;

    Vst3HostEvents in;
    in.note_on(0, 37, 1.f);  // channel 2
    ASSERT_EQ(instance.run(2048, &stopped, &in), V3_OK);
    BusLevels levels;
    levels.add(instance.audio(), 2048);
    EXPECT_EQ(levels.non_finite, 0u);
    EXPECT_GT(levels.peak[2], 1e-3);  // "Ch 2"
    EXPECT_EQ(levels.peak[1], 0.0);   // "Ch 1" is not hit
}

// A note sounds from its own sample whatever the host's block size: played
// at one sample of the timeline in blocks of 64, 512 and 4096 (where it falls
// late in a block), "Ch 1" starts where it starts in blocks of one sample.
// Every instance plays the same kit.
TEST(Vst3Process, ANoteSoundsFromItsOwnSampleAtEveryBlockSize) {
    constexpr std::int32_t NOTE_AT = 3583;  // late in a block of every size below
    LoadedVst3Instance reference;
    const std::string kit = reference.save_state();
    const auto onset = [&](std::int32_t block) -> std::int64_t {
        LoadedVst3Instance instance;
        EXPECT_TRUE(instance.load_state(kit));
        EXPECT_TRUE(instance.start(48000.0, block));
        auto stopped = vst3_context(false, 120.0, 0, 48000.0);
        std::vector<float> heard;
        for (std::int32_t done = 0; done < NOTE_AT + 256; done += block) {
            Vst3HostEvents in;
            if (NOTE_AT >= done && NOTE_AT < done + block) in.note_on(NOTE_AT - done, 36, 1.f);
            instance.run(block, &stopped, &in);
            const float* ch1 = instance.audio().output(1, 0);
            heard.insert(heard.end(), ch1, ch1 + block);
        }
        const auto first = std::find_if(heard.begin(), heard.end(), [](float x) { return x != 0.f; });
        return first == heard.end() ? -1 : std::int64_t(first - heard.begin());
    };
    const std::int64_t sample_by_sample = onset(1);
    ASSERT_GE(sample_by_sample, std::int64_t(NOTE_AT));
    for (const std::int32_t block : {64, 512, 4096})
        EXPECT_NEAR(double(onset(block)), double(sample_by_sample), 1.0) << block;
}

// getTailSamples covers what the settings ring, and is endless
// (kInfiniteTail) while a reverb is frozen.
TEST(Vst3Process, TheTailFollowsTheSettingsAndIsEndlessWhileAReverbIsFrozen) {
    LoadedVst3Instance instance;
    ASSERT_TRUE(instance.start(48000.0, 512));
    auto stopped = vst3_context(false, 120.0, 0, 48000.0);
    const auto tail = [&] { return instance.processor->get_tail_samples(instance.processor.get()); };
    ASSERT_EQ(instance.run(512, &stopped), V3_OK);
    const std::uint32_t kit = tail();
    EXPECT_GE(kit, 48000u / 20);  // 50 ms at the least
    EXPECT_LT(kit, UINT32_MAX);

    for (const std::string layer : {"__", "b___"}) instance.set_param(layer + "reverb_freeze_5", 1.0);
    ASSERT_EQ(instance.run(512, &stopped), V3_OK);
    EXPECT_EQ(tail(), UINT32_MAX);
    for (const std::string layer : {"__", "b___"}) instance.set_param(layer + "reverb_freeze_5", 0.0);
    ASSERT_EQ(instance.run(512, &stopped), V3_OK);
    EXPECT_EQ(tail(), kit);
}

TEST(Vst3Process, AHiddenControllerParameterKeepsItsValueAndTheBlockPlays) {
    LoadedVst3Instance instance;
    ASSERT_TRUE(instance.start(48000.0, 256));
    auto stopped = vst3_context(false, 120.0, 0, 48000.0);
    ASSERT_EQ(instance.run(256, &stopped), V3_OK);
    // Controller 7 on channel 1, then a note: the host hears nothing back,
    // the value stays readable on the hidden parameter.
    Vst3HostParamChanges changes;
    changes.add(0x7FFFF7E0 + 7, 0, 0.5);
    Vst3HostEvents in;
    in.note_on(10, 36, 1.f);
    ASSERT_EQ(instance.run(256, &stopped, &in, &changes), V3_OK);
    EXPECT_DOUBLE_EQ(instance.controller->get_parameter_normalised(instance.controller.get(), 0x7FFFF7E0 + 7),
                     0.5);
    BusLevels levels;
    levels.add(instance.audio(), 256);
    EXPECT_EQ(levels.non_finite, 0u);
    EXPECT_GT(levels.peak[1], 1e-3);
}

TEST(Vst3Process, GetStateThenSetStateRestoresEverything) {
    LoadedVst3Instance source;
    follow_host_with(source, busy_pattern_set());
    source.set_param("gain", 0.3);
    source.set_param("tempo", 0.75);
    source.set_param("b__filter__cutoff_3", 0.2);
    const std::string saved = source.save_state();

    LoadedVst3Instance target;
    ASSERT_TRUE(target.start(48000.0, 512));
    ASSERT_TRUE(target.load_state(saved));
    // Every value, the patterns and the sample paths: the target saves what it loaded.
    EXPECT_EQ(target.save_state(), saved);
    auto& c = target.controller;
    const std::int32_t count = c->get_parameter_count(c.get()) - 2080;
    v3_param_info info{};
    for (std::int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(c->get_parameter_info(c.get(), i, &info), V3_OK);
        EXPECT_EQ(c->get_parameter_normalised(c.get(), info.param_id),
                  source.controller->get_parameter_normalised(source.controller.get(), info.param_id))
            << i;
    }
    EXPECT_FALSE(target.load_state("{\"format\":\"something else\"}"));
    EXPECT_EQ(target.save_state(), saved);
}

// The song arranged in the plug-in travels with the host's project through
// getState and setState exactly, while both instances process; a state
// saved before the song was kept leaves the song as it was.
TEST(Vst3Process, RandomSongsRoundTripThroughTheStateAndAnOlderStateLeavesTheSong) {
    LoadedVst3Instance source;
    LoadedVst3Instance target;
    ASSERT_TRUE(source.start(48000.0, 256));
    ASSERT_TRUE(target.start(48000.0, 256));
    auto stopped = vst3_context(false, 120.0, 0, 48000.0);
    for (std::uint64_t seed = 11; seed <= 18; ++seed) {
        const test::SongStateParts parts = test::random_song_state_parts(seed);
        ASSERT_TRUE(source.load_state(test::state_with_song(source.save_state(), parts)));
        ASSERT_EQ(source.run(256, &stopped), V3_OK);
        const std::string saved = source.save_state();
        EXPECT_EQ(test::song_field_of(saved), test::song_field(parts)) << seed;
        ASSERT_TRUE(target.load_state(saved));
        ASSERT_EQ(target.run(256, &stopped), V3_OK);
        EXPECT_EQ(target.save_state(), saved) << seed;
    }
    const std::string song = test::song_field_of(target.save_state());
    ASSERT_TRUE(target.load_state(std::string(test::OLDER_STATE)));
    EXPECT_NEAR(target.param("tempo"), (97.0 - 20.0) / (300.0 - 20.0), 1e-6);
    EXPECT_EQ(test::song_field_of(target.save_state()), song);
}

TEST(Vst3Process, NoAllocationOrBlockingLockOnceRunning) {
    LoadedVst3Instance instance;
    follow_host_with(instance, busy_pattern_set());
    ASSERT_TRUE(instance.start(48000.0, 512));
    Vst3Timeline timeline{48000.0};
    // The first blocks hand the pattern set over, which may allocate.
    for (int b = 0; b < 4; ++b) {
        auto context = timeline.next(512);
        instance.run(512, &context);
    }
    Vst3HostEvents in;
    in.note_on(3, 36, 1.f);
    in.note_on(200, 50, 1.f);
    in.note_off(300, 50);
    Vst3HostParamChanges changes;
    changes.add(host_param_id("morph"), 64, 0.5);
    changes.add(0x7FFFF7E0 + 7, 100, 0.5);  // controller 7 on channel 1
    // The host's list, written once: its pages are the host's to back.
    Vst3HostEvents out;
    out.events.resize(100000);
    out.events.clear();
    back_host_stack();
    std::size_t allocations = 0, waits = 0, page_faults = 0;
    for (int b = 0; b < 400; ++b) {
        auto context = timeline.next(512);
        const CountedCalls counted = count_calls([&] {
            instance.run(512, &context, b % 10 == 0 ? &in : nullptr, b % 10 == 0 ? &changes : nullptr, &out);
        });
        allocations += counted.allocations;
        waits += counted.waits;
        page_faults += counted.page_faults;
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(waits, 0u);
    if (PAGE_FAULTS_COUNTED) {
        EXPECT_EQ(page_faults, 0u);
    }
    EXPECT_FALSE(out.events.empty());

    // The counters do see into the library: a state save allocates and
    // waits for the pattern set's lock.
    const CountedCalls save = count_calls([&] { const std::string saved = instance.save_state(); });
    EXPECT_GT(save.allocations, 0u);
    EXPECT_GT(save.waits, 0u);
}

// Each instance starts the song worker and, with its editor, the drawing
// bridge's thread, whether a window opens or not; both end with it.
TEST(Vst3Process, ReleasingTheInstanceJoinsItsThreads) {
    vst3_module();
    const std::size_t before = count_threads_named("");
    ASSERT_EQ(count_threads_named("varek-kalidraw-"), 0u);
    {
        LoadedVst3Instance first;
        LoadedVst3Instance second;
        ASSERT_TRUE(first.component);
        ASSERT_TRUE(second.component);
        EXPECT_TRUE(wait_until([] { return count_threads_named("varek-kalidraw-") == 2; }));
        EXPECT_GE(count_threads_named(""), before + 4);
    }
    EXPECT_EQ(count_threads_named("varek-kalidraw-"), 0u);
    EXPECT_EQ(count_threads_named(""), before);
}

}  // namespace
}  // namespace varek::test
