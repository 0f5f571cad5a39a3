/*
 * Adapts a PluginInstance to the CLAP plugin ABI. A ClapInstance owns the instance, fills the
 * clap_plugin record with free functions that recover it from the plugin pointer, and hands out
 * static extension records; the gui, timer and fd records are offered only when there is an
 * editor. The host drives it through init, activate, start_processing and process. process reads
 * host events into the instance's block buffers, runs the block, then writes queued parameter
 * edits and note events back out. Editor edits travel through a QueuedParamSetter that process or
 * flush_params drains. Main-thread follow-ups are requested with request_callback and run in
 * on_main_thread.
 */
#include "framework/clap/clap_instance.h"

#include <cstring>
#include <string>

#include "clap/ext/latency.h"
#include "framework/clap/clap_events.h"
#include "framework/clap/clap_param_values.h"
#include "framework/host_audio_buses.h"

namespace varek {

namespace {

// Wraps a call that returns nothing, so guarded_host_call, which needs a result, gets a dummy 0.
template <class F>
void guarded_void(const char* where, F&& f) {
    guarded_host_call(where, 0, [&] {
        f();
        return 0;
    });
}

// Every record entry below reaches its ClapInstance through this.
ClapInstance& self(const clap_plugin_t* plugin) {
    return ClapInstance::from(plugin);
}

// ---- the clap_plugin record ----

bool plugin_init(const clap_plugin_t* p) {
    return guarded_host_call("init", false, [&] { return self(p).init(); });
}

// The instance deletes itself, and plugin_ is one of its members, so the host must make no further
// call with p.
void plugin_destroy(const clap_plugin_t* p) {
    guarded_void("destroy", [&] { delete &self(p); });
}

bool plugin_activate(const clap_plugin_t* p, double rate, std::uint32_t min_frames,
                     std::uint32_t max_frames) {
    return guarded_host_call("activate", false,
                             [&] { return self(p).activate(rate, min_frames, max_frames); });
}

void plugin_deactivate(const clap_plugin_t* p) {
    guarded_void("deactivate", [&] { self(p).deactivate(); });
}

bool plugin_start_processing(const clap_plugin_t* p) {
    return self(p).start_processing();
}
void plugin_stop_processing(const clap_plugin_t* p) {
    self(p).stop_processing();
}
void plugin_reset(const clap_plugin_t* p) {
    self(p).reset();
}

clap_process_status plugin_process(const clap_plugin_t* p, const clap_process_t* process) {
    // Process calls are wrapped with the instance's audio log and answer CLAP_PROCESS_ERROR as
    // their fallback.
    return guarded_process_call(self(p).instance().audio_log(), clap_process_status(CLAP_PROCESS_ERROR),
                                [&] { return self(p).process(process); });
}

const void* plugin_get_extension(const clap_plugin_t* p, const char* id) {
    // A null id yields no extension, so extension() never builds a string_view from null.
    return id == nullptr ? nullptr : self(p).extension(id);
}

void plugin_on_main_thread(const clap_plugin_t* p) {
    guarded_void("on_main_thread", [&] { self(p).on_main_thread(); });
}

// ---- extensions ----

const clap_plugin_audio_ports_t AUDIO_PORTS = {
    [](const clap_plugin_t* p, bool is_input) { return self(p).audio_port_count(is_input); },
    [](const clap_plugin_t* p, std::uint32_t index, bool is_input, clap_audio_port_info_t* info) {
        // A null info pointer answers false before the instance is asked.
        return info != nullptr && self(p).audio_port_info(index, is_input, *info);
    },
};

const clap_plugin_audio_ports_config_t AUDIO_PORTS_CONFIG = {
    [](const clap_plugin_t* p) { return self(p).audio_ports_config_count(); },
    [](const clap_plugin_t* p, std::uint32_t index, clap_audio_ports_config_t* config) {
        return config != nullptr && self(p).audio_ports_config(index, *config);
    },
    [](const clap_plugin_t* p, clap_id id) { return self(p).select_audio_ports_config(id); },
};

const clap_plugin_note_ports_t NOTE_PORTS = {
    [](const clap_plugin_t* p, bool is_input) { return self(p).note_port_count(is_input); },
    [](const clap_plugin_t* p, std::uint32_t index, bool is_input, clap_note_port_info_t* info) {
        return info != nullptr && self(p).note_port_info(index, is_input, *info);
    },
};

const clap_plugin_params_t PARAMS_EXTENSION = {
    [](const clap_plugin_t* p) { return std::uint32_t(self(p).instance().params().size()); },
    [](const clap_plugin_t* p, std::uint32_t index, clap_param_info_t* info) {
        return info != nullptr && self(p).param_info(index, *info);
    },
    [](const clap_plugin_t* p, clap_id id, double* value) {
        return value != nullptr && self(p).param_value(id, *value);
    },
    [](const clap_plugin_t* p, clap_id id, double value, char* display, std::uint32_t size) {
        return guarded_host_call("params.value_to_text", false,
                                 [&] { return self(p).param_value_to_text(id, value, display, size); });
    },
    [](const clap_plugin_t* p, clap_id id, const char* display, double* value) {
        return guarded_host_call("params.text_to_value", false, [&] {
            // display and value are checked inside the guarded call; a null in either answers
            // false.
            return display != nullptr && value != nullptr && self(p).param_text_to_value(id, display, *value);
        });
    },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        self(p).flush_params(in, out);
    },
};

const clap_plugin_state_t STATE = {
    [](const clap_plugin_t* p, const clap_ostream_t* stream) {
        return guarded_host_call("state.save", false, [&] { return self(p).save_state(stream); });
    },
    [](const clap_plugin_t* p, const clap_istream_t* stream) {
        return guarded_host_call("state.load", false, [&] { return self(p).load_state(stream); });
    },
};

// Latency is always reported as zero samples.
const clap_plugin_latency_t LATENCY = {[](const clap_plugin_t*) { return std::uint32_t(0); }};

// The tail is read live from the instance, and process tells the host when it changes.
const clap_plugin_tail_t TAIL = {[](const clap_plugin_t* p) { return self(p).instance().tail_samples(); }};

const clap_plugin_render_t RENDER = {
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t* p, clap_plugin_render_mode mode) {
        self(p).set_render_mode(mode);
        return true;
    },
};

const clap_plugin_remote_controls_t REMOTE_CONTROLS = {
    [](const clap_plugin_t*) { return std::uint32_t(0); },
    [](const clap_plugin_t*, std::uint32_t, clap_remote_controls_page_t*) { return false; },
};

clap_log_severity clap_severity(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return CLAP_LOG_DEBUG;
        case LogLevel::Info:
            return CLAP_LOG_INFO;
        case LogLevel::Warning:
            return CLAP_LOG_WARNING;
        case LogLevel::Error:
            return CLAP_LOG_ERROR;
    }
    // Reached only for a value outside the four listed cases, which maps to error severity.
    return CLAP_LOG_ERROR;
}

}  // namespace

ClapInstance::ClapInstance(const clap_host_t* host, const PluginDefinition& definition,
                           std::unique_ptr<PluginInstance> instance)
    : descriptor_(definition.identity),
      host_(host),
      instance_(std::move(instance)),
      note_input_(definition.note_input),
      note_output_(definition.note_output) {
    // The setter works on the instance's parameter list, and its callback decides whether the host
    // must be asked for a flush.
    param_setter_ = std::make_unique<QueuedParamSetter>(instance_->params(), [this] {
        // Without blocks the host hears of the edit only through a flush.
        if (!instance_->processing() && host_params_ != nullptr && host_params_->request_flush != nullptr) {
            host_params_->request_flush(host_);
        }
    });
    // A ClapGui exists only for instances with an editor, and extension() relies on its absence to
    // hide the gui, timer and fd extensions.
    if (PluginEditor* editor = instance_->editor()) {
        gui_ = std::make_unique<ClapGui>(
            host_, *editor, *param_setter_,
            [this](LogLevel level, std::string_view message) { log(level, message); });
    }
    // descriptor_ is a member built from definition.identity, so desc points into this object and
    // stays valid as long as it does.
    plugin_.desc = descriptor_.get();
    plugin_.plugin_data = this;
    plugin_.init = plugin_init;
    plugin_.destroy = plugin_destroy;
    plugin_.activate = plugin_activate;
    plugin_.deactivate = plugin_deactivate;
    plugin_.start_processing = plugin_start_processing;
    plugin_.stop_processing = plugin_stop_processing;
    plugin_.reset = plugin_reset;
    plugin_.process = plugin_process;
    plugin_.get_extension = plugin_get_extension;
    plugin_.on_main_thread = plugin_on_main_thread;
}

const void* ClapInstance::extension(const char* id) const {
    // Names are compared by content. An unknown name, and any gui name when there is no editor,
    // returns null.
    const std::string_view name(id);
    if (name == CLAP_EXT_AUDIO_PORTS) return &AUDIO_PORTS;
    if (name == CLAP_EXT_AUDIO_PORTS_CONFIG) return &AUDIO_PORTS_CONFIG;
    if (name == CLAP_EXT_NOTE_PORTS) return &NOTE_PORTS;
    if (name == CLAP_EXT_PARAMS) return &PARAMS_EXTENSION;
    if (name == CLAP_EXT_STATE) return &STATE;
    if (name == CLAP_EXT_LATENCY) return &LATENCY;
    if (name == CLAP_EXT_TAIL) return &TAIL;
    if (name == CLAP_EXT_RENDER) return &RENDER;
    if (name == CLAP_EXT_REMOTE_CONTROLS) return &REMOTE_CONTROLS;
    if (gui_ != nullptr) {
        if (name == CLAP_EXT_GUI) return ClapGui::gui_extension();
        if (name == CLAP_EXT_TIMER_SUPPORT) return ClapGui::timer_extension();
        if (name == CLAP_EXT_POSIX_FD_SUPPORT) return ClapGui::fd_extension();
    }
    return nullptr;
}

void ClapInstance::log(LogLevel level, std::string_view message) const {
    // Every log line, the gui's included, goes through the instance's route, which init may
    // connect to the host's log.
    instance_->log_route().write(level, message);
}

bool ClapInstance::init() {
    // Host extensions are fetched once here. Each may be null and is checked where it is used.
    if (host_ != nullptr && host_->get_extension != nullptr) {
        host_log_ = static_cast<const clap_host_log_t*>(host_->get_extension(host_, CLAP_EXT_LOG));
        host_params_ = static_cast<const clap_host_params_t*>(host_->get_extension(host_, CLAP_EXT_PARAMS));
        host_tail_ = static_cast<const clap_host_tail_t*>(host_->get_extension(host_, CLAP_EXT_TAIL));
    }
    if (host_log_ != nullptr && host_log_->log != nullptr) {
        // The host's log takes every line of the instance from here on.
        instance_->log_route().connect(
            [host = host_, host_log = host_log_](LogLevel level, std::string_view message) {
                // Copied into a std::string so that c_str() gives a null-terminated text, which a
                // string_view need not end with.
                const std::string text(message);
                host_log->log(host, clap_severity(level), text.c_str());
            });
    }
    return true;
}

bool ClapInstance::activate(double sample_rate, std::uint32_t min_frames, std::uint32_t max_frames) {
    BufferConfig config;
    // The host's double rate is narrowed to float for BufferConfig; for example, 48000.0 becomes
    // 48000.0f exactly.
    config.sample_rate = float(sample_rate);
    config.min_block_size = min_frames;
    config.max_block_size = max_frames;
    if (!instance_->activate(config)) return false;
    // Seeds the reported tail so the first process call reports a change only if the tail actually
    // moves.
    reported_tail_.store(instance_->tail_samples(), std::memory_order_relaxed);
    return true;
}

void ClapInstance::deactivate() {
    instance_->deactivate();
    // Runs main-thread work once more after deactivation, so restored states, garbage and
    // audio-log lines left by the last blocks are handled.
    on_main_thread();
}

bool ClapInstance::start_processing() {
    instance_->start_processing();
    return true;
}

void ClapInstance::stop_processing() {
    instance_->stop_processing();
}

void ClapInstance::reset() {
    // The reset is handed to the instance as a request rather than performed here.
    instance_->request_reset();
}

HostAudio ClapInstance::host_audio(const clap_process_t& process) {
    // A bus without 32-bit data yields empty channel pointers, and data64 is not read here.
    auto channels = [](const clap_audio_buffer_t& buffer) {
        return buffer.data32 != nullptr ? ChannelPointers(buffer.data32, buffer.channel_count)
                                        : ChannelPointers();
    };
    // A null bus list becomes an empty span, whatever count the host gave.
    auto buses = [](const clap_audio_buffer_t* list, std::uint32_t count) {
        return list != nullptr ? std::span<const clap_audio_buffer_t>(list, count)
                               : std::span<const clap_audio_buffer_t>();
    };
    return host_audio_from_buses(instance_->current_layout(), process.frames_count,
                                 buses(process.audio_inputs, process.audio_inputs_count),
                                 buses(process.audio_outputs, process.audio_outputs_count), channels,
                                 aux_outputs_);
}

clap_process_status ClapInstance::process(const clap_process_t* process) {
    if (process == nullptr) return CLAP_PROCESS_ERROR;
    // Incoming parameter changes and note events fill the instance's per-block buffers before the
    // block runs.
    read_clap_events(process->in_events, instance_->params(), instance_->block_param_changes(),
                     instance_->block_input_events());
    const ProcessStatus status =
        instance_->process(host_audio(*process), transport_from_clap(process->transport));
    // Queued editor edits go out after the block, through the same out_events list as notes.
    send_param_edits(process->out_events);
    auto& sent = instance_->block_output_events();
    // A nonzero result means events were refused. The warning goes to the audio log, because this
    // runs on the audio thread.
    if (write_clap_note_events(sent, process->out_events) > 0) {
        instance_->audio_log().push(LogLevel::Warning, "the host refused outgoing note events");
    }
    // Cleared whether or not the host took them, so no event is sent twice.
    sent.clear();
    // A host that stops processing a quiet track waits out the tail: tell it
    // when the settings make it another.
    const std::uint32_t tail = instance_->tail_samples();
    // exchange stores the new tail and returns the old one in one step. For example, an old 0 and
    // a new 48000 call changed once, and the next block at 48000 does not.
    if (reported_tail_.exchange(tail, std::memory_order_relaxed) != tail && host_tail_ != nullptr &&
        host_tail_->changed != nullptr) {
        host_tail_->changed(host_);
    }
    // The host later answers this request by calling on_main_thread.
    if (instance_->needs_main_thread() && host_ != nullptr && host_->request_callback != nullptr) {
        host_->request_callback(host_);
    }
    // Any status other than Error maps to CLAP_PROCESS_CONTINUE.
    return status == ProcessStatus::Error ? CLAP_PROCESS_ERROR : CLAP_PROCESS_CONTINUE;
}

void ClapInstance::on_main_thread() {
    // When collect_restored_states reports true, the host rescans values so it shows the restored
    // parameters.
    if (instance_->collect_restored_states() && host_params_ != nullptr && host_params_->rescan != nullptr) {
        host_params_->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
    }
    instance_->collect_garbage();
    // Drains lines pushed during process, such as the refused-event warnings.
    instance_->drain_audio_log();
}

std::uint32_t ClapInstance::audio_port_count(bool is_input) const {
    const AudioLayout& layout = instance_->current_layout();
    return std::uint32_t(is_input ? layout.input_port_count() : layout.output_port_count());
}

bool ClapInstance::audio_port_info(std::uint32_t index, bool is_input, clap_audio_port_info_t& info) const {
    AudioPortInfo port;
    if (!varek::audio_port_info(instance_->current_layout(), is_input, index, port)) return false;
    info = {};
    // Port ids are their indexes within one direction, so an input and an output can share an id.
    info.id = index;
    copy_clap_text(port.name, info.name, sizeof info.name);
    info.flags = port.is_main ? CLAP_AUDIO_PORT_IS_MAIN : 0;
    info.channel_count = port.channels;
    // Two channels are stereo and one is mono; any other count leaves port_type null.
    info.port_type = port.channels == 2 ? CLAP_PORT_STEREO : (port.channels == 1 ? CLAP_PORT_MONO : nullptr);
    // No in-place pairing of input and output is offered.
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}

std::uint32_t ClapInstance::audio_ports_config_count() const {
    return std::uint32_t(instance_->layouts().size());
}

bool ClapInstance::audio_ports_config(std::uint32_t index, clap_audio_ports_config_t& config) const {
    const auto layouts = instance_->layouts();
    if (index >= layouts.size()) return false;
    const AudioLayout& layout = layouts[index];
    auto type = [](std::uint32_t channels) {
        return channels == 2 ? CLAP_PORT_STEREO : (channels == 1 ? CLAP_PORT_MONO : nullptr);
    };
    config = {};
    // The config id is its index in layouts(), and select_audio_ports_config passes it back to
    // select_layout.
    config.id = index;
    copy_clap_text(layout_display_name(layout), config.name, sizeof config.name);
    config.input_port_count = std::uint32_t(layout.input_port_count());
    config.output_port_count = std::uint32_t(layout.output_port_count());
    config.has_main_input = layout.has_main_input();
    config.main_input_channel_count = layout.main_input_channels;
    config.main_input_port_type = type(layout.main_input_channels);
    config.has_main_output = layout.has_main_output();
    config.main_output_channel_count = layout.main_output_channels;
    config.main_output_port_type = type(layout.main_output_channels);
    return true;
}

bool ClapInstance::select_audio_ports_config(clap_id id) {
    return instance_->select_layout(id);
}

std::uint32_t ClapInstance::note_port_count(bool is_input) const {
    // At most one note port per direction, set by the definition's note_input and note_output
    // flags.
    return (is_input ? note_input_ : note_output_) ? 1 : 0;
}

bool ClapInstance::note_port_info(std::uint32_t index, bool is_input, clap_note_port_info_t& info) const {
    if (index != 0 || note_port_count(is_input) == 0) return false;
    info = {};
    info.id = 0;
    // Both CLAP and MIDI dialects are accepted, with CLAP preferred.
    info.supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info.preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    copy_clap_text(is_input ? "Note Input" : "Note Output", info.name, sizeof info.name);
    return true;
}

bool ClapInstance::param_info(std::uint32_t index, clap_param_info_t& info) const {
    const auto& params = instance_->params();
    if (index >= params.size()) return false;
    // index is a position in the parameter list, not a clap_id.
    fill_clap_param_info(params[index], info);
    return true;
}

bool ClapInstance::param_value(clap_id id, double& value) const {
    const HostParamRecord* record = instance_->params().find(id);
    if (record == nullptr) return false;
    // The stored normalized value is converted to the host-facing value by
    // clap_value_for_normalized.
    value = clap_value_for_normalized(*record->ref.param, record->ref.param->normalized_value());
    return true;
}

bool ClapInstance::param_value_to_text(clap_id id, double value, char* display, std::uint32_t size) const {
    const HostParamRecord* record = instance_->params().find(id);
    if (record == nullptr) return false;
    const Param& param = *record->ref.param;
    // The host's value is turned back to normalized before the text is made, the reverse of
    // param_value.
    return copy_clap_text(param.text_for_normalized(normalized_for_clap_value(param, value)), display, size);
}

bool ClapInstance::param_text_to_value(clap_id id, const char* display, double& value) const {
    const HostParamRecord* record = instance_->params().find(id);
    if (record == nullptr) return false;
    const Param& param = *record->ref.param;
    const auto normalized = param.normalized_for_text(display);
    // Text the parameter cannot parse answers false and leaves value untouched.
    if (!normalized) return false;
    value = clap_value_for_normalized(param, *normalized);
    return true;
}

void ClapInstance::send_param_edits(const clap_output_events_t* out) {
    bool refused = false;
    // Every queued edit is drained even after a refusal, and the refusal is logged once per drain.
    param_setter_->drain([&](const ParamEdit& edit) { refused |= !write_clap_param_edit(edit, out); });
    if (refused) instance_->audio_log().push(LogLevel::Warning, "the host refused parameter edits");
}

void ClapInstance::flush_params(const clap_input_events_t* in, const clap_output_events_t* out) {
    // Outside a block the changes take effect at once; note events have no
    // block to play in and are dropped.
    auto& changes = instance_->block_param_changes();
    auto& notes = instance_->block_input_events();
    // Records the buffer sizes, so only the events read here are applied and removed and any
    // earlier entries stay for the next block.
    const std::size_t first_change = changes.size();
    const std::size_t first_note = notes.size();
    read_clap_events(in, instance_->params(), changes, notes);
    for (std::size_t i = first_change; i < changes.size(); ++i)
        PluginInstance::apply_param_change(changes[i]);
    while (changes.size() > first_change) changes.pop_back();
    while (notes.size() > first_note) notes.pop_back();
    send_param_edits(out);
}

bool ClapInstance::save_state(const clap_ostream_t* stream) {
    // Without a stream or a write function nothing is saved.
    if (stream == nullptr || stream->write == nullptr) return false;
    const std::string text = instance_->save_state();
    std::size_t written = 0;
    while (written < text.size()) {
        // The host may take fewer bytes than offered, and the loop continues with the rest; for
        // example, 10 bytes with 4 written go on with the remaining 6.
        const std::int64_t n = stream->write(stream, text.data() + written, text.size() - written);
        // Zero or a negative count means no progress, and stopping here avoids an endless loop.
        if (n <= 0) {
            log(LogLevel::Error, "state save: the host's stream took no more bytes");
            return false;
        }
        written += std::size_t(n);
    }
    return true;
}

bool ClapInstance::load_state(const clap_istream_t* stream) {
    if (stream == nullptr || stream->read == nullptr) return false;
    std::string text;
    // Chunks are appended until read returns 0, which marks the end of the stream.
    char chunk[16384];
    for (;;) {
        const std::int64_t n = stream->read(stream, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            log(LogLevel::Error, "state load: the host's stream failed");
            return false;
        }
        text.append(chunk, std::size_t(n));
        // Checked after each chunk, so the text may pass MAX_STATE_BYTES by up to one chunk before
        // it is refused.
        if (text.size() > MAX_STATE_BYTES) {
            log(LogLevel::Error, "state load: the state is larger than 256 MiB");
            return false;
        }
    }
    std::string error;
    if (!instance_->load_state(text, &error)) {
        log(LogLevel::Error, "state load refused: " + error);
        return false;
    }
    // After a successful load the host rescans values to show the restored parameters.
    if (host_params_ != nullptr && host_params_->rescan != nullptr)
        host_params_->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

void ClapInstance::set_render_mode(clap_plugin_render_mode mode) {
    // Any mode other than CLAP_RENDER_OFFLINE is treated as realtime.
    instance_->set_process_mode(mode == CLAP_RENDER_OFFLINE ? ProcessMode::Offline : ProcessMode::Realtime);
}

}  // namespace varek
