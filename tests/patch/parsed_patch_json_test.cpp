/*
 * Tests the drum-patch JSON text in both directions. serialize_drum_patch must write one exact
 * layout with sorted keys, and read_drum_patch must read it back to an equal ParsedPatch.
 * read_drum_patch must also accept the listed object and array forms and reject the others with
 * messages that end in a line and column. The last test feeds load_drum_patch_text, which keeps
 * any text that reads as drum-patch JSON and passes every other text to import_drum_patch_text,
 * leaving a note that says so.
 */
#include "patch/parsed_patch_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "patch/drum_patch_file.h"
#include "patch/import/drum_patch_import.h"

namespace varek {
namespace {

// Returns a fixed marker instead of an error when the read succeeds, so an error case that wrongly
// reads shows up as a mismatch against the expected message.
std::string error_of(const Result<ParsedPatch>& result) {
    return result ? std::string("(read)") : result.error();
}

// Holds a negative, a fractional and a very small value, plus a key with a quote and a value with
// a backslash, so both number formatting and escaping show in the written text.
ParsedPatch sample_patch() {
    ParsedPatch p;
    p.params["OscDcy"] = 100.f;
    p.params["FilFreq"] = 1234.5f;
    p.params["Lfo1M3Amt"] = -0.125f;
    p.params["Tiny"] = 1e-7f;
    p.enums["OscWave"] = "Sawtooth";
    p.enums["Lfo1Pol"] = "Uni+";
    p.enums["Quote\"d"] = "back\\slash";
    return p;
}

TEST(ParsedPatchJson, EmptyPatchIsTheFiveLineObjectWithoutTrailingNewline) {
    const std::string text = serialize_drum_patch(ParsedPatch{});
    // Empty maps stay on one line as {}, and the text ends at the closing brace with no newline;
    // reading it back must give a default ParsedPatch, with is_microtonic false.
    EXPECT_EQ(text, "{\n  \"params\": {},\n  \"enums\": {},\n  \"is_microtonic\": false\n}");
    const auto back = read_drum_patch(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, ParsedPatch{});
}

TEST(ParsedPatchJson, KeysAreWrittenSortedAndReadBackEqual) {
    ParsedPatch patch = sample_patch();
    patch.is_microtonic = true;
    const std::string text = serialize_drum_patch(patch);
    // Keys come out in byte order (FilFreq, Lfo1M3Amt, OscDcy, Tiny), a whole value keeps one
    // fraction digit (100.0), 1e-7 stays in exponent form, and the quote and backslash are each
    // escaped with a backslash.
    EXPECT_EQ(text,
              "{\n"
              "  \"params\": {\n"
              "    \"FilFreq\": 1234.5,\n"
              "    \"Lfo1M3Amt\": -0.125,\n"
              "    \"OscDcy\": 100.0,\n"
              "    \"Tiny\": 1e-7\n"
              "  },\n"
              "  \"enums\": {\n"
              "    \"Lfo1Pol\": \"Uni+\",\n"
              "    \"OscWave\": \"Sawtooth\",\n"
              "    \"Quote\\\"d\": \"back\\\\slash\"\n"
              "  },\n"
              "  \"is_microtonic\": true\n"
              "}");
    const auto back = read_drum_patch(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, patch);

    // The same content inserted in another order gives the same text.
    ParsedPatch reordered;
    reordered.is_microtonic = true;
    // Both maps are filled in reverse, yet the keys must still be written sorted, so the text
    // depends only on the content.
    reordered.enums = {patch.enums.rbegin(), patch.enums.rend()};
    for (auto it = patch.params.rbegin(); it != patch.params.rend(); ++it) reordered.params.emplace(*it);
    EXPECT_EQ(serialize_drum_patch(reordered), text);
}

TEST(ParsedPatchJson, NumbersThatAreNotFiniteAreNeverWritten) {
    ParsedPatch patch = sample_patch();
    patch.params["Nan"] = std::numeric_limits<float>::quiet_NaN();
    patch.params["Inf"] = std::numeric_limits<float>::infinity();
    patch.params["MinusInf"] = -std::numeric_limits<float>::infinity();
    const std::string text = serialize_drum_patch(patch);
    // The keys Inf and MinusInf both contain "Inf", so this also shows that non-finite entries are
    // left out whole, key included, rather than written as null; reading back therefore gives
    // sample_patch unchanged.
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(text.find("Inf"), std::string::npos);
    const auto back = read_drum_patch(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, sample_patch());
}

TEST(ParsedPatchJson, ReaderRules) {
    struct Case {
        const char* text;
        ParsedPatch expected;
    };
    ParsedPatch one;
    one.params["A"] = 2.f;
    one.enums["W"] = "Sine";
    ParsedPatch one_microtonic = one;
    one_microtonic.is_microtonic = true;
    ParsedPatch later_wins;
    later_wins.params["A"] = 3.f;
    later_wins.enums["W"] = "Saw";
    ParsedPatch huge;
    // 1e39 is beyond float range, and the reader turns it into infinity rather than failing.
    huge.params["A"] = std::numeric_limits<float>::infinity();

    // Members may come in any order, and unknown ones are skipped, even nested arrays that hold
    // null; is_microtonic is false when absent; the array form takes params, enums and an optional
    // is_microtonic by position; a repeated key inside params or enums keeps its last value.
    const Case cases[] = {
        {R"( {"enums": {"W": "Sine"}, "params": {"A": 2}} )", one},  // any order, is_microtonic absent
        {R"({"params": {"A": 2e0}, "x": {"y": [1, null]}, "enums": {"W": "Sine"}})", one},  // unknown member
        {R"({"params": {"A": 2}, "enums": {"W": "Sine"}, "is_microtonic": true})", one_microtonic},
        {R"([{"A": 2}, {"W": "Sine"}])", one},
        {R"([{"A": 2}, {"W": "Sine"}, true])", one_microtonic},
        {R"({"params": {"A": 1, "A": 3}, "enums": {"W": "x", "W": "Saw"}})", later_wins},
        {R"({"params": {"A": 1e39}, "enums": {}})", huge},
    };
    for (const Case& c : cases) {
        const auto patch = read_drum_patch(c.text);
        ASSERT_TRUE(patch) << c.text << ": " << patch.error();
        EXPECT_EQ(*patch, c.expected) << c.text;
    }
}

TEST(ParsedPatchJson, ReaderErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Columns are 1-based. In [{"A": 2}], column 10 is the closing bracket, where the array turns
    // out too short. In [{}, {}, false, 1], column 17 is the fourth element. A repeated key inside
    // a map is accepted, but a repeated params member is an error.
    const Case cases[] = {
        {R"([{"A": 2}])",
         "invalid length 1, expected struct ParsedPatch with 3 elements at line 1 column 10"},
        {R"([])", "invalid length 0, expected struct ParsedPatch with 3 elements at line 1 column 2"},
        {R"([{}, {}, false, 1])", "trailing characters at line 1 column 17"},
        {R"(5)", "invalid type: integer `5`, expected struct ParsedPatch at line 1 column 1"},
        {R"({"params": {"A": null}, "enums": {}})", "invalid type: null, expected f32 at line 1 column 21"},
        {R"({"params": {"A": "1"}, "enums": {}})",
         "invalid type: string \"1\", expected f32 at line 1 column 20"},
        {R"({"params": {}, "enums": {"W": 1}})",
         "invalid type: integer `1`, expected a string at line 1 column 31"},
        {R"({"params": {}, "params": {}, "enums": {}})", "duplicate field `params` at line 1 column 23"},
        {R"({"params": {}})", "missing field `enums` at line 1 column 14"},
        {R"({"enums": {}})", "missing field `params` at line 1 column 13"},
        {R"({"params": [], "enums": {}})", "invalid type: sequence, expected a map at line 1 column 11"},
        {R"({"params": {}, "enums": {}, "is_microtonic": 1})",
         "invalid type: integer `1`, expected a boolean at line 1 column 46"},
        {R"({"params": {}, "enums": {}} x)", "trailing characters at line 1 column 29"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(read_drum_patch(c.text)), c.error) << c.text;
}

TEST(DrumPatchFile, JsonLoadsAsItIsAndAnythingElseGoesToTheTextImporter) {
    const ParsedPatch patch = sample_patch();
    // A text that reads as drum-patch JSON is taken as it is, marked Json, with an empty note.
    const DrumPatchLoad json = load_drum_patch_text(serialize_drum_patch(patch));
    EXPECT_EQ(json.source, DrumPatchLoad::Source::Json);
    EXPECT_EQ(json.patch, patch);
    EXPECT_TRUE(json.note.empty());

    // A null under "params" or text behind the object is not a drum-patch
    // JSON text: the text importer reads it line by line instead.
    for (const char* text : {R"({"params": {"A": null}, "enums": {}})", "{\"params\": {}, \"enums\": {}}\n}",
                             "OscDcy = 250 ms"}) {
        // Each of these texts fails read_drum_patch: a null where an f32 is expected, a brace
        // after the object, or plain text. So the load must equal what the text importer alone
        // makes of it, and its note must say why.
        const DrumPatchLoad other = load_drum_patch_text(text);
        EXPECT_EQ(other.source, DrumPatchLoad::Source::TextImport) << text;
        EXPECT_EQ(other.patch, import_drum_patch_text(text)) << text;
        EXPECT_NE(other.note.find("not a drum-patch JSON text"), std::string::npos) << other.note;
    }
    const DrumPatchLoad microtonic = load_drum_patch_text("OscDcy = 250 ms");
    // The text importer sets is_microtonic to true and reads "250 ms" as 250; the braces give
    // params, enums and is_microtonic in that order.
    EXPECT_EQ(microtonic.patch, (ParsedPatch{{{"OscDcy", 250.0f}}, {}, true}));
}

}  // namespace
}  // namespace varek
