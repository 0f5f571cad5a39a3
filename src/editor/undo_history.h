#pragma once
// The editor's undo and redo lists: whole project texts, oldest first, each
// kept as its compressed parts (project/project_snapshot.h), which steps
// share where the project did not change. Kept by the editor state behind
// one mutex for the instance's whole life, so a closed and reopened window
// undoes what it did before. What goes in and comes out is the undo logic's
// (editor/undo).

#include <cstddef>
#include <vector>

#include "project/project_snapshot.h"

namespace varek {

// The most undo steps kept after an edit is recorded.
inline constexpr std::size_t UNDO_LIMIT = 30;

struct UndoHistory {
    std::vector<ProjectSnapshot> undo;  // newest last
    std::vector<ProjectSnapshot> redo;  // newest last; emptied by every new edit

    bool operator==(const UndoHistory&) const = default;
};

}  // namespace varek
