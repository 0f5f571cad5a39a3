#pragma once
// The host's transport for one block, as the plug-in sees it: whether the
// host plays, its tempo and its position in beats (quarter notes) at the
// block's first sample. Each is absent when the host does not say.

#include <cstdint>
#include <optional>

namespace varek {

struct Transport {
    bool playing = false;
    std::optional<double> tempo;      // beats per minute
    std::optional<double> pos_beats;  // quarter notes at the first sample
    // The host has no play control of its own beside the plug-in's (the
    // standalone program): a plug-in on its own clock then runs by its own
    // switch alone, whether or not `playing`.
    bool own_clock_free = false;

    // Any thread. The transport `samples` later within the same block: while
    // the host plays at a known tempo the position moves on with the samples;
    // everything else stays.
    Transport advanced(std::uint32_t samples, double sample_rate) const;
};

// Any thread. A position in beats from a position in seconds at a tempo
// (how CLAP hosts without a beat timeline are read).
constexpr double beats_from_seconds(double seconds, double tempo) {
    return seconds * tempo / 60.0;
}

// Any thread. A position in beats from a position in samples (how VST3 hosts
// without a musical position are read).
constexpr double beats_from_samples(std::int64_t samples, double sample_rate, double tempo) {
    return double(samples) / sample_rate / 60.0 * tempo;
}

}  // namespace varek
