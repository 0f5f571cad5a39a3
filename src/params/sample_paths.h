#pragma once
// File paths of the samples loaded into the 16 sample slots: each channel
// has one slot per noise source. Shared by the tree, the editor and the
// state save/restore; every access holds the mutex (never the audio thread).

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace varek {

inline constexpr std::size_t SAMPLE_SLOT_COUNT = 16;

// Any thread. Slot of a channel (0..7) and its noise source (0 or 1).
constexpr std::size_t sample_slot_index(std::size_t channel, std::size_t noise_source) {
    return 2 * channel + noise_source;
}

struct SamplePaths {
    std::mutex mutex;
    std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT> paths;  // guarded by mutex; all empty at first
};

}  // namespace varek
