#pragma once
// Buffers for every port of a layout, owned by a back-end whose device does
// not hand over buffers in the plug-in's form: silent inputs, outputs that
// are copied to the device or thrown away.
//
// Threads: built on the main thread (it allocates); used on the audio thread.

#include <array>
#include <cstdint>
#include <vector>

#include "framework/plugin_instance.h"

namespace varek {

class LayoutBuffers {
public:
    struct Ports {
        bool main_input = true;
        bool main_output = true;
        bool aux_outputs = true;
    };

    // Room for `max_frames` frames on each channel of the layout's ports
    // that `ports` asks for.
    LayoutBuffers(const AudioLayout& layout, std::uint32_t max_frames, Ports ports);
    LayoutBuffers(const LayoutBuffers&) = delete;
    LayoutBuffers& operator=(const LayoutBuffers&) = delete;

    // Audio thread. The buffers for a block of `frames` (at most max_frames),
    // inputs cleared to silence.
    HostAudio block(std::uint32_t frames);

    std::uint32_t max_frames() const { return max_frames_; }
    std::span<float* const> main_input() const { return main_input_; }
    std::span<float* const> main_output() const { return main_output_; }

private:
    std::uint32_t max_frames_;
    std::vector<float> storage_;
    std::vector<float*> channels_;
    std::span<float* const> main_input_;
    std::span<float* const> main_output_;
    std::vector<ChannelPointers> aux_outputs_;
};

}  // namespace varek
