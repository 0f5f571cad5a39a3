/*
 * Test-side wrapper that loads the plug-in library once per process, creates one instance per
 * LoadedVst3Instance and drives it as a host would. The constructor creates the component, takes
 * its controller and processor from that same object and initializes both. start and stop move the
 * instance into and out of processing. run, set_param, param and the state calls then go through
 * the processor, controller and component. The destructor stops, terminates the controller before
 * the component and drops the references in reverse order.
 */
#include "loaded_vst3.h"

#include <gtest/gtest.h>

#include "framework/params/host_param_id.h"

namespace varek::test {

Vst3Module& vst3_module() {
    // Function-local static: the first caller loads the library, and every later test shares that
    // one module.
    static Vst3Module module(VAREK_PLUGIN_PATH);
    return module;
}

const std::uint8_t* varek_class_id() {
    // The array is 17 bytes with the terminator; only the first 16 form the class id.
    static const char text[] = "VarekDrumSynthVx";
    return reinterpret_cast<const std::uint8_t*>(text);
}

LoadedVst3Instance::LoadedVst3Instance() {
    auto& module = vst3_module();
    EXPECT_TRUE(module.loaded()) << module.error();
    auto factory = module.factory();
    EXPECT_TRUE(factory);
    if (!factory) return;
    void* obj = nullptr;
    EXPECT_EQ(factory->create_instance(factory.get(), varek_class_id(), v3_component_iid, &obj), V3_OK);
    component = Vst3Ref<v3_component>(static_cast<v3_component**>(obj));
    if (!component) return;
    controller = component.query<v3_edit_controller>(v3_edit_controller_iid);
    processor = component.query<v3_audio_processor>(v3_audio_processor_iid);
    EXPECT_EQ(v3_cpp_obj_initialize(component.get(), nullptr), V3_OK);
    EXPECT_EQ(v3_cpp_obj_initialize(controller.get(), nullptr), V3_OK);
    // Buffers are sized for 8192 frames; the 1 and 9 match the bus counts a new instance reports.
    audio_ = std::make_unique<Vst3HostAudio>(1, 9, 8192);
}

LoadedVst3Instance::~LoadedVst3Instance() {
    if (!component) return;
    stop();
    v3_cpp_obj_terminate(controller.get());
    v3_cpp_obj_terminate(component.get());
    processor.reset();
    controller.reset();
    component.reset();
}

bool LoadedVst3Instance::start(double rate, std::int32_t max_frames) {
    stop();
    // Larger blocks replace the buffers with ones of max_frames; smaller blocks reuse the
    // 8192-frame set.
    if (max_frames > 8192) audio_ = std::make_unique<Vst3HostAudio>(1, 9, std::uint32_t(max_frames));
    auto setup = vst3_setup(rate, max_frames);
    if (processor->setup_processing(processor.get(), &setup) != V3_OK) return false;
    // active_ and processing_ record which steps succeeded, so stop undoes only those, ending
    // processing before deactivating.
    active_ = component->set_active(component.get(), 1) == V3_OK;
    processing_ = active_ && processor->set_processing(processor.get(), 1) == V3_OK;
    return processing_;
}

void LoadedVst3Instance::stop() {
    if (processing_) processor->set_processing(processor.get(), 0);
    if (active_) component->set_active(component.get(), 0);
    processing_ = active_ = false;
}

v3_result LoadedVst3Instance::run(std::int32_t frames, v3_process_context* context, Vst3HostEvents* in,
                                  Vst3HostParamChanges* changes, Vst3HostEvents* out) {
    // When the caller passes no output list, the plug-in still receives one, which is discarded
    // afterwards.
    Vst3HostEvents ignored;
    auto data =
        audio_->process(frames, context, changes != nullptr ? changes->changes() : nullptr,
                        in != nullptr ? in->list() : nullptr, out != nullptr ? out->list() : ignored.list());
    return processor->process(processor.get(), &data);
}

double LoadedVst3Instance::param(std::string_view identifier) const {
    return controller->get_parameter_normalised(controller.get(), host_param_id(identifier));
}

void LoadedVst3Instance::set_param(std::string_view identifier, double normalized) {
    Vst3HostParamChanges changes;
    changes.add(host_param_id(identifier), 0, normalized);
    // A zero-frame process call with no buses carries only the change at sample offset 0, so the
    // value reaches the processor without audio; param then reads it back through the controller.
    auto data = audio_->process(0, nullptr, changes.changes(), nullptr, nullptr);
    data.num_input_buses = data.num_output_buses = 0;
    data.inputs = data.outputs = nullptr;
    EXPECT_EQ(processor->process(processor.get(), &data), V3_OK);
}

Vst3Ref<v3_plugin_view> LoadedVst3Instance::attach_editor(v3_plugin_frame** frame, unsigned long parent) {
    Vst3Ref<v3_plugin_view> view(controller->create_view(controller.get(), "editor"));
    // Returns an empty reference if the view cannot be created, cannot take the frame, or cannot
    // attach to the X11 parent window.
    if (!view || view->set_frame(view.get(), frame) != V3_OK ||
        view->attached(view.get(), reinterpret_cast<void*>(parent), V3_VIEW_PLATFORM_TYPE_X11) != V3_OK) {
        return {};
    }
    return view;
}

std::string LoadedVst3Instance::save_state() const {
    Vst3HostStream stream;
    EXPECT_EQ(component->get_state(component.get(), stream.stream()), V3_OK);
    return stream.bytes;
}

bool LoadedVst3Instance::load_state(const std::string& bytes) const {
    Vst3HostStream stream(bytes, 4096);
    return component->set_state(component.get(), stream.stream()) == V3_OK;
}

}  // namespace varek::test
