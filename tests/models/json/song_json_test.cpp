/*
 * Checks the JSON form of Song: a patterns list, an automation map keyed by positions written as
 * quoted decimals, and two flag arrays. Each automation block is a pair of eight optional channel
 * entries and one optional global entry, where null marks an absent entry and {} a present empty
 * one. song_text writes in a chosen style, song_from and error_of read, and with_block wraps one
 * block at position 0. The tests pin the pretty layout, round trips, non-finite values, alternate
 * forms, duplicates and placed error messages.
 */
#include "models/json/song_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varek::song_json_test {
namespace {

// Writes song with write_song into a new string, in compact or pretty layout.
std::string song_text(const Song& song, JsonStyle style) {
    std::string out;
    JsonWriter writer(out, style);
    write_song(writer, song);
    return out;
}

Result<Song> song_from(std::string_view text) {
    return read_json_text<Song>(text, read_song);
}

// Returns "(read)" on success so a starts_with check on the error fails with a visible message.
std::string error_of(std::string_view text) {
    auto song = song_from(text);
    return song ? std::string("(read)") : song.error();
}

// A song around one automation value: {"patterns":[],"automation":{"0": <block>}}.
std::string with_block(std::string_view block) {
    return std::string(R"({"patterns":[],"automation":{"0":)") + std::string(block) + "}}";
}

// Eight false flags, the compact has_automation of an empty song.
const char* const EIGHT_FALSE = "[false,false,false,false,false,false,false,false]";

TEST(SongJson, EmptySongWritesEmptyMembersAndReadsBackEqual) {
    const Song empty;
    // Even an empty song writes all four members, has_automation as eight false entries, one per
    // line in pretty style.
    const std::string pretty = song_text(empty, JsonStyle::Pretty);
    EXPECT_EQ(
        pretty,
        "{\n"
        "  \"patterns\": [],\n"
        "  \"automation\": {},\n"
        "  \"has_automation\": [\n"
        "    false,\n    false,\n    false,\n    false,\n    false,\n    false,\n    false,\n    false\n"
        "  ],\n"
        "  \"has_automation_blocks\": []\n"
        "}");
    // Compact style uses the same members and order with no whitespace.
    EXPECT_EQ(song_text(empty, JsonStyle::Compact),
              std::string(R"({"patterns":[],"automation":{},"has_automation":)") + EIGHT_FALSE +
                  R"(,"has_automation_blocks":[]})");
    // Both texts must read back to a song equal to the default.
    for (const auto& text : {pretty, song_text(empty, JsonStyle::Compact)}) {
        auto back = song_from(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, empty);
    }
}

// Builds a chain of 0 and 11 and automation at positions 8 and 16; the two calls at position 8,
// channel 0 merge into one entry with mute and both params, as the pretty text shows.
Song sample_song() {
    Song song;
    song.append_chain_entry(0);
    song.append_chain_entry(11);
    song.has_automation_blocks[1] = true;
    // Per the expected text, this call yields only solo false on channel 1 and adds no param for
    // LANE_PARAM_NONE_ID.
    song.set_channel_automation(16, 1, std::nullopt, false, LANE_PARAM_NONE_ID, 0.f);
    song.set_channel_automation(8, 0, true, std::nullopt, lane_param_id(LaneParam::Pan), -0.25f);
    song.set_channel_automation(8, 0, std::nullopt, std::nullopt, lane_param_id(LaneParam::Level), 0.5f);
    // Global arguments go swing, tempo, morph; tempo stays unset here.
    song.set_global_automation(8, 55.f, std::nullopt, 1.f);
    return song;
}

TEST(SongJson, PrettyLayoutOrdersPositionsNumericallyAndNestsBlocks) {
    // Position 8 precedes 16, so keys are ordered by number rather than as text, where "16" would
    // sort first; each block is [channels array, global or null], and has_automation flags
    // channels 0 and 1, which received automation.
    EXPECT_EQ(song_text(sample_song(), JsonStyle::Pretty),
              R"({
  "patterns": [
    0,
    11
  ],
  "automation": {
    "8": [
      [
        {
          "mute": true,
          "params": {
            "Level": 0.5,
            "Pan": -0.25
          }
        },
        null,
        null,
        null,
        null,
        null,
        null,
        null
      ],
      {
        "swing": 55.0,
        "morph": 1.0
      }
    ],
    "16": [
      [
        null,
        {
          "solo": false
        },
        null,
        null,
        null,
        null,
        null,
        null
      ],
      null
    ]
  },
  "has_automation": [
    true,
    true,
    false,
    false,
    false,
    false,
    false,
    false
  ],
  "has_automation_blocks": [
    false,
    true
  ]
})");
}

TEST(SongJson, BothStylesRoundTrip) {
    Song song = sample_song();
    song.patterns.push_back(200);  // a chain entry past the patterns is kept as it stands
    // A position at the u64 maximum on channel 7, and a param under
    // lane_param_id(LaneParam::None), must survive both styles.
    song.set_channel_automation(std::numeric_limits<std::uint64_t>::max(), 7, std::nullopt, std::nullopt,
                                lane_param_id(LaneParam::None), 3.5f);
    song.set_channel_automation(3, 4, std::nullopt, std::nullopt, LANE_PARAM_NONE_ID, 0.f);  // present, empty
    for (const JsonStyle style : {JsonStyle::Pretty, JsonStyle::Compact}) {
        auto back = song_from(song_text(song, style));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, song);
    }
}

TEST(SongJson, ValuesThatAreNotFiniteStillGiveAReadableFile) {
    Song song;
    // Swing is infinite and tempo 120 at position 0, and channel 0's only param is NaN.
    song.set_global_automation(0, std::numeric_limits<float>::infinity(), 120.f, std::nullopt);
    song.set_channel_automation(0, 0, std::nullopt, std::nullopt, lane_param_id(LaneParam::Pan),
                                std::numeric_limits<float>::quiet_NaN());
    // Channel 1 mixes a finite Pan with an infinite Level, so the finite one must survive alone.
    song.set_channel_automation(0, 1, std::nullopt, std::nullopt, lane_param_id(LaneParam::Pan), 0.5f);
    song.set_channel_automation(0, 1, std::nullopt, std::nullopt, lane_param_id(LaneParam::Level),
                                -std::numeric_limits<float>::infinity());
    // The written text must still parse: in channel 0 the NaN Pan is left out, giving {}, channel
    // 1 keeps Pan 0.5 and drops the -inf Level, and the infinite swing is written as null.
    const std::string text = song_text(song, JsonStyle::Compact);
    EXPECT_NE(text.find(R"("0":[[{},{"params":{"Pan":0.5}},null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"({"swing":null,"tempo":120.0})"), std::string::npos) << text;
    auto back = song_from(text);
    ASSERT_TRUE(back) << back.error();
    // Reading back, the null swing becomes absent and only the tempo of 120 remains.
    EXPECT_EQ(back->automation.at(0).global, (GlobalAutomation{std::nullopt, 120.f, std::nullopt}));
    EXPECT_TRUE(back->automation.at(0).channels[0]->params.empty());
}

TEST(SongJson, ReaderTakesBothFormsWithDefaultsAndLaterDuplicatesWinning) {
    // Object without the optional members; a member it does not know is skipped.
    auto sparse = song_from(R"({"automation":{},"colour":{"a":[1,2]},"patterns":[3,12,13]})");
    ASSERT_TRUE(sparse) << sparse.error();
    EXPECT_EQ(sparse->patterns, (std::vector<std::uint64_t>{3, 12, 13}));
    EXPECT_EQ(sparse->has_automation, (std::array<bool, 8>{}));
    EXPECT_TRUE(sparse->has_automation_blocks.empty());

    // Array form with the first two fields only.
    auto array = song_from(R"([[1, 2], {}])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(array->patterns, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(array->automation.empty());

    // The later of two blocks at one position, and of two values for one target.
    auto doubled = song_from(
        R"({"patterns":[],"automation":{"4":[[{},null,null,null,null,null,null,null],null],
           "4":[[null,{"params":{"Pan":1,"Pan":2}},null,null,null,null,null,null],null]}})");
    ASSERT_TRUE(doubled) << doubled.error();
    // Two equal keys leave one entry in the map.
    ASSERT_EQ(doubled->automation.size(), 1u);
    const AutomationBlock& block = doubled->automation.at(4);
    EXPECT_FALSE(block.channels[0]);
    EXPECT_EQ(block.channels[1]->params, (LaneParamMap<float>{{LaneParam::Pan, 2.f}}));
}

TEST(SongJson, EntriesReadPresentOrAbsentAsWritten) {
    struct Case {
        const char* block;
        AutomationBlock expected;
    };
    ChannelAutomation solo_off;
    solo_off.solo = false;
    ChannelAutomation array_form;
    array_form.solo = true;
    array_form.params = {{LaneParam::Level, 1.f}};
    // Channel entries take an object or an array of mute, solo and params with at least two
    // values; global entries take an object or an array of swing, tempo and morph, and a null
    // member reads as unset.
    const Case cases[] = {
        // {} is a present entry with nothing in it, null an absent one.
        {"[[{},null,null,null,null,null,null,null],null]", {{ChannelAutomation{}}, std::nullopt}},
        {R"([[{"mute":null},null,null,null,null,null,null,null],{}])",
         {{ChannelAutomation{}}, GlobalAutomation{}}},
        {R"([[{"solo":false},null,null,null,null,null,null,null],null])", {{solo_off}, std::nullopt}},
        {R"([[[null,true,{"Level":1}],null,null,null,null,null,null,null],null])",
         {{array_form}, std::nullopt}},
        {"[[[null,null],null,null,null,null,null,null,null],null]", {{ChannelAutomation{}}, std::nullopt}},
        {"[[null,null,null,null,null,null,null,null],[1,null,2]]",
         {{}, GlobalAutomation{1.f, std::nullopt, 2.f}}},
        {R"([[null,null,null,null,null,null,null,null],{"tempo":90,"swing":null}])",
         {{}, GlobalAutomation{std::nullopt, 90.f, std::nullopt}}},
    };
    for (const auto& c : cases) {
        // Each block is read at position 0 and compared whole, channels and global together.
        auto song = song_from(with_block(c.block));
        ASSERT_TRUE(song) << c.block << ": " << song.error();
        EXPECT_EQ(song->automation.at(0), c.expected) << c.block;
    }
    // Written back, an absent flag stays out.
    auto read =
        song_from(with_block(R"([[{"mute":null,"solo":true},null,null,null,null,null,null,null],null])"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_NE(song_text(*read, JsonStyle::Compact).find(R"("0":[[{"solo":true},null)"), std::string::npos);
}

TEST(SongJson, MalformedSongsFailWithPlacedErrors) {
    struct Case {
        std::string text;
        const char* error;  // the error's beginning
    };
    // Seven nulls, to which cases add an eighth slot or not, to probe the exact count of channel
    // entries.
    const std::string nulls7 = "null,null,null,null,null,null,null";
    // Each error carries its line and column. For keys, a leading zero is an invalid number, a
    // sign or fraction fails as a u64, a leading space or a word is not a number in quotes, and a
    // trailing space fails where the closing quote was expected.
    const Case cases[] = {
        {"3", "invalid type: integer `3`, expected struct Song at line 1 column 1"},
        {"[[]]", "invalid length 1, expected struct Song with 4 elements at line 1 column 4"},
        {R"([[],{},[false,false,false,false,false,false,false,false],[],1])",
         "trailing characters at line 1 column 61"},
        {R"({"has_automation_blocks":[]})", "missing field `patterns` at line 1 column 28"},
        {R"({"patterns":[]})", "missing field `automation` at line 1 column 15"},
        {R"({"patterns":[],"patterns":[],"automation":{}})",
         "duplicate field `patterns` at line 1 column 25"},
        {R"({"patterns":[-1],"automation":{}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 15"},
        {R"({"patterns":[1.5],"automation":{}})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 16"},
        {R"({"patterns":{},"automation":{}})", "invalid type: map, expected a sequence at line 1 column 12"},
        {R"({"patterns":[],"automation":[]})", "invalid type: sequence, expected a map at line 1 column 28"},
        {R"({"patterns":[],"automation":{},"has_automation":[false]})",
         "invalid length 1, expected an array of length 8 at line 1 column 55"},
        {R"({"patterns":[],"automation":{},"has_automation_blocks":[0]})",
         "invalid type: integer `0`, expected a boolean at line 1 column 57"},
        // Position keys are plain unsigned decimals filling the quotes.
        {R"({"patterns":[],"automation":{"08":[]}})", "invalid number at line 1 column 32"},
        {R"({"patterns":[],"automation":{"-1":[]}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 32"},
        {R"({"patterns":[],"automation":{"1.5":[]}})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 33"},
        {R"({"patterns":[],"automation":{" 8":[]}})",
         "invalid value: expected key to be a number in quotes at line 1 column 30"},
        {R"({"patterns":[],"automation":{"8 ":[]}})", "expected `\"` at line 1 column 32"},
        {R"({"patterns":[],"automation":{"eight":[]}})",
         "invalid value: expected key to be a number in quotes at line 1 column 30"},
        // Blocks and their parts.
        {with_block("{}"), "invalid type: map, expected a tuple of size 2 at line 1 column 33"},
        {with_block("[[" + nulls7 + ",null]]"),
         "invalid length 1, expected a tuple of size 2 at line 1 column 76"},
        {with_block("[[" + nulls7 + ",null],null,null]"), "trailing characters at line 1 column 82"},
        {with_block("[[" + nulls7 + "],null]"),
         "invalid length 7, expected an array of length 8 at line 1 column 70"},
        {with_block("[[" + nulls7 + ",null,null],null]"), "trailing characters at line 1 column 76"},
        {with_block("[[5," + nulls7 + "],null]"),
         "invalid type: integer `5`, expected struct ChannelAutomation at line 1 column 36"},
        {with_block("[[[true]," + nulls7 + "],null]"),
         "invalid length 1, expected struct ChannelAutomation with 3 elements at line 1 column 41"},
        {with_block("[[{\"mute\":1}," + nulls7 + "],null]"),
         "invalid type: integer `1`, expected a boolean at line 1 column 44"},
        {with_block("[[{\"mute\":true,\"mute\":true}," + nulls7 + "],null]"),
         "duplicate field `mute` at line 1 column 54"},
        {with_block("[[{\"params\":{\"Pan\":null}}," + nulls7 + "],null]"),
         "invalid type: null, expected f32 at line 1 column 56"},
        {with_block("[[{\"params\":{\"pan\":1}}," + nulls7 + "],null]"),
         "unknown variant `pan`, expected one of `None`, `Level`, `Pan`, "},
        {with_block("[[{\"params\":[]}," + nulls7 + "],null]"),
         "invalid type: sequence, expected a map at line 1 column 45"},
        {with_block("[[" + nulls7 + ",null],5]"),
         "invalid type: integer `5`, expected struct GlobalAutomation at line 1 column 77"},
        {with_block("[[" + nulls7 + ",null],[1,2]]"),
         "invalid length 2, expected struct GlobalAutomation with 3 elements at line 1 column 81"},
        {with_block("[[" + nulls7 + ",null],[1,2,3,4]]"), "trailing characters at line 1 column 84"},
    };
    for (const auto& c : cases) {
        // The unknown-variant error goes on to list all 109 names.
        const std::string error = error_of(c.text);
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << "\n  gave: " << error;
    }
}

}  // namespace
}  // namespace varek::song_json_test
