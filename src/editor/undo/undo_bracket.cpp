/*
 * Both bracket ends here are empty: they take their arguments and record no undo step.
 */
#include "editor/undo/undo_bracket.h"

namespace varek {

void undo_bracket_open(EditorContext& ui, EditorState& state, const ShortcutOutcome& shortcuts) {
    // Nothing is recorded yet.
    (void)ui;
    (void)state;
    (void)shortcuts;
}

void undo_bracket_close(EditorContext& ui, EditorState& state) {
    (void)ui;
    (void)state;
}

}  // namespace varek
