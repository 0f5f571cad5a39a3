#pragma once
// The shared stores of a project beside the parameter tree, the pattern set
// and the song (models/song_store.h): the sample slots' slice markers and
// the channel names. Each is one value behind a lock that remembers an
// abandoned holder (util/guarded.h), shared by handle between the plug-in
// object, the editor and their workers; never taken by the audio thread.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "models/pattern.h"
#include "params/sample_paths.h"
#include "util/guarded.h"

namespace varek {

// The slice positions (0..1) of each of the 16 sample slots.
struct SliceMarkers {
    std::array<std::vector<float>, SAMPLE_SLOT_COUNT> slots;

    bool operator==(const SliceMarkers&) const = default;
};
using SliceMarkerStore = std::shared_ptr<Guarded<SliceMarkers>>;

// Any thread. "Ch 1" .. "Ch 8" for channel indices 0..7.
std::string default_channel_name(std::size_t channel_index);

// The display names of the 8 channels.
struct ChannelNames {
    std::array<std::string, CHANNEL_COUNT> names = defaults();

    bool operator==(const ChannelNames&) const = default;

private:
    static std::array<std::string, CHANNEL_COUNT> defaults() {
        std::array<std::string, CHANNEL_COUNT> out;
        for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) out[i] = default_channel_name(i);
        return out;
    }
};
using ChannelNameStore = std::shared_ptr<Guarded<ChannelNames>>;

inline std::string default_channel_name(std::size_t channel_index) {
    std::string name = "Ch ";
    name += std::to_string(channel_index + 1);
    return name;
}

}  // namespace varek
