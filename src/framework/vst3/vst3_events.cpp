/*
 * Converts the VST3 process call's inputs into framework block lists and writes notes back out.
 * Parameter queues are split by id: ids in the host table become parameter changes, and hidden
 * controller ids become NoteEvents whose last values Vst3ControllerValues keeps. Host values pass
 * through unit_from_host with the previous value as the fallback. Points of one queue at the same
 * sample are merged into one entry. sort_block_lists must run after reading, because the lists
 * come out in queue order.
 */
#include "framework/vst3/vst3_events.h"

#include <algorithm>

#include "framework/params/host_unit_value.h"

namespace varek {

namespace {

// A negative offset is clamped to the start of the block, so -3 becomes 0.
std::uint32_t sample_offset(std::int32_t offset) {
    return offset < 0 ? 0u : std::uint32_t(offset);
}

}  // namespace

Transport transport_from_vst3(const v3_process_context* context, double setup_sample_rate) {
    Transport out;
    if (context == nullptr) return out;
    out.playing = (context->state & V3_PROCESS_CTX_PLAYING) != 0;
    if ((context->state & V3_PROCESS_CTX_TEMPO_VALID) != 0) out.tempo = context->bpm;
    if ((context->state & V3_PROCESS_CTX_PROJECT_TIME_VALID) != 0) {
        out.pos_beats = context->project_time_quarters;
    } else if (out.tempo) {
        const double rate = context->sample_rate > 0.0 ? context->sample_rate : setup_sample_rate;
        if (rate > 0.0)
            out.pos_beats = beats_from_samples(context->project_time_in_samples, rate, *out.tempo);
    }
    return out;
}

namespace {

// Channel pressure and pitch bend carry only a value; plain controllers also carry their
// controller number in `cc`.
NoteEvent controller_event(MidiControllerSlot slot, std::uint32_t timing, float value) {
    NoteEvent event;
    event.timing = timing;
    event.channel = slot.channel;
    event.value = value;
    if (slot.controller == MIDI_CONTROLLER_CHANNEL_PRESSURE) {
        event.kind = NoteEventKind::ChannelPressure;
    } else if (slot.controller == MIDI_CONTROLLER_PITCH_BEND) {
        event.kind = NoteEventKind::PitchBend;
    } else {
        event.kind = NoteEventKind::ControlChange;
        event.cc = slot.controller;
    }
    return event;
}

}  // namespace

void read_vst3_param_changes(v3_param_changes** queues, const HostParamTable& table,
                             HostParamChangeList& changes, NoteEventList& notes,
                             Vst3ControllerValues& controller_values) {
    if (queues == nullptr) return;
    auto* list = v3_cpp_obj(queues);
    const std::int32_t queue_count = list->get_param_count(queues);
    for (std::int32_t q = 0; q < queue_count; ++q) {
        v3_param_value_queue** queue = list->get_param_data(queues, q);
        if (queue == nullptr) continue;
        auto* points = v3_cpp_obj(queue);
        const v3_param_id id = points->get_param_id(queue);
        const HostParamRecord* record = table.find(id);
        // The parameter table is looked up first; only ids absent from it are tried as hidden
        // controllers.
        const auto controller = record == nullptr ? midi_controller_for_param_id(id) : std::nullopt;
        if (record == nullptr && !controller) continue;

        const std::int32_t point_count = points->get_point_count(queue);
        // have_last takes push_back's result. When a list is full, a later point at the same
        // sample will not overwrite back(), which would then belong to an earlier entry.
        bool have_last = false;
        std::uint32_t last_timing = 0;
        // A point that is not a number keeps the value of the point before.
        float held = record != nullptr ? record->ref.param->normalized_value() : 0.f;
        for (std::int32_t p = 0; p < point_count; ++p) {
            std::int32_t offset = 0;
            double value = 0.0;
            // A point the host fails to hand over is skipped and leaves last_timing as it was.
            if (points->get_point(queue, p, &offset, &value) != V3_OK) continue;
            const std::uint32_t timing = sample_offset(offset);
            if (record != nullptr) {
                const float normalized = held = unit_from_host(value, held);
                // For example, points (5, 0.2) and (5, 0.7) leave one change at sample 5 holding
                // 0.7.
                if (have_last && timing == last_timing) {
                    changes.back().normalized = normalized;
                    continue;
                }
                have_last = changes.push_back({timing, record, normalized});
            } else {
                const std::uint32_t index = midi_controller_index(*controller);
                // The controller's previous value is the fallback, and it is updated even when the
                // event is merged or the list is full.
                const float normalized = unit_from_host(value, controller_values.get(index));
                controller_values.set(index, normalized);
                if (have_last && timing == last_timing) {
                    notes.back().value = normalized;
                    continue;
                }
                have_last = notes.push_back(controller_event(*controller, timing, normalized));
            }
            last_timing = timing;
        }
    }
}

void read_vst3_events(v3_event_list** events, NoteEventList& notes) {
    if (events == nullptr) return;
    auto* list = v3_cpp_obj(events);
    const std::uint32_t count = list->get_event_count(events);
    for (std::uint32_t i = 0; i < count; ++i) {
        v3_event event{};
        // Events the host fails to hand over are skipped; the index still advances.
        if (list->get_event(events, std::int32_t(i), &event) != V3_OK) continue;
        const std::uint32_t timing = sample_offset(event.sample_offset);
        if (event.type == V3_EVENT_NOTE_ON || event.type == V3_EVENT_NOTE_OFF) {
            const bool on = event.type == V3_EVENT_NOTE_ON;
            const std::int16_t pitch = on ? event.note_on.pitch : event.note_off.pitch;
            const std::int16_t channel = on ? event.note_on.channel : event.note_off.channel;
            // Pitches outside 0 to 127 are dropped before the cast to uint8_t.
            if (pitch < 0 || pitch > 127) continue;
            const float velocity = on ? event.note_on.velocity : event.note_off.velocity;
            notes.push_back(host_note_event(on, timing, channel, std::uint8_t(pitch), velocity));
        }
    }
}

void sort_block_lists(HostParamChangeList& changes, NoteEventList& notes) {
    // std::sort works in place (std::stable_sort would take a buffer).
    std::sort(changes.begin(), changes.end(),
              [](const HostParamChange& a, const HostParamChange& b) { return a.timing < b.timing; });
    // Notes and controllers arrive nearly in order; an insertion sort keeps
    // the order of events at one sample and costs one pass when sorted.
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // The strict `>` stops at equal timings, so events at one sample keep their arrival order.
        const NoteEvent event = notes[i];
        std::size_t j = i;
        while (j > 0 && notes[j - 1].timing > event.timing) {
            notes[j] = notes[j - 1];
            --j;
        }
        notes[j] = event;
    }
}

std::uint32_t write_vst3_note_events(const NoteEventList& events, v3_event_list** out) {
    std::uint32_t refused = 0;
    // With no output list nothing is sent and nothing counts as refused.
    if (out == nullptr) return 0;
    for (const NoteEvent& note : events) {
        // Controller, pressure and pitch-bend events are not written back; only notes are.
        if (note.kind != NoteEventKind::NoteOn && note.kind != NoteEventKind::NoteOff) continue;
        v3_event event{};
        event.bus_index = 0;
        event.sample_offset = std::int32_t(note.timing);
        if (note.kind == NoteEventKind::NoteOn) {
            event.type = V3_EVENT_NOTE_ON;
            event.note_on = {note.channel, note.note, 0.f, note.velocity, 0, -1};
        } else {
            event.type = V3_EVENT_NOTE_OFF;
            event.note_off = {note.channel, note.note, note.velocity, -1, 0.f};
        }
        // A refusal is counted and the loop goes on, so the events after it are still offered.
        if (v3_cpp_obj(out)->add_event(out, &event) != V3_OK) ++refused;
    }
    return refused;
}

}  // namespace varek
