#pragma once
// What the engine writes its audio into for one host block, and what the
// host says about its transport for that block.

#include <cstddef>
#include <span>

namespace varek {

// One output bus: `channels` pointers, each to at least `frames` samples.
// Two channels are a stereo pair (left, right), one is mono; a bus may have
// no channel at all.
struct AudioBus {
    std::span<float* const> channels;
    std::size_t frames = 0;
};

struct TransportInput {
    bool playing = false;  // the host's (or the standalone's) transport runs
    float tempo = 120.f;   // beats per minute for this block
    // The host's position in beats (quarter notes) at the block's first
    // sample; ignored unless position_valid. With a position, a start and a
    // move of more than a sixteenth (a loop, a jump) play the step the
    // position gives, counted from beat 0.
    bool position_valid = false;
    double beats = 0.0;
};

}  // namespace varek
