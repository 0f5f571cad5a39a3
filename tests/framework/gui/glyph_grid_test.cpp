#include "framework/gui/glyph_grid.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <vector>

namespace varek::glyph_grid_test {
namespace {

// An ImGui context with ImGui's own font baked for `pixels_per_point` as the
// shell bakes the editor's (its pixel size times the inverse global scale),
// and one frame's draw data.
class GlyphFrame {
public:
    explicit GlyphFrame(float pixels_per_point) : context_(ImGui::CreateContext()), ppp_(pixels_per_point) {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        io.FontGlobalScale = 1.f / pixels_per_point;
        io.DisplaySize = ImVec2(400.f, 300.f);
        io.DisplayFramebufferScale = ImVec2(pixels_per_point, pixels_per_point);
    }
    ~GlyphFrame() { ImGui::DestroyContext(context_); }

    // "-|Q" at `at` (points), at the font's own pixel size or `size` points.
    ImDrawData& draw(ImVec2 at, float size = 0.f) {
        ImGui::NewFrame();
        ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        const float drawn = size > 0.f ? size : font->FontSize / ppp_;
        ImGui::GetForegroundDrawList()->AddText(font, drawn, at, IM_COL32_WHITE, "-|Q");
        ImGui::Render();
        return *ImGui::GetDrawData();
    }
    const ImFontAtlas& atlas() const { return *ImGui::GetIO().Fonts; }
    std::vector<OffGridGlyph> off_grid(const ImDrawData& data) const {
        return glyphs_off_grid(data, *ImGui::GetIO().Fonts, ppp_);
    }

private:
    ImGuiContext* context_;
    float ppp_;
};

bool on_whole_pixels(const ImDrawData& data, float ppp) {
    for (int l = 0; l < data.CmdListsCount; ++l) {
        for (const ImDrawVert& v : data.CmdLists[l]->VtxBuffer) {
            if (std::fabs(v.pos.x * ppp - std::round(v.pos.x * ppp)) > 1e-3f ||
                std::fabs(v.pos.y * ppp - std::round(v.pos.y * ppp)) > 1e-3f)
                return false;
        }
    }
    return true;
}

// At 80 % a whole point is 0.8 pixels: text laid out on whole points sits
// off the pixel grid until snapped, each glyph by less than half a pixel.
TEST(GlyphGrid, TextDrawnAsBakedLandsOnWholePixelsOnceSnapped) {
    constexpr float PPP = 0.8f;
    GlyphFrame frame(PPP);
    ImDrawData& data = frame.draw(ImVec2(11.f, 7.f));
    const std::vector<OffGridGlyph> before = frame.off_grid(data);
    ASSERT_EQ(before.size(), 3u);
    for (const OffGridGlyph& glyph : before) EXPECT_FALSE(glyph.scaled);
    EXPECT_EQ(before[0].character, ImWchar('-'));
    std::vector<ImVec2> corners;
    for (const ImDrawVert& v : data.CmdLists[0]->VtxBuffer) corners.push_back(v.pos);

    snap_glyphs_to_pixels(data, frame.atlas(), PPP);
    EXPECT_TRUE(frame.off_grid(data).empty());
    EXPECT_TRUE(on_whole_pixels(data, PPP));
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const ImVec2 moved = data.CmdLists[0]->VtxBuffer[int(i)].pos;
        EXPECT_LE(std::fabs(moved.x - corners[i].x) * PPP, 0.5f);
        EXPECT_LE(std::fabs(moved.y - corners[i].y) * PPP, 0.5f);
    }
}

// Text at a size the font was not baked at is scaled: the snap leaves it,
// and the check names it with the size it was drawn at.
TEST(GlyphGrid, TextScaledFromAnotherBakeIsFoundAndLeftAsItIs) {
    constexpr float PPP = 1.f;
    GlyphFrame frame(PPP);
    ImDrawData& data = frame.draw(ImVec2(10.f, 10.f), 9.f);
    std::vector<ImVec2> corners;
    for (const ImDrawVert& v : data.CmdLists[0]->VtxBuffer) corners.push_back(v.pos);
    snap_glyphs_to_pixels(data, frame.atlas(), PPP);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(data.CmdLists[0]->VtxBuffer[int(i)].pos.x, corners[i].x);
        EXPECT_EQ(data.CmdLists[0]->VtxBuffer[int(i)].pos.y, corners[i].y);
    }
    const std::vector<OffGridGlyph> found = frame.off_grid(data);
    ASSERT_EQ(found.size(), 3u);
    for (const OffGridGlyph& glyph : found) {
        EXPECT_TRUE(glyph.scaled);
        EXPECT_EQ(glyph.font, 0);
        EXPECT_NEAR(glyph.drawn_size, 9.f, 0.2f);
    }
}

}  // namespace
}  // namespace varek::glyph_grid_test
