#include "engine/synth/synth_engine.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace varek {
namespace {

// The voices are neither copied nor moved: each is built in its place.
template <std::size_t... Channel>
std::array<Voice, ENGINE_CHANNELS> make_voices(float rate, VoiceMemorySet memory,
                                               std::index_sequence<Channel...>) {
    return {{Voice((void(Channel), rate), memory)...}};
}

}  // namespace

SynthEngine::SynthEngine(float rate, SynthEngineHandles handles)
    : SynthEngine(rate, std::move(handles), NO_VOICE_MEMORY, Memory::Arena) {}

SynthEngine::SynthEngine(float rate, SynthEngineHandles handles, VoiceMemorySet voice_memory)
    : SynthEngine(rate, std::move(handles), voice_memory, Memory::Own) {}

SynthEngine::SynthEngine(float rate, SynthEngineHandles handles, VoiceMemorySet voice_memory, Memory memory)
    : song_edit_tx(std::move(handles.song_edit_tx)),
      command_rx(std::move(handles.command_rx)),
      voices(make_voices(rate, voice_memory, std::make_index_sequence<ENGINE_CHANNELS>{})),
      pattern_input(std::move(handles.pattern_input)),
      song_input(std::move(handles.song_input)),
      current_pattern(std::move(handles.current_pattern)),
      queued_pattern(std::move(handles.queued_pattern)),
      song_mode(std::move(handles.song_mode)),
      record_switch(std::move(handles.record_switch)),
      song_index(std::move(handles.song_index)),
      current_step(std::move(handles.current_step)),
      fill(std::move(handles.fill)),
      mute(std::move(handles.mute)),
      solo(std::move(handles.solo)),
      enable(std::move(handles.enable)),
      queued_enable(std::move(handles.queued_enable)),
      channel_meters(std::move(handles.channel_meters)),
      metrics(std::move(handles.metrics)),
      sample_rate(rate),
      // Both detectors start at the engine's own rate, so an engine built
      // for an export is right before set_sample_rate is called.
      compressor(rate),
      limiter(rate),
      random(TickRandom::from_system()) {
    channel_enabled.fill(true);
    audible.fill(true);
    mix_gain.fill(1.f);
    patterns.fill(default_pattern());
    if (memory == Memory::Own) {
        for_each_queue(
            [](auto& queue, std::size_t capacity) { queue = std::decay_t<decltype(queue)>(capacity); });
        return;
    }
    for_each_queue([this](auto& queue, std::size_t capacity) { arena.keep_list(queue, capacity); });
    // The engine's construction starts at 44.1 kHz with every memory held:
    // placed now, backed by the first activation.
    arena.adopt(voices, ALL_VOICE_MEMORY);
}

SynthEngine::~SynthEngine() {
    collect_garbage();
}

bool SynthEngine::set_sample_rate(float rate) {
    // The memory first: a rate the kernel has no memory for leaves the
    // engine as it was, its rate and what still rings (a host that retries
    // at the old rate hears a plain re-activation).
    if (!arena.make_room(voices, rate)) return false;
    sample_rate = rate;
    compressor.set_sample_rate(rate);
    limiter.set_sample_rate(rate);
    for (Voice& voice : voices) voice.set_sample_rate(rate);
    return arena.back(voices);
}

void SynthEngine::clear_sound() {
    for (Voice& voice : voices) voice.silence();
    delayed.clear();
    for (GateTimer& gate : gates) gate.samples_left = 0;
    compressor.reset();
    limiter.reset();
    sidechain_levels.fill(0.f);
    for (auto& frame : channel_out) frame = {0.f, 0.f};
    // Nothing sounds that could fade.
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) mix_gain[c] = audible[c] ? 1.f : 0.f;
}

double SynthEngine::tail_seconds() const {
    double longest = 0.0;
    for (const Voice& voice : voices) longest = std::max(longest, voice.tail_seconds());
    return longest;
}

std::uint64_t SynthEngine::dropped_queue_entries() const {
    return delayed.dropped() + gates.dropped() + due.dropped() + tick_events.dropped() +
           midi_note_on.dropped() + midi_note_off.dropped();
}

}  // namespace varek
