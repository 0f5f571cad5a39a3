/*
 * Reads the slot paths under their mutex before and after load_project_file, and for each slot
 * whose path changed tries load_sample_slot with the new one; a cleared path or a failed load
 * writes the earlier path back.
 */
#include "editor/undo/restore_project.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "project/project.h"

namespace varek {
namespace {

using SlotPaths = std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT>;

// Returns a copy, so later comparisons run without holding the mutex.
SlotPaths live_paths(SamplePaths& paths) {
    std::lock_guard lock(paths.mutex);
    return paths.paths;
}

void restore_slice_markers(EditorState& state, const VarekSaveFile& file) {
    auto markers = state.slice_markers->lock();
    if (markers.abandoned()) return;
    // Slots beyond the file's list keep their current markers; extra file entries are ignored.
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT && slot < file.slice_markers.size(); ++slot) {
        markers->slots[slot] = file.slice_markers[slot];
    }
}

}  // namespace

void restore_project(EditorState& state, ParamSetter& setter, const VarekSaveFile& file,
                     const SampleFileDecoder& decode) {
    SamplePaths& paths = *state.params->sample_paths;
    const SlotPaths before = live_paths(paths);
    ProjectHandles project = state.project_handles();
    load_project_file(project, setter, file);
    restore_slice_markers(state, file);

    const SlotPaths after = live_paths(paths);
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        // An unchanged slot decodes nothing, so an undo of a parameter alone touches no sample.
        if (after[slot] == before[slot]) continue;
        if (after[slot] && load_sample_slot(state, slot, *after[slot], decode)) continue;
        // The engine keeps what it had: so does the path.
        std::lock_guard lock(paths.mutex);
        paths.paths[slot] = before[slot];
    }
}

}  // namespace varek
