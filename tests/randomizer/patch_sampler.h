#pragma once
// Draws many seeded patches of one archetype and style and keeps, per key,
// the observed extremes (numbers) or the observed texts. The statistics of
// each archetype and style are drawn once per test program and shared.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "randomizer/patch_randomizer.h"

namespace varek::test {

inline constexpr RandomStyle CONCRETE_STYLES[] = {RandomStyle::Clean, RandomStyle::Analog,
                                                  RandomStyle::Digital, RandomStyle::Industrial,
                                                  RandomStyle::Chaos};
inline constexpr Archetype ALL_ARCHETYPES[] = {Archetype::Kick,       Archetype::Snare, Archetype::HiHat,
                                               Archetype::Clap,       Archetype::Tom,   Archetype::Cymbal,
                                               Archetype::Percussion, Archetype::Bass,  Archetype::FX};

struct NumberStats {
    float min = 0.f;
    float max = 0.f;
    int count = 0;
};

struct PatchSample {
    int patches = 0;
    std::map<std::string, NumberStats> numbers;
    std::map<std::string, std::set<std::string>> texts;
    std::map<std::string, int> text_counts;  // patches carrying each text key
};

// `patches` patches from a generator seeded by archetype and style; the
// default is plenty to see every text and shape a recipe writes.
const PatchSample& sampled(Archetype archetype, RandomStyle style, int patches = 400);

// Calls `visit` with `count` seeded patches of the archetype and style.
void for_each_patch(Archetype archetype, RandomStyle style, int count, std::uint64_t seed,
                    const std::function<void(const ParsedPatch&)>& visit);

float number(const ParsedPatch& patch, const std::string& key);      // NaN when absent
std::string text(const ParsedPatch& patch, const std::string& key);  // empty when absent

std::string label(Archetype archetype, RandomStyle style);

}  // namespace varek::test
