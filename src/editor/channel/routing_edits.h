#pragma once
// What the Draw Routing panel's controls do to the drawing configuration,
// and the texts and colours it shows, as plain functions the panel and the
// tests share. Each edit returns whether the configuration changed, which
// decides whether the frame hands a copy to the bridge.
//
// Threads: any (they touch only what they are given).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kalidraw/draw_config.h"
#include "widgets/rgba.h"

namespace varek {

inline constexpr Rgba ROUTING_MUTED{120, 120, 120};
inline constexpr Rgba ROUTING_ERROR{255, 120, 120};

struct DrawModeText {
    std::string_view short_text;   // the closed combo box
    std::string_view item_text;    // its list
    std::string_view description;  // hover text
};

// Entry i of the channel list draws in colour i mod 8.
Rgba routing_channel_colour(std::size_t index);

// A mode outside the list reads as the first one.
const DrawModeText& draw_mode_text(DrawMode mode);

// The auto-clear combo's text: the choice's number, "Off" for 0 and for any
// value that is not a choice.
std::string_view auto_clear_text(std::uint32_t every);

// Picking an auto-clear choice; true when the value differs.
bool choose_auto_clear(DrawConfig& config, std::uint32_t every);

// Picking a brush; true (and the name copied) only for another brush.
bool choose_brush(ChannelDrawConfig& channel, std::string_view brush);

// Picking a draw mode; true when it differs.
bool choose_draw_mode(ChannelDrawConfig& channel, DrawMode mode);

// Clicking an affect: a selected one is removed wherever it occurs (the
// rest keep their order), another one is appended. Always a change.
bool toggle_draw_affect(ChannelDrawConfig& channel, std::string_view affect);

// After the maximum size moved: the minimum never stays above it (a NaN on
// one side gives the other).
void pull_size_min(ChannelDrawConfig& channel);

}  // namespace varek
