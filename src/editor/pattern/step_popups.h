#pragma once
// The two popups that hang below a step cell: the trig-condition chooser
// and the list of the step's parameter locks, each lock with a slider and a
// clear button. The p-lock popup queues its edits; the grid applies them
// after the cells (step_grid_edits.h).
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "editor/pattern/step_grid_edits.h"
#include "models/trig_condition.h"

namespace varek {

struct TrigConditionChoice {
    std::string_view label;
    TrigCondition condition;
};

// What the p-lock popup of a step without locks says: a lock is a custom
// lane's value, and "+ Add" beside the edit mode buttons adds the lane.
inline constexpr const char* NO_LOCKS_TEXT = "No locks on this step.\nAdd one with + Add beside Edit Mode.";

// The chooser's fourteen rows, in display order.
const std::array<TrigConditionChoice, 14>& trig_condition_choices();

// Whether a row shows as the step's condition: same kind, and for the
// ratios the same a and b.
bool same_trig_condition(const TrigCondition& a, const TrigCondition& b);

// One listed lock of a step.
struct PlockRow {
    std::uint8_t lane = 0;
    float value = 0.5f;
    std::string_view name;
};

// The step's locks in ascending lane order: lanes that reach the step, hold a
// value there not within the neutral tolerance of 0.5, and have a name.
void plock_rows(const LaneCopies& copies, std::size_t step, std::vector<PlockRow>& rows);

// The popups' bodies. True when the chooser picked a row (the popup closes).
// A lock's slider sets a lock wherever it is put, the middle too
// (stored_lock), so its row stays while it passes through the middle; only a
// lock's cross clears it.
bool trig_condition_popup(TrigCondition& condition);
void plock_popup(std::size_t step, const LaneCopies& copies, std::vector<PlockEdit>& edits);

}  // namespace varek
