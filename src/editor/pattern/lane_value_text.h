#pragma once
// A parameter lane's value as the pattern editor shows it: the number of the
// parameter it stands for with two decimals, its sign, and the unit the
// voice takes it in ("-54.65 dB"), as a knob's value reads.
//
// Threads: any (constant tables).

#include <cstdint>
#include <string>
#include <string_view>

namespace varek {

// The unit of lane `id`'s values: "dB", "Hz", "ms" or "st" (semitones);
// empty for the plain numbers (amounts, ratios, 0..1 and 0..100 scales).
std::string_view lane_param_unit(std::uint8_t id);

// `value`, a value of lane `id`'s parameter, with two decimals and the unit.
std::string lane_value_text(std::uint8_t id, float value);

}  // namespace varek
