/*
 * Builds one activated plug-in instance over an audio back-end and moves audio between them.
 * create selects the layout and activates the instance at the back-end's rate and block size
 * before the host exists. start_audio starts a thread whose back-end calls process_block for each
 * block, until stop_audio raises stop_ and joins the thread. process_block splits blocks larger
 * than the activation's into pieces, each with its own events, channel pointers and transport.
 */
#include "framework/standalone/standalone_host.h"

#include <algorithm>

#include "framework/log.h"
#include "util/thread_name.h"

namespace varek {

Result<std::unique_ptr<StandaloneHost>> StandaloneHost::create(const PluginDefinition& definition,
                                                               std::size_t layout_index,
                                                               std::unique_ptr<AudioBackend> backend) {
    using R = Result<std::unique_ptr<StandaloneHost>>;
    auto instance = PluginInstance::create(definition);
    if (!instance) return R::failure("Could not create the plug-in: " + instance.error());
    if (!(*instance)->select_layout(layout_index))
        return R::failure("The plug-in has no audio layout " + std::to_string(layout_index + 1));
    BufferConfig config;
    config.sample_rate = backend->sample_rate();
    config.max_block_size = backend->max_block_size();
    if (!(*instance)->activate(config))
        return R::failure("The plug-in refused to start at a sample rate of " +
                          std::to_string(config.sample_rate) + " Hz");
    return std::unique_ptr<StandaloneHost>(new StandaloneHost(std::move(*instance), std::move(backend)));
}

StandaloneHost::StandaloneHost(std::unique_ptr<PluginInstance> instance,
                               std::unique_ptr<AudioBackend> backend)
    : instance_(std::move(instance)),
      backend_(std::move(backend)),
      sample_rate_(backend_->sample_rate()),
      max_block_(std::max<std::uint32_t>(1, backend_->max_block_size())) {}

StandaloneHost::~StandaloneHost() {
    stop_audio();
    // Covers a host whose audio never started; otherwise stop_audio has already deactivated the
    // instance.
    if (instance_->active()) instance_->deactivate();
}

void StandaloneHost::start_audio() {
    // A second call while the audio runs does nothing.
    if (audio_thread_.joinable()) return;
    stop_.store(false, std::memory_order_relaxed);
    instance_->start_processing();
    audio_thread_ = std::thread([this] {
        name_current_thread("varek-audio");
        backend_->run(*this, stop_);
    });
}

void StandaloneHost::stop_audio() {
    if (!audio_thread_.joinable()) return;
    stop_.store(true, std::memory_order_release);
    // Wakes a back-end that sleeps on the flag with an atomic wait.
    stop_.notify_all();
    audio_thread_.join();
    instance_->stop_processing();
    instance_->deactivate();
    // A last tick writes what the audio side queued during its final blocks.
    tick();
}

void StandaloneHost::tick() {
    if (!instance_->needs_main_thread()) {
        backend_->report();
        return;
    }
    instance_->drain_audio_log();
    instance_->collect_garbage();
    instance_->collect_restored_states();
    backend_->report();
}

void StandaloneHost::process_block(BackendBlock& block) {
    const std::uint32_t frames = block.audio.frames;
    if (frames <= max_block_) {
        process_piece(block, 0, frames, true);
        return;
    }
    // For example, 1000 frames with max_block_ 256 give pieces of 256, 256, 256 and 232 frames,
    // and only the last gets last = true.
    for (std::uint32_t start = 0; start < frames; start += max_block_) {
        const std::uint32_t length = std::min(max_block_, frames - start);
        process_piece(block, start, length, start + length >= frames);
    }
}

void StandaloneHost::process_piece(const BackendBlock& block, std::uint32_t start, std::uint32_t length,
                                   bool last) {
    // The events of this piece, timed from its first sample; the last piece
    // takes the events timed past the block's end.
    NoteEventList& input = instance_->block_input_events();
    for (NoteEvent event : block.input_events) {
        // With max_block_ 256, an event at 300 goes to the piece starting at 256 with timing 44;
        // the last piece keeps any timing from its start on.
        if (event.timing < start || (event.timing >= start + length && !last)) continue;
        event.timing -= start;
        input.push_back(event);
    }

    HostAudio audio = block.audio;
    Transport transport = block.transport;
    // A block processed whole keeps the back-end's pointers and transport unchanged.
    if (start != 0 || length != block.audio.frames) {
        std::size_t used = 0;
        auto offset = [&](ChannelPointers port) {
            const std::size_t count = std::min(port.size(), PluginInstance::MAX_CHANNELS_PER_PORT);
            const std::size_t first = used;
            for (std::size_t c = 0; c < count; ++c)
                piece_channels_[used++] = port[c] != nullptr ? port[c] + start : nullptr;
            return ChannelPointers(piece_channels_.data() + first, count);
        };
        audio.frames = length;
        audio.main_input = offset(block.audio.main_input);
        audio.main_output = offset(block.audio.main_output);
        const std::size_t aux_count = std::min(block.audio.aux_outputs.size(), MAX_AUX_PORTS);
        for (std::size_t i = 0; i < aux_count; ++i) piece_aux_[i] = offset(block.audio.aux_outputs[i]);
        audio.aux_outputs = std::span<const ChannelPointers>(piece_aux_.data(), aux_count);
        // The piece's transport is the block's transport, moved on by start frames.
        transport = block.transport.advanced(start, sample_rate_);
    }
    // The program has no Play but the plug-in's: on its own clock the
    // plug-in runs whatever the back-end's transport (JACK's) does.
    transport.own_clock_free = true;

    instance_->process(audio, transport);

    NoteEventList& sent = instance_->block_output_events();
    if (block.output_events != nullptr) {
        for (NoteEvent event : sent) {
            // Output timings are shifted back into the block's frame count. With no output list
            // they are discarded, and sent is cleared either way so no event goes out twice.
            event.timing += start;
            block.output_events->push_back(event);
        }
    }
    sent.clear();
}

}  // namespace varek
