#pragma once
// The state of MIDI controller learning: which controller drives which of the
// 35 learnable targets, the learn in progress and the last value received
// for each target. Targets 1..3 are the global swing, master gain and groove
// amount; for channel n (1..8) targets 4n..4n+3 are its volume, oscillator
// decay, filter cutoff and filter resonance.
//
// Every cell is shared on its own: the plug-in object, the editor and an
// open MIDI input device each keep a copy of this record, whose handles all
// point to the same cells; the last holder frees them. Nothing here is saved
// with the project.
//
// Threads: the audio thread and the MIDI device thread only try-lock
// `cc_map`; the editor may wait for it. Everything else is a relaxed atomic.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "util/guarded.h"

namespace varek {

inline constexpr std::size_t MIDI_CC_COUNT = 128;
inline constexpr std::size_t CC_TARGET_COUNT = 35;
// The bit pattern of a value slot that has received nothing. Slots are
// compared as bits, never as floats.
inline constexpr std::uint32_t NO_CC_VALUE = 0xFFFFFFFFu;

// Controller number 0..127 -> target 1..35, 0 = none.
using CcMap = std::array<std::uint8_t, MIDI_CC_COUNT>;
// Slot t - 1: the bits of the last value (0..1) received for target t.
using CcValues = std::array<std::atomic<std::uint32_t>, CC_TARGET_COUNT>;

struct MidiCcLearn {
    std::shared_ptr<Guarded<CcMap>> cc_map;
    // 0 = not learning; 1..35 = the target waiting for a controller.
    std::shared_ptr<std::atomic<std::uint8_t>> learn_target;
    // Set when a learn completes; the editor clears it.
    std::shared_ptr<std::atomic<bool>> learned;
    std::shared_ptr<std::atomic<std::uint8_t>> last_learned_cc;
    std::shared_ptr<CcValues> cc_values;
};

// Any thread (plug-in construction). New cells: no controller mapped, not
// learning, nothing learned, every value slot empty.
MidiCcLearn new_midi_cc_learn();

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);

}  // namespace varek
