/*
 * Converts between the host-neutral NoteEvent and short MIDI channel messages, and builds note
 * events from a host's note records. host_note_event holds host values to the event's ranges.
 * note_event_from_midi decodes the status byte into an event kind and scales 7-bit data by 127, or
 * 14-bit pitch bend by 16383. midi_from_note_event does the reverse, rounding 0..1 values back
 * onto the MIDI ranges through unit_to_midi. None of the functions keeps state.
 */
#include "framework/note_event.h"

namespace varek {

NoteEvent host_note_event(bool on, std::uint32_t timing, std::int32_t channel, std::uint8_t note,
                          double velocity) {
    // Channels out of range are held to the ends: -3 becomes 0 and 20 becomes 15.
    const auto midi_channel = std::uint8_t(channel < 0 ? 0 : (channel > 15 ? 15 : channel));
    // Held to 0..1; not a number counts as 0, which would otherwise reach a
    // voice's gain and stay in its state.
    const auto unit_velocity = float(!(velocity > 0.0) ? 0.0 : (velocity > 1.0 ? 1.0 : velocity));
    return on ? note_on_event(timing, midi_channel, note, unit_velocity)
              : note_off_event(timing, midi_channel, note, unit_velocity);
}

bool note_event_from_midi(std::uint32_t timing, const std::uint8_t* bytes, std::uint32_t size,
                          NoteEvent& out) {
    if (size < 2) return false;
    // The high nibble picks the message type and the low nibble the channel. Data bytes are masked
    // to 7 bits, so a stray high bit is dropped rather than read as a value above 127.
    const std::uint8_t status = bytes[0] & 0xF0;
    const auto channel = std::uint8_t(bytes[0] & 0x0F);
    const auto data1 = std::uint8_t(bytes[1] & 0x7F);
    // Channel pressure carries one data byte, the rest two.
    if (status == 0xD0) {
        // Pressure 127 gives 1.0 and 64 gives about 0.504.
        out = {NoteEventKind::ChannelPressure, timing, channel, 0, 0, 0.f, float(data1) / 127.f};
        return true;
    }
    // A two-byte message whose type needs two data bytes is rejected here, before the third byte
    // is read.
    if (size < 3) return false;
    const auto data2 = std::uint8_t(bytes[2] & 0x7F);
    switch (status) {
        case 0x90:
            // A note-on with velocity 0 becomes a note-off with velocity 0.
            out = data2 == 0 ? note_off_event(timing, channel, data1, 0.f)
                             : note_on_event(timing, channel, data1, float(data2) / 127.f);
            return true;
        case 0x80:
            out = note_off_event(timing, channel, data1, float(data2) / 127.f);
            return true;
        case 0xB0:
            out = control_change_event(timing, channel, data1, float(data2) / 127.f);
            return true;
        case 0xE0:
            out = {
                NoteEventKind::PitchBend, timing, channel, 0, 0, 0.f, float((data2 << 7) | data1) / 16383.f};
            return true;
        default:
            // Polyphonic pressure (0xA0), program change (0xC0) and system messages (0xF0) end up
            // here.
            return false;
    }
}

namespace {

// 0..1 onto 0..top, held to the ends; NaN counts as 0.
std::uint32_t unit_to_midi(float value, std::uint32_t top) {
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(value > 0.f)) return 0;
    if (value >= 1.f) return top;
    // Rounds to the nearest step: 0.5 with top 127 gives 64, and with top 16383 gives 8192.
    return std::uint32_t(value * float(top) + 0.5f);
}

}  // namespace

std::uint32_t midi_from_note_event(const NoteEvent& event, std::uint8_t (&bytes)[3]) {
    const auto channel = std::uint8_t(event.channel & 0x0F);
    switch (event.kind) {
        case NoteEventKind::NoteOn:
        case NoteEventKind::NoteOff: {
            const bool on = event.kind == NoteEventKind::NoteOn;
            // A note-on never goes out with velocity 0: receivers read that as a note-off.
            std::uint32_t velocity = unit_to_midi(event.velocity, 127);
            // For example, velocity 0.003 rounds to 0 and is raised to 1.
            if (on && velocity == 0) velocity = 1;
            bytes[0] = std::uint8_t((on ? 0x90 : 0x80) | channel);
            bytes[1] = std::uint8_t(event.note & 0x7F);
            bytes[2] = std::uint8_t(velocity);
            return 3;
        }
        case NoteEventKind::ControlChange:
            bytes[0] = std::uint8_t(0xB0 | channel);
            bytes[1] = std::uint8_t(event.cc & 0x7F);
            bytes[2] = std::uint8_t(unit_to_midi(event.value, 127));
            return 3;
        case NoteEventKind::ChannelPressure:
            bytes[0] = std::uint8_t(0xD0 | channel);
            bytes[1] = std::uint8_t(unit_to_midi(event.value, 127));
            return 2;
        case NoteEventKind::PitchBend: {
            const std::uint32_t bend = unit_to_midi(event.value, 16383);
            bytes[0] = std::uint8_t(0xE0 | channel);
            bytes[1] = std::uint8_t(bend & 0x7F);
            // bend is at most 16383, so the high part fits in seven bits; 8192 goes out as 0x00
            // then 0x40.
            bytes[2] = std::uint8_t(bend >> 7);
            return 3;
        }
    }
    // Reached only for a kind value outside the enumeration; a zero length means nothing was
    // written.
    return 0;
}

}  // namespace varek
