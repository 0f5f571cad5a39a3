/*
 * Tests the editor's font atlas from four sides: every baked font holds every character of the
 * editor's glyph ranges and the wide glyphs, those glyphs are painted into the atlas texture,
 * labels and whole frames that use a character without a glyph are caught, and editor_font maps a
 * face and size onto a baked font and a scale. HeadlessAtlas builds the atlas into a fresh ImGui
 * context at a given pixels-per-point ratio. Each test creates one first, so that the ImGui calls
 * that follow have a current context.
 */
#include "framework/gui/editor_fonts.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

#include "framework/gui/glyph_coverage.h"
#include "framework/gui/glyph_labels.h"

namespace varek {
namespace {

// An ImGui context with the editor's atlas and nothing to draw on: what the
// headless test harness runs.
class HeadlessAtlas {
public:
    // The context is made current first, because GetIO and every later ImGui call act on the
    // current context. Clearing IniFilename keeps ImGui from writing a settings file.
    // FontGlobalScale is the inverse of the ratio, so at 2 pixels per point it is 0.5.
    explicit HeadlessAtlas(float pixels_per_point) : context_(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        built = build_editor_font_atlas(*io.Fonts, pixels_per_point);
        io.FontGlobalScale = 1.f / pixels_per_point;
        io.DisplaySize = ImVec2(800, 600);
    }
    ~HeadlessAtlas() { ImGui::DestroyContext(context_); }
    ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }
    // Holds what build_editor_font_atlas returned; tests assert it before they trust the atlas.
    bool built = false;

private:
    ImGuiContext* context_;
};

std::string hex(char32_t c) {
    char buffer[16];
    // Pads to at least four hex digits, so 0xE9 prints as U+00E9 and 0x1F600 as U+1F600; used only
    // in failure messages.
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return buffer;
}

TEST(EditorFonts, EveryFontHoldsEveryListedCharacterAndTheWideGlyphs) {
    for (const float pixels_per_point : {0.7f, 1.f, 2.f}) {
        HeadlessAtlas headless(pixels_per_point);
        ASSERT_TRUE(headless.built);
        const ImFontAtlas& atlas = headless.atlas();
        ASSERT_GT(atlas.Fonts.Size, 1);
        const auto ranges = editor_glyph_ranges();
        for (const ImFont* font : atlas.Fonts) {
            // FontSize divided by pixels per point gives the size in points. A font above 16.5
            // points counts as a title size and may lack the characters from 0x100 to 0x1FFF.
            const bool title_size = font->FontSize / pixels_per_point > 16.5f;
            // The ranges come as pairs of first and last code point and end at a zero entry or at
            // the vector's end; r + 1 < size keeps a trailing unpaired entry from being read.
            for (std::size_t r = 0; r + 1 < ranges.size() && ranges[r] != 0; r += 2) {
                for (char32_t c = ranges[r]; c <= ranges[r + 1]; ++c) {
                    // Title sizes hold Latin-1 text only.
                    if (title_size && c > 0xFF && c < 0x2000) continue;
                    EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr)
                        << hex(c) << " in a font of " << font->FontSize << " px";
                }
            }
            for (const char32_t c : wide_glyph_characters()) {
                // Wide glyphs are looked up under drawn_code_point of the character, the code
                // point the text is drawn with, not under the character itself.
                const ImFontGlyph* glyph = font->FindGlyphNoFallback(ImWchar(drawn_code_point(c)));
                ASSERT_NE(glyph, nullptr) << hex(c);
                EXPECT_TRUE(glyph->Visible) << hex(c);
                // At 13 px, the advance must exceed 5.2 px.
                EXPECT_GT(glyph->AdvanceX, font->FontSize * 0.4f) << hex(c);
                // On the line: not above its top, not far below its bottom.
                EXPECT_GE(glyph->Y0, -1.f) << hex(c);
                EXPECT_LE(glyph->Y1, font->FontSize * 1.3f) << hex(c);
            }
        }
    }
}

TEST(EditorFonts, TheWideGlyphsArePaintedIntoTheAtlas) {
    HeadlessAtlas headless(1.f);
    ImFontAtlas& atlas = headless.atlas();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Alpha-8 data has one byte per pixel, so a pixel is found at y * width + x.
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    const ImFont* font = atlas.Fonts[0];
    for (const char32_t c : wide_glyph_characters()) {
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(ImWchar(drawn_code_point(c)));
        ASSERT_NE(glyph, nullptr);
        // Summed coverage, in whole pixels' worth.
        int covered = 0;
        // The UVs times the texture size give the glyph's box in pixels. Dividing the summed alpha
        // by 255 counts whole covered pixels, so a result above 5 demands visible ink, not an
        // empty box.
        for (int y = int(glyph->V0 * float(height)); y < int(glyph->V1 * float(height)); ++y) {
            for (int x = int(glyph->U0 * float(width)); x < int(glyph->U1 * float(width)); ++x)
                covered += pixels[y * width + x];
        }
        EXPECT_GT(covered / 255, 5) << hex(c);
    }
}

TEST(EditorFonts, LabelsOfTheEditorDrawWithoutTheFallbackGlyph) {
    HeadlessAtlas headless(1.f);
    const std::vector<std::string> labels = {
        "VAReK",       "▶",           "■",       "⏹",        "◀",           "● LIVE", "✏",      "✓", "✂",
        "❌",           "⚠",           "⚡",       "⟳",          "⟺",           "♩",      "⬆",      "⬇", "✖",
        "Ramp Up 📈",   "Ramp Down 📉", "Sine 〰", "Triangle 🔺", "Square ⏹",  "📂 Open", "💾 Save", "📥", "📏",
        "🔁",           "🥐",        "📌",       "🌙",          "🗑",        "🔃",      "📋",      "📄", "🎵",
        "Chain: ABBA", "x4",          "±12 st",  "Ö é ß",      "Σ ω π θ φ α", "→",      "…",      "—", "–",
        "−",           "×",           "≤ ≥",     "°",          "²",           "³",      "·",
    };
    // Each face at 10 points must hold every label's characters; when one is missing, the first
    // missing code point is printed.
    for (const auto face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        const FontChoice choice = editor_font(headless.atlas(), face, 10.f);
        for (const auto& label : labels) {
            const auto missing = missing_glyphs(*choice.font, label);
            EXPECT_TRUE(missing.empty()) << label << ": " << hex(missing.empty() ? 0 : missing[0]);
        }
    }
    const FontChoice regular = editor_font(headless.atlas(), FontFace::Regular, 10.f);
    // Only the one unknown code point is reported; the letters around it are found.
    EXPECT_EQ(missing_glyphs(*regular.font, "a🦄b"), std::vector<char32_t>{U'🦄'});
}

TEST(EditorFonts, AFrameThatDrawsACharacterWithoutAGlyphIsCaught) {
    HeadlessAtlas headless(1.f);
    // Each call runs one whole ImGui frame, from NewFrame to Render, and counts the fallback
    // glyphs in its draw data.
    auto frame = [](const char* text) {
        ImGui::NewFrame();
        ImGui::Begin("labels");
        std::string storage;
        // storage lives until the end of the frame body, so any text drawn_text places in it stays
        // valid while TextUnformatted reads it.
        ImGui::TextUnformatted(drawn_text(text, storage).data());
        ImGui::End();
        ImGui::Render();
        return fallback_glyphs_drawn(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts);
    };
    EXPECT_EQ(frame("📂 Open 〰 ▶"), 0u);
    // Each occurrence counts, so two unknown characters give 2.
    EXPECT_EQ(frame("🦄 and 🦄"), 2u);
}

// Small text is never a larger bake scaled down (its one-pixel strokes would
// vanish): a size is drawn at the face's largest baked size not above it, as
// baked, or at the smallest below them all; only titles past the largest size
// are scaled, up.
TEST(EditorFonts, ASizeIsDrawnFromTheFacesLargestStepNotAboveItAndNeverScaledDown) {
    HeadlessAtlas headless(1.f);
    // step is the baked size expected to be picked and drawn the size actually drawn, with scale
    // equal to drawn over step. For Regular at 40 the largest bake is 34, so the scale is 40/34.
    // For Regular at 5 no bake is smaller, so the 6 px bake draws at 6 unscaled.
    const struct {
        FontFace face;
        float size;
        float step;
        float drawn;
    } cases[] = {
        {FontFace::Regular, 13.f, 13.f, 13.f},   {FontFace::Regular, 10.f, 10.f, 10.f},
        {FontFace::Regular, 7.5f, 7.5f, 7.5f},   {FontFace::Regular, 6.f, 6.f, 6.f},
        {FontFace::Regular, 5.f, 6.f, 6.f},      {FontFace::Regular, 14.f, 13.f, 13.f},
        {FontFace::Regular, 40.f, 34.f, 40.f},   {FontFace::Bold, 11.69f, 11.f, 11.f},
        {FontFace::Oblique, 12.f, 11.5f, 11.5f}, {FontFace::BoldOblique, 34.f, 34.f, 34.f},
        {FontFace::Mono, 6.5f, 6.5f, 6.5f},      {FontFace::Mono, 20.f, 13.f, 20.f},
    };
    for (const auto& c : cases) {
        const FontChoice choice = editor_font(headless.atlas(), c.face, c.size);
        ASSERT_NE(choice.font, nullptr);
        EXPECT_FLOAT_EQ(choice.font->FontSize, c.step) << int(c.face) << " " << c.size;
        EXPECT_FLOAT_EQ(choice.size, c.drawn) << int(c.face) << " " << c.size;
        EXPECT_FLOAT_EQ(choice.scale, c.drawn / c.step) << int(c.face) << " " << c.size;
        // The chosen font must map back to the face it was asked for.
        EXPECT_EQ(editor_font_face(headless.atlas(), choice.font), c.face);
    }
    // The default font is regular at the default size; nonsense sizes get it too.
    EXPECT_EQ(headless.atlas().Fonts[0],
              editor_font(headless.atlas(), FontFace::Regular, DEFAULT_TEXT_SIZE).font);
    // A NaN size matches no step and gets the default font.
    EXPECT_EQ(editor_font(headless.atlas(), FontFace::Regular, std::nanf("")).font,
              headless.atlas().Fonts[0]);
}

}  // namespace
}  // namespace varek
