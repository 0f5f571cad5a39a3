#pragma once
// The plug-in body as the framework drives it, the same for every plug-in
// interface (CLAP, VST3, the standalone host): construction, activation with
// the host's rate, the per-block process and the parameter tree. The
// wrappers hold the body behind one lock per instance: activation, state
// restores and the process never overlap.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/audio_layout.h"
#include "framework/buffer_config.h"
#include "framework/log_route.h"
#include "framework/note_event.h"
#include "framework/params_object.h"
#include "framework/transport.h"
#include "util/result.h"

namespace varek {

// One audio port's channels for the current block or piece: one pointer per
// channel, each to `ProcessBuffers::frames` samples.
using ChannelPointers = std::span<float* const>;

inline constexpr std::size_t MAX_AUX_PORTS = 16;

struct ProcessBuffers {
    std::uint32_t frames = 0;
    ChannelPointers main_input;   // empty without a main input
    ChannelPointers main_output;  // empty without a main output
    std::span<const ChannelPointers> aux_outputs;
};

struct ProcessContext {
    Transport transport;
    // This call's incoming events, in time order, timed within the call.
    std::span<const NoteEvent> input_events;
    // Outgoing events: the call appends its own, timed within the call (the
    // entries before them are earlier pieces'); the framework moves them to
    // the host block's timing and sends them after the host's block.
    NoteEventList* output_events = nullptr;
};

enum class ProcessStatus : std::uint8_t { Normal, Error };

class Plugin {
public:
    virtual ~Plugin() = default;

    // Main thread (construction). The shared parameter tree.
    virtual std::shared_ptr<ParamsObject> params() = 0;

    // Host thread holding the instance lock (activation, or after a state
    // restore on an instance activated before; then possibly the audio
    // thread). A failure (with its reason) refuses the activation: the
    // framework then calls no process until an activation succeeds.
    virtual Result<void> initialize(const AudioLayout& layout, const BufferConfig& config) = 0;
    // Audio thread holding the instance lock: before the first block after
    // processing starts, on the host's reset, after every re-initialisation.
    virtual void reset() = 0;
    // Audio thread holding the instance lock, before the first block after
    // the host asked to start over (CLAP's reset, on a jump or a stop): every
    // sound stops at once and every tail and level detector is cleared.
    // Allocates nothing.
    virtual void clear_sound() {}
    // Host thread holding the instance lock.
    virtual void deactivate() = 0;
    // Main thread, WITHOUT the instance lock (the audio thread plays on),
    // after a host or editor state was restored: by load_state, or by the
    // audio thread and then noticed by the main thread. Loads what the state
    // names besides parameter values and fields.
    virtual void state_restored() {}

    // Audio thread holding the instance lock. One block, or one piece of a
    // host block divided at parameter changes and notes (a piece's notes all
    // fall on its first sample).
    virtual ProcessStatus process(const ProcessBuffers& buffers, ProcessContext& context) = 0;

    // Any thread but the audio thread, WITHOUT the instance lock (the audio
    // thread plays on meanwhile): releases what the audio thread has let go
    // of but may not free itself, such as replaced sample data.
    virtual void collect_garbage() {}
    // Any thread (the audio thread after each block), without the instance
    // lock. Something waits for collect_garbage.
    virtual bool has_garbage() const { return false; }

    // Main thread, once, right after construction: the instance's log (the
    // host's where it offers one), for lines the body writes off the audio
    // thread.
    virtual void use_log_route(std::shared_ptr<const LogRoute> route) { (void)route; }

    // Any thread, without the instance lock. How long the plug-in can go on
    // sounding after its last note with its current settings, in seconds;
    // infinity while it can sound for as long as it likes.
    virtual double tail_seconds() const { return 0.0; }
};

}  // namespace varek
