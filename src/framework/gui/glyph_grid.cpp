#include "framework/gui/glyph_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace varek {
namespace {

// A quad as ImGui writes one glyph: top-left, top-right, bottom-right,
// bottom-left, its texture coordinates following the corners.
bool is_textured_rect(const ImDrawVert* v) {
    return v[0].pos.y == v[1].pos.y && v[1].pos.x == v[2].pos.x && v[2].pos.y == v[3].pos.y &&
           v[3].pos.x == v[0].pos.x && v[0].uv.y == v[1].uv.y && v[1].uv.x == v[2].uv.x &&
           v[2].uv.y == v[3].uv.y && v[3].uv.x == v[0].uv.x && v[0].uv.x != v[1].uv.x &&
           v[0].uv.y != v[3].uv.y;
}

// Texels of `texture_size` against pixels at `pixels_per_point`, across and down.
struct QuadScale {
    float pixels_x, texels_x, pixels_y, texels_y;
};

QuadScale quad_scale(const ImDrawVert* v, ImVec2 texture_size, float pixels_per_point) {
    return {(v[1].pos.x - v[0].pos.x) * pixels_per_point, (v[1].uv.x - v[0].uv.x) * texture_size.x,
            (v[3].pos.y - v[0].pos.y) * pixels_per_point, (v[3].uv.y - v[0].uv.y) * texture_size.y};
}

// Within this many pixels a glyph counts as texel for pixel, and on the grid.
constexpr float SAME_PIXEL = 0.02f;

bool texel_for_pixel(const QuadScale& s) {
    return s.pixels_x > 0.f && s.pixels_y > 0.f && std::fabs(s.pixels_x - s.texels_x) < SAME_PIXEL &&
           std::fabs(s.pixels_y - s.texels_y) < SAME_PIXEL;
}

// Where texel 0 of the texture falls, in pixels, for the glyph at `v`: one
// number per axis for every texel of a glyph drawn texel for pixel, also of
// one cut by a clip rectangle (ImGui cuts its texture coordinates alike).
ImVec2 texture_origin(const ImDrawVert* v, ImVec2 display_pos, ImVec2 texture_size, float pixels_per_point) {
    return ImVec2((v[0].pos.x - display_pos.x) * pixels_per_point - v[0].uv.x * texture_size.x,
                  (v[0].pos.y - display_pos.y) * pixels_per_point - v[0].uv.y * texture_size.y);
}

}  // namespace

void snap_glyphs_to_pixels(ImDrawData& draw_data, const ImFontAtlas& atlas, float pixels_per_point) {
    const ImVec2 texture_size(float(atlas.TexWidth), float(atlas.TexHeight));
    if (!(pixels_per_point > 0.f) || !(texture_size.x > 0.f) || !(texture_size.y > 0.f)) return;
    // Shapes take their colour from one white texel: most vertices are passed
    // over at a glance.
    const ImVec2 white = atlas.TexUvWhitePixel;
    for (int l = 0; l < draw_data.CmdListsCount; ++l) {
        ImVector<ImDrawVert>& vertices = draw_data.CmdLists[l]->VtxBuffer;
        ImDrawVert* v = vertices.Data;
        const int count = vertices.Size;
        for (int i = 0; i + 4 <= count;) {
            if ((v[i].uv.x == white.x && v[i].uv.y == white.y) || !is_textured_rect(v + i) ||
                !texel_for_pixel(quad_scale(v + i, texture_size, pixels_per_point))) {
                ++i;
                continue;
            }
            const ImVec2 origin = texture_origin(v + i, draw_data.DisplayPos, texture_size, pixels_per_point);
            const float dx = (std::round(origin.x) - origin.x) / pixels_per_point;
            const float dy = (std::round(origin.y) - origin.y) / pixels_per_point;
            for (int k = 0; k < 4; ++k) {
                v[i + k].pos.x += dx;
                v[i + k].pos.y += dy;
            }
            i += 4;
        }
    }
}

std::vector<OffGridGlyph> glyphs_off_grid(const ImDrawData& draw_data, const ImFontAtlas& atlas,
                                          float pixels_per_point) {
    std::vector<OffGridGlyph> found;
    if (!(pixels_per_point > 0.f) || atlas.TexWidth <= 0 || atlas.TexHeight <= 0) return found;
    const ImVec2 texture_size(float(atlas.TexWidth), float(atlas.TexHeight));
    for (int l = 0; l < draw_data.CmdListsCount; ++l) {
        const ImDrawList& list = *draw_data.CmdLists[l];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr || command.TextureId != atlas.TexID) continue;
            // A glyph's two triangles, as ImGui writes them: a, a+1, a+2 and
            // a, a+2, a+3 of its four corners.
            const ImDrawIdx* index = list.IdxBuffer.Data + command.IdxOffset;
            for (unsigned int k = 0; k + 6 <= command.ElemCount; k += 6) {
                const ImDrawIdx* t = index + k;
                if (t[1] != t[0] + 1 || t[2] != t[0] + 2 || t[3] != t[0] || t[4] != t[0] + 2 ||
                    t[5] != t[0] + 3)
                    continue;
                const ImDrawVert* v = list.VtxBuffer.Data + command.VtxOffset + t[0];
                if (!is_textured_rect(v)) continue;
                const QuadScale scale = quad_scale(v, texture_size, pixels_per_point);
                const ImVec2 origin = texture_origin(v, draw_data.DisplayPos, texture_size, pixels_per_point);
                const bool scaled = !texel_for_pixel(scale);
                const bool off_grid = std::fabs(origin.x - std::round(origin.x)) > SAME_PIXEL ||
                                      std::fabs(origin.y - std::round(origin.y)) > SAME_PIXEL;
                if (!scaled && !off_grid) continue;
                // Which glyph: the one whose place in the texture holds the
                // quad's middle (a quad that is no glyph, none).
                const ImVec2 middle((v[0].uv.x + v[2].uv.x) * 0.5f, (v[0].uv.y + v[2].uv.y) * 0.5f);
                for (int f = 0; f < atlas.Fonts.Size; ++f) {
                    const ImFont& font = *atlas.Fonts[f];
                    const auto glyph =
                        std::find_if(font.Glyphs.begin(), font.Glyphs.end(), [&](const ImFontGlyph& g) {
                            return g.Visible && g.U0 <= middle.x && middle.x <= g.U1 && g.V0 <= middle.y &&
                                   middle.y <= g.V1;
                        });
                    if (glyph == font.Glyphs.end()) continue;
                    found.push_back({f, font.FontSize * scale.pixels_y / scale.texels_y, scaled,
                                     ImWchar(glyph->Codepoint), v[0].pos});
                    break;
                }
            }
        }
    }
    return found;
}

}  // namespace varek
