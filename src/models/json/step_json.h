#pragma once
// JSON form of steps and trig conditions. A step is an object of 29 members
// in declared order, written always in full; readers also take the array form
// (the member values in order, the first eleven required).

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/step.h"

namespace varek {

inline constexpr std::array<std::string_view, 5> TRIG_CONDITION_NAMES = {"none", "ratio", "not_ratio",
                                                                         "first", "not_first"};

// Any thread. One step object at the writer's position. A required number
// that is not finite is written as a finite number (its default for NaN, the
// largest f32 of its sign for an infinity), so the text always reads back.
void write_step(JsonWriter& writer, const Step& step);

// Any thread. "none" / "first" / "not_first", or {"ratio": [a, b]} / {"not_ratio": [a, b]}.
void write_trig_condition(JsonWriter& writer, const TrigCondition& condition);

// Any thread. One step, object or array form ("struct Step").
bool read_step(JsonReader& reader, Step& out);

// Any thread. An array of any number of steps ("a sequence").
bool read_steps(JsonReader& reader, std::vector<Step>& out);

// Any thread. One trig condition: a name, or an object with one member.
bool read_trig_condition(JsonReader& reader, TrigCondition& out);

// Any thread. A trig condition's variant name, as its index in TRIG_CONDITION_NAMES.
bool read_trig_condition_name(JsonReader& reader, std::size_t& index);

}  // namespace varek
