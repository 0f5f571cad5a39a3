/*
 * Builds a SynthEngine wired to harness-owned ends of every handle, then drives it the way a host
 * would. play splits a run into host blocks. block applies the eight channels' parameter records,
 * runs process into zeroed main and aux buffers, and stamps each MIDI note with the running sample
 * count now. Because play concatenates the blocks, audio and notes share one absolute timeline.
 * publish and publish_song write the shared stores first and then push a snapshot through the
 * buffers the engine reads.
 */
#include "support/engine_harness.h"

#include <algorithm>

#include "engine/synth/song_worker.h"

namespace varek::test {

// Keeps note-ons of this note in recorded order, which is play order; for example, note-ons at
// 1000 and 13000 with origin 1000 give {0, 12000}.
std::vector<std::uint64_t> Played::starts(std::uint8_t note, std::uint64_t origin) const {
    std::vector<std::uint64_t> samples;
    for (const NoteAt& n : note_on)
        if (n.note == note) samples.push_back(n.sample - origin);
    return samples;
}

EngineHarness::EngineHarness(float sample_rate) {
    // Each buffer comes as a pair: the harness keeps the input end to publish through, and the
    // engine gets the output end.
    auto [pattern_in, pattern_out] = make_pattern_buffer();
    auto [song_input, song_out] = make_song_buffer();
    patterns_in = pattern_in;
    song_in = song_input;
    // The song worker is started over the same song and chain stores and the same song input that
    // publish_song writes.
    engine_ = std::make_unique<SynthEngine>(sample_rate,
                                            SynthEngineHandles{
                                                .pattern_input = std::move(pattern_out),
                                                .command_rx = commands,
                                                .current_pattern = current_pattern,
                                                .queued_pattern = queued_pattern,
                                                .song_input = std::move(song_out),
                                                .song_mode = song_mode,
                                                .record_switch = record_switch,
                                                .song_edit_tx = start_song_worker({song, chain, song_in}),
                                                .song_index = song_index,
                                                .current_step = current_step,
                                                .mute = mute,
                                                .solo = solo,
                                                .enable = enable,
                                                .queued_enable = queued_enable,
                                                .fill = fill,
                                                .channel_meters = meters,
                                                .metrics = metrics,
                                            });
    engine_->set_sample_rate(sample_rate);
    // The engine holds the same guarded set that publish writes into.
    engine_->shared_patterns = shared_patterns;
    // Until a test replaces params[c], every channel gets this record before each block.
    for (VoiceParams& p : params) p = plain_sine(200.f, 50.f);
}

EngineHarness::~EngineHarness() = default;

void EngineHarness::publish(const PatternSet& set) {
    // The lock stays held while publish_patterns reads the stored set, so what is published is
    // exactly what was stored.
    auto lock = shared_patterns->lock();
    *lock = set;
    publish_patterns(patterns_in, *lock);
}

void EngineHarness::publish_song(const Song& s, const PatternChain& c) {
    *song->lock() = s;
    *chain->lock() = c;
    // Each store's lock is released after its assignment, before the snapshot reads both stores.
    publish_song_snapshot(song_in, song, chain);
}

// Example: 600 frames in blocks of 256 play as blocks of 256, 256 and 88. No block carries a host
// position.
Played EngineHarness::play(std::size_t frames, bool playing, float tempo, std::size_t block_size) {
    Played all;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(block_size, frames - done);
        Played part = block(n, TransportInput{.playing = playing, .tempo = tempo});
        all.left.insert(all.left.end(), part.left.begin(), part.left.end());
        all.right.insert(all.right.end(), part.right.begin(), part.right.end());
        // One pair of vectors for each of the eight aux buses.
        for (std::size_t c = 0; c < 8; ++c) {
            all.channel_l[c].insert(all.channel_l[c].end(), part.channel_l[c].begin(),
                                    part.channel_l[c].end());
            all.channel_r[c].insert(all.channel_r[c].end(), part.channel_r[c].begin(),
                                    part.channel_r[c].end());
        }
        all.note_on.insert(all.note_on.end(), part.note_on.begin(), part.note_on.end());
        all.note_off.insert(all.note_off.end(), part.note_off.begin(), part.note_off.end());
        done += n;
    }
    return all;
}

Played EngineHarness::block(std::size_t frames, const TransportInput& transport,
                            std::span<const ParamChange> changes) {
    Played out;
    out.left.assign(frames, 0.f);
    out.right.assign(frames, 0.f);
    std::array<std::array<float*, 2>, 8> aux_pointers{};
    std::array<AudioBus, 8> aux{};
    for (std::size_t c = 0; c < 8; ++c) {
        out.channel_l[c].assign(frames, 0.f);
        out.channel_r[c].assign(frames, 0.f);
        aux_pointers[c] = {out.channel_l[c].data(), out.channel_r[c].data()};
        aux[c] = AudioBus{aux_pointers[c], frames};
    }
    const std::array<float*, 2> main_pointers{out.left.data(), out.right.data()};

    // Records are applied at every block, so a change to params between blocks takes effect at the
    // next one.
    for (std::size_t c = 0; c < 8; ++c) engine_->voices[c].apply_params(params[c]);
    engine_->process(AudioBus{main_pointers, frames}, aux, transport, changes);

    // offset counts from the start of this block; for example, now 512 and offset 10 give sample
    // 522. Note-offs carry velocity 0.
    for (const MidiNoteOnOut& n : engine_->midi_note_on)
        out.note_on.push_back({now + n.offset, n.note, n.velocity});
    for (const MidiNoteOffOut& n : engine_->midi_note_off)
        out.note_off.push_back({now + n.offset, n.note, 0.f});
    // now advances only after the notes are stamped, so the next block starts right after this
    // one.
    now += frames;
    return out;
}

PatternSet every_sixteenth(std::size_t index, std::size_t channel) {
    PatternSet set;
    set.patterns.fill(default_pattern());
    // Every pattern starts as the default; then all 16 steps of the one channel in pattern `index`
    // are triggered.
    for (std::size_t s = 0; s < 16; ++s) set.patterns[index].channels[channel].steps[s].trigger = true;
    return set;
}

}  // namespace varek::test
