// The instrument's sequencer under JACK, in-process with the standalone host
// and its JACK back-end, against a server of the test's own and a JACK client
// beside it: on its own clock the sequencer plays when the user presses Play,
// whatever JACK's transport does; with host sync it follows that transport,
// on JACK's frame count or on a timebase master's bar grid.
//
// A busy machine makes JACK call a client late now and then, and a late
// client reads a transport that has moved on by a cycle or more; so the
// notes are timed where the instrument sent them, against the transport it
// was given (a tap between the back-end and the host), and the master mix is
// recorded where another JACK program would hear it.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/standalone/jack_backend.h"
#include "framework/standalone/standalone_host.h"
#include "jack_listener.h"
#include "jack_server.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/varek_definition.h"
#include "support/dsp_probe.h"
#include "support/host_follow_runs.h"
#include "support/scoped_env.h"

namespace varek::test {
namespace {

constexpr double RATE = 48000.0;
// Where the transport stands when a case begins: on no sixteenth of either
// grid below.
constexpr std::uint32_t START_FRAME = 10000;
// Two and a half seconds: three kicks at the slowest tempo below, wherever
// they fall.
constexpr std::uint32_t RECORDED_FRAMES = 120000;

// The Tempo parameter (the sequencer's own clock) and the command line's
// tempo (what JACK's bare frame count is read at), unlike each other and the
// bar grid's 150 quarter notes a minute.
constexpr float OWN_TEMPO = 100.f;
constexpr float COMMAND_LINE_TEMPO = 90.f;

constexpr std::uint64_t frames_per_quarter(double tempo) {
    return std::uint64_t(RATE * 60.0 / tempo + 0.5);
}

// A note-on the instrument sent.
struct SentNote {
    int key = 0;
    // Frames the back-end had handed the instrument before it.
    std::uint64_t frame = 0;
    // The transport's position at the note, in quarter notes, where the
    // block had one and went on from the block before it (a block that
    // jumped, after a late cycle or at the transport's start, plays the
    // sixteenth due then on its first frame, off the grid).
    std::optional<double> beat;
};

// Between the JACK back-end and the host: every note the instrument sends,
// placed by the transport of its block.
class TransportTap final : public AudioBackend, public BlockProcessor {
public:
    explicit TransportTap(std::unique_ptr<AudioBackend> jack) : jack_(std::move(jack)) {
        notes_.reserve(4096);
        positions_.reserve(4096);
    }

    float sample_rate() const override { return jack_->sample_rate(); }
    std::uint32_t max_block_size() const override { return jack_->max_block_size(); }
    void report() override { jack_->report(); }
    void run(BlockProcessor& host, const std::atomic<bool>& stop) override {
        host_ = &host;
        jack_->run(*this, stop);
    }

    // JACK's thread.
    void process_block(BackendBlock& block) override {
        const std::size_t before = block.output_events->size();
        host_->process_block(block);
        const Transport& t = block.transport;
        const bool rolling = t.playing && t.tempo && t.pos_beats;
        const double beats_per_frame = rolling ? *t.tempo / 60.0 / RATE : 0.0;
        const bool went_on = rolling && expected_beats_ && std::fabs(*t.pos_beats - *expected_beats_) < 1e-9;
        rolling_blocks_ += rolling;
        continued_blocks_ += went_on;
        if (rolling && positions_.size() < positions_.capacity()) positions_.push_back(*t.pos_beats);
        for (std::size_t i = before; i < block.output_events->size(); ++i) {
            const NoteEvent& event = (*block.output_events)[i];
            if (event.kind != NoteEventKind::NoteOn || notes_.size() == notes_.capacity()) continue;
            SentNote note{event.note, frames_ + event.timing, std::nullopt};
            if (went_on || (rolling && event.timing > 0))
                note.beat = *t.pos_beats + beats_per_frame * event.timing;
            notes_.push_back(note);
        }
        frames_ += block.audio.frames;
        expected_beats_.reset();
        if (rolling) expected_beats_ = *t.pos_beats + beats_per_frame * block.audio.frames;
    }

    // After the audio stopped.
    const std::vector<SentNote>& notes() const { return notes_; }
    std::size_t rolling_blocks() const { return rolling_blocks_; }
    std::size_t continued_blocks() const { return continued_blocks_; }
    // The position of each block that JACK's transport rolled in.
    const std::vector<double>& positions() const { return positions_; }

private:
    std::unique_ptr<AudioBackend> jack_;
    BlockProcessor* host_ = nullptr;
    std::vector<SentNote> notes_;
    std::vector<double> positions_;
    std::uint64_t frames_ = 0;
    std::optional<double> expected_beats_;
    std::size_t rolling_blocks_ = 0, continued_blocks_ = 0;
};

enum class JackTransport { Stopped, Rolling, RollingOnAGrid };

struct Case {
    const char* what;
    bool host_sync, run;
    JackTransport jack;
    // Frames a quarter note lasts on the clock the notes follow; 0: silence.
    std::uint64_t frames_per_quarter;
    // With host sync: where JACK's frame 0 lies on the grid the sequencer
    // follows, in frames.
    std::uint64_t grid_offset = 0;
};

DrumPlugin& drum_plugin(StandaloneHost& host) {
    return host.instance().with_plugin(
        [](Plugin& p) -> DrumPlugin& { return static_cast<DrumPluginBody&>(p).drum_plugin(); });
}

TEST(JackSequencer, PlaysOnItsOwnClockWithoutSyncAndOnJacksTransportWithIt) {
    JackServer jack;
    ASSERT_TRUE(jack.ready()) << jack.server_log();
    ScopedEnv server("JACK_DEFAULT_SERVER", jack.name());

    const std::uint64_t own = frames_per_quarter(OWN_TEMPO);
    const Case cases[] = {
        {"own clock, Play, JACK stopped", false, true, JackTransport::Stopped, own},
        {"own clock, Play, JACK rolling on a grid", false, true, JackTransport::RollingOnAGrid, own},
        {"own clock, stopped, JACK rolling", false, false, JackTransport::Rolling, 0},
        {"host sync, Play, JACK stopped", true, true, JackTransport::Stopped, 0},
        {"host sync, JACK rolling", true, false, JackTransport::Rolling,
         frames_per_quarter(COMMAND_LINE_TEMPO)},
        {"host sync, JACK rolling on a grid", true, false, JackTransport::RollingOnAGrid,
         BarGrid::FRAMES_PER_QUARTER, BarGrid::OFFSET_FRAMES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JackListener listener(c.jack == JackTransport::RollingOnAGrid);
        ASSERT_TRUE(listener.ready());
        ASSERT_TRUE(listener.stop_at(START_FRAME));

        StandaloneConfig config;
        config.backend = BackendKind::Jack;
        config.tempo = COMMAND_LINE_TEMPO;
        const PluginDefinition& definition = varek_plugin_definition();
        auto backend = JackBackend::create(config, definition.layouts[0], definition.identity.name);
        ASSERT_TRUE(backend) << backend.error();
        auto tap_owner = std::make_unique<TransportTap>(std::move(*backend));
        const TransportTap& tap = *tap_owner;
        auto host = StandaloneHost::create(definition, 0, std::move(tap_owner));
        ASSERT_TRUE(host) << host.error();
        DrumPlugin& plugin = drum_plugin(**host);
        plugin.params->host_sync.set_plain_value(c.host_sync);
        plugin.params->seq_run.set_plain_value(c.run);
        plugin.params->tempo.set_value(OWN_TEMPO);
        *plugin.params->patterns->lock() = kick_and_snare_set();
        plugin.params->patterns_dirty->store(true);

        (*host)->start_audio();
        ASSERT_TRUE(listener.listen_to("varek_drum_synth")) << jack.server_log();
        if (c.jack != JackTransport::Stopped) {
            ASSERT_TRUE(listener.roll()) << jack.server_log();
        }
        ASSERT_TRUE(listener.record(RECORDED_FRAMES)) << jack.server_log();
        (*host)->stop_audio();

        if (c.frames_per_quarter == 0) {
            EXPECT_TRUE(tap.notes().empty());
            EXPECT_EQ(peak(listener.audio()), 0.f);
            continue;
        }
        EXPECT_GT(peak(listener.audio()), 0.01f);
        if (!c.host_sync) {
            // The own clock counts the frames it plays, whatever JACK's
            // transport does: a kick (steps 0, 4, 8 and 12) every quarter.
            std::vector<std::uint64_t> kicks;
            for (const SentNote& note : tap.notes()) {
                if (note.key == KICK_NOTE) kicks.push_back(note.frame);
            }
            ASSERT_GE(kicks.size(), 3u);
            for (std::size_t i = 1; i < kicks.size(); ++i)
                EXPECT_NEAR(double(kicks[i] - kicks[i - 1]), double(own), 1.0) << "kick " << i;
            continue;
        }
        // Each block's position is JACK's frame on that grid (the transport
        // moves by whole cycles from where it started)...
        const double period = tap.max_block_size();
        ASSERT_FALSE(tap.positions().empty());
        for (const double position : tap.positions()) {
            const double cycles =
                (position * double(c.frames_per_quarter) - double(c.grid_offset + START_FRAME)) / period;
            EXPECT_NEAR(cycles, std::round(cycles), 1e-6) << "a block at beat " << position;
            EXPECT_GE(cycles, -1e-6) << "a block at beat " << position;
        }
        // ...and goes on from block to block at that tempo...
        EXPECT_GT(tap.continued_blocks(), tap.rolling_blocks() / 2);
        // ...and every note falls on a sixteenth of it (within a frame).
        const double frame_in_sixteenths = 4.0 / double(c.frames_per_quarter);
        std::size_t timed = 0;
        for (const SentNote& note : tap.notes()) {
            if (!note.beat) continue;
            ++timed;
            const double sixteenths = 4.0 * *note.beat;
            EXPECT_LE(std::fabs(sixteenths - std::round(sixteenths)), 1.5 * frame_in_sixteenths)
                << "note " << note.key << " at beat " << *note.beat;
        }
        EXPECT_GE(timed, 3u);
    }
}

}  // namespace
}  // namespace varek::test
