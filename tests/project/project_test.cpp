/*
 * Tests the project save format end to end. serialize_project writes every store and parameter as
 * text, read_save_file parses text into a VarekSaveFile, and load_project applies that file to
 * another project and publishes its patterns to the engine's buffer. fill moves every store away
 * from its default, so a store lost in a round trip through text shows up as a difference. The
 * reader tests pin down optional fields, ignored extra keys, error message prefixes and the array
 * form. The remaining tests cover failed loads changing nothing, repair of ill-formed UTF-8, and
 * abandoned locks, which are read on save but skipped on load.
 */
#include "project/project.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "patch/capture_layer_patch.h"
#include "patch/patch_test_support.h"
#include "project/project_fixture.h"
#include "project/save_file_json.h"
#include "support/abandon.h"
#include "support/model_fixtures.h"
#include "util/utf8_text.h"

namespace varek {
namespace {

using test::abandon;

using Fixture = test::ProjectFixture;
using test::text_of;

// Every store and parameter of the project changed from its default.
void fill(ProjectHandles& project, std::uint64_t seed) {
    test::SeededRandom rng(seed);
    PluginParams& params = *project.params;
    // Every parameter gets a seeded random normalized value, so two fills with the same seed
    // produce the same parameters.
    for_each_param(params, [&](Param& p) { p.set_normalized_value(rng.uniform(0.f, 1.f)); });
    params.groove_template.set_index(3);
    *params.patterns->lock() = test::random_pattern_set(seed);
    {
        std::lock_guard lock(params.sample_paths->mutex);
        // A quote and a non-ASCII character in the paths exercise the escaping of strings in the
        // written text.
        params.sample_paths->paths[0] = "/samples/kick \"one\".wav";
        params.sample_paths->paths[15] = "/samples/ü.flac";
    }
    {
        auto song = project.song->lock();
        song->append_chain_entry(2);
        song->append_chain_entry(0);
        // This sets a pan automation value of -0.25 for channel 1 at position 8, plus a global
        // automation entry at position 16.
        song->set_channel_automation(8, 1, true, std::nullopt, lane_param_id(LaneParam::Pan), -0.25f);
        song->set_global_automation(16, 30.f, std::nullopt, 0.5f);
    }
    *project.pattern_chain->lock() = {1, 3, 12};
    project.slice_markers->lock()->slots[4] = {0.25f, 0.5f};
    project.channel_names->lock()->names[2] = "Snare \"tight\"";
}

TEST(ProjectFile, DefaultProjectText) {
    Fixture f;
    const std::string text = text_of(f.project);
    // rfind with start 0 can match only at position 0, so this is a starts-with check on the fixed
    // opening keys.
    EXPECT_EQ(
        text.rfind(
            "{\n  \"version\": 2,\n  \"tempo\": 120.0,\n  \"swing\": 0.0,\n  \"groove_template\": 0,\n"
            "  \"groove_amount\": 0.0,\n  \"song_chain\": [],\n  \"pattern_chain\": [],\n  \"song\": {\n",
            0),
        0u);
    EXPECT_TRUE(
        text.ends_with("  \"channel_names\": [\n    \"Ch 1\",\n    \"Ch 2\",\n    \"Ch 3\",\n    \"Ch 4\",\n"
                       "    \"Ch 5\",\n    \"Ch 6\",\n    \"Ch 7\",\n    \"Ch 8\"\n  ]\n}"));

    // An independent reader sees the 14 keys in order and the list sizes.
    const auto json = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "tempo", "swing", "groove_template", "groove_amount",
                                              "song_chain", "pattern_chain", "song", "patches_a", "patches_b",
                                              "sample_paths", "patterns", "slice_markers", "channel_names"}));
    // Eight patches per layer, one per channel. Each patch's entries are split between "params"
    // and "enums", and the expected sums differ between layer A (316) and layer B (309).
    EXPECT_EQ(json["patches_a"].size(), 8u);
    EXPECT_EQ(json["patches_b"].size(), 8u);
    EXPECT_EQ(json["patches_a"][0]["params"].size() + json["patches_a"][0]["enums"].size(), 316u);
    EXPECT_EQ(json["patches_b"][7]["params"].size() + json["patches_b"][7]["enums"].size(), 309u);
    // A default project writes 16 null paths, 13 patterns and 16 empty slice marker lists.
    EXPECT_EQ(json["sample_paths"], nlohmann::ordered_json(std::vector<std::nullptr_t>(16, nullptr)));
    EXPECT_EQ(json["patterns"].size(), 13u);
    EXPECT_EQ(json["slice_markers"], nlohmann::ordered_json(std::vector<std::vector<float>>(16)));

    // Reading the text back must equal a fresh capture, and serializing again must give the
    // identical bytes.
    const auto back = read_save_file(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, capture_project(f.project));
    EXPECT_EQ(back->patterns, std::vector<Pattern>(13, default_pattern()));
    EXPECT_EQ(text_of(f.project), text);
}

TEST(ProjectFile, LoadingASavedProjectRestoresEveryStoreAndParameter) {
    Fixture source;
    fill(source.project, 5);
    const std::string text = text_of(source.project);

    Fixture target;
    DirectParamSetter setter;
    const auto loaded = load_project(target.project, setter, text);
    ASSERT_TRUE(loaded) << loaded.error();
    // A successful load sets song_dirty.
    EXPECT_TRUE(target.project.song_dirty->load());
    // Slice markers are not restored by a load; all else is.
    source.project.slice_markers->lock()->slots = {};
    EXPECT_EQ(text_of(target.project), text_of(source.project));
    // The engine gets the restored patterns.
    EXPECT_EQ(target.buffer_output->read(), *source.project.params->patterns->lock());
}

TEST(ProjectFile, ReaderRules) {
    // These are the fields a file cannot omit. groove_template, groove_amount, pattern_chain,
    // slice_markers and channel_names may be left out, and then read as 0 or empty.
    const std::string required =
        R"("version": 2, "tempo": 90, "swing": 10, "song_chain": [1], "song": {"patterns": [], "automation": {},)"
        R"( "has_automation": [false,false,false,false,false,false,false,false], "has_automation_blocks": []},)"
        R"( "patches_a": [], "patches_b": [], "sample_paths": [], "patterns": [])";
    const auto minimal = read_save_file("{" + required + "}");
    ASSERT_TRUE(minimal) << minimal.error();
    EXPECT_EQ(minimal->tempo, 90.f);
    EXPECT_EQ(minimal->song_chain, std::vector<std::uint64_t>{1});
    EXPECT_EQ(minimal->groove_template, 0);
    EXPECT_EQ(minimal->groove_amount, 0.f);
    EXPECT_TRUE(minimal->pattern_chain.empty());
    EXPECT_TRUE(minimal->slice_markers.empty());
    EXPECT_TRUE(minimal->channel_names.empty());

    // Markers outside the sample are clamped to its ends as they are read;
    // a number too large for a float is no position at all.
    const auto markers =
        read_save_file("{" + required + R"(, "slice_markers": [[0.5, 1.5, -2, 0.25], [], [1e60]]})");
    ASSERT_TRUE(markers) << markers.error();
    // 1.5 clamps to 1 and -2 clamps to 0. 1e60 is dropped, leaving its slot's list empty.
    EXPECT_EQ(markers->slice_markers, (std::vector<std::vector<float>>{{0.5f, 1.f, 0.f, 0.25f}, {}, {}}));

    const auto extra =
        read_save_file(R"({"x": {"y": [1, {"z": null}]}, )" + required + R"(, "version2": 3})");
    ASSERT_TRUE(extra) << extra.error();
    EXPECT_EQ(*extra, *minimal);

    // The version is read as any u32 and is not checked against 2, so 1, 7 and the u32 maximum all
    // read.
    for (const char* version : {"1", "7", "4294967295"}) {
        std::string text = "{" + required + "}";
        // 12 is the length of "\"version\": 2", so only the number after the key is swapped.
        text.replace(text.find("\"version\": 2"), 12, std::string("\"version\": ") + version);
        EXPECT_TRUE(read_save_file(text)) << version;
    }

    struct Case {
        std::string text;
        std::string error_start;
    };
    // Each case is matched by the start of its error message. Duplicates, the first missing field,
    // wrong number types, wrong top-level types, trailing text and empty input are all reported.
    const Case cases[] = {
        {"{" + required + R"(, "tempo": 1})", "duplicate field `tempo`"},
        {R"({"version": 2})", "missing field `tempo`"},
        {"{" + required.substr(required.find("\"tempo\"")) + "}", "missing field `version`"},
        {R"({"version": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"version": 1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"([2, 120, 0, 0])", "invalid length 5, expected struct VarekSaveFile with 14 elements"},
        {R"("project")", "invalid type: string \"project\", expected struct VarekSaveFile"},
        {"{" + required + "} {}", "trailing characters"},
        {"", "EOF while parsing a value"},
    };
    for (const Case& c : cases) {
        const auto result = read_save_file(c.text);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error().rfind(c.error_start, 0), 0u) << result.error();
    }
}

TEST(ProjectFile, ArrayFormLeavesOffTheTrailingOptionalFields) {
    Fixture f;
    fill(f.project, 9);
    const VarekSaveFile file = capture_project(f.project);
    auto json = nlohmann::ordered_json::parse(save_file_text(file));
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& item : json.items()) {
        // items() gives the 14 values in key order. Keeping the first 12 drops slice_markers and
        // channel_names, which the reader then fills empty.
        if (array.size() < 12) array.push_back(item.value());
    }
    const auto back = read_save_file(array.dump());
    ASSERT_TRUE(back) << back.error();
    VarekSaveFile expected = file;
    expected.slice_markers.clear();
    expected.channel_names.clear();
    EXPECT_EQ(*back, expected);
}

TEST(ProjectFile, BadTextChangesNothingAndReturnsTheError) {
    Fixture f;
    fill(f.project, 3);
    const std::string before = text_of(f.project);
    const PatternSet published = f.buffer_output->read();
    // Five ill-formed texts: an unclosed object, non-JSON, valid text with one trailing byte, half
    // of valid text, and an empty string.
    for (const std::string& text : {std::string("{"), std::string("not json"), before + "x",
                                    before.substr(0, before.size() / 2), std::string()}) {
        test::RecordingSetter setter;
        const auto result = load_project(f.project, setter, text);
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error().empty());
        // For each text, load returns an error before any parameter is set, the song is not marked
        // dirty, the text stays the same and no new pattern set is published.
        EXPECT_TRUE(setter.calls.empty());
        EXPECT_FALSE(f.project.song_dirty->load());
        EXPECT_EQ(text_of(f.project), before);
        EXPECT_EQ(f.buffer_output->read(), published);
    }
}

TEST(ProjectFile, IllFormedBytesInAPathLoadAsReplacementCharactersAndSaveAsValidUtf8) {
    Fixture source;
    {
        std::lock_guard lock(source.project.params->sample_paths->mutex);
        source.project.params->sample_paths->paths[3] = "/samples/marker.wav";
    }
    std::string text = text_of(source.project);
    const auto at = text.find("marker");
    ASSERT_NE(at, std::string::npos);
    // A Latin-1 byte and a cut-off sequence, as a hand-made file may hold.
    text.replace(at, 6, std::string("k\xFF") + "ck\xC3");

    Fixture target;
    DirectParamSetter setter;
    ASSERT_TRUE(load_project(target.project, setter, text));
    const std::string saved = text_of(target.project);
    EXPECT_TRUE(is_valid_utf8(saved));
    // Each bad sequence comes back as U+FFFD, written in UTF-8 as EF BF BD.
    EXPECT_NE(saved.find("/samples/k\xEF\xBF\xBD"
                         "ck\xEF\xBF\xBD.wav"),
              std::string::npos);
    // What was saved opens again and saves the same.
    Fixture again;
    // Loading the repaired text and saving it again gives the same bytes, so the repair is stable.
    ASSERT_TRUE(load_project(again.project, setter, saved));
    EXPECT_EQ(text_of(again.project), saved);
}

TEST(ProjectFile, AnAbandonedLockIsSavedWithItsRealDataAndSkippedWhenLoading) {
    Fixture source;
    fill(source.project, 4);
    const std::string text = text_of(source.project);
    // Saving after the locks are abandoned still reads each store's data, so the text is
    // unchanged.
    abandon(*source.project.params->patterns);
    abandon(*source.project.song);
    abandon(*source.project.pattern_chain);
    abandon(*source.project.slice_markers);
    abandon(*source.project.channel_names);
    EXPECT_EQ(text_of(source.project), text);

    // Loading skips the abandoned stores (and publishes no patterns) but
    // still sets the parameters and the other stores.
    Fixture target;
    abandon(*target.project.params->patterns);
    abandon(*target.project.song);
    const PatternSet published = target.buffer_output->read();
    DirectParamSetter setter;
    ASSERT_TRUE(load_project(target.project, setter, text));
    // The abandoned patterns and song keep their defaults, and the buffer holds the same set as
    // before the load, so nothing was published.
    EXPECT_EQ(*target.project.params->patterns->lock(), PatternSet{});
    EXPECT_EQ(*target.project.song->lock(), Song{});
    EXPECT_EQ(target.buffer_output->read(), published);
    // The pattern chain and the layer parameters are not abandoned, so they are restored.
    // song_dirty is set even though the song itself was skipped.
    EXPECT_EQ(*target.project.pattern_chain->lock(), (PatternChain{1, 3, 12}));
    EXPECT_EQ(capture_layer_patch(target.project.params->channels[5], 1),
              capture_layer_patch(source.project.params->channels[5], 1));
    EXPECT_TRUE(target.project.song_dirty->load());
}

}  // namespace
}  // namespace varek
