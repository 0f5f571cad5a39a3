/*
 * Keeps the rules for a source's modulation slots. A slot's destination is read from its stored
 * index, and any index outside 1..LAST_MOD_DESTINATION reads as 0. Every count, lookup and edit
 * goes through that reading. Each edit writes only the destination, as one plain_set through the
 * given setter, and leaves the amount as it was. The destination menu's groups are static arrays
 * handed out as a span, so a caller can keep the span for the program's whole run.
 */
#include "editor/channel/mod_slot_edits.h"

#include <array>

#include "editor/channel/osc_selector_edits.h"

namespace varek {
namespace {

constexpr std::array<std::uint8_t, 4> GLOBAL{1, 2, 3, 108};
constexpr std::array<std::uint8_t, 7> OSCILLATOR{10, 11, 12, 14, 15, 16, 17};
constexpr std::array<std::uint8_t, 5> NOISE_METAL{18, 19, 22, 23, 24};
constexpr std::array<std::uint8_t, 3> VOICE_FILTER{28, 29, 30};
constexpr std::array<std::uint8_t, 9> SHAPER_EQ{32, 33, 42, 34, 35, 36, 37, 38, 39};
constexpr std::array<std::uint8_t, 7> PHASER_CHORUS{53, 54, 55, 56, 57, 58, 59};
constexpr std::array<std::uint8_t, 7> DELAY_REVERB{44, 45, 46, 47, 48, 49, 52};
constexpr std::array<std::uint8_t, 7> OSCILLATOR_2{90, 91, 92, 93, 94, 95, 96};
// Shares 18, 19, 22, 23 and 24 with NOISE_METAL. mod_destination_menu gives each heading its own
// id scope, so both copies can show in one open menu.
constexpr std::array<std::uint8_t, 10> NOISE_1{18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
constexpr std::array<std::uint8_t, 10> NOISE_2{97, 98, 99, 100, 101, 102, 103, 104, 105, 106};
constexpr std::array<std::uint8_t, 4> DYNAMICS{6, 7, 8, 9};

// The menu shows the groups in this array's order, and each span points at one of the static
// arrays above.
constexpr std::array<ModTargetGroup, 11> GROUPS = {{
    {"Global", GLOBAL},
    {"Oscillator", OSCILLATOR},
    {"Noise / Metal", NOISE_METAL},
    {"Voice Filter", VOICE_FILTER},
    {"Shaper / EQ", SHAPER_EQ},
    {"Phaser / Chorus", PHASER_CHORUS},
    {"Delay / Reverb", DELAY_REVERB},
    {"Oscillator 2", OSCILLATOR_2},
    {"Noise 1", NOISE_1},
    {"Noise 2", NOISE_2},
    {"Dynamics", DYNAMICS},
}};

}  // namespace

std::span<const ModTargetGroup> mod_target_groups() {
    return GROUPS;
}

std::uint8_t slot_destination(const ModSlot& slot) {
    const int index = slot.dest.index();
    // An index of 0, a negative one or one above 108 all read as 0, so a stored 109 counts as a
    // free slot, just like None.
    return index >= 1 && index <= LAST_MOD_DESTINATION ? std::uint8_t(index) : 0;
}

bool slot_in_use(const ModSlot& slot) {
    return slot_destination(slot) != 0;
}

std::size_t slots_in_use(const ModSlots& slots) {
    std::size_t count = 0;
    for (const ModSlot& slot : slots) count += slot_in_use(slot) ? 1 : 0;
    return count;
}

std::optional<std::size_t> first_free_slot(const ModSlots& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slot_in_use(slots[i])) return i;
    }
    return std::nullopt;
}

bool add_slot_offered(const ModSlots& slots) {
    // This agrees with first_free_slot having a value, since both go through slot_in_use.
    return slots_in_use(slots) < MOD_SLOTS;
}

std::string mod_source_tag(ModSourceKind kind, int source_number) {
    return std::string(kind == ModSourceKind::Lfo ? "lfo" : "env") + std::to_string(source_number);
}

std::string mod_slot_scope(ModSourceKind kind, int source_number, std::size_t slot) {
    return mod_source_tag(kind, source_number) + "_s" + std::to_string(slot);
}

void add_mod_slot(ModSlots& slots, ParamSetter& setter) {
    const std::optional<std::size_t> free = first_free_slot(slots);
    // When every slot is in use, nothing is written. Otherwise only the destination changes, so
    // the slot keeps the amount it last had.
    if (free) plain_set(slots[*free].dest, setter, float(NEW_SLOT_DESTINATION));
}

void clear_mod_slot(ModSlot& slot, ParamSetter& setter) {
    plain_set(slot.dest, setter, 0.f);
}

void pick_slot_destination(ModSlot& slot, ParamSetter& setter, std::uint8_t destination) {
    // mod_slot_row calls this every frame with the menu's current choice. Skipping an equal pick
    // keeps an untouched row from sending a set each frame.
    if (destination != slot_destination(slot)) plain_set(slot.dest, setter, float(destination));
}

}  // namespace varek
