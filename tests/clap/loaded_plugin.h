#pragma once
// The plug-in library loaded as a host loads it (dlopen with RTLD_NOW), and
// one instance of it driven through the CLAP ABI: creation, activation,
// extensions, blocks with events and transport, state through streams.

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clap/entry.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/gui.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/plugin-factory.h"
#include "framework/clap/clap_extensions.h"
#include "support/clap_test_host.h"

namespace varek::test {

class LoadedLibrary {
public:
    // Loads `path` and runs the entry's init. Check ok() before use.
    explicit LoadedLibrary(const std::filesystem::path& path = VAREK_PLUGIN_PATH);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool ok() const { return entry_ != nullptr && factory_ != nullptr; }
    std::string error() const { return error_; }
    const clap_plugin_entry_t* entry() const { return entry_; }
    const clap_plugin_factory_t* factory() const { return factory_; }

private:
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
    const clap_plugin_factory_t* factory_ = nullptr;
    std::string error_;
};

// The library loaded once for the whole test program.
LoadedLibrary& shared_library();

class LoadedInstance {
public:
    // Creates and initialises an instance of "com.varek.mirelo".
    explicit LoadedInstance(LoadedLibrary& library = shared_library());
    ~LoadedInstance();
    LoadedInstance(const LoadedInstance&) = delete;
    LoadedInstance& operator=(const LoadedInstance&) = delete;

    const clap_plugin_t* plugin() const { return plugin_; }
    ClapTestHost& host() { return host_; }
    template <class T>
    const T* ext(const char* id) const {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }

    // Activates at `rate` for blocks up to `max_frames` and starts processing.
    bool start(double rate, std::uint32_t max_frames);
    void stop();

    // One block with the layout's ports (1 stereo input, 9 stereo outputs).
    clap_process_status run(std::uint32_t frames, const clap_event_transport_t* transport,
                            const ClapInputEvents* in = nullptr, ClapOutputEvents* out = nullptr);
    const ClapAudio& audio() const { return *audio_; }
    // The block just run, every output port's two sides, into `out` at
    // frame `start`: port after port, side after side, `length` frames each
    // (out holds output ports x 2 x length frames).
    void keep_outputs(std::uint32_t start, std::uint32_t frames, std::uint32_t length,
                      std::vector<float>& out) const;

    // What a host does to show the editor in its X11 window `parent`:
    // create, scale 1, set_parent, show. The gui extension, or null when
    // any of it failed.
    const clap_plugin_gui_t* open_editor(unsigned long parent);

    // Host parameter access by identifier.
    std::uint32_t param_count() const;
    double param_value(std::string_view identifier) const;
    // Sets through a parameter flush (outside a block).
    void set_param(std::string_view identifier, double clap_value);

    std::string save_state() const;
    bool load_state(const std::string& bytes) const;

private:
    ClapTestHost host_;
    const clap_plugin_t* plugin_ = nullptr;
    std::unique_ptr<ClapAudio> audio_;
    bool active_ = false;
    bool processing_ = false;
};

}  // namespace varek::test
