#pragma once
// One plug-in instance as a CLAP host sees it: the `clap_plugin` record and
// the extensions that the instance answers ("clap.audio-ports",
// "clap.audio-ports-config", "clap.note-ports", "clap.params", "clap.state",
// "clap.latency", "clap.tail", "clap.render", "clap.remote-controls/2", and
// with an editor "clap.gui", "clap.timer-support", "clap.posix-fd-support").
// Each host call is translated into a call of the host-neutral
// PluginInstance; exceptions never cross back into the host.

#include <atomic>
#include <cstdint>
#include <memory>

#include "clap/ext/audio-ports.h"
#include "clap/ext/note-ports.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/host.h"
#include "clap/plugin.h"
#include "framework/clap/clap_descriptor.h"
#include "framework/clap/clap_extensions.h"
#include "framework/clap/clap_gui.h"
#include "framework/plugin_instance.h"
#include "framework/queued_param_setter.h"

namespace varek {

class ClapInstance {
public:
    // Main thread (create_plugin). Takes over a built instance.
    ClapInstance(const clap_host_t* host, const PluginDefinition& definition,
                 std::unique_ptr<PluginInstance> instance);

    // The record handed to the host; its plugin_data points back here.
    const clap_plugin_t* clap_plugin() const { return &plugin_; }
    PluginInstance& instance() { return *instance_; }
    // GUI thread. The setter the editor changes parameters through; the host
    // hears of each edit with the next block or parameter flush.
    QueuedParamSetter& param_setter() { return *param_setter_; }
    // Main thread. The gui extension's state, for an instance with an editor.
    ClapGui* gui() { return gui_.get(); }

    static ClapInstance& from(const clap_plugin_t* plugin) {
        return *static_cast<ClapInstance*>(plugin->plugin_data);
    }

    // Main thread. The extension record for `id`, or null.
    const void* extension(const char* id) const;

    // Main thread. Logs through the instance's log route: the host's log
    // when it offers one (connected at init), else the plug-in's own log.
    void log(LogLevel level, std::string_view message) const;

    // ---- host calls (the clap_plugin record's functions) ----
    bool init();
    bool activate(double sample_rate, std::uint32_t min_frames, std::uint32_t max_frames);
    void deactivate();
    bool start_processing();
    void stop_processing();
    void reset();
    clap_process_status process(const clap_process_t* process);
    void on_main_thread();

    // ---- extension calls ----
    std::uint32_t audio_port_count(bool is_input) const;
    bool audio_port_info(std::uint32_t index, bool is_input, clap_audio_port_info_t& info) const;
    std::uint32_t audio_ports_config_count() const;
    bool audio_ports_config(std::uint32_t index, clap_audio_ports_config_t& config) const;
    bool select_audio_ports_config(clap_id id);
    std::uint32_t note_port_count(bool is_input) const;
    bool note_port_info(std::uint32_t index, bool is_input, clap_note_port_info_t& info) const;
    bool param_info(std::uint32_t index, clap_param_info_t& info) const;
    bool param_value(clap_id id, double& value) const;
    bool param_value_to_text(clap_id id, double value, char* display, std::uint32_t size) const;
    bool param_text_to_value(clap_id id, const char* display, double& value) const;
    void flush_params(const clap_input_events_t* in, const clap_output_events_t* out);
    bool save_state(const clap_ostream_t* stream);
    bool load_state(const clap_istream_t* stream);
    void set_render_mode(clap_plugin_render_mode mode);

private:
    HostAudio host_audio(const clap_process_t& process);
    void send_param_edits(const clap_output_events_t* out);

    clap_plugin_t plugin_{};
    ClapDescriptor descriptor_;
    const clap_host_t* host_;
    const clap_host_log_t* host_log_ = nullptr;
    const clap_host_params_t* host_params_ = nullptr;
    const clap_host_tail_t* host_tail_ = nullptr;
    // The tail the host last heard of.
    std::atomic<std::uint32_t> reported_tail_{0};
    std::unique_ptr<PluginInstance> instance_;
    std::unique_ptr<QueuedParamSetter> param_setter_;
    std::unique_ptr<ClapGui> gui_;  // goes before the instance and the setter it uses
    const bool note_input_;
    const bool note_output_;
    std::array<ChannelPointers, MAX_AUX_PORTS> aux_outputs_{};
};

}  // namespace varek
