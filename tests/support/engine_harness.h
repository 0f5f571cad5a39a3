#pragma once
// A live engine with every other end of its handles, as the plug-in object
// keeps them, and a driver that plays it the way the process entry does:
// the channels' parameter records applied before each block, then
// SynthEngine::process over host blocks, with the audio and MIDI notes of
// every block gathered on one timeline of absolute sample numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synth/synth_engine.h"
#include "support/voice_records.h"

namespace varek::test {

struct NoteAt {
    std::uint64_t sample = 0;  // absolute: samples processed before the block + offset
    std::uint8_t note = 0;
    float velocity = 0.f;  // note-ons only
};

// What a run produced.
struct Played {
    std::vector<float> left, right;               // the main output
    std::array<std::vector<float>, 8> channel_l;  // channel k's output (aux bus k)
    std::array<std::vector<float>, 8> channel_r;
    std::vector<NoteAt> note_on, note_off;

    // Samples at which note `note` started, in order, counted from `origin`.
    std::vector<std::uint64_t> starts(std::uint8_t note, std::uint64_t origin = 0) const;
};

class EngineHarness {
public:
    explicit EngineHarness(float sample_rate = 48000.f);
    ~EngineHarness();

    SynthEngine& engine() { return *engine_; }

    // Publishes `set` as the editor does (and keeps it as the shared set).
    void publish(const PatternSet& set);
    // Publishes a song and a pattern chain through the song buffer.
    void publish_song(const Song& song, const PatternChain& chain = {});

    // Plays `frames` samples in host blocks of `block` with the transport
    // running (or not) at `tempo`, without a host position.
    Played play(std::size_t frames, bool playing = true, float tempo = 120.f, std::size_t block = 256);
    // One host block with the given transport and recorded changes.
    Played block(std::size_t frames, const TransportInput& transport,
                 std::span<const ParamChange> changes = {});

    // The other ends of the handles.
    PatternBufferInput patterns_in;
    SongBufferInput song_in;
    SongStore song = std::make_shared<Guarded<Song>>();
    PatternChainStore chain = std::make_shared<Guarded<PatternChain>>();
    SharedPatternSet shared_patterns = std::make_shared<Guarded<PatternSet>>();
    std::shared_ptr<AudioCommandQueue> commands = std::make_shared<AudioCommandQueue>();
    SharedIndex current_pattern = new_shared_index(0);
    SharedIndex queued_pattern = new_shared_index(0);
    SharedFlag song_mode = new_shared_flag();
    SharedFlag record_switch = new_shared_flag();
    SharedIndex song_index = new_shared_index();
    SharedIndex current_step = new_shared_index();
    SharedFlag fill = new_shared_flag();
    ChannelFlags mute = new_channel_flags();
    ChannelFlags solo = new_channel_flags();
    ChannelFlags enable = new_channel_flags(true);
    ChannelEnableRequests queued_enable = new_channel_enable_requests();
    std::shared_ptr<ChannelMeters> meters = std::make_shared<ChannelMeters>();
    std::shared_ptr<KalidrawMetrics> metrics = std::make_shared<KalidrawMetrics>();

    // Applied to the voices before every block, as the block snapshot does;
    // a short plain tone without tails unless a test sets another.
    std::array<VoiceParams, 8> params;
    // Samples processed so far.
    std::uint64_t now = 0;

private:
    std::unique_ptr<SynthEngine> engine_;
};

// A pattern set whose pattern `index` plays channel `channel` on every step
// of a 16-step, s16 loop; everything else silent.
PatternSet every_sixteenth(std::size_t index = 0, std::size_t channel = 0);

}  // namespace varek::test
