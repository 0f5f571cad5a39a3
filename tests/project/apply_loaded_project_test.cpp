/*
 * Tests apply_loaded_project, which writes a parsed save file into live parameters and guarded
 * stores. Stores holds a fresh set of those targets and applies a file through a
 * DirectParamSetter; one test passes a RecordingSetter instead, so it can count the setter calls.
 * The tests check three things. Global values are clamped, and an unknown groove template becomes
 * index 0. Each list fills its slots from index 0 and leaves the slots past its end untouched. The
 * song and the pattern chain are replaced whole.
 */
#include "project/apply_loaded_project.h"

#include <gtest/gtest.h>

#include "patch/capture_layer_patch.h"
#include "patch/patch_test_support.h"

namespace varek {
namespace {

struct Stores {
    PluginParams params;
    Guarded<Song> song;
    Guarded<PatternChain> chain;
    Guarded<ChannelNames> names;

    void apply(const VarekSaveFile& file) {
        DirectParamSetter setter;
        // The pattern store passed is params.patterns, so pattern writes land in the same
        // PluginParams that the assertions read back.
        apply_loaded_project(setter, file, params, *params.patterns, song, chain, names);
    }
};

// The patch names only "Level", so applying it changes that one layer parameter, and each channel
// can be told apart by the level it ends with.
ParsedPatch level_patch(float level) {
    ParsedPatch p;
    p.params["Level"] = level;
    return p;
}

// Only channel 0's length is set; the length serves as a tag showing which file entry landed in
// which slot.
Pattern pattern_of_length(std::uint64_t length) {
    Pattern p;
    p.channels[0].length = length;
    return p;
}

TEST(ApplyLoadedProject, GlobalsAreClampedAndAnUnknownGrooveTemplateIsNone) {
    Stores s;
    // Index 4 is set first, so reading 0 afterwards shows the unknown template replaced it rather
    // than leaving it unchanged.
    s.params.groove_template.set_index(4);
    VarekSaveFile file;
    file.tempo = 500.f;
    file.swing = -3.f;
    file.groove_template = 9;
    file.groove_amount = 55.f;
    test::RecordingSetter setter;
    apply_loaded_project(setter, file, s.params, *s.params.patterns, s.song, s.chain, s.names);
    // Tempo 500 is clamped to 300 and swing -3 to 0, while groove amount 55 is inside its range
    // and passes unchanged.
    EXPECT_EQ(s.params.tempo.value(), 300.f);
    EXPECT_EQ(s.params.swing.value(), 0.f);
    EXPECT_EQ(s.params.groove_template.index(), 0);
    EXPECT_EQ(s.params.groove_amount.value(), 55.f);
    // Four plain sets, nothing else: the record holds no patches.
    ASSERT_EQ(setter.calls.size(), 4u);
    for (const auto& call : setter.calls) EXPECT_EQ(call.kind, test::SetterCall::Kind::Set);

    // Template 6 is kept while 9 became 0, so 6 lies within the known templates. An infinite tempo
    // is clamped to 300 rather than rejected.
    file.groove_template = 6;
    file.tempo = std::numeric_limits<float>::infinity();
    s.apply(file);
    EXPECT_EQ(s.params.groove_template.index(), 6);
    EXPECT_EQ(s.params.tempo.value(), 300.f);
}

TEST(ApplyLoadedProject, ListsFillTheirSlotsFromTheFrontAndLeaveTheRest) {
    Stores s;
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) s.params.channels[i].layer_b.level.set_value(-20.f);
    {
        std::lock_guard lock(s.params.sample_paths->mutex);
        for (auto& path : s.params.sample_paths->paths) path = "old.wav";
    }
    s.params.patterns->lock()->patterns[12] = pattern_of_length(7);
    s.names.lock()->names = {"a", "b", "c", "d", "e", "f", "g", "h"};

    VarekSaveFile file;
    // Layer A of channel i gets level -i. Layer B has no patches in the file, so it keeps the -20
    // set above.
    for (int i = 0; i < 9; ++i) file.patches_a.push_back(level_patch(float(-i)));
    // Ten paths fill slots 0 to 9; the nullopt at index 3 clears that slot. Slots 10 to 15 keep
    // "old.wav".
    file.sample_paths = {"0.wav", "1.wav", "2.wav", std::nullopt, "4.wav",
                         "5.wav", "6.wav", "7.wav", "8.wav",      "9.wav"};
    // Twelve patterns with lengths 1 to 12 fill slots 0 to 11; slot 12 keeps length 7.
    for (std::uint64_t i = 0; i < 12; ++i) file.patterns.push_back(pattern_of_length(i + 1));
    // The empty name at index 0 becomes the default "Ch 1" and index 1 becomes "Bass". Names 2 to
    // 7 are past the list and keep c to h.
    file.channel_names = {"", "Bass"};
    s.apply(file);

    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        EXPECT_NEAR(s.params.channels[i].layer_a.level.value(), -float(i), 1e-4f);
        EXPECT_EQ(s.params.channels[i].layer_b.level.value(), -20.f);
    }
    {
        std::lock_guard lock(s.params.sample_paths->mutex);
        EXPECT_EQ(s.params.sample_paths->paths[2], "2.wav");
        EXPECT_EQ(s.params.sample_paths->paths[3], std::nullopt);
        EXPECT_EQ(s.params.sample_paths->paths[9], "9.wav");
        EXPECT_EQ(s.params.sample_paths->paths[10], "old.wav");
        EXPECT_EQ(s.params.sample_paths->paths[15], "old.wav");
    }
    {
        auto set = s.params.patterns->lock();
        EXPECT_EQ(set->patterns[11].channels[0].length, 12u);
        EXPECT_EQ(set->patterns[12].channels[0].length, 7u);
    }
    EXPECT_EQ(s.names.lock()->names,
              (std::array<std::string, 8>{"Ch 1", "Bass", "c", "d", "e", "f", "g", "h"}));

    // Longer lists give their first 13 patterns; an empty name list changes no name.
    file.patterns.clear();
    // Fourteen patterns give lengths 100 to 113. Slot 12 takes 100 + 12 = 112, and the fourteenth
    // has no slot.
    for (std::uint64_t i = 0; i < 14; ++i) file.patterns.push_back(pattern_of_length(100 + i));
    file.channel_names.clear();
    s.apply(file);
    EXPECT_EQ(s.params.patterns->lock()->patterns[12].channels[0].length, 112u);
    EXPECT_EQ(s.names.lock()->names[1], "Bass");
}

// The old chain entry 9 disappears from the song, which now equals file.song. The chain store
// takes pattern_chain {3}: it gets neither song_chain {7, 7, 7} nor keeps its old {5, 5}.
TEST(ApplyLoadedProject, TheSongComesWholeWithItsOwnChain) {
    Stores s;
    *s.chain.lock() = {5, 5};
    s.song.lock()->append_chain_entry(9);
    VarekSaveFile file;
    file.song.append_chain_entry(1);
    file.song.append_chain_entry(2);
    file.song.set_global_automation(4, 20.f, std::nullopt, std::nullopt);
    file.song_chain = {7, 7, 7};
    file.pattern_chain = {3};
    s.apply(file);
    EXPECT_EQ(*s.song.lock(), file.song);
    EXPECT_EQ(s.song.lock()->patterns, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(*s.chain.lock(), PatternChain{3});
}

}  // namespace
}  // namespace varek
