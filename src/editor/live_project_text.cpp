#include "editor/live_project_text.h"

#include <memory>
#include <new>
#include <utility>

namespace varek {
namespace {

// The routing as kept with the steps: the copy of the last step while it
// is still the same, so an unchanged routing costs no copy.
std::shared_ptr<const DrawConfig> kept_routing(EditorState& state) {
    auto routing = state.draw_config.lock();
    if (routing.abandoned()) return nullptr;
    if (!state.undo_draw_config || !(*state.undo_draw_config == *routing))
        state.undo_draw_config = std::make_shared<const DrawConfig>(*routing);
    return state.undo_draw_config;
}

}  // namespace

std::optional<ProjectSnapshot> live_project_snapshot(EditorState& state) {
    auto cache = state.project_text.lock();
    try {
        cache->update(state.project_handles());
        return cache->snapshot();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<UndoSnapshot> live_undo_snapshot(EditorState& state) {
    std::optional<ProjectSnapshot> project = live_project_snapshot(state);
    if (!project) return std::nullopt;
    try {
        return UndoSnapshot(std::move(*project), kept_routing(state));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

Result<std::string> live_project_text(EditorState& state) {
    auto cache = state.project_text.lock();
    try {
        cache->update(state.project_handles());
        return cache->text();
    } catch (const std::bad_alloc&) {
        return Result<std::string>::failure("not enough memory to write the project");
    }
}

}  // namespace varek
