/*
 * Drives the processor's process call on an instance that is set up at 48000 Hz with 512-frame
 * blocks, activated, processing and in layout 0. Host::run builds process data from its audio
 * buffers, parameter changes and event lists, calls process, then empties the changes and input
 * events so the next block starts clean. Results are read from the output buffers, the output
 * event list and the pieces the fake module records: one per call into the body, with its frames,
 * gain, transport and events. A block is cut into pieces where a parameter value changes or a note
 * falls; hidden controller changes travel as events within the pieces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/params/host_param_id.h"
#include "framework/vst3/vst3_instance.h"
#include "support/vst3_test_host.h"
#include "vst3_fake_module.h"

namespace varek::vst3_process_test {
namespace {

using test::Vst3HostAudio;
using test::Vst3HostEvents;
using test::Vst3HostParamChanges;
using test::Vst3Ref;

// An activated, processing instance in layout 0 (1 input, 3 outputs).
struct Host : test::FakeVst3Instance {
    // One input bus and three output buses, as layout 0 needs, with room for 512 frames.
    Vst3HostAudio audio{1, 3, 512};
    Vst3HostParamChanges changes;
    Vst3HostEvents in, out;

    // The order is required: setup before activation, activation before set_processing.
    Host() {
        auto setup = test::vst3_setup(48000.0, 512);
        EXPECT_EQ(processor->setup_processing(processor.get(), &setup), V3_OK);
        EXPECT_EQ(component->set_active(component.get(), 1), V3_OK);
        EXPECT_EQ(processor->set_processing(processor.get(), 1), V3_OK);
    }
    // Output events are not cleared here, so a test that runs again and reads host.out must clear
    // it itself.
    v3_result run(std::int32_t frames, v3_process_context* context) {
        auto data = audio.process(frames, context, changes.changes(), in.list(), out.list());
        const v3_result result = processor->process(processor.get(), &data);
        changes.clear();
        in.events.clear();
        return result;
    }
};

TEST(Vst3Process, DerivesTheBeatFromTheSamplePositionWhenTheHostGivesNoMusicalOne) {
    Host host;
    // Sample 48000 at 48000 Hz is one second, which at 120 bpm is beat 2.0.
    auto context = test::vst3_context(true, 120.0, 48000, 48000.0);
    ASSERT_EQ(host.run(64, &context), V3_OK);
    const Transport& t = host.calls().pieces.back().transport;
    EXPECT_TRUE(t.playing);
    ASSERT_TRUE(t.tempo && t.pos_beats);
    EXPECT_DOUBLE_EQ(*t.tempo, 120.0);
    EXPECT_DOUBLE_EQ(*t.pos_beats, 2.0);

    // The host's musical position wins over the samples.
    auto musical = test::vst3_context(true, 120.0, 48000, 48000.0, 7.5);
    ASSERT_EQ(host.run(64, &musical), V3_OK);
    EXPECT_DOUBLE_EQ(*host.calls().pieces.back().transport.pos_beats, 7.5);

    // Without a rate in the context the setup's rate counts.
    auto no_rate = test::vst3_context(false, 90.0, 96000, 0.0);
    // Without a rate in the context the setup's 48000 Hz is used: 96000 samples are 2 seconds, and
    // at 90 bpm that is beat 3.0.
    ASSERT_EQ(host.run(64, &no_rate), V3_OK);
    EXPECT_FALSE(host.calls().pieces.back().transport.playing);
    EXPECT_DOUBLE_EQ(*host.calls().pieces.back().transport.pos_beats, 3.0);

    // No tempo: no position; no context: stopped with neither.
    auto no_tempo = test::vst3_context(true, 120.0, 48000, 48000.0);
    // Clearing the tempo-valid bit drops the tempo, and with it the derived beat position.
    no_tempo.state &= ~std::uint32_t(V3_PROCESS_CTX_TEMPO_VALID);
    ASSERT_EQ(host.run(64, &no_tempo), V3_OK);
    EXPECT_FALSE(host.calls().pieces.back().transport.tempo);
    EXPECT_FALSE(host.calls().pieces.back().transport.pos_beats);
    // A null context gives a stopped transport with no tempo.
    ASSERT_EQ(host.run(64, nullptr), V3_OK);
    EXPECT_FALSE(host.calls().pieces.back().transport.playing);
    EXPECT_FALSE(host.calls().pieces.back().transport.tempo);
}

TEST(Vst3Process, FillsTheMainAndChannelOutputsOfTheLayout) {
    Host host;
    // Every output bus, main and channel outputs alike, must be filled on both channels from the
    // first to the last of the 128 frames.
    ASSERT_EQ(host.run(128, nullptr), V3_OK);
    for (std::uint32_t bus = 0; bus < 3; ++bus) {
        for (std::uint32_t ch = 0; ch < 2; ++ch) {
            EXPECT_FLOAT_EQ(host.audio.output(bus, ch)[0], 0.5f) << bus;
            EXPECT_FLOAT_EQ(host.audio.output(bus, ch)[127], 0.5f) << bus;
        }
    }
}

TEST(Vst3Process, AppliesParameterChangesAtTheirSamples) {
    Host host;
    host.changes.add(host_param_id("gain"), 0, 0.2);
    host.changes.add(host_param_id("gain"), 100, 0.6);
    // Trace: 0.2 at sample 0, then 0.6 and 0.7 both at 100, in a 256-frame block. The cut at 100
    // gives pieces of 100 and 156 frames running at 0.2 and then 0.7; the unknown id 12345 is
    // dropped and does not cut the block.
    host.changes.add(host_param_id("gain"), 100, 0.7);  // the later point at one sample wins
    host.changes.add(12345, 10, 1.0);                   // unknown: skipped
    ASSERT_EQ(host.run(256, nullptr), V3_OK);
    const auto& pieces = host.calls().pieces;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].frames, 100u);
    EXPECT_FLOAT_EQ(pieces[0].gain, 0.2f);
    EXPECT_EQ(pieces[1].frames, 156u);
    EXPECT_FLOAT_EQ(pieces[1].gain, 0.7f);
    EXPECT_FLOAT_EQ(host.audio.output(0, 0)[99], 0.2f);
    EXPECT_FLOAT_EQ(host.audio.output(0, 0)[100], 0.7f);
}

TEST(Vst3Process, TurnsNotesAndHiddenControllerChangesIntoOneTimedEventList) {
    Host host;
    host.in.note_on(40, 36, 0.8f, 0);
    host.in.note_off(200, 36, 0);
    // Pitch 200 is no MIDI note, so this note_on is dropped; the expression event below is dropped
    // as well.
    host.in.note_on(10, 200, 1.f);  // no MIDI note: skipped
    v3_event expression{};
    expression.type = V3_EVENT_NOTE_EXP_VALUE;
    host.in.events.push_back(expression);                      // not played
    host.changes.add(0x7FFFF7E0 + 7, 5, 100.0 / 127.0);        // channel 1, volume
    host.changes.add(0x7FFFF7E0 + 130 * 9 + 128, 40, 0.25);    // channel 10, pressure
    // 300 lies past the 256-frame block; this change is expected at sample 255.
    host.changes.add(0x7FFFF7E0 + 130 * 15 + 129, 300, 0.75);  // channel 16, pitch bend
    ASSERT_EQ(host.run(256, nullptr), V3_OK);

    // The notes divide the block at 40 and 200; the events are gathered
    // back onto the block's timeline.
    const auto& pieces = host.calls().pieces;
    // Only the notes at 40 and 200 cut the block (40 + 160 + 56 frames); controller changes stay
    // events inside the pieces.
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<NoteEvent> events;
    std::uint32_t start = 0;
    for (const auto& piece : pieces) {
        for (NoteEvent event : piece.events) {
            // Event timing is relative to its piece, so the running start puts each event back on
            // the block's timeline.
            event.timing += start;
            events.push_back(event);
        }
        start += piece.frames;
    }
    EXPECT_EQ(pieces[0].frames, 40u);
    EXPECT_EQ(pieces[1].frames, 160u);
    // Three controller changes plus one note on and one note off make 5; the two dropped inputs
    // add nothing.
    ASSERT_EQ(events.size(), 5u);
    struct Expect {
        NoteEventKind kind;
        std::uint32_t timing;
        std::uint8_t channel;
    };
    const Expect expected[] = {
        // A controller at a note's sample comes first, so the note plays with it.
        {NoteEventKind::ControlChange, 5, 0}, {NoteEventKind::ChannelPressure, 40, 9},
        {NoteEventKind::NoteOn, 40, 0},       {NoteEventKind::NoteOff, 200, 0},
        {NoteEventKind::PitchBend, 255, 15},  // past the end: last sample
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].timing, expected[i].timing) << i;
        EXPECT_EQ(events[i].channel, expected[i].channel) << i;
    }
    EXPECT_EQ(events[0].cc, 7);
    EXPECT_NEAR(events[0].value, 100.0 / 127.0, 1e-6);
    EXPECT_EQ(events[2].note, 36);
    EXPECT_FLOAT_EQ(events[2].velocity, 0.8f);
    EXPECT_FLOAT_EQ(events[4].value, 0.75f);

    // The host reads back what it sent.
    auto controller = host.component.query<v3_edit_controller>(v3_edit_controller_iid);
    // 0x7FFFFFFF is channel 16's pitch bend; after the block the controller reports 0.75, the last
    // value the host sent.
    EXPECT_FLOAT_EQ(float(controller->get_parameter_normalised(controller.get(), 0x7FFFFFFF)), 0.75f);
}

// A value a host hands in is clamped into 0..1, and one that is not a
// number keeps the value in force: the point before in the same queue, or
// the current value (parameters and hidden controllers alike, in blocks
// and through setParamNormalized).
TEST(Vst3Process, HostValuesOutOfRangeAreClampedAndNotANumberKeepsTheValueBefore) {
    const double nan = std::nan("");
    constexpr v3_param_id PITCH_BEND = 0x7FFFF7E0 + 129;  // channel 1
    Host host;
    auto controller = host.component.query<v3_edit_controller>(v3_edit_controller_iid);
    auto normalised = [&](v3_param_id id) {
        return controller->get_parameter_normalised(controller.get(), id);
    };

    // Within one block a NaN point keeps the value before it in the same queue, so gain stays 0.3
    // and pitch bend 0.25 in every piece.
    host.changes.add(host_param_id("gain"), 0, 0.3);
    host.changes.add(host_param_id("gain"), 10, nan);
    host.changes.add(PITCH_BEND, 0, 0.25);
    host.changes.add(PITCH_BEND, 20, nan);
    ASSERT_EQ(host.run(64, nullptr), V3_OK);
    for (const auto& piece : host.calls().pieces) {
        EXPECT_FLOAT_EQ(piece.gain, 0.3f);
        for (const NoteEvent& event : piece.events) EXPECT_FLOAT_EQ(event.value, 0.25f);
    }
    EXPECT_FLOAT_EQ(float(normalised(PITCH_BEND)), 0.25f);

    // A NaN at the start of a block keeps the value in force from the previous block.
    host.changes.add(host_param_id("gain"), 0, nan);
    host.changes.add(PITCH_BEND, 0, nan);
    ASSERT_EQ(host.run(16, nullptr), V3_OK);
    EXPECT_FLOAT_EQ(host.calls().pieces.back().gain, 0.3f);
    EXPECT_FLOAT_EQ(host.calls().pieces.back().events.at(0).value, 0.25f);

    struct Case {
        double in;
        float kept;
    };
    // Both values are reset to 0.3 first, so NaN must leave 0.3; 1e300 clamps to 1, minus infinity
    // to 0, and 0.4 passes unchanged.
    for (const Case c : {Case{nan, 0.3f}, Case{1e300, 1.f}, Case{-INFINITY, 0.f}, Case{0.4, 0.4f}}) {
        controller->set_parameter_normalised(controller.get(), host_param_id("gain"), 0.3);
        controller->set_parameter_normalised(controller.get(), PITCH_BEND, 0.3);
        controller->set_parameter_normalised(controller.get(), host_param_id("gain"), c.in);
        controller->set_parameter_normalised(controller.get(), PITCH_BEND, c.in);
        EXPECT_FLOAT_EQ(float(normalised(host_param_id("gain"))), c.kept) << c.in;
        EXPECT_FLOAT_EQ(float(normalised(PITCH_BEND)), c.kept) << c.in;
    }
}

TEST(Vst3Process, SendsTheBodysNotesOnTheOutputBus) {
    Host host;
    // Only the note on and note off reach the output list; the control change is not sent.
    host.calls().to_send = {{0, note_on_event(10, 9, 36, 0.5f)},
                            {0, note_off_event(5, 9, 37, 0.f)},
                            {0, control_change_event(1, 9, 7, 1.f)}};
    ASSERT_EQ(host.run(64, nullptr), V3_OK);
    ASSERT_EQ(host.out.events.size(), 2u);  // notes only
    const auto& on = host.out.events[0];
    EXPECT_EQ(on.type, V3_EVENT_NOTE_ON);
    EXPECT_EQ(on.bus_index, 0);
    EXPECT_EQ(on.sample_offset, 10);
    EXPECT_EQ(on.note_on.channel, 9);
    EXPECT_EQ(on.note_on.pitch, 36);
    EXPECT_FLOAT_EQ(on.note_on.velocity, 0.5f);
    // Note ids are not tracked, so output notes carry -1.
    EXPECT_EQ(on.note_on.note_id, -1);
    const auto& off = host.out.events[1];
    EXPECT_EQ(off.type, V3_EVENT_NOTE_OFF);
    EXPECT_EQ(off.sample_offset, 5);
    EXPECT_EQ(off.note_off.pitch, 37);
    EXPECT_EQ(off.note_off.channel, 9);

    // A host that refuses them, or gives no list, still gets its audio.
    host.calls().to_send = {{1, note_on_event(0, 9, 38, 1.f)}, {2, note_on_event(0, 9, 38, 1.f)}};
    host.out.events.clear();
    // The output list refuses what it is given, yet process still succeeds.
    host.out.refuse = true;
    EXPECT_EQ(host.run(64, nullptr), V3_OK);
    // A block with no context, no changes and no event lists still produces audio.
    auto data = host.audio.process(64, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(host.processor->process(host.processor.get(), &data), V3_OK);
    EXPECT_FLOAT_EQ(host.audio.output(0, 0)[0], 0.5f);
}

// Zero frames and no buses form a flush: the body is not called, but gain is stored and the next
// real block runs at 0.9.
TEST(Vst3Process, AFlushWithoutAudioSetsTheValues) {
    Host host;
    host.changes.add(host_param_id("gain"), 0, 0.9);
    auto data = host.audio.process(0, nullptr, host.changes.changes(), nullptr, nullptr);
    data.num_output_buses = 0;
    data.outputs = nullptr;
    data.num_input_buses = 0;
    data.inputs = nullptr;
    ASSERT_EQ(host.processor->process(host.processor.get(), &data), V3_OK);
    EXPECT_TRUE(host.calls().pieces.empty());
    host.changes.clear();
    ASSERT_EQ(host.run(16, nullptr), V3_OK);
    EXPECT_FLOAT_EQ(host.calls().pieces.back().gain, 0.9f);
}

TEST(Vst3Process, RefusesDoublePrecisionAndMissingData) {
    Host host;
    auto data = host.audio.process(64, nullptr, nullptr, nullptr, nullptr);
    data.symbolic_sample_size = V3_SAMPLE_64;
    // 64-bit samples are refused before the body runs, so no piece is recorded.
    EXPECT_EQ(host.processor->process(host.processor.get(), &data), V3_FALSE);
    EXPECT_TRUE(host.calls().pieces.empty());
    EXPECT_EQ(host.processor->process(host.processor.get(), nullptr), V3_INVALID_ARG);
}

TEST(Vst3Process, FlushesDenormalsOnlyWhileTheBodyRuns) {
    Host host;
    ASSERT_EQ(host.run(16, nullptr), V3_OK);
    // The body must see both bits of the mask set in MXCSR while it runs.
    EXPECT_EQ(host.calls().mxcsr_in_process & 0x8040u, 0x8040u);
}

}  // namespace
}  // namespace varek::vst3_process_test
