#pragma once
// The plug-in's VST3 bundle loaded as a host loads it (dlopen with RTLD_NOW
// of the bundle's library, ModuleEntry), and one instance of it driven
// through the VST3 ABI: creation, setup and activation, blocks with
// transport, events and parameter changes, state through streams.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/vst3_test_host.h"
#include "travesty/view.h"

namespace varek::test {

// The bundle's library, loaded once for the whole test program.
Vst3Module& vst3_module();

// The instrument's class identifier as Linux hosts see it.
const std::uint8_t* varek_class_id();

class LoadedVst3Instance {
public:
    // Creates an instance through a new factory, takes its controller and
    // processor interfaces and initialises it.
    LoadedVst3Instance();
    ~LoadedVst3Instance();
    LoadedVst3Instance(const LoadedVst3Instance&) = delete;
    LoadedVst3Instance& operator=(const LoadedVst3Instance&) = delete;

    Vst3Ref<v3_component> component;
    Vst3Ref<v3_edit_controller> controller;
    Vst3Ref<v3_audio_processor> processor;

    // Sets up `rate` and blocks up to `max_frames`, activates, starts processing.
    bool start(double rate, std::int32_t max_frames);
    void stop();

    // One block with layout 0's buses (1 stereo input, 9 stereo outputs).
    v3_result run(std::int32_t frames, v3_process_context* context, Vst3HostEvents* in = nullptr,
                  Vst3HostParamChanges* changes = nullptr, Vst3HostEvents* out = nullptr);
    const Vst3HostAudio& audio() const { return *audio_; }

    // What a host does to show the editor in its X11 window `parent`:
    // create_view("editor"), setFrame, attached. The view, or none when any
    // of it failed.
    Vst3Ref<v3_plugin_view> attach_editor(v3_plugin_frame** frame, unsigned long parent);

    // Host parameter access by identifier; a set goes through a block of
    // no samples, as hosts flush parameters.
    double param(std::string_view identifier) const;
    void set_param(std::string_view identifier, double normalized);

    std::string save_state() const;
    bool load_state(const std::string& bytes) const;

private:
    std::unique_ptr<Vst3HostAudio> audio_;
    bool active_ = false;
    bool processing_ = false;
};

// A playing host timeline at a fixed tempo that gives only a sample
// position (no musical one), moving on with each block.
struct Vst3Timeline {
    double rate;
    double tempo = 120.0;
    std::int64_t samples = 0;
    v3_process_context next(std::int32_t frames) {
        auto context = vst3_context(true, tempo, samples, rate);
        samples += frames;
        return context;
    }
};

}  // namespace varek::test
