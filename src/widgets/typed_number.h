#pragma once
// A drag field or slider becomes a text field on a double-click or
// Ctrl+click, and ImGui then hands back the number of every keystroke. The
// editor takes a typed number only when it is committed: Enter, or leaving
// the field (a click elsewhere, Tab). Escape leaves the value as it was. So
// the "9" on the way to "90" never reaches the model, nor a neighbour that
// follows it (a range's other bound).
//
// Threads: GUI thread, inside a frame, in the window that draws the field.

#include <imgui.h>

#include <optional>

namespace varek::widget {

// What the field's text entry means this frame.
struct TypedEntry {
    // The field is typed into, or was until this frame: what ImGui handed
    // back is no value to apply.
    bool involved = false;
    // The number committed this frame, to apply now.
    std::optional<double> committed;
};

// Right after ImGui drew field `id` over a copy of its value: `edited` is
// what the ImGui call returned and `shown` the copy after it.
TypedEntry typed_entry(ImGuiID id, bool edited, double shown);

}  // namespace varek::widget
