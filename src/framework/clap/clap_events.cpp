/*
 * Converts between CLAP event structures and the framework's types. The host's transport becomes a
 * Transport, incoming parameter values and notes go into the block's change and note lists, and
 * outgoing notes and editor edits become CLAP events pushed to the host. Each event is read by
 * casting its header to the struct its type names, and only the core event space is read.
 */
#include "framework/clap/clap_events.h"

#include "framework/clap/clap_param_values.h"

namespace varek {

Transport transport_from_clap(const clap_event_transport_t* transport) {
    Transport out;
    if (transport == nullptr) return out;
    out.playing = (transport->flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    // Tempo is set only when the host flags it, so without the flag it stays empty and the seconds
    // fallback below cannot run.
    if ((transport->flags & CLAP_TRANSPORT_HAS_TEMPO) != 0) out.tempo = transport->tempo;
    if ((transport->flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0) {
        // The beat position is fixed-point, and dividing by CLAP_BEATTIME_FACTOR turns it into
        // beats. When both timelines are flagged, the beat timeline wins.
        out.pos_beats = double(transport->song_pos_beats) / double(CLAP_BEATTIME_FACTOR);
    } else if ((transport->flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0 && out.tempo) {
        out.pos_beats =
            beats_from_seconds(double(transport->song_pos_seconds) / double(CLAP_SECTIME_FACTOR), *out.tempo);
    }
    return out;
}

namespace {

// Keeps a key within MIDI's 0-127 range, e.g. 130 becomes 127 and -5 becomes 0.
std::uint8_t clamp_7bit(std::int16_t value) {
    return std::uint8_t(value < 0 ? 0 : (value > 127 ? 127 : value));
}

}  // namespace

void read_clap_events(const clap_input_events_t* events, const HostParamTable& params,
                      HostParamChangeList& changes, NoteEventList& notes) {
    if (events == nullptr || events->size == nullptr || events->get == nullptr) return;
    const std::uint32_t count = events->size(events);
    for (std::uint32_t i = 0; i < count; ++i) {
        const clap_event_header_t* header = events->get(events, i);
        // Type numbers are only meaningful within their space, so events from other spaces are
        // skipped before the type is looked at.
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID) continue;
        switch (header->type) {
            case CLAP_EVENT_PARAM_VALUE: {
                const auto* event = reinterpret_cast<const clap_event_param_value_t*>(header);
                const HostParamRecord* record = params.find(event->param_id);
                if (record == nullptr) break;
                // The host's value is turned into the parameter's normalized value through its
                // record, and the host's sample time is kept as given.
                changes.push_back(
                    {header->time, record, normalized_for_clap_value(*record->ref.param, event->value)});
                break;
            }
            case CLAP_EVENT_NOTE_ON:
            case CLAP_EVENT_NOTE_OFF: {
                const auto* event = reinterpret_cast<const clap_event_note_t*>(header);
                // A wildcard key (-1) names no note we could play.
                if (event->key < 0) break;
                notes.push_back(host_note_event(header->type == CLAP_EVENT_NOTE_ON, header->time,
                                                event->channel, clamp_7bit(event->key), event->velocity));
                break;
            }
            case CLAP_EVENT_MIDI: {
                const auto* event = reinterpret_cast<const clap_event_midi_t*>(header);
                NoteEvent note;
                // MIDI events are passed on as three bytes, and only those the converter accepts
                // become notes.
                if (note_event_from_midi(header->time, event->data, 3, note)) notes.push_back(note);
                break;
            }
            default:
                break;
        }
    }
}

std::uint32_t write_clap_note_events(const NoteEventList& events, const clap_output_events_t* out) {
    std::uint32_t refused = 0;
    for (const NoteEvent& note : events) {
        if (note.kind != NoteEventKind::NoteOn && note.kind != NoteEventKind::NoteOff) continue;
        clap_event_note_t event{};
        event.header.size = sizeof event;
        event.header.time = note.timing;
        event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        event.header.type = note.kind == NoteEventKind::NoteOn ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF;
        event.header.flags = 0;
        event.note_id = -1;
        event.port_index = 0;
        event.channel = note.channel;
        event.key = note.note;
        event.velocity = note.velocity;
        // With no list or no try_push, every note-on and note-off counts as refused, e.g. three
        // notes return 3, while skipped kinds never count.
        if (out == nullptr || out->try_push == nullptr || !out->try_push(out, &event.header)) ++refused;
    }
    return refused;
}

bool write_clap_param_edit(const ParamEdit& edit, const clap_output_events_t* out) {
    if (out == nullptr || out->try_push == nullptr || edit.record == nullptr) return false;
    if (edit.kind == ParamEdit::Kind::Value) {
        clap_event_param_value_t event{};
        event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        event.param_id = edit.record->host_id;
        // The cookie is the record itself, so the host can hand it back with later events for this
        // parameter.
        event.cookie = const_cast<HostParamRecord*>(edit.record);
        event.note_id = -1;
        // The -1 values make the change apply to the parameter as a whole, not to one note, port,
        // channel or key.
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = clap_value_for_normalized(*edit.record->ref.param, edit.normalized);
        return out->try_push(out, &event.header);
    }
    clap_event_param_gesture_t event{};
    const auto type = edit.kind == ParamEdit::Kind::GestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                 : CLAP_EVENT_PARAM_GESTURE_END;
    // A gesture event carries only the parameter id; a begin and an end bracket the value events
    // of one edit.
    event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, std::uint16_t(type), 0};
    event.param_id = edit.record->host_id;
    return out->try_push(out, &event.header);
}

}  // namespace varek
