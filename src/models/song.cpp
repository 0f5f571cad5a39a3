/*
 * Edits a Song in place. It merges global and per-channel automation into the block at a position,
 * and removes a chain slot while shifting later automation down. It also appends chain entries,
 * each with a not-automated flag.
 */
#include "models/song.h"

#include <limits>

namespace varek {

void Song::set_global_automation(std::uint64_t position, std::optional<float> swing,
                                 std::optional<float> tempo, std::optional<float> morph) {
    // operator[] creates an empty block when none exists, so a call with no values still leaves
    // one.
    AutomationBlock& block = automation[position];
    if (!block.global) block.global.emplace();
    if (swing) block.global->swing = swing;
    if (tempo) block.global->tempo = tempo;
    if (morph) block.global->morph = morph;
}

void Song::set_channel_automation(std::uint64_t position, std::size_t channel, std::optional<bool> mute,
                                  std::optional<bool> solo, std::uint8_t param_id, float value) {
    if (channel >= SONG_CHANNEL_COUNT) return;
    AutomationBlock& block = automation[position];
    auto& entry = block.channels[channel];
    if (!entry) entry.emplace();
    if (mute) {
        entry->mute = mute;
        has_automation[channel] = true;
    }
    if (solo) {
        entry->solo = solo;
        has_automation[channel] = true;
    }
    // Only an identifier that maps to a lane target stores the value, and a repeated target
    // overwrites it.
    if (const auto param = lane_param_from_id(param_id)) {
        entry->params.insert_or_assign(*param, value);
        has_automation[channel] = true;
    }
}

void Song::remove_chain_slot(std::size_t index, std::uint64_t start, std::uint64_t length) {
    if (index >= patterns.size()) return;
    patterns.erase(patterns.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < has_automation_blocks.size()) {
        has_automation_blocks.erase(has_automation_blocks.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The slot's positions (saturating: a slot reaching past the largest
    // position takes everything from start on).
    const std::uint64_t end = length > std::numeric_limits<std::uint64_t>::max() - start
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : start + length;
    const auto first = automation.lower_bound(start);
    const auto after =
        end == std::numeric_limits<std::uint64_t>::max() ? automation.end() : automation.lower_bound(end);
    automation.erase(first, after);
    // A zero length erased nothing and moves nothing; at saturation every block from start on is
    // already gone.
    if (length == 0 || end == std::numeric_limits<std::uint64_t>::max()) return;
    // Everything after the slot moves down; the freed range cannot collide.
    for (auto it = automation.lower_bound(end); it != automation.end();) {
        // Advancing before extract keeps the loop iterator valid. Reinserted keys fall below end,
        // so the loop never meets them again. Example: start 16 and length 16 move a block at 40
        // to 24.
        auto node = automation.extract(it++);
        node.key() -= length;
        automation.insert(std::move(node));
    }
}

void Song::append_chain_entry(std::uint64_t pattern) {
    patterns.push_back(pattern);
    has_automation_blocks.push_back(false);
}

}  // namespace varek
