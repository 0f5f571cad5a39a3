/*
 * Copies a whole pattern slot into the editor's GUI memory under the one pattern clipboard id, and
 * pastes it back over any slot. Because the clipboard is a single value for the whole editor, a
 * copy taken from one slot can be pasted into another. pattern_copy_popup draws the title and
 * three buttons, and each button closes the popup. Paste publishes the set right away.
 */
#include "editor/pattern/pattern_copy_popup.h"

#include <imgui.h>

#include <cstdio>

#include "editor/look/pattern_style.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/popup_below.h"
#include "widgets/widgets.h"

namespace varek {

void copy_pattern_slot(GuiMemory& memory, const PatternSet& patterns, std::size_t slot) {
    // An out-of-range slot is ignored, and any earlier copy stays in the clipboard.
    if (slot >= PATTERN_COUNT) return;
    memory.set(pattern_ids::pattern_clipboard, patterns.patterns[slot]);
}

bool paste_pattern_slot(GuiMemory& memory, PatternSet& patterns, std::size_t slot,
                        const PatternBufferInput& input) {
    const Pattern* copy = memory.find<Pattern>(pattern_ids::pattern_clipboard);
    // Without a copy, or with a slot out of range, nothing is written and false is returned.
    if (copy == nullptr || slot >= PATTERN_COUNT) return false;
    patterns.patterns[slot] = *copy;
    publish_patterns(input, patterns);
    return true;
}

void pattern_copy_popup(PatternFrame& frame, char letter, std::size_t slot) {
    char title[32];
    std::snprintf(title, sizeof(title), "Pattern %c", letter);
    styled_label(title, Rgba{255, 255, 255}, 0.f, true);
    ImGui::Separator();
    if (widget::button("\xF0\x9F\x93\x8B Copy Pattern")) {  // 📋
        copy_pattern_slot(frame.memory(), frame.patterns, slot);
        close_popup(frame.memory());
    }
    // Paste stays greyed out until a copy exists in the GUI memory.
    const bool can_paste = frame.memory().find<Pattern>(pattern_ids::pattern_clipboard) != nullptr;
    ImGui::BeginDisabled(!can_paste);
    if (widget::button("\xF0\x9F\x93\x8C Paste Pattern")) {  // 📌
        paste_pattern_slot(frame.memory(), frame.patterns, slot, frame.state.pattern_input);
        close_popup(frame.memory());
    }
    ImGui::EndDisabled();
    if (widget::button("\xE2\x9C\x96 Cancel")) close_popup(frame.memory());  // ✖
}

}  // namespace varek
