#pragma once
// A VST3 host for tests, written against the same travesty ABI headers as
// the plug-in: a module loader (dlopen with RTLD_NOW, ModuleEntry and
// ModuleExit), counted interface references, and the host's side of a
// process call: event lists in both directions, parameter change queues,
// memory streams for state, a component handler that records edits, and
// audio buses. Everything is plain data a test can inspect.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/events.h"
#include "travesty/factory.h"
#include "travesty/unit.h"

namespace varek::test {

// A reference a host holds on a plug-in interface; released when it goes.
template <class T>
class Vst3Ref {
public:
    Vst3Ref() = default;
    // Takes over one reference (as createInstance and queryInterface give).
    explicit Vst3Ref(T** ptr) : ptr_(ptr) {}
    Vst3Ref(Vst3Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    Vst3Ref& operator=(Vst3Ref&& other) noexcept {
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ~Vst3Ref() { reset(); }

    T** get() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // The interface's own functions.
    T* operator->() const { return v3_cpp_obj(ptr_); }
    // The release's answer (the count left), or nothing without a pointer.
    std::optional<std::uint32_t> reset() {
        if (ptr_ == nullptr) return std::nullopt;
        const std::uint32_t left = v3_cpp_obj_unref(ptr_);
        ptr_ = nullptr;
        return left;
    }
    std::uint32_t add_ref() const { return v3_cpp_obj_ref(ptr_); }

    // Another interface of the same object, or an empty reference.
    template <class U>
    Vst3Ref<U> query(const v3_tuid iid) const {
        U** other = nullptr;
        if (v3_cpp_obj_query_interface(ptr_, iid, &other) != V3_OK) return {};
        return Vst3Ref<U>(other);
    }

private:
    T** ptr_ = nullptr;
};

// A plug-in module loaded as a host loads it.
class Vst3Module {
public:
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    bool entry_result() const { return entry_result_; }
    // A new factory from GetPluginFactory (the caller's reference).
    Vst3Ref<v3_plugin_factory> factory() const;
    // The address of an exported symbol, or null.
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
    bool entry_result_ = false;
};

// Our side of an interface the plug-in calls: a table pointer first, then
// the way back. Host objects count references but are owned by the test.
template <class Owner>
struct Vst3HostView {
    const void* vtable;
    Owner* owner;
};

// An event list in either direction.
class Vst3HostEvents {
public:
    Vst3HostEvents();
    v3_event_list** list() { return reinterpret_cast<v3_event_list**>(&view_); }

    void note_on(std::int32_t offset, std::int16_t pitch, float velocity, std::int16_t channel = 0);
    void note_off(std::int32_t offset, std::int16_t pitch, std::int16_t channel = 0);
    std::vector<v3_event> events;
    // Refuse every add_event (a host whose list is full).
    bool refuse = false;

private:
    Vst3HostView<Vst3HostEvents> view_;
};

// The host's parameter changes for one block: one queue per parameter.
class Vst3HostParamChanges {
public:
    Vst3HostParamChanges();
    v3_param_changes** changes() { return reinterpret_cast<v3_param_changes**>(&view_); }

    // Appends a point to the queue of `id` (made on first use).
    void add(v3_param_id id, std::int32_t offset, double value);
    void clear() { queues_.clear(); }

    struct Queue {
        Vst3HostView<Queue> view;
        v3_param_id id;
        std::vector<std::pair<std::int32_t, double>> points;
    };
    std::deque<Queue>& queues() { return queues_; }

private:
    Vst3HostView<Vst3HostParamChanges> view_;
    std::deque<Queue> queues_;
};

// A host's stream: writes append to `bytes`; reads hand out at most `chunk`
// bytes at a time.
class Vst3HostStream {
public:
    explicit Vst3HostStream(std::string bytes = {}, std::int32_t chunk = 1000);
    v3_bstream** stream() { return reinterpret_cast<v3_bstream**>(&view_); }
    std::string bytes;
    // Some hosts answer a read that reaches the end with kResultFalse,
    // bytes and all.
    bool false_at_end = false;
    // A failing host: reads and writes fail once this many bytes went through.
    std::size_t fail_after = SIZE_MAX;
    // Reads hand out this many spaces after `bytes` (a state without end).
    std::uint64_t endless = 0;
    v3_result read(void* buffer, std::int32_t size, std::int32_t* done);
    v3_result write(const void* buffer, std::int32_t size, std::int32_t* done);

private:
    Vst3HostView<Vst3HostStream> view_;
    std::int32_t chunk_;
    std::size_t read_ = 0;
};

// The host's component handler: records every call.
class Vst3HostHandler {
public:
    Vst3HostHandler();
    v3_component_handler** handler() { return reinterpret_cast<v3_component_handler**>(&view_); }

    struct Edit {
        char kind;  // 'b' begin, 'p' perform, 'e' end
        v3_param_id id;
        double value;
    };
    std::vector<Edit> edits;
    std::vector<std::int32_t> restarts;
    std::int32_t refs = 0;
    // Runs inside each edit call, after it is recorded: what a host does in
    // answer to the plug-in's gesture, before it returns.
    std::function<void(const Edit&)> on_edit;

    void record(const Edit& edit) {
        edits.push_back(edit);
        if (on_edit) on_edit(edit);
    }

private:
    Vst3HostView<Vst3HostHandler> view_;
};

// Stereo float buses for `inputs` input and `outputs` output buses.
class Vst3HostAudio {
public:
    Vst3HostAudio(std::uint32_t inputs, std::uint32_t outputs, std::uint32_t max_frames);

    // A process record for `frames` samples; outputs start filled with NaN so
    // that an unwritten sample shows.
    v3_process_data process(std::int32_t frames, v3_process_context* context, v3_param_changes** params,
                            v3_event_list** in, v3_event_list** out);
    const float* output(std::uint32_t bus, std::uint32_t channel) const;

private:
    struct Bus {
        std::vector<float> left, right;
        std::array<float*, 2> pointers{};
    };
    std::vector<Bus> inputs_, outputs_;
    std::vector<v3_audio_bus_buffers> input_buffers_, output_buffers_;
};

// A process context: playing (or not) at `tempo` at `samples`, with the
// musical position `quarters` when given.
v3_process_context vst3_context(bool playing, double tempo, std::int64_t samples, double sample_rate,
                                std::optional<double> quarters = std::nullopt);

// A process setup for 32-bit processing.
v3_process_setup vst3_setup(double sample_rate, std::int32_t max_block, std::int32_t mode = V3_REALTIME);

// UTF-16 field -> std::string (ASCII test texts).
std::string vst3_ascii(const std::int16_t* text);
// std::string -> UTF-16 (ASCII test texts), terminated.
std::vector<std::int16_t> vst3_utf16(const std::string& text);

}  // namespace varek::test
