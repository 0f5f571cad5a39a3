// Firing: due and delayed events into the voices, gate ends, the direct
// channel trigger with its choke groups, and the side-chain keys.
// Audio thread only: nothing here blocks, waits or allocates.

#include <algorithm>
#include <cmath>

#include "engine/synth/synth_engine.h"
#include "util/bounded.h"
#include "util/saturating.h"

namespace varek {

namespace {

// A choked sound falls linearly to silence in 5 ms.
constexpr float CHOKE_SECONDS = 0.005f;

std::uint8_t channel_note(std::uint64_t channel) {
    return static_cast<std::uint8_t>(FIRST_TRIGGER_NOTE + channel);
}

// Counts every entry of `list` down by one sample and hands the entries
// that were due to `take`, removing them by moving the last entry into the
// hole (that entry is looked at next).
template <class Entry, class Take>
void count_down(FixedCapacityList<Entry>& list, Take take) {
    for (std::size_t k = 0; k < list.size();) {
        if (list[k].samples_left > 0) {
            --list[k].samples_left;
            ++k;
            continue;
        }
        const Entry entry = list[k];
        list.swap_remove(k);
        take(entry);
    }
}

}  // namespace

void SynthEngine::fire_queued(std::uint32_t i) {
    // The events of one tick that are due at once fire last in, first out.
    while (!due.empty()) {
        const DueTrigger entry = due.back();
        due.pop_back();
        fire_event(entry.event, entry.locks, i);
    }
    count_down(delayed, [&](const DelayedTrigger& entry) { fire_event(entry.event, entry.locks, i); });
    count_down(gates, [&](const GateTimer& gate) {
        if (split.rendered[gate.channel]) voices[gate.channel].release();
        midi_note_off.push_back({i, channel_note(gate.channel)});
    });
}

void SynthEngine::fire_event(const TriggerEvent& event, const LaneLocks& locks, std::uint32_t i) {
    if (event.channel >= ENGINE_CHANNELS) return;
    trigger_channel(event.channel, ChannelHit{.velocity = event.velocity,
                                              .pitch = event.pitch,
                                              .pan = event.pan,
                                              .reverse = event.reverse,
                                              .mutation = event.mutation,
                                              .gate_fraction = event.gate_fraction,
                                              .sample_start = event.sample_start,
                                              .sample_end = event.sample_end,
                                              .morph = event.morph,
                                              .locks = locks});
    midi_note_on.push_back({i, channel_note(event.channel), bounded(event.velocity, 0.f, 1.f)});
    if (event.gate_seconds)
        gates.push_back(GateTimer{saturating_u64(double(*event.gate_seconds * sample_rate)), event.channel});
}

void SynthEngine::trigger_channel(std::uint64_t channel, const ChannelHit& hit) {
    if (channel >= ENGINE_CHANNELS) return;
    choke_others(channel);
    if (metrics) metrics->record_trigger(channel, hit.velocity);
    // A voice rendered by another engine of a split export: nothing here
    // reads what the note would start in it.
    if (!split.rendered[channel]) return;

    Voice& voice = voices[channel];
    voice.pitch_ratio = std::exp2(hit.pitch / 12.f);
    voice.reverse = hit.reverse;
    voice.sample_start_override = hit.sample_start;
    voice.sample_end_override = hit.sample_end;
    voice.pan_offset = hit.pan;
    voice.trigger_velocity = hit.velocity;
    // Without a morph of its own the hit plays the global one, which the
    // voice follows already.
    voice.hit_morph = hit.morph;
    // The hit keeps the locks of its own step; the channel's own values
    // come back for everything else, as the hit starts.
    voice.end_locks(hit.locks);
    voice.trigger(hit.velocity, hit.mutation, hit.gate_fraction);
}

void SynthEngine::choke_others(std::uint64_t channel) {
    const std::uint8_t group = voices[channel].params.choke_group;
    if (group == 0) return;
    for (std::size_t other = 0; other < ENGINE_CHANNELS; ++other) {
        if (other == channel || voices[other].params.choke_group != group || !split.rendered[other]) continue;
        voices[other].choke(CHOKE_SECONDS);
    }
}

void SynthEngine::hand_over_sidechain_keys() {
    for (Voice& voice : voices) {
        const std::uint8_t source = voice.params.sc_source;
        voice.sidechain_level = source >= 1 && source <= ENGINE_CHANNELS ? sidechain_levels[source - 1] : 0.f;
    }
}

}  // namespace varek
