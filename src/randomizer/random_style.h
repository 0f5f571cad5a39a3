#pragma once
// The character a random patch is drawn with. The names are the labels of the
// style picker in the tools panel's "Smart Random" section.

#include <array>
#include <cstdint>
#include <string_view>

namespace varek {

class PatchRng;

enum class RandomStyle : std::uint8_t { Random, Clean, Analog, Digital, Industrial, Chaos };

inline constexpr std::array<std::string_view, 6> RANDOM_STYLE_NAMES = {"Random",  "Clean",      "Analog",
                                                                       "Digital", "Industrial", "Chaos"};

// Any thread. The picker's label; an index outside the list counts as Random.
constexpr std::string_view random_style_name(RandomStyle style) {
    const auto i = static_cast<std::size_t>(style);
    return i < RANDOM_STYLE_NAMES.size() ? RANDOM_STYLE_NAMES[i] : RANDOM_STYLE_NAMES[0];
}

// Any thread. "Random" becomes one of Clean, Analog, Digital and Industrial
// with equal chance (one draw); Chaos only ever comes from the caller. Every
// other style is returned as it is, without a draw.
RandomStyle resolve_style(RandomStyle style, PatchRng& rng);

}  // namespace varek
