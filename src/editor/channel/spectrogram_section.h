#pragma once
// The channel editor's last column: the live waterfall of the selected
// channel's 16 band levels, as tall as the column allows above the logo
// (80 to 220 points). Each channel's rows live in the GUI memory, so a
// channel shown again resumes its picture. On screen, the column asks for
// the next frame while its waterfall still moves, and watches the levels:
// a silent channel's picture, once still, costs no frames.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <cstddef>
#include <optional>

#include "editor/channel/spectrogram_picture.h"
#include "editor/editor_context.h"
#include "engine/synth/channel_meters.h"

namespace varek {

// The logo's size in the bottom-right corner of the channel editor.
inline constexpr float CHANNEL_LOGO_WIDTH = 200.f;
inline constexpr float CHANNEL_LOGO_HEIGHT = 214.f;
// Its distance from the panel's bottom and right edges.
inline constexpr float CHANNEL_LOGO_MARGIN = 12.f;
// The room the logo leaves above it.
inline constexpr float CHANNEL_LOGO_GAP = 10.f;
// Smaller than this part of its size, the logo is left out.
inline constexpr float CHANNEL_LOGO_MIN_SCALE = 0.5f;

// A rectangle on the screen (points).
struct ScreenBox {
    ImVec2 min;
    ImVec2 max;
};

// Any thread. Where the logo goes in a panel whose bottom-right corner is
// `panel_max`: at its natural size 12 points inside that corner; where it
// would lie over `keep_clear` (the spectrogram's frame, which cannot shrink
// below its 80-point picture in a short window), as much smaller, its shape
// kept and its corner where it was, as leaves 10 points below the frame;
// none when that is under half its size.
std::optional<ScreenBox> channel_logo_place(ImVec2 panel_max, const ScreenBox& keep_clear);

// Any thread. Where channel `channel` keeps its rows.
GuiId spectrogram_history_id(std::size_t channel);

// Any thread. The height left for the picture: from the cursor's top to
// `visible_bottom`, less the logo of `logo_height`, its margin, a 10-point
// gap above it and the frame's margins.
float spectrogram_available_height(float visible_bottom, float logo_height, float cursor_top);

// The column, `width` points wide; returns its frame's rectangle.
ScreenBox spectrogram_section(EditorContext& ui, float width, const ChannelMeters& meters,
                              std::size_t channel);

// The title, the picture (updating `channel`'s history with `row`) and its
// marks, with `available` points of height.
void draw_spectrogram(EditorContext& ui, const SpectrogramRow& row, std::size_t channel, float available);

}  // namespace varek
