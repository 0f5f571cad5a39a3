// Mutes and solos heard through the CLAP entry, in process, with the
// instrument's flags, song and export in view: a switch fades a ringing
// sound instead of cutting it, a song's recorded switches sound the same at
// every host block size and in its export, and what REC records in any pass
// plays back where it was recorded, on every pass and after every stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "clap/plugin-factory.h"
#include "engine/offline/offline_renderer.h"
#include "framework/clap/clap_instance.h"
#include "framework/clap/clap_library.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/initial_kit.h"
#include "plugin/varek_definition.h"
#include "randomizer/patch_rng.h"
#include "support/clap_test_host.h"
#include "support/wait_until.h"

namespace varek::mute_solo_render_test {
namespace {

constexpr double RATE = 48000.0;
constexpr double TEMPO = 240.0;
constexpr std::uint32_t MAX_BLOCK = 4096;
constexpr std::uint64_t KIT_SEED = 0x5EED0000ull;
// A sixteenth at 240 BPM and 48 kHz.
constexpr std::uint32_t TICK_FRAMES = 3000;
// 5 ms at 48 kHz: the fade of a switched channel.
constexpr std::size_t FADE_FRAMES = 240;

ClapLibrary& library() {
    static ClapLibrary shared(&varek_plugin_definition);
    return shared;
}

// One instance through the CLAP ABI, following the host's transport, with
// the seeded kit and the master output of every block kept in order.
class ClapDrum {
public:
    ClapDrum() : audio_(1, 9, MAX_BLOCK) {
        const auto* factory =
            static_cast<const clap_plugin_factory_t*>(library().get_factory(CLAP_PLUGIN_FACTORY_ID));
        plugin_ =
            factory->create_plugin(factory, host_.host(), factory->get_plugin_descriptor(factory, 0)->id);
        EXPECT_TRUE(plugin_->init(plugin_));
        PatchRng rng(KIT_SEED);
        build_initial_kit(*drum().params, rng);
        drum().params->host_sync.set_plain_value(1.f);
        EXPECT_TRUE(plugin_->activate(plugin_, RATE, 1, MAX_BLOCK));
        plugin_->start_processing(plugin_);
    }
    ~ClapDrum() {
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
        plugin_->destroy(plugin_);
    }
    ClapDrum(const ClapDrum&) = delete;
    ClapDrum& operator=(const ClapDrum&) = delete;

    DrumPlugin& drum() {
        return ClapInstance::from(plugin_).instance().with_plugin(
            [](Plugin& body) -> DrumPlugin& { return static_cast<DrumPluginBody&>(body).drum_plugin(); });
    }
    SynthEngine& engine() { return *drum().engine; }

    // The pattern set and the song the editor would have handed over.
    void use(const PatternSet& set, const Song& song) {
        *drum().params->patterns->lock() = set;
        drum().params->patterns_dirty->store(true);
        *drum().song_store->lock() = song;
        publish_song_snapshot(drum().song_input, drum().song_store, drum().pattern_chain);
        engine().song_mode->store(true);
    }

    // `frames` in blocks of `block`, the host's transport playing (from
    // where the last played block ended) or stopped. `in`: events of the
    // first block.
    void run(std::size_t frames, std::uint32_t block, bool playing,
             const test::ClapInputEvents* in = nullptr) {
        for (std::size_t done = 0; done < frames;) {
            const auto n = std::uint32_t(std::min<std::size_t>(block, frames - done));
            const auto transport = test::clap_transport(playing, TEMPO, playing ? beats_ : 0.0);
            test::ClapOutputEvents out;
            const clap_process_t process =
                audio_.process(n, &transport, done == 0 && in ? in->list() : nullptr, out.list());
            EXPECT_EQ(plugin_->process(plugin_, &process), CLAP_PROCESS_CONTINUE);
            left.insert(left.end(), audio_.output(0, 0), audio_.output(0, 0) + n);
            right.insert(right.end(), audio_.output(0, 1), audio_.output(0, 1) + n);
            kick.insert(kick.end(), audio_.output(1, 0), audio_.output(1, 0) + n);
            beats_ = playing ? beats_ + n / RATE * TEMPO / 60.0 : 0.0;
            done += n;
        }
    }

    std::vector<float> left, right;  // the master
    std::vector<float> kick;         // channel 1's own output, left

private:
    test::ClapTestHost host_;
    test::ClapAudio audio_;
    const clap_plugin_t* plugin_ = nullptr;
    double beats_ = 0.0;
};

// The largest step from one sample to the next, on either side.
float largest_step(const std::vector<float>& left, const std::vector<float>& right) {
    float step = 0.f;
    for (std::size_t i = 1; i < left.size(); ++i)
        step = std::max({step, std::fabs(left[i] - left[i - 1]), std::fabs(right[i] - right[i - 1])});
    return step;
}

float largest_level(std::span<const float> x) {
    float level = 0.f;
    for (const float v : x) level = std::max(level, std::fabs(v));
    return level;
}

// What the editor's M and S buttons do: flip the channel's flag and, while
// REC is armed, tell the engine, which records the switch into the song.
void press(ClapDrum& drum, ChannelSwitch which, std::size_t channel) {
    SynthEngine& e = drum.engine();
    auto& flags = which == ChannelSwitch::Mute ? *e.mute : *e.solo;
    const bool on = !flags[channel].load();
    flags[channel].store(on);
    AudioCommand command;
    command.channel = channel;
    command.switched = which;
    command.switched_on = on;
    drum.drum().command_sender->enqueue(std::move(command));
}

// A kit's kick (channel 1) hit once by MIDI note 36 rings for half a
// second. A switch between two blocks, where the kick is loud, takes it out
// of the master or brings it back.
TEST(ClapMuteSolo, ASwitchFadesARingingKickInsteadOfCuttingIt) {
    constexpr std::uint32_t BLOCK = 256;
    constexpr std::size_t FRAMES = 24000;
    struct Case {
        const char* what;
        bool before_mute, before_solo;  // channel 1 muted, channel 3 soloed before the hit
        bool after_mute, after_solo;    // and after the switch
    };
    const Case cases[] = {
        {"mute", false, false, true, false},
        {"solo of another channel", false, false, false, true},
        {"unmute", true, false, false, false},
        {"the other channel's solo off", false, true, false, false},
    };
    test::ClapInputEvents hit;
    hit.note_on(0, 36, 1.0);

    ClapDrum plain;
    plain.run(FRAMES, BLOCK, false, &hit);
    const float own_step = largest_step(plain.left, plain.right);
    // The switch goes between blocks, at the first boundary past 20 ms
    // where the kick is more than twice its own largest step away from 0.
    std::size_t at = 1024;
    while (at < FRAMES && std::fabs(plain.left[at - 1]) <= 2.f * own_step) at += BLOCK;
    ASSERT_LT(at, FRAMES / 2) << "the kick rings";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClapDrum drum;
        (*drum.engine().mute)[0].store(c.before_mute);
        (*drum.engine().solo)[2].store(c.before_solo);
        drum.run(at, BLOCK, false, &hit);
        (*drum.engine().mute)[0].store(c.after_mute);
        (*drum.engine().solo)[2].store(c.after_solo);
        drum.run(FRAMES - at, BLOCK, false);

        EXPECT_LE(largest_step(drum.left, drum.right), own_step);
        // Channel 1's own output carries it as it is, before mute and solo.
        EXPECT_EQ(drum.kick, plain.kick);
        const auto after_fade = [](const std::vector<float>& x, std::size_t from) {
            return std::vector<float>(x.begin() + std::ptrdiff_t(from), x.end());
        };
        const bool heard_after = !c.after_mute && !c.after_solo;
        if (heard_after) {
            // 5 ms on, the kick plays as if it had never been switched.
            EXPECT_EQ(after_fade(drum.left, at + FADE_FRAMES), after_fade(plain.left, at + FADE_FRAMES));
            EXPECT_EQ(after_fade(drum.right, at + FADE_FRAMES), after_fade(plain.right, at + FADE_FRAMES));
        } else {
            EXPECT_GT(largest_level(std::span(drum.left).subspan(at, FADE_FRAMES)), 0.f);
            EXPECT_EQ(largest_level(std::span(drum.left).subspan(at + FADE_FRAMES)), 0.f);
            EXPECT_EQ(largest_level(std::span(drum.right).subspan(at + FADE_FRAMES)), 0.f);
        }
    }
}

// Pattern A: 16 sixteenths, the kick (channel 1) on the beats, channel 2
// on the back beats, channel 3 between them.
PatternSet beat_patterns() {
    PatternSet set;
    for (std::size_t s = 0; s < 16; ++s) {
        set.patterns[0].channels[0].steps[s].trigger = s % 4 == 0;
        set.patterns[0].channels[1].steps[s].trigger = s % 8 == 4;
        set.patterns[0].channels[2].steps[s].trigger = s % 4 == 2;
    }
    return set;
}

Song song_of_pattern_a() {
    Song song;
    song.patterns = {0};
    song.has_automation_blocks = {false};
    return song;
}

// The first `frames` of the song's export, in the export's 512-frame blocks.
std::pair<std::vector<float>, std::vector<float>> export_start(ClapDrum& drum, std::size_t frames) {
    DrumPlugin& live = drum.drum();
    OfflineRenderer renderer(live.params, live.song_store, live.params->patterns, float(RATE));
    std::vector<float> left(frames), right(frames);
    for (std::size_t done = 0; done < frames; done += 512) {
        const std::size_t n = std::min<std::size_t>(512, frames - done);
        renderer.engine->process_offline(std::span(left).subspan(done, n), std::span(right).subspan(done, n),
                                         float(TEMPO));
    }
    return {left, right};
}

// Recorded mutes and solos, several of them while a hit rings, act at their
// own sixteenth: the song sounds the same, bit for bit, at every host block
// size, and its export sounds the same again.
TEST(ClapMuteSolo, ASongsSwitchesSoundTheSameAtEveryBlockSizeAndInItsExport) {
    Song song = song_of_pattern_a();
    song.set_channel_automation(3, 0, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    song.set_channel_automation(5, 2, std::nullopt, true, LANE_PARAM_NONE_ID, 0.f);
    song.set_channel_automation(7, 2, std::nullopt, false, LANE_PARAM_NONE_ID, 0.f);
    song.set_channel_automation(9, 0, false, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    constexpr std::size_t FRAMES = 10 * TICK_FRAMES;

    std::vector<float> left, right;
    for (const std::uint32_t block : {4096u, 1u, 7u, 64u, 256u}) {
        SCOPED_TRACE(block);
        ClapDrum drum;
        drum.use(beat_patterns(), song);
        drum.run(FRAMES, block, true);
        if (left.empty()) {
            left = drum.left;
            right = drum.right;
            // The kick it mutes first rings there.
            ASSERT_GT(largest_level(std::span(left).subspan(3 * TICK_FRAMES, TICK_FRAMES)), 0.01f);
            const auto [export_l, export_r] = export_start(drum, FRAMES);
            EXPECT_TRUE(export_l == left && export_r == right) << "the export";
            continue;
        }
        EXPECT_TRUE(drum.left == left && drum.right == right);
    }
}

double rms(std::span<const float> x) {
    double sum = 0.0;
    for (const float v : x) sum += double(v) * v;
    return std::sqrt(sum / double(std::max<std::size_t>(x.size(), 1)));
}

// REC in song mode: a mute of channel 2 switched while the song plays is
// recorded; the song stopped there keeps channel 2 muted; played from the
// top it starts as the song does, channel 2 unmuted, as the export plays it,
// and mutes it again where it was recorded. (Voices that have played before
// differ from an export's fresh ones in their noise and phases, not in level.)
TEST(ClapMuteSolo, AfterAStopTheSongPlaysFromItsTopAsItsExportDoes) {
    constexpr std::uint32_t BLOCK = 512;
    PatternSet set;
    set.patterns[0].channels[1].steps[0].trigger = true;
    set.patterns[0].channels[1].steps[8].trigger = true;
    ClapDrum drum;
    drum.use(set, song_of_pattern_a());
    drum.run(BLOCK, BLOCK, false);  // the instrument runs before anyone arms REC
    drum.engine().record_switch->store(true);
    drum.run(9 * TICK_FRAMES, BLOCK, true);
    press(drum, ChannelSwitch::Mute, 1);
    drum.run(3 * TICK_FRAMES, BLOCK, true);
    ASSERT_TRUE(test::wait_until([&] { return drum.drum().song_store->lock()->automation.size() == 1; }));
    const std::uint64_t key = drum.drum().song_store->lock()->automation.begin()->first;
    EXPECT_EQ(key, 9u);

    drum.engine().record_switch->store(false);
    drum.run(2 * std::size_t(RATE), MAX_BLOCK, false);  // the tails die away
    EXPECT_TRUE((*drum.engine().mute)[1].load());

    const std::size_t stopped = drum.left.size();
    drum.run(BLOCK, BLOCK, true);
    const auto [export_l, export_r] = export_start(drum, BLOCK);
    ASSERT_GT(rms(export_l), 1e-3);
    EXPECT_NEAR(20.0 * std::log10(rms(std::span(drum.left).subspan(stopped)) / rms(export_l)), 0.0, 0.5);
    EXPECT_NEAR(20.0 * std::log10(rms(std::span(drum.right).subspan(stopped)) / rms(export_r)), 0.0, 0.5);
    EXPECT_FALSE((*drum.engine().mute)[1].load());

    drum.run((key + 1) * TICK_FRAMES - BLOCK, BLOCK, true);
    EXPECT_TRUE((*drum.engine().mute)[1].load()) << "muted again where it was recorded";
}

// A solo switched on in the first pass and off in the second: both land in
// the song where they were switched, and every later pass plays them there.
TEST(ClapMuteSolo, SwitchesRecordedInAnyPassPlayWhereTheyWereRecorded) {
    constexpr std::uint32_t BLOCK = TICK_FRAMES / 4;
    ClapDrum drum;
    drum.use(beat_patterns(), song_of_pattern_a());
    drum.run(BLOCK, BLOCK, false);  // the instrument runs before anyone arms REC
    drum.engine().record_switch->store(true);
    drum.run(4 * TICK_FRAMES, BLOCK, true);
    press(drum, ChannelSwitch::Solo, 2);  // heard from the fifth sixteenth
    drum.run(16 * TICK_FRAMES + 6 * TICK_FRAMES, BLOCK, true);
    press(drum, ChannelSwitch::Solo, 2);  // off from the eleventh, in the second pass
    drum.run(6 * TICK_FRAMES, BLOCK, true);
    drum.engine().record_switch->store(false);

    ASSERT_TRUE(test::wait_until([&] { return drum.drum().song_store->lock()->automation.size() == 2; }));
    {
        const auto song = drum.drum().song_store->lock();
        const auto on = song->automation.find(4);
        const auto off = song->automation.find(10);
        ASSERT_NE(on, song->automation.end());
        ASSERT_NE(off, song->automation.end());
        EXPECT_EQ(on->second.channels[2]->solo, true);
        EXPECT_EQ(off->second.channels[2]->solo, false);
    }

    // Three more passes, then a stop and one more from the top: the solo is
    // on exactly from the fifth sixteenth to the tenth.
    std::vector<std::uint64_t> soloed, wrong;
    const auto listen = [&](std::size_t ticks) {
        for (std::size_t k = 0; k < 4 * ticks; ++k) {
            drum.run(BLOCK, BLOCK, true);
            const std::uint64_t position = (drum.engine().song_tick + 15) % 16;
            const bool on = (*drum.engine().solo)[2].load();
            if (on) soloed.push_back(position);
            if (on != (position >= 4 && position < 10)) wrong.push_back(position);
        }
    };
    drum.run(4 * TICK_FRAMES, BLOCK, true);  // the rest of the second pass
    listen(3 * 16);
    drum.run(std::size_t(RATE), MAX_BLOCK, false);
    listen(16);
    EXPECT_EQ(soloed.size(), 4u * 4u * 6u);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " quarter sixteenths, the first at " << wrong.front();
}

}  // namespace
}  // namespace varek::mute_solo_render_test
