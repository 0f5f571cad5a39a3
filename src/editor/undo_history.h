#pragma once
// The editor's undo and redo lists: whole project texts, oldest first, each
// kept as its compressed parts (project/project_snapshot.h), which steps
// share where the project did not change, together with the draw routing
// (which the project file leaves out, but which the user edits like any
// other value). Kept by the editor state behind one mutex for the
// instance's whole life, so a closed and reopened window undoes what it did
// before. What goes in and comes out is the undo logic's (editor/undo).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kalidraw/draw_config.h"
#include "project/project_snapshot.h"

namespace varek {

// The most undo steps kept after an edit is recorded.
inline constexpr std::size_t UNDO_LIMIT = 30;

// What one undo step puts back. Any thread but the audio thread; never
// changes once made.
struct UndoSnapshot {
    // Implicit: a project text alone is a snapshot that keeps the routing
    // as it is when put back.
    UndoSnapshot(ProjectSnapshot project_text, std::shared_ptr<const DrawConfig> routing = nullptr)
        : project(std::move(project_text)), draw_config(std::move(routing)) {}

    ProjectSnapshot project;
    // Null when the routing was not kept (its lock was abandoned); steps
    // with the same routing share one copy.
    std::shared_ptr<const DrawConfig> draw_config;

    // The project text, byte for byte. Throws std::bad_alloc.
    std::string text() const { return project.text(); }
    // Whether putting either back gives the same project and routing (a
    // routing not kept on either side counts as the same).
    bool same(const UndoSnapshot& other) const;

    bool operator==(const UndoSnapshot& other) const { return same(other); }
};

inline bool UndoSnapshot::same(const UndoSnapshot& other) const {
    const bool same_routing = !draw_config || !other.draw_config || draw_config == other.draw_config ||
                              *draw_config == *other.draw_config;
    return same_routing && project.same_text(other.project);
}

struct UndoHistory {
    std::vector<UndoSnapshot> undo;  // newest last
    std::vector<UndoSnapshot> redo;  // newest last; emptied by every new edit

    bool operator==(const UndoHistory&) const = default;
};

// A recorded take (REC armed while the sequencer runs): everything that
// changes from its start to its end is one undo step, taken when the user
// next acts after it ended, so that what the engine still hands in after
// the stop belongs to it too.
struct TakeStep {
    // The project when the take began; none while no take is open.
    std::optional<UndoSnapshot> before;
    // REC and the sequencer still run; false once the take ended.
    bool running = false;
};

}  // namespace varek
