/*
 * Holds the Draw Routing panel's tables (eight channel colours, each draw mode's three texts, the
 * auto-clear labels) and the edits its controls apply to a DrawConfig. Lookups fall back to the
 * first entry for an index or value they do not know, and each choose function stores the pick and
 * reports whether it differed, so the caller can tell whether anything changed.
 */
#include "editor/channel/routing_edits.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

// Entry i colours channels i, i + 8, i + 16 and so on.
constexpr std::array<Rgba, 8> CHANNEL_PALETTE{{
    {52, 228, 234},
    {255, 153, 0},
    {153, 51, 255},
    {118, 220, 96},
    {255, 93, 126},
    {88, 164, 255},
    {245, 214, 92},
    {210, 228, 238},
}};

// In DrawMode order: entry i describes the mode whose value is i.
constexpr std::array<DrawModeText, DRAW_MODE_COUNT> DRAW_MODE_TEXTS{{
    {"Stamp", "Stamp", "Single mark at the hit position"},
    {"Cont", "Continuous", "Bézier curve path over ~12–30 frames"},
    {"Gen", "Generative", "Stamp placed on a 4×4 grid cell derived from the sequencer step"},
    {"Orbit", "Orbit", "Circular arc orbiting around the zone centre"},
    {"Wave", "Wave", "Sinusoidal wave path sweeping across the zone"},
    {"Spiral", "Spiral", "Outward spiral expanding from the zone centre"},
    {"Burst", "Burst", "Radial stroke from the zone centre outward"},
    {"R.Walk", "Random Walk", "Short random-walk path meandering around the start point"},
    {"Swing", "Pendulum", "Pendulum swing across the zone with a slight arc bow"},
    {"Rings", "Freq. Rings", "Concentric rings sized by frequency band energy — cymatics"},
    {"Lissa", "Lissajous", "Oscilloscope-style Lissajous curve, frequency from spectral centroid"},
    {"Bloom", "Bloom", "Rose-curve petals radiating from the zone centre — organic generative"},
    {"Shock", "Shockwave", "Fast expanding ring — radius driven by velocity — impact visualiser"},
    {"Stars", "Constellation", "Connect random points with lines — network / star-map diagram"},
    {"Vine", "Tendril", "Chained bézier vine — smooth organic growth, ideal for Force Field / Sculpt"},
    {"Breath", "Breath", "Pulsing inhale/exhale loop — smooth radial oscillation"},
    {"Grav", "Gravity", "Parabolic arc with gravity — lobbed shape that falls and settles"},
    {"Swirl", "Swirl", "Double logarithmic spiral — organic yin-yang whirl"},
    {"Weave", "Weave", "Figure-eight infinity loop — smooth continuous loom path"},
}};

// Text i names AUTO_CLEAR_CHOICES[i].
constexpr std::array<std::string_view, AUTO_CLEAR_CHOICES.size()> AUTO_CLEAR_TEXTS{"Off", "8",   "16", "32",
                                                                                   "64",  "128", "256"};

}  // namespace

Rgba routing_channel_colour(std::size_t index) {
    // E.g. index 9 takes the second colour.
    return CHANNEL_PALETTE[index % CHANNEL_PALETTE.size()];
}

const DrawModeText& draw_mode_text(DrawMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return DRAW_MODE_TEXTS[index < DRAW_MODE_TEXTS.size() ? index : 0];
}

std::string_view auto_clear_text(std::uint32_t every) {
    // Texts are found by position in AUTO_CLEAR_CHOICES, not by formatting the number.
    for (std::size_t i = 0; i < AUTO_CLEAR_CHOICES.size(); ++i) {
        if (AUTO_CLEAR_CHOICES[i] == every) return AUTO_CLEAR_TEXTS[i];
    }
    return AUTO_CLEAR_TEXTS[0];
}

bool choose_auto_clear(DrawConfig& config, std::uint32_t every) {
    // The value is stored even when equal; only the result tells whether it moved.
    const bool changed = config.auto_clear_every != every;
    config.auto_clear_every = every;
    return changed;
}

bool choose_brush(ChannelDrawConfig& channel, std::string_view brush) {
    // Comparing first saves the string copy when the brush is unchanged.
    if (channel.brush == brush) return false;
    channel.brush = std::string(brush);
    return true;
}

bool choose_draw_mode(ChannelDrawConfig& channel, DrawMode mode) {
    const bool changed = channel.draw_mode != mode;
    channel.draw_mode = mode;
    return changed;
}

bool toggle_draw_affect(ChannelDrawConfig& channel, std::string_view affect) {
    auto& affects = channel.affects;
    if (std::find(affects.begin(), affects.end(), affect) != affects.end()) {
        // std::erase removes every copy, so duplicates stored in the list all go in one click.
        std::erase(affects, affect);
    } else {
        affects.emplace_back(affect);
    }
    // Always true: each click either removes or appends.
    return true;
}

void pull_size_min(ChannelDrawConfig& channel) {
    // std::fmin takes the smaller, e.g. min 50 and max 30 give 30; a NaN on one side gives the
    // other.
    channel.size_min = std::fmin(channel.size_min, channel.size_max);
}

}  // namespace varek
