// The system-audio back-end's real-time side: runs on RtAudio's stream
// thread and touches only the stream's buffers, the MIDI queues and the
// storage taken before the stream started.

#include <algorithm>

#include "framework/standalone/system_audio_backend.h"
#include "util/thread_name.h"

namespace varek {

int SystemAudioBackend::process(void* output, void* input, unsigned frames, double, unsigned, void* arg) {
    auto& self = *static_cast<SystemAudioBackend*>(arg);
    // RtAudio starts the thread; it carries our name from its first block on.
    thread_local bool named = false;
    if (!named) {
        name_current_thread("varek-alsa");
        named = true;
    }

    // The stream is not interleaved: channel c starts at c * frames.
    auto* out = static_cast<float*>(output);
    auto* in = static_cast<float*>(input);
    for (std::uint32_t c = 0; c < self.output_channels_; ++c)
        self.channel_buffers_[c] = out + std::size_t(c) * frames;
    for (std::uint32_t c = 0; c < self.input_channels_; ++c) {
        self.channel_buffers_[self.output_channels_ + c] =
            in != nullptr ? in + std::size_t(c) * frames : nullptr;
    }

    BackendBlock block;
    block.audio.frames = frames;
    block.audio.main_output = ChannelPointers(self.channel_buffers_.data(), self.output_channels_);
    if (in != nullptr) {
        block.audio.main_input =
            ChannelPointers(self.channel_buffers_.data() + self.output_channels_, self.input_channels_);
    }

    // Messages the device sent since the last block play at its first sample.
    self.input_events_.clear();
    if (self.midi_input_) {
        self.midi_input_->queue().drain([&](const ShortMidiMessage& message) {
            NoteEvent event;
            if (note_event_from_midi(0, message.bytes, message.size, event))
                self.input_events_.push_back(event);
        });
    }
    block.input_events = std::span<const NoteEvent>(self.input_events_.begin(), self.input_events_.end());
    block.transport = self.transport_.next_block(frames);
    self.output_events_.clear();
    block.output_events = &self.output_events_;

    if (BlockProcessor* processor = self.processor_.load(std::memory_order_acquire)) {
        processor->process_block(block);
    } else {
        std::fill_n(out, std::size_t(frames) * self.output_channels_, 0.f);
    }

    if (self.midi_output_) {
        for (const NoteEvent& event : self.output_events_) {
            std::uint8_t bytes[3];
            if (const std::uint32_t size = midi_from_note_event(event, bytes))
                self.midi_output_->send(bytes, size);
        }
    }
    return 0;
}

}  // namespace varek
