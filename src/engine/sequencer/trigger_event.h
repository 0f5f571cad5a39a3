#pragma once
// One hit of one channel, produced by the step sequencer for a tick and
// fired by the engine when its time offset has passed.

#include <cstdint>
#include <optional>

namespace varek {

struct TriggerEvent {
    std::uint64_t channel = 0;  // 0..7
    // Seconds after the tick at which the hit is due; may be negative (early
    // hits fire at the tick).
    float time_offset = 0.f;
    float velocity = 1.f;  // 0..1, also the MIDI note velocity
    float pan = 0.f;       // -1 left .. 1 right
    float pitch = 0.f;     // semitones
    float mutation = 0.f;  // 0..1
    // The step's own morph 0..1; absent: the channel follows the global morph.
    std::optional<float> morph;
    bool accent = false;  // carried for the record; the sound does not use it
    bool reverse = false;
    // The gate, in seconds and as a fraction of a sixteenth; both or neither.
    std::optional<float> gate_seconds;
    std::optional<float> gate_fraction;
    // Sample window overrides in percent of the sample.
    std::optional<float> sample_start;
    std::optional<float> sample_end;

    bool operator==(const TriggerEvent&) const = default;
};

}  // namespace varek
