// A label cut to its room: whole when it fits, else whole characters and
// "…" within the width.

#include "editor/look/elided_text.h"

#include <gtest/gtest.h>

#include <string>

namespace varek::elided_text_test {
namespace {

// One point per byte: "…" is three.
float bytes_wide(std::string_view text) {
    return float(text.size());
}

TEST(ElidedText, ALabelIsCutInWholeCharactersWithinItsRoom) {
    struct Case {
        const char* text;
        float room;
        const char* shown;
    };
    const Case cases[] = {
        {"Kick", 4.f, "Kick"},
        {"Kick", 100.f, "Kick"},
        {"Long Percussion", 10.f, "Long Pe\xE2\x80\xA6"},
        {"Long Percussion", 8.f, "Long\xE2\x80\xA6"},  // the space before "…" goes
        {"Tr\xC3\xA8s Long", 6.f, "Tr\xE2\x80\xA6"},   // "è" is two bytes: never half of it
        {"Tr\xC3\xA8s Long", 7.f, "Tr\xC3\xA8\xE2\x80\xA6"},
        {"Snare", 2.f, "\xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = elide_to_width(c.text, c.room, bytes_wide);
        EXPECT_EQ(shown, c.shown);
        if (shown.size() > 3) {
            EXPECT_LE(bytes_wide(shown), c.room);
        }
    }
}

}  // namespace
}  // namespace varek::elided_text_test
