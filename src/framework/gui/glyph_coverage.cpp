#include "framework/gui/glyph_coverage.h"

#include <imgui.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <string>
#include <utility>

#include "framework/gui/glyph_labels.h"

namespace varek {

std::vector<char32_t> missing_glyphs(const ImFont& font, std::string_view text) {
    std::string storage;
    const std::string_view drawn = drawn_text(text, storage);
    std::vector<char32_t> missing;
    const auto* s = reinterpret_cast<const std::uint8_t*>(drawn.data());
    const auto length = static_cast<std::int32_t>(drawn.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // Line breaks are layout, not glyphs.
        if (c == '\n' || c == '\r') continue;
        // Our ImGui holds 16-bit characters: anything above draws the fallback.
        const bool has = c >= 0 && c <= 0xFFFF && font.FindGlyphNoFallback(ImWchar(c)) != nullptr;
        if (!has) missing.push_back(c < 0 ? char32_t(0xFFFD) : char32_t(c));
    }
    return missing;
}

std::size_t fallback_glyphs_drawn(const ImDrawData& draw_data, const ImFontAtlas& atlas) {
    // A glyph is a quad whose first vertex carries the glyph's top-left
    // texture coordinate; each font's fallback glyph has its own place in
    // the atlas (the solid white texel of plain shapes is elsewhere).
    std::vector<std::pair<float, float>> fallbacks;
    for (const ImFont* font : atlas.Fonts) {
        if (font->FallbackGlyph != nullptr && font->FallbackGlyph->Visible)
            fallbacks.emplace_back(font->FallbackGlyph->U0, font->FallbackGlyph->V0);
    }
    std::size_t count = 0;
    for (int l = 0; l < draw_data.CmdListsCount; ++l) {
        const ImDrawList& list = *draw_data.CmdLists[l];
        for (const ImDrawVert& vertex : list.VtxBuffer) {
            const std::pair<float, float> uv(vertex.uv.x, vertex.uv.y);
            if (std::find(fallbacks.begin(), fallbacks.end(), uv) != fallbacks.end()) ++count;
        }
    }
    return count;
}

}  // namespace varek
