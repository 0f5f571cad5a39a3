#pragma once
// Model values with every field in use, for round trips and benchmarks.
// Header-only so that the benchmarks can use it without the test libraries.

#include <cstdint>
#include <optional>

#include "models/pattern_set.h"
#include "models/song.h"
#include "support/dsp_probe.h"

namespace varek::test {

// A number that exercises the number texts: mostly ordinary values, now and
// then one with a tiny or huge exponent, or a negative zero.
inline float awkward_float(SeededRandom& rng, float lo, float hi) {
    switch (rng.uniform_int(0, 9)) {
        case 0:
            return -0.0f;
        case 1:
            return rng.uniform(-1.f, 1.f) * 1e-7f;
        case 2:
            return rng.uniform(-1.f, 1.f) * 1e13f;
        default:
            return rng.uniform(lo, hi);
    }
}

inline std::optional<float> maybe_float(SeededRandom& rng, float lo, float hi) {
    if (rng.chance(0.4)) return std::nullopt;
    return awkward_float(rng, lo, hi);
}

inline TrigCondition random_trig_condition(SeededRandom& rng) {
    const auto a = std::uint8_t(rng.uniform_int(0, 255));
    const auto b = std::uint8_t(rng.uniform_int(0, 255));
    switch (rng.uniform_int(0, 4)) {
        case 1:
            return TrigCondition::ratio(a, b);
        case 2:
            return TrigCondition::not_ratio(a, b);
        case 3:
            return TrigCondition::first();
        case 4:
            return TrigCondition::not_first();
        default:
            return TrigCondition::none();
    }
}

// Every field drawn; finite numbers only.
inline Step random_step(SeededRandom& rng) {
    Step s;
    s.trigger = rng.chance(0.5);
    s.accent = rng.chance(0.5);
    s.probability = awkward_float(rng, 0.f, 1.f);
    s.reverse = rng.chance(0.5);
    s.volume = awkward_float(rng, 0.f, 1.f);
    s.pan = awkward_float(rng, -1.f, 1.f);
    s.pitch_offset = awkward_float(rng, -24.f, 24.f);
    s.micro_offset = awkward_float(rng, 0.f, 100.f);
    s.ratchet_count = std::uint8_t(rng.uniform_int(0, 255));
    s.gate = maybe_float(rng, 0.f, 100.f);
    s.mutation = awkward_float(rng, 0.f, 1.f);
    s.morph = maybe_float(rng, 0.f, 1.f);
    s.trig_condition = random_trig_condition(rng);
    s.slice_index = std::uint8_t(rng.uniform_int(0, 255));
    s.sample_start_override = maybe_float(rng, 0.f, 100.f);
    s.sample_end_override = maybe_float(rng, 0.f, 100.f);
    for (bool* flag : {&s.rnd_trigger, &s.rnd_accent, &s.rnd_probability, &s.rnd_reverse, &s.rnd_volume,
                       &s.rnd_pan, &s.rnd_pitch, &s.rnd_micro, &s.rnd_ratchet, &s.rnd_gate, &s.rnd_mutation,
                       &s.rnd_slice, &s.rnd_morph}) {
        *flag = rng.chance(0.5);
    }
    return s;
}

// 13 patterns with all 64 steps drawn and, per channel, three parameter
// lanes of 64 values with their randomise flags and auto-rand settings.
inline PatternSet random_pattern_set(std::uint64_t seed) {
    SeededRandom rng(seed);
    PatternSet set;
    for (auto& pattern : set.patterns) {
        for (auto& channel : pattern.channels) {
            for (auto& step : channel.steps) step = random_step(rng);
            channel.length = std::uint64_t(rng.uniform_int(1, 64));
            channel.step_rate = StepRate(rng.uniform_int(0, 5));
            for (int lane = 0; lane < 3; ++lane) {
                const auto param = LaneParam(rng.uniform_int(1, 108));
                auto& values = channel.param_lanes[param];
                auto& flags = channel.param_lanes_rnd[param];
                for (std::size_t i = 0; i < CHANNEL_PATTERN_STEPS; ++i) {
                    values.push_back(rng.uniform(0.f, 1.f));
                    flags.push_back(rng.chance(0.2));
                }
                channel.param_lane_auto_rand[param] = {rng.chance(0.5), std::uint32_t(rng.uniform_int(0, 8)),
                                                       rng.uniform(0.f, 1.f), rng.uniform(0.f, 1.f),
                                                       std::uint32_t(rng.uniform_int(0, 4))};
            }
            channel.slice_boundaries = {{0.f, 25.f}, {25.f, 60.5f}, {60.5f, 100.f}};
        }
    }
    return set;
}

// A song with every field in use: a chain of up to 24 slots, flags of any
// length, and up to 12 automation blocks with channel entries (mute, solo,
// parameter values) and global entries; finite numbers only.
inline Song random_song(SeededRandom& rng) {
    Song song;
    const int slots = rng.uniform_int(0, 24);
    for (int i = 0; i < slots; ++i) song.patterns.push_back(std::uint64_t(rng.uniform_int(0, 11)));
    for (int i = rng.uniform_int(0, slots + 2); i > 0; --i)
        song.has_automation_blocks.push_back(rng.chance(0.5));
    for (bool& flag : song.has_automation) flag = rng.chance(0.5);
    for (int b = rng.uniform_int(0, 12); b > 0; --b) {
        AutomationBlock& block = song.automation[std::uint64_t(rng.uniform_int(0, 1000))];
        for (auto& channel : block.channels) {
            if (rng.chance(0.5)) continue;
            ChannelAutomation entry;
            if (rng.chance(0.5)) entry.mute = rng.chance(0.5);
            if (rng.chance(0.5)) entry.solo = rng.chance(0.5);
            for (int p = rng.uniform_int(0, 4); p > 0; --p) {
                entry.params[LaneParam(rng.uniform_int(1, 108))] = awkward_float(rng, 0.f, 1.f);
            }
            channel = entry;
        }
        if (rng.chance(0.6)) {
            block.global = GlobalAutomation{maybe_float(rng, 0.f, 100.f), maybe_float(rng, 30.f, 300.f),
                                            maybe_float(rng, 0.f, 1.f)};
        }
    }
    return song;
}

}  // namespace varek::test
