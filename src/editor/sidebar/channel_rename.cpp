/*
 * Keeps one rename in the GUI memory as two entries, the channel and the text being edited.
 * start_rename writes both and finish_rename removes both, so renaming_channel tells the sidebar
 * whether to draw the field. Each frame, channel_rename_field draws the text field over the stored
 * string, reads Escape, Enter and the loss of focus, and passes the outcome to finish_rename. On a
 * commit, finish_rename stores the trimmed name under the channel names' lock.
 */
#include "editor/sidebar/channel_rename.h"

#include <imgui.h>

#include "project/project_stores.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

const GuiId RENAMING_CHANNEL_ID = gui_id("sidebar_renaming_channel");
const GuiId RENAME_TEXT_ID = gui_id("sidebar_rename_text");
constexpr float NAME_WIDTH = 113.f;
constexpr float NAME_HEIGHT = 30.f;

// The six ASCII white-space characters, tested directly rather than through a locale.
bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

RenameOutcome rename_outcome(bool escape_pressed, bool enter_pressed, bool focus_lost) {
    if (escape_pressed) return RenameOutcome::Cancel;
    if (enter_pressed || focus_lost) return RenameOutcome::Commit;
    return RenameOutcome::Editing;
}

std::string committed_channel_name(std::string_view text, std::size_t channel) {
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
    // Text that was empty or all white space falls back to the default name.
    if (text.empty()) return default_channel_name(channel);
    return std::string(text);
}

std::optional<std::size_t> renaming_channel(const GuiMemory& memory) {
    const std::size_t* channel = memory.find<std::size_t>(RENAMING_CHANNEL_ID);
    if (channel == nullptr) return std::nullopt;
    return *channel;
}

std::string& rename_text(GuiMemory& memory) {
    // Inserts an empty string when no text is stored yet.
    return memory.get_or_insert<std::string>(RENAME_TEXT_ID);
}

void start_rename(GuiMemory& memory, std::size_t channel, std::string_view name) {
    memory.set(RENAMING_CHANNEL_ID, channel);
    memory.set(RENAME_TEXT_ID, std::string(name));
}

void finish_rename(GuiMemory& memory, EditorState& state, std::size_t channel, RenameOutcome outcome) {
    if (outcome == RenameOutcome::Editing) return;
    // An out-of-range channel stores nothing, but the rename still ends below.
    if (outcome == RenameOutcome::Commit && channel < CHANNEL_COUNT) {
        const std::string name = committed_channel_name(rename_text(memory), channel);
        auto names = state.channel_names->lock();
        // With the lock abandoned the new name is dropped, yet both entries are still removed.
        if (!names.abandoned()) names->names[channel] = name;
    }
    memory.remove(RENAMING_CHANNEL_ID);
    memory.remove(RENAME_TEXT_ID);
}

void channel_rename_field(GuiMemory& memory, EditorState& state, std::size_t channel) {
    std::string& text = rename_text(memory);
    const std::string label = "##rename_channel" + std::to_string(channel + 1);
    // Focus is asked for on every frame the field is drawn, so it keeps the keyboard.
    ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(NAME_WIDTH);
    // The field is one frame-height tall; padding brings it to the name
    // button's height so the list does not jump.
    const float pad_y = std::max(0.f, (NAME_HEIGHT - ImGui::GetFontSize()) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad_y));
    widget::input_text(label.c_str(), text);
    ImGui::PopStyleVar();
    // Escape may also end the field in the same frame, but rename_outcome ranks Escape first, so
    // that case still cancels.
    const bool focus_lost = ImGui::IsItemDeactivated();
    // The false argument ignores key repeats, so a held key counts once.
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    finish_rename(memory, state, channel, rename_outcome(escape, enter, focus_lost));
}

}  // namespace varek
