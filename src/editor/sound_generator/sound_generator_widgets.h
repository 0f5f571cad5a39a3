#pragma once
// Small pieces the sound generator window draws more than once: a spinner
// row and text boxes with a hint that record themselves for
// tests. The key box records its text masked, like it shows it.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <string>
#include <string_view>

#include "editor/editor_context.h"
#include "widgets/rgba.h"

namespace varek {

// A turning arc followed by `text` in the dim colour; asks the window to keep
// drawing frames while it is shown.
void spinner_row(EditorContext& ui, std::string_view text);

// A one-line box `width` points wide with `hint` shown while it is empty;
// true when the text changed. `password` masks what is shown (and recorded).
bool hinted_text_box(const char* id, std::string& text, std::string_view hint, float width,
                     bool password = false);

// Any thread. What a masked box shows of `text`: one mark per character.
std::string masked(std::string_view text);

}  // namespace varek
