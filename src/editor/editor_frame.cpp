/*
 * Draws one editor frame in a fixed order. Shared-state checks, theme, zoom and the song hand-over
 * all run before any panel reads state. The selection is read from GUI memory, handed by reference
 * through the four panels, held to 0..7 after the bottom panel, and written back before the
 * floating windows. The undo bracket opens after the shortcuts and closes after every window, so
 * an edit from any of them falls inside it. The last step asks for another frame while the song or
 * ImGui still needs one.
 */
#include "editor/editor_frame.h"

#include "editor/bottom_panel.h"
#include "editor/channel/channel_panel.h"
#include "editor/dialogs/dialog_notice_window.h"
#include "editor/editor_windows.h"
#include "editor/frame_selection.h"
#include "editor/frame_watch.h"
#include "editor/imgui_settling.h"
#include "editor/layer_b_first_use.h"
#include "editor/panel_layout.h"
#include "editor/panel_window.h"
#include "editor/popup_escape.h"
#include "editor/shared_state_watch.h"
#include "editor/shortcuts/keyboard_shortcuts.h"
#include "editor/sidebar/sidebar_panel.h"
#include "editor/song_handover.h"
#include "editor/theme.h"
#include "editor/tools/tools_panel.h"
#include "editor/undo_bracket.h"
#include "editor/zoom.h"

namespace varek {
namespace {

// Each side panel marks the edge that faces the central panel: the left panel its right edge, the
// bottom panel its top edge, the tools panel its left edge. The central frame has no margin and no
// edge.
const PanelFrame SIDE_FRAME{ImVec2(PANEL_MARGIN_X, PANEL_MARGIN_Y), PANEL_FILL, PanelEdge::Right};
const PanelFrame BOTTOM_FRAME{ImVec2(PANEL_MARGIN_X, PANEL_MARGIN_Y), PANEL_FILL, PanelEdge::Top};
const PanelFrame TOOLS_FRAME{ImVec2(PANEL_MARGIN_X, PANEL_MARGIN_Y), PANEL_FILL, PanelEdge::Left};
const PanelFrame CENTRAL_FRAME{ImVec2(0, 0), WINDOW_FILL, PanelEdge::None};

}  // namespace

void editor_build(EditorContext& ui, EditorState& state) {
    restore_zoom(ui, state);
}

void editor_update(EditorContext& ui, ParamSetter& setter, EditorState& state) {
    // What other threads change is looked at before any panel reads it, so
    // a change made while this frame draws brings the next one.
    frame_watch(ui.memory).clear();
    watch_shared_state(ui, state);
    apply_editor_theme(ImGui::GetStyle());
    apply_zoom(ui, state);
    hand_over_song(state);

    FrameSelection selection = read_frame_selection(ui.memory);
    // Shortcuts run before any panel, so they see the channel as the last frame left it; their
    // outcome goes to the undo bracket opened next.
    const ShortcutOutcome shortcuts = keyboard_shortcuts(ui, state, setter, selection.channel);
    undo_bracket_open(ui, state, shortcuts);
    close_innermost_popup_on_escape(ui.memory);

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The layout is recomputed from the display size on every frame, so a resized window re-lays
    // the panels at once.
    const PanelLayout layout = panel_layout(screen.x, screen.y);

    begin_panel(LEFT_PANEL_ID, layout.left, SIDE_FRAME);
    sidebar_panel(ui, state, setter, selection.channel);
    end_panel();

    begin_panel(BOTTOM_PANEL_ID, layout.bottom, BOTTOM_FRAME);
    bottom_panel(ui, state, setter, selection.channel, selection.edit_layer_b);
    end_panel();

    // The panels above may have changed the channel or the layer.
    selection.channel = held_channel(selection.channel);
    // Runs after the channel is held to range, so it sees a channel in 0..7, and before the tools
    // and central panels draw.
    first_use_of_layer_b(ui.memory, *state.params, setter, selection.channel, selection.edit_layer_b);

    begin_panel(RIGHT_PANEL_ID, layout.right, TOOLS_FRAME);
    tools_panel(ui, state, setter, selection.channel, selection.edit_layer_b);
    end_panel();

    begin_panel(CENTRAL_PANEL_ID, layout.central, CENTRAL_FRAME);
    channel_panel(ui, state, selection.channel, setter, selection.edit_layer_b);
    end_panel();

    // Stored held to range, so the next frame starts from what the last panel left.
    write_frame_selection(ui.memory, selection);

    automation_window(ui, state);
    sound_generator_window_frame(ui, state);
    midi_cc_window(ui, state);
    about_window(ui, state);
    dialog_notice_window(ui, state);

    // Panels, then the dim layer, lie behind every floating window.
    keep_behind({LEFT_PANEL_ID, BOTTOM_PANEL_ID, RIGHT_PANEL_ID, CENTRAL_PANEL_ID, ABOUT_DIM_WINDOW_ID});

    undo_bracket_close(ui, state);
    // A song the engine could not take yet (its lock was busy) goes at the next frame.
    if (state.song_dirty->load(std::memory_order_relaxed)) ui.frame.request_repaint();
    ask_for_imgui_frames(ui);
}

void ask_for_imgui_frames(EditorContext& ui) {
    const ImGuiFrameNeeds needs = imgui_frame_needs();
    if (needs.next_frame) ui.frame.request_repaint();
    if (needs.within_seconds) {
        // ImGui's wait in seconds becomes a clock duration, so 0.5 becomes now plus 500 ms.
        // watch_at keeps whichever due time is earliest.
        frame_watch(ui.memory).watch_at(FrameWatch::Clock::now() +
                                        std::chrono::duration_cast<FrameWatch::Clock::duration>(
                                            std::chrono::duration<double>(*needs.within_seconds)));
    }
}

}  // namespace varek
