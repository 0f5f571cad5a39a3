#include "framework/plugin_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/block_pieces.h"
#include "framework/flush_denormals.h"
#include "framework/linked_code.h"

namespace varek {

Result<std::unique_ptr<PluginInstance>> PluginInstance::create(const PluginDefinition& definition) {
    using R = Result<std::unique_ptr<PluginInstance>>;
    if (definition.layouts.empty()) return R::failure("the plug-in declares no audio layout");
    if (!definition.construct) return R::failure("the plug-in has no constructor");
    auto body = definition.construct();
    if (!body) return R::failure(body.error());
    if (!*body) return R::failure("the plug-in constructor returned nothing");
    if (!(*body)->params()) return R::failure("the plug-in has no parameter object");
    std::unique_ptr<PluginInstance> instance(new PluginInstance(definition, std::move(*body)));
    if (const auto& problem = instance->table_->id_problem()) return R::failure(*problem);
    if (definition.build_editor) {
        // Built once, with the body's lock held, right after the parameter
        // map: from here on the editor's state exists whether or not a
        // window ever opens.
        std::lock_guard lock(instance->plugin_mutex_);
        instance->editor_ = definition.build_editor(*instance->plugin_);
    }
    return instance;
}

PluginInstance::PluginInstance(const PluginDefinition& definition, std::unique_ptr<Plugin> plugin)
    : definition_(definition),
      plugin_(std::move(plugin)),
      params_(plugin_->params()),
      table_(std::make_unique<HostParamTable>(params_->param_map())),
      param_changes_(definition.param_change_capacity),
      input_events_(definition.input_event_capacity),
      piece_input_(definition.input_event_capacity),
      output_events_(definition.output_event_capacity) {
    plugin_->use_log_route(log_route_);
}

PluginInstance::~PluginInstance() {
    delete pending_state_.exchange(nullptr);
    delete restored_state_.exchange(nullptr);
    // The editor holds handles on the body's objects and may own threads
    // (joined in its destructor); it goes before the body, which goes before
    // the parameters: the body may own threads that read them.
    editor_.reset();
    plugin_.reset();
}

void PluginInstance::apply_param_change(const HostParamChange& change) {
    if (change.record != nullptr) change.record->ref.param->set_normalized_value(change.normalized);
}

bool PluginInstance::select_layout(std::size_t index) {
    if (index >= definition_.layouts.size() || active()) return false;
    layout_index_.store(index, std::memory_order_relaxed);
    return true;
}

bool PluginInstance::activate(BufferConfig config) {
    // Before any audio thread runs the code: once in the process.
    back_linked_code_once();
    collect_garbage();
    config.process_mode = process_mode_.load(std::memory_order_relaxed);
    std::unique_lock lock(plugin_mutex_);
    if (const auto initialized = plugin_->initialize(current_layout(), config); !initialized) {
        lock.unlock();
        log_route_->write(LogLevel::Error, "activation at " +
                                               std::to_string(std::lround(config.sample_rate)) +
                                               " Hz refused: " + initialized.error());
        return false;
    }
    config_ = config;
    sample_rate_.store(config.sample_rate, std::memory_order_relaxed);
    active_.store(true, std::memory_order_relaxed);
    reset_pending_.store(true, std::memory_order_relaxed);
    return true;
}

void PluginInstance::deactivate() {
    {
        std::lock_guard lock(plugin_mutex_);
        plugin_->deactivate();
        active_.store(false, std::memory_order_relaxed);
    }
    collect_garbage();
}

std::optional<BufferConfig> PluginInstance::recorded_config() {
    std::lock_guard lock(plugin_mutex_);
    return config_;
}

void PluginInstance::start_processing() {
    reset_pending_.store(true, std::memory_order_relaxed);
    processing_.store(true, std::memory_order_relaxed);
}

void PluginInstance::stop_processing() {
    processing_.store(false, std::memory_order_relaxed);
}

void PluginInstance::silence(const HostAudio& audio) {
    auto clear = [&](ChannelPointers port) {
        for (float* channel : port) {
            if (channel != nullptr) std::memset(channel, 0, audio.frames * sizeof(float));
        }
    };
    clear(audio.main_output);
    for (const auto& port : audio.aux_outputs) clear(port);
}

ProcessBuffers PluginInstance::piece_buffers(const HostAudio& audio, std::uint32_t start,
                                             std::uint32_t length) {
    std::size_t used = 0;
    auto offset = [&](ChannelPointers port) {
        const std::size_t count = std::min(port.size(), MAX_CHANNELS_PER_PORT);
        const std::size_t first = used;
        for (std::size_t c = 0; c < count; ++c) {
            piece_channels_[used++] = port[c] != nullptr ? port[c] + start : nullptr;
        }
        return ChannelPointers(piece_channels_.data() + first, count);
    };
    ProcessBuffers buffers;
    buffers.frames = length;
    buffers.main_input = offset(audio.main_input);
    buffers.main_output = offset(audio.main_output);
    const std::size_t aux_count = std::min(audio.aux_outputs.size(), MAX_AUX_PORTS);
    for (std::size_t i = 0; i < aux_count; ++i) piece_aux_[i] = offset(audio.aux_outputs[i]);
    buffers.aux_outputs = std::span<const ChannelPointers>(piece_aux_.data(), aux_count);
    return buffers;
}

void PluginInstance::pass_block(const HostAudio& audio) {
    for (const auto& change : param_changes_) apply_param_change(change);
    silence(audio);
    param_changes_.clear();
    input_events_.clear();
}

ProcessStatus PluginInstance::process(const HostAudio& audio, const Transport& transport) {
    ScopedFlushDenormals flush_denormals;
    std::unique_lock lock(plugin_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        // Activation or a state restore holds the body: the values still
        // change, the block stays silent.
        pass_block(audio);
        if (skipped_blocks_.fetch_add(1, std::memory_order_relaxed) == 0) {
            audio_log_.push(LogLevel::Info, "a block was played as silence: the instance was busy");
        }
        return ProcessStatus::Normal;
    }
    if (!active()) {
        // A host error (no activation, or a refused one): the body's memory
        // may not be ready for a block, so it gets none.
        pass_block(audio);
        if (inactive_blocks_.fetch_add(1, std::memory_order_relaxed) == 0) {
            audio_log_.push(LogLevel::Warning, "the host processed an instance that is not active: silence");
        }
        return ProcessStatus::Normal;
    }

    if (reset_pending_.exchange(false, std::memory_order_relaxed)) plugin_->reset();
    if (clear_pending_.exchange(false, std::memory_order_relaxed)) plugin_->clear_sound();

    const double sample_rate = config_ ? config_->sample_rate : 44100.0;
    ProcessStatus status = ProcessStatus::Normal;
    std::size_t next_event = 0;
    BlockPieces pieces(audio.frames,
                       std::span<const HostParamChange>(param_changes_.begin(), param_changes_.end()),
                       std::span<const NoteEvent>(input_events_.begin(), input_events_.end()));
    BlockPiece piece;
    while (pieces.next(piece)) {
        for (const auto& change : piece.changes) apply_param_change(change);
        if (piece.length == 0) continue;

        // The events of this piece, timed from its first sample (notes fall
        // on it). Events past the block's end play on its last sample.
        const std::uint32_t end = piece.start + piece.length;
        piece_input_.clear();
        while (next_event < input_events_.size()) {
            NoteEvent event = input_events_[next_event];
            const std::uint32_t timing = BlockPieces::effective_timing(event.timing, audio.frames);
            if (timing >= end) break;
            event.timing = timing > piece.start ? timing - piece.start : 0;
            piece_input_.push_back(event);
            ++next_event;
        }

        // The body appends to the block's list; its events move to the
        // block's timing afterwards.
        const std::size_t first_sent = output_events_.size();
        ProcessContext context;
        context.transport = transport.advanced(piece.start, sample_rate);
        context.input_events = std::span<const NoteEvent>(piece_input_.begin(), piece_input_.end());
        context.output_events = &output_events_;
        if (plugin_->process(piece_buffers(audio, piece.start, piece.length), context) ==
            ProcessStatus::Error) {
            status = ProcessStatus::Error;
        }
        for (std::size_t i = first_sent; i < output_events_.size(); ++i)
            output_events_[i].timing += piece.start;
    }

    restore_handed_over_state();
    param_changes_.clear();
    input_events_.clear();
    return status;
}

void PluginInstance::reinitialize_after_restore() {
    if (!config_) return;
    // At the rate the instance has, the body has its memory ready and
    // cannot refuse; should it, no block may reach it until the host
    // activates the instance again.
    if (!plugin_->initialize(current_layout(), *config_)) {
        active_.store(false, std::memory_order_relaxed);
        reinitialize_refused_.store(true, std::memory_order_relaxed);
        return;
    }
    plugin_->reset();
}

void PluginInstance::restore_handed_over_state() {
    // One restored state at a time: the next waits until the main thread has
    // freed the last, so that the audio thread never frees anything.
    if (restored_state_.load(std::memory_order_acquire) != nullptr) return;
    HandedOverState* state = pending_state_.exchange(nullptr, std::memory_order_acq_rel);
    if (state == nullptr) return;
    if (!params_->try_swap_prepared_fields(*state->fields)) {
        // A store is busy (the editor publishing its patterns, say): the
        // next block tries again, unless the editor has handed over a newer
        // state meanwhile, which replaces this one unrestored.
        HandedOverState* none = nullptr;
        if (!pending_state_.compare_exchange_strong(none, state, std::memory_order_acq_rel)) {
            restored_state_.store(state, std::memory_order_release);
        }
        return;
    }
    for (const auto& [param, value] : state->values.values) param->set_plain_value(value);
    reinitialize_after_restore();
    restored_state_.store(state, std::memory_order_release);
    state_restored_.store(true, std::memory_order_relaxed);
}

std::string PluginInstance::save_state() {
    collect_garbage();
    return write_plugin_state(capture_plugin_state(*table_, *params_));
}

bool PluginInstance::load_state(std::string_view text, std::string* error) {
    collect_garbage();
    auto parsed = read_plugin_state(text);
    if (!parsed) {
        if (error != nullptr) *error = parsed.error();
        return false;
    }
    const ResolvedPluginState state = resolve_plugin_state(*parsed, *table_);
    {
        std::lock_guard lock(plugin_mutex_);
        apply_plugin_state(state, *params_);
        reinitialize_after_restore();
    }
    plugin_->state_restored();
    return true;
}

bool PluginInstance::load_state_from_editor(std::string_view text, std::string* error) {
    // Free the last restored state (its notice stays for the main thread).
    delete restored_state_.exchange(nullptr, std::memory_order_acq_rel);
    auto parsed = read_plugin_state(text);
    if (!parsed) {
        if (error != nullptr) *error = parsed.error();
        return false;
    }
    auto state = std::make_unique<HandedOverState>();
    state->values = resolve_plugin_state(*parsed, *table_);
    if (!processing()) {
        // No blocks come: restore here, unless a last block still holds the
        // body. The editor's thread never waits for the audio thread.
        std::unique_lock lock(plugin_mutex_, std::try_to_lock);
        if (lock.owns_lock()) {
            apply_plugin_state(state->values, *params_);
            reinitialize_after_restore();
            return true;
        }
    }
    state->fields = params_->prepare_persisted_fields(state->values.fields);
    state->values.fields.clear();
    // A state that the audio thread has not taken yet is replaced.
    delete pending_state_.exchange(state.release(), std::memory_order_acq_rel);
    return true;
}

bool PluginInstance::collect_restored_states() {
    delete restored_state_.exchange(nullptr, std::memory_order_acq_rel);
    if (!state_restored_.exchange(false, std::memory_order_relaxed)) return false;
    plugin_->state_restored();
    return true;
}

void PluginInstance::drain_audio_log() {
    audio_log_.drain([this](LogLevel level, std::string_view message) { log_route_->write(level, message); });
    if (reinitialize_refused_.exchange(false, std::memory_order_relaxed))
        log_route_->write(LogLevel::Error,
                          "the state was restored, but the plug-in refused to run with it at the "
                          "activated rate: the instance is inactive until the host activates it");
}

bool PluginInstance::needs_main_thread() const {
    return restored_state_.load(std::memory_order_relaxed) != nullptr || audio_log_.waiting() ||
           reinitialize_refused_.load(std::memory_order_relaxed) || plugin_->has_garbage();
}

std::uint32_t PluginInstance::tail_samples() const {
    // The body pointer itself never changes while the instance lives.
    const double samples = std::ceil(plugin_->tail_seconds() * sample_rate_.load(std::memory_order_relaxed));
    // Not a number counts as endless: a host must never cut a sound short.
    if (!(samples <= double(TAIL_LONGEST_FINITE))) return TAIL_INFINITE;
    return samples > 0.0 ? std::uint32_t(samples) : 0;
}

void PluginInstance::collect_garbage() {
    // The body pointer itself never changes while the instance lives.
    plugin_->collect_garbage();
    // A state handed over just as processing stopped has no block left to
    // restore it: restore it here, if the body is free.
    if (!processing() && pending_state_.load(std::memory_order_acquire) != nullptr) {
        std::unique_lock lock(plugin_mutex_, std::try_to_lock);
        if (lock.owns_lock()) restore_handed_over_state();
    }
}

}  // namespace varek
