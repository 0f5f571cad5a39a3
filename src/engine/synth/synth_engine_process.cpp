// One host block of the engine: the block-start steps and the per-sample
// loop. Audio thread only: nothing here blocks, waits or allocates.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/synth/host_position.h"
#include "engine/synth/synth_engine.h"

namespace varek {

void SynthEngine::process(const AudioBus& main, std::span<const AudioBus> aux,
                          const TransportInput& transport, std::span<const ParamChange> changes) {
    midi_note_on.clear();
    midi_note_off.clear();
    forward_recorded_changes(changes);
    const bool was_playing = playing;
    playing = transport.playing;  // an audition records only while the host plays
    take_commands();

    // Small deviations of the host's position are its own rounding; the
    // engine's sample-accurate count stays.
    const bool host_position = transport.position_valid && std::isfinite(transport.beats);
    bool jumped = false;
    if (host_position && std::fabs(transport.beats - beat_position) > HOST_POSITION_TOLERANCE_BEATS) {
        jumped = std::fabs(transport.beats - beat_position) > RELOCATION_BEATS;
        beat_position = transport.beats;
    }
    playing = transport.playing || force_playing;
    tempo = transport.tempo;

    write_pending_records();
    sync_patterns();
    // A set the editor published before a recorded hit reached the shared
    // set lacks it; the engine's copy keeps it until the next block.
    for (std::size_t k = 0; k < pending_records.size(); ++k) {
        const PendingRecord& r = pending_records[k];
        auto& steps = patterns[r.pattern].channels[r.channel].steps;
        if (r.step < steps.size()) steps[r.step].trigger = true;
    }
    pending_records.remove_written();

    // Following the host, a start and a jump take the step from its position.
    if (playing && host_position && (!was_playing || jumped)) relocate_clock(was_playing);
    reapply_at_block_start();
    take_block_settings();
    block_peak.fill(0.f);
    block_sum_sq.fill(0.f);

    run_frames(main.frames, main, aux);
    report_block(main.frames);
}

void SynthEngine::run_frames(std::size_t frames, const AudioBus& main, std::span<const AudioBus> aux) {
    for (std::size_t i = 0; i < frames;) {
        // The events of sample i.
        const auto offset = static_cast<std::uint32_t>(std::min<std::size_t>(i, UINT32_MAX));
        due.clear();
        song_input.update();
        if (stretch_due) {
            const Song& song = song_input.output_buffer().song;
            automate_channels(song, song_key(song));
        }
        if (playing) {
            run_clock(offset);
        } else {
            stop_clock(offset);
        }
        if (playing && (step_counter != last_rand_step || pattern_switched)) {
            last_rand_step = step_counter;
            auto_randomize();
        }
        pattern_switched = false;
        fire_queued(offset);
        hand_over_sidechain_keys();

        // Sample i and the samples up to the next event, in one go; their
        // own event steps would do nothing but count the queues down.
        const std::size_t n = event_free_run(frames - i);
        render_segment(i, n, main, aux);
        for (DelayedTrigger& entry : delayed) entry.samples_left -= n - 1;
        for (GateTimer& gate : gates) gate.samples_left -= n - 1;
        i += n;
    }
}

void SynthEngine::forward_recorded_changes(std::span<const ParamChange> changes) {
    if (changes.empty() || !record_switch->load(std::memory_order_relaxed)) return;
    // In song mode a change lands where the song plays it back, in any pass.
    const std::uint64_t position =
        song_mode->load(std::memory_order_relaxed) ? song_key(song_input.read().song) : record_tick;
    for (const ParamChange& change : changes)
        song_edit_tx.try_send(SongEdit::SetParam{position, change.channel, change.value, change.param});
}

void SynthEngine::take_commands() {
    if (held_command) {
        if (!take_command(*held_command)) return;
        held_command.reset();
    }
    if (!command_rx) return;
    AudioCommand command;
    while (command_rx->try_dequeue(command)) {
        if (!take_command(command)) {
            held_command.emplace(std::move(command));
            return;
        }
    }
}

bool SynthEngine::take_command(AudioCommand& command) {
    // Every sample handle the command leaves behind goes to the retired
    // queue; without room there the command waits for a later block.
    if ((command.sample || command.empty_slot) && !retired_samples.has_room()) return false;
    if (command.empty_slot) {
        retired_samples.retire(command.sample);
        if (command.channel >= ENGINE_CHANNELS) return true;
        auto replaced = voices[command.channel].exchange_sample(command.slot == 0 ? 0 : 1, nullptr, 0.f);
        retired_samples.retire(replaced);
        return true;
    }
    if (command.switched != ChannelSwitch::None) {
        retired_samples.retire(command.sample);
        record_channel_switch(command);
        return true;
    }
    const bool audition = !command.sample || command.sample->empty();
    if (audition) {
        retired_samples.retire(command.sample);
        trigger_channel(command.channel, ChannelHit{});
        if (playing && command.record && record_switch->load(std::memory_order_relaxed))
            record_step(command.channel);
        return true;
    }
    if (command.channel >= ENGINE_CHANNELS) {
        retired_samples.retire(command.sample);
        return true;
    }
    auto replaced = voices[command.channel].exchange_sample(command.slot == 0 ? 0 : 1,
                                                            std::move(command.sample), command.sample_rate);
    retired_samples.retire(replaced);
    return true;
}

void SynthEngine::record_channel_switch(const AudioCommand& command) {
    // Live recording of a song: REC and song mode on, the song playing.
    if (!playing || command.channel >= ENGINE_CHANNELS || !song_mode->load(std::memory_order_relaxed) ||
        !record_switch->load(std::memory_order_relaxed))
        return;
    const std::uint64_t position = song_key(song_input.read().song);
    if (command.switched == ChannelSwitch::Mute) {
        song_edit_tx.try_send(SongEdit::SetMute{position, command.channel, command.switched_on});
    } else {
        song_edit_tx.try_send(SongEdit::SetSolo{position, command.channel, command.switched_on});
    }
}

void SynthEngine::reapply_at_block_start() {
    const SongSnapshot& snapshot = song_input.read();
    const bool song = song_mode->load(std::memory_order_relaxed);
    // The song's automation of the global morph holds while the song plays.
    if (song_morph_held && !(playing && song)) {
        song_morph_held = false;
        set_global_morph(morph_knob);
    }
    // The voices keep their lanes' locks and the song's automation across
    // blocks (the snapshot only renews what lies under them); the stretch
    // since the last tick plays the automation recorded for it, whichever
    // block it starts in.
    if (playing && song) {
        automate_channels(snapshot.song, song_key(snapshot.song));
        return;
    }
    end_channel_automation();
    if (playing) return;
    if (song) {
        song_index->store(0, std::memory_order_relaxed);
        entry_tick = 0;
        loop_counts.fill(0);
        if (!snapshot.song.patterns.empty())
            current_pattern->store(snapshot.song.patterns.front(), std::memory_order_relaxed);
    } else {
        step_counter = 0;
        chain_position = 0;
        loop_counts.fill(0);
        if (!snapshot.pattern_chain.empty()) {
            current_pattern->store(snapshot.pattern_chain.front(), std::memory_order_relaxed);
            queued_pattern->store(snapshot.pattern_chain.front(), std::memory_order_relaxed);
        }
    }
}

void SynthEngine::take_block_settings() {
    const float samples_per_beat = sample_rate * 60.f / tempo;
    beats_per_sample = samples_per_beat > 0.f ? 1.0 / double(samples_per_beat) : 0.0;
    resolve_mute_solo();
    for (Voice& voice : voices) voice.tempo = tempo;
    compressor.set_params(comp_threshold, comp_ratio, comp_attack, comp_release, comp_makeup);
    limiter.set_params(limit_ceiling, limit_release);
}

void SynthEngine::resolve_mute_solo() {
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        channel_enabled[c] = (*enable)[c].load(std::memory_order_relaxed);
    resolve_audible();
}

void SynthEngine::resolve_audible() {
    std::array<bool, ENGINE_CHANNELS> soloed{};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) soloed[c] = (*solo)[c].load(std::memory_order_relaxed);
    const bool any_solo = std::find(soloed.begin(), soloed.end(), true) != soloed.end();
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const bool now = any_solo ? soloed[c] : !(*mute)[c].load(std::memory_order_relaxed);
        if (now == audible[c]) continue;
        audible[c] = now;
        // Silence has nothing to fade: the next sound starts at its own level.
        if (channel_out[c][0] == 0.f && channel_out[c][1] == 0.f) mix_gain[c] = now ? 1.f : 0.f;
    }
}

}  // namespace varek
