/*
 * Holds the wire tags for draw modes and the lists of brushes and canvas effects the routing panel
 * offers. It also builds the default drawing configuration for each channel.
 */
#include "kalidraw/draw_config.h"

namespace varek {
namespace {

// Tags follow the DrawMode enumerators in declaration order, so a mode's value indexes the array
// directly.
constexpr std::array<std::string_view, DRAW_MODE_COUNT> DRAW_MODE_TAGS{
    "hit_stamp",   "continuous", "generative",      "orbit",     "wave",  "spiral",    "burst",
    "random_walk", "pendulum",   "frequency_rings", "lissajous", "bloom", "shockwave", "constellation",
    "tendril",     "breath",     "gravity",         "swirl",     "weave",
};

}  // namespace

const std::array<std::string_view, 16> DRAW_BRUSHES{
    "SHAPES",      "SPLATTER",  "INK_BLOT",          "STARDUST",        "WEAVING",      "VINE",
    "PULL_SHAPES", "PARTICLES", "FRACTAL",           "NETWORK",         "SPEED_SHAPES", "SYMBIOTE",
    "TUNNEL",      "VIRUS",     "CELLULAR_AUTOMATA", "DOUBLE_PENDULUM",
};

const std::array<DrawAffect, 14> DRAW_AFFECTS{{
    {"SYMMETRY_H", "Mir-H", "Mirror strokes horizontally"},
    {"SYMMETRY_V", "Mir-V", "Mirror strokes vertically"},
    {"SYMMETRY_QUAD", "Quad", "4-way quadrant symmetry"},
    {"KALEIDOSCOPE", "Kaleido", "Kaleidoscope multi-fold symmetry"},
    {"DISPLACE", "Displace", "Displace existing shapes"},
    {"FORCE_FIELD", "Field", "Apply force-field to shapes"},
    {"LIQUID_SMUDGE", "Smudge", "Liquid smudge blending"},
    {"SCULPT", "Sculpt", "Sculpt / push shapes"},
    {"ROTATE", "Rotate", "Rotate nearby shapes"},
    {"SMOOTH", "Smooth", "Smooth shape edges"},
    {"SHATTER", "Shatter", "Shatter shapes on hit"},
    {"EROSION", "Erode", "Erode shape opacity"},
    {"COLOR_AUTOMATION", "RndClr", "Randomize drawing color each stroke"},
    {"LIMIT", "Limit", "Limit total shapes on canvas (set count below)"},
}};

std::string_view draw_mode_tag(DrawMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    // A value outside the enumerators, which a cast can produce, falls back to "hit_stamp" instead
    // of reading past the array.
    return index < DRAW_MODE_TAGS.size() ? DRAW_MODE_TAGS[index] : DRAW_MODE_TAGS[0];
}

ChannelDrawConfig default_channel_draw_config() {
    return ChannelDrawConfig{};
}

DrawConfig default_draw_config() {
    DrawConfig config;
    // Eight channels, each with the member defaults: disabled, the SHAPES brush and the LIMIT
    // effect with limit_max 4.
    config.channels.assign(8, default_channel_draw_config());
    // Zero means the canvas is never cleared automatically.
    config.auto_clear_every = 0;
    return config;
}

}  // namespace varek
