#pragma once
// What the modulation slots of an LFO or envelope page do to the
// parameters. A slot is in use while its destination names a parameter
// (1..108); clearing it sets the destination to None and leaves its amount,
// so a slot added later starts from the amount it had. Each edit is one
// plain set, as a menu pick in a host would be; the amount knob alone runs
// a gesture.
//
// Threads: GUI thread (the rules: any thread).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/params/param_setter.h"
#include "params/mod_slot.h"

namespace varek {

// The destination a new slot starts with: Pitch.
inline constexpr std::uint8_t NEW_SLOT_DESTINATION = 10;
inline constexpr std::uint8_t LAST_MOD_DESTINATION = 108;

// One heading of the destination menu and the destinations under it, in
// menu order.
struct ModTargetGroup {
    std::string_view title;
    std::span<const std::uint8_t> ids;
};

// Any thread. The destination menu's eleven groups. A few noise
// destinations show under two headings; the ones no group lists stay on
// a slot that holds them but cannot be chosen.
std::span<const ModTargetGroup> mod_target_groups();

enum class ModSourceKind : std::uint8_t { Lfo, Env };

// Any thread. The destination a slot holds, 1..108, or 0 (None) for a free
// slot, whatever else its stored index says.
std::uint8_t slot_destination(const ModSlot& slot);
bool slot_in_use(const ModSlot& slot);

// Any thread. How many of the 15 slots are in use, and the lowest free
// one (none when all are in use).
std::size_t slots_in_use(const ModSlots& slots);
std::optional<std::size_t> first_free_slot(const ModSlots& slots);

// Any thread. Whether "+ Add" shows: while a slot is free.
bool add_slot_offered(const ModSlots& slots);

// Any thread. The source's short name, "lfo1" .. "env2", and the id scope
// of a slot's row: "lfo1_s0" .. "env2_s14".
std::string mod_source_tag(ModSourceKind kind, int source_number);
std::string mod_slot_scope(ModSourceKind kind, int source_number, std::size_t slot);

// GUI thread. "+ Add": the lowest free slot gets Pitch; nothing when all
// are in use.
void add_mod_slot(ModSlots& slots, ParamSetter& setter);
// GUI thread. "x": frees the slot.
void clear_mod_slot(ModSlot& slot, ParamSetter& setter);
// GUI thread. A pick in the destination menu (0 = None): written when it
// differs from what the slot holds.
void pick_slot_destination(ModSlot& slot, ParamSetter& setter, std::uint8_t destination);

}  // namespace varek
