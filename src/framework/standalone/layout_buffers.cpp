/*
 * Carves one zeroed block of floats into a fixed-length stretch per channel. It hands out spans
 * over those stretches for the main input, the main output and each aux output, in that order.
 */
#include "framework/standalone/layout_buffers.h"

#include <algorithm>
#include <cstring>

namespace varek {

LayoutBuffers::LayoutBuffers(const AudioLayout& layout, std::uint32_t max_frames, Ports ports)
    : max_frames_(max_frames) {
    const std::uint32_t inputs = ports.main_input ? layout.main_input_channels : 0;
    const std::uint32_t outputs = ports.main_output ? layout.main_output_channels : 0;
    std::uint32_t aux = 0;
    if (ports.aux_outputs) {
        for (const auto& port : layout.aux_outputs) aux += port.channels;
    }
    const std::uint32_t total = inputs + outputs + aux;
    // Both vectors are sized once here and never resized afterwards, so the channel pointers and
    // the spans into channels_ stay valid.
    storage_.assign(std::size_t(total) * max_frames, 0.f);
    channels_.resize(total);
    for (std::uint32_t c = 0; c < total; ++c) channels_[c] = storage_.data() + std::size_t(c) * max_frames;

    std::size_t next = 0;
    main_input_ = std::span<float* const>(channels_.data() + next, inputs);
    next += inputs;
    main_output_ = std::span<float* const>(channels_.data() + next, outputs);
    next += outputs;
    if (ports.aux_outputs) {
        for (const auto& port : layout.aux_outputs) {
            aux_outputs_.emplace_back(channels_.data() + next, port.channels);
            next += port.channels;
        }
    }
}

HostAudio LayoutBuffers::block(std::uint32_t frames) {
    // A request above max_frames is cut down, so 1024 frames with max_frames 512 gives a 512-frame
    // block. Only the inputs are zeroed; the outputs keep what the last block left in them.
    frames = std::min(frames, max_frames_);
    for (float* channel : main_input_) std::memset(channel, 0, frames * sizeof(float));
    HostAudio audio;
    audio.frames = frames;
    audio.main_input = main_input_;
    audio.main_output = main_output_;
    audio.aux_outputs = aux_outputs_;
    return audio;
}

}  // namespace varek
