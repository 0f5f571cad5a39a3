/*
 * Implements the sampling helpers. for_each_patch runs generate_patch repeatedly on one seeded
 * PatchRng. sampled() folds the visited patches into per-key extremes, counts and text sets, and
 * caches each result by archetype, style and patch count for the life of the program.
 */
#include "patch_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

namespace varek::test {

void for_each_patch(Archetype archetype, RandomStyle style, int count, std::uint64_t seed,
                    const std::function<void(const ParsedPatch&)>& visit) {
    // One generator serves all patches, so the i-th patch depends on the seed and on every earlier
    // draw.
    PatchRng rng(seed);
    for (int i = 0; i < count; ++i) visit(generate_patch(archetype, style, rng));
}

const PatchSample& sampled(Archetype archetype, RandomStyle style, int patches) {
    // References handed out stay valid across later calls because each PatchSample lives behind
    // its own unique_ptr in the function-local static map.
    static std::map<std::tuple<Archetype, RandomStyle, int>, std::unique_ptr<PatchSample>> cache;
    auto& slot = cache[{archetype, style, patches}];
    // operator[] inserted an empty pointer on a miss, so a first call falls through and fills it.
    if (slot) return *slot;
    slot = std::make_unique<PatchSample>();
    PatchSample& sample = *slot;
    // The archetype is weighted by 16 and the style added, so each pair gets its own seed as long
    // as the style's value stays below 16.
    const std::uint64_t seed =
        0x5eed0000u + 16u * static_cast<unsigned>(archetype) + static_cast<unsigned>(style);
    for_each_patch(archetype, style, patches, seed, [&](const ParsedPatch& patch) {
        ++sample.patches;
        for (const auto& [key, value] : patch.params) {
            // try_emplace seeds min and max with the first value seen, so the updates below leave
            // them unchanged then and the count becomes 1.
            auto [it, fresh] = sample.numbers.try_emplace(key, NumberStats{value, value, 0});
            it->second.min = std::min(it->second.min, value);
            it->second.max = std::max(it->second.max, value);
            ++it->second.count;
        }
        for (const auto& [key, value] : patch.enums) {
            sample.texts[key].insert(value);
            ++sample.text_counts[key];
        }
    });
    return sample;
}

float number(const ParsedPatch& patch, const std::string& key) {
    const auto it = patch.params.find(key);
    // A missing key gives NaN, which makes every ordered comparison in a test fail.
    return it == patch.params.end() ? std::numeric_limits<float>::quiet_NaN() : it->second;
}

std::string text(const ParsedPatch& patch, const std::string& key) {
    const auto it = patch.enums.find(key);
    return it == patch.enums.end() ? std::string() : it->second;
}

std::string label(Archetype archetype, RandomStyle style) {
    return std::string(ARCHETYPE_NAMES[static_cast<std::size_t>(archetype)]) + "/" +
           std::string(random_style_name(style));
}

}  // namespace varek::test
