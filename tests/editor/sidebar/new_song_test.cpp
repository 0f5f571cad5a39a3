// "New Song": what it resets, what it leaves, and the kit it draws.

#include <gtest/gtest.h>

#include <map>

#include "editor/sidebar/new_song.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "editor/sidebar/song_file_menu.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::layer_param;

TEST(NewSong, EveryBaseKeyIsAPatchKey) {
    const ParsedPatch base = new_song_base_patch();
    // The base patch holds 17 keys, counting plain values and enums together.
    EXPECT_EQ(base.params.size() + base.enums.size(), 17u);
    for (const auto& [key, value] : base.params) EXPECT_NE(find_patch_key(key), nullptr) << key;
    for (const auto& [key, value] : base.enums) EXPECT_NE(find_patch_key(key), nullptr) << key;
}

TEST(NewSong, ResetsTheSongAndKitAndLeavesLayerBPathsAndNames) {
    EditorHarness h;
    EditorState& s = h.state();
    DirectParamSetter direct;
    PluginParams& params = *s.params;
    direct.set_parameter_normalized(params.tempo, params.tempo.normalized_for_plain(150.f));
    direct.set_parameter_normalized(params.swing, params.swing.normalized_for_plain(40.f));
    direct.set_parameter_normalized(params.gain, 0.3f);
    // layer_b_freq is moved to 0.77 here and checked at the end, where it must keep that value and
    // have no recorded set.
    Param& layer_b_freq = layer_param(s, 2, "OscFreq", true);
    direct.set_parameter_normalized(layer_b_freq, 0.77f);
    {
        auto patterns = params.patterns->lock();
        patterns->patterns[4].channels[1].steps[3].trigger = true;
        patterns->patterns[12].channels[0].length = 32;
    }
    {
        std::lock_guard lock(params.sample_paths->mutex);
        params.sample_paths->paths[5] = "/x/snare.wav";
    }
    s.channel_names->lock()->names[1] = "Snare Bus";
    s.slice_markers->lock()->slots[0] = {0.5f};
    s.pattern_chain->lock()->assign({1, 2, 3});
    {
        auto song = s.song->lock();
        song->patterns = {0, 1};
        song->has_automation_blocks = {true, false};
        song->has_automation[3] = true;
    }
    s.song_mode->store(true);
    s.song_dirty->store(false);
    s.current_pattern->store(7);
    s.queued_pattern->store(7);
    // Mute on even channels, solo on every third, all disabled and queued, so that each reset
    // below is visible.
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        (*s.channel_mute)[c] = c % 2 == 0;
        (*s.channel_solo)[c] = c % 3 == 0;
        (*s.channel_enabled)[c] = false;
        (*s.channel_queued)[c] = 1;
    }

    // Clearing the record leaves only new_song's parameter sets to check.
    h.setter().clear();
    // A fixed seed makes the drawn kit repeat from run to run.
    PatchRng rng(11);
    new_song(s, h.setter(), rng);

    // Tempo 150, swing 40 and gain 0.3 return to 120, 0 and 0.8.
    EXPECT_FLOAT_EQ(params.tempo.value(), 120.f);
    EXPECT_FLOAT_EQ(params.swing.value(), 0.f);
    EXPECT_FLOAT_EQ(params.gain.value(), 0.8f);
    {
        auto patterns = params.patterns->lock();
        for (const Pattern& pattern : patterns->patterns) EXPECT_EQ(pattern, default_pattern());
    }
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE((*s.channel_mute)[c]);
        EXPECT_FALSE((*s.channel_solo)[c]);
        EXPECT_TRUE((*s.channel_enabled)[c]);
        EXPECT_EQ((*s.channel_queued)[c], 0);
        // The base values go in before the channel's random sound.
        for (const auto& [key, plain] : std::map<std::string, float>{{"OscFreq", 55.f}, {"OscDcy", 30.f}}) {
            Param& param = layer_param(s, c, key);
            const auto calls = h.setter().calls_for(param);
            ASSERT_FALSE(calls.empty()) << key;
            EXPECT_FLOAT_EQ(calls.front().normalized, param.normalized_for_plain(plain)) << key;
        }
    }
    // No Begin calls: every parameter is set plainly, without a gesture.
    for (const auto& call : h.setter().calls) EXPECT_NE(call.kind, test::ParamSetterCall::Kind::Begin);
    EXPECT_TRUE(s.pattern_chain->lock()->empty());
    EXPECT_EQ(*s.song->lock(), Song{});
    EXPECT_FALSE(s.song_mode->load());
    // song_dirty was false before the reset; new_song sets it true.
    EXPECT_TRUE(s.song_dirty->load());
    EXPECT_EQ(s.current_pattern->load(), 0u);
    EXPECT_EQ(s.queued_pattern->load(), 0u);

    EXPECT_FLOAT_EQ(layer_b_freq.normalized_value(), 0.77f);
    EXPECT_TRUE(h.setter().calls_for(layer_b_freq).empty());
    EXPECT_EQ(params.sample_paths->paths[5], "/x/snare.wav");
    EXPECT_EQ(s.channel_names->lock()->names[1], "Snare Bus");
    EXPECT_EQ(s.slice_markers->lock()->slots[0], std::vector<float>{0.5f});
}

// A groove left over would swing the new song, though its swing reads 0.
TEST(NewSong, TheMenuButtonResetsTheGrooveWithTheSwing) {
    EditorHarness h;
    PluginParams& params = *h.state().params;
    h.frame();
    h.click("##groove_template");
    h.click("Shuffle");
    h.frame();
    // Ctrl+click turns the groove amount into a text field; typing 40 and pressing Enter commits
    // it.
    h.ctrl_click("##groove_amount");
    h.type_keys("40");
    h.key_press(test::key_code(ImGuiKey_Enter));
    h.frame(2);
    ASSERT_EQ(params.groove_template.index(), int(GrooveTemplate::Shuffle));
    ASSERT_FLOAT_EQ(params.groove_amount.value(), 40.f);

    h.setter().clear();
    // The button goes through the menu path, which must reset the groove as well as calling the
    // song reset checked above.
    h.click(NEW_SONG_LABEL);
    EXPECT_EQ(params.groove_template.index(), int(GrooveTemplate::None));
    EXPECT_FLOAT_EQ(params.groove_amount.value(), 0.f);
    EXPECT_FLOAT_EQ(params.swing.value(), 0.f);
    // Exactly one set of the groove amount is recorded.
    EXPECT_EQ(h.setter().calls_for(params.groove_amount).size(), 1u) << "a plain set, no gesture";
}

TEST(NewSong, KitHasSixFixedChannelsAndThreeEndingsAtHalfQuarterQuarter) {
    PatchRng rng(2024);
    std::map<std::pair<Archetype, Archetype>, int> endings;
    constexpr int DRAWS = 8000;
    for (int i = 0; i < DRAWS; ++i) {
        const auto kit = new_song_archetypes(rng);
        // The first six channels are always Kick, Snare, HiHat, Clap, Tom and Percussion, in that
        // order.
        ASSERT_EQ((std::array<Archetype, 6>{kit[0], kit[1], kit[2], kit[3], kit[4], kit[5]}),
                  (std::array<Archetype, 6>{Archetype::Kick, Archetype::Snare, Archetype::HiHat,
                                            Archetype::Clap, Archetype::Tom, Archetype::Percussion}));
        // Only the last two channels vary; each draw counts its pair.
        ++endings[{kit[6], kit[7]}];
    }
    // Exactly three endings ever appear across the 8000 draws.
    ASSERT_EQ(endings.size(), 3u);
    // Binomial spread at 8000 draws: about 45 (1/2) and 39 (1/4); five of those.
    const int bass_fx = endings[{Archetype::Bass, Archetype::FX}];
    const int cymbal_bass = endings[{Archetype::Cymbal, Archetype::Bass}];
    const int cymbal_fx = endings[{Archetype::Cymbal, Archetype::FX}];
    // sqrt(8000 × 0.5 × 0.5) ≈ 44.7, and five of those is about 225; for 1/4, sqrt(8000 × 0.25 ×
    // 0.75) ≈ 38.7 gives 195.
    EXPECT_NEAR(bass_fx, DRAWS / 2, 225);
    EXPECT_NEAR(cymbal_bass, DRAWS / 4, 195);
    EXPECT_NEAR(cymbal_fx, DRAWS / 4, 195);
}

}  // namespace
}  // namespace varek
