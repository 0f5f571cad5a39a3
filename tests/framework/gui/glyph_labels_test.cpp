#include "framework/gui/glyph_labels.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace varek {
namespace {

// The code point `character` is drawn from, as UTF-8.
std::string wide(char32_t character) {
    const char32_t drawn = drawn_code_point(character);
    EXPECT_GE(drawn, WIDE_GLYPH_FIRST) << std::hex << unsigned(character);
    EXPECT_LT(drawn, 0xF900u);
    char bytes[5];
    return ImTextCharToUtf8(bytes, unsigned(drawn));
}

TEST(GlyphLabels, WideCharactersAreDrawnFromPrivateUseGlyphsAndIdsStayOnTheOriginal) {
    const struct {
        std::string label;
        std::string drawn;
    } cases[] = {
        // Nothing to translate: the label itself.
        {"Play", "Play"},
        {"Ch 1##channel", "Ch 1##channel"},
        {"▶", "▶"},
        // The shown part translated, the whole original as the id.
        {"📂 Open", wide(U'📂') + " Open###📂 Open"},
        {"💾##save", wide(U'💾') + "###💾##save"},
        // A label with an id of its own keeps it.
        {"🔁 Loop###loop", wide(U'🔁') + " Loop###loop"},
        // Only the shown part counts: a wide character in the id alone
        // changes nothing.
        {"Save##💾", "Save##💾"},
        // Look-alikes, and the presentation selectors that have no glyph.
        {"Sine 〰", "Sine ∿###Sine 〰"},
        {"🗑️ Clear", wide(U'🗑') + " Clear###🗑️ Clear"},
    };
    for (const auto& c : cases) {
        std::string storage;
        const std::string_view drawn = drawn_label(c.label, storage);
        EXPECT_EQ(drawn, c.drawn) << c.label;
        if (c.drawn == c.label) {
            EXPECT_EQ(drawn.data(), c.label.data()) << "copied without need: " << c.label;
        }
    }
}

TEST(GlyphLabels, PlainTextIsTranslatedWithoutAnIdAndUnknownWideCharactersStay) {
    std::string storage;
    EXPECT_EQ(drawn_text("📈 Ramp Up 📈", storage), wide(U'📈') + " Ramp Up " + wide(U'📈'));
    // A wide character without a glyph stays; it draws the fallback glyph,
    // which the label walk finds.
    EXPECT_EQ(drawn_text("🦄", storage), "🦄");
    EXPECT_EQ(drawn_code_point(U'🦄'), U'🦄');
    // Broken UTF-8 passes through untouched.
    EXPECT_EQ(drawn_text("a\xF0\x9F", storage), "a\xF0\x9F");
}

TEST(GlyphLabels, EveryWideGlyphHasItsOwnCodePointInTheBasicPlane) {
    std::vector<char32_t> seen;
    for (const char32_t c : wide_glyph_characters()) {
        const char32_t drawn = drawn_code_point(c);
        EXPECT_LE(drawn, 0xFFFFu);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), drawn), 0) << std::hex << unsigned(c);
        seen.push_back(drawn);
    }
    EXPECT_FALSE(seen.empty());
}

}  // namespace
}  // namespace varek
