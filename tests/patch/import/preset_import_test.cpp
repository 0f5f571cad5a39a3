/*
 * Checks the song preset importers. parse_microtonic_preset reads MicroTonic's nested blocks: root
 * settings, DrumPatches by number, Patterns by a one-byte name with tracks per channel, and
 * SamplePaths. Each block is stored only when its closing line is read, so a later block with the
 * same number replaces an earlier one. import_song_preset takes that reading when the text holds
 * the preset marker in either spelling, and otherwise reads plain lines grouped under channel
 * headers. In the block reading, ":" values are unquoted and read up to their unit, while "="
 * values are taken whole.
 */
#include "patch/import/preset_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varek {
namespace {

using Numbers = decltype(ParsedPatch::params);
using Texts = decltype(ParsedPatch::enums);

// A short kit as MicroTonic writes its song presets: a wrapper block with the
// marker, `Key: "value"` lines with units, quoted patch numbers, a pattern by
// bare letter with quoted step strings and one-line lists.
constexpr std::string_view MICROTONIC_KIT = R"(MicrotonicPresetV3: {
	Tempo: 126.0
	Swing: 12.5
	StepRate: "1/16"
	FillRate: 4.0
	MastVol: "-5.12 dB"
	Mutes: { "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off" }
	DrumPatches: {
		"1": {
			Name: "Deep Kick"
			OscWave: "Sine"
			OscFreq: "48.06 Hz"
			OscDcy: "726.57 ms"
			ModMode: "Decay"
			ModAmt: "33.0 sm"
			Mix: "88.15 / 11.84"
			FilMode: "LP"
			FilFreq: "1200.0 Hz"
			FilQ: "0.0%"
			Level: "-5.12 dB"
		}
		"2": {
			OscFreq: "180.5 Hz"
			OscDcy: "120.0 ms"
			NEnvDcy: "240.3 ms"
			Mix: "38.95 / 61.05"
			FilFreq: "8500.0 Hz"
		}
		"3": {
			OscFreq: "3200.0 Hz"
			OscDcy: "31.0 ms"
			Mix: "0.0 / 100.0"
			FilFreq: "12000.0 Hz"
			Pan: "2.0x"
		}
	}
	Patterns: {
		a: {
			Length: 16
			Chained: false
			"1": {
				Triggers: "#---#---#---#---"
				Accents:  "#-------#-------"
			}
			"2": {
				Triggers: "----#-------#---"
				Volume: "1.0, 0.5, 0.25"
			}
		}
	}
	SamplePaths: {
		"5": "C:\Samples\snap.wav"
	}
}
)";

// Each byte becomes one step, true only for '#'; the patterns compared here are ASCII.
std::vector<bool> steps(std::string_view pattern) {
    std::vector<bool> out;
    for (char c : pattern) out.push_back(c == '#');
    return out;
}

TEST(PresetImport, ReadsAKitAsMicroTonicWritesIt) {
    const PresetImport kit = import_song_preset(MICROTONIC_KIT);

    // Root values are read from quoted and bare forms alike: MastVol's "-5.12 dB" gives -5.12, and
    // eight "Off" flags give eight false mutes.
    EXPECT_EQ(kit.tempo, 126.0f);
    EXPECT_EQ(kit.swing, 12.5f);
    EXPECT_EQ(kit.step_rate, "1/16");
    EXPECT_EQ(kit.fill_rate, 4.0f);
    EXPECT_EQ(kit.master_volume, -5.12f);
    EXPECT_EQ(kit.mutes, std::vector<bool>(8, false));

    ASSERT_EQ(kit.patches.size(), 3u);
    struct Expected {
        std::uint64_t number;
        float osc_freq, osc_decay, noise_share, filter_freq;
    };
    const Expected expected[] = {
        {1, 48.06f, 726.57f, 11.84f, 1200.0f},
        {2, 180.5f, 120.0f, 61.05f, 8500.0f},
        {3, 3200.0f, 31.0f, 100.0f, 12000.0f},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.number);
        const ParsedPatch& patch = kit.patches.at(e.number);
        EXPECT_TRUE(patch.is_microtonic);
        EXPECT_EQ(patch.params.at("OscFreq"), e.osc_freq);
        EXPECT_EQ(patch.params.at("OscDcy"), e.osc_decay);
        EXPECT_EQ(patch.params.at("Mix"), e.noise_share);
        EXPECT_EQ(patch.params.at("FilFreq"), e.filter_freq);
        // Mix holds two shares and is stored only as the noise share, its second number, never as
        // text.
        EXPECT_FALSE(patch.enums.contains("Mix"));
    }
    const ParsedPatch& kick = kit.patches.at(1);
    EXPECT_EQ(kick.enums.at("Name"), "Deep Kick");
    EXPECT_EQ(kick.enums.at("OscWave"), "Sine");
    EXPECT_EQ(kick.enums.at("FilMode"), "LP");
    EXPECT_EQ(kick.params.at("ModAmt"), 33.0f);
    // "0.0%" and "2.0x" keep only their numbers.
    EXPECT_EQ(kick.params.at("FilQ"), 0.0f);
    EXPECT_EQ(kick.params.at("Level"), -5.12f);
    EXPECT_EQ(kit.patches.at(2).params.at("NEnvDcy"), 240.3f);
    EXPECT_EQ(kit.patches.at(3).params.at("Pan"), 2.0f);

    ASSERT_EQ(kit.patterns.size(), 1u);
    // Patterns are keyed by their one-character name.
    const ImportedPattern& a = kit.patterns.at('a');
    EXPECT_EQ(a.length, 16u);
    EXPECT_FALSE(a.chained);
    ASSERT_EQ(a.channels.size(), 2u);
    EXPECT_EQ(a.channels.at(1).triggers, steps("#---#---#---#---"));
    EXPECT_EQ(a.channels.at(1).accents, steps("#-------#-------"));
    EXPECT_EQ(a.channels.at(2).triggers, steps("----#-------#---"));
    // The quoted, comma-separated volume string is split into one float per piece.
    EXPECT_EQ(a.channels.at(2).volume, (std::vector<float>{1.0f, 0.5f, 0.25f}));
    // The track gives no Length, so its length stays unset.
    EXPECT_EQ(a.channels.at(2).length, std::nullopt);

    // Backslashes in a sample path are kept as written, not read as escapes.
    EXPECT_EQ(kit.sample_paths, (std::map<std::uint64_t, std::string>{{5, "C:\\Samples\\snap.wav"}}));
}

// A song preset as MicroTonic saves it on Windows: CRLF line ends, the song
// settings with their units, unquoted mute flags.
constexpr std::string_view MICROTONIC_SONG_SETTINGS =
    "MicrotonicPresetV3: {\r\n"
    "\tTempo: 133.00000000 bpm\r\n"
    "\tSwing: 31.90000000%\r\n"
    "\tFillRate: 8.00000000x\r\n"
    "\tMastVol: 0.00000000 dB\r\n"
    "\tMutes: { Off, On, Off, Off, Off, Off, On, Off }\r\n"
    "\tDrumPatches: {\r\n"
    "\t\t1: {\r\n"
    "\t\t\tOscFreq: 52.00000000 Hz\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n";

// Carriage returns are trimmed with the line. Numbers are read before units such as "bpm", "%" and
// "x", and unquoted mute words and the bare patch number 1 are accepted like quoted ones.
TEST(PresetImport, SongSettingsWithUnitsAndMutesComeThroughFromARealFile) {
    const PresetImport song = import_song_preset(MICROTONIC_SONG_SETTINGS);
    EXPECT_EQ(song.tempo, 133.0f);
    EXPECT_EQ(song.swing, 31.9f);
    EXPECT_EQ(song.fill_rate, 8.0f);
    EXPECT_EQ(song.master_volume, 0.0f);
    EXPECT_EQ(song.mutes, (std::vector<bool>{false, true, false, false, false, false, true, false}));
    EXPECT_EQ(song.patches.at(1).params.at("OscFreq"), 52.0f);
}

TEST(PresetImport, ColonLinesReadTheNumberBeforeTheUnit) {
    struct Case {
        std::string line;
        float tempo;
        std::optional<float> master_volume;
    };
    // In the colon form "bpm 120" and "dB" have no number ending their value, so the tempo falls
    // to 0 and the master volume stays unset. An unreadable tempo gives 0 here, not the default
    // 120.
    const Case cases[] = {
        {"Tempo: 120.00000000 bpm\nMastVol: -6.5 dB", 120.0f, -6.5f},
        {"Tempo: \"98.5 bpm\"\nMastVol: \"-3dB\"", 98.5f, -3.0f},
        {"Tempo: fast\nMastVol: loud", 0.0f, std::nullopt},
        {"Tempo: bpm 120\nMastVol: dB", 0.0f, std::nullopt},
        // The "=" form still takes the whole value.
        {"Tempo = 120 bpm\nMastVol = -6 dB", 0.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const PresetImport result = parse_microtonic_preset(c.line);
        EXPECT_EQ(result.tempo, c.tempo);
        EXPECT_EQ(result.master_volume, c.master_volume);
    }
}

TEST(PresetImport, MuteListGivesOneFlagPerChannelGiven) {
    struct Case {
        std::string line;
        std::vector<bool> mutes;
    };
    // "On", "on", "true" and "1" turn a flag on, and any other word leaves it off. Quotes are
    // removed, and a list longer than eight keeps only the first eight flags.
    const Case cases[] = {
        {"Mutes: { \"On\", \"Off\", \"on\" }", {true, false, true}},
        {"Mutes = {true, false, 1, 0, maybe}", {true, false, true, false, false}},
        {"Mutes: { On, On, On, On, On, On, On, On, On, On }", std::vector<bool>(8, true)},
        {"Mutes: {}", {}},
        {"Tempo: 120", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse_microtonic_preset(c.line).mutes, c.mutes);
    }
}

TEST(PresetImport, MarkerSpelledEitherWayPicksTheBlockReading) {
    for (std::string_view marker : {"MicroTonicPresetV3", "MicrotonicPresetV3"}) {
        // The line reading would take "Tempo" from the first line and keep the
        // header's values under channel 1.
        const std::string text = std::string(marker) + "\nTempo = 99 BPM\nOscDcy = 5\n";
        const PresetImport result = import_song_preset(text);
        EXPECT_EQ(result.tempo, 0.0f) << marker;
        EXPECT_TRUE(result.patches.empty()) << marker;
    }
    // The marker is matched in exactly the two spellings above, so an all-lowercase one falls to
    // the line reading, which takes Tempo as 99.
    EXPECT_EQ(import_song_preset("microtonicpresetv3\nTempo = 99").tempo, 99.0f);
}

TEST(PresetImport, EmptyOrUnknownTextGivesTheDefaults) {
    // An empty text, a lone marker, unknown keys and blocks, or text without separators all leave
    // a result equal to a default PresetImport.
    const PresetImport defaults;
    EXPECT_EQ(defaults.tempo, 120.0f);
    EXPECT_EQ(defaults.swing, 0.0f);
    for (std::string_view text : {"", "\n \r\n", "MicroTonicPresetV3",
                                  "MicroTonicPresetV3\nFoo = 1\nBar {\n}\n}", "just words\nno separators"}) {
        EXPECT_EQ(import_song_preset(text), defaults) << text;
    }
}

TEST(PresetImport, TempoAndSwingReadTheWholeValue) {
    struct Case {
        std::string line;
        float block_tempo, line_tempo;
    };
    // The block reading needs the whole "=" value to be a number and sets 0 when it is not, and it
    // ignores "BPM". The line reading strips quotes, reads the number before a unit, keeps 120 for
    // values it cannot read, and also takes "BPM" as the tempo key.
    const Case cases[] = {
        {"Tempo = 120 BPM", 0.0f, 120.0f}, {"Tempo = fast", 0.0f, 120.0f}, {"Tempo = 98.5", 98.5f, 98.5f},
        {"Tempo = \"140\"", 0.0f, 140.0f}, {"Tempo = inf", 0.0f, 120.0f},  {"Tempo = 1e39", 0.0f, 120.0f},
        {"Tempo: 133", 133.0f, 133.0f},    {"BPM = 133", 120.0f, 133.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse_microtonic_preset(c.line).tempo, c.block_tempo);
        EXPECT_EQ(import_song_preset(c.line).tempo, c.line_tempo);
    }
    // A later unreadable value replaces an earlier good one, so swing ends at 0.
    EXPECT_EQ(parse_microtonic_preset("Swing = 25\nSwing = lots").swing, 0.0f);
    EXPECT_EQ(import_song_preset("Swing = 25").swing, 25.0f);
}

TEST(PresetImport, OptionalRootValuesAreClearedByAnUnreadableLaterValue) {
    // MastVol and FillRate are optional: a later unreadable value resets them to nullopt rather
    // than keeping -6 or 2.
    EXPECT_EQ(parse_microtonic_preset("MastVol = -6").master_volume, -6.0f);
    EXPECT_EQ(parse_microtonic_preset("MastVol = -6\nMastVol = loud").master_volume, std::nullopt);
    EXPECT_EQ(parse_microtonic_preset("FillRate = 2\nFillRate = nan").fill_rate, std::nullopt);
    // Quotes and a trailing comma come off a step rate even in the "=" form.
    EXPECT_EQ(parse_microtonic_preset("StepRate = \"1/8\",").step_rate, "1/8");
}

TEST(PresetImport, PatchValuesAreNumbersWhenTheirNumericPartReads) {
    struct Case {
        std::string value;
        std::optional<float> number;  // else stored as text
    };
    // Within a patch, an "=" value keeps its quotes, and its numeric part must read as a whole.
    // "1/4" and "1.2.3" do not read, and "Kick 2" ends in a digit, so its part is the whole text.
    // An empty value is stored as an empty name.
    const Case cases[] = {
        {"440 Hz", 440.0f}, {"-6.0dB", -6.0f}, {"2x", 2.0f},   {"0.5;", 0.5f},        {"1e5x", 1e5f},
        {".5", 0.5f},       {"Sine", {}},      {"Kick 2", {}}, {"1/4", {}},           {"1.2.3", {}},
        {"abc1", {}},       {"1e39 Hz", {}},   {"", {}},       {"\"726.57 ms\"", {}},  // a quote after the
                                                                                       // number hides it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = "MicroTonicPresetV3\nDrumPatches {\n1 {\nKey = " + c.value + "\n}\n}";
        const ParsedPatch patch = parse_microtonic_preset(text).patches.at(1);
        if (c.number) {
            EXPECT_EQ(patch.params.at("Key"), *c.number);
            EXPECT_TRUE(patch.enums.empty());
        } else {
            EXPECT_TRUE(patch.params.empty());
            EXPECT_EQ(patch.enums.at("Key"), c.value);
        }
    }
}

TEST(PresetImport, KeyGivenAsNumberAndAsTextEndsUpInBothMaps) {
    // In the line reading, a later number replaces an earlier one for the same key while the name
    // keeps its own map, and such patches are never marked as MicroTonic.
    const PresetImport result = import_song_preset("Channel 1\nX = 5\nX = Sine\nX = 7");
    const ParsedPatch& patch = result.patches.at(1);
    EXPECT_EQ(patch.params.at("X"), 7.0f);
    EXPECT_EQ(patch.enums.at("X"), "Sine");
    EXPECT_FALSE(patch.is_microtonic);
}

TEST(PresetImport, MixOfOscillatorAndNoiseSharesGivesTheNoiseShare) {
    struct Case {
        std::string line;
        std::optional<float> number;
        std::string text;
    };
    // The share after the slash is kept, 30 for "70/30". A single value such as "40%" is read as
    // it stands, and shares that do not read leave the whole text as a name.
    const Case cases[] = {
        {"Mix: \"88.15 / 11.84\"", 11.84f, ""},
        {"Mix = 70/30", 30.0f, ""},
        {"Mix = 40%", 40.0f, ""},
        {"Mix = half / half", {}, "half / half"},
        // Only "Mix" holds two shares.
        {"Other = 70/30", {}, "70/30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = "MicroTonicPresetV3\nDrumPatches {\n1 {\n" + c.line + "\n}\n}";
        const ParsedPatch patch = parse_microtonic_preset(text).patches.at(1);
        if (c.number) {
            EXPECT_EQ(patch.params.begin()->second, *c.number);
        } else {
            EXPECT_EQ(patch.enums.begin()->second, c.text);
        }
    }
}

TEST(PresetImport, TrackListsReadEveryPieceAndStopAtTheHeldSteps) {
    struct Case {
        std::string line;
        ImportedTrack track;
    };
    const std::string long_steps(100, '#');
    std::string long_rolls = "2";
    for (int i = 1; i < 100; ++i) long_rolls += ",2";

    std::vector<Case> cases;
    auto add = [&](std::string line, auto set) {
        ImportedTrack track;
        set(track);
        cases.push_back({std::move(line), std::move(track)});
    };
    // Every character is one step and only '#' turns it on, so the spaces in "# - #" make five
    // steps.
    add("Triggers = #--#", [](ImportedTrack& t) { t.triggers = {true, false, false, true}; });
    add("Triggers = # - #", [](ImportedTrack& t) { t.triggers = {true, false, false, false, true}; });
    // Own form: the quotes are steps too. MicroTonic's form: they are not.
    add("Fills = \"#-\"", [](ImportedTrack& t) { t.fills = {false, true, false, false}; });
    add("Fills: \"#-\"", [](ImportedTrack& t) { t.fills = {true, false}; });
    // One step per character, not per byte.
    add("Reverse = \xC3\xA9#", [](ImportedTrack& t) { t.reverse = {false, true}; });
    // Step lists and number lists stop at 64 entries, so 100 '#' or 100 rolls give 64.
    add("Accents = " + long_steps, [](ImportedTrack& t) { t.accents = std::vector<bool>(64, true); });
    // An empty value still yields one piece, read as 0.
    add("Pan =", [](ImportedTrack& t) { t.pan = {0.0f}; });
    // Pieces that do not read become 0 but keep their place: the empty middle of "1,,3", 300
    // beyond a byte, inf, 1e40 and "x". Trailing commas come off before splitting, so "1, 0.5,"
    // has two pieces.
    add("Rolls = 1,,3", [](ImportedTrack& t) { t.rolls = {1, 0, 3}; });
    add("Rolls = 300", [](ImportedTrack& t) { t.rolls = {0}; });
    add("Rolls = " + long_rolls, [](ImportedTrack& t) { t.rolls = std::vector<std::uint8_t>(64, 2); });
    add("Volume = 1, 0.5,", [](ImportedTrack& t) { t.volume = {1.0f, 0.5f}; });
    add("Gate = inf, 50, 1e40", [](ImportedTrack& t) { t.gate = {0.0f, 50.0f, 0.0f}; });
    add("Probabilities = .5 , x", [](ImportedTrack& t) { t.probabilities = {0.5f, 0.0f}; });
    add("Micro = -10", [](ImportedTrack& t) { t.micro = {-10.0f}; });
    add("Pitch = 12", [](ImportedTrack& t) { t.pitch = {12.0f}; });
    add("Mutation = 0.25", [](ImportedTrack& t) { t.mutation = {0.25f}; });
    // Track length is held at 64 and stays unset when it cannot be read; unknown keys change
    // nothing.
    add("Length = 12", [](ImportedTrack& t) { t.length = 12; });
    add("Length = 200", [](ImportedTrack& t) { t.length = 64; });
    add("Length = sixteen", [](ImportedTrack&) {});
    add("Unknown = 1", [](ImportedTrack&) {});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = "MicroTonicPresetV3\nPatterns {\na {\n1 {\n" + c.line + "\n}\n}\n}";
        const PresetImport result = parse_microtonic_preset(text);
        ASSERT_EQ(result.patterns.size(), 1u);
        EXPECT_EQ(result.patterns.at('a').channels.at(1), c.track);
    }
}

TEST(PresetImport, PatternLengthIsBoundedAndChainedNeedsExactlyTrue) {
    struct Case {
        std::string lines;
        std::uint64_t length;
        bool chained;
    };
    // Pattern length defaults to 16 and is held at 64, even for the largest uint64. A length of 0
    // is kept, and a later unreadable length restores 16. Chained needs the exact text "true": the
    // "=" form keeps the quotes, so "\"true\"" fails there, while the colon form removes them. Any
    // later other value clears it.
    const Case cases[] = {
        {"Length = 32", 32, false},
        {"Length = 64", 64, false},
        {"Length = 65", 64, false},
        {"Length = 18446744073709551615", 64, false},
        {"Length = 0", 0, false},
        {"Length = 32\nLength = sixteen", 16, false},
        {"Chained = true", 16, true},
        {"Chained = True", 16, false},
        {"Chained = \"true\"", 16, false},
        {"Chained: \"true\"", 16, true},
        {"Chained = true\nChained = no", 16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string text = "MicroTonicPresetV3\nPatterns {\na {\n" + c.lines + "\n}\n}";
        const ImportedPattern pattern = parse_microtonic_preset(text).patterns.at('a');
        EXPECT_EQ(pattern.length, c.length);
        EXPECT_EQ(pattern.chained, c.chained);
    }
}

TEST(PresetImport, BlocksAreStoredOnlyWhenClosedAndLaterOnesReplaceEarlierOnes) {
    // Sample paths need a numeric key, so "two" is skipped, and the later path for 2 replaces the
    // doubly quoted one.
    const std::string text = R"(MicroTonicPresetV3
SamplePaths {
  2 = ""/x/a.wav""
  2 = /x/b.wav
  two = /x/c.wav
}
DrumPatches {
  0 {
    A = 1
  },
  99 {
    A = 99
  }
  1 {
    A = 1
    B = 2
  }
  1 {
    C = 3
  }
}
Patterns {
  a {
    1 {
      Triggers = #
    }
    1 {
      Accents = #
    }
  }
  A {
    Length = 8
  }
  7 {
  }
  b {
    Length = 8
    1 {
      Triggers = #
)";
    const PresetImport result = parse_microtonic_preset(text);
    // Patches 0 and 99 are kept as numbered, and the closing "}," still ends patch 0. The second
    // block for patch 1 replaces the first entirely, so only C is left.
    ASSERT_EQ(result.patches.size(), 3u);
    EXPECT_EQ(result.patches.at(0).params.at("A"), 1.0f);
    EXPECT_EQ(result.patches.at(99).params.at("A"), 99.0f);
    EXPECT_EQ(result.patches.at(1).params, (Numbers{{"C", 3.0f}}));

    ASSERT_EQ(result.patterns.size(), 3u);
    // The later block for channel 1 of pattern a likewise replaces the earlier one, so its
    // triggers are gone.
    const ImportedTrack& track = result.patterns.at('a').channels.at(1);
    EXPECT_TRUE(track.triggers.empty());
    EXPECT_EQ(track.accents, std::vector<bool>{true});
    EXPECT_EQ(result.patterns.at('A').length, 8u);
    // 'A' and 'a' are different patterns, a digit can name one, and a pattern without Length keeps
    // 16. Pattern b is never closed and so never stored.
    EXPECT_EQ(result.patterns.at('7').length, 16u);
    EXPECT_FALSE(result.patterns.contains('b'));

    EXPECT_EQ(result.sample_paths, (std::map<std::uint64_t, std::string>{{2, "/x/b.wav"}}));

    // A patch whose block is still open when the text ends is dropped.
    EXPECT_TRUE(
        parse_microtonic_preset("MicroTonicPresetV3\nDrumPatches {\n5 {\nOpen = 1\n").patches.empty());
}

TEST(PresetImport, APatternNameLongerThanOneByteOpensNothing) {
    // "ab" pushes nothing, so its closing line ends the pattern list and the
    // next one the root: "c" is never read.
    const PresetImport result =
        parse_microtonic_preset("MicroTonicPresetV3\nPatterns {\nab {\nLength = 8\n}\nc {\n}\n}\nTempo = 90");
    // The Tempo line comes after the root has closed, so it is never read and the tempo stays 120.
    EXPECT_TRUE(result.patterns.empty());
    EXPECT_EQ(result.tempo, 120.0f);
}

TEST(PresetImport, AnUnknownBlockInsideAPatchEndsThePatchAtItsClosingLine) {
    const std::string text = R"(MicroTonicPresetV3
DrumPatches {
  1 {
    Before = 1
    Envelope {
      Inside = 2
    }
    After = 3
  }
  2 {
    Lost = 4
  }
}
Tempo = 100
)";
    const PresetImport result = parse_microtonic_preset(text);
    ASSERT_EQ(result.patches.size(), 1u);
    // "Envelope {" opens nothing, so Inside lands in patch 1, and the Envelope's closing line
    // stores the patch. After, patch 2 and Tempo come after their blocks have closed and are lost.
    EXPECT_EQ(result.patches.at(1).params, (Numbers{{"Before", 1.0f}, {"Inside", 2.0f}}));
    // The patch's own closing line popped the patch list, the list's the root.
    EXPECT_EQ(result.tempo, 120.0f);
}

TEST(PresetImport, ClosingAndOpeningLinesAreRecognisedByTheirExactForm) {
    const std::string text = R"(MicroTonicPresetV3
DrumPatches {
  "1" {{
    Key = "quoted"
    }; 
    Name = {
    Inner = 1
    }
    Late = 2
  }
}
)";
    // '};' is a key line without a separator; 'Name = {' opens a block that
    // no patch knows, so its closing line ends patch 1.
    const PresetImport result = parse_microtonic_preset(text);
    const ParsedPatch& patch = result.patches.at(1);
    // A quoted number followed by "{{" still opens patch 1, and the "=" form keeps the quotes
    // around "quoted".
    EXPECT_EQ(patch.enums, (Texts{{"Key", "\"quoted\""}}));
    EXPECT_EQ(patch.params, (Numbers{{"Inner", 1.0f}}));
}

TEST(PresetImport, LineFormatGroupsValuesByChannelHeaders) {
    struct Case {
        std::string name;
        std::string text;
        std::map<std::uint64_t, ParsedPatch> patches;
    };
    auto patch = [](Numbers params, Texts enums = {}) {
        return ParsedPatch{std::move(params), std::move(enums), false};
    };
    // Lines before any header go to the first header found, here 3. "Channel 9", "Channel 0" and
    // "Patch 12" move nothing away from channel 3, and the bracketed "[Channel 3]" counts as a
    // header. For PatchName the first numeric run of "Kick 2" picks channel 2, and the key line
    // itself is stored there. "CHANNEL" in capitals is a header too, and a header alone stores an
    // empty patch.
    const Case cases[] = {
        {"values before the first header belong to it",
         "A = 1\n[Channel 3]\nB = 2\nChannel 9\nChannel 0\nPatch 12\nC = 3",
         {{3, patch({{"A", 1.0f}, {"B", 2.0f}, {"C", 3.0f}})}}},
        {"a header line is a key line too",
         "Channel: 2\nX = 1",
         {{2, patch({{"Channel", 2.0f}, {"X", 1.0f}})}}},
        {"a key naming a patch with a digit switches channel",
         "Channel 1\nA = 1\nPatchName = Kick 2\nB = 2",
         {{1, patch({{"A", 1.0f}})}, {2, patch({{"B", 2.0f}}, {{"PatchName", "Kick 2"}})}}},
        {"no header: channel 1", "OscDcy: 250\n", {{1, patch({{"OscDcy", 250.0f}})}}},
        {"no header and no value: nothing", "no separator here\n", {}},
        {"a header with nothing after it still stores", "CHANNEL 4", {{4, patch({})}}},
        {"the same header twice replaces", "Channel 5\nA = 1\nChannel 5\nB = 2", {{5, patch({{"B", 2.0f}})}}},
        {"JSON-style lines keep a closing quote before a comma",
         "\"OscWave\": \"Sine\",\n\"OscDcy\": 250,",
         {{1, patch({{"OscDcy", 250.0f}}, {{"OscWave", "Sine\""}})}}},
        {"bpm is no tempo key", "bpm = 128", {{1, patch({{"bpm", 128.0f}})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(import_song_preset(c.text).patches, c.patches);
    }
}

TEST(PresetImport, IllFormedUtf8IsImportedWithReplacementCharacters) {
    // Without a header the text goes to channel 1. The 0xFF inside the key and the lone lead byte
    // 0xC3 at the end each become U+FFFD.
    const PresetImport result = import_song_preset("Na\xFFme = Kick\xC3");
    EXPECT_EQ(result.patches.at(1).enums, (Texts{{"Na\xEF\xBF\xBDme", "Kick\xEF\xBF\xBD"}}));
}

}  // namespace
}  // namespace varek
