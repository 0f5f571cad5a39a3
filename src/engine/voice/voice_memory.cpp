/*
 * Works out which voice memories a voice may run, for one record or a blend of records, given the
 * parameters that something besides the record may move. Each memory kind is tested in turn, and
 * its bit is added with with(). Sends and mixes count through may_open: a value other than 0, a
 * moved lane, or a modulation slot that can reach the lane. Comb, metallic and string memories
 * count from a choice that any record makes. An empty span yields false or no memory.
 */
#include "engine/voice/voice_memory.h"

#include <algorithm>

#include "dsp/filter_model.h"
#include "dsp/noise_type.h"
#include "engine/voice/voice_choices.h"

namespace varek {
namespace {

using Records = std::span<const VoiceParams>;

// True when test holds for at least one record, and false for an empty span.
template <class Test>
bool any_of(Records records, Test test) {
    return std::any_of(records.begin(), records.end(), test);
}

}  // namespace

bool modulation_reaches(Records records, LaneParam target) {
    if (records.empty()) return false;
    const auto slot_lists = [](const VoiceParams& record) {
        return std::array{&record.lfo1.slots, &record.lfo2.slots, &record.me1.slots, &record.me2.slots};
    };
    // The list sizes come from the first record, and slot(r) reads index k of the same list in
    // every record.
    const VoiceParams& first = records.front();
    for (std::size_t list = 0; list < slot_lists(first).size(); ++list)
        for (std::size_t k = 0; k < slot_lists(first)[list]->size(); ++k) {
            const auto slot = [&](const VoiceParams& record) { return (*slot_lists(record)[list])[k]; };
            // The destination and the amount may come from different records. Say A aims slot 0 at
            // the target with amount 0, and B aims it elsewhere with amount 0.5. A blend could
            // then pair A's destination with an amount above 0, so this returns true.
            if (any_of(records,
                       [&](const VoiceParams& r) { return slot(r).dest == lane_param_id(target); }) &&
                any_of(records, [&](const VoiceParams& r) { return slot(r).amount != 0.f; }))
                return true;
        }
    return false;
}

namespace {

// A value other than 0 in any record (not a number included), or one
// something may move.
template <class Field>
bool may_open(Records records, Field field, const MovedParams& moved, LaneParam target) {
    // The test !(x == 0.f) counts NaN as open and treats both +0 and -0 as shut.
    return any_of(records, [&](const VoiceParams& r) { return !(field(r) == 0.f); }) ||
           moved[lane_param_id(target)] || modulation_reaches(records, target);
}

bool comb_model(std::uint8_t model) {
    return voice::choice<FilterModel>(model, 12) == FilterModel::Comb;
}

}  // namespace

// Treats one record as a blend of that record alone.
VoiceMemorySet voice_memory_needed(const VoiceParams& record, const MovedParams& moved) {
    return voice_memory_needed(Records(&record, 1), moved);
}

VoiceMemorySet voice_memory_needed(std::span<const VoiceParams> records, const MovedParams& moved) {
    VoiceMemorySet needed = NO_VOICE_MEMORY;
    if (records.empty()) return needed;
    const auto any = [&](auto test) { return any_of(records, test); };
    // A delay whose send stays shut hands its input back as it came, so its
    // line is never heard.
    if (may_open(
            records, [](const VoiceParams& r) { return r.fx.delay_send; }, moved, LaneParam::DelaySend))
        needed = with(needed, VoiceMemory::Delay);
    // sends is taken over all records, so a record whose own send is 0 still counts when another
    // record's send may open it.
    const bool sends = may_open(
        records, [](const VoiceParams& r) { return r.fx.reverb_send; }, moved, LaneParam::ReverbSend);
    const auto hall = [](const VoiceParams& r) {
        return voice::choice<voice::ReverbMode>(r.fx.reverb_mode, 2) == voice::ReverbMode::Hall;
    };
    // Hall memory needs a send that may open and some record that chooses Hall. The tank below
    // covers every record that does not choose Hall, once a send may open or that record freezes.
    if (sends && any(hall)) needed = with(needed, VoiceMemory::HallReverb);
    // The eight-line tank runs frozen even without a send.
    if (any([&](const VoiceParams& r) { return !hall(r) && (sends || r.fx.reverb_freeze); }))
        needed = with(needed, VoiceMemory::TinCanReverb);
    if (any([](const VoiceParams& r) { return comb_model(r.filter.model); }))
        needed = with(needed, VoiceMemory::FilterComb);
    // The filter model lane switches noise layer 1's filter.
    if (any([](const VoiceParams& r) { return comb_model(r.noise.filter_model); }) ||
        moved[lane_param_id(LaneParam::FilterModel)])
        needed = with(needed, VoiceMemory::Noise1FilterComb);
    if (any([](const VoiceParams& r) { return comb_model(r.noise2.filter_model); }))
        needed = with(needed, VoiceMemory::Noise2FilterComb);
    // Shut, the chorus and the widener hand their input back as it came.
    if (may_open(
            records, [](const VoiceParams& r) { return r.fx.chorus_mix; }, moved, LaneParam::ChorusMix))
        needed = with(needed, VoiceMemory::Chorus);
    if (may_open(
            records, [](const VoiceParams& r) { return r.fx.widener_amt; }, moved, LaneParam::WidenerAmt))
        needed = with(needed, VoiceMemory::Widener);
    // Applies the same three tests to the noise layer that layer selects. The wire mix is checked
    // through may_open, using that layer's own lane.
    const auto noise_layer = [&](auto layer, LaneParam wire_mix, VoiceMemory metal, VoiceMemory strings,
                                 VoiceMemory wires) {
        if (any([&](const VoiceParams& r) { return layer(r).type == std::uint8_t(NoiseType::Metallic); }))
            needed = with(needed, metal);
        if (any([&](const VoiceParams& r) {
                return layer(r).type == std::uint8_t(NoiseType::KarplusStrong);
            }))
            needed = with(needed, strings);
        if (may_open(
                records, [&](const VoiceParams& r) { return layer(r).wire_mix; }, moved, wire_mix))
            needed = with(needed, wires);
    };
    noise_layer([](const VoiceParams& r) -> const NoiseVoiceParams& { return r.noise; }, LaneParam::WireMix,
                VoiceMemory::Noise1Metal, VoiceMemory::Noise1Strings, VoiceMemory::Noise1Wires);
    noise_layer([](const VoiceParams& r) -> const NoiseVoiceParams& { return r.noise2; },
                LaneParam::Noise2WireMix, VoiceMemory::Noise2Metal, VoiceMemory::Noise2Strings,
                VoiceMemory::Noise2Wires);
    return needed;
}

}  // namespace varek
