/*
 * Builds a Standard MIDI File from notes collected in any order. add_note stores each note as a
 * note-on and a note-off event with 32-bit ticks. file_bytes sorts these events in place, measures
 * the track in a first pass so that failures come before any byte is written, and then writes them
 * out.
 */
#include "io/midi_note_track.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

constexpr std::uint8_t NOTE_ON = 0x99;   // note on, channel 10
constexpr std::uint8_t NOTE_OFF = 0x89;  // note off, channel 10
constexpr std::uint8_t NOTE_OFF_VELOCITY = 64;
constexpr std::uint32_t MAX_TEMPO_MICROS = 0xFFFFFF;
// "MThd", length 6, format 0, one track, 480 ticks per quarter, "MTrk".
constexpr unsigned char HEADER[] = {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00,
                                    0x00, 0x00, 0x01, 0x01, 0xE0, 0x4D, 0x54, 0x72, 0x6B};
constexpr unsigned char END_OF_TRACK[] = {0x00, 0xFF, 0x2F, 0x00};
constexpr std::size_t TEMPO_EVENT_BYTES = 7;

// Counts the 7-bit groups: 127 needs 1 byte, 200 needs 2, MIDI_MAX_DELTA needs 4.
std::size_t vlq_size(std::uint32_t value) {
    std::size_t size = 1;
    while (value >>= 7) ++size;
    return size;
}

void append_u32_be(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::uint32_t midi_tempo_micros(float bpm) {
    const float beats = std::isnan(bpm) ? 1.f : std::max(bpm, 1.f);
    // At 120 bpm: 60,000,000 / 120 = 500,000 microseconds per quarter note.
    const float micros = 60000000.f / beats;
    return std::min(static_cast<std::uint32_t>(micros), MAX_TEMPO_MICROS);
}

void append_midi_vlq(std::string& out, std::uint32_t value) {
    // Writes the upper groups highest first with bit 7 set; 200 gives 0x81, then 0x48.
    for (std::size_t group = vlq_size(value); group-- > 1;) {
        out += static_cast<char>(0x80 | ((value >> (7 * group)) & 0x7F));
    }
    out += static_cast<char>(value & 0x7F);
}

void MidiNoteTrack::reserve(std::uint64_t notes) {
    // Capped at MIDI_MAX_NOTES, so a huge count never reserves more than add_note will accept.
    events_.reserve(2 * static_cast<std::size_t>(std::min(notes, MIDI_MAX_NOTES)));
}

bool MidiNoteTrack::add_note(std::uint64_t tick, std::uint8_t note, std::uint8_t velocity,
                             std::uint32_t length) {
    // The tick is checked first so that MIDI_MAX_TICK - tick cannot wrap; both event ticks then
    // fit 32 bits.
    if (tick > MIDI_MAX_TICK || length > MIDI_MAX_TICK - tick) return false;
    if (events_.size() >= 2 * MIDI_MAX_NOTES) return false;
    events_.push_back({static_cast<std::uint32_t>(tick), note, velocity, true});
    events_.push_back({static_cast<std::uint32_t>(tick + length), note, NOTE_OFF_VELOCITY, false});
    return true;
}

Result<std::string> MidiNoteTrack::file_bytes(float tempo_bpm) {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        // Note offs come first, so a note that ends at the tick where the same note starts again
        // does not cut the new one short.
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
    });

    // Tempo event and end of track, plus, per event, its delta's length and three bytes for
    // status, note and velocity.
    std::uint64_t track_bytes = TEMPO_EVENT_BYTES + sizeof END_OF_TRACK;
    std::uint32_t previous = 0;
    for (const Event& e : events_) {
        // Sorted ticks never decrease, so this subtraction cannot wrap.
        const std::uint32_t delta = e.tick - previous;
        if (delta > MIDI_MAX_DELTA) return Result<std::string>::failure(std::string(MIDI_GAP_ERROR));
        track_bytes += vlq_size(delta) + 3;
        previous = e.tick;
    }
    if (track_bytes > 0xFFFFFFFFu) return Result<std::string>::failure(std::string(MIDI_TOO_LONG_ERROR));

    std::string out;
    out.reserve(sizeof HEADER + 4 + track_bytes);
    out.append(reinterpret_cast<const char*>(HEADER), sizeof HEADER);
    append_u32_be(out, static_cast<std::uint32_t>(track_bytes));
    const std::uint32_t micros = midi_tempo_micros(tempo_bpm);
    // The tempo meta event: delta 0, type 0x51, 3 data bytes, then the 24-bit value high byte
    // first; seven bytes, TEMPO_EVENT_BYTES.
    out.append("\x00\xFF\x51\x03", 4);
    out += static_cast<char>((micros >> 16) & 0xFF);
    out += static_cast<char>((micros >> 8) & 0xFF);
    out += static_cast<char>(micros & 0xFF);
    previous = 0;
    for (const Event& e : events_) {
        append_midi_vlq(out, e.tick - previous);
        out += static_cast<char>(e.on ? NOTE_ON : NOTE_OFF);
        out += static_cast<char>(e.note);
        out += static_cast<char>(e.velocity);
        previous = e.tick;
    }
    out.append(reinterpret_cast<const char*>(END_OF_TRACK), sizeof END_OF_TRACK);
    return out;
}

}  // namespace varek
