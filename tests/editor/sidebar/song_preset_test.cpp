// Opening a MicroTonic song preset: the song settings, the pattern slots its
// letters name, the step fields of each track, and the engine playing what
// was opened.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/sidebar/opened_song.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "editor/sidebar/song_preset_apply.h"
#include "support/editor/editor_harness.h"
#include "support/engine_harness.h"

namespace varek {
namespace {

using test::EditorHarness;

// Patterns a and l, and an m that has no slot; channel 1 plays four on the
// floor in a, channel 3 rolls and fills in l.
constexpr std::string_view PRESET = R"(MicrotonicPresetV3: {
	Tempo: 100.00000000 bpm
	Swing: 10.00000000%
	FillRate: 3.50000000x
	MastVol: 0.00000000 dB
	Mutes: { Off, Off, Off, On }
	DrumPatches: {
		1: {
			OscFreq: 48.00000000 Hz
		}
		9: {
			OscFreq: 99.00000000 Hz
		}
	}
	Patterns: {
		a: {
			Length: 32
			"1": {
				Triggers: "#---#---#---#---"
				Accents:  "#-------#-------"
			}
		}
		l: {
			Length: 16
			"3": {
				Length: 8
				Triggers: "##------"
				Fills:    "-#------"
			}
		}
		m: {
			"2": {
				Triggers: "################"
			}
		}
	}
	SamplePaths: {
		"4": "/samples/clap.wav"
	}
}
)";

// The setup writes fields that must survive or be overwritten: a 40-step channel 4 with a trigger,
// a slice index, a trigger in slot 12, and step rate s8 on channel 6. Both dirty flags are
// cleared.
TEST(SongPreset, OpeningOneSetsSongPatchesSamplesAndTheLetteredSlots) {
    EditorHarness h;
    EditorState& s = h.state();
    {
        auto patterns = s.params->patterns->lock();
        patterns->patterns[0].channels[4].length = 40;
        patterns->patterns[0].channels[4].steps[2].trigger = true;
        patterns->patterns[0].channels[0].steps[0].slice_index = 2;
        patterns->patterns[12].channels[1].steps[0].trigger = true;
        patterns->patterns[0].channels[6].step_rate = StepRate::s8;
    }
    s.song_dirty->store(false);
    s.params->patterns_dirty->store(false);

    // The preset is recognised by its text and reported as Preset.
    Result<OpenedSongKind> opened = apply_opened_song(s, h.setter(), PRESET, test::fake_decoder());
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(*opened, OpenedSongKind::Preset);

    EXPECT_FLOAT_EQ(s.params->tempo.value(), 100.f);
    EXPECT_FLOAT_EQ(s.params->swing.value(), 10.f);
    // 0 dB of master volume becomes a gain of 0.8.
    EXPECT_FLOAT_EQ(s.params->gain.value(), 0.8f);
    // Drum patch "1" goes to channel index 0.
    EXPECT_FLOAT_EQ(test::layer_param(s, 0, "OscFreq").plain_value(), 48.f);
    // Sample path "4" goes to slot 3, and the fourth mute, On, mutes index 3.
    EXPECT_EQ(s.params->sample_paths->paths[3], "/samples/clap.wav");
    EXPECT_TRUE((*s.channel_mute)[3]);
    EXPECT_FALSE((*s.channel_mute)[0]);
    // Opening leaves both dirty flags as they were set before.
    EXPECT_FALSE(s.song_dirty->load());
    EXPECT_FALSE(s.params->patterns_dirty->load());

    auto patterns = s.params->patterns->lock();
    const Pattern& a = patterns->patterns[0];
    // Track "1" has no length of its own, so it takes pattern a's 32. Its 16-step strings set
    // triggers at 0, 4, 8 and 12 and accents at 0 and 8, and leave step 16 clear.
    EXPECT_EQ(a.channels[0].length, 32u);
    EXPECT_TRUE(a.channels[0].steps[4].trigger);
    EXPECT_TRUE(a.channels[0].steps[8].accent);
    EXPECT_FALSE(a.channels[0].steps[16].trigger);
    // A field the preset does not carry stays.
    EXPECT_EQ(a.channels[0].steps[0].slice_index, 2);
    // A channel without a track: length 16, no triggers, whatever the pattern's length.
    EXPECT_EQ(a.channels[4].length, 16u);
    EXPECT_FALSE(a.channels[4].steps[2].trigger);
    // No step rate in the preset: rates stay.
    EXPECT_EQ(a.channels[6].step_rate, StepRate::s8);

    // Letter l lands in slot 11. Track "3" keeps its own length of 8.
    const Pattern& l = patterns->patterns[11];
    EXPECT_EQ(l.channels[2].length, 8u);
    // Step 0 is triggered without a fill and gets no ratchet; step 1 carries the fill.
    EXPECT_EQ(l.channels[2].steps[0].ratchet_count, 0);
    // Fill rate 3.5 rounds to 4.
    EXPECT_EQ(l.channels[2].steps[1].ratchet_count, 4);
    // The m pattern reached no slot, the fill pattern least of all.
    EXPECT_TRUE(patterns->patterns[12].channels[1].steps[0].trigger);
    EXPECT_FALSE(patterns->patterns[12].channels[1].steps[1].trigger);
}

TEST(SongPreset, SettingsFromTheImportedNumbers) {
    struct GainCase {
        float db, gain;
    };
    // −6.0206 dB halves the 0.8 of 0 dB to 0.4. +6 dB stops at 1, and −200 dB reaches 0 within the
    // tolerance.
    for (const GainCase c : {GainCase{0.f, 0.8f}, {6.f, 1.f}, {-6.0206f, 0.4f}, {-200.f, 0.f}}) {
        EXPECT_NEAR(preset_master_gain(c.db), c.gain, 1e-4f) << c.db;
    }
    struct FillCase {
        std::optional<float> rate;
        int ratchet;
    };
    // No rate gives 2, and 1 also gives 2. 2.5 rounds to 3 and 4.49 to 4, while 20 gives 8.
    for (const FillCase c : {FillCase{std::nullopt, 2}, {1.f, 2}, {2.5f, 3}, {4.49f, 4}, {20.f, 8}}) {
        EXPECT_EQ(preset_fill_ratchet(c.rate), c.ratchet) << c.rate.value_or(-1.f);
    }
    struct SlotCase {
        char letter;
        std::optional<std::size_t> slot;
    };
    // 'a' and 'l' map to 0 and 11, and so do 'A' and '1' to 0. 'm' and the non-ASCII byte map to
    // no slot.
    for (const SlotCase c :
         {SlotCase{'a', 0}, {'l', 11}, {'m', std::nullopt}, {'A', 0}, {'1', 0}, {'\xE9', std::nullopt}}) {
        EXPECT_EQ(preset_pattern_slot(c.letter), c.slot) << int(c.letter);
    }
}

TEST(SongPreset, TracksFillStepsAndRatesByTheTable) {
    // The track has 80 triggers. Rolls, probability, gate and volume have one entry each, so only
    // step 0 is set and step 1 takes the defaults.
    ImportedTrack track;
    track.triggers.assign(80, true);
    track.rolls = {3};
    track.probabilities = {0.5f};
    track.gate = {50.f};
    track.volume = {0.25f};
    track.length = 12;
    ImportedPattern imported;
    imported.length = 32;
    // The track stored at key 2 lands in pattern.channels[1].
    imported.channels[2] = track;

    struct RateCase {
        std::optional<std::string> text;
        StepRate rate;
    };
    // "1/32" maps to s32, "1/8" and "1/8T" to s8, and "1/16T" and "1/4" to s16. With no text, the
    // s2 set just before stays.
    for (const RateCase& c : {RateCase{"1/32", StepRate::s32},
                              {"1/8", StepRate::s8},
                              {"1/8T", StepRate::s8},
                              {"1/16T", StepRate::s16},
                              {"1/4", StepRate::s16},
                              {std::nullopt, StepRate::s2}}) {
        SCOPED_TRACE(c.text.value_or("none"));
        Pattern pattern = default_pattern();
        for (ChannelPattern& channel : pattern.channels) channel.step_rate = StepRate::s2;
        write_imported_pattern(pattern, imported, c.text, 2);
        // The rate is written to every channel, not only the one with a track.
        for (const ChannelPattern& channel : pattern.channels) EXPECT_EQ(channel.step_rate, c.rate);

        const ChannelPattern& two = pattern.channels[1];
        EXPECT_EQ(two.length, 12u);
        ASSERT_EQ(two.steps.size(), CHANNEL_PATTERN_STEPS);
        // The step list keeps its fixed size of CHANNEL_PATTERN_STEPS, and step 63 is triggered.
        EXPECT_TRUE(two.steps[63].trigger);
        EXPECT_EQ(two.steps[0].ratchet_count, 3);
        EXPECT_EQ(two.steps[1].ratchet_count, 0);
        EXPECT_EQ(two.steps[0].probability, 0.5f);
        EXPECT_EQ(two.steps[1].probability, 1.f);
        EXPECT_EQ(two.steps[0].gate, 50.f);
        EXPECT_EQ(two.steps[1].gate, std::nullopt);
        EXPECT_EQ(two.steps[0].volume, 0.25f);
        EXPECT_EQ(two.steps[1].volume, 1.f);
        // Channel 0 has no track and gets length 16 even though the pattern's length is 32.
        EXPECT_EQ(pattern.channels[0].length, 16u);
    }
}

// Energy of one channel's output.
double energy(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float x : samples) sum += double(x) * double(x);
    return sum;
}

TEST(SongPreset, TheEngineHearsEveryChannelThePresetPlays) {
    EditorHarness h;
    EditorState& s = h.state();
    // Tracks "1", "4" and "7" of pattern a play channel indexes 0, 3 and 6.
    constexpr std::string_view PLAYED = R"(MicrotonicPresetV3: {
	Tempo: 120.00000000 bpm
	Patterns: {
		a: {
			"1": {
				Triggers: "#---#---#---#---"
			}
			"4": {
				Triggers: "--#---#---#---#-"
			}
			"7": {
				Triggers: "----#-------#---"
			}
		}
	}
}
)";
    ASSERT_TRUE(apply_opened_song(s, h.setter(), PLAYED, test::fake_decoder()).ok());

    test::EngineHarness engine(48000.f);
    // The engine plays the patterns as the opened song left them.
    engine.publish(*s.params->patterns->lock());
    // One bar of sixteenths at 120 BPM.
    const test::Played played = engine.play(48000 * 2);
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        SCOPED_TRACE(c);
        // The three played channels must carry energy above 1, and every other channel must be
        // exactly silent.
        const bool used = c == 0 || c == 3 || c == 6;
        if (used) {
            EXPECT_GT(energy(played.channel_l[c]), 1.0);
        } else {
            EXPECT_EQ(energy(played.channel_l[c]), 0.0);
        }
    }
}

}  // namespace
}  // namespace varek
