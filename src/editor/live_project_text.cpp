#include "editor/live_project_text.h"

#include <new>

namespace varek {

std::optional<ProjectSnapshot> live_project_snapshot(EditorState& state) {
    auto cache = state.project_text.lock();
    try {
        cache->update(state.project_handles());
        return cache->snapshot();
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
