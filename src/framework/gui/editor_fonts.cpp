#include "framework/gui/editor_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/gui/embedded_fonts.h"
#include "framework/gui/glyph_labels.h"
#include "framework/log.h"

namespace varek {

namespace {

static_assert(sizeof(ImWchar) == sizeof(std::uint16_t), "the atlas is built for 16-bit ImWchar");

// Text: Latin-1 and Latin Extended-A, Greek; symbols: punctuation, currency,
// arrows, the operators and the marks the labels use (Symbola fills what
// DejaVu lacks). A label character outside these draws the fallback glyph,
// which the label walk test reports: add it here. Pairs of inclusive ranges.
constexpr auto TEXT_RANGES = std::to_array<ImWchar>({
    0x0020, 0x007E, 0x00A0, 0x017F,  // Latin
    0x0391, 0x03A1, 0x03A3, 0x03C9,  // Greek
});
constexpr auto TITLE_TEXT_RANGES = std::to_array<ImWchar>({0x0020, 0x007E, 0x00A0, 0x00FF});
constexpr auto SYMBOL_RANGES = std::to_array<ImWchar>({
    0x2010, 0x2027, 0x2030, 0x203A,                  // punctuation, bullets, ellipsis
    0x20AC, 0x20AC, 0x2122, 0x2122,                  // € ™
    0x2190, 0x2199, 0x21BA, 0x21BB,                  // arrows, circle arrows
    0x2211, 0x221E, 0x223F, 0x223F,                  // ∑ − ∓ ∕ ∗ ∘ ∙ √ ∞, ∿
    0x2248, 0x2248, 0x2260, 0x2260, 0x2264, 0x2265,  // ≈ ≠ ≤ ≥
    0x2302, 0x2302, 0x230A, 0x230B, 0x23E9, 0x23FA,  // ⌂ ⌊ ⌋, media controls ⏩ .. ⏺
    0x25A0, 0x25A1, 0x25AA, 0x25AB, 0x25B2, 0x25B6,  // ■ □ ▪ ▫ ▲ △ ▴ ▵ ▶
    0x25BC, 0x25C0, 0x25CB, 0x25CB, 0x25CF, 0x25CF,  // ▼ ▽ ▾ ▿ ◀ ○ ●
    0x2669, 0x266A, 0x26A0, 0x26A1,                  // ♩ ♪ ⚠ ⚡
    0x2702, 0x2702, 0x2705, 0x2705, 0x270F, 0x270F,  // ✂ ✅ ✏
    0x2713, 0x2718, 0x274C, 0x274C, 0x2795, 0x2797,  // ✓ ✔ ✕ ✖ ✗ ✘ ❌ ➕ ➖ ➗
    0x27F3, 0x27F3, 0x27FA, 0x27FA, 0x2B05, 0x2B07,  // ⟳ ⟺ ⬅ ⬆ ⬇
    0xFFFD, 0xFFFD,                                  // the fallback glyph
});

// `text` then `symbols`, ending with the 0 that ImGui's range lists end with.
template <std::size_t N, std::size_t M>
constexpr std::array<ImWchar, N + M + 1> join_ranges(const std::array<ImWchar, N>& text,
                                                     const std::array<ImWchar, M>& symbols) {
    std::array<ImWchar, N + M + 1> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = text[i];
    for (std::size_t i = 0; i < M; ++i) out[N + i] = symbols[i];
    return out;
}
constexpr auto GLYPH_RANGES = join_ranges(TEXT_RANGES, SYMBOL_RANGES);
// Large sizes are for titles and a few marks.
constexpr auto TITLE_GLYPH_RANGES = join_ranges(TITLE_TEXT_RANGES, SYMBOL_RANGES);
// Sizes above this are title sizes.
constexpr float LARGEST_TEXT_STEP = 16.f;

struct BakedFont {
    FontFace face;
    float step;
};

constexpr EmbeddedFont face_file(FontFace face) {
    switch (face) {
        case FontFace::Regular:
            return EmbeddedFont::Sans;
        case FontFace::Bold:
            return EmbeddedFont::SansBold;
        case FontFace::Oblique:
            return EmbeddedFont::SansOblique;
        case FontFace::BoldOblique:
            return EmbeddedFont::SansBoldOblique;
        case FontFace::Mono:
            return EmbeddedFont::Mono;
    }
    return EmbeddedFont::Sans;
}

// What the atlas bakes, in order; the first is ImGui's default font. Each
// face at the sizes the editor draws it at: small text is never drawn from
// a larger bake scaled down (its one-pixel strokes would go), so a size the
// editor starts to use gets its line here. The styles beyond regular and
// bold are for a few labels only.
constexpr BakedFont BAKED_FONTS[] = {
    {FontFace::Regular, DEFAULT_TEXT_SIZE},
    {FontFace::Regular, 6.f},
    {FontFace::Regular, 6.5f},
    {FontFace::Regular, 7.f},
    {FontFace::Regular, 7.5f},
    {FontFace::Regular, 8.f},
    {FontFace::Regular, 8.5f},
    {FontFace::Regular, 9.f},
    {FontFace::Regular, 9.5f},
    {FontFace::Regular, 10.f},
    {FontFace::Regular, 11.f},
    {FontFace::Regular, 12.f},
    {FontFace::Regular, 16.f},
    {FontFace::Regular, 34.f},
    {FontFace::Bold, 9.f},
    {FontFace::Bold, 10.f},
    {FontFace::Bold, 11.f},
    {FontFace::Bold, 12.f},
    {FontFace::Bold, 13.f},
    {FontFace::Bold, 14.f},
    {FontFace::Bold, 15.f},
    {FontFace::Bold, 16.f},
    {FontFace::Bold, 22.f},
    {FontFace::Oblique, 11.5f},
    {FontFace::Oblique, 13.f},
    {FontFace::BoldOblique, 13.f},
    {FontFace::BoldOblique, 14.f},
    {FontFace::BoldOblique, 34.f},
    {FontFace::Mono, 6.f},
    {FontFace::Mono, 6.5f},
    {FontFace::Mono, 7.f},
    {FontFace::Mono, 7.5f},
    {FontFace::Mono, 8.f},
    {FontFace::Mono, 9.f},
    {FontFace::Mono, 11.f},
    {FontFace::Mono, 13.f},
};

// FreeType's view of Symbola for the wide glyphs, sized as ImGui's FreeType
// builder sizes its fonts (the line's real height in pixels).
class WideGlyphRasterizer {
public:
    WideGlyphRasterizer() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        const auto data = embedded_font(EmbeddedFont::Symbols);
        if (FT_New_Memory_Face(library_, data.data(), FT_Long(data.size()), 0, &face_) != 0) face_ = nullptr;
    }
    ~WideGlyphRasterizer() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    WideGlyphRasterizer(const WideGlyphRasterizer&) = delete;
    WideGlyphRasterizer& operator=(const WideGlyphRasterizer&) = delete;

    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;  // from the pen position, y up
        float advance = 0.f;
        std::vector<std::uint8_t> pixels;  // width × height coverage
    };

    bool ready() const { return face_ != nullptr; }

    bool render(char32_t c, float pixel_height, Bitmap& out) {
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
        request.height = FT_Long(std::lround(pixel_height * 64.f));
        if (FT_Request_Size(face_, &request) != 0) return false;
        const FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
        if (index == 0) return false;
        if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT) != 0) return false;
        if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        out.width = int(bitmap.width);
        out.height = int(bitmap.rows);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.advance = float(slot->advance.x) / 64.f;
        out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0);
        for (int y = 0; y < out.height; ++y) {
            const std::uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            std::memcpy(out.pixels.data() + std::size_t(y) * std::size_t(out.width), row,
                        std::size_t(out.width));
        }
        return true;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

struct PendingWideGlyph {
    ImFont* font;
    ImWchar code;
    int rect;
    WideGlyphRasterizer::Bitmap bitmap;
};

// Adds a source reading the embedded bytes in place. ImGui copies data it
// does not own, so the source is handed over as owned (no copy) and marked
// not owned right after, so that ImGui never frees it either.
ImFont* add_source(ImFontAtlas& atlas, EmbeddedFont file, const ImFontConfig& config) {
    const auto data = embedded_font(file);
    ImFontConfig source = config;
    source.FontData = const_cast<std::uint8_t*>(data.data());
    source.FontDataSize = int(data.size());
    source.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFont(&source);
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

// Light hinting puts horizontal strokes on whole pixel rows but leaves their
// weight as drawn: below about 11 pixels a stroke of DejaVu is thinner than a
// pixel, and a minus sign or the stem of a "|" lands as one or two faint
// rows or columns. Their coverage is raised there, fully at 8 pixels and
// below, not at all from 11 on (ImGui's multiply, clipped at full).
constexpr float THIN_STROKE_PIXELS = 11.f;
constexpr float THIN_STROKE_FULL_PIXELS = 8.f;
constexpr float THIN_STROKE_GAIN = 1.5f;

float thin_stroke_gain(float pixel_size) {
    const float t = std::clamp(
        (THIN_STROKE_PIXELS - pixel_size) / (THIN_STROKE_PIXELS - THIN_STROKE_FULL_PIXELS), 0.f, 1.f);
    return 1.f + (THIN_STROKE_GAIN - 1.f) * t;
}

ImFont* add_font(ImFontAtlas& atlas, FontFace face, float step, float pixel_size) {
    ImFontConfig config;
    config.SizePixels = pixel_size;
    config.GlyphRanges = step > LARGEST_TEXT_STEP ? TITLE_GLYPH_RANGES.data() : GLYPH_RANGES.data();
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    config.RasterizerMultiply = thin_stroke_gain(pixel_size);
    ImFont* font = add_source(atlas, face_file(face), config);
    if (font == nullptr) return nullptr;
    // Symbola fills only the code points the face lacks. Its glyphs take the
    // face's style where FreeType can imitate it.
    ImFontConfig symbols = config;
    symbols.MergeMode = true;
    if (face == FontFace::Bold || face == FontFace::BoldOblique)
        symbols.FontBuilderFlags |= ImGuiFreeTypeBuilderFlags_Bold;
    if (face == FontFace::Oblique || face == FontFace::BoldOblique)
        symbols.FontBuilderFlags |= ImGuiFreeTypeBuilderFlags_Oblique;
    add_source(atlas, EmbeddedFont::Symbols, symbols);
    return font;
}

}  // namespace

std::span<const std::uint16_t> editor_glyph_ranges() {
    return GLYPH_RANGES;
}

bool build_editor_font_atlas(ImFontAtlas& atlas, float pixels_per_point) {
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = 0;
    // Glyphs are drawn at whole pixels of the baked size, so no padding
    // beyond one texel for the bilinear filter.
    atlas.TexGlyphPadding = 1;
    const float scale = pixels_per_point > 0.f && std::isfinite(pixels_per_point) ? pixels_per_point : 1.f;

    WideGlyphRasterizer rasterizer;
    std::vector<PendingWideGlyph> wide;
    for (const BakedFont baked : BAKED_FONTS) {
        const float pixel_size = baked.step * scale;
        ImFont* font = add_font(atlas, baked.face, baked.step, pixel_size);
        if (font == nullptr || !rasterizer.ready()) continue;
        for (const char32_t c : wide_glyph_characters()) {
            PendingWideGlyph glyph{font, ImWchar(drawn_code_point(c)), -1, {}};
            if (!rasterizer.render(c, pixel_size, glyph.bitmap)) continue;
            glyph.rect = atlas.AddCustomRectFontGlyph(font, glyph.code, std::max(glyph.bitmap.width, 1),
                                                      std::max(glyph.bitmap.height, 1), glyph.bitmap.advance);
            wide.push_back(std::move(glyph));
        }
    }
    if (!atlas.Build()) {
        log_message(LogLevel::Error,
                    "the editor's fonts could not be built; falling back to ImGui's own font");
        atlas.Clear();
        atlas.FontBuilderIO = nullptr;
        atlas.AddFontDefault();
        atlas.Build();
        return false;
    }

    // The wide glyphs' pixels, and their place on the line: ImGui puts a
    // custom glyph's top at the line's top, FreeType measures from the
    // baseline, which lies one ascent below.
    for (const auto& glyph : wide) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(glyph.rect);
        const auto& bitmap = glyph.bitmap;
        for (int y = 0; y < bitmap.height; ++y) {
            std::memcpy(atlas.TexPixelsAlpha8 + std::ptrdiff_t(rect->Y + y) * atlas.TexWidth + rect->X,
                        bitmap.pixels.data() + std::size_t(y) * std::size_t(bitmap.width),
                        std::size_t(bitmap.width));
        }
        for (ImFontGlyph& g : glyph.font->Glyphs) {
            if (g.Codepoint != glyph.code) continue;
            g.X0 = float(bitmap.left);
            g.X1 = g.X0 + float(rect->Width);
            g.Y0 = std::round(glyph.font->Ascent) - float(bitmap.top);
            g.Y1 = g.Y0 + float(rect->Height);
        }
    }
    return true;
}

std::string editor_font_name(int index) {
    if (index < 0 || index >= int(std::size(BAKED_FONTS))) return "font " + std::to_string(index);
    constexpr const char* FACE_NAMES[] = {"Regular", "Bold", "Oblique", "Bold Oblique", "Mono"};
    const BakedFont baked = BAKED_FONTS[index];
    char size[16];
    std::snprintf(size, sizeof size, "%g", double(baked.step));
    return std::string(FACE_NAMES[int(baked.face)]) + " " + size + " pt";
}

FontChoice editor_font(const ImFontAtlas& atlas, FontFace face, float size) {
    if (!(size > 0.f) || !std::isfinite(size)) size = DEFAULT_TEXT_SIZE;
    FontChoice choice;
    choice.size = size;
    if (atlas.Fonts.Size != int(std::size(BAKED_FONTS))) {
        // A fallback atlas: ImGui's one font for everything.
        choice.font = atlas.Fonts.Size > 0 ? atlas.Fonts[0] : nullptr;
        choice.scale = size / DEFAULT_TEXT_SIZE;
        return choice;
    }
    // The largest step of the face not above `size`, drawn as baked: a bake
    // scaled down loses its one-pixel strokes. Below the smallest step, the
    // smallest; above the largest, the largest scaled up (titles).
    int below = -1;
    int above = -1;
    for (int i = 0; i < int(std::size(BAKED_FONTS)); ++i) {
        if (BAKED_FONTS[i].face != face) continue;
        const float step = BAKED_FONTS[i].step;
        if (step <= size) {
            if (below < 0 || step > BAKED_FONTS[below].step) below = i;
        } else if (above < 0 || step < BAKED_FONTS[above].step) {
            above = i;
        }
    }
    const int chosen = below >= 0 ? below : above;
    const float step = BAKED_FONTS[chosen].step;
    choice.font = atlas.Fonts[chosen];
    choice.size = step;
    choice.scale = 1.f;
    if (above < 0 && size > step) {
        choice.size = size;
        choice.scale = size / step;
    }
    return choice;
}

FontFace editor_font_face(const ImFontAtlas& atlas, const ImFont* font) {
    if (atlas.Fonts.Size != int(std::size(BAKED_FONTS))) return FontFace::Regular;
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
        if (atlas.Fonts[i] == font) return BAKED_FONTS[i].face;
    }
    return FontFace::Regular;
}

}  // namespace varek
