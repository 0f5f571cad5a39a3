#include "widgets/typed_number.h"

#include <imgui_internal.h>

namespace varek::widget {

TypedEntry typed_entry(ImGuiID id, bool edited, double shown) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // The frame the field was last typed into, and the number typed so far.
    const ImGuiID typed_frame_key = ImHashStr("typed_frame", 0, id);
    const ImGuiID typed_value_key = ImHashStr("typed_value", 0, id);
    const ImGuiID has_value_key = ImHashStr("typed_has_value", 0, id);
    const int frame = ImGui::GetFrameCount();
    const bool typing = ImGui::TempInputIsActive(id);
    // Only a field typed into in the frame before ends its entry now: one
    // that went out of sight while typed into lost what was typed.
    const bool was_typing = storage->GetInt(typed_frame_key, -1) == frame - 1;

    TypedEntry entry;
    if (!typing && !was_typing) {
        storage->SetInt(typed_frame_key, -1);
        storage->SetBool(has_value_key, false);
        return entry;
    }
    entry.involved = true;
    if (edited) {
        storage->SetFloat(typed_value_key, float(shown));
        storage->SetBool(has_value_key, true);
    }
    if (typing) {
        storage->SetInt(typed_frame_key, frame);
        return entry;
    }
    // The entry ended in this frame: Enter, a click elsewhere, Tab, or
    // Escape, which ImGui answers by leaving the field as it was.
    storage->SetInt(typed_frame_key, -1);
    const bool has_value = storage->GetBool(has_value_key);
    storage->SetBool(has_value_key, false);
    const bool escaped = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    if (has_value && !escaped) entry.committed = double(storage->GetFloat(typed_value_key));
    return entry;
}

}  // namespace varek::widget
