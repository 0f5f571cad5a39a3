/*
 * Checks the JSON form of Pattern and ChannelPattern, including their auto-random configurations
 * and lane maps. Small helpers write a value to text in a chosen style or read one back, and
 * channel_with and eight_channels_but build minimal inputs by string concatenation. The tests
 * cover round trips of a channel with edge values, the exact pretty layout, which members are
 * required, the accepted alternate forms (array form, one-key objects for names, unknown members)
 * and the beginnings of error messages for malformed input.
 */
#include "models/json/pattern_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "models/json/auto_rand_config_json.h"
#include "models/json/channel_pattern_json.h"
#include "models/plock.h"

namespace varek {
namespace {

// Writes value with the given writer function into a fresh string, so any of the write_* functions
// can be checked in either style.
template <class T, class Write>
std::string text_of(const T& value, JsonStyle style, Write write) {
    std::string out;
    JsonWriter writer(out, style);
    write(writer, value);
    return out;
}

// Joins texts (a literal in front of std::string + trips a false GCC 12 warning).
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const auto part : parts) out += part;
    return out;
}

Result<ChannelPattern> channel_from(std::string_view text) {
    return read_json_text<ChannelPattern>(text, read_channel_pattern);
}

Result<Pattern> pattern_from(std::string_view text) {
    return read_json_text<Pattern>(text, read_pattern);
}

template <class T>
std::string error_of(const Result<T>& result) {
    // Returns "(read)" when parsing succeeded, so a starts_with check against an expected error
    // fails visibly without a separate success check.
    return result ? std::string("(read)") : result.error();
}

// A channel pattern object with one default step, a length and what follows.
std::string channel_with(std::string_view rest) {
    // rest is spliced in before the closing brace, so any text passed must begin with a comma; the
    // step carries only the ten members the object form requires.
    return std::string(
               R"({"steps":[{"trigger":true,"accent":false,"probability":1,"reverse":false,"volume":1,)"
               R"("pan":0,"pitch_offset":0,"micro_offset":0,"ratchet_count":1,"mutation":0}],"length":16)") +
           std::string(rest) + "}";
}

// Yields a JSON array holding count copies of the minimal channel, which is how the pattern tests
// feed too few, exactly eight or too many channels.
std::string eight_channels_but(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        out += channel_with("");
    }
    return out + "]";
}

// Sets members to edge values so the round trip proves they are stored as given: a length of 200
// past three steps, every_n_loops at 4294967295 (the u32 maximum), a slice range from -1 to 2, and
// an empty lane under LaneParam::None.
ChannelPattern rich_channel() {
    ChannelPattern p;
    p.steps.resize(3);
    p.steps[0].trigger = true;
    p.steps[1].gate = 50.f;
    p.steps[2].trig_condition = TrigCondition::ratio(1, 4);
    p.length = 200;  // beyond the held steps, kept as it stands
    p.step_rate = StepRate::s32;
    p.param_lanes[LaneParam::Morph] = {0.25f, 0.5f, PLOCK_MIDDLE};  // no lock, a lock at the middle
    p.param_lanes[LaneParam::None] = {};
    p.param_lanes_rnd[LaneParam::Pan] = {true, false, true};
    p.auto_rand_lanes[3] = {true, 0, 0.75f, 0.25f, 0};
    p.auto_rand_lanes[11].every_n_loops = 4294967295u;
    p.param_lane_auto_rand[LaneParam::Filter] = {true, 2, 0.1f, 0.9f, 3};
    p.slice_auto_rand = {true, 8, -1.f, 2.f, 16};
    p.slice_boundaries = {{0.f, 12.5f}, {12.5f, 100.f}};
    return p;
}

// Besides the edge channel, channel 5 has no steps and length 0 and channel 7 the u64 maximum
// length; both styles must read back equal.
TEST(PatternJson, BothStylesRoundTrip) {
    Pattern pattern;
    pattern.channels[2] = rich_channel();
    pattern.channels[5].steps.clear();
    pattern.channels[5].length = 0;
    pattern.channels[7].length = std::numeric_limits<std::uint64_t>::max();
    for (const JsonStyle style : {JsonStyle::Pretty, JsonStyle::Compact}) {
        auto back = pattern_from(text_of(pattern, style, write_pattern));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, pattern);
    }
    const std::string compact = text_of(pattern, JsonStyle::Compact, write_pattern);
    // Channel 0 is default, so its first step starts with trigger false; the check also pins
    // channels as the first member.
    EXPECT_TRUE(compact.starts_with(R"({"channels":[{"steps":[{"trigger":false,)")) << compact.substr(0, 80);
    // Compact style must emit no space or newline at all.
    EXPECT_EQ(compact.find_first_of(" \n"), std::string::npos);
}

TEST(PatternJson, PrettyChannelPatternWritesEveryMemberInOrder) {
    ChannelPattern p;
    p.steps.clear();
    p.param_lanes[LaneParam::Pan] = {0.5f, PLOCK_MIDDLE};
    p.param_lanes[LaneParam::Level] = {std::numeric_limits<float>::quiet_NaN()};  // written as unlocked
    p.slice_boundaries = {{0.f, 100.f}};
    // Members come in a fixed order with two-space indents; Level precedes Pan, and the NaN entry
    // is written as 0.5.
    std::string expected = R"({
  "steps": [],
  "length": 16,
  "step_rate": "s16",
  "param_lanes": {
    "Level": [
      0.5
    ],
    "Pan": [
      0.5,
      0.50002
    ]
  },
  "param_lanes_rnd": {},
  "auto_rand_lanes": [)";
    // All twelve auto_rand_lanes are written in full even when default, with commas only between
    // entries.
    for (int lane = 0; lane < 12; ++lane) {
        if (lane) expected += ',';
        expected += R"(
    {
      "enabled": false,
      "every_n_loops": 1,
      "range_lo": 0.0,
      "range_hi": 1.0,
      "step_stride": 1
    })";
    }
    expected += R"(
  ],
  "param_lane_auto_rand": {},
  "slice_auto_rand": {
    "enabled": false,
    "every_n_loops": 1,
    "range_lo": 0.0,
    "range_hi": 1.0,
    "step_stride": 1
  },
  "slice_boundaries": [
    [
      0.0,
      100.0
    ]
  ]
})";
    EXPECT_EQ(text_of(p, JsonStyle::Pretty, write_channel_pattern), expected);
}

// Three inputs read to the same channel: the object with only steps and length, the nine-slot
// array form cut to its first two, and an object with an unknown member whose nested value is
// skipped.
TEST(PatternJson, ChannelPatternNeedsOnlyStepsAndLength) {
    ChannelPattern expected;
    // A default ChannelPattern with one triggered step, which also shows every omitted member
    // takes its default.
    expected.steps.assign(1, Step{});
    expected.steps[0].trigger = true;
    const std::string array_form =
        R"([[{"trigger":true,"accent":false,"probability":1,"reverse":false,"volume":1,)"
        R"("pan":0,"pitch_offset":0,"micro_offset":0,"ratchet_count":1,"mutation":0}],16])";
    for (const std::string& text :
         {channel_with(""), array_form, channel_with(R"(,"colour":{"x":[1,{}]})")}) {
        auto read = channel_from(text);
        ASSERT_TRUE(read) << text << ": " << read.error();
        EXPECT_EQ(*read, expected) << text;
    }
    // Sizes are kept as the text gives them.
    for (const char* length : {"0", "200", "18446744073709551615"}) {
        auto read = channel_from(R"({"steps":[],"length":)" + std::string(length) + "}");
        ASSERT_TRUE(read) << length << ": " << read.error();
        // std::stoull of the same digits gives the expected value, including 18446744073709551615,
        // the u64 maximum.
        EXPECT_EQ(read->length, std::stoull(length));
        EXPECT_TRUE(read->steps.empty());
    }
}

TEST(PatternJson, StepRateTakesTheSixNamesAndTheirUnitObjects) {
    struct Case {
        const char* value;
        StepRate rate;
    };
    // Five rates come as strings; s4 uses the one-key object form with a null value, which reads
    // the same.
    const Case cases[] = {{R"("s32")", StepRate::s32}, {R"("s16")", StepRate::s16},
                          {R"("s8")", StepRate::s8},   {R"({"s4":null})", StepRate::s4},
                          {R"("s2")", StepRate::s2},   {R"("s1")", StepRate::s1}};
    for (const auto& c : cases) {
        auto read = channel_from(channel_with(std::string(R"(,"step_rate":)") + c.value));
        ASSERT_TRUE(read) << c.value << ": " << read.error();
        EXPECT_EQ(read->step_rate, c.rate) << c.value;
    }
}

TEST(PatternJson, AutoRandLanesFillTwelveLanesFromWhatIsGiven) {
    const std::string config =
        R"({"enabled":true,"every_n_loops":0,"range_lo":0.5,"range_hi":0.25,"step_stride":2})";
    // Matches config, including the reversed range 0.5 to 0.25 and every_n_loops 0, which read as
    // given.
    const AutoRandLaneConfig given{true, 0, 0.5f, 0.25f, 2};
    auto list = [&](int count) {
        std::string out = "[";
        for (int i = 0; i < count; ++i) {
            if (i) out += ',';
            out += config;
        }
        return out + "]";
    };
    // An array shorter than twelve fills its lanes in order and leaves the rest default; a longer
    // one reads without error and the first twelve are kept.
    for (const int count : {0, 3, 12, 15}) {
        auto read = channel_from(channel_with(R"(,"auto_rand_lanes":)" + list(count)));
        ASSERT_TRUE(read) << count << ": " << read.error();
        for (int lane = 0; lane < 12; ++lane) {
            EXPECT_EQ(read->auto_rand_lanes[std::size_t(lane)], lane < count ? given : AutoRandLaneConfig{})
                << count << " entries, lane " << lane;
        }
    }
    // The array form of a configuration, and an invalid entry past the twelfth.
    auto array_form = channel_from(channel_with(R"(,"slice_auto_rand":[true,3,0,1,4])"));
    ASSERT_TRUE(array_form) << array_form.error();
    // Array order is enabled, every_n_loops, range_lo, range_hi, step_stride.
    EXPECT_EQ(array_form->slice_auto_rand, (AutoRandLaneConfig{true, 3, 0.f, 1.f, 4}));
    // Turns the closing bracket of list(13) into a comma and appends an object lacking
    // every_n_loops, so the fourteenth entry is still parsed and its error reported.
    std::string fourteenth = list(13);
    fourteenth.back() = ',';
    fourteenth += R"({"enabled":true}])";
    EXPECT_TRUE(error_of(channel_from(channel_with(R"(,"auto_rand_lanes":)" + fourteenth)))
                    .starts_with("missing field `every_n_loops`"));
}

TEST(PatternJson, LaneMapsAreWrittenInIdentifierOrderAndKeepTheLaterDuplicate) {
    // Pan appears twice and keeps [0.4]; the rnd map has an empty list for Pitch, showing empty
    // vectors are kept.
    auto read = channel_from(channel_with(
        R"(,"param_lanes":{"Pan":[0.1],"Level":[0.2,0.3],"Pan":[0.4]},"param_lanes_rnd":{"Morph":[true],"Pitch":[]})"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->param_lanes,
              (LaneParamMap<std::vector<float>>{{LaneParam::Level, {0.2f, 0.3f}}, {LaneParam::Pan, {0.4f}}}));
    const std::string text = text_of(*read, JsonStyle::Compact, write_channel_pattern);
    // Written back in identifier order: Level before Pan, and Pitch before Morph though Morph came
    // first in the input.
    EXPECT_NE(text.find(R"("param_lanes":{"Level":[0.2,0.3],"Pan":[0.4]},)"
                        R"("param_lanes_rnd":{"Pitch":[],"Morph":[true]},)"),
              std::string::npos)
        << text;
}

TEST(PatternJson, MalformedPatternsFailNamingWhatWasExpected) {
    struct Case {
        std::string text;
        const char* error;  // the error's beginning
    };
    // Only the error's beginning is compared, so cases whose full message ends in a position or a
    // long name list can stay short. Array forms that are too short fail on length, while extra
    // elements fail as trailing characters.
    const Case channel_cases[] = {
        {"{}", "missing field `steps`"},
        {R"({"steps":[]})", "missing field `length`"},
        {R"({"length":16})", "missing field `steps`"},
        {"[[]]", "invalid length 1, expected struct ChannelPattern with 9 elements"},
        {"[]", "invalid length 0, expected struct ChannelPattern with 9 elements"},
        {"5", "invalid type: integer `5`, expected struct ChannelPattern"},
        {channel_with(R"(,"length":16)"), "duplicate field `length`"},
        {R"({"steps":[],"length":-1})", "invalid value: integer `-1`, expected usize"},
        {R"({"steps":[],"length":16.5})", "invalid type: floating point `16.5`, expected usize"},
        {R"({"steps":{},"length":16})", "invalid type: map, expected a sequence"},
        {channel_with(R"(,"step_rate":"S16")"),
         "unknown variant `S16`, expected one of `s32`, `s16`, `s8`, `s4`, `s2`, `s1` at line 1 column "},
        {channel_with(R"(,"step_rate":"s64")"),
         "unknown variant `s64`, expected one of `s32`, `s16`, `s8`, `s4`, `s2`, `s1` at line 1 column "},
        {channel_with(R"(,"step_rate":1)"), "expected value"},
        {channel_with(R"(,"step_rate":null)"), "expected value"},
        {channel_with(R"(,"param_lanes":[])"), "invalid type: sequence, expected a map"},
        {channel_with(R"(,"param_lanes":{"Pan":[null]})"), "invalid type: null, expected f32"},
        {channel_with(R"(,"param_lanes":{"pan":[]})"),
         "unknown variant `pan`, expected one of `None`, `Level`"},
        {channel_with(R"(,"param_lanes_rnd":{"Pan":[1]})"), "invalid type: integer `1`, expected a boolean"},
        {channel_with(R"(,"auto_rand_lanes":{})"), "invalid type: map, expected a sequence"},
        {channel_with(R"(,"slice_auto_rand":null)"),
         "invalid type: null, expected struct AutoRandLaneConfig"},
        {channel_with(R"(,"slice_auto_rand":{"every_n_loops":1,"range_lo":0,"range_hi":1,"enabled":true})"),
         "missing field `step_stride`"},
        {channel_with(R"(,"slice_auto_rand":{"every_n_loops":1,"range_lo":0,"step_stride":1})"),
         "missing field `enabled`"},
        {channel_with(R"(,"slice_auto_rand":[true,1,0,1])"),
         "invalid length 4, expected struct AutoRandLaneConfig with 5 elements"},
        {channel_with(R"(,"slice_auto_rand":[true,1,0,1,1,1])"), "trailing characters"},
        {channel_with(R"(,"slice_auto_rand":[true,4294967296,0,1,1])"),
         "invalid value: integer `4294967296`, expected u32"},
        {channel_with(R"(,"slice_auto_rand":[true,1,0,1,-1])"), "invalid value: integer `-1`, expected u32"},
        {channel_with(R"(,"slice_auto_rand":[1,1,0,1,1])"), "invalid type: integer `1`, expected a boolean"},
        {channel_with(R"(,"param_lane_auto_rand":{"Pan":null})"),
         "invalid type: null, expected struct AutoRandLaneConfig"},
        {channel_with(R"(,"slice_boundaries":[[0,50],[50]])"),
         "invalid length 1, expected a tuple of size 2"},
        {channel_with(R"(,"slice_boundaries":[[0,50,100]])"), "trailing characters"},
        {channel_with(R"(,"slice_boundaries":[[0,null]])"), "invalid type: null, expected f32"},
        {channel_with(R"(,"slice_boundaries":[5])"), "invalid type: integer `5`, expected a tuple of size 2"},
        {channel_with(R"(,"slice_boundaries":{})"), "invalid type: map, expected a sequence"},
    };
    for (const auto& c : channel_cases) {
        const std::string error = error_of(channel_from(c.text));
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << "\n  gave: " << error;
    }

    // A pattern needs exactly eight channels: seven fails on length, nine as trailing characters,
    // and its array form holds the channels array as its single element.
    const Case pattern_cases[] = {
        {R"({"channels":)" + eight_channels_but(7) + "}", "invalid length 7, expected an array of length 8"},
        {R"({"channels":)" + eight_channels_but(9) + "}", "trailing characters"},
        {R"({"channels":{}})", "invalid type: map, expected an array of length 8"},
        {R"({"colour":1})", "missing field `channels`"},
        {R"({"channels":)" + eight_channels_but(8) + R"(,"channels":[]})", "duplicate field `channels`"},
        {"[]", "invalid length 0, expected struct Pattern with 1 element"},
        {cat({"[", eight_channels_but(8), ",1]"}), "trailing characters"},
        {"null", "invalid type: null, expected struct Pattern"},
    };
    for (const auto& c : pattern_cases) {
        const std::string error = error_of(pattern_from(c.text));
        EXPECT_TRUE(error.starts_with(c.error)) << c.text.substr(0, 60) << "\n  gave: " << error;
    }
}

TEST(PatternJson, PatternTakesObjectOrOneElementArrayAndListsAnyLength) {
    // The object form with an unknown name member and the one-element array form must read equal;
    // channel 7's step came from channel_with, so its trigger is true.
    auto object = pattern_from(R"({"channels":)" + eight_channels_but(8) + R"(,"name":"x"})");
    auto array = pattern_from(cat({"[", eight_channels_but(8), "]"}));
    ASSERT_TRUE(object) << object.error();
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(*object, *array);
    EXPECT_TRUE(object->channels[7].steps[0].trigger);

    const std::string one = cat({"[", eight_channels_but(8), "]"});
    // read_pattern_list takes a JSON array of any length, here 0, 1 and 14 patterns, each written
    // in array form.
    for (const int count : {0, 1, 14}) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) {
            if (i) text += ',';
            text += one;
        }
        text += "]";
        auto list = read_json_text<std::vector<Pattern>>(text, read_pattern_list);
        ASSERT_TRUE(list) << count << ": " << list.error();
        EXPECT_EQ(list->size(), std::size_t(count));
    }
    EXPECT_TRUE(error_of(read_json_text<std::vector<Pattern>>("{}", read_pattern_list))
                    .starts_with("invalid type: map, expected a sequence"));
}

}  // namespace
}  // namespace varek
