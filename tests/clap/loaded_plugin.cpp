/*
 * Loads a CLAP plug-in library and drives one instance of it the way a host would, for the tests.
 * The library is opened, its entry initialised and its factory looked up once; each instance then
 * creates a plug-in from that factory and owns the audio buffers handed to every process call. The
 * call order is load or set state, then start, then run per block, and stop before destroy; stop
 * and the destructor undo only the steps that succeeded. Parameters and state travel through the
 * params and state extensions, not through process.
 */
#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include "framework/params/host_param_id.h"

namespace varek::test {

LoadedLibrary::LoadedLibrary(const std::filesystem::path& path) {
    // RTLD_NOW resolves every symbol while loading, so a missing one fails here and not in the
    // middle of a test.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error_ = dlerror();
        return;
    }
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
    // entry_ is cleared so the destructor never calls deinit on an entry that is missing or whose
    // init failed.
    if (entry_ == nullptr || !entry_->init(path.c_str())) {
        error_ = "no clap_entry, or its init failed";
        entry_ = nullptr;
        return;
    }
    factory_ = static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory_ == nullptr) error_ = "no plug-in factory";
}

LoadedLibrary::~LoadedLibrary() {
    // deinit runs before dlclose because the entry's code lives in the library being closed.
    if (entry_ != nullptr) entry_->deinit();
    if (handle_ != nullptr) dlclose(handle_);
}

LoadedLibrary& shared_library() {
    // A function-local static: built on the first call, shared by every later caller, and
    // destroyed at program exit.
    static LoadedLibrary library;
    return library;
}

// Ports are flattened side by side into one buffer of `length` frames per channel: port 1, side 0,
// with length 1000 and start 512, lands at index 2 * 1000 + 512 = 2512.
void LoadedInstance::keep_outputs(std::uint32_t start, std::uint32_t frames, std::uint32_t length,
                                  std::vector<float>& out) const {
    for (std::uint32_t port = 0; port < audio_->output_ports(); ++port)
        for (std::uint32_t side = 0; side < 2; ++side) {
            const float* samples = audio_->output(port, side);
            std::copy(samples, samples + frames,
                      out.begin() + std::ptrdiff_t((2 * port + side) * std::size_t(length) + start));
        }
}

LoadedInstance::LoadedInstance(LoadedLibrary& library) {
    EXPECT_TRUE(library.ok()) << library.error();
    if (!library.ok()) return;
    plugin_ = library.factory()->create_plugin(library.factory(), host_.host(), "com.varek.mirelo");
    EXPECT_NE(plugin_, nullptr);
    if (plugin_ != nullptr) {
        EXPECT_TRUE(plugin_->init(plugin_));
    }
    audio_ = std::make_unique<ClapAudio>(1, 9, 8192);
}

LoadedInstance::~LoadedInstance() {
    if (plugin_ == nullptr) return;
    stop();
    plugin_->destroy(plugin_);
}

bool LoadedInstance::start(double rate, std::uint32_t max_frames) {
    // Larger blocks get new buffers; 8192 frames or fewer reuse those made in the constructor.
    if (max_frames > 8192) audio_ = std::make_unique<ClapAudio>(1, 9, max_frames);
    active_ = plugin_->activate(plugin_, rate, 1, max_frames);
    // start_processing is tried only after a successful activate, and the two flags record how far
    // it got.
    processing_ = active_ && plugin_->start_processing(plugin_);
    return processing_;
}

void LoadedInstance::stop() {
    // Steps are undone in reverse, and clearing both flags makes a second stop do nothing.
    if (processing_) plugin_->stop_processing(plugin_);
    if (active_) plugin_->deactivate(plugin_);
    processing_ = active_ = false;
}

clap_process_status LoadedInstance::run(std::uint32_t frames, const clap_event_transport_t* transport,
                                        const ClapInputEvents* in, ClapOutputEvents* out) {
    // The plug-in always gets an output list; without a caller's list, its events go here and are
    // dropped.
    ClapOutputEvents ignored;
    const auto process = audio_->process(frames, transport, in != nullptr ? in->list() : nullptr,
                                         out != nullptr ? out->list() : ignored.list());
    return plugin_->process(plugin_, &process);
}

const clap_plugin_gui_t* LoadedInstance::open_editor(unsigned long parent) {
    const auto* gui = ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
    if (gui == nullptr || !gui->create(plugin_, CLAP_WINDOW_API_X11, false) || !gui->set_scale(plugin_, 1.0))
        return nullptr;
    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    return gui->set_parent(plugin_, &window) && gui->show(plugin_) ? gui : nullptr;
}

std::uint32_t LoadedInstance::param_count() const {
    return ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->count(plugin_);
}

double LoadedInstance::param_value(std::string_view identifier) const {
    // If get_value fails, the expectation fails and -1 is returned.
    double value = -1.0;
    EXPECT_TRUE(
        ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->get_value(plugin_, host_param_id(identifier), &value))
        << identifier;
    return value;
}

void LoadedInstance::set_param(std::string_view identifier, double clap_value) {
    ClapInputEvents in;
    // Flushing applies the value outside process; any events the plug-in sends back are dropped.
    in.param_value(0, host_param_id(identifier), clap_value);
    ClapOutputEvents out;
    ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->flush(plugin_, in.list(), out.list());
}

std::string LoadedInstance::save_state() const {
    ClapMemoryStream stream({}, 4096);
    EXPECT_TRUE(ext<clap_plugin_state_t>(CLAP_EXT_STATE)->save(plugin_, stream.out()));
    return stream.bytes;
}

bool LoadedInstance::load_state(const std::string& bytes) const {
    ClapMemoryStream stream(bytes, 4096);
    return ext<clap_plugin_state_t>(CLAP_EXT_STATE)->load(plugin_, stream.in());
}

}  // namespace varek::test
