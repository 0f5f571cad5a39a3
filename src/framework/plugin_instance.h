#pragma once
// One plug-in instance as every wrapper (CLAP, VST3) runs it: the body behind
// the instance's lock, its registered parameters, the chosen audio layout,
// the recorded buffer configuration, and the per-block machinery around the
// body's process: flush-to-zero, sample-accurate parameter changes and notes
// by dividing the block, incoming and outgoing note events with their
// timings, and state save and restore. The wrappers only translate their
// host's calls and records into these.
//
// Threads: construction, layouts, activation and host state calls on the
// host's main thread; process on the audio thread; the editor's state
// restore on the GUI thread. The audio thread never waits: it only tries the
// instance lock and plays silence for a block in which the lock is busy. An
// instance that is not active (never activated, deactivated, or refused its
// activation) plays silence too and leaves the body alone: a host that
// calls process then errs, and the body's memory may not be ready.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/audio_log.h"
#include "framework/param_change.h"
#include "framework/plugin.h"
#include "framework/plugin_definition.h"
#include "framework/plugin_state.h"

namespace varek {

// A tail that never ends, in samples (VST3's and CLAP's "infinite").
inline constexpr std::uint32_t TAIL_INFINITE = UINT32_MAX;
// The longest finite tail: CLAP reads INT32_MAX and more as infinite.
inline constexpr std::uint32_t TAIL_LONGEST_FINITE = INT32_MAX - 1;

// The host's buffers for one block: one pointer per channel of each port of
// the current layout, each to `frames` samples. Ports the host did not give
// are empty spans.
struct HostAudio {
    std::uint32_t frames = 0;
    ChannelPointers main_input;
    ChannelPointers main_output;
    std::span<const ChannelPointers> aux_outputs;
};

class PluginInstance {
public:
    static constexpr std::size_t MAX_CHANNELS_PER_PORT = 8;

    // Main thread. Builds the body, registers its parameters and takes the
    // storage of every list the audio thread uses. Fails (with the reason)
    // when the body cannot be built or its parameter list would confuse a
    // host; a body that throws is the caller's to catch.
    static Result<std::unique_ptr<PluginInstance>> create(const PluginDefinition& definition);

    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // ---- parameters (any thread; fixed after construction) ----
    const HostParamTable& params() const { return *table_; }
    ParamsObject& params_object() { return *params_; }
    // Any thread. Sets a parameter from a host's normalised value.
    static void apply_param_change(const HostParamChange& change);

    // ---- layouts (main thread) ----
    std::span<const AudioLayout> layouts() const { return definition_.layouts; }
    std::size_t current_layout_index() const { return layout_index_.load(std::memory_order_relaxed); }
    const AudioLayout& current_layout() const { return definition_.layouts[current_layout_index()]; }
    // Makes layout `index` current; false for an index out of range or while
    // the instance is active (the host must deactivate first).
    bool select_layout(std::size_t index);

    // ---- activation (host's main thread; takes the instance lock) ----
    // Initialises the body with `config` (its processing mode replaced by the
    // current one) and records the configuration; false when the body
    // refuses, which it says in one line of the instance's log.
    bool activate(BufferConfig config);
    void deactivate();
    bool active() const { return active_.load(std::memory_order_relaxed); }
    // The configuration of the last activation, if any.
    std::optional<BufferConfig> recorded_config();
    // Main thread. Realtime, buffered or offline for the next activation.
    void set_process_mode(ProcessMode mode) { process_mode_.store(mode, std::memory_order_relaxed); }

    // ---- processing (audio thread) ----
    // The body's reset runs before the next block.
    void start_processing();
    void stop_processing();
    // Audio thread (the host's reset). The body's reset and clear_sound run
    // before the next block.
    void request_reset() {
        clear_pending_.store(true, std::memory_order_relaxed);
        reset_pending_.store(true, std::memory_order_relaxed);
    }
    bool processing() const { return processing_.load(std::memory_order_relaxed); }

    // The lists a wrapper fills for one host block before process(): the
    // parameter changes and the incoming events, both in time order and timed
    // in the host block. Their storage is taken at construction.
    HostParamChangeList& block_param_changes() { return param_changes_; }
    NoteEventList& block_input_events() { return input_events_; }
    // What the block sent, timed in the host block; the wrapper hands it on
    // and clears it.
    NoteEventList& block_output_events() { return output_events_; }

    // Audio thread. Runs the body over one host block, divided at the
    // parameter changes and notes; afterwards restores a state the editor
    // handed over. Empties the two input lists.
    ProcessStatus process(const HostAudio& audio, const Transport& transport);

    // ---- state ----
    // Host thread. The instance's state text.
    std::string save_state();
    // Host thread. Reads `text` whole, then restores it under the instance
    // lock (and re-initialises an instance activated before), then lets the
    // body load what the state names (Plugin::state_restored) without the
    // lock. A text that does not read changes nothing; the reason goes to
    // `error`.
    bool load_state(std::string_view text, std::string* error = nullptr);
    // GUI thread. As load_state, but never waits for the audio thread:
    // while it processes (or a block still holds the body) the state is
    // handed over and restored by the audio thread after its block, or by
    // the next main-thread collect_garbage when no block comes. Everything
    // that parses, allocates or waits happens here first: the audio thread
    // only stores values and swaps the prepared fields in (when a field's
    // store is busy it tries again after the next block).
    bool load_state_from_editor(std::string_view text, std::string* error = nullptr);
    // Main thread. Frees the states the audio thread has restored; true when
    // one was restored since the last call (the host should re-read values),
    // and then the body loads what the state names (Plugin::state_restored).
    bool collect_restored_states();
    // Any thread. Something waits for a main-thread call: a restored state to
    // free, audio-thread log lines or the body's garbage.
    bool needs_main_thread() const;
    // Main thread (any thread but the audio thread). Releases what the body's
    // audio thread let go of, without the instance lock, so the audio thread
    // plays on; restores a handed-over state that no block will take. Wrappers call it from their main-thread
    // callbacks; activation, deactivation and the host's state calls run it too, so that it also happens
    // under a host that never calls back.
    void collect_garbage();

    // Main thread (any thread but the audio thread). Runs `f(Plugin&)` under
    // the instance lock, waiting for it.
    template <class F>
    decltype(auto) with_plugin(F&& f) {
        std::lock_guard lock(plugin_mutex_);
        return f(*plugin_);
    }

    // Main thread. The editor the definition built for this instance right
    // after the body, or null for a plug-in without one. It lives as long as
    // the instance and goes before the body.
    PluginEditor* editor() { return editor_.get(); }

    // Any thread. The body's tail at the rate of the last activation (44100
    // before the first): TAIL_INFINITE, or at most TAIL_LONGEST_FINITE.
    std::uint32_t tail_samples() const;

    AudioLog& audio_log() { return audio_log_; }
    // Main thread. Writes the audio thread's waiting lines to the instance's
    // log.
    void drain_audio_log();
    // Where the instance's lines go; the wrapper connects the host's log.
    LogRoute& log_route() { return *log_route_; }
    // Audio thread. Blocks played as silence because the instance lock was busy.
    std::uint64_t skipped_blocks() const { return skipped_blocks_.load(std::memory_order_relaxed); }

private:
    PluginInstance(const PluginDefinition& definition, std::unique_ptr<Plugin> plugin);
    // A state the editor handed over: the values resolved and the fields
    // prepared on the editor's thread, so that restoring it only stores
    // values and swaps the fields in.
    struct HandedOverState {
        ResolvedPluginState values;
        std::unique_ptr<PreparedFields> fields;
    };

    void reinitialize_after_restore();  // instance lock held
    // Audio thread: the block as silence, the parameter changes applied.
    void pass_block(const HostAudio& audio);
    void restore_handed_over_state();  // audio or main thread, instance lock held
    ProcessBuffers piece_buffers(const HostAudio& audio, std::uint32_t start, std::uint32_t length);
    static void silence(const HostAudio& audio);

    PluginDefinition definition_;
    // Before the body, which may hold it (for its worker threads).
    std::shared_ptr<LogRoute> log_route_ = std::make_shared<LogRoute>();
    std::mutex plugin_mutex_;
    std::unique_ptr<Plugin> plugin_;  // guarded by plugin_mutex_, except its lock-free garbage calls
    std::shared_ptr<ParamsObject> params_;
    std::unique_ptr<HostParamTable> table_;
    std::unique_ptr<PluginEditor> editor_;

    std::atomic<std::size_t> layout_index_{0};
    std::atomic<ProcessMode> process_mode_{ProcessMode::Realtime};
    std::optional<BufferConfig> config_;  // guarded by plugin_mutex_
    std::atomic<bool> active_{false};
    std::atomic<bool> processing_{false};
    std::atomic<bool> reset_pending_{false};
    std::atomic<bool> clear_pending_{false};
    std::atomic<double> sample_rate_{44100.0};  // of the last activation

    // Audio-thread lists and scratch.
    HostParamChangeList param_changes_;
    NoteEventList input_events_;
    NoteEventList piece_input_;
    NoteEventList output_events_;
    std::array<float*, MAX_CHANNELS_PER_PORT*(MAX_AUX_PORTS + 2)> piece_channels_{};
    std::array<ChannelPointers, MAX_AUX_PORTS> piece_aux_{};

    // A state the editor handed over, waiting for the audio thread, and one
    // the audio thread restored (or passed over), waiting for the main thread
    // to free it with the fields it swapped out.
    std::atomic<HandedOverState*> pending_state_{nullptr};
    std::atomic<HandedOverState*> restored_state_{nullptr};
    std::atomic<bool> state_restored_{false};

    AudioLog audio_log_;
    std::atomic<std::uint64_t> skipped_blocks_{0};
    std::atomic<std::uint64_t> inactive_blocks_{0};
    // A re-initialisation after a state restore was refused (said by the
    // next drain_audio_log).
    std::atomic<bool> reinitialize_refused_{false};
};

}  // namespace varek
