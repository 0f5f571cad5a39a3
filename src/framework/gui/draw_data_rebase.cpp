/*
 * Rewrites ImGui draw data so that every command's vertex offset is 0. rebase walks the source
 * lists in order. A list whose commands all start at vertex 0 passes through, and any other is
 * split into one reused part per run of commands that share an offset. The header, list pointers
 * and parts stay owned here until the next rebase.
 */
#include "framework/gui/draw_data_rebase.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace varek {

namespace {

// The most vertices one command reaches from its offset.
constexpr int INDEXED_VERTICES = 1 << (8 * sizeof(ImDrawIdx));

bool counts_from_vertex_zero(const ImDrawList& list) {
    return std::all_of(list.CmdBuffer.begin(), list.CmdBuffer.end(),
                       [](const ImDrawCmd& command) { return command.VtxOffset == 0; });
}

}  // namespace

ImDrawList& DrawDataRebaser::next_part() {
    // Parts are held by unique_ptr, so growing parts_ never moves a list that lists_ already
    // points to. resize(0) keeps each buffer's capacity for the next frame.
    if (parts_used_ == parts_.size()) parts_.push_back(std::make_unique<ImDrawList>(nullptr));
    ImDrawList& part = *parts_[parts_used_++];
    part.CmdBuffer.resize(0);
    part.IdxBuffer.resize(0);
    part.VtxBuffer.resize(0);
    return part;
}

ImDrawData& DrawDataRebaser::rebase(const ImDrawData& source) {
    parts_used_ = 0;
    lists_.clear();
    rebased_ = source;
    rebased_.TotalVtxCount = 0;
    rebased_.TotalIdxCount = 0;
    for (int l = 0; l < source.CmdListsCount; ++l) {
        ImDrawList* list = source.CmdLists[l];
        if (counts_from_vertex_zero(*list)) {
            lists_.push_back(list);
            rebased_.TotalVtxCount += list->VtxBuffer.Size;
            rebased_.TotalIdxCount += list->IdxBuffer.Size;
            continue;
        }
        const ImVector<ImDrawCmd>& commands = list->CmdBuffer;
        for (int first = 0; first < commands.Size;) {
            const unsigned int offset = commands[first].VtxOffset;
            int end = first;
            while (end < commands.Size && commands[end].VtxOffset == offset) ++end;

            ImDrawList& part = next_part();
            // With 16-bit indices, 65,536 vertices from the offset are all a run can reach. For
            // 70,000 vertices, the run at offset 0 copies 65,536 and the run at 65,536 copies
            // 4,464; an offset past the end copies none.
            const int vertices = std::clamp(list->VtxBuffer.Size - int(offset), 0, INDEXED_VERTICES);
            part.VtxBuffer.resize(vertices);
            if (vertices > 0) {
                std::memcpy(part.VtxBuffer.Data, list->VtxBuffer.Data + offset,
                            std::size_t(vertices) * sizeof(ImDrawVert));
            }
            for (int c = first; c < end; ++c) {
                ImDrawCmd command = commands[c];
                // A callback command copies no indices but keeps its place, so it still runs
                // between the same draws.
                const int indices = command.UserCallback == nullptr ? int(command.ElemCount) : 0;
                const int from = part.IdxBuffer.Size;
                part.IdxBuffer.resize(from + indices);
                if (indices > 0) {
                    std::memcpy(part.IdxBuffer.Data + from, list->IdxBuffer.Data + command.IdxOffset,
                                std::size_t(indices) * sizeof(ImDrawIdx));
                }
                command.VtxOffset = 0;
                command.IdxOffset = unsigned(from);
                part.CmdBuffer.push_back(command);
            }
            lists_.push_back(&part);
            rebased_.TotalVtxCount += part.VtxBuffer.Size;
            rebased_.TotalIdxCount += part.IdxBuffer.Size;
            first = end;
        }
    }
    // This is set only after the loop, because pushing onto lists_ may reallocate it.
    rebased_.CmdLists = lists_.data();
    rebased_.CmdListsCount = int(lists_.size());
    return rebased_;
}

}  // namespace varek
