/*
 * Checks the text helpers the importers share: strict whole-text reading of floats and unsigned
 * integers, numeric_part for values that carry units, line walking with Unicode-aware trimming,
 * removal of quotes and trailing commas, first_numeric_run, and the replacement of ill-formed
 * UTF-8.
 */
#include "patch/import/import_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varek {
namespace {

TEST(ImportText, NumberReadingTakesTheWholeTextAsAFiniteDecimal) {
    struct Case {
        std::string text;
        std::optional<float> number;
    };
    // A sign, a bare leading or trailing point and an exponent are accepted, while any space, hex
    // prefix or decimal comma makes the whole text fail. Underflow such as 1e-400 reads as 0.
    // Overflow beyond float's largest value of about 3.4e38, as in 1e39 and -3.5e38, gives
    // nothing, as do infinities and NaN. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // nearest value 16777216 is expected.
    const Case cases[] = {
        {"440", 440.0f},
        {"+3", 3.0f},
        {"-0.5e1", -5.0f},
        {"1.", 1.0f},
        {".5", 0.5f},
        {"2E+2", 200.0f},
        {"0.1", 0.1f},
        // Rounded once, straight to the nearest 32-bit value.
        {"16777217", 16777216.0f},
        {"1e-50", 0.0f},
        {"1e-400", 0.0f},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"120 BPM", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        // Spellings a number parser would accept, but no usable value.
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"1e39", std::nullopt},
        {"-3.5e38", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_import_number(c.text), c.number) << '"' << c.text << '"';
    }
}

TEST(ImportText, UnsignedReadingAcceptsAPlusAndDigitsThatFit) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> number;
    };
    // Leading zeros and a plus are read, but a minus fails even on zero; 18446744073709551615 is
    // the largest uint64, and one more overflows.
    const Case cases[] = {
        {"0", 0u},
        {"+12", 12u},
        {"007", 7u},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"1.0", std::nullopt},
        {"\xD9\xA3", std::nullopt},  // ARABIC-INDIC DIGIT THREE is numeric, not ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_import_unsigned(c.text), c.number) << '"' << c.text << '"';
    }
}

TEST(ImportText, NumericPartEndsAtTheLastNumericCharacterPointOrMinus) {
    struct Case {
        std::string value;
        std::string part;
    };
    // The part ends after the last character that is numeric, a point or a minus. "Kick 2"
    // therefore keeps everything, "5-" keeps its minus and "Sine" gives an empty part. Whether the
    // part reads as a number is left to the caller.
    const Case cases[] = {
        {"440 Hz", "440"},
        {"-6.0dB", "-6.0"},
        {"2x", "2"},
        {"Sine", ""},
        {"Kick 2", "Kick 2"},
        {"5-", "5-"},
        {"1.2.3;", "1.2.3"},
        {"38.95%", "38.95"},
        // Unicode numbers count as numeric characters: VULGAR FRACTION ONE HALF.
        {"1\xC2\xBD dB", "1\xC2\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numeric_part(c.value), c.part) << '"' << c.value << '"';
    }
}

TEST(ImportText, LinesAreTrimmedOfUnicodeSpaceAndEmptyOnesSkipped) {
    // CRLF breaks, a no-break space, a blank line and a last line without a break.
    const std::string text = "  a = 1\r\n\r\n\xC2\xA0 b\t\n\n c";
    std::vector<std::string> lines;
    for_each_import_line(text, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a = 1", "b", "c"}));
}

TEST(ImportText, QuotesAndCommasComeOffAsEachReadingNeeds) {
    // strip_double_quotes removes every quote at either end but keeps inner ones. unquote removes
    // one pair only when both ends hold a quote, so a lone or one-sided quote stays.
    // trim_trailing_commas removes every comma at the end but keeps the space before them.
    EXPECT_EQ(strip_double_quotes("\"\"a\"b\""), "a\"b");
    EXPECT_EQ(unquote("\"#--#\""), "#--#");
    EXPECT_EQ(unquote("\"\"a\"\""), "\"a\"");
    EXPECT_EQ(unquote("\""), "\"");
    EXPECT_EQ(unquote("a\""), "a\"");
    EXPECT_EQ(trim_trailing_commas("1, 2 ,,"), "1, 2 ");
}

TEST(ImportText, FirstNumericRunIsTheFirstUnbrokenRunOfNumericCharacters) {
    // Only the first run counts, so "of 3" is never reached, and a text without a numeric
    // character gives an empty run.
    EXPECT_EQ(first_numeric_run("channel 12 of 3"), "12");
    EXPECT_EQ(first_numeric_run("patch7"), "7");
    EXPECT_EQ(first_numeric_run("patch"), "");
    EXPECT_EQ(first_numeric_run("ch \xC2\xB2"
                                "5 x"),
              "\xC2\xB2"
              "5");  // SUPERSCRIPT TWO, then 5
}

TEST(ImportText, IllFormedUtf8BecomesReplacementCharacters) {
    std::string storage;
    // Valid text comes back unchanged; a bad byte such as 0xFF becomes U+FFFD, the bytes EF BF BD,
    // in the copy written to storage.
    EXPECT_EQ(valid_import_text("ok", storage), "ok");
    EXPECT_EQ(valid_import_text("a\xFF"
                                "b",
                                storage),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace varek
