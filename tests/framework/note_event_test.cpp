/*
 * Tests the conversions between raw MIDI bytes and NoteEvent. note_event_from_midi reads note,
 * controller, channel pressure and pitch-bend messages into events with values scaled to 0..1.
 * host_note_event builds a note from a host's velocity and channel and clamps both.
 * midi_from_note_event writes an event back to bytes that read back unchanged.
 */
#include "framework/note_event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace varek {
namespace {

TEST(NoteEventFromMidi, ReadsTheChannelMessagesAndRefusesTheRest) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool read;
        NoteEventKind kind;
        std::uint8_t channel;
        std::uint8_t number;  // note or controller
        float value;          // velocity or controller value
    };
    // The channel is the status byte's low nibble (0x99 gives 9), and seven-bit values are divided
    // by 127, so velocity 64 reads as 64/127. Pitch bend joins the low and high bytes into
    // fourteen bits, 0x00 + 0x40·128 = 8192, which is then divided by 16383.
    const Case cases[] = {
        {{0x90, 36, 127}, true, NoteEventKind::NoteOn, 0, 36, 1.f},
        {{0x99, 37, 64}, true, NoteEventKind::NoteOn, 9, 37, 64.f / 127.f},
        {{0x90, 36, 0}, true, NoteEventKind::NoteOff, 0, 36, 0.f},  // running-status note-off
        {{0x8F, 49, 127}, true, NoteEventKind::NoteOff, 15, 49, 1.f},
        {{0xB0, 7, 127}, true, NoteEventKind::ControlChange, 0, 7, 1.f},
        {{0xBF, 7, 0}, true, NoteEventKind::ControlChange, 15, 7, 0.f},
        {{0xD3, 127}, true, NoteEventKind::ChannelPressure, 3, 0, 1.f},
        {{0xE0, 0x00, 0x40}, true, NoteEventKind::PitchBend, 0, 0, 8192.f / 16383.f},
        {{0x90, 36}, false, {}, 0, 0, 0.f},      // too short
        {{0xC0, 5, 0}, false, {}, 0, 0, 0.f},    // program change
        {{0xA0, 36, 10}, false, {}, 0, 0, 0.f},  // polyphonic pressure
        {{0xF8, 0, 0}, false, {}, 0, 0, 0.f},    // clock
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        NoteEvent event;
        // Timing 12 is passed in and must come back unchanged in every event that is read.
        ASSERT_EQ(note_event_from_midi(12, c.bytes.data(), std::uint32_t(c.bytes.size()), event), c.read);
        if (!c.read) continue;
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.timing, 12u);
        EXPECT_EQ(event.channel, c.channel);
        // A note keeps its number in note and its level in velocity, and a controller uses cc and
        // value; pressure and pitch bend set only value.
        switch (c.kind) {
            case NoteEventKind::NoteOn:
            case NoteEventKind::NoteOff:
                EXPECT_EQ(event.note, c.number);
                EXPECT_FLOAT_EQ(event.velocity, c.value);
                break;
            case NoteEventKind::ControlChange:
                EXPECT_EQ(event.cc, c.number);
                EXPECT_FLOAT_EQ(event.value, c.value);
                break;
            default:
                EXPECT_FLOAT_EQ(event.value, c.value);
                break;
        }
    }
}

TEST(HostNoteEvent, VelocityAndChannelAreHeldToTheirRangesAndNotANumberIsZero) {
    struct Case {
        double velocity;
        std::int32_t channel;
        float unit_velocity;
        std::uint8_t midi_channel;
    };
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // Velocity is clamped to 0..1 and NaN gives 0; the channel is clamped to 0..15, so -3 gives 0
    // and 16 or 99 give 15.
    const Case cases[] = {
        {0.5, 3, 0.5f, 3}, {-1.0, -3, 0.f, 0}, {2.0, 99, 1.f, 15},
        {nan, 0, 0.f, 0},  {inf, 15, 1.f, 15}, {-inf, 16, 0.f, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity << " on channel " << c.channel);
        for (const bool on : {true, false}) {
            const NoteEvent event = host_note_event(on, 7, c.channel, 36, c.velocity);
            EXPECT_EQ(event.kind, on ? NoteEventKind::NoteOn : NoteEventKind::NoteOff);
            EXPECT_EQ(event.velocity, c.unit_velocity);
            EXPECT_EQ(event.channel, c.midi_channel);
            EXPECT_EQ(event.timing, 7u);
            EXPECT_EQ(event.note, 36);
        }
    }
}

TEST(MidiFromNoteEvent, EveryKindReadsBackAsTheSameEvent) {
    const NoteEvent events[] = {
        note_on_event(0, 9, 36, 1.f),
        note_on_event(0, 0, 127, 64.f / 127.f),
        note_off_event(0, 15, 49, 0.f),
        control_change_event(0, 3, 7, 100.f / 127.f),
        {NoteEventKind::ChannelPressure, 0, 2, 0, 0, 0.f, 1.f},
        {NoteEventKind::PitchBend, 0, 1, 0, 0, 0.f, 8192.f / 16383.f},
    };
    for (const auto& event : events) {
        SCOPED_TRACE(int(event.kind));
        std::uint8_t bytes[3];
        // size is the count of bytes written, and it is passed back so the reader sees exactly
        // that message.
        const std::uint32_t size = midi_from_note_event(event, bytes);
        NoteEvent back;
        ASSERT_TRUE(note_event_from_midi(0, bytes, size, back));
        EXPECT_EQ(back.kind, event.kind);
        EXPECT_EQ(back.channel, event.channel);
        EXPECT_EQ(back.note, event.note);
        EXPECT_EQ(back.cc, event.cc);
        EXPECT_FLOAT_EQ(back.velocity, event.velocity);
        EXPECT_FLOAT_EQ(back.value, event.value);
    }
}

TEST(MidiFromNoteEvent, OutOfRangeValuesAreHeldAndNoNoteOnGoesOutSilent) {
    std::uint8_t bytes[3];
    midi_from_note_event(note_on_event(0, 0, 36, 0.f), bytes);
    EXPECT_EQ(bytes[2], 1);  // velocity 0 would read as a note-off
    midi_from_note_event(note_on_event(0, 0, 36, 7.f), bytes);
    EXPECT_EQ(bytes[2], 127);
    midi_from_note_event(control_change_event(0, 0, 1, std::nanf("")), bytes);
    EXPECT_EQ(bytes[2], 0);
    // Note 200 is outside the seven-bit range and is masked, not clamped: 200 & 0x7F = 72.
    midi_from_note_event(note_on_event(0, 0, 200, 1.f), bytes);
    EXPECT_EQ(bytes[1], 200 & 0x7F);
}

}  // namespace
}  // namespace varek
