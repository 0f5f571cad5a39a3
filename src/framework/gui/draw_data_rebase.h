#pragma once
// Draw data for a renderer that draws every command from vertex 0 of its
// list. ImGui's indices are 16 bits wide here, so a draw list past 65,535
// vertices goes on with commands that count from a vertex offset; OpenGL
// draws those with glDrawElementsBaseVertex (3.2 and later). Where the
// renderer cannot, each run of commands that share an offset becomes a list
// of its own holding the vertices from that offset on, and the renderer sees
// offsets of 0 only. Lists that never needed an offset pass through as they
// are.
//
// Threads: the GUI thread.

#include <imgui.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace varek {

class DrawDataRebaser {
public:
    DrawDataRebaser() = default;
    DrawDataRebaser(const DrawDataRebaser&) = delete;
    DrawDataRebaser& operator=(const DrawDataRebaser&) = delete;

    // `source` with every command's vertex offset 0, drawing the same
    // triangles in the same order. The result points into `source`'s lists
    // and into storage of this object, both valid until the next call.
    ImDrawData& rebase(const ImDrawData& source);

private:
    ImDrawList& next_part();

    ImDrawData rebased_{};
    std::vector<ImDrawList*> lists_;
    // Reused from frame to frame; the first `parts_used_` are this frame's.
    std::vector<std::unique_ptr<ImDrawList>> parts_;
    std::size_t parts_used_ = 0;
};

}  // namespace varek
