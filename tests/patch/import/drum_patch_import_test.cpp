/*
 * Checks import_drum_patch_text. It first tries the MicroTonic reading, which takes "Key = value"
 * lines or a colon block led by the marker, and marks the result is_microtonic. Only when that
 * gives no entry does it fall back to a loose colon list, with is_microtonic false. A value
 * becomes a number when its text up to the last numeric character reads as one, and otherwise is
 * kept whole as a name, so one key can appear in both maps. parse_microtonic_drum_patch alone
 * returns nothing for a text without entries.
 */
#include "patch/import/drum_patch_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace varek {
namespace {

using Numbers = decltype(ParsedPatch::params);
using Texts = decltype(ParsedPatch::enums);

// The header line and lines opening with a closing brace are skipped even though they hold an "=",
// and the indent before NEnvMod is trimmed.
TEST(DrumPatchImport, MicroTonicLinesAreReadAndHeaderAndClosingLinesAddNothing) {
    const std::string text = R"(MicroTonic Drum Patch = 1
OscDcy = 250 ms
OscWave = Sine
  NEnvMod = "Exp"
}
} = 5
)";
    const ParsedPatch patch = import_drum_patch_text(text);
    EXPECT_TRUE(patch.is_microtonic);
    EXPECT_EQ(patch.params, (Numbers{{"OscDcy", 250.0f}}));
    // Values of this form are kept as written, quotes included.
    EXPECT_EQ(patch.enums, (Texts{{"OscWave", "Sine"}, {"NEnvMod", "\"Exp\""}}));
}

TEST(DrumPatchImport, NumberRuleCutsAfterTheLastNumericCharacter) {
    struct Case {
        std::string value;
        std::optional<float> number;  // else the whole value as text
    };
    // "1e5x" is cut to "1e5" and reads as 100000. "1.2.3" and "abc1" keep all their characters and
    // fail, "1e39" lies beyond float range, and a lone "-" is no number, so these stay whole
    // texts.
    const Case cases[] = {
        {"250 ms", 250.0f}, {"-3dB", -3.0f}, {"0.5;", 0.5f}, {"1e5x", 100000.0f}, {".5", 0.5f},
        {"Sine", {}},       {"1.2.3", {}},   {"abc1", {}},   {"1e39", {}},        {"-", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ParsedPatch patch = import_drum_patch_text("X = " + c.value);
        EXPECT_TRUE(patch.is_microtonic);
        if (c.number) {
            EXPECT_EQ(patch.params, (Numbers{{"X", *c.number}}));
            EXPECT_TRUE(patch.enums.empty());
        } else {
            EXPECT_TRUE(patch.params.empty());
            EXPECT_EQ(patch.enums, (Texts{{"X", c.value}}));
        }
    }
}

TEST(DrumPatchImport, KeyGivenAsNumberAndAsWordEndsUpInBothMaps) {
    // The number and the name are stored in separate maps, so neither replaces the other.
    const ParsedPatch patch = import_drum_patch_text("X = 5\nX = Sine");
    EXPECT_EQ(patch.params, (Numbers{{"X", 5.0f}}));
    EXPECT_EQ(patch.enums, (Texts{{"X", "Sine"}}));
}

TEST(DrumPatchImport, LooseColonListsFallBackWithQuotesCommasAndComments) {
    struct Case {
        std::string name;
        std::string text;
        Numbers params;
        Texts enums;
    };
    // In the loose form a "//" comment is dropped. Quotes come off the ends before the trailing
    // comma, so a quote hidden behind a comma survives. Keys keep every character except their
    // quotes. A loose "Mix" keeps its first share, 70, unlike the MicroTonic reading. In the
    // broken JSON, lines ending in a brace give the text "{", and 1e3 reads as 1000.
    const Case cases[] = {
        {"quoted key, comma and comment", "\"OscDcy\": 250, // long tail", {{"OscDcy", 250.0f}}, {}},
        {"a quoted word before a comma keeps its closing quote",
         "\"OscWave\": \"Sine\",",
         {},
         {{"OscWave", "Sine\""}}},
        {"without the comma it does not", "\"OscWave\": \"Sine\"", {}, {{"OscWave", "Sine"}}},
        {"only the value is cut at a slash", "//Tune: 3", {{"//Tune", 3.0f}}, {}},
        {"a loose Mix keeps only what stands before the slash", "Mix: 70 / 30", {{"Mix", 70.0f}}, {}},
        {"no line is skipped for how it starts",
         "MicroTonic: 2\n}: 1",
         {{"MicroTonic", 2.0f}, {"}", 1.0f}},
         {}},
        // A drum-patch JSON text that its reader refused (here: trailing text).
        {"a broken JSON text",
         "{\n  \"params\": {\n    \"OscDcy\": 250.0,\n    \"FilFreq\": 1e3\n  },\n  \"enums\": {\n"
         "    \"OscWave\": \"Sine\"\n  },\n  \"is_microtonic\": false\n} trailing",
         {{"OscDcy", 250.0f}, {"FilFreq", 1000.0f}},
         {{"params", "{"}, {"enums", "{"}, {"OscWave", "Sine"}, {"is_microtonic", "false"}}},
        {"neither separator: the empty patch", "just some words\n{\n}", {}, {}},
        {"an empty text: the empty patch", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedPatch patch = import_drum_patch_text(c.text);
        EXPECT_FALSE(patch.is_microtonic);
        EXPECT_EQ(patch.params, c.params);
        EXPECT_EQ(patch.enums, c.enums);
    }
}

TEST(DrumPatchImport, ReadsAPatchAsMicroTonicWritesIt) {
    for (std::string_view marker : {"MicrotonicDrumPatchV3", "MicroTonicDrumPatchV3"}) {
        SCOPED_TRACE(marker);
        // Each value is unquoted before its unit is cut, so "180.5 Hz" reads 180.5. Mix keeps its
        // second share, the noise 11.84, and quoted words such as the name lose their quotes.
        const std::string text = std::string(marker) + R"(: {
	Name: "Snap Snare"
	OscWave: "Triangle"
	OscFreq: "180.5 Hz"
	OscDcy: "726.57 ms"
	ModAmt: "33.0 sm"
	Mix: "88.15 / 11.84"
	NEnvDcy: "240.3 ms"
	FilFreq: "8500.0 Hz"
	FilQ: "38.95%"
	OscVel: "2.0x"
	Level: "-5.12 dB"
}
)";
        const ParsedPatch patch = import_drum_patch_text(text);
        EXPECT_TRUE(patch.is_microtonic);
        EXPECT_EQ(patch.params, (Numbers{{"OscFreq", 180.5f},
                                         {"OscDcy", 726.57f},
                                         {"ModAmt", 33.0f},
                                         {"Mix", 11.84f},
                                         {"NEnvDcy", 240.3f},
                                         {"FilFreq", 8500.0f},
                                         {"FilQ", 38.95f},
                                         {"OscVel", 2.0f},
                                         {"Level", -5.12f}}));
        EXPECT_EQ(patch.enums, (Texts{{"Name", "Snap Snare"}, {"OscWave", "Triangle"}}));
    }
}

// Colon lines without the marker are not entries, nor are the header and closing lines, so both
// texts give nullopt; a single "=" line is enough for a patch.
TEST(DrumPatchImport, ParserAloneGivesNothingForATextWithoutEntries) {
    EXPECT_EQ(parse_microtonic_drum_patch("a: 1\nb: 2"), std::nullopt);
    EXPECT_EQ(parse_microtonic_drum_patch("MicroTonic = 1\n}=2"), std::nullopt);
    const auto patch = parse_microtonic_drum_patch("a = 1");
    ASSERT_TRUE(patch);
    EXPECT_TRUE(patch->is_microtonic);
}

}  // namespace
}  // namespace varek
