/*
 * Shows the dialogs' pending notice in an auto-sized window that is centred on the display when it
 * appears, and clears the notice once the user presses OK, closes the window or presses Escape.
 */
#include "editor/dialogs/dialog_notice_window.h"

#include <imgui.h>

#include "editor/popup_escape.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float NOTICE_WRAP_WIDTH = 360.f;

}  // namespace

void dialog_notice_window(EditorContext& ui, EditorState& state) {
    if (!state.dialogs) return;
    // Taken as a copy each frame, so the text drawn stays whole even if a worker thread replaces
    // the notice meanwhile.
    const std::optional<std::string> notice = state.dialogs->notice();
    if (!notice) return;
    bool open = true;
    bool dismissed = false;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    const bool shown = ImGui::Begin(
        "Files###dialog_notice", &open,
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // Read while this window is current, before End, and outside the shown branch.
    const bool escape = escape_closes_current_window(ui.memory);
    if (shown) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + NOTICE_WRAP_WIDTH);
        ImGui::TextUnformatted(notice->c_str());
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        dismissed = widget::button("OK", ImVec2(64.f, 0.f));
    }
    ImGui::End();
    // The close button, OK and Escape all end in the same dismissal; from the next frame the early
    // return draws nothing.
    if (!open || dismissed || escape) state.dialogs->dismiss_notice();
}

}  // namespace varek
