#pragma once
// How hits of each drum channel draw on the Kalidraw page: brush, colour,
// size range, zone, movement and canvas effects, plus a global auto-clear
// interval. The program never interprets these values; they are passed to
// the page unchanged. Kept in memory only, never saved.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varek {

enum class DrawMode : std::uint8_t {
    HitStamp,
    Continuous,
    Generative,
    Orbit,
    Wave,
    Spiral,
    Burst,
    RandomWalk,
    Pendulum,
    FrequencyRings,
    Lissajous,
    Bloom,
    Shockwave,
    Constellation,
    Tendril,
    Breath,
    Gravity,
    Swirl,
    Weave,
};

inline constexpr std::size_t DRAW_MODE_COUNT = 19;

// Wire tag of a mode, such as "hit_stamp". Any thread.
std::string_view draw_mode_tag(DrawMode mode);

struct ChannelDrawConfig {
    bool enabled = false;
    std::string brush = "SHAPES";
    float hue = 0.f;
    float saturation = 0.8f;
    float lightness = 0.5f;
    float size_min = 8.f;
    float size_max = 40.f;
    float zone_x = 0.5f;
    float zone_y = 0.5f;
    float zone_radius = 0.3f;
    DrawMode draw_mode = DrawMode::HitStamp;
    float opacity = 1.f;
    std::vector<std::string> affects{"LIMIT"};
    std::uint32_t limit_max = 4;

    bool operator==(const ChannelDrawConfig&) const = default;
};

struct DrawConfig {
    std::vector<ChannelDrawConfig> channels;
    std::uint32_t auto_clear_every = 0;  // sequencer steps between canvas clears; 0 = never

    bool operator==(const DrawConfig&) const = default;
};

struct DrawAffect {
    std::string_view identifier;
    std::string_view label;
    std::string_view description;
};

// The brush modules and canvas effects the routing panel offers, in order.
extern const std::array<std::string_view, 16> DRAW_BRUSHES;
extern const std::array<DrawAffect, 14> DRAW_AFFECTS;
// Auto-clear choices offered by the panel (0 = off).
inline constexpr std::array<std::uint32_t, 7> AUTO_CLEAR_CHOICES{0, 8, 16, 32, 64, 128, 256};

// Any thread.
ChannelDrawConfig default_channel_draw_config();
// 8 default channels, auto-clear off. Any thread.
DrawConfig default_draw_config();

}  // namespace varek
