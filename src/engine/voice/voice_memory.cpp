#include "engine/voice/voice_memory.h"

#include "dsp/filter_model.h"
#include "dsp/noise_type.h"
#include "engine/voice/voice_choices.h"

namespace varek {
namespace {

// Whether a modulation slot of the record sends something to `target`.
bool modulated(const VoiceParams& record, LaneParam target) {
    for (const VoiceModSlots* slots :
         {&record.lfo1.slots, &record.lfo2.slots, &record.me1.slots, &record.me2.slots})
        for (const VoiceModSlot& slot : *slots)
            if (slot.dest == lane_param_id(target) && slot.amount != 0.f) return true;
    return false;
}

// A value other than 0 (not a number included), or one something may move.
bool may_open(float value, const VoiceParams& record, const MovedParams& moved, LaneParam target) {
    return !(value == 0.f) || moved[lane_param_id(target)] || modulated(record, target);
}

bool comb_model(std::uint8_t model) {
    return voice::choice<FilterModel>(model, 12) == FilterModel::Comb;
}

}  // namespace

VoiceMemorySet voice_memory_needed(const VoiceParams& record, const MovedParams& moved) {
    const FxVoiceParams& fx = record.fx;
    VoiceMemorySet needed = NO_VOICE_MEMORY;
    // A delay whose send stays shut hands its input back as it came, so its
    // line is never heard.
    if (may_open(fx.delay_send, record, moved, LaneParam::DelaySend))
        needed = with(needed, VoiceMemory::Delay);
    const bool sends = may_open(fx.reverb_send, record, moved, LaneParam::ReverbSend);
    if (voice::choice<voice::ReverbMode>(fx.reverb_mode, 2) == voice::ReverbMode::Hall) {
        if (sends) needed = with(needed, VoiceMemory::HallReverb);
    } else if (sends || fx.reverb_freeze) {
        needed = with(needed, VoiceMemory::TinCanReverb);
    }
    if (comb_model(record.filter.model)) needed = with(needed, VoiceMemory::FilterComb);
    // The filter model lane switches noise layer 1's filter.
    if (comb_model(record.noise.filter_model) || moved[lane_param_id(LaneParam::FilterModel)])
        needed = with(needed, VoiceMemory::Noise1FilterComb);
    if (comb_model(record.noise2.filter_model)) needed = with(needed, VoiceMemory::Noise2FilterComb);
    // Shut, the chorus and the widener hand their input back as it came.
    if (may_open(fx.chorus_mix, record, moved, LaneParam::ChorusMix))
        needed = with(needed, VoiceMemory::Chorus);
    if (may_open(fx.widener_amt, record, moved, LaneParam::WidenerAmt))
        needed = with(needed, VoiceMemory::Widener);
    const auto noise_layer = [&](const NoiseVoiceParams& noise, LaneParam wire_mix, VoiceMemory metal,
                                 VoiceMemory strings, VoiceMemory wires) {
        if (noise.type == std::uint8_t(NoiseType::Metallic)) needed = with(needed, metal);
        if (noise.type == std::uint8_t(NoiseType::KarplusStrong)) needed = with(needed, strings);
        if (may_open(noise.wire_mix, record, moved, wire_mix)) needed = with(needed, wires);
    };
    noise_layer(record.noise, LaneParam::WireMix, VoiceMemory::Noise1Metal, VoiceMemory::Noise1Strings,
                VoiceMemory::Noise1Wires);
    noise_layer(record.noise2, LaneParam::Noise2WireMix, VoiceMemory::Noise2Metal, VoiceMemory::Noise2Strings,
                VoiceMemory::Noise2Wires);
    return needed;
}

}  // namespace varek
