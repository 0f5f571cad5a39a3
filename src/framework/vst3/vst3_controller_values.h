#pragma once
// The current values of the 2080 hidden MIDI controller parameters, so that
// a host reading them back sees what it last sent. The audio thread writes
// them as the host's changes arrive; the host's main thread reads them.

#include <array>
#include <atomic>

#include "framework/vst3/vst3_midi_controllers.h"

namespace varek {

class Vst3ControllerValues {
public:
    // Main thread. Every controller at 0, pitch bend at its centre.
    Vst3ControllerValues() {
        for (std::uint32_t i = 0; i < MIDI_CONTROLLER_PARAM_COUNT; ++i) values_[i].store(default_value(i));
    }

    // Any thread. The default of the controller at `index` (0..2079).
    static float default_value(std::uint32_t index) {
        return midi_controller_at(index).controller == MIDI_CONTROLLER_PITCH_BEND ? 0.5f : 0.f;
    }
    // Any thread.
    float get(std::uint32_t index) const { return values_[index].load(std::memory_order_relaxed); }
    void set(std::uint32_t index, float value) { values_[index].store(value, std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>, MIDI_CONTROLLER_PARAM_COUNT> values_;
};

}  // namespace varek
