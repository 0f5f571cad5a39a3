#include "framework/note_event.h"

namespace varek {

NoteEvent host_note_event(bool on, std::uint32_t timing, std::int32_t channel, std::uint8_t note,
                          double velocity) {
    const auto midi_channel = std::uint8_t(channel < 0 ? 0 : (channel > 15 ? 15 : channel));
    const auto unit_velocity = float(velocity < 0.0 ? 0.0 : (velocity > 1.0 ? 1.0 : velocity));
    return on ? note_on_event(timing, midi_channel, note, unit_velocity)
              : note_off_event(timing, midi_channel, note, unit_velocity);
}

bool note_event_from_midi(std::uint32_t timing, const std::uint8_t* bytes, std::uint32_t size,
                          NoteEvent& out) {
    if (size < 2) return false;
    const std::uint8_t status = bytes[0] & 0xF0;
    const auto channel = std::uint8_t(bytes[0] & 0x0F);
    const auto data1 = std::uint8_t(bytes[1] & 0x7F);
    // Channel pressure carries one data byte, the rest two.
    if (status == 0xD0) {
        out = {NoteEventKind::ChannelPressure, timing, channel, 0, 0, 0.f, float(data1) / 127.f};
        return true;
    }
    if (size < 3) return false;
    const auto data2 = std::uint8_t(bytes[2] & 0x7F);
    switch (status) {
        case 0x90:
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
            return false;
    }
}

}  // namespace varek
