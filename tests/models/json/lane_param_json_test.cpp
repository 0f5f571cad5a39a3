/*
 * Checks the JSON form of lane parameter maps: keys must spell a LaneParam name exactly, a
 * repeated key keeps its later value, other key forms fail with placed errors naming every valid
 * name, and writing lists keys in identifier order in either style.
 */
#include "models/json/lane_param_json.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

// Adapters giving read_lane_param_map and read_json_text the reader and writer signatures they
// take for float values.
auto read_f32 = [](JsonReader& r, float& v) { return r.read_f32(v); };
auto write_f32 = [](JsonWriter& w, float v) { w.write_f32(v); };
auto read_map = [](JsonReader& r, LaneParamMap<float>& m) { return read_lane_param_map(r, m, read_f32); };

TEST(LaneParamJson, KeysReadByExactName) {
    // Pan appears twice, so the later 2 wins; keys arrive in any order and still compare equal to
    // the expected map as a whole.
    auto m = read_json_text<LaneParamMap<float>>(
        R"({"Morph": 1, "Level": 0.5, "None": 0, "Pan": 1, "Pan": 2})", read_map);
    ASSERT_TRUE(m) << m.error();
    const LaneParamMap<float> expected = {
        {LaneParam::None, 0.f}, {LaneParam::Level, 0.5f}, {LaneParam::Pan, 2.f}, {LaneParam::Morph, 1.f}};
    EXPECT_EQ(*m, expected);
    EXPECT_TRUE(read_json_text<LaneParamMap<float>>("{}", read_map)->empty());
}

TEST(LaneParamJson, UnknownOrNonStringTargetsFail) {
    std::string all;
    // Builds the list in the error's own form, each name in backticks and joined by commas, such
    // as `None`, `Level`.
    for (auto name : lane_param_name_list()) all += (all.empty() ? "`" : ", `") + std::string(name) + "`";
    EXPECT_EQ(read_json_text<LaneParamMap<float>>(R"({"level":1})", read_map).error(),
              "unknown variant `level`, expected one of " + all + " at line 1 column 8");
    EXPECT_EQ(read_json_text<LaneParamMap<float>>(R"({" Level":1})", read_map).error(),
              "unknown variant ` Level`, expected one of " + all + " at line 1 column 9");
    EXPECT_EQ(read_json_text<LaneParamMap<float>>("[]", read_map).error(),
              "invalid type: sequence, expected a map at line 1 column 0");
    auto read_one = [](JsonReader& r, LaneParam& p) { return read_lane_param(r, p); };
    EXPECT_EQ(read_json_text<LaneParam>(" 5", read_one).error(),
              "invalid type: integer `5`, expected variant identifier at line 1 column 2");
    EXPECT_EQ(read_json_text<LaneParam>(" ", read_one).error(),
              "EOF while parsing a value at line 1 column 1");
    EXPECT_EQ(*read_json_text<LaneParam>("\"Noise2SampleLength\"", read_one), LaneParam::Noise2SampleLength);
}

TEST(LaneParamJson, MapsAreWrittenInIdentifierOrder) {
    LaneParamMap<float> m;
    m[LaneParam::Morph] = 3.f;
    m[LaneParam::Level] = 1.f;
    m[LaneParam::Pan] = 2.f;
    std::string compact;
    JsonWriter cw(compact, JsonStyle::Compact);
    write_lane_param_map(cw, m, write_f32);
    // Morph was inserted first yet comes last: the order follows the identifiers, not insertion,
    // and whole floats keep a .0.
    EXPECT_EQ(compact, R"({"Level":1.0,"Pan":2.0,"Morph":3.0})");

    std::string pretty;
    JsonWriter pw(pretty, JsonStyle::Pretty);
    write_lane_param_map(pw, m, write_f32);
    EXPECT_EQ(pretty, "{\n  \"Level\": 1.0,\n  \"Pan\": 2.0,\n  \"Morph\": 3.0\n}");
    EXPECT_EQ(*read_json_text<LaneParamMap<float>>(pretty, read_map), m);

    std::string empty;
    JsonWriter ew(empty, JsonStyle::Pretty);
    write_lane_param_map(ew, LaneParamMap<float>{}, write_f32);
    EXPECT_EQ(empty, "{}");
}

}  // namespace
}  // namespace varek
