/*
 * Checks JsonWriter, which appends JSON text to a caller's string as begin, key, value and end
 * calls arrive, and the free function append_json_string. write_sample issues one fixed call
 * sequence, so the pretty and compact tests compare the same document in two layouts. Inside an
 * object, each value follows a key() call or comes through a member_ call that writes both.
 */
#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace varek {
namespace {

// One small document with every kind of value and both empty containers.
void write_sample(JsonWriter& w) {
    w.begin_object();
    w.member_bool("on", true);
    w.member_u64("count", 42);
    w.key("list");
    w.begin_array();
    w.write_f32(1.f);
    // An absent optional float is written as null.
    w.write_optional_f32(std::nullopt);
    w.begin_object();
    w.key("ratio");
    w.begin_array();
    w.write_u64(1);
    w.write_u64(4);
    w.end_array();
    w.end_object();
    w.end_array();
    w.key("empty_object");
    w.begin_object();
    w.end_object();
    w.key("empty_array");
    w.begin_array();
    w.end_array();
    w.member_string("name", "a\"b");
    w.end_object();
}

TEST(JsonWriter, PrettyStyleIndentsTwoSpacesOneElementPerLine) {
    std::string out;
    JsonWriter w(out, JsonStyle::Pretty);
    write_sample(w);
    // Empty containers stay on one line as {} and []. A whole float keeps its .0 while u64 values
    // have none, and the last element of each container takes no comma.
    EXPECT_EQ(out,
              "{\n"
              "  \"on\": true,\n"
              "  \"count\": 42,\n"
              "  \"list\": [\n"
              "    1.0,\n"
              "    null,\n"
              "    {\n"
              "      \"ratio\": [\n"
              "        1,\n"
              "        4\n"
              "      ]\n"
              "    }\n"
              "  ],\n"
              "  \"empty_object\": {},\n"
              "  \"empty_array\": [],\n"
              "  \"name\": \"a\\\"b\"\n"
              "}");
}

TEST(JsonWriter, CompactStyleHasNoWhiteSpace) {
    std::string out;
    JsonWriter w(out, JsonStyle::Compact);
    write_sample(w);
    EXPECT_EQ(out,
              R"({"on":true,"count":42,"list":[1.0,null,{"ratio":[1,4]}],"empty_object":{},"empty_array":[],)"
              R"("name":"a\"b"})");
}

TEST(JsonWriter, StringsEscapeQuotesBackslashesAndControlCharacters) {
    std::string out;
    append_json_string(out, "q\" s\\ \b\t\n\f\r \x01\x1f\x7f /\xc3\xa9");
    EXPECT_EQ(out, "\"q\\\" s\\\\ \\b\\t\\n\\f\\r \\u0001\\u001f\x7f /\xc3\xa9\"");

    // Keys too, whether written as literals or as run-time text.
    std::string keys;
    JsonWriter w(keys, JsonStyle::Compact);
    const std::string runtime = "tab\there, quote\" and more";
    w.begin_object();
    w.member_bool("lit\"eral", true);
    w.member_bool(runtime, false);
    w.member_bool(std::string_view("plain_and_long_enough"), true);
    w.end_object();
    EXPECT_EQ(keys, R"({"lit\"eral":true,"tab\there, quote\" and more":false,"plain_and_long_enough":true})");
}

TEST(JsonWriter, RequiredNumbersAreNeverNull) {
    std::string out;
    JsonWriter w(out, JsonStyle::Compact);
    w.begin_array();
    // A required float replaces NaN with its fallback and infinities with plus or minus the
    // largest float. write_f32 and write_optional_f32 write null for any value that is not finite.
    w.write_required_f32(std::numeric_limits<float>::quiet_NaN(), 1.f);
    w.write_required_f32(-std::numeric_limits<float>::infinity(), 1.f);
    w.write_f32(std::numeric_limits<float>::infinity());
    w.write_optional_f32(std::numeric_limits<float>::quiet_NaN());
    w.end_array();
    EXPECT_EQ(out, "[1.0,-3.4028235e+38,null,null]");
}

}  // namespace
}  // namespace varek
