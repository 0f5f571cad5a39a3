#pragma once
// The Draw Routing panel's editing rows: the auto-clear row, then per
// channel a row of brush, colour, size, zone and mode controls and a
// wrapping row of affect toggles with the shape limit. They edit the
// configuration in place and set `changed` whenever a control changed a
// value; the caller sends the configuration once per changed frame.
//
// Threads: GUI thread, inside a frame.

#include <cstddef>
#include <functional>

#include "framework/gui/editor_fonts.h"
#include "kalidraw/draw_config.h"

namespace varek {

// The auto-clear combo box's fixed id (unlike the per-channel ones).
inline constexpr const char* AUTO_CLEAR_COMBO_ID = "##varek_auto_clear";

// Runs `draw` with the text in `face` at `size` points, then restores the
// window's font.
void in_font(FontFace face, float size, const std::function<void()>& draw);

void auto_clear_selector(DrawConfig& config, bool& changed);
void draw_routing_rows(DrawConfig& config, bool& changed);
void routing_channel_row(std::size_t index, ChannelDrawConfig& channel, bool& changed);
void routing_affects_row(std::size_t index, ChannelDrawConfig& channel, bool& changed);

}  // namespace varek
