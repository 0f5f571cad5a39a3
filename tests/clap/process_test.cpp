// The instrument playing through the CLAP ABI, as a host drives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "framework/params/host_param_id.h"
#include "loaded_plugin.h"
#include "support/busy_patterns.h"
#include "support/dlopen_host/counted_calls.h"
#include "support/dsp_probe.h"
#include "support/threads.h"
#include "support/wait_until.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace varek::test {
namespace {

// A playing transport that moves on with each block.
struct Timeline {
    double rate;
    double tempo = 120.0;
    double beats = 0.0;
    clap_event_transport_t next(std::uint32_t frames) {
        auto t = clap_transport(true, tempo, beats);
        beats += double(frames) / rate * tempo / 60.0;
        return t;
    }
};

// Sum of squares and the count of non-finite samples, per output port.
struct PortLevels {
    std::vector<double> energy = std::vector<double>(9, 0.0);
    std::size_t samples = 0;
    std::size_t non_finite = 0;

    void add(const ClapAudio& audio, std::uint32_t frames) {
        for (std::uint32_t port = 0; port < 9; ++port) {
            for (std::uint32_t ch = 0; ch < 2; ++ch) {
                const float* data = audio.output(port, ch);
                for (std::uint32_t i = 0; i < frames; ++i) {
                    if (!std::isfinite(data[i])) {
                        ++non_finite;
                        continue;
                    }
                    energy[port] += double(data[i]) * data[i];
                }
            }
        }
        samples += frames;
    }
    double rms(std::uint32_t port) const {
        return std::sqrt(energy[port] / double(2 * std::max<std::size_t>(samples, 1)));
    }
};

// Room for 100,000 notes in the host's list, written once: the host backs
// its own memory (the list, its stack: back_host_stack), so that a page
// fault counted in a block is the plug-in's.
void write_host_notes(ClapOutputEvents& out) {
    out.notes.resize(100000);
    out.notes.clear();
}

// Host sync on, so the sequencer follows the host's transport, and the busy
// patterns loaded through the state.
void play_busy_patterns(LoadedInstance& instance) {
    instance.set_param("host_sync", 1.0);
    const std::string state = state_with_patterns(instance.save_state(), busy_pattern_set());
    ASSERT_FALSE(state.empty());
    ASSERT_TRUE(instance.load_state(state));
}

TEST(ClapProcess, ItPlaysTenSecondsOnEveryOutput) {
    LoadedInstance instance;
    ASSERT_NE(instance.plugin(), nullptr);
    play_busy_patterns(instance);
    ASSERT_TRUE(instance.start(48000.0, 512));
    Timeline timeline{48000.0};
    PortLevels levels;
    ClapOutputEvents out;
    const std::uint32_t blocks = 48000 * 10 / 512;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        ClapInputEvents in;
        if (b % 50 == 0) {
            for (std::int16_t note = 36; note <= 43; ++note)
                in.note_on(std::uint32_t(note - 36) * 40, note, 0.9);
        }
        const auto transport = timeline.next(512);
        ASSERT_EQ(instance.run(512, &transport, &in, &out), CLAP_PROCESS_CONTINUE);
        levels.add(instance.audio(), 512);
    }
    EXPECT_EQ(levels.non_finite, 0u);
    EXPECT_GT(levels.rms(0), 1e-3) << "Master Mix";
    for (std::uint32_t port = 1; port <= 8; ++port) EXPECT_GT(levels.rms(port), 1e-4) << "Ch " << port;
    // The sequencer's notes went out on MIDI channel 10, 36 + channel.
    ASSERT_FALSE(out.notes.empty());
    for (const auto& note : out.notes) {
        EXPECT_EQ(note.channel, 9);
        EXPECT_GE(note.key, 36);
        EXPECT_LE(note.key, 43);
    }
}

TEST(ClapProcess, TheDefaultPatternsAloneAreSilent) {
    // The default patterns have no step switched on: with the transport
    // running, the sequencer fires nothing, sends no note and no channel
    // sounds. Each instance draws its own random kit.
    for (int instance_number = 0; instance_number < 4; ++instance_number) {
        SCOPED_TRACE(instance_number);
        LoadedInstance instance;
        instance.set_param("host_sync", 1.0);
        ASSERT_TRUE(instance.start(48000.0, 512));
        Timeline timeline{48000.0};
        PortLevels levels;
        ClapOutputEvents out;
        for (int b = 0; b < 100; ++b) {
            const auto transport = timeline.next(512);
            instance.run(512, &transport, nullptr, &out);
            levels.add(instance.audio(), 512);
        }
        EXPECT_EQ(levels.non_finite, 0u);
        for (std::uint32_t port = 0; port <= 8; ++port)
            EXPECT_EQ(levels.energy[port], 0.0) << "port " << port;
        EXPECT_TRUE(out.notes.empty());
    }
}

TEST(ClapProcess, AParameterChangeInsideABlockTakesEffectAtItsSample) {
    LoadedInstance instance;
    ASSERT_TRUE(instance.start(48000.0, 256));
    // Warm-up: the first block hands the patterns over.
    const auto stopped = clap_transport(false, 120.0, 0.0);
    instance.run(256, &stopped);

    ClapInputEvents in;
    in.note_on(0, 36, 1.0);
    in.param_value(100, host_param_id("gain"), 0.0);
    ASSERT_EQ(instance.run(256, &stopped, &in), CLAP_PROCESS_CONTINUE);
    const float* left = instance.audio().output(0, 0);
    double before = 0.0, after = 0.0;
    for (int i = 0; i < 100; ++i) before = std::max(before, double(std::abs(left[i])));
    for (int i = 100; i < 256; ++i) after = std::max(after, double(std::abs(left[i])));
    EXPECT_GT(before, 1e-4);
    EXPECT_EQ(after, 0.0);
    EXPECT_EQ(instance.param_value("gain"), 0.0);
}

// A note sounds from its own sample whatever the host's block size: played
// at one sample of the timeline in blocks of 64, 512 and 4096 (where it falls
// late in a block), "Ch 1" starts where it starts in blocks of one sample.
// Every instance plays the same kit.
TEST(ClapProcess, ANoteSoundsFromItsOwnSampleAtEveryBlockSize) {
    constexpr std::uint32_t NOTE_AT = 3583;  // late in a block of every size below
    LoadedInstance reference;
    const std::string kit = reference.save_state();
    const auto onset = [&](std::uint32_t block) -> std::int64_t {
        LoadedInstance instance;
        EXPECT_TRUE(instance.load_state(kit));
        EXPECT_TRUE(instance.start(48000.0, block));
        const auto stopped = clap_transport(false, 120.0, 0.0);
        std::vector<float> heard;
        for (std::uint32_t done = 0; done < NOTE_AT + 256; done += block) {
            ClapInputEvents in;
            if (NOTE_AT >= done && NOTE_AT < done + block) in.note_on(NOTE_AT - done, 36, 1.0);
            instance.run(block, &stopped, &in);
            const float* ch1 = instance.audio().output(1, 0);
            heard.insert(heard.end(), ch1, ch1 + block);
        }
        const auto first = std::find_if(heard.begin(), heard.end(), [](float x) { return x != 0.f; });
        return first == heard.end() ? -1 : std::int64_t(first - heard.begin());
    };
    const std::int64_t sample_by_sample = onset(1);
    ASSERT_GE(sample_by_sample, std::int64_t(NOTE_AT));
    for (const std::uint32_t block : {64u, 512u, 4096u})
        EXPECT_NEAR(double(onset(block)), double(sample_by_sample), 1.0) << block;
}

TEST(ClapProcess, EveryBlockSizeAndRateGivesFiniteOutput) {
    LoadedInstance instance;
    play_busy_patterns(instance);
    for (double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(instance.start(rate, 4096));
        Timeline timeline{rate};
        PortLevels levels;
        std::uint32_t played = 0;
        for (std::uint32_t frames : {1u, 17u, 2048u, 4096u}) {
            // Half a second at each size (a few hundred blocks of one sample).
            const std::uint32_t target = frames == 1 ? 300 : std::uint32_t(rate / 2);
            for (std::uint32_t done = 0; done < target; done += frames) {
                ClapInputEvents in;
                if (done == 0) in.note_on(0, 36, 1.0);
                const auto transport = timeline.next(frames);
                ASSERT_EQ(instance.run(frames, &transport, &in), CLAP_PROCESS_CONTINUE);
                levels.add(instance.audio(), frames);
                played += frames;
            }
        }
        EXPECT_EQ(levels.non_finite, 0u);
        EXPECT_GT(levels.rms(0), 1e-4);
        instance.stop();
    }
}

TEST(ClapProcess, NoAllocationOrBlockingLockOnceRunning) {
    LoadedInstance instance;
    play_busy_patterns(instance);
    ASSERT_TRUE(instance.start(48000.0, 512));
    Timeline timeline{48000.0};
    // The first blocks hand the pattern set over, which may allocate.
    for (int b = 0; b < 4; ++b) {
        const auto transport = timeline.next(512);
        instance.run(512, &transport);
    }
    ClapInputEvents in;
    in.note_on(3, 36, 1.0);
    in.param_value(64, host_param_id("morph"), 0.5);
    in.midi(100, 0xB0, 7, 64);
    in.note_on(200, 50, 1.0);
    in.note_off(300, 50);
    ClapOutputEvents out;
    write_host_notes(out);
    back_host_stack();
    std::size_t allocations = 0, waits = 0, page_faults = 0;
    for (int b = 0; b < 400; ++b) {
        const auto transport = timeline.next(512);
        const CountedCalls counted =
            count_calls([&] { instance.run(512, &transport, b % 10 == 0 ? &in : nullptr, &out); });
        allocations += counted.allocations;
        waits += counted.waits;
        page_faults += counted.page_faults;
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(waits, 0u);
    if (PAGE_FAULTS_COUNTED) {
        EXPECT_EQ(page_faults, 0u);
    }
    EXPECT_FALSE(out.notes.empty());

    // The counters do see into the library: a state save allocates and
    // waits for the pattern set's lock.
    const CountedCalls save = count_calls([&] { const std::string saved = instance.save_state(); });
    EXPECT_GT(save.allocations, 0u);
    EXPECT_GT(save.waits, 0u);
}

// A host loads a preset or a session while the instrument plays: patterns
// with step lanes (the parameter locks, their random flags and auto-random
// settings of every channel) and slices. The copy for the engine is made
// on the loading thread and handed over whole, and the engine takes it as
// its own, so the patterns cost the blocks after the load no allocation
// (they took 3,328 in the first 32 blocks, 1,664 in those after a second
// load), no block waits, and the new patterns play.
TEST(ClapProcess, AStateLoadWithStepLanesAllocatesNothingOnTheAudioThread) {
    LoadedInstance instance;
    instance.set_param("host_sync", 1.0);
    ASSERT_TRUE(instance.start(48000.0, 512));
    Timeline timeline{48000.0};
    for (int b = 0; b < 4; ++b) {
        const auto transport = timeline.next(512);
        instance.run(512, &transport);
    }
    PatternSet set = busy_pattern_set();
    for (Pattern& pattern : set.patterns)
        for (ChannelPattern& channel : pattern.channels) {
            for (const LaneParam lane : {LaneParam::Filter, LaneParam::EqMidGain, LaneParam::Morph}) {
                channel.param_lanes[lane].assign(CHANNEL_PATTERN_STEPS, 0.5f);
                channel.param_lanes_rnd[lane].assign(CHANNEL_PATTERN_STEPS, false);
                channel.param_lane_auto_rand[lane] = {};
            }
            channel.slice_boundaries = {{0.f, 50.f}, {50.f, 100.f}};
        }
    const std::string state = state_with_patterns(instance.save_state(), set);
    ASSERT_FALSE(state.empty());
    // The host's list takes the notes the patterns play without growing.
    ClapOutputEvents out;
    write_host_notes(out);
    back_host_stack();

    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        ASSERT_TRUE(instance.load_state(state));
        std::size_t allocations = 0, waits = 0, page_faults = 0;
        PortLevels levels;
        for (int b = 0; b < 32; ++b) {
            const auto transport = timeline.next(512);
            const CountedCalls counted = count_calls([&] { instance.run(512, &transport, nullptr, &out); });
            allocations += counted.allocations;
            waits += counted.waits;
            page_faults += counted.page_faults;
            levels.add(instance.audio(), 512);
        }
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(waits, 0u);
        if (PAGE_FAULTS_COUNTED) {
            EXPECT_EQ(page_faults, 0u);
        }
        EXPECT_GT(levels.rms(0), 1e-4) << "the loaded patterns play";
    }
}

// Every channel rings on through its delay and reverb.
void open_every_tail(LoadedInstance& instance) {
    for (int c = 1; c <= 8; ++c) {
        for (const std::string layer : {"__", "b___"}) {
            instance.set_param(layer + "reverb_send_" + std::to_string(c), 0.8);
            instance.set_param(layer + "delay_send_" + std::to_string(c), 0.6);
        }
    }
}

// The host's reset (on a jump or a stop) silences every output at once,
// tails and all, on the audio thread without allocating or waiting; the
// next note plays again.
TEST(ClapProcess, ResetSilencesEveryOutputAtOnce) {
    LoadedInstance instance;
    open_every_tail(instance);
    ASSERT_TRUE(instance.start(48000.0, 512));
    const auto stopped = clap_transport(false, 120.0, 0.0);
    ClapInputEvents notes;
    for (std::int16_t note = 36; note <= 43; ++note) notes.note_on(0, note, 1.0);
    instance.run(512, &stopped);
    instance.run(512, &stopped, &notes);
    for (int b = 0; b < 8; ++b) instance.run(512, &stopped);
    PortLevels ringing;
    instance.run(512, &stopped);
    ringing.add(instance.audio(), 512);
    ASSERT_GT(ringing.rms(0), 1e-4);

    back_host_stack();
    const CountedCalls counted = count_calls([&] {
        instance.plugin()->reset(instance.plugin());
        instance.run(512, &stopped);
    });
    EXPECT_EQ(counted.allocations, 0u);
    EXPECT_EQ(counted.waits, 0u);
    if (PAGE_FAULTS_COUNTED) {
        EXPECT_EQ(counted.page_faults, 0u);
    }
    PortLevels after;
    after.add(instance.audio(), 512);
    for (int b = 0; b < 20; ++b) {
        instance.run(512, &stopped);
        after.add(instance.audio(), 512);
    }
    for (std::uint32_t port = 0; port <= 8; ++port) EXPECT_EQ(after.energy[port], 0.0) << "port " << port;

    instance.run(512, &stopped, &notes);
    PortLevels again;
    again.add(instance.audio(), 512);
    EXPECT_GT(again.rms(0), 1e-4);
}

// A host that processes an instance it has not activated, or has
// deactivated, errs: the instance answers with silence and leaves its
// memory alone. Every delay and reverb open and all eight notes struck, no
// output sample sounds and the blocks take no page fault, allocation or
// lock wait; activated, the same notes sound.
TEST(ClapProcess, AnInstanceThatIsNotActivePlaysSilenceAndTouchesNothing) {
    LoadedInstance instance;
    open_every_tail(instance);
    const auto stopped = clap_transport(false, 120.0, 0.0);
    ClapInputEvents notes;
    for (std::int16_t note = 36; note <= 43; ++note) notes.note_on(0, note, 1.0);
    const auto expect_silence = [&](const char* what) {
        SCOPED_TRACE(what);
        PortLevels heard;
        // The path's code runs once first: the first run of a code page is
        // the host's to pay.
        instance.run(512, &stopped);
        back_host_stack();
        const CountedCalls counted = count_calls([&] {
            for (int block = 0; block < 8; ++block) {
                EXPECT_EQ(instance.run(512, &stopped, block == 0 ? &notes : nullptr), CLAP_PROCESS_CONTINUE);
                heard.add(instance.audio(), 512);
            }
        });
        for (std::uint32_t port = 0; port <= 8; ++port) EXPECT_EQ(heard.energy[port], 0.0) << "port " << port;
        EXPECT_EQ(heard.non_finite, 0u);
        EXPECT_EQ(counted.allocations, 0u);
        EXPECT_EQ(counted.waits, 0u);
        if (PAGE_FAULTS_COUNTED) {
            EXPECT_EQ(counted.page_faults, 0u);
        }
    };
    expect_silence("never activated");

    ASSERT_TRUE(instance.start(48000.0, 512));
    PortLevels played;
    instance.run(512, &stopped, &notes);
    played.add(instance.audio(), 512);
    EXPECT_GT(played.rms(0), 1e-4);
    instance.stop();
    expect_silence("deactivated");
}

// The tail covers what the settings ring: some time for any kit, endless
// while a reverb is frozen, and the host hears of each change.
TEST(ClapProcess, TheTailFollowsTheSettingsAndIsEndlessWhileAReverbIsFrozen) {
    LoadedInstance instance;
    const auto* tail = instance.ext<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    ASSERT_NE(tail, nullptr);
    ASSERT_TRUE(instance.start(48000.0, 512));
    const auto stopped = clap_transport(false, 120.0, 0.0);
    instance.run(512, &stopped);
    const std::uint32_t kit = tail->get(instance.plugin());
    EXPECT_GE(kit, 48000u / 20);  // 50 ms at the least
    EXPECT_LT(kit, std::uint32_t(INT32_MAX));

    open_every_tail(instance);
    instance.run(512, &stopped);
    const std::uint32_t ringing = tail->get(instance.plugin());
    EXPECT_GT(ringing, kit);
    EXPECT_LT(ringing, std::uint32_t(INT32_MAX));

    const int changes = instance.host().tail_changes.load();
    for (const std::string layer : {"__", "b___"}) instance.set_param(layer + "reverb_freeze_3", 1.0);
    instance.run(512, &stopped);
    EXPECT_GE(tail->get(instance.plugin()), std::uint32_t(INT32_MAX));
    EXPECT_EQ(instance.host().tail_changes.load(), changes + 1);

    for (const std::string layer : {"__", "b___"}) instance.set_param(layer + "reverb_freeze_3", 0.0);
    instance.run(512, &stopped);
    EXPECT_EQ(tail->get(instance.plugin()), ringing);
    EXPECT_EQ(instance.host().tail_changes.load(), changes + 2);
}

// A host that sends a tempo that is none (endless, not a number, zero or
// below) plays at the Tempo parameter: LFOs synced to the tempo stay finite
// and every channel still sounds.
TEST(ClapProcess, AHostTempoThatIsNoTempoLeavesTempoSyncedLfosFinite) {
    LoadedInstance instance;
    instance.set_param("host_sync", 1.0);
    // Every LFO synced and routed at full depth to its first target.
    const auto* params = instance.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    for (std::uint32_t i = 0; i < instance.param_count(); ++i) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(instance.plugin(), i, &info));
        const std::string name = info.name;
        ClapInputEvents in;
        if (name == "LFO Sync" || name == "LFO Div")
            in.param_value(0, info.id, name == "LFO Sync" ? 1.0 : 0.0);
        if (name == "M1 Dest") in.param_value(0, info.id, 1.0);
        if (name == "M1 Amt") in.param_value(0, info.id, 1.0);
        ClapOutputEvents out;
        params->flush(instance.plugin(), in.list(), out.list());
    }
    ASSERT_TRUE(instance.start(48000.0, 256));
    for (const double tempo : {std::numeric_limits<double>::infinity(), std::nan(""), 0.0, -120.0, 1e300}) {
        SCOPED_TRACE(tempo);
        PortLevels levels;
        for (int b = 0; b < 100; ++b) {
            ClapInputEvents notes;
            if (b % 50 == 0)
                for (std::int16_t note = 36; note <= 43; ++note) notes.note_on(0, note, 1.0);
            const auto transport = clap_transport(true, tempo, double(b) * 256.0 / 24000.0);
            instance.run(256, &transport, &notes);
            levels.add(instance.audio(), 256);
        }
        EXPECT_EQ(levels.non_finite, 0u);
        EXPECT_GT(levels.rms(0), 1e-4);
        instance.plugin()->reset(instance.plugin());
    }
}

#if defined(__x86_64__)
TEST(ClapProcess, TheHostsFloatingPointModesSurviveABlock) {
    LoadedInstance instance;
    ASSERT_TRUE(instance.start(44100.0, 128));
    const std::uint32_t before = _mm_getcsr();
    const std::uint32_t hosts = before & ~0x8040u;  // flush-to-zero and denormals-are-zero off
    _mm_setcsr(hosts);
    const auto transport = clap_transport(false, 120.0, 0.0);
    instance.run(128, &transport);
    const std::uint32_t after = _mm_getcsr();
    _mm_setcsr(before);
    EXPECT_EQ(after & ~0x3Fu, hosts & ~0x3Fu);
}
#endif

// Each instance starts the song worker and, with its editor, the drawing
// bridge's thread, whether a window opens or not; both end with it.
TEST(ClapInstance, DestroyingAnInstanceJoinsItsThreads) {
    shared_library();
    const std::size_t before = count_threads_named("");
    ASSERT_EQ(count_threads_named("varek-kalidraw-"), 0u);
    {
        LoadedInstance first;
        LoadedInstance second;
        ASSERT_NE(first.plugin(), nullptr);
        ASSERT_NE(second.plugin(), nullptr);
        EXPECT_TRUE(wait_until([] { return count_threads_named("varek-kalidraw-") == 2; }));
        EXPECT_GE(count_threads_named(""), before + 4);
    }
    EXPECT_EQ(count_threads_named("varek-kalidraw-"), 0u);
    EXPECT_EQ(count_threads_named(""), before);
}

}  // namespace
}  // namespace varek::test
