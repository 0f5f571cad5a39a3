/*
 * Checks the JSON form of Step: the exact compact and pretty text, round trips of random steps,
 * the object form with any member order and unknown members, the positional array form, trig
 * conditions, nesting limits and handling of non-finite floats. DEFAULT_COMPACT holds the full
 * 29-member text of a default step, and most cases edit it with replaced and compare the reader's
 * error, placed with at_column, against an exact message.
 */
#include "models/json/step_json.h"

#include <gtest/gtest.h>

#include <limits>

#include "soundgen/output_format_json.h"
#include "support/model_fixtures.h"

namespace varek::step_json_test {
namespace {

// Member order is fixed; floats carry a .0, unset optionals are null and the none condition is a
// plain string.
const std::string DEFAULT_COMPACT =
    R"({"trigger":false,"accent":false,"probability":1.0,"reverse":false,"volume":1.0,"pan":0.0,)"
    R"("pitch_offset":0.0,"micro_offset":0.0,"ratchet_count":1,"gate":null,"mutation":0.0,"morph":null,)"
    R"("trig_condition":"none","slice_index":0,"sample_start_override":null,"sample_end_override":null,)"
    R"("rnd_trigger":false,"rnd_accent":false,"rnd_probability":false,"rnd_reverse":false,"rnd_volume":false,)"
    R"("rnd_pan":false,"rnd_pitch":false,"rnd_micro":false,"rnd_ratchet":false,"rnd_gate":false,)"
    R"("rnd_mutation":false,"rnd_slice":false,"rnd_morph":false})";

std::string write(const Step& s, JsonStyle style) {
    std::string out;
    JsonWriter w(out, style);
    write_step(w, s);
    return out;
}

Result<Step> read(std::string_view text) {
    return read_json_text<Step>(text, read_step);
}

std::string error_of(std::string_view text) {
    auto r = read(text);
    return r ? std::string("(read)") : r.error();
}

// Edits the first occurrence of from, recording a test failure when from is absent.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

std::string at_column(std::string message, std::size_t column) {
    return message + " at line 1 column " + std::to_string(column);
}

TEST(StepJson, DefaultStepCompactText) {
    EXPECT_EQ(write(Step{}, JsonStyle::Compact), DEFAULT_COMPACT);
    EXPECT_EQ(*read(DEFAULT_COMPACT), Step{});
}

TEST(StepJson, PrettyTextHasOneMemberPerLineAndNestsTheRatio) {
    Step s;
    // Ratio conditions are written as an object whose value is a two-element array, nested one
    // level deeper in pretty style.
    s.trig_condition = TrigCondition::ratio(1, 4);
    const std::string text = write(s, JsonStyle::Pretty);
    EXPECT_TRUE(
        text.starts_with("{\n  \"trigger\": false,\n  \"accent\": false,\n  \"probability\": 1.0,\n"));
    EXPECT_NE(text.find("  \"trig_condition\": {\n"
                        "    \"ratio\": [\n"
                        "      1,\n"
                        "      4\n"
                        "    ]\n"
                        "  },\n"
                        "  \"slice_index\": 0,\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with(",\n  \"rnd_morph\": false\n}"));
    EXPECT_EQ(*read(text), s);
}

TEST(StepJson, EveryFieldRoundTripsInBothStyles) {
    // A fixed seed of 11 makes the 2000 random steps the same on every run.
    test::SeededRandom rng(11);
    for (int i = 0; i < 2000; ++i) {
        const Step s = test::random_step(rng);
        for (const auto style : {JsonStyle::Pretty, JsonStyle::Compact}) {
            const std::string text = write(s, style);
            auto back = read(text);
            ASSERT_TRUE(back) << back.error() << "\n" << text;
            ASSERT_EQ(*back, s) << text;
            // Writing the read-back step again must give identical text, so output does not drift
            // through repeated saves.
            ASSERT_EQ(write(*back, style), text);
        }
    }
}

TEST(StepJson, MembersInAnyOrderAndUnknownMembersReadTheSame) {
    Step s;
    s.trigger = true;
    s.pan = -0.5f;
    s.gate = 50.f;
    // not_ratio writes an array with a comma inside, so the split below must respect nesting.
    s.trig_condition = TrigCondition::not_ratio(3, 8);
    s.rnd_morph = true;
    const std::string text = write(s, JsonStyle::Compact);

    // Members reversed: split the compact text at its top-level commas.
    std::vector<std::string> members;
    int depth = 0;
    std::string current;
    // Strips the outer braces and splits at commas where bracket depth is zero, giving one entry
    // per member.
    for (char c : text.substr(1, text.size() - 2)) {
        if (c == ',' && depth == 0) {
            members.push_back(current);
            current.clear();
            continue;
        }
        depth += (c == '{' || c == '[') - (c == '}' || c == ']');
        current += c;
    }
    members.push_back(current);
    ASSERT_EQ(members.size(), 29u);
    // The unknown leading member nests arrays and objects and holds a brace inside a string, so
    // skipping it must track strings as well as depth.
    std::string reversed = "{\"colour\":{\"r\":[1,2,{\"g\":null}],\"s\":\"}\"}";
    for (auto it = members.rbegin(); it != members.rend(); ++it) reversed += "," + *it;
    reversed += "}";
    EXPECT_EQ(*read(reversed), s);
}

TEST(StepJson, ObjectFormNeedsTenMembersAndDefaultsTheRest) {
    // The ten required members; integers 1 and 0 are accepted for float members, and the other 19
    // members default.
    const std::string minimal =
        R"({"trigger":true,"accent":false,"probability":1,"reverse":false,"volume":0.5,"pan":0,)"
        R"("pitch_offset":0,"micro_offset":0,"ratchet_count":2,"mutation":0})";
    auto s = read(minimal);
    ASSERT_TRUE(s) << s.error();
    Step expected;
    expected.trigger = true;
    expected.volume = 0.5f;
    expected.ratchet_count = 2;
    EXPECT_EQ(*s, expected);

    const std::string without_mutation = replaced(DEFAULT_COMPACT, R"("mutation":0.0,)", "");
    // The missing-member error is placed at the object's closing brace, the last column of the
    // text.
    EXPECT_EQ(error_of(without_mutation), at_column("missing field `mutation`", without_mutation.size()));
    // The first missing member in declared order is named.
    EXPECT_EQ(error_of(replaced(without_mutation, R"("accent":false,)", "")).substr(0, 23),
              "missing field `accent` ");

    std::string pretty = write(Step{}, JsonStyle::Pretty);
    pretty = replaced(pretty, "  \"mutation\": 0.0,\n", "");
    EXPECT_EQ(error_of(pretty), "missing field `mutation` at line 30 column 1");
}

TEST(StepJson, ReaderErrorsNameTheMemberAndThePlace) {
    const std::string twice = replaced(DEFAULT_COMPACT, R"("pan":0.0,)", R"("pan":0.0,"pan":0.5,)");
    // The duplicate is reported at the closing quote of the second pan key, find + 5 characters
    // in.
    EXPECT_EQ(error_of(twice), at_column("duplicate field `pan`", twice.find("\"pan\":0.5") + 5));

    const std::string big = replaced(DEFAULT_COMPACT, R"("ratchet_count":1)", R"("ratchet_count":256)");
    // ratchet_count is a u8, so 256 fails on range and 2.0 on type, each at the number's last
    // digit.
    EXPECT_EQ(error_of(big), at_column("invalid value: integer `256`, expected u8", big.find("256") + 3));

    const std::string fraction = replaced(DEFAULT_COMPACT, R"("ratchet_count":1)", R"("ratchet_count":2.0)");
    EXPECT_EQ(error_of(fraction),
              at_column("invalid type: floating point `2.0`, expected u8", fraction.find("2.0") + 3));

    const std::string null_probability =
        replaced(DEFAULT_COMPACT, R"("probability":1.0)", R"("probability":null)");
    EXPECT_EQ(error_of(null_probability),
              at_column("invalid type: null, expected f32", null_probability.find("null") + 4));

    const std::string flag_as_number = replaced(DEFAULT_COMPACT, R"("rnd_pan":false)", R"("rnd_pan":0)");
    EXPECT_EQ(error_of(flag_as_number), at_column("invalid type: integer `0`, expected a boolean",
                                                  flag_as_number.find("\"rnd_pan\":0") + 11));

    // A string is the wrong type for a step, reported at its closing quote in column 6.
    EXPECT_EQ(error_of("\"step\""), "invalid type: string \"step\", expected struct Step at line 1 column 6");

    // An integer is accepted for an f32 member, and spaces around a member's key and value are
    // skipped; a null gate reads as unset.
    auto integer_probability = read(replaced(DEFAULT_COMPACT, R"("probability":1.0)", R"("probability":1)"));
    ASSERT_TRUE(integer_probability);
    EXPECT_EQ(integer_probability->probability, 1.0f);
    auto null_gate = read(replaced(DEFAULT_COMPACT, R"("gate":null)", R"( "gate" : null )"));
    ASSERT_TRUE(null_gate);
    EXPECT_FALSE(null_gate->gate);
}

TEST(StepJson, ArrayFormNeedsElevenValuesAndAtMost29) {
    // The first eleven values run from trigger to mutation in declared order; gate, the tenth, is
    // null here.
    const std::string eleven = R"([true,false,0.5,false,1,0,0,0,2,null,0])";
    auto s = read(eleven);
    ASSERT_TRUE(s) << s.error();
    Step expected;
    expected.trigger = true;
    expected.probability = 0.5f;
    expected.ratchet_count = 2;
    EXPECT_EQ(*s, expected);

    const std::string ten = R"([true,false,0.5,false,1,0,0,0,2,null])";
    // Ten values fail at the closing bracket; the message names 29 elements even though eleven
    // suffice.
    EXPECT_EQ(error_of(ten),
              at_column("invalid length 10, expected struct Step with 29 elements", ten.size()));
    EXPECT_EQ(error_of("[]"), "invalid length 0, expected struct Step with 29 elements at line 1 column 2");

    // Sixteen values through sample_end_override, then thirteen rnd flags of which only the last,
    // rnd_morph, is true, for 29 in all.
    std::string all = R"([false,false,1.0,false,1.0,0.0,0.0,0.0,1,null,0.0,null,{"ratio":[2,4]},3,null,7.5)";
    for (int i = 0; i < 13; ++i) all += i == 12 ? ",true" : ",false";
    auto full = read(all + "]");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->trig_condition, TrigCondition::ratio(2, 4));
    EXPECT_EQ(full->slice_index, 3);
    EXPECT_EQ(full->sample_end_override, 7.5f);
    EXPECT_TRUE(full->rnd_morph);
    // A 30th element fails where it starts.
    const std::string thirty = all + ",true]";
    EXPECT_EQ(error_of(thirty), at_column("trailing characters", thirty.size() - 4));
}

TEST(StepJson, TrigConditionFormsAndErrors) {
    // Swaps the none condition in DEFAULT_COMPACT for the given form.
    auto with = [](std::string_view condition) {
        return replaced(DEFAULT_COMPACT, R"("trig_condition":"none")",
                        "\"trig_condition\":" + std::string(condition));
    };
    struct Good {
        const char* form;
        TrigCondition condition;
    };
    // Unit variants read from a bare string or from a one-key object with null; tuple variants
    // need the object form with two u8 values, whitespace allowed, so 0 and 255 are the bounds.
    const Good good[] = {
        {R"("first")", TrigCondition::first()},
        {R"("not_first")", TrigCondition::not_first()},
        {R"({"ratio":[2,4]})", TrigCondition::ratio(2, 4)},
        {R"({ "not_ratio" : [ 0 , 255 ] })", TrigCondition::not_ratio(0, 255)},
        {R"({"first":null})", TrigCondition::first()},
        {R"({"none":null})", TrigCondition::none()},
    };
    for (const auto& c : good) {
        auto s = read(with(c.form));
        ASSERT_TRUE(s) << c.form << ": " << s.error();
        EXPECT_EQ(s->trig_condition, c.condition) << c.form;
    }

    const std::string names = "`none`, `ratio`, `not_ratio`, `first`, `not_first`";
    struct Bad {
        const char* form;
        std::string message;
        std::string column_after;  // the error stands right after this text
    };
    // Each failure covers one way off the accepted forms, from a bare tuple name and wrong tuple
    // lengths to a second key in the object and a key that is not a string.
    const Bad bad[] = {
        {R"("ratio")", "invalid type: unit variant, expected tuple variant", R"("ratio")"},
        {R"({"ratio":[1]})", "invalid length 1, expected tuple variant TrigCondition::Ratio with 2 elements",
         "[1]"},
        {R"({"not_ratio":[]})",
         "invalid length 0, expected tuple variant TrigCondition::NotRatio with 2 elements", "[]"},
        {R"({"ratio":[1,2,3]})", "trailing characters", ",3"},
        {R"({"ratio":5})", "invalid type: integer `5`, expected tuple variant TrigCondition::Ratio", ":5"},
        {R"({"ratio":[1,300]})", "invalid value: integer `300`, expected u8", "300"},
        {R"("First")", "unknown variant `First`, expected one of " + names, R"("First")"},
        {R"({"First":null})", "unknown variant `First`, expected one of " + names, R"({"First")"},
        {R"({"first":1})", "invalid type: integer `1`, expected unit", R"("first":1)"},
        {"null", "expected value", R"("trig_condition":n)"},
        {"7", "expected value", R"("trig_condition":7)"},
        {R"({"first":null,"none":null})", "expected value", R"("first":null)"},
        {R"({5:null})", "invalid type: integer `5`, expected variant identifier", "{5"},
    };
    for (const auto& c : bad) {
        const std::string text = with(c.form);
        const auto anchor = text.find(c.column_after);
        ASSERT_NE(anchor, std::string::npos) << c.form;
        EXPECT_EQ(error_of(text), at_column(c.message, anchor + c.column_after.size())) << c.form;
    }
}

TEST(StepJson, NestingBeyond127LevelsFailsEvenInSkippedMembers) {
    auto with_member = [](int levels) {
        // An unknown member x holding levels of nested empty arrays, followed by the members of a
        // default step.
        return "{\"x\":" + std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']') +
               "," + DEFAULT_COMPACT.substr(1);
    };
    // The step object is the first level.
    EXPECT_TRUE(read(with_member(126)));
    // Column 132 is the 127th opening bracket after the 5 characters of {"x":, the first to pass
    // 127 levels with the step object counted.
    EXPECT_EQ(error_of(with_member(127)), "recursion limit exceeded at line 1 column 132");
}

TEST(StepJson, StepListsAndOtherEnumerations) {
    auto read_list_of_steps = [](JsonReader& r, std::vector<Step>& v) { return read_steps(r, v); };
    EXPECT_TRUE(read_json_text<std::vector<Step>>("[]", read_list_of_steps)->empty());
    auto two = read_json_text<std::vector<Step>>("[" + DEFAULT_COMPACT + "," + DEFAULT_COMPACT + "]",
                                                 read_list_of_steps);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ(read_json_text<std::vector<Step>>("{}", read_list_of_steps).error(),
              "invalid type: map, expected a sequence at line 1 column 0");

    auto format = [](JsonReader& r, std::uint8_t& i) { return read_output_format(r, i); };
    // read_output_format gives each variant its place in the listed order, so Mp3_44100_192 is 1
    // and Pcm44100, here in object form, is 2.
    EXPECT_EQ(*read_json_text<std::uint8_t>("\"Mp3_44100_192\"", format), 1);
    EXPECT_EQ(*read_json_text<std::uint8_t>("{\"Pcm44100\":null}", format), 2);
    EXPECT_EQ(read_json_text<std::uint8_t>("\"pcm44100\"", format).error(),
              "unknown variant `pcm44100`, expected one of `Mp3_44100_128`, `Mp3_44100_192`, `Pcm44100` "
              "at line 1 column 10");
}

TEST(StepJson, NonFiniteNumbersNeverMakeTheTextUnreadable) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Step s;
    s.probability = nan;
    s.volume = inf;
    s.pan = -inf;
    s.mutation = nan;
    s.gate = inf;
    s.morph = nan;
    // Written and read back, NaN in required floats comes back as probability 1.0 and mutation
    // 0.0, infinities as the largest finite float with their sign, and the non-finite optionals
    // gate and morph as unset.
    for (const auto style : {JsonStyle::Pretty, JsonStyle::Compact}) {
        auto back = read(write(s, style));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->probability, 1.0f);
        EXPECT_EQ(back->volume, std::numeric_limits<float>::max());
        EXPECT_EQ(back->pan, -std::numeric_limits<float>::max());
        EXPECT_EQ(back->mutation, 0.0f);
        EXPECT_FALSE(back->gate);
        EXPECT_FALSE(back->morph);
    }
    // An infinity read from a file is saved as the largest finite value.
    auto huge = read(replaced(DEFAULT_COMPACT, R"("volume":1.0)", R"("volume":1e39)"));
    ASSERT_TRUE(huge);
    // 1e39 is beyond the f32 range, so reading gives infinity.
    EXPECT_EQ(huge->volume, inf);
    EXPECT_NE(write(*huge, JsonStyle::Compact).find(R"("volume":3.4028235e+38)"), std::string::npos);
}

}  // namespace
}  // namespace varek::step_json_test
