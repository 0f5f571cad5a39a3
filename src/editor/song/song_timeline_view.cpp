/*
 * Draws the song timeline each frame with ImGui: a header of ADD letters, the Chain+ button and
 * CLEAR ALL, then a sideways-scrolling child holding one button per song block. Each frame
 * rebuilds the blocks through `read_song_blocks`. It also reads the playing position, the
 * selection and the run state from the editor state's atomics. Every click is handed to a function
 * in song_timeline_edits, and the view changes no state itself.
 */
#include "editor/song/song_timeline_view.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/look/pattern_style.h"
#include "editor/song/song_timeline_edits.h"
#include "engine/sequencer/song_slot_length.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba TITLE_TEXT{220, 220, 220};
constexpr Rgba CHAIN_FILL{100, 100, 150};
constexpr Rgba CHAIN_TEXT{255, 255, 255};
constexpr Rgba CLEAR_TEXT{255, 0, 0};
constexpr Rgba PLAYING_FILL{52, 228, 234};
constexpr Rgba PLAYING_TEXT{0, 0, 0};
constexpr Rgba BLOCK_FILL{30, 35, 45};
constexpr Rgba BLOCK_TEXT{220, 220, 220};
constexpr Rgba MARK_FILL{255, 60, 60};
constexpr Rgba TIMELINE_OUTLINE{255, 255, 255};
constexpr Rgba ARROW_TEXT{120, 120, 120};
constexpr Rgba HINT{120, 120, 120};
constexpr float BLOCK_WIDTH = 40.f;
constexpr float BLOCK_HEIGHT = 60.f;
constexpr float MARK_RADIUS = 4.f;
constexpr float MARK_INSET = 6.f;
constexpr float OUTLINE_WIDTH = 2.f;
constexpr float OUTLINE_GROW = 2.f;
constexpr const char* EDIT_AUTOMATION = "Edit Automation";
constexpr const char* REMOVE_FROM_SONG = "Remove from Song";
constexpr const char* CHAIN_HINT = "Add the current pattern chain to the song timeline";
constexpr const char* LIVE_HINT =
    "Live Recording: Enable 'REC' and 'SONG MODE', then toggle Mutes/Solos during playback to record "
    "automation.";

void timeline_gap(float points) {
    ImGui::SameLine(0.f, points);
}

void song_editor_header(EditorState& state) {
    styled_label("SONG EDITOR", TITLE_TEXT, 14.f, true);
    timeline_gap(20.f);
    push_text_style(10.f, false);
    ImGui::TextUnformatted("ADD:");
    pop_text_style();
    // Each letter's visible text is the same kind of string, so `PushID(k)` gives each ADD button
    // its own ID.
    for (std::uint64_t k = 0; k < SONG_REGULAR_PATTERNS; ++k) {
        ImGui::SameLine();
        const std::string letter = song_pattern_letter(k);
        const std::string label = letter + "##song_add";
        ImGui::PushID(int(k));
        if (widget::button(label.c_str())) timeline_add_pattern(state, k);
        ImGui::PopID();
    }
    timeline_gap(10.f);
    ButtonLook chain;
    chain.fill = CHAIN_FILL;
    chain.text = CHAIN_TEXT;
    // The "###" part keeps the button's ID fixed while the visible chain letters change from frame
    // to frame.
    const std::string chain_label = read_chain_button_text(state) + "###song_chain_add";
    if (styled_button(chain_label.c_str(), chain)) timeline_add_chain(state);
    hover_text(CHAIN_HINT);
    timeline_gap(10.f);
    ButtonLook clear;
    clear.fill = BLOCK_FILL;
    clear.text = CLEAR_TEXT;
    clear.text_size = 12.f;
    if (styled_button(" CLEAR ALL ", clear)) timeline_clear_all(state);
}

// A block's context menu; either action closes it. The menu takes the size
// of what it holds, so its buttons bring their width along: both as wide as
// the longer label.
void song_block_menu(EditorState& state, std::uint64_t slot, const SongBlock& block) {
    const float label_width =
        std::max(ImGui::CalcTextSize(EDIT_AUTOMATION).x, ImGui::CalcTextSize(REMOVE_FROM_SONG).x);
    const ImVec2 full_width(label_width + 2.f * ImGui::GetStyle().FramePadding.x, 0.f);
    if (widget::button(EDIT_AUTOMATION, full_width)) {
        timeline_edit_automation(state, slot, block.pattern);
        ImGui::CloseCurrentPopup();
    }
    if (widget::button(REMOVE_FROM_SONG, full_width)) {
        timeline_remove_block(state, slot, block);
        ImGui::CloseCurrentPopup();
    }
}

void song_block(EditorState& state, std::uint64_t slot, const SongBlock& block, bool playing, bool selected) {
    ButtonLook look;
    look.fill = playing ? PLAYING_FILL : BLOCK_FILL;
    look.text = playing ? PLAYING_TEXT : BLOCK_TEXT;
    look.min_size = ImVec2(BLOCK_WIDTH, BLOCK_HEIGHT);
    // The slot number in the ID keeps blocks that show the same letter from sharing one button.
    const std::string label = song_pattern_letter(block.pattern) + "##song_block" + std::to_string(slot);
    const bool clicked = styled_button(label.c_str(), look);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The dot sits in the button's top-right corner, centred 6 points in from both edges with a
    // radius of 4.
    if (block.automation_mark)
        draw->AddCircleFilled(ImVec2(max.x - MARK_INSET, min.y + MARK_INSET), MARK_RADIUS,
                              im_colour(MARK_FILL));
    if (clicked) timeline_select_block(state, slot, block.pattern);
    // The outline is drawn 2 points outside the button's rectangle so that it does not cover the
    // fill.
    if (selected)
        draw->AddRect(ImVec2(min.x - OUTLINE_GROW, min.y - OUTLINE_GROW),
                      ImVec2(max.x + OUTLINE_GROW, max.y + OUTLINE_GROW), im_colour(TIMELINE_OUTLINE), 0.f, 0,
                      OUTLINE_WIDTH);
    const std::string menu = "song_block_menu" + std::to_string(slot);
    // The popup attaches to the block's button, because the draw-list shapes above add no items.
    // Its ID carries the slot, so each block opens its own menu.
    if (ImGui::BeginPopupContextItem(menu.c_str())) {
        song_block_menu(state, slot, block);
        ImGui::EndPopup();
    }
}

void song_block_list(EditorState& state) {
    const std::vector<SongBlock> blocks = read_song_blocks(state);
    const std::uint64_t playing_slot = state.song_position->load();
    const std::uint64_t selected = state.edited_song_block->load();
    // The playing block is highlighted only while the sequencer runs in song mode. Otherwise the
    // stored song position highlights nothing.
    const bool live = state.params->seq_run.value() && state.song_mode->load();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        song_block(state, i, blocks[i], live && playing_slot == i, selected == i);
        // Arrows go between blocks only, never after the last one.
        if (i + 1 < blocks.size()) {
            ImGui::SameLine();
            styled_label("->", ARROW_TEXT);
        }
    }
}

}  // namespace

void song_timeline_view(EditorContext& ui, EditorState& state) {
    (void)ui;
    song_editor_header(state);
    ImGui::Dummy(ImVec2(0.f, 10.f));
    // Room for the blocks, their outline and the sideways scroll bar.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The height allows the block, the outline's growth and the window padding on both sides, plus
    // the scroll bar. With padding 8 and a scroll bar of 14 this is 60 + 2 × 10 + 14 = 94. The
    // result is never less than 64.
    const float height =
        std::max(64.f, BLOCK_HEIGHT + 2.f * (style.WindowPadding.y + OUTLINE_GROW) + style.ScrollbarSize);
    ImGui::BeginChild("song_blocks", ImVec2(0.f, height), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
    song_block_list(state);
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0.f, 10.f));
    styled_label(LIVE_HINT, HINT, 10.f);
}

}  // namespace varek
