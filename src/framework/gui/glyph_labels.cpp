#include "framework/gui/glyph_labels.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace varek {

namespace {

// Sorted: looked up by binary search.
constexpr char32_t WIDE_GLYPHS[] = {
    0x1F319,  // 🌙 crescent moon
    0x1F3B5,  // 🎵 musical note
    0x1F4BE,  // 💾 floppy disk
    0x1F4C2,  // 📂 open folder
    0x1F4C4,  // 📄 page
    0x1F4C8,  // 📈 chart rising
    0x1F4C9,  // 📉 chart falling
    0x1F4CB,  // 📋 clipboard
    0x1F4CC,  // 📌 pushpin
    0x1F4CF,  // 📏 ruler
    0x1F4E5,  // 📥 inbox tray
    0x1F501,  // 🔁 repeat
    0x1F503,  // 🔃 clockwise arrows
    0x1F53A,  // 🔺 red triangle
    0x1F5D1,  // 🗑 waste basket
    0x1F950,  // 🥐 croissant
};
static_assert(std::is_sorted(std::begin(WIDE_GLYPHS), std::end(WIDE_GLYPHS)));

constexpr GlyphSubstitute LOOK_ALIKES[] = {
    {0x3030, 0x223F},  // 〰 wavy dash -> ∿ sine wave
};

// Zero-width characters that only ask for emoji or text presentation; our
// glyphs have one presentation, so they are dropped.
bool is_presentation_selector(char32_t c) {
    return c == 0xFE0E || c == 0xFE0F;
}

bool needs_translation(std::string_view text) {
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Lead bytes of four-byte sequences (wide characters), and of the
        // three-byte blocks holding the look-alikes and the selectors.
        if (byte >= 0xF0 || byte == 0xE3 || byte == 0xEF) return true;
    }
    return false;
}

void append_utf8(std::string& out, char32_t c) {
    std::uint8_t bytes[4];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// Appends the drawn form of `text`; false when it equals the text.
bool translate(std::string_view text, std::string& out) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    bool changed = false;
    std::int32_t i = 0;
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c >= 0 && is_presentation_selector(char32_t(c))) {
            changed = true;
            continue;
        }
        const char32_t drawn = c < 0 ? 0 : drawn_code_point(char32_t(c));
        if (c < 0 || drawn == char32_t(c)) {
            out.append(text.substr(std::size_t(start), std::size_t(i - start)));
        } else {
            append_utf8(out, drawn);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

std::span<const char32_t> wide_glyph_characters() {
    return WIDE_GLYPHS;
}

std::span<const GlyphSubstitute> glyph_look_alikes() {
    return LOOK_ALIKES;
}

char32_t drawn_code_point(char32_t c) {
    if (c > 0xFFFF) {
        const auto* end = std::end(WIDE_GLYPHS);
        const auto* found = std::lower_bound(std::begin(WIDE_GLYPHS), end, c);
        if (found != end && *found == c) return WIDE_GLYPH_FIRST + char32_t(found - std::begin(WIDE_GLYPHS));
        return c;
    }
    for (const auto& substitute : LOOK_ALIKES) {
        if (substitute.original == c) return substitute.drawn;
    }
    return c;
}

std::string_view drawn_text(std::string_view text, std::string& storage) {
    if (!needs_translation(text)) return text;
    storage.clear();
    if (!translate(text, storage)) return text;
    return storage;
}

std::string_view drawn_label(std::string_view label, std::string& storage) {
    // ImGui shows a label up to its first "##"; the id is the whole label,
    // or what follows "###".
    const std::size_t id_marker = label.find("###");
    const std::size_t shown_end = std::min(label.find("##"), label.size());
    const std::string_view shown = label.substr(0, shown_end);
    if (!needs_translation(shown)) return label;
    storage.clear();
    if (!translate(shown, storage)) return label;
    if (id_marker != std::string_view::npos) {
        storage.append(label.substr(id_marker));
    } else {
        storage.append("###");
        storage.append(label);
    }
    return storage;
}

}  // namespace varek
