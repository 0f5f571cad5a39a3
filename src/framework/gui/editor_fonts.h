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
// inverse, so text measures the same at every zoom and stays sharp: each
// glyph is drawn texel for pixel, and the shell puts it on whole pixels
// (glyph_grid.h).

#include <cstdint>
#include <span>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace varek {

enum class FontFace : std::uint8_t { Regular, Bold, Oblique, BoldOblique, Mono };

// Each face is baked at the sizes the editor draws it at (editor_fonts.cpp
// lists them), from 6 to 34 points. A text of another size is drawn at the
// face's largest baked size below it, as baked: small text scaled down from a
// larger bake would lose its one-pixel strokes (a minus sign, the stem of a
// "|"). Past the largest size a title is scaled up.

// The size of ImGui's default font (Regular): what a label without a size
// of its own is drawn at.
inline constexpr float DEFAULT_TEXT_SIZE = 13.f;

// The baked font to draw `face` at `size` points with: pass `font` and
// `size` to ImDrawList::AddText, or push `font` and set the window's font
// scale to `scale` for widgets.
struct FontChoice {
    ImFont* font = nullptr;
    float size = DEFAULT_TEXT_SIZE;  // points: the size drawn (the baked step, mostly)
    float scale = 1.f;               // size / the baked step (SetWindowFontScale)
};

// Builder's thread (GUI thread, or a test's). Clears `atlas` and fills it:
// the default font (Regular at DEFAULT_TEXT_SIZE) first, then every other
// face and size; builds it (alpha texture in atlas->TexPixelsAlpha8).
// `pixels_per_point` > 0. False when FreeType refused a font (the atlas then
// holds ImGui's own font only).
bool build_editor_font_atlas(ImFontAtlas& atlas, float pixels_per_point);

// Any thread, for an atlas made by build_editor_font_atlas. In any other
// atlas (the headless tests' ImGui font) its first font, scaled to `size`.
FontChoice editor_font(const ImFontAtlas& atlas, FontFace face, float size);

// Any thread. The face of `font`, one of the atlas's fonts; Regular for
// anything else. Text that keeps the current face at another size takes it.
FontFace editor_font_face(const ImFontAtlas& atlas, const ImFont* font);

// Any thread. The font at `index` of an atlas made by build_editor_font_atlas,
// for messages: its face and size ("Regular 13 pt").
std::string editor_font_name(int index);

// The characters of the basic plane every font holds (besides the wide
// glyphs): pairs of inclusive ranges, ending with 0, as ImGui takes them.
std::span<const std::uint16_t> editor_glyph_ranges();

}  // namespace varek
