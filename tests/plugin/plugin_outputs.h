#pragma once
// Output buffers for driving the instrument's process directly: the master
// and the eight channel outputs, each stereo, as the multi-out layout hands
// them over. Header-only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/plugin.h"

namespace varek::test {

class PluginOutputs {
public:
    static constexpr std::size_t COUNT = 18;  // the master's two sides, then channel 1 .. 8's

    explicit PluginOutputs(std::uint32_t most_frames) : storage_(COUNT * most_frames) {
        for (std::size_t i = 0; i < COUNT; ++i) outputs_[i] = storage_.data() + i * most_frames;
        for (std::size_t k = 0; k < aux_.size(); ++k)
            aux_[k] = ChannelPointers(outputs_.data() + 2 + 2 * k, 2);
    }
    PluginOutputs(const PluginOutputs&) = delete;
    PluginOutputs& operator=(const PluginOutputs&) = delete;

    // The buffers of a block of `frames` (at most the count given at construction).
    ProcessBuffers buffers(std::uint32_t frames) const {
        return ProcessBuffers{frames, {}, ChannelPointers(outputs_.data(), 2), aux_};
    }
    // Output `index` (0 and 1 the master, 2 + 2k and 3 + 2k channel k + 1).
    const float* output(std::size_t index) const { return outputs_[index]; }

private:
    std::vector<float> storage_;
    std::array<float*, COUNT> outputs_{};
    std::array<ChannelPointers, 8> aux_;
};

}  // namespace varek::test
