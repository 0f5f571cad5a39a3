/*
 * Keeps the sidebar's own message in GUI memory under one fixed id, together with the dialogs'
 * answer count at the moment it was shown. The message is out of date as soon as that count moves.
 * The line shown is this message when it is still current; otherwise it is the dialogs' notice and
 * the sample loader's notice, joined. A click on the line removes all three.
 */
#include "editor/sidebar/sidebar_message.h"

#include <imgui.h>

#include <cstdio>

#include "editor/dialogs/file_dialogs.h"
#include "editor/look/pattern_style.h"
#include "editor/sidebar/sidebar_look.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

// One id, so a new message replaces the old one.
const GuiId MESSAGE_ID = gui_id("sidebar_file_message");
constexpr float MESSAGE_TEXT_SIZE = 9.f;

// The line and the dialogs' count of answers when it was shown.
struct SidebarMessage {
    std::string text;
    std::uint64_t answers = 0;
};

// Without dialogs the count is 0 both when storing and when checking, so the message stays
// current.
std::uint64_t dialog_answers(const EditorState& state) {
    return state.dialogs ? state.dialogs->answers() : 0;
}

}  // namespace

void show_sidebar_message(GuiMemory& memory, EditorState& state, std::string text) {
    // Also on standard error, where a host's log may keep it.
    std::fprintf(stderr, "%s\n", text.c_str());
    // Dismissing the dialogs' notice keeps only the newest answer on screen.
    if (state.dialogs) state.dialogs->dismiss_notice();
    memory.set(MESSAGE_ID, SidebarMessage{std::move(text), dialog_answers(state)});
}

void clear_sidebar_message(GuiMemory& memory) {
    memory.remove(MESSAGE_ID);
}

void dismiss_sidebar_notices(GuiMemory& memory, EditorState& state) {
    clear_sidebar_message(memory);
    if (state.dialogs) state.dialogs->dismiss_notice();
    if (state.sample_loader) state.sample_loader->dismiss_notice();
}

std::optional<std::string> sidebar_message(const GuiMemory& memory, const EditorState& state) {
    const SidebarMessage* message = memory.find<SidebarMessage>(MESSAGE_ID);
    // For example, a message stored at count 3 is hidden once the dialogs reach 4; the entry stays
    // in memory but is never shown again.
    if (message == nullptr || message->answers != dialog_answers(state)) return std::nullopt;
    return message->text;
}

std::optional<std::string> shown_sidebar_message(const GuiMemory& memory, const EditorState& state) {
    // While the sidebar's own line is current, it hides both other notices.
    if (auto own = sidebar_message(memory, state)) return own;
    std::optional<std::string> dialogs = state.dialogs ? state.dialogs->notice() : std::nullopt;
    std::optional<std::string> samples = state.sample_loader ? state.sample_loader->notice() : std::nullopt;
    if (dialogs && samples) return *dialogs + "\n" + *samples;
    return dialogs ? dialogs : samples;
}

void sidebar_message_line(GuiMemory& memory, EditorState& state) {
    const std::optional<std::string> text = shown_sidebar_message(memory, state);
    if (!text) return;
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(SIDEBAR_ERROR_TEXT));
    // A wrap position of 0 wraps at the right edge of the window's content.
    ImGui::PushTextWrapPos(0.f);
    push_text_style(MESSAGE_TEXT_SIZE, false);
    ImGui::TextUnformatted(text->c_str());
    pop_text_style();
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    record_last_item("label", *text, *text);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Click to dismiss");
    // A click clears the sidebar's message and both notices together.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) dismiss_sidebar_notices(memory, state);
}

}  // namespace varek
