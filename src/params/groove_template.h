#pragma once
// The choice of the global `groove_template` parameter; the engine's groove
// timing interprets it. The order is part of the saved-state format.

#include <array>
#include <cstdint>
#include <string_view>

namespace varek {

enum class GrooveTemplate : std::uint8_t { None, LaidBack, Push, Shuffle, BossaNova, FunkHeavy, Human };
inline constexpr std::array<std::string_view, 7> GROOVE_TEMPLATE_NAMES = {
    "None", "LaidBack", "Push", "Shuffle", "BossaNova", "FunkHeavy", "Human"};

}  // namespace varek
