#pragma once
// The numbers the channel editor works out once per frame before it draws
// its columns: the common column width, and the live state the knobs'
// modulation rings read (mod_ring_context.h): the current step's length and
// the time since it began, the LFO phases, and the lanes of the channel's
// pattern where the sequencer stands.
//
// Threads: GUI thread (the plain arithmetic: any thread).

#include <cstddef>
#include <cstdint>

#include "editor/channel/mod_ring_context.h"
#include "editor/gui_memory.h"
#include "models/channel_pattern.h"
#include "models/pattern_set.h"
#include "models/step_rate.h"
#include "params/voice_layer_params.h"

namespace varek {

// The narrowest a column may get; below it the row runs past the panel's
// right edge and is cut there.
inline constexpr float CHANNEL_COLUMN_MIN_WIDTH = 198.f;

// Any thread. Width of each of the five columns in `available` points with
// ImGui's horizontal item spacing `spacing`: the frame's margins (8 a side)
// and four gaps of a 4-point space between two item spacings come off, the
// rest is shared out.
float channel_column_width(float available, float spacing);

// Any thread. Sixteenth ticks per step at `rate` (s32 counts as one tick:
// the ring shows lanes per tick there).
std::uint64_t step_ticks(StepRate rate);

// Any thread. Seconds per ratchet of the current step: a sixteenth at
// `tempo` (at least 1 BPM) divided by `ratchets`, at least 1 ms.
float step_period(float tempo, unsigned ratchets);

// Any thread. The ratchet count of the step the sequencer is on, counting
// the position in steps of one tick (the rate is left out on purpose: the
// rings only need a rough retrigger period). 0 reads as 1, as does a step
// past the stored ones.
unsigned current_step_ratchets(const ChannelPattern& pattern, std::uint64_t position);

// Any thread. The fractional part of an LFO phase the audio side published,
// without its sign: -0.25 gives 0.25, 1.75 gives 0.75.
float lfo_display_phase(float published);

// GUI thread. The envelope clocks of `channel`: the clock restarts (and the
// GUI memory remembers when) whenever the play position differs from the
// one last seen for that channel; while the sequencer stands the time since
// the step stays 0.
EnvClock advance_env_clock(GuiMemory& memory, std::size_t channel, std::uint64_t position, float now,
                           bool running, float period);

// What the frame reads from the editor state for the context.
struct ChannelFrameInputs {
    std::size_t channel = 0;
    const VoiceLayerParams* layer = nullptr;
    // The locked pattern set, or null when its lock was abandoned or busy.
    const PatternSet* patterns = nullptr;
    // The lock was busy this frame: the lanes of the last frame stay.
    bool patterns_busy = false;
    std::uint64_t current_pattern = 0;
    std::uint64_t play_position = 0;
    float tempo = 120.f;
    bool running = false;
    float lfo1 = 0.f;  // as published
    float lfo2 = 0.f;
    float now = 0.f;
};

// GUI thread. Fills `context` for this frame. The lane map is assigned, not
// rebuilt, so a context kept from frame to frame reuses its storage.
void fill_mod_ring_context(ModRingContext& context, GuiMemory& memory, const ChannelFrameInputs& in);

}  // namespace varek
