#pragma once
// Text drawn texel for pixel. A glyph baked at the size it is drawn at holds
// a minus sign, a hyphen or the stem of a "|" as one row or column of full
// texels; it reaches the screen as such only when each texel lands on one
// pixel. ImGui lays text out in points and puts the pen on whole points,
// which are whole pixels only at whole pixels per point: at a zoom of 80 %
// or 125 % every glyph would sit a fraction of a pixel off, and the texture
// filter would spread a one-pixel stroke over two faint ones. The shell
// moves every such glyph onto the pixel grid after the frame is laid out.
//
// The check finds what the snap cannot mend: text drawn from a bake of
// another size (scaled, so blurred or thinned away) or off the grid.
//
// Threads: the GUI thread (the shell's frame), or any for draw data and an
// atlas nobody changes meanwhile.

#include <cstddef>
#include <string>
#include <vector>

#include <imgui.h>

namespace varek {

// Moves each glyph quad of `draw_data` that is drawn texel for pixel (its
// pixel size at `pixels_per_point` equals its size in texels of `atlas`'s
// texture) by less than half a pixel, so that its texels fall on whole
// pixels. Other quads (scaled text, shapes, pictures) stay.
void snap_glyphs_to_pixels(ImDrawData& draw_data, const ImFontAtlas& atlas, float pixels_per_point);

// A glyph of `atlas` drawn other than texel for pixel on the grid.
struct OffGridGlyph {
    int font = 0;            // its font's index in the atlas
    float drawn_size = 0.f;  // pixels: the font's size times the glyph's scale
    bool scaled = false;     // else only off the grid
    ImWchar character = 0;
    ImVec2 at;  // its top-left corner, points
};

// The glyphs of `atlas`'s fonts in `draw_data` (quads drawn from its texture
// that hold a glyph) that are drawn scaled or off the pixel grid at
// `pixels_per_point`. Glyphs cut by a clip rectangle count by what remains.
std::vector<OffGridGlyph> glyphs_off_grid(const ImDrawData& draw_data, const ImFontAtlas& atlas,
                                          float pixels_per_point);

}  // namespace varek
