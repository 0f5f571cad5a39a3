// libFuzzer target: any bytes as a song preset text. Besides crashes, hangs and
// memory growth it stops on a record that breaks what the preset loading
// relies on: step lists and lengths within the held steps, at most one mute
// flag per channel, finite numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "models/channel_pattern.h"
#include "models/pattern.h"
#include "patch/import/preset_import.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

void require_finite(const varek::ParsedPatch& patch) {
    for (const auto& [key, value] : patch.params) require(std::isfinite(value));
}

template <class List>
void require_bounded(const List& list) {
    require(list.size() <= varek::CHANNEL_PATTERN_STEPS);
}

void require_finite_list(const std::vector<float>& list) {
    require_bounded(list);
    for (float v : list) require(std::isfinite(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const varek::PresetImport result = varek::import_song_preset(text);

    require(std::isfinite(result.tempo) && std::isfinite(result.swing));
    require(!result.fill_rate || std::isfinite(*result.fill_rate));
    require(!result.master_volume || std::isfinite(*result.master_volume));
    require(result.mutes.size() <= varek::CHANNEL_COUNT);
    for (const auto& [number, patch] : result.patches) require_finite(patch);
    for (const auto& [letter, pattern] : result.patterns) {
        require(pattern.length <= varek::CHANNEL_PATTERN_STEPS);
        for (const auto& [channel, track] : pattern.channels) {
            require(!track.length || *track.length <= varek::CHANNEL_PATTERN_STEPS);
            require_bounded(track.triggers);
            require_bounded(track.accents);
            require_bounded(track.fills);
            require_bounded(track.reverse);
            require_bounded(track.rolls);
            for (const auto* list : {&track.probabilities, &track.volume, &track.pan, &track.pitch,
                                     &track.micro, &track.gate, &track.mutation}) {
                require_finite_list(*list);
            }
        }
    }
    return 0;
}
