// The JACK back-end's real-time side: runs on JACK's process thread, reads
// and writes only the ports' buffers and the storage taken when the ports
// were registered.

#include "framework/standalone/jack_backend.h"

#include <algorithm>

namespace varek {

Transport JackBackend::read_transport() {
    jack::Position position{};
    const int state = jack_.transport_query(client_, &position);
    Transport transport;
    transport.playing = state == jack::TRANSPORT_ROLLING || state == jack::TRANSPORT_LOOPING;
    if ((position.valid & jack::POSITION_BBT) != 0 && position.beats_per_minute > 0.0 &&
        position.beat_type > 0.f && position.ticks_per_beat > 0.0) {
        // A timebase master (another sequencer) gives tempo and bar grid.
        // Bars and beats count from 1; a beat is a 1/beat_type note, and
        // the tempo counts those beats: both become quarter notes, so that
        // the position moves on within a block at the pace it is given at.
        const double quarters_per_beat = 4.0 / position.beat_type;
        transport.tempo = position.beats_per_minute * quarters_per_beat;
        const double beats = double(position.bar - 1) * position.beats_per_bar + double(position.beat - 1) +
                             double(position.tick) / position.ticks_per_beat;
        transport.pos_beats = beats * quarters_per_beat;
    } else {
        // Without one JACK counts frames alone: they are read at the command
        // line's tempo, as the back-ends without a transport read theirs.
        const double rate = position.frame_rate > 0 ? double(position.frame_rate) : double(sample_rate_);
        transport.tempo = config_.tempo;
        transport.pos_beats = beats_from_samples(position.frame, rate, config_.tempo);
    }
    return transport;
}

int JackBackend::process(jack::nframes_t frames, void* arg) {
    auto& self = *static_cast<JackBackend*>(arg);
    const jack::Library& jack = self.jack_;
    self.processing_.store(true, std::memory_order_seq_cst);
    BlockProcessor* processor = self.processor_.load(std::memory_order_seq_cst);

    std::size_t used = 0;
    auto buffers = [&](const std::vector<jack::Port*>& ports) {
        const std::size_t first = used;
        for (jack::Port* port : ports)
            self.channel_buffers_[used++] = static_cast<float*>(jack.port_get_buffer(port, frames));
        return ChannelPointers(self.channel_buffers_.data() + first, ports.size());
    };
    BackendBlock block;
    block.audio.frames = frames;
    block.audio.main_input = buffers(self.main_inputs_);
    block.audio.main_output = buffers(self.main_outputs_);
    for (std::size_t i = 0; i < self.aux_outputs_.size(); ++i)
        self.aux_buffers_[i] = buffers(self.aux_outputs_[i]);
    block.audio.aux_outputs = self.aux_buffers_;

    self.input_events_.clear();
    void* midi_in = jack.port_get_buffer(self.midi_input_, frames);
    const std::uint32_t count = jack.midi_get_event_count(midi_in);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack::MidiEvent event{};
        if (jack.midi_event_get(&event, midi_in, i) != 0) continue;
        NoteEvent note;
        if (note_event_from_midi(event.time, event.buffer, std::uint32_t(event.size), note))
            self.input_events_.push_back(note);
    }
    block.input_events = std::span<const NoteEvent>(self.input_events_.begin(), self.input_events_.end());
    block.transport = self.read_transport();

    self.output_events_.clear();
    block.output_events = &self.output_events_;
    if (processor != nullptr) {
        processor->process_block(block);
        self.processing_.store(false, std::memory_order_release);
    } else {
        self.processing_.store(false, std::memory_order_release);
        // Before the host runs (and after it stopped) the outputs are silent.
        for (float* channel : block.audio.main_output) std::fill_n(channel, frames, 0.f);
        for (const auto& port : block.audio.aux_outputs) {
            for (float* channel : port) std::fill_n(channel, frames, 0.f);
        }
    }

    void* midi_out = jack.port_get_buffer(self.midi_output_, frames);
    jack.midi_clear_buffer(midi_out);
    jack::nframes_t last_time = 0;
    for (const NoteEvent& event : self.output_events_) {
        std::uint8_t bytes[3];
        const std::uint32_t size = midi_from_note_event(event, bytes);
        // JACK takes a port's events in time order, within the block.
        jack::nframes_t time = std::min<jack::nframes_t>(event.timing, frames > 0 ? frames - 1 : 0);
        if (time < last_time) time = last_time;
        last_time = time;
        if (size == 0 || jack.midi_event_write(midi_out, time, bytes, size) != 0) {
            self.midi_dropped_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return 0;
}

}  // namespace varek
