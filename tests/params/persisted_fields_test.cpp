/*
 * Checks how the state kept outside the parameters is saved and restored.
 * serialize_persisted_fields turns a tree's pattern set and sample paths into a map of two JSON
 * text fields, and deserialize_persisted_fields reads such a map back into a tree. The helpers
 * build compact pattern JSON and repeat patterns from a seeded random set. The tests cover a fresh
 * tree's output, a round trip into a second tree, pattern lists of different lengths, malformed
 * fields that must leave state and the dirty flag untouched, and how the two fields are
 * independent.
 */
#include "params/persisted_fields.h"

#include <gtest/gtest.h>

#include "json/json_writer.h"
#include "models/json/pattern_json.h"
#include "support/model_fixtures.h"

namespace varek {
namespace {

// A sample-path list of 16 slots with no path set, which is what a fresh tree saves.
constexpr const char* SIXTEEN_NULLS =
    "[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]";

std::string compact_patterns(const std::vector<Pattern>& patterns) {
    std::string text;
    JsonWriter w(text, JsonStyle::Compact);
    write_pattern_list(w, patterns);
    return text;
}

// Cycles through the seeded set with i % PATTERN_COUNT, so a count above PATTERN_COUNT repeats
// patterns from the start.
std::vector<Pattern> some_patterns(std::size_t count, std::uint64_t seed) {
    const PatternSet set = test::random_pattern_set(seed);
    std::vector<Pattern> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(set.patterns[i % PATTERN_COUNT]);
    return out;
}

TEST(PersistedFields, AFreshTreeSavesExactlyItsPatternsAndSixteenEmptySlots) {
    auto tree = build_params_default();
    const PersistedFields fields = serialize_persisted_fields(*tree);
    // Only "patterns" and "sample_paths" are written.
    ASSERT_EQ(fields.size(), 2u);
    const auto patterns = read_json_text<std::vector<Pattern>>(fields.at("patterns"), read_pattern_list);
    ASSERT_TRUE(patterns) << patterns.error();
    EXPECT_EQ(*patterns, std::vector<Pattern>(PATTERN_COUNT, default_pattern()));
    // Compact output contains no spaces or newlines; rfind with position 0 below acts as a
    // starts-with check.
    EXPECT_EQ(fields.at("patterns").find_first_of(" \n"), std::string::npos);
    EXPECT_EQ(fields.at("patterns").rfind(R"([{"channels":[{"steps":[{"trigger":false,)", 0), 0u);
    EXPECT_EQ(fields.at("sample_paths"), SIXTEEN_NULLS);
    EXPECT_TRUE(tree->patterns_dirty->load());
}

TEST(PersistedFields, SavedStateRestoresIntoAnotherTree) {
    auto source = build_params_default();
    *source->patterns->lock() = test::random_pattern_set(12);
    {
        std::lock_guard lock(source->sample_paths->mutex);
        // A backslash, embedded quotes and a non-ASCII character exercise JSON escaping in both
        // directions.
        source->sample_paths->paths[1] = "C:\\kits\\snare \"2\".wav";
        source->sample_paths->paths[14] = "/home/me/ß.wav";
    }
    const PersistedFields saved = serialize_persisted_fields(*source);
    EXPECT_EQ(saved.at("sample_paths").rfind(R"([null,"C:\\kits\\snare \"2\".wav",null,)", 0), 0u);

    auto target = build_params_default();
    // The flag is cleared first so the check after deserializing shows that restoring patterns
    // sets it.
    target->patterns_dirty->store(false);
    deserialize_persisted_fields(*target, saved);
    EXPECT_EQ(*target->patterns->lock(), *source->patterns->lock());
    EXPECT_EQ(target->sample_paths->paths, source->sample_paths->paths);
    EXPECT_TRUE(target->patterns_dirty->load());
    // Re-saving the restored tree must give byte-identical fields.
    EXPECT_EQ(serialize_persisted_fields(*target), saved);
}

TEST(PersistedFields, PatternListsOfAnyLengthFillFromTheFrontWithDefaults) {
    for (const std::size_t count : {0u, 5u, 13u, 20u}) {
        auto tree = build_params_default();
        *tree->patterns->lock() = test::random_pattern_set(1);
        tree->patterns_dirty->store(false);
        const auto given = some_patterns(count, 2);
        deserialize_persisted_fields(*tree, {{"patterns", compact_patterns(given)}});
        const auto set = tree->patterns->lock();
        for (std::size_t k = 0; k < PATTERN_COUNT; ++k) {
            // Slot k takes given[k] when the list reaches it, otherwise the default; for example,
            // a list of 5 fills slots 0 to 4 and resets the rest.
            EXPECT_EQ(set->patterns[k], k < count ? given[k] : default_pattern()) << count << " slot " << k;
        }
        EXPECT_TRUE(tree->patterns_dirty->load()) << count;
    }
}

TEST(PersistedFields, AFieldThatDoesNotReadLeavesItsStoreAsItWas) {
    const std::string five = compact_patterns(some_patterns(5, 3));
    const std::string paths16 =
        R"(["a",null,null,null,null,null,null,null,null,null,null,null,null,null,null,"p"])";
    // Each pair breaks both fields: unreadable text, trailing text, a pattern with missing
    // structure paired with a number in a path slot (replace turns the first "null" into "1"), an
    // object paired with 15 slots, and empty text paired with 17 slots.
    const PersistedFields bad[] = {
        {{"patterns", "garbage"}, {"sample_paths", "garbage"}},
        {{"patterns", five + " x"}, {"sample_paths", paths16 + ","}},
        {{"patterns", "[{\"channels\": []}]"},
         {"sample_paths", std::string(SIXTEEN_NULLS).replace(1, 4, "1")}},
        {{"patterns", "{}"},
         {"sample_paths",
          "[null,null,null,null,null,null,null,null,null,null,null,null,null,"
          "null,null]"}},
        {{"patterns", ""},
         {"sample_paths",
          "[null,null,null,null,null,null,null,null,null,null,null,null,null,"
          "null,null,null,null]"}},
    };
    for (const PersistedFields& fields : bad) {
        auto tree = build_params_default();
        const PatternSet before = test::random_pattern_set(4);
        *tree->patterns->lock() = before;
        // Slot 7 is marked so that any partial write of the path list would show.
        tree->sample_paths->paths[7] = "kept.wav";
        tree->patterns_dirty->store(false);
        deserialize_persisted_fields(*tree, fields);
        EXPECT_EQ(*tree->patterns->lock(), before) << fields.at("patterns");
        EXPECT_FALSE(tree->patterns_dirty->load());
        EXPECT_EQ(tree->sample_paths->paths[7], "kept.wav") << fields.at("sample_paths");
        // Slot 0 staying empty shows that the "a" in the list with a trailing comma was not taken.
        EXPECT_EQ(tree->sample_paths->paths[0], std::nullopt);
    }

    // One bad field does not keep the other from restoring; channel keys change nothing.
    auto tree = build_params_default();
    // The bad pattern field does not stop the paths from restoring, and channel-suffixed keys are
    // ignored.
    deserialize_persisted_fields(
        *tree,
        {{"patterns", "nope"}, {"sample_paths", paths16}, {"x_3", "1"}, {"b__y_3", "2"}, {"_osc__z_8", "3"}});
    EXPECT_EQ(tree->sample_paths->paths[0], "a");
    EXPECT_EQ(tree->sample_paths->paths[15], "p");
}

}  // namespace
}  // namespace varek
