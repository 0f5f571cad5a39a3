/*
 * Checks JsonReader through read_json_text, which runs one read callback over a whole text and
 * returns either the value or an error text ending in a line and column. The small lambdas adapt
 * single reader methods to that callback shape. read_list, read_seq, read_map and read_struct take
 * nested callbacks that pull elements or keys through JsonSeq and JsonMap handles. Record reading
 * pairs an object callback with an array callback, so one type accepts either form, while
 * MemberSet tracks which members were seen. Expected error texts fix both the wording and the
 * position reported.
 */
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace varek {
namespace {

// Turns a result into one comparable string: the error text, or "(read)" when the read succeeded,
// so every case can compare with EXPECT_EQ.
template <class T, class Read>
std::string error_of(std::string_view text, Read read) {
    auto r = read_json_text<T>(text, read);
    return r ? std::string("(read)") : r.error();
}

auto read_u8 = [](JsonReader& r, std::uint8_t& v) { return r.read_u8(v); };
auto read_f32 = [](JsonReader& r, float& v) { return r.read_f32(v); };
auto read_bool = [](JsonReader& r, bool& v) { return r.read_bool(v); };
auto read_string = [](JsonReader& r, std::string& v) { return r.read_string(v); };
// Reads an array of floats, using read_f32 for each element.
auto read_f32_list = [](JsonReader& r, std::vector<float>& v) { return read_list(r, v, read_f32); };

TEST(JsonReader, NumbersReadInDoublePrecisionThenRoundedToF32) {
    struct Case {
        const char* text;
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Text is parsed as a double and then narrowed. So 1e39, which a double holds, rounds to float
    // infinity, and 1e-50 underflows to zero, while 1e400 (below) fails as out of double range. A
    // 30-digit integer beyond u64 is still accepted as a number.
    const Case cases[] = {
        {"1", 1.f},
        {"-3", -3.f},
        {"0.1", 0.1f},
        {" 2.5e-3 ", 0.0025f},
        {"1E2", 100.f},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e-50", 0.f},
        {"-0.0", -0.f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"123456789012345678901234567890", static_cast<float>(123456789012345678901234567890.0)}};
    for (const auto& c : cases) {
        auto r = read_json_text<float>(c.text, read_f32);
        ASSERT_TRUE(r) << c.text << ": " << r.error();
        EXPECT_EQ(*r, c.value) << c.text;
        // Checked separately because -0.0 compares equal to 0.0.
        EXPECT_EQ(std::signbit(*r), std::signbit(c.value)) << c.text;
    }
}

TEST(JsonReader, ValueErrorsNameWhatWasFoundAndWhere) {
    struct Case {
        const char* text;
        const char* error;
    };
    // In these cases the column is the count of characters consumed when the error is found: "256"
    // fails at column 3 and "-1" at column 2. A decimal point or exponent makes the value floating
    // point even when it is integral ("1e2" shows as 100.0), and "-0" is floating point too.
    // Sequence and map type errors report column 0.
    const Case u8_cases[] = {
        {"256", "invalid value: integer `256`, expected u8 at line 1 column 3"},
        {"2.0", "invalid type: floating point `2.0`, expected u8 at line 1 column 3"},
        {"1e2", "invalid type: floating point `100.0`, expected u8 at line 1 column 3"},
        {"-1", "invalid value: integer `-1`, expected u8 at line 1 column 2"},
        {"-0", "invalid type: floating point `-0.0`, expected u8 at line 1 column 2"},
        {"null", "invalid type: null, expected u8 at line 1 column 4"},
        {"\"x\"", "invalid type: string \"x\", expected u8 at line 1 column 3"},
        {"[1]", "invalid type: sequence, expected u8 at line 1 column 0"},
        {"{}", "invalid type: map, expected u8 at line 1 column 0"},
        {"01", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"-x", "invalid number at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"}", "expected value at line 1 column 1"},
        {"7 8", "trailing characters at line 1 column 3"},
    };
    for (const auto& c : u8_cases) EXPECT_EQ(error_of<std::uint8_t>(c.text, read_u8), c.error) << c.text;

    // A boolean slot rejects 1 as an integer. "tru" runs out at column 3, while "trux" fails at
    // the x as an unknown identifier.
    EXPECT_EQ(error_of<bool>("1", read_bool),
              "invalid type: integer `1`, expected a boolean at line 1 column 1");
    EXPECT_EQ(error_of<bool>("tru", read_bool), "EOF while parsing a value at line 1 column 3");
    EXPECT_EQ(error_of<bool>("trux", read_bool), "expected ident at line 1 column 4");
    EXPECT_EQ(error_of<float>("null", read_f32), "invalid type: null, expected f32 at line 1 column 4");
    EXPECT_EQ(error_of<float>("1e400", read_f32), "number out of range at line 1 column 5");
    EXPECT_EQ(error_of<std::string>("true", read_string),
              "invalid type: boolean `true`, expected a string at line 1 column 4");
}

TEST(JsonReader, ArraySyntaxErrorsAndLinePositions) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"[\n  1,\n  true\n]", "invalid type: boolean `true`, expected f32 at line 3 column 6"},
        {"[\n  null\n]", "invalid type: null, expected f32 at line 2 column 6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of<std::vector<float>>(c.text, read_f32_list), c.error) << c.text;

    auto ok = read_json_text<std::vector<float>>(" [ 1 , 0.5 ]\n", read_f32_list);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (std::vector<float>{1.f, 0.5f}));
    EXPECT_TRUE(read_json_text<std::vector<float>>("[]", read_f32_list)->empty());
}

TEST(JsonReader, StringsDecodeEscapesAndRejectRawControlCharacters) {
    auto s = read_json_text<std::string>(R"("a\u00e9\n\/\ud83d\ude00\"")", read_string);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(*s, "a\xc3\xa9\n/\xf0\x9f\x98\x80\"");
    EXPECT_EQ(error_of<std::string>("\"a\nb\"", read_string),
              "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0");
    EXPECT_EQ(error_of<std::string>("\"ab", read_string), "EOF while parsing a string at line 1 column 3");
    EXPECT_EQ(error_of<std::string>(R"("\q")", read_string), "invalid escape at line 1 column 3");
}

TEST(JsonReader, IllFormedUtf8ReadsAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string raw;       // between the quotes
        std::string expected;  // what the reader gives
    };
    // Bad bytes become the replacement character EF BF BD instead of an error. A sequence missing
    // its tail gives one replacement for the whole sequence, while an overlong form or an encoded
    // surrogate gives one per byte.
    const Case cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},  // well-formed: unchanged
        {"/samples/\xFF.wav", "/samples/" + fffd + ".wav"},
        {"a\xC3", "a" + fffd},                         // cut short at the end
        {"\xF0\x9F\x98z", fffd + "z"},                 // one for the whole cut-short sequence
        {"\xC0\xAF", fffd + fffd},                     // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},          // an encoded surrogate
        {"\\n\xFF\\u00e9", "\n" + fffd + "\xC3\xA9"},  // among escapes
    };
    for (const Case& c : cases) {
        auto s = read_json_text<std::string>("\"" + c.raw + "\"", read_string);
        ASSERT_TRUE(s) << s.error();
        EXPECT_EQ(*s, c.expected) << c.raw;
    }
}

// Reads arrays nested in arrays, to the bottom.
bool read_nested(JsonReader& r) {
    // Each level opens one array, reads at most one element and recurses into it; an empty array
    // ends the descent.
    return r.read_seq("a sequence", [&](JsonSeq& seq) {
        bool has = false;
        if (!seq.next(has)) return false;
        return !has || read_nested(r);
    });
}

TEST(JsonReader, NestingOf127LevelsReadsAnd128Fail) {
    // For example, nested(3) is "[[[]]]".
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    auto read = [](JsonReader& r, int&) { return read_nested(r); };
    EXPECT_TRUE(read_json_text<int>(nested(127), read));
    // The 128th level fails as its opening bracket is read, at column 128.
    EXPECT_EQ(read_json_text<int>(nested(128), read).error(),
              "recursion limit exceeded at line 1 column 128");

    // A skipped value counts its levels too: the object is level 1.
    auto skip_all = [](JsonReader& r, int&) {
        return r.read_map("a map", [&](JsonMap& map) {
            for (;;) {
                std::string_view key;
                bool has = false;
                if (!map.next_key(key, has)) return false;
                if (!has) return true;
                if (!map.skip_value()) return false;
            }
        });
    };
    // The object counts as level 1, so 126 inner arrays reach level 127 and read. With 127 the
    // failure is at column 5 + 127 = 132, after the five characters of {"x": and the brackets. The
    // skipped y member nests only three levels.
    auto object = [&](int inner) { return "{\"x\":" + nested(inner) + ",\"y\":{\"z\":[1,\"s\",null]}}"; };
    EXPECT_TRUE(read_json_text<int>(object(126), skip_all));
    EXPECT_EQ(read_json_text<int>(object(127), skip_all).error(),
              "recursion limit exceeded at line 1 column 132");
}

// A two-member record: `a` (u8) required, `b` (f32) defaulting to 0.5.
struct Fixture {
    std::uint8_t a = 0;
    float b = 0.5f;
};
// The order of these names gives the indices that find returns and that the object reader switches
// on.
constexpr std::array<std::string_view, 2> FIXTURE_MEMBERS = {"a", "b"};

bool read_fixture(JsonReader& r, Fixture& out) {
    // read_struct takes an object callback and an array callback, and the input text decides which
    // one runs.
    return r.read_struct(
        "struct Fixture",
        [&](JsonMap& map) {
            MemberSet members(FIXTURE_MEMBERS);
            for (;;) {
                std::string_view key;
                bool has = false;
                if (!map.next_key(key, has)) return false;
                if (!has) break;
                // find gives -1 for a name outside FIXTURE_MEMBERS, and that member's value is
                // skipped whatever it contains.
                const int i = members.find(key);
                if (i < 0) {
                    if (!map.skip_value()) return false;
                    continue;
                }
                // take marks the member seen and fails on a second occurrence with "duplicate
                // field"; the colon is consumed only after that check.
                if (!members.take(r, i) || !map.colon()) return false;
                if (!(i == 0 ? r.read_u8(out.a) : r.read_f32(out.b))) return false;
            }
            // Only member 0 (a) is required, so b keeps its 0.5 default when absent.
            return members.require(r, 0);
        },
        [&](JsonSeq& seq) {
            bool has = false;
            if (!seq.next(has)) return false;
            // An empty array reports invalid length 0, and one element leaves b at its default. A
            // third element ends as trailing characters, as the bad cases show.
            if (!has) return r.fail_invalid_length(0, "struct Fixture with 2 elements");
            if (!r.read_u8(out.a) || !seq.next(has)) return false;
            return !has || r.read_f32(out.b);
        });
}

TEST(JsonReader, RecordsReadInEitherFormWithTheirErrorsPlaced) {
    struct Good {
        const char* text;
        int a;
        float b;
    };
    const Good good[] = {
        {R"({"b":1,"a":2})", 2, 1.f}, {R"({"a":1,"x":{"y":[1,{"z":null}],"w":"}"},"b":2})", 1, 2.f},
        {R"({"a":3})", 3, 0.5f},      {"[3]", 3, 0.5f},
        {"[3, 4]", 3, 4.f},           {R"({"\u0061":9})", 9, 0.5f}};
    for (const auto& c : good) {
        auto r = read_json_text<Fixture>(c.text, read_fixture);
        ASSERT_TRUE(r) << c.text << ": " << r.error();
        EXPECT_EQ(r->a, c.a) << c.text;
        EXPECT_EQ(r->b, c.b) << c.text;
    }

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {R"({"b":1})", "missing field `a` at line 1 column 7"},
        {"{\n  \"b\": 1\n}", "missing field `a` at line 3 column 1"},
        {R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
        {"[]", "invalid length 0, expected struct Fixture with 2 elements at line 1 column 2"},
        {"[1,2,3]", "trailing characters at line 1 column 6"},
        {"[1,2,]", "trailing comma at line 1 column 6"},
        {"5", "invalid type: integer `5`, expected struct Fixture at line 1 column 1"},
        {"null", "invalid type: null, expected struct Fixture at line 1 column 4"},
        {R"({"a":1,})", "trailing comma at line 1 column 8"},
        {R"({"a" 1})", "expected `:` at line 1 column 6"},
        {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
        {R"({1:2})", "key must be a string at line 1 column 2"},
        {R"({"a":300})", "invalid value: integer `300`, expected u8 at line 1 column 8"},
        {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
    };
    for (const auto& c : bad) EXPECT_EQ(error_of<Fixture>(c.text, read_fixture), c.error) << c.text;
}

TEST(JsonReader, NumericKeysFillTheirQuotes) {
    // Uses the next_key overload that only reports whether a key follows, leaving read_key_u64 to
    // parse the key as an unsigned number inside its quotes.
    auto read_keys = [](JsonReader& r, std::vector<std::uint64_t>& keys) {
        return r.read_map("a map", [&](JsonMap& map) {
            for (;;) {
                bool has = false;
                if (!map.next_key(has)) return false;
                if (!has) return true;
                std::uint64_t key = 0;
                if (!r.read_key_u64(key) || !map.skip_value()) return false;
                keys.push_back(key);
            }
        });
    };
    auto ok = read_json_text<std::vector<std::uint64_t>>(R"({"16":1,"8":2,"0":3})", read_keys);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(*ok, (std::vector<std::uint64_t>{16, 8, 0}));
    // The number must fill its quotes exactly. A leading space or a letter fails at the opening
    // quote, and a trailing space fails where the closing quote was expected. Negatives, fractions
    // and leading zeros get the usual number errors.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"x":1})", "invalid value: expected key to be a number in quotes at line 1 column 2"},
        {R"({" 8":1})", "invalid value: expected key to be a number in quotes at line 1 column 2"},
        {R"({"8 ":1})", "expected `\"` at line 1 column 4"},
        {R"({"-1":1})", "invalid value: integer `-1`, expected u64 at line 1 column 4"},
        {R"({"1.5":1})", "invalid type: floating point `1.5`, expected u64 at line 1 column 5"},
        {R"({"08":1})", "invalid number at line 1 column 4"},
    };
    for (const auto& [text, error] : bad) {
        EXPECT_EQ(error_of<std::vector<std::uint64_t>>(text, read_keys), error) << text;
    }
}

}  // namespace
}  // namespace varek
