#include "engine/offline/channel_groups.h"

#include <algorithm>
#include <numeric>

#include "dsp/noise_type.h"
#include "engine/voice/voice_choices.h"

namespace varek {

std::vector<RenderedChannels> side_chain_groups(const std::array<VoiceParams, ENGINE_CHANNELS>& records) {
    // Each channel points at the lowest channel of its group.
    std::array<std::size_t, ENGINE_CHANNELS> lowest{};
    std::iota(lowest.begin(), lowest.end(), std::size_t{0});
    const auto root = [&](std::size_t c) {
        while (lowest[c] != c) c = lowest[c];
        return c;
    };
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const std::uint8_t source = records[c].sc_source;
        if (source == 0 || source > ENGINE_CHANNELS) continue;
        const std::size_t a = root(c);
        const std::size_t b = root(source - 1);
        if (a < b) lowest[b] = a;
        if (b < a) lowest[a] = b;
    }
    std::vector<RenderedChannels> groups;
    std::array<std::size_t, ENGINE_CHANNELS> group_of{};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const std::size_t r = root(c);
        if (r == c) {
            group_of[c] = groups.size();
            groups.emplace_back();
        } else {
            group_of[c] = group_of[r];
        }
        groups[group_of[c]][c] = true;
    }
    return groups;
}

namespace {

// Measured on default kits, each channel rendered alone over a song: a
// plain voice takes about 6 ms of a 6 s song, the eight-line reverb adds
// nearly four times that, distortion (oversampled at any amount), a
// chorus or a compressor a good share again; the rest is a fair guess.
constexpr double TIN_CAN_COST = 3.7;
constexpr double HALL_COST = 1.0;
constexpr double DELAY_COST = 0.5;
constexpr double DISTORTION_COST = 1.2;
constexpr double FM_COST = 1.0;
constexpr double METALLIC_NOISE_COST = 0.3;
constexpr double COMPRESSOR_COST = 0.8;
constexpr double PHASER_COST = 0.8;
constexpr double CHORUS_COST = 3.0;
constexpr double SHIFTER_COST = 0.4;
constexpr double SILENT_CHANNEL_COST = 0.05;

}  // namespace

double channel_render_cost(const VoiceParams& record, const MovedParams& moved, bool triggered) {
    if (!triggered) return SILENT_CHANNEL_COST;
    const VoiceMemorySet memory = voice_memory_needed(record, moved);
    const FxVoiceParams& fx = record.fx;
    double cost = 1.0;
    if (holds(memory, VoiceMemory::TinCanReverb)) cost += TIN_CAN_COST;
    if (holds(memory, VoiceMemory::HallReverb)) cost += HALL_COST;
    if (holds(memory, VoiceMemory::Delay)) cost += DELAY_COST;
    if (fx.distort > 0.f) cost += DISTORTION_COST;
    if (fx.phaser_mix > 0.f) cost += PHASER_COST;
    if (holds(memory, VoiceMemory::Chorus)) cost += CHORUS_COST;
    if (fx.freq_shift_mix > 0.f) cost += SHIFTER_COST;
    if (record.osc.synthesis_type == std::uint8_t(voice::SynthType::Fm)) cost += FM_COST;
    if (record.noise.type == std::uint8_t(NoiseType::Metallic)) cost += METALLIC_NOISE_COST;
    if (record.comp_ratio > 1.001f) cost += COMPRESSOR_COST;
    return cost;
}

std::vector<RenderedChannels> channel_shares(const std::array<VoiceParams, ENGINE_CHANNELS>& records,
                                             const ChannelMovedParams& moved,
                                             const std::array<bool, ENGINE_CHANNELS>& triggered,
                                             std::size_t threads, double mix_cost) {
    struct Costed {
        RenderedChannels channels;
        double cost = 0.0;
    };
    std::vector<Costed> groups;
    for (const RenderedChannels& group : side_chain_groups(records)) {
        Costed costed{group, 0.0};
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
            if (group[c]) costed.cost += channel_render_cost(records[c], moved[c], triggered[c]);
        groups.push_back(costed);
    }
    // Dearest first; equal costs keep the channels' order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Costed& a, const Costed& b) { return a.cost > b.cost; });
    // No more shares than groups, so that every worker renders.
    std::vector<Costed> shares(std::max<std::size_t>(std::min(threads, groups.size()), 1));
    shares[0].cost = mix_cost;
    for (const Costed& group : groups) {
        Costed& least = *std::min_element(shares.begin(), shares.end(),
                                          [](const Costed& a, const Costed& b) { return a.cost < b.cost; });
        least.cost += group.cost;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
            least.channels[c] = least.channels[c] || group.channels[c];
    }
    const auto any = [](const RenderedChannels& channels) {
        return std::any_of(channels.begin(), channels.end(), [](bool on) { return on; });
    };
    std::vector<RenderedChannels> result;
    for (std::size_t k = 0; k < shares.size(); ++k)
        if (k == 0 || any(shares[k].channels)) result.push_back(shares[k].channels);
    // Groups that fill one share only are share 0's: one thread renders them all.
    if (result.size() == 2 && !any(result[0])) result = {result[1]};
    return result;
}

}  // namespace varek
