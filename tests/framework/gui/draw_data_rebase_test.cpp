/*
 * Checks that DrawDataRebaser turns a frame whose commands use vertex offsets into draw data in
 * which every command starts at vertex zero and each list holds at most 65,536 vertices, while the
 * same corners are still drawn in the same order. A headless GUI draws the frame twice: one window
 * adds 30,000 small rectangles with a callback and a clip change among them, and another window
 * gives a small list of its own. The drawn helper replays source and result the way a renderer
 * that honours offsets would, so equal replays mean equal pictures.
 */
#include "framework/gui/draw_data_rebase.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/editor/headless_gui.h"

namespace varek {
namespace {

// One triangle corner as drawn: where, with which colour, under which clip
// rectangle and texture.
struct DrawnCorner {
    float x, y;
    ImU32 colour;
    float clip_right;
    ImTextureID texture;
    friend bool operator==(const DrawnCorner&, const DrawnCorner&) = default;
};

// What a renderer that honours vertex offsets draws, corner by corner, and
// the callbacks in their place in the order.
std::vector<DrawnCorner> drawn(const ImDrawData& data) {
    std::vector<DrawnCorner> corners;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) {
                // A callback draws nothing, so it is recorded as a marker at -1, -1; the marker
                // still pins down its place among the corners, and its clip and texture.
                corners.push_back({-1.f, -1.f, 0, command.ClipRect.z, command.TextureId});
                continue;
            }
            for (unsigned i = 0; i < command.ElemCount; ++i) {
                // Indices are resolved through the command's vertex offset, so a rebased list with
                // zero offsets matches the source only if its indices were rewritten to match.
                const ImDrawVert& vertex =
                    list.VtxBuffer[int(command.VtxOffset + list.IdxBuffer[int(command.IdxOffset + i)])];
                corners.push_back(
                    {vertex.pos.x, vertex.pos.y, vertex.col, command.ClipRect.z, command.TextureId});
            }
        }
    }
    return corners;
}

void do_nothing(const ImDrawList*, const ImDrawCmd*) {}

TEST(DrawDataRebase, ListsPastSixteenBitIndicesDrawTheSameTrianglesFromVertexZero) {
    test::HeadlessGui gui(test::HeadlessGui::Options{ImVec2(1100, 700), {}});
    auto body = [] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1100, 700));
        ImGui::Begin("many", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList* list = ImGui::GetWindowDrawList();
        // 30,000 rectangles of four vertices, two clip rectangles and a
        // callback in between: 120,000 vertices, past two offsets.
        for (int i = 0; i < 30000; ++i) {
            if (i == 10000) list->AddCallback(do_nothing, nullptr);
            if (i == 20000) list->PushClipRect(ImVec2(0, 0), ImVec2(600, 700));
            // Rectangles run 200 to a row, 5 points apart, with rows 4 points apart: rectangle
            // 10,250 lands at 250, 204.
            const float x = float(i % 200) * 5.f, y = float(i / 200) * 4.f;
            list->AddRectFilled(ImVec2(x, y), ImVec2(x + 3.f, y + 3.f),
                                IM_COL32(i % 256, i / 256 % 256, 7, 255));
        }
        list->PopClipRect();
        ImGui::End();
        ImGui::Begin("small");
        ImGui::TextUnformatted("a list of its own");
        ImGui::End();
    };
    gui.frame(body);
    gui.frame(body);  // the small window shows from its second frame
    const ImDrawData& source = *gui.draw_data();
    bool offsets = false;
    for (int l = 0; l < source.CmdListsCount; ++l) {
        for (const ImDrawCmd& command : source.CmdLists[l]->CmdBuffer) offsets |= command.VtxOffset != 0;
    }
    ASSERT_TRUE(offsets) << "the frame never needed a vertex offset";

    DrawDataRebaser rebaser;
    for (int round = 0; round < 2; ++round) {  // the second reuses the first's storage
        const ImDrawData& rebased = rebaser.rebase(source);
        int vertices = 0, indices = 0;
        bool small_list_shared = false;
        for (int l = 0; l < rebased.CmdListsCount; ++l) {
            const ImDrawList& list = *rebased.CmdLists[l];
            vertices += list.VtxBuffer.Size;
            indices += list.IdxBuffer.Size;
            // Every rebased list must stay within reach of 16-bit indices, now that no offset
            // lifts them.
            ASSERT_LE(list.VtxBuffer.Size, 65536);
            for (const ImDrawCmd& command : list.CmdBuffer) {
                EXPECT_EQ(command.VtxOffset, 0u);
                EXPECT_LE(command.IdxOffset + command.ElemCount, unsigned(list.IdxBuffer.Size));
            }
            // The small window's list is looked for by pointer among the source lists, so only
            // sharing it, not copying it, passes.
            for (int s = 0; s < source.CmdListsCount; ++s) small_list_shared |= source.CmdLists[s] == &list;
        }
        EXPECT_TRUE(small_list_shared) << "a list without offsets was copied";
        EXPECT_EQ(rebased.TotalVtxCount, vertices);
        EXPECT_EQ(rebased.TotalIdxCount, indices);
        EXPECT_EQ(rebased.DisplaySize.x, source.DisplaySize.x);
        EXPECT_TRUE(drawn(rebased) == drawn(source));
    }
}

}  // namespace
}  // namespace varek
