/*
 * Runs the plug-in as a JACK client. create loads the JACK library, opens a client without
 * starting a server, and registers one port per layout channel plus a MIDI input and a MIDI
 * output. run installs the process and shutdown callbacks, activates the client, makes the
 * connections the options ask for, then waits for stop and tears down. The JACK callbacks share
 * state with the rest only through atomics: the processor pointer, the processing flag, the
 * server-gone flag and the dropped-MIDI count, which report turns into log lines.
 */
#include "framework/standalone/jack_backend.h"

#include <chrono>
#include <optional>
#include <thread>

#include "framework/log.h"
#include "framework/standalone/jack_names.h"

namespace varek {

namespace {

// MIDI events one JACK block may carry in and out.
constexpr std::size_t JACK_EVENT_CAPACITY = 4096;

}  // namespace

Result<std::unique_ptr<AudioBackend>> JackBackend::create(const StandaloneConfig& config,
                                                          const AudioLayout& layout,
                                                          std::string_view plugin_name) {
    using R = Result<std::unique_ptr<AudioBackend>>;
    constexpr const char* INIT_ERROR = "Error while initializing the JACK client: ";
    auto library = jack::load_library();
    if (!library) return R::failure(INIT_ERROR + library.error());
    const jack::Library& jack = **library;

    int status = 0;
    jack::Client* client = nullptr;
    {
        // The automatic choice only probes: no server is no news there, and
        // the choice says so in a line of its own.
        std::optional<jack::QuietMessages> quiet;
        // The quiet guard lives only for the block around client_open, so messages after the probe
        // are heard again.
        if (config.backend == BackendKind::Auto) quiet.emplace(jack);
        client = jack.client_open(jack_name(plugin_name).c_str(), jack::NO_START_SERVER, &status);
    }
    if (client == nullptr) {
        return R::failure(INIT_ERROR + std::string("the client could not be opened (") +
                          jack::status_names(status) + ")");
    }
    // The back-end is built before the status check so that, if the server reported an error, its
    // destructor closes the already open client.
    std::unique_ptr<JackBackend> backend(new JackBackend(jack, client, config));
    if (status != 0) return R::failure("The JACK server returned an error: " + jack::status_names(status));

    if (layout.has_main_input() && !config.connect_jack_inputs) {
        log_message(LogLevel::Info,
                    "Audio inputs are not connected automatically to prevent feedback. Use the "
                    "'--connect-jack-inputs' option to connect the input ports.");
    }
    if (auto registered = backend->register_ports(layout); !registered) return R::failure(registered.error());
    return std::unique_ptr<AudioBackend>(std::move(backend));
}

// The sample rate and the maximum block size are read from the server once, here.
JackBackend::JackBackend(const jack::Library& library, jack::Client* client, const StandaloneConfig& config)
    : jack_(library),
      client_(client),
      config_(config),
      sample_rate_(float(library.get_sample_rate(client))),
      max_block_(library.get_buffer_size(client)),
      input_events_(JACK_EVENT_CAPACITY),
      output_events_(JACK_EVENT_CAPACITY) {}

JackBackend::~JackBackend() {
    if (client_ != nullptr) jack_.client_close(client_);
}

Result<void> JackBackend::register_ports(const AudioLayout& layout) {
    auto register_port = [&](const std::string& name, const char* type, unsigned long flags) -> jack::Port* {
        return jack_.port_register(client_, name.c_str(), type, flags, 0);
    };
    auto failed = [](const std::string& name) {
        return Result<void>::failure("Could not register the JACK port '" + name + "'");
    };
    const JackPortNames names = jack_port_names(layout);
    for (const auto& name : names.main_inputs) {
        auto* port = register_port(name, jack::AUDIO_PORT_TYPE, jack::PORT_IS_INPUT);
        if (port == nullptr) return failed(name);
        main_inputs_.push_back(port);
    }
    for (const auto& name : names.main_outputs) {
        auto* port = register_port(name, jack::AUDIO_PORT_TYPE, jack::PORT_IS_OUTPUT);
        if (port == nullptr) return failed(name);
        main_outputs_.push_back(port);
    }
    // Sidechain inputs get ports like every other channel, but the plug-in
    // framework hands the body no auxiliary inputs, so nothing reads them.
    for (const auto& port_names : names.aux_inputs) {
        for (const auto& name : port_names) {
            if (register_port(name, jack::AUDIO_PORT_TYPE, jack::PORT_IS_INPUT) == nullptr)
                return failed(name);
        }
    }
    for (const auto& port_names : names.aux_outputs) {
        auto& ports = aux_outputs_.emplace_back();
        for (const auto& name : port_names) {
            auto* port = register_port(name, jack::AUDIO_PORT_TYPE, jack::PORT_IS_OUTPUT);
            if (port == nullptr) return failed(name);
            ports.push_back(port);
        }
    }
    midi_input_ = register_port(std::string(JACK_MIDI_INPUT_PORT), jack::MIDI_PORT_TYPE, jack::PORT_IS_INPUT);
    if (midi_input_ == nullptr) return failed(std::string(JACK_MIDI_INPUT_PORT));
    midi_output_ =
        register_port(std::string(JACK_MIDI_OUTPUT_PORT), jack::MIDI_PORT_TYPE, jack::PORT_IS_OUTPUT);
    if (midi_output_ == nullptr) return failed(std::string(JACK_MIDI_OUTPUT_PORT));

    // Gives one slot per kept audio port: the main inputs, the main outputs and every aux output
    // port. The aux input ports are not kept and get no slot. Example: stereo in, stereo out and
    // one stereo aux output give 6.
    std::size_t channels = main_inputs_.size() + main_outputs_.size();
    for (const auto& ports : aux_outputs_) channels += ports.size();
    channel_buffers_.assign(channels, nullptr);
    aux_buffers_.resize(aux_outputs_.size());
    return {};
}

void JackBackend::run(BlockProcessor& processor, const std::atomic<bool>& stop) {
    // The processor is published before the callback is installed, so the first callback already
    // sees it.
    processor_.store(&processor, std::memory_order_release);
    jack_.set_process_callback(client_, &JackBackend::process, this);
    jack_.on_shutdown(client_, &JackBackend::on_shutdown, this);
    if (jack_.activate(client_) != 0) {
        log_message(LogLevel::Error, "Could not activate the JACK client");
    } else {
        connect_ports();
    }
    while (!stop.load(std::memory_order_acquire)) stop.wait(false, std::memory_order_acquire);
    // Callbacks from here on write silence; the one still running the
    // instrument is let finish (bounded, in case the server stalled it).
    processor_.store(nullptr, std::memory_order_seq_cst);
    // Waits for at most 2000 sleeps of 1 ms, about two seconds or more, for a callback still
    // flagged as processing. After that the teardown goes on regardless.
    for (int waited_ms = 0; processing_.load(std::memory_order_seq_cst) && waited_ms < 2000; ++waited_ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A server that has shut down is not asked to deactivate. The client is still closed, and
    // client_ is nulled so the destructor does not close it twice.
    if (!server_gone_.load(std::memory_order_relaxed)) jack_.deactivate(client_);
    jack_.client_close(client_);
    client_ = nullptr;
}

bool JackBackend::connect_or_log(const std::string& source, const std::string& destination,
                                 std::string_view option_text) {
    // JACK's connect returns 0 on success. A failure is logged with the option's text so the user
    // can see which value failed.
    if (jack_.connect(client_, source.c_str(), destination.c_str()) == 0) return true;
    log_message(LogLevel::Error, "Could not connect to '" + std::string(option_text) +
                                     "': the JACK server could not connect '" + source + "' to '" +
                                     destination + "'");
    return false;
}

void JackBackend::connect_ports() {
    // Main output k goes to the playback port that jack_playback_port gives for k.
    for (std::size_t k = 0; k < main_outputs_.size(); ++k) {
        // A system without that many playback ports is no error.
        jack_.connect(client_, jack_.port_name(main_outputs_[k]), jack_playback_port(k).c_str());
    }
    if (const auto& option = config_.connect_jack_inputs) {
        // A single port name feeds every input, so after its first failure the rest are skipped.
        // With a list, every pair is tried and each failure is logged.
        const bool single = jack_inputs_option_is_single(*option);
        for (const auto& pair : jack_input_connections(*option, main_inputs_.size())) {
            if (!connect_or_log(pair.source, jack_.port_name(main_inputs_[pair.input]), pair.source) &&
                single)
                break;
        }
    }
    if (const auto& source = config_.connect_jack_midi_input) {
        connect_or_log(*source, jack_.port_name(midi_input_), *source);
    }
    if (const auto& destination = config_.connect_jack_midi_output) {
        connect_or_log(jack_.port_name(midi_output_), *destination, *destination);
    }
}

void JackBackend::on_shutdown(void* self) {
    // Called from JACK; it only sets a flag, and report logs it later.
    static_cast<JackBackend*>(self)->server_gone_.store(true, std::memory_order_relaxed);
}

void JackBackend::report() {
    // The server-gone line is logged only once.
    if (server_gone_.load(std::memory_order_relaxed) && !server_gone_reported_) {
        server_gone_reported_ = true;
        log_message(LogLevel::Error, "The JACK server has shut down; audio and MIDI have stopped");
    }
    const std::uint64_t dropped = midi_dropped_.load(std::memory_order_relaxed);
    // Compares against the count last logged, so any number of drops since the previous call gives
    // one line. Example: 3 drops between two calls log once.
    if (dropped != midi_dropped_reported_) {
        midi_dropped_reported_ = dropped;
        log_message(LogLevel::Error, "The MIDI output event queue was full, dropping event");
    }
}

}  // namespace varek
