// One block of an audio export: the offline renderer's engine plays the song
// from its own copies, on the export thread. The per-frame work is the
// real-time block's own (run_frames); only the block start differs.

#include <algorithm>

#include "engine/synth/synth_engine.h"

namespace varek {

void SynthEngine::process_offline(std::span<float> left, std::span<float> right, float block_tempo,
                                  std::span<const AudioBus> channel_outputs) {
    // Nobody sends an export's notes; emptied here, the lists never fill up
    // and drop over a long render.
    midi_note_on.clear();
    midi_note_off.clear();
    take_offline_commands();
    take_over_patterns();

    playing = true;
    tempo = block_tempo;
    take_block_settings();

    const std::size_t frames = std::min(left.size(), right.size());
    std::array<float*, 2> outputs{left.data(), right.data()};
    run_frames(frames, AudioBus{outputs, frames}, channel_outputs);
}

void SynthEngine::take_offline_commands() {
    if (!command_rx) return;
    AudioCommand command;
    while (command_rx->try_dequeue(command)) {
        if (command.empty_slot && command.channel < ENGINE_CHANNELS) {
            auto released = voices[command.channel].exchange_sample(command.slot == 0 ? 0 : 1, nullptr, 0.f);
            continue;
        }
        // An audition has no place in an export; the record flag means nothing here.
        if (!command.sample || command.sample->empty() || command.channel >= ENGINE_CHANNELS) continue;
        // The replaced sample is released right here: this is no audio thread.
        auto replaced = voices[command.channel].exchange_sample(
            command.slot == 0 ? 0 : 1, std::move(command.sample), command.sample_rate);
    }
}

void SynthEngine::take_over_patterns() {
    if (patterns_synced && !force_full_sync) return;
    pattern_input.update();
    const PatternSet& source = pattern_input.output_buffer();
    for (std::size_t p = 0; p < PATTERN_COUNT; ++p) patterns[p] = source.patterns[p];
    // The loop counters are still at their start values in a renderer.
    patterns_synced = true;
    force_full_sync = false;
}

}  // namespace varek
