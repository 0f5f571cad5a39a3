#pragma once
// VST3 hosts deliver MIDI controllers only as parameter changes: the
// instance adds one hidden, read-only parameter for every MIDI channel and
// controller after the plug-in's own, and tells the host which parameter
// stands for which controller (IMidiMapping). 16 channels x 130 controllers:
// 0-127 the controller numbers, 128 channel pressure, 129 pitch bend (the
// interface's own numbering). Their ids fill the top of the id range, from
// FIRST_RESERVED_HOST_PARAM_ID to 0x7FFFFFFF, which no identifier of ours
// may hash into.

#include <cstdint>
#include <optional>

#include "framework/params/host_param_id.h"

namespace varek {

inline constexpr std::uint32_t MIDI_CONTROLLER_CHANNELS = 16;
inline constexpr std::uint32_t MIDI_CONTROLLERS_PER_CHANNEL = 130;
inline constexpr std::uint32_t MIDI_CONTROLLER_PARAM_COUNT =
    MIDI_CONTROLLER_CHANNELS * MIDI_CONTROLLERS_PER_CHANNEL;
inline constexpr std::uint32_t MIDI_CONTROLLER_CHANNEL_PRESSURE = 128;
inline constexpr std::uint32_t MIDI_CONTROLLER_PITCH_BEND = 129;

static_assert(FIRST_RESERVED_HOST_PARAM_ID + MIDI_CONTROLLER_PARAM_COUNT - 1 == 0x7FFFFFFFu);

struct MidiControllerSlot {
    std::uint8_t channel = 0;     // 0..15
    std::uint8_t controller = 0;  // 0..129
};

// Any thread. The hidden parameter's position among the 2080 (0 for channel
// 0, controller 0; channel by channel).
constexpr std::uint32_t midi_controller_index(MidiControllerSlot slot) {
    return MIDI_CONTROLLERS_PER_CHANNEL * slot.channel + slot.controller;
}

// Any thread. The host id of a channel's controller.
constexpr std::uint32_t midi_controller_param_id(MidiControllerSlot slot) {
    return FIRST_RESERVED_HOST_PARAM_ID + midi_controller_index(slot);
}

// Any thread. The channel and controller a host id stands for; nothing for
// an id outside the reserved range.
constexpr std::optional<MidiControllerSlot> midi_controller_for_param_id(std::uint32_t id) {
    if (id < FIRST_RESERVED_HOST_PARAM_ID || id > 0x7FFFFFFFu) return std::nullopt;
    const std::uint32_t index = id - FIRST_RESERVED_HOST_PARAM_ID;
    return MidiControllerSlot{std::uint8_t(index / MIDI_CONTROLLERS_PER_CHANNEL),
                              std::uint8_t(index % MIDI_CONTROLLERS_PER_CHANNEL)};
}

// Any thread. The slot at position `index` (0..2079).
constexpr MidiControllerSlot midi_controller_at(std::uint32_t index) {
    return {std::uint8_t(index / MIDI_CONTROLLERS_PER_CHANNEL),
            std::uint8_t(index % MIDI_CONTROLLERS_PER_CHANNEL)};
}

}  // namespace varek
