#pragma once
// Reading several voices' frames for one stretch of the engine's output.
// Each voice renders a 64-sample block whenever its read index runs out; the
// voices are independent of each other within the stretch, so the sounding
// voices' blocks can be rendered in rounds - every voice's first block of the
// stretch, then every voice's second - with each round's filters side by
// side in vector lanes instead of one voice after another. The frames come
// out the same, bit for bit.

#include <cstddef>
#include <span>

#include "engine/voice/voice.h"

namespace varek {

// One voice's read: where its frames go and what is known of them.
struct VoiceFrames {
    Voice* voice = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    // Leading frames of left and right that hold +0 already (a silent
    // block's frames need no copy there); kept up to date.
    std::size_t* zero_frames = nullptr;
    // Set by the read: every frame came from a silent block.
    bool silent = true;
};

// Audio thread. The next `count` frames of each entry's voice (distinct
// voices) into its left and right, rendering blocks as read indices run out
// and setting them as Voice::render_block's owner does.
void read_voice_frames(std::span<VoiceFrames> reads, std::size_t count);

// Audio thread. Voice::render_block() of each voice (distinct voices), their
// filters run together between the render steps.
void render_blocks_together(std::span<Voice* const> voices);

}  // namespace varek
