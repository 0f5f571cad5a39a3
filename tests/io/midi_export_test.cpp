/*
 * Checks the MIDI export: the exact bytes of small files, the per-step rules of midi_step_length,
 * midi_step_velocity and midi_step_note, delta coding and tempo, how the song export chains
 * patterns, and the errors for files that would be too long, too sparse or too full. note_events
 * reads an export back into absolute-tick note events, and its parser assumes a single track
 * holding one tempo event, only 3-byte note events with an explicit status, and a trailing
 * end-of-track. A final test runs python3 with mido on exported files to confirm that an
 * independent reader agrees.
 */
#include "io/midi_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "io/midi_note_track.h"
#include "io_test_tools.h"
#include "support/temp_dir.h"

namespace varek::midi_export_test {
namespace {

// Each int becomes one char, so values 0x80 to 0xFF give the raw bytes written to the file.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

// One note event as the file holds it, with its tick summed from the deltas.
struct Event {
    // The absolute tick, summed from the deltas, so tests compare times rather than gaps.
    std::uint64_t tick;
    int status;
    int note;
    int velocity;
    bool operator==(const Event&) const = default;
};

// Status is printed in hex so that failures show 0x99 and 0x89 as they appear in the bytes.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.tick << ", " << std::hex << e.status << std::dec << ", " << e.note << ", "
              << e.velocity << "}";
}

// Reads back what the export writes: header, tempo, note events, end of track.
std::vector<Event> note_events(const std::string& file) {
    std::vector<Event> events;
    // The header is "MThd", length 6, format 0, one track, and 0x01E0 = 480 ticks per quarter
    // note.
    EXPECT_EQ(file.substr(0, 14), bytes({0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0}));
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(file.at(i)); };
    // The track length sits big-endian at bytes 18 to 21, after "MTrk", so the file size must be
    // 22 plus that length.
    const std::size_t length = (std::size_t(at(18)) << 24) | (at(19) << 16) | (at(20) << 8) | at(21);
    EXPECT_EQ(file.size(), length + 22);
    // The tempo event takes 7 bytes: delta 0, FF 51 03, and three bytes of microseconds per
    // quarter note.
    std::size_t i = 22 + 7;  // after the tempo event
    std::uint64_t tick = 0;
    // The loop stops when only the 4-byte end-of-track event is left.
    while (i + 4 < file.size()) {
        std::uint64_t delta = 0;
        while (at(i) & 0x80) delta = (delta << 7) | (at(i++) & 0x7F);
        // Each byte with its high bit set adds 7 bits and continues; the first byte without it
        // ends the delta.
        delta = (delta << 7) | at(i++);
        tick += delta;
        events.push_back({tick, at(i), at(i + 1), at(i + 2)});
        i += 3;
    }
    EXPECT_EQ(file.substr(file.size() - 4), bytes({0x00, 0xFF, 0x2F, 0x00}));
    return events;
}

// On a failed export this records the failure and returns no events, so the comparison that
// follows fails too.
std::vector<Event> note_events(const Result<std::string>& file) {
    EXPECT_TRUE(file) << file.error();
    return file ? note_events(*file) : std::vector<Event>{};
}

Step hit(float volume = 1.f, float pitch = 0.f, std::optional<float> gate = std::nullopt) {
    Step s;
    s.trigger = true;
    s.volume = volume;
    s.pitch_offset = pitch;
    s.gate = gate;
    return s;
}

// A pattern whose channels are all silent, with the given lengths.
Pattern silent_pattern(std::uint64_t length = 16) {
    Pattern p;
    for (auto& channel : p.channels) channel.length = length;
    return p;
}

// The song export is handed 13 patterns.
std::array<Pattern, 13> thirteen_silent() {
    std::array<Pattern, 13> patterns;
    patterns.fill(silent_pattern());
    return patterns;
}

// Track length 0x13 = 19 bytes: 7 for tempo 0x07A120 = 500000 µs, 4 for note on 0x99 note 36
// velocity 100, 4 for the note off after delta 0x6C = 108 ticks with velocity 64, and 4 for the
// end; 22 + 19 = 41.
TEST(MidiExport, OneStepGivesTheExact41ByteFile) {
    std::vector<Step> steps(16);
    steps[0] = hit();
    auto file = export_pattern_midi(steps, 16, 0, 120.f);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(*file,
              bytes({0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x01, 0xE0,
                     0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1,
                     0x20, 0x00, 0x99, 0x24, 0x64, 0x6C, 0x89, 0x24, 0x40, 0x00, 0xFF, 0x2F, 0x00}));

    // The song export of a pattern holding only that channel gives the same file.
    auto patterns = thirteen_silent();
    patterns[0].channels[0].steps = steps;
    // An empty chain falls back to pattern 0, which holds only this channel here.
    auto song = export_song_midi({}, patterns, 120.f);
    ASSERT_TRUE(song) << song.error();
    EXPECT_EQ(*song, *file);
}

// Track length 11 is the 7-byte tempo event plus the 4-byte end.
TEST(MidiExport, ChannelWithoutTriggersHoldsOnlyTempoAndEnd) {
    auto file = export_pattern_midi(std::vector<Step>(64), 64, 3, 120.f);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(*file, bytes({0x4D, 0x54, 0x68, 0x64, 0,    0,    0,    6,    0,    0,    0,
                            1,    0x01, 0xE0, 0x4D, 0x54, 0x72, 0x6B, 0,    0,    0,    11,
                            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST(MidiExport, StepValuesBecomeNoteVelocityAndLength) {
    struct GateCase {
        std::optional<float> gate;
        std::uint32_t ticks;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Length is the gate as a percentage of a 120-tick step, truncated: 33 gives 39.6, which
    // becomes 39. No gate gives 108 ticks, zero, negative or NaN gates give 1, and huge gates stop
    // at MIDI_MAX_DELTA.
    const GateCase gates[] = {{std::nullopt, 108},    {100.f, 120}, {50.f, 60}, {0.f, 1},
                              {250.f, 300},           {33.f, 39},   {-5.f, 1},  {nan, 1},
                              {1e12f, MIDI_MAX_DELTA}};
    for (const auto& c : gates) {
        EXPECT_EQ(midi_step_length(c.gate), c.ticks) << (c.gate ? *c.gate : -1.f);
    }

    struct VolumeCase {
        float volume;
        int velocity;
    };
    // Velocity is volume times 100, held to 1..127, so 2 gives 127 and -1 gives 1; NaN gives 0.
    const VolumeCase volumes[] = {{0.f, 1}, {0.5f, 50}, {1.f, 100}, {2.f, 127}, {-1.f, 1}, {nan, 0}};
    for (const auto& c : volumes) EXPECT_EQ(midi_step_velocity(c.volume), c.velocity) << c.volume;

    struct NoteCase {
        float pitch;
        std::size_t channel;
        int note;
    };
    // Note is 36 plus the channel plus the rounded pitch, held to 0..127. Halves round away from
    // zero, so 0.5 gives 37 and -0.5 gives 35; channel 9 uses channel 7's 43, and a NaN pitch adds
    // nothing.
    const NoteCase notes[] = {{0.f, 0, 36},    {0.5f, 0, 37}, {-0.5f, 0, 35}, {1.49f, 0, 37}, {-40.f, 0, 0},
                              {100.f, 0, 127}, {0.f, 7, 43},  {0.f, 9, 43},   {nan, 2, 38},   {-1e30f, 0, 0}};
    for (const auto& c : notes)
        EXPECT_EQ(midi_step_note(c.pitch, c.channel), c.note) << c.pitch << " " << c.channel;

    // The same values reach the file; channel 9 plays on channel 7's note.
    std::vector<Step> steps = {hit(0.5f, 0.5f, 50.f), hit(2.f, -40.f)};
    // Step 1 gives 36 + 7 + 1 = 44 at velocity 50 with a 60-tick gate; step 2 starts at 120 with
    // 36 + 7 - 40 = 3 at velocity 127 and ends 108 ticks later, at 228.
    EXPECT_EQ(
        note_events(export_pattern_midi(steps, 2, 9, 120.f)),
        (std::vector<Event>{{0, 0x99, 44, 50}, {60, 0x89, 44, 64}, {120, 0x99, 3, 127}, {228, 0x89, 3, 64}}));
}

TEST(MidiExport, DeltaTimesAreVariableLengthQuantities) {
    struct Case {
        std::uint32_t value;
        std::string text;
    };
    // Seven bits go in each byte, most significant first, with the high bit set on all but the
    // last: 128 becomes 81 00, and MIDI_MAX_DELTA takes all four bytes.
    const Case cases[] = {{0, bytes({0x00})},
                          {120, bytes({0x78})},
                          {127, bytes({0x7F})},
                          {128, bytes({0x81, 0x00})},
                          {16383, bytes({0xFF, 0x7F})},
                          {16384, bytes({0x81, 0x80, 0x00})},
                          {MIDI_MAX_DELTA, bytes({0xFF, 0xFF, 0xFF, 0x7F})}};
    for (const auto& c : cases) {
        std::string out;
        append_midi_vlq(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
    // Microseconds per quarter note are 60,000,000 / bpm; 3 bpm would give 20,000,000, which is
    // more than three bytes hold, so it is held at 0xFFFFFF.
    EXPECT_EQ(midi_tempo_micros(120.f), 500000u);
    EXPECT_EQ(midi_tempo_micros(300.f), 200000u);
    EXPECT_EQ(midi_tempo_micros(20.f), 3000000u);
    EXPECT_EQ(midi_tempo_micros(std::numeric_limits<float>::quiet_NaN()), 0xFFFFFFu);  // counts as 1 bpm
    EXPECT_EQ(midi_tempo_micros(3.f), 0xFFFFFFu);  // the slowest the event can say
}

TEST(MidiExport, GateOfOneStepEndsBeforeTheNextStepStarts) {
    std::vector<Step> steps = {hit(1.f, 0.f, 100.f), hit(1.f, 0.f, 250.f), hit()};
    auto file = export_pattern_midi(steps, 16, 0, 120.f);
    // A 100% gate ends exactly where the next step starts; the 250% gate from tick 120 runs to
    // 420, past the third step's note, which starts at 240 and ends at 348.
    EXPECT_EQ(note_events(file), (std::vector<Event>{{0, 0x99, 36, 100},
                                                     {120, 0x89, 36, 64},
                                                     {120, 0x99, 36, 100},
                                                     {240, 0x99, 36, 100},
                                                     {348, 0x89, 36, 64},
                                                     {420, 0x89, 36, 64}}));
    // The note off at 120 comes first and the note on follows with delta 0.
    EXPECT_NE(file->find(bytes({0x78, 0x89, 0x24, 0x40, 0x00, 0x99, 0x24, 0x64})), std::string::npos);
}

TEST(MidiExport, SongPatternsFollowEachOtherByTheirActiveSpan) {
    auto patterns = thirteen_silent();
    // Pattern 1: channel 1 (16 steps) is the only active one; channel 5 is longer but silent.
    patterns[1].channels[0].steps[0] = hit();
    patterns[1].channels[4].length = 64;
    // Pattern 2: channels 1 (length 16) and 2 (length 64) active: 64 steps, channel 1 four times.
    patterns[2].channels[0].steps[4] = hit();
    patterns[2].channels[1].length = 64;
    patterns[2].channels[1].steps[63] = hit();
    // Pattern 3: silent, longest channel 32 steps. Pattern 4: all lengths 0, one step.
    patterns[3].channels[6].length = 32;
    patterns[4] = silent_pattern(0);
    patterns[5].channels[7].steps[0] = hit();
    // Entries 12 and 200 add no time, so the patterns run 1, 2, 3, 4, 5.
    const std::vector<std::uint64_t> chain = {1, 12, 2, 3, 200, 4, 5};

    // Pattern 1 spans its one active channel's 16 steps, so pattern 2 starts at 1920.
    const std::uint64_t second = 16 * 120;
    const std::uint64_t third = second + 64 * 120;
    // Pattern 3 spans its longest channel's 32 steps although silent, and pattern 4, with all
    // lengths 0, spans one step.
    const std::uint64_t fifth = third + 32 * 120 + 120;
    std::vector<Event> expected = {{0, 0x99, 36, 100}, {108, 0x89, 36, 64}};
    for (int repeat = 0; repeat < 4; ++repeat) {
        // Channel 1 of pattern 2 (length 16) repeats four times across the 64-step span, hitting
        // steps 4, 20, 36 and 52.
        const std::uint64_t at = second + (4 + 16 * repeat) * 120;
        expected.push_back({at, 0x99, 36, 100});
        expected.push_back({at + 108, 0x89, 36, 64});
    }
    expected.push_back({second + 63 * 120, 0x99, 37, 100});
    expected.push_back({second + 63 * 120 + 108, 0x89, 37, 64});
    expected.push_back({fifth, 0x99, 43, 100});
    expected.push_back({fifth + 108, 0x89, 43, 64});
    EXPECT_EQ(note_events(export_song_midi(chain, patterns, 120.f)), expected);

    // Only the fill pattern, or only entries past the patterns: pattern 0.
    patterns[0].channels[3].steps[2] = hit();
    // With only 12, with only entries past the patterns, or with an empty chain, pattern 0 plays:
    // its step 2 on channel 3 gives note 39 at tick 240.
    for (const std::vector<std::uint64_t>& only : {std::vector<std::uint64_t>{12}, {13, 200}, {}}) {
        EXPECT_EQ(note_events(export_song_midi(only, patterns, 120.f)),
                  (std::vector<Event>{{240, 0x99, 39, 100}, {348, 0x89, 39, 64}}));
    }
}

TEST(MidiExport, SequencesPastWhatAFileHoldsStopWithAnErrorInsteadOfWrapping) {
    auto patterns = thirteen_silent();
    // A huge length from a file: refused at once, not looped over.
    patterns[0].channels[0].length = std::uint64_t(1) << 40;
    patterns[0].channels[0].steps[0] = hit();
    auto endless = export_song_midi(std::vector<std::uint64_t>{0}, patterns, 120.f);
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error(), MIDI_TOO_LONG_ERROR);

    // Silent patterns pushing a later note past the last tick (and an offset
    // that would wrap 64 bits) never bring the note back to the start.
    patterns[1] = silent_pattern(std::uint64_t(1) << 25);  // 4.03e9 ticks each
    patterns[2] = silent_pattern(std::numeric_limits<std::uint64_t>::max());
    patterns[3].channels[2].steps[0] = hit();
    for (const std::vector<std::uint64_t>& chain : {std::vector<std::uint64_t>{1, 1, 3}, {2, 2, 3}}) {
        auto late = export_song_midi(chain, patterns, 120.f);
        ASSERT_FALSE(late);
        EXPECT_EQ(late.error(), MIDI_TOO_LONG_ERROR);
    }

    // A silent stretch longer than one delta time can span.
    patterns[4] = silent_pattern((MIDI_MAX_DELTA / 120) + 2);
    auto gap = export_song_midi(std::vector<std::uint64_t>{3, 4, 3}, patterns, 120.f);
    ASSERT_FALSE(gap);
    EXPECT_EQ(gap.error(), MIDI_GAP_ERROR);

    // Just inside the limits: one silent stretch under the largest delta.
    patterns[5] = silent_pattern(MIDI_MAX_DELTA / 120 - 1);
    auto inside = export_song_midi(std::vector<std::uint64_t>{5, 3}, patterns, 120.f);
    EXPECT_EQ(note_events(inside),
              (std::vector<Event>{{(MIDI_MAX_DELTA / 120 - 1) * 120, 0x99, 38, 100},
                                  {(MIDI_MAX_DELTA / 120 - 1) * 120 + 108, 0x89, 38, 64}}));

    // A gate far past its range is bounded, so the note alone stays writable.
    std::vector<Step> steps = {hit(1.f, 0.f, 1e30f)};
    // The 1e30 gate stops at MIDI_MAX_DELTA ticks, the longest single delta.
    EXPECT_EQ(note_events(export_pattern_midi(steps, 1, 0, 120.f)),
              (std::vector<Event>{{0, 0x99, 36, 100}, {MIDI_MAX_DELTA, 0x89, 36, 64}}));
}

TEST(MidiExport, MoreNotesThanTheLimitAreRefusedBeforeAnyIsCollected) {
    // Every step of every channel on, at lengths a file can carry.
    auto patterns = thirteen_silent();
    for (auto& channel : patterns[0].channels)
        for (Step& step : channel.steps) step = hit();
    // At both lengths, every step of every channel triggers, giving more notes than
    // MIDI_MAX_NOTES.
    for (const std::uint64_t length : {std::uint64_t(1'000'000), MIDI_MAX_TICK / MIDI_TICKS_PER_STEP}) {
        for (auto& channel : patterns[0].channels) channel.length = length;
        auto refused = export_song_midi(std::vector<std::uint64_t>{0}, patterns, 120.f);
        ASSERT_FALSE(refused) << length;
        EXPECT_EQ(refused.error(), MIDI_TOO_MANY_NOTES_ERROR) << length;
    }

    // Exactly the limit is written; one note more is refused, also when the
    // notes come from repeating a pattern in the chain.
    patterns[1] = silent_pattern(16);
    // Pattern 1 gives 16 notes on channel 3, one per step, so the chain below repeats it to reach
    // the limit.
    for (Step& step : patterns[1].channels[3].steps) step = hit();
    patterns[2] = silent_pattern(16);
    patterns[2].channels[0].steps[5] = hit();
    std::vector<std::uint64_t> chain(MIDI_MAX_NOTES / 16, 1);
    const auto full = export_song_midi(chain, patterns, 120.f);
    ASSERT_TRUE(full) << full.error();
    // 22 header bytes, 7 for tempo and 4 for the end; each note adds two 4-byte events, because
    // its deltas (108 to the off, 12 to the next on) fit in one byte.
    EXPECT_EQ(full->size(), 22u + 7u + 4u + 2u * 4u * MIDI_MAX_NOTES);  // every delta fits one byte
    // Pattern 2 adds one note on channel 0, one past the limit.
    chain.push_back(2);
    const auto over = export_song_midi(chain, patterns, 120.f);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), MIDI_TOO_MANY_NOTES_ERROR);
}

TEST(MidiExport, MidoReadsTheExportedFiles) {
    test::TempDir dir;
    auto patterns = thirteen_silent();
    patterns[0].channels[0].steps[0] = hit(0.8f, 0.f, 50.f);
    patterns[0].channels[0].steps[8] = hit(1.f, 2.f);
    patterns[3].channels[7].steps[15] = hit(0.5f, -1.f, 100.f);
    auto song = export_song_midi(std::vector<std::uint64_t>{0, 3}, patterns, 120.f);
    ASSERT_TRUE(song) << song.error();
    test::write_bytes(dir / "song.mid", *song);
    auto channel = export_pattern_midi(patterns[3].channels[7].steps, 16, 7, 93.5f);
    ASSERT_TRUE(channel) << channel.error();
    test::write_bytes(dir / "channel.mid", *channel);

    // The script prints format, ticks per beat, track count and tempo, then each note event as
    // type:absolute tick:channel:note:velocity.
    const std::string script = R"(
import sys, mido
for path in sys.argv[1:]:
    f = mido.MidiFile(path)
    tempo = [m.tempo for m in f.tracks[0] if m.type == 'set_tempo']
    print(f.type, f.ticks_per_beat, len(f.tracks), tempo[0], end='')
    t = 0
    for m in f.tracks[0]:
        t += m.time
        if m.type in ('note_on', 'note_off'):
            print(' %s:%d:%d:%d:%d' % (m.type, t, m.channel, m.note, m.velocity), end='')
    print()
)";
    const auto script_path = dir / "read.py";
    test::write_bytes(script_path, script);
    const auto out = dir / "out.txt";
    // stdout goes to out.txt, where the two printed lines are read back.
    ASSERT_EQ(test::run_program({"/usr/bin/python3", script_path.string(), (dir / "song.mid").string(),
                                 (dir / "channel.mid").string()},
                                out),
              0);
    std::istringstream lines(test::read_bytes(out));
    std::string song_line;
    std::string channel_line;
    std::getline(lines, song_line);
    std::getline(lines, channel_line);
    // Volume 0.8 gives velocity 80 and gate 50 ends at 60; step 8 starts at 960 with 36 + 2 = 38;
    // pattern 3 starts at 1920, so its step 15 lands at 3720 with 36 + 7 - 1 = 42.
    EXPECT_EQ(
        song_line,
        "0 480 1 500000 note_on:0:9:36:80 note_off:60:9:36:64 note_on:960:9:38:100 note_off:1068:9:38:64"
        " note_on:3720:9:42:50 note_off:3840:9:42:64");
    // 60,000,000 / 93.5 = 641711.2 is stored as 641711; the lone channel keeps its note 42 and its
    // time at step 15 (1800 ticks).
    EXPECT_EQ(channel_line, "0 480 1 641711 note_on:1800:9:42:50 note_off:1920:9:42:64");
}

}  // namespace
}  // namespace varek::midi_export_test
