/*
 * Draws each channel's row of four buttons from the shared switches as read this frame, and sends
 * clicks to the same functions the keyboard shortcuts call, so a click and a key act alike. The
 * clip button's glyph, colours and hover text come from clip_button_look over the enabled and
 * queued switches, and its tooltip adds the Shift shortcut. The MIDI button only fills the
 * caller's export request, which the caller then acts on.
 */
#include "editor/sidebar/channel_row_buttons.h"

#include <imgui.h>

#include <atomic>

#include "editor/look/pattern_style.h"
#include "editor/shortcuts/keyboard_shortcuts.h"
#include "editor/sidebar/sidebar_look.h"

namespace varek {
namespace {

const ImVec2 ROW_BUTTON_MIN_SIZE{16.f, 14.f};
constexpr float ROW_GLYPH_SIZE = 8.f;
constexpr float NOTE_GLYPH_SIZE = 9.f;

constexpr std::string_view STOPPED_GLYPH = "\u25A0";  // ■
constexpr std::string_view PLAYING_GLYPH = "\u25B6";  // ▶
constexpr std::string_view NOTE_GLYPH = "\u2669";     // ♩

std::string channel_number(std::size_t channel) {
    // One-based, as shown to the user.
    return std::to_string(channel + 1);
}

bool row_button(const std::string& label, Rgba text, Rgba fill, float text_size, const std::string& tooltip) {
    ButtonLook look;
    look.fill = fill;
    look.text = text;
    look.min_size = ROW_BUTTON_MIN_SIZE;
    look.text_size = text_size;
    const bool clicked = styled_button(label.c_str(), look);
    // Called right after the button, so it applies to the button just drawn.
    hover_text(tooltip.c_str());
    return clicked;
}

}  // namespace

ClipButtonLook clip_button_look(bool enabled, std::uint8_t queued) {
    if (!enabled) {
        // Stopped with nothing queued: a click queues a start, so the button offers "Play".
        if (queued == 0)
            return {STOPPED_GLYPH, CLIP_STOPPED_TEXT, CLIP_STOPPED_FILL, "Play clip at next loop start"};
        // A queued start shows the playing glyph on the queued fill, and a click cancels it.
        if (queued == 1) return {PLAYING_GLYPH, BUTTON_ON_TEXT, CLIP_QUEUED_FILL, "Cancel play"};
        // A stopped channel with a stop queued (or any other value) gets an empty action, because
        // next_clip_queue keeps that value.
        return {STOPPED_GLYPH, CLIP_STOPPED_TEXT, CLIP_STOPPED_FILL, ""};
    }
    if (queued == 0) return {PLAYING_GLYPH, BUTTON_ON_TEXT, CLIP_PLAYING_FILL, "Stop clip at end of loop"};
    if (queued == 2) return {STOPPED_GLYPH, BUTTON_ON_TEXT, CLIP_QUEUED_FILL, "Cancel stop"};
    // A playing channel with a start queued (or any unknown value) likewise has no action.
    return {PLAYING_GLYPH, BUTTON_ON_TEXT, CLIP_PLAYING_FILL, ""};
}

std::string mute_button_tooltip(std::size_t channel) {
    const std::string n = channel_number(channel);
    return "Mute channel " + n + " [Ctrl+" + n + "]";
}

std::string solo_button_tooltip(std::size_t channel) {
    const std::string n = channel_number(channel);
    return "Solo channel " + n + " [Alt+" + n + "]";
}

std::string clip_button_tooltip(const ClipButtonLook& look, std::size_t channel) {
    std::string text(look.action);
    // The space is added only before a non-empty action: "Cancel stop [Shift+3]" but just
    // "[Shift+3]".
    if (!text.empty()) text += ' ';
    return text + "[Shift+" + channel_number(channel) + "]";
}

std::string midi_button_tooltip(std::size_t channel) {
    return "Save channel " + channel_number(channel) + " pattern as MIDI file";
}

void channel_row_buttons(EditorContext& ui, EditorState& state, std::size_t channel,
                         MidiExportRequest& midi_export_request) {
    (void)ui;
    // Text after "##" is hidden but is part of the ImGui ID, so the rows' identical "M" and "S"
    // labels stay distinct.
    const std::string id = "##ch" + channel_number(channel);

    std::atomic<bool>& mute = (*state.channel_mute)[channel];
    const bool muted = mute.load(std::memory_order_relaxed);
    if (row_button("M" + id, muted ? SIDEBAR_WHITE : HINT_TEXT, muted ? MUTE_ON_FILL : BUTTON_OFF_FILL,
                   ROW_GLYPH_SIZE, mute_button_tooltip(channel))) {
        toggle_channel_mute(state, channel);
    }

    ImGui::SameLine();
    std::atomic<bool>& solo = (*state.channel_solo)[channel];
    const bool soloed = solo.load(std::memory_order_relaxed);
    if (row_button("S" + id, soloed ? BUTTON_ON_TEXT : HINT_TEXT, soloed ? SOLO_ON_FILL : BUTTON_OFF_FILL,
                   ROW_GLYPH_SIZE, solo_button_tooltip(channel))) {
        toggle_channel_solo(state, channel);
    }

    ImGui::SameLine();
    // The two switches are loaded separately, and the engine may change either in between; the
    // look reflects this frame's reads.
    const ClipButtonLook clip =
        clip_button_look((*state.channel_enabled)[channel].load(std::memory_order_relaxed),
                         (*state.channel_queued)[channel].load(std::memory_order_relaxed));
    if (row_button(std::string(clip.glyph) + "##clip" + id, clip.text, clip.fill, ROW_GLYPH_SIZE,
                   clip_button_tooltip(clip, channel))) {
        launch_clip(state, channel);
    }

    ImGui::SameLine();
    if (row_button(std::string(NOTE_GLYPH) + "##midi" + id, HINT_TEXT, BUTTON_OFF_FILL, NOTE_GLYPH_SIZE,
                   midi_button_tooltip(channel))) {
        // Written only on a click; otherwise the caller's request is left as it was.
        midi_export_request = {1, channel};
    }
}

}  // namespace varek
