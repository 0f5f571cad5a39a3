#pragma once
// The pointer's way in one frame of a drag: ImGui sees the pointer once per
// frame, so a fast drag finds it cells away from where the last frame left
// it. A stroke acts on every cell the straight way between the two crosses,
// not only on the one it ends over.

#include <imgui.h>

#include <optional>

namespace varek {

// Any thread. Where the way from `from` to `to` last lies inside the box
// `min`..`max` (edges included): `to` itself when the way ends inside, else
// the point where it leaves the box. None when the way misses the box or an
// end is no position (ImGui's -FLT_MAX, or not a number). An axis of the box
// may be unbounded (-FLT_MAX..FLT_MAX): a column or a row.
std::optional<ImVec2> way_exit(ImVec2 from, ImVec2 to, ImVec2 min, ImVec2 max);

}  // namespace varek
