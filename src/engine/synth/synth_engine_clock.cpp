// The engine's clock: sixteenth-note ticks from the transport position, the
// song and pattern chains moving on at loop ends, song automation, parameter
// lanes, pending channel enables, and the tick's events queued for firing.
// Audio thread only: nothing here blocks, waits or allocates.

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "engine/sequencer/chain_length.h"
#include "engine/sequencer/lane_param_range.h"
#include "engine/sequencer/sequence_tick.h"
#include "engine/sequencer/song_slot_length.h"
#include "engine/sequencer/step_rate_ticks.h"
#include "engine/synth/host_position.h"
#include "engine/synth/relaxed_order.h"
#include "engine/synth/song_switches.h"
#include "engine/synth/synth_engine.h"
#include "models/plock.h"
#include "util/bounded.h"
#include "util/saturating.h"

namespace varek {

namespace {

// A tick starts at the first sample whose position reaches it. The position
// is a sum of per-sample increments whose rounding can leave it a hair short
// of a boundary it reaches exactly (6,000 samples at 120 BPM and 48 kHz);
// a thousandth of a sample of slack keeps such ticks on their sample.
constexpr double TICK_SLACK_SAMPLES = 0.001;
// A chain or song entry naming no pattern (13 or more) lasts this long, silent.
constexpr std::uint64_t MISSING_PATTERN_TICKS = 16;

}  // namespace

std::uint64_t SynthEngine::loop_ticks(std::uint64_t pattern_index, bool song) const {
    // The editor places song automation by the same slot lengths.
    if (song) return song_slot_ticks(patterns, pattern_index);
    if (pattern_index >= PATTERN_COUNT) return MISSING_PATTERN_TICKS;
    // A pattern whose channels all have length 0 loops every tick.
    return std::max<std::uint64_t>(chain_length(patterns[pattern_index]), 1);
}

// The tick a position plays when it is one the clock has not played yet.
std::optional<std::uint64_t> SynthEngine::new_tick_at(double beats) const {
    const double position = beats + beats_per_sample * TICK_SLACK_SAMPLES;
    // A count-in before beat 0 plays nothing; the first tick is tick 0.
    if (position < 0.0) return std::nullopt;
    const std::uint64_t tick = saturating_u64(TICKS_PER_BEAT * position);
    if (clock_running && tick <= last_tick) return std::nullopt;
    return tick;
}

void SynthEngine::run_clock(std::uint32_t) {
    const std::optional<std::uint64_t> tick = new_tick_at(beat_position);
    if (!tick) return;
    clock_running = true;
    last_tick = *tick;
    if (*tick >= tick_limit) return;
    advance_tick();
    if (relocated_to_loop_start) {
        pattern_switched = true;
        relocated_to_loop_start = false;
    }
}

std::size_t SynthEngine::event_free_run(std::size_t available) const {
    // The next sample takes the stretch's automation.
    if (stretch_due) return 1;
    std::size_t n = std::min(available, SEGMENT_CAPACITY);
    // An entry counted down to 0 at the end of a sample fires at the next.
    for (const DelayedTrigger& entry : delayed) n = std::min<std::uint64_t>(n, entry.samples_left + 1);
    for (const GateTimer& gate : gates) n = std::min<std::uint64_t>(n, gate.samples_left + 1);
    // A keyed voice takes its key when it renders, from the samples before.
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const Voice& voice = voices[c];
        if (!split.rendered[c] || voice.params.sc_source == 0 || voice.params.sc_source > ENGINE_CHANNELS)
            continue;
        const std::uint64_t left =
            voice.read_index >= VOICE_BLOCK ? VOICE_BLOCK : VOICE_BLOCK - voice.read_index;
        n = std::min<std::uint64_t>(n, left);
    }
    // The position moves on exactly as the mix moves it, sample by sample.
    if (playing) {
        double beats = beat_position;
        for (std::size_t k = 1; k < n; ++k) {
            beats += beats_per_sample;
            if (new_tick_at(beats)) return k;
        }
    }
    return std::max<std::size_t>(n, 1);
}

void SynthEngine::stop_clock(std::uint32_t i) {
    last_tick = 0;
    clock_running = false;
    relocated_to_loop_start = false;
    // Notes whose gates were running end now, so no MIDI note hangs.
    for (const GateTimer& gate : gates)
        midi_note_off.push_back({i, static_cast<std::uint8_t>(FIRST_TRIGGER_NOTE + gate.channel)});
    delayed.clear();
    gates.clear();
    step_counter = 0;
    entry_tick = 0;
    record_tick = 0;
    song_tick = 0;
    loop_counts.fill(0);
}

void SynthEngine::advance_tick() {
    const SongSnapshot& snapshot = song_input.output_buffer();
    const bool song = song_mode->load(RELAXED);
    if (song) {
        advance_song_chain(snapshot.song);
    } else {
        advance_pattern_chain(snapshot.pattern_chain);
    }

    const std::uint64_t tick = song ? entry_tick : step_counter;
    current_step->store(tick, RELAXED);
    const std::uint64_t current = current_pattern->load(RELAXED);
    const bool fill_on = fill->load(RELAXED);

    tick_locks.fill(LaneLocks{});
    if (!song && current < REGULAR_PATTERN_COUNT) {
        const Pattern& lanes = patterns[fill_on ? FILL_PATTERN_INDEX : current];
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            const ChannelPattern& channel = lanes.channels[c];
            const std::uint64_t step =
                (tick >> step_rate_shift(channel.step_rate)) % std::max<std::uint64_t>(channel.length, 1);
            tick_locks[c] = apply_lanes(c, channel, step, true);
        }
    }

    if (tick % loop_ticks(current, song) == 0) take_queued_enables();

    const std::uint64_t playing_pattern = (fill_on && !song) ? FILL_PATTERN_INDEX : current;
    if (playing_pattern < PATTERN_COUNT && tempo > 0.f && std::isfinite(tempo)) {
        const TickContext context{.pattern = patterns[playing_pattern],
                                  .tick = tick,
                                  .loop_count = loop_counts[playing_pattern],
                                  .tempo = tempo,
                                  .swing = swing,
                                  .groove_amount = groove_amount,
                                  .groove = groove_template};
        sequence_tick(context, tick_events, random);
        queue_tick_events();
    }

    ++step_counter;
    ++entry_tick;
    ++record_tick;
    ++song_tick;
    // The stretch up to the next tick plays the automation recorded for it.
    stretch_due = song;
}

void SynthEngine::advance_song_chain(const Song& song) {
    const std::vector<std::uint64_t>& chain = song.patterns;
    if (chain.empty()) return;
    std::uint64_t entry = song_index->load(RELAXED) % chain.size();
    const std::uint64_t pattern = chain[entry];
    current_pattern->store(pattern, RELAXED);
    if (entry_tick >= loop_ticks(pattern, true)) {
        if (pattern < PATTERN_COUNT) ++loop_counts[pattern];
        entry_tick = 0;
        if (++entry == chain.size()) {
            entry = 0;
            song_tick = 0;
        }
        song_index->store(entry, RELAXED);
        current_pattern->store(chain[entry], RELAXED);
    }
    // Every pass starts from the song's own mutes and solos, whatever the
    // last one or a stop left, as an export of the song does.
    if (song_tick == 0) restore_song_switches(song, 0);
    apply_song_automation(song);
}

std::uint64_t SynthEngine::song_ticks(const Song& song) const {
    return song_slot_start(patterns, song.patterns, song.patterns.size());
}

std::uint64_t SynthEngine::song_key(const Song& song) const {
    // Past the last tick of a pass the next tick is the song's first.
    const std::uint64_t length = song_ticks(song);
    return length > 0 ? song_tick % length : song_tick;
}

void SynthEngine::restore_song_switches(const Song& song, std::uint64_t position) {
    const SongSwitches switches = song_switches_before(song, song_ticks(song), position);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        if (switches.mute[c]) (*mute)[c].store(*switches.mute[c], RELAXED);
        if (switches.solo[c]) (*solo)[c].store(*switches.solo[c], RELAXED);
    }
    resolve_audible();
}

void SynthEngine::apply_song_automation(const Song& song) {
    // The tick plays its own position's channel values.
    automate_channels(song, song_tick);
    const auto found = song.automation.find(song_tick);
    if (found == song.automation.end()) return;
    const AutomationBlock& block = found->second;
    bool switched = false;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        if (!block.channels[c]) continue;
        const ChannelAutomation& automation = *block.channels[c];
        if (automation.mute) (*mute)[c].store(*automation.mute, RELAXED);
        if (automation.solo) (*solo)[c].store(*automation.solo, RELAXED);
        switched = switched || automation.mute || automation.solo;
    }
    // A recorded mute or solo acts from its own tick, at every block size.
    if (switched) resolve_audible();
    if (!block.global) return;
    // The swing holds until the caller writes the global inputs at the next
    // block; the morph until the next automated one, a move of the knob or
    // the song's stop (take_morph_knob, reapply_at_block_start).
    if (block.global->swing) swing = *block.global->swing;
    if (block.global->morph) {
        song_morph_held = true;
        set_global_morph(*block.global->morph);
    }
}

void SynthEngine::automate_channels(const Song& song, std::uint64_t key) {
    const auto found = song.automation.find(key);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        LaneValues values;
        if (found != song.automation.end() && found->second.channels[c])
            for (const auto& [param, value] : found->second.channels[c]->params)
                values.set(lane_param_id(param), value);
        channels_automated = channels_automated || values.held.any();
        voices[c].automate(values);
    }
    stretch_due = false;
}

void SynthEngine::end_channel_automation() {
    stretch_due = false;
    if (!channels_automated) return;
    for (Voice& voice : voices) voice.automate(LaneValues{});
    channels_automated = false;
}

void SynthEngine::take_morph_knob(float knob) {
    // A move of the knob (the host's automation, the user) wins over the song.
    if (std::bit_cast<std::uint32_t>(knob) != std::bit_cast<std::uint32_t>(morph_knob)) {
        morph_knob = knob;
        song_morph_held = false;
    }
    if (!song_morph_held) set_global_morph(morph_knob);
}

void SynthEngine::set_global_morph(float global_morph) {
    morph = global_morph;
    for (Voice& voice : voices) voice.follow_global_morph(global_morph);
}

void SynthEngine::advance_pattern_chain(const PatternChain& chain) {
    const std::uint64_t current = current_pattern->load(RELAXED);
    if (step_counter == 0 || step_counter % loop_ticks(current, false) != 0) return;
    // The current pattern has just completed a loop.
    if (!chain.empty()) {
        std::uint64_t next = 0;
        if (chain_position < chain.size() && chain[chain_position] == current) {
            next = (chain_position + 1) % chain.size();
        } else {
            const auto found = std::find(chain.begin(), chain.end(), current);
            if (found != chain.end()) next = std::uint64_t(found - chain.begin() + 1) % chain.size();
        }
        chain_position = next;
        current_pattern->store(chain[next], RELAXED);
        queued_pattern->store(chain[next], RELAXED);
        if (current < PATTERN_COUNT) ++loop_counts[current];
        step_counter = 0;
        pattern_switched = true;
        return;
    }
    const std::uint64_t queued = queued_pattern->load(RELAXED);
    if (queued == current) {
        if (current < PATTERN_COUNT) ++loop_counts[current];
    } else {
        current_pattern->store(queued, RELAXED);
        step_counter = 0;
    }
}

LaneLocks SynthEngine::apply_lanes(std::uint64_t channel, const ChannelPattern& pattern, std::uint64_t step,
                                   bool draw_random) {
    LaneLocks locks;
    for (const auto& [param, values] : pattern.param_lanes) {
        if (step >= values.size()) continue;
        float v = values[step];
        bool drawn = false;
        if (draw_random) {
            const auto flags = pattern.param_lanes_rnd.find(param);
            drawn =
                flags != pattern.param_lanes_rnd.end() && step < flags->second.size() && flags->second[step];
            if (drawn) v = random.unit();
        }
        // A step the lane does not lock changes nothing: a lock holds until
        // a hit its lane does not lock starts, and the channel's own value
        // comes back with that hit (Voice::end_locks).
        if (!drawn && !is_plock(v)) continue;
        const std::uint8_t id = lane_param_id(param);
        v = bounded(lock_position(v), 0.f, 1.f);  // not-a-number counts as 0
        voices[channel].set_param(id, lane_param_range(id).value_at(v));
        locks.set(id);
    }
    return locks;
}

void SynthEngine::take_queued_enables() {
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        std::uint8_t request = (*queued_enable)[c].load(RELAXED);
        if (request != std::uint8_t(QueuedEnable::Enable) && request != std::uint8_t(QueuedEnable::Disable))
            continue;
        // An editor write in between wins; it is taken at the next loop.
        if (!(*queued_enable)[c].compare_exchange_strong(request, std::uint8_t(QueuedEnable::Nothing)))
            continue;
        const bool on = request == std::uint8_t(QueuedEnable::Enable);
        (*enable)[c].store(on, RELAXED);
        channel_enabled[c] = on;
    }
}

void SynthEngine::queue_tick_events() {
    for (const TriggerEvent& event : tick_events) {
        if (event.channel >= ENGINE_CHANNELS || !channel_enabled[event.channel]) continue;
        if (midi_gate_mode && !arm_flags[event.channel]) continue;
        // Mute and solo act in the mix only: a muted channel still plays.
        const std::uint64_t delay = saturating_u64(double(event.time_offset * sample_rate));
        const LaneLocks& locks = tick_locks[event.channel];
        if (delay > 0) {
            delayed.push_back(DelayedTrigger{event, delay, locks});
        } else {
            due.push_back(DueTrigger{event, locks});
        }
    }
    tick_events.clear();
}

}  // namespace varek
