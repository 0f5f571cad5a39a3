#pragma once
// The editor's font atlas: DejaVu Sans (regular, bold, oblique, bold
// oblique) and DejaVu Sans Mono, each baked at a ladder of text sizes, with
// Symbola merged in for the symbols the DejaVu fonts lack and the wide
// characters of glyph_labels.h rasterised into their private-use code
// points. One builder serves the window shell and the headless test
// harness: it needs no GL.
//
// Sizes are points. Each font is baked at size × pixels per point (the zoom
// times the host's scale) and the shell sets io.FontGlobalScale to the
// inverse, so text measures the same at every zoom and stays sharp.

#include <cstdint>
#include <span>

struct ImFont;
struct ImFontAtlas;

namespace varek {

enum class FontFace : std::uint8_t { Regular, Bold, Oblique, BoldOblique, Mono };

// Regular and bold are baked at 7, 9, 11, 13, 16, 22 and 34 points,
// oblique at 9, 11, 13, 16 and 34, bold oblique at 13 and 34, mono at 7, 9,
// 11 and 13. A text of another size is drawn from the face's smallest baked
// size at least as large, scaled down (or its largest, scaled up).
// The size of ImGui's default font (Regular): what a label without a size
// of its own is drawn at.
inline constexpr float DEFAULT_TEXT_SIZE = 13.f;

// The baked font to draw `face` at `size` points with: pass `font` and
// `size` to ImDrawList::AddText, or push `font` and set the window's font
// scale to `scale` for widgets.
struct FontChoice {
    ImFont* font = nullptr;
    float size = DEFAULT_TEXT_SIZE;  // points
    float scale = 1.f;               // size / the baked step (SetWindowFontScale)
};

// Builder's thread (GUI thread, or a test's). Clears `atlas` and fills it:
// the default font (Regular at DEFAULT_TEXT_SIZE) first, then every other
// face and size; builds it (alpha texture in atlas->TexPixelsAlpha8).
// `pixels_per_point` > 0. False when FreeType refused a font (the atlas then
// holds ImGui's own font only).
bool build_editor_font_atlas(ImFontAtlas& atlas, float pixels_per_point);

// Any thread, for an atlas made by build_editor_font_atlas.
FontChoice editor_font(const ImFontAtlas& atlas, FontFace face, float size);

// The characters of the basic plane every font holds (besides the wide
// glyphs): pairs of inclusive ranges, ending with 0, as ImGui takes them.
std::span<const std::uint16_t> editor_glyph_ranges();

}  // namespace varek
