/*
 * Provides the host objects a VST3 test needs: a module loaded with dlopen together with its
 * factory, plus an event list, parameter changes, a byte stream, a component handler and audio
 * buffers. The plug-in calls these objects through static tables. Each object holds a view made of
 * its table and its owner, and each table entry uses owner_of to get back to the test object.
 * Tests fill the public fields (events, points, bytes, failure settings) before handing a view
 * over, and they read afterwards what the plug-in left there.
 */
#include "vst3_test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace varek::test {

namespace {

template <class Owner>
Owner& owner_of(void* self) {
    // `self` is the view the plug-in was given; its owner field leads back to the test object.
    return *static_cast<Vst3HostView<Owner>*>(self)->owner;
}

// Host objects answer FUnknown and their own interface, and count
// references without freeing anything (the test owns them).
v3_result answer_query(void* self, const v3_tuid iid, void** obj, const v3_tuid own) {
    // Both FUnknown and the object's own interface give back the same view, so no other interface
    // is reachable from these objects.
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, own)) {
        *obj = self;
        return V3_OK;
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

// Always 1, whatever the calls: a plug-in releasing these objects can never free them.
std::uint32_t host_ref(void*) {
    return 1;
}
std::uint32_t host_unref(void*) {
    return 1;
}

}  // namespace

// ---- module ----

Vst3Module::Vst3Module(const std::string& path) {
    // RTLD_NOW resolves every symbol at load, so a missing one fails here with dlerror's text;
    // RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        // dlerror may return null; the fallback still leaves a message in error_.
        error_ = reason != nullptr ? reason : "dlopen failed";
        return;
    }
    using Entry = bool (*)(void*);
    auto entry = reinterpret_cast<Entry>(symbol("ModuleEntry"));
    // A module without ModuleEntry counts as a failed entry, but its handle stays open and is
    // closed by the destructor.
    entry_result_ = entry != nullptr && entry(handle_);
}

Vst3Module::~Vst3Module() {
    // A module that failed to load has nothing to exit or close.
    if (handle_ == nullptr) return;
    using Exit = bool (*)();
    // ModuleExit runs before dlclose, while the module's code is still mapped.
    if (auto exit = reinterpret_cast<Exit>(symbol("ModuleExit"))) exit();
    dlclose(handle_);
}

void* Vst3Module::symbol(const char* name) const {
    // Null when the module failed to load or does not export `name`.
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

Vst3Ref<v3_plugin_factory> Vst3Module::factory() const {
    using GetFactory = v3_plugin_factory** (*)();
    auto get = reinterpret_cast<GetFactory>(symbol("GetPluginFactory"));
    // An empty reference when the module exports no GetPluginFactory.
    return Vst3Ref<v3_plugin_factory>(get != nullptr ? get() : nullptr);
}

// ---- event list ----

namespace {

const v3_event_list_cpp EVENTS_VTABLE = {
    {
        [](void* self, const v3_tuid iid, void** obj) {
            return answer_query(self, iid, obj, v3_event_list_iid);
        },
        host_ref,
        host_unref,
    },
    {
        [](void* self) { return std::uint32_t(owner_of<Vst3HostEvents>(self).events.size()); },
        [](void* self, std::int32_t index, v3_event* event) {
            auto& events = owner_of<Vst3HostEvents>(self).events;
            // A null target or an out-of-range index answers V3_INVALID_ARG and copies nothing.
            if (event == nullptr || index < 0 || std::size_t(index) >= events.size())
                return v3_result(V3_INVALID_ARG);
            *event = events[std::size_t(index)];
            return v3_result(V3_OK);
        },
        [](void* self, v3_event* event) {
            auto& list = owner_of<Vst3HostEvents>(self);
            // With `refuse` set, events the plug-in adds are rejected with V3_FALSE and not kept.
            if (event == nullptr || list.refuse) return v3_result(V3_FALSE);
            list.events.push_back(*event);
            return v3_result(V3_OK);
        },
    },
};

}  // namespace

// The view stores `this`, so the list must stay in place while the plug-in holds it.
Vst3HostEvents::Vst3HostEvents() : view_{&EVENTS_VTABLE, this} {}

void Vst3HostEvents::note_on(std::int32_t offset, std::int16_t pitch, float velocity, std::int16_t channel) {
    v3_event event{};
    event.sample_offset = offset;
    event.type = V3_EVENT_NOTE_ON;
    // In VST3's NoteOnEvent order: channel, pitch, tuning 0, velocity, length 0, note id -1.
    event.note_on = {channel, pitch, 0.f, velocity, 0, -1};
    events.push_back(event);
}

void Vst3HostEvents::note_off(std::int32_t offset, std::int16_t pitch, std::int16_t channel) {
    v3_event event{};
    event.sample_offset = offset;
    event.type = V3_EVENT_NOTE_OFF;
    // In VST3's NoteOffEvent order: channel, pitch, velocity 0, note id -1, tuning 0.
    event.note_off = {channel, pitch, 0.f, -1, 0.f};
    events.push_back(event);
}

// ---- parameter changes ----

namespace {

using Queue = Vst3HostParamChanges::Queue;

const v3_param_value_queue_cpp QUEUE_VTABLE = {
    {
        [](void* self, const v3_tuid iid, void** obj) {
            return answer_query(self, iid, obj, v3_param_value_queue_iid);
        },
        host_ref,
        host_unref,
    },
    {
        [](void* self) { return owner_of<Queue>(self).id; },
        [](void* self) { return std::int32_t(owner_of<Queue>(self).points.size()); },
        [](void* self, std::int32_t index, std::int32_t* offset, double* value) {
            auto& points = owner_of<Queue>(self).points;
            // Out-of-range point indices give V3_INVALID_ARG and leave offset and value untouched.
            if (index < 0 || std::size_t(index) >= points.size()) return v3_result(V3_INVALID_ARG);
            *offset = points[std::size_t(index)].first;
            *value = points[std::size_t(index)].second;
            return v3_result(V3_OK);
        },
        [](void*, std::int32_t, double, std::int32_t*) { return v3_result(V3_FALSE); },
    },
};

// These changes can only be read: adding a queue returns null, and a queue refuses added points
// with V3_FALSE.
const v3_param_changes_cpp CHANGES_VTABLE = {
    {
        [](void* self, const v3_tuid iid, void** obj) {
            return answer_query(self, iid, obj, v3_param_changes_iid);
        },
        host_ref,
        host_unref,
    },
    {
        [](void* self) { return std::int32_t(owner_of<Vst3HostParamChanges>(self).queues().size()); },
        [](void* self, std::int32_t index) -> v3_param_value_queue** {
            auto& queues = owner_of<Vst3HostParamChanges>(self).queues();
            // An out-of-range queue index returns null instead of a queue.
            if (index < 0 || std::size_t(index) >= queues.size()) return nullptr;
            // The queue's own view is handed out, so its table finds the Queue through view.owner.
            return reinterpret_cast<v3_param_value_queue**>(&queues[std::size_t(index)].view);
        },
        [](void*, v3_param_id*, std::int32_t*) -> v3_param_value_queue** { return nullptr; },
    },
};

}  // namespace

Vst3HostParamChanges::Vst3HostParamChanges() : view_{&CHANGES_VTABLE, this} {}

void Vst3HostParamChanges::add(v3_param_id id, std::int32_t offset, double value) {
    // All points for one parameter share one queue, found by id; a new id appends a queue at the
    // end.
    auto it = std::find_if(queues_.begin(), queues_.end(), [&](const Queue& q) { return q.id == id; });
    if (it == queues_.end()) {
        queues_.push_back({{&QUEUE_VTABLE, nullptr}, id, {}});
        it = queues_.end() - 1;
        // The owner is set only after the push, because the value pushed was a temporary and only
        // the element in the vector has its final address.
        it->view.owner = &*it;
    }
    // Points keep the order they were added in; e.g. add(3, 0, 0.2) then add(3, 64, 0.8) give one
    // queue for id 3 with the points (0, 0.2) and (64, 0.8).
    it->points.emplace_back(offset, value);
}

// ---- stream ----

namespace {

// A table type holding the FUnknown entries followed by the IBStream entries.
struct StreamVtable : v3_funknown {
    v3_bstream stream;
};

// Seek and tell answer V3_NOT_IMPLEMENTED, so the plug-in can only read or write in sequence.
const StreamVtable STREAM_VTABLE = {
    {
        [](void* self, const v3_tuid iid, void** obj) {
            return answer_query(self, iid, obj, v3_bstream_iid);
        },
        host_ref,
        host_unref,
    },
    {
        [](void* self, void* buffer, std::int32_t size, std::int32_t* done) {
            return owner_of<Vst3HostStream>(self).read(buffer, size, done);
        },
        [](void* self, void* buffer, std::int32_t size, std::int32_t* done) {
            return owner_of<Vst3HostStream>(self).write(buffer, size, done);
        },
        [](void*, std::int64_t, std::int32_t, std::int64_t*) { return v3_result(V3_NOT_IMPLEMENTED); },
        [](void*, std::int64_t*) { return v3_result(V3_NOT_IMPLEMENTED); },
    },
};

}  // namespace

// `chunk` caps the bytes moved per call, so the plug-in sees short reads and writes whenever it
// asks for more.
Vst3HostStream::Vst3HostStream(std::string initial, std::int32_t chunk)
    : bytes(std::move(initial)), view_{&STREAM_VTABLE, this}, chunk_(chunk) {}

v3_result Vst3HostStream::read(void* buffer, std::int32_t size, std::int32_t* done) {
    // A negative size or a null buffer is refused before any state changes.
    if (size < 0 || buffer == nullptr) return V3_INVALID_ARG;
    // Reads fail once fail_after bytes have been read; e.g. fail_after 10 with chunk 4 gives reads
    // of 4, 4 and 4, then an error.
    if (read_ >= fail_after) return V3_INTERNAL_ERR;
    // Past the stored bytes, `endless` more spaces are served, chunked like the real bytes and
    // counting down to zero, which makes the stream longer than its bytes.
    if (read_ >= bytes.size() && endless > 0) {
        const auto n =
            std::size_t(std::min<std::uint64_t>({std::uint64_t(size), std::uint64_t(chunk_), endless}));
        std::memset(buffer, ' ', n);
        endless -= n;
        if (done != nullptr) *done = std::int32_t(n);
        return V3_OK;
    }
    // At the end n is zero, so the call reports done 0 and still succeeds unless false_at_end is
    // set.
    const std::size_t n = std::min({std::size_t(size), std::size_t(chunk_), bytes.size() - read_});
    std::memcpy(buffer, bytes.data() + read_, n);
    read_ += n;
    if (done != nullptr) *done = std::int32_t(n);
    // V3_FALSE is returned only when false_at_end is set and this read reached the last byte but
    // came back short; e.g. 10 bytes, chunk 16, size 16: the first read gives 10 bytes and
    // V3_FALSE.
    return false_at_end && read_ == bytes.size() && n < std::size_t(size) ? V3_FALSE : V3_OK;
}

v3_result Vst3HostStream::write(const void* buffer, std::int32_t size, std::int32_t* done) {
    if (size < 0 || buffer == nullptr) return V3_INVALID_ARG;
    // Writes fail once the stream holds fail_after bytes, counting any initial bytes.
    if (bytes.size() >= fail_after) return V3_INTERNAL_ERR;
    // A write is cut to chunk bytes and reports in `done` how many it took; the caller must send
    // the rest again.
    const auto n = std::min(std::size_t(size), std::size_t(chunk_));
    bytes.append(static_cast<const char*>(buffer), n);
    if (done != nullptr) *done = std::int32_t(n);
    return V3_OK;
}

// ---- component handler ----

namespace {

struct HandlerVtable : v3_funknown {
    v3_component_handler handler;
};

// Unlike the other host objects, the handler really counts references in `refs`.
const HandlerVtable HANDLER_VTABLE = {
    {
        [](void* self, const v3_tuid iid, void** obj) {
            return answer_query(self, iid, obj, v3_component_handler_iid);
        },
        [](void* self) { return std::uint32_t(++owner_of<Vst3HostHandler>(self).refs); },
        [](void* self) { return std::uint32_t(--owner_of<Vst3HostHandler>(self).refs); },
    },
    {
        [](void* self, v3_param_id id) {
            // Begin, perform and end edits go to record tagged 'b', 'p' and 'e' with the parameter
            // id; only perform carries a value.
            owner_of<Vst3HostHandler>(self).record({'b', id, 0.0});
            return v3_result(V3_OK);
        },
        [](void* self, v3_param_id id, double value) {
            owner_of<Vst3HostHandler>(self).record({'p', id, value});
            return v3_result(V3_OK);
        },
        [](void* self, v3_param_id id) {
            owner_of<Vst3HostHandler>(self).record({'e', id, 0.0});
            return v3_result(V3_OK);
        },
        [](void* self, std::int32_t flags) {
            // Restart flags are kept as given, one entry per call.
            owner_of<Vst3HostHandler>(self).restarts.push_back(flags);
            return v3_result(V3_OK);
        },
    },
};

}  // namespace

// The view stores `this`, so the handler must stay in place while the plug-in holds it.
Vst3HostHandler::Vst3HostHandler() : view_{&HANDLER_VTABLE, this} {}

// ---- audio ----

Vst3HostAudio::Vst3HostAudio(std::uint32_t inputs, std::uint32_t outputs, std::uint32_t max_frames)
    : inputs_(inputs), outputs_(outputs) {
    // Each bus is stereo, with two zeroed channels of max_frames samples; the buffer entries point
    // into these vectors, so the buses must not be resized afterwards.
    auto prepare = [&](std::vector<Bus>& buses, std::vector<v3_audio_bus_buffers>& buffers) {
        for (auto& bus : buses) {
            bus.left.assign(max_frames, 0.f);
            bus.right.assign(max_frames, 0.f);
            // pointers keeps both channel addresses in one array that channel_buffers_32 can point
            // at.
            bus.pointers = {bus.left.data(), bus.right.data()};
            v3_audio_bus_buffers buffer{};
            buffer.num_channels = 2;
            buffer.channel_buffers_32 = bus.pointers.data();
            buffers.push_back(buffer);
        }
    };
    prepare(inputs_, input_buffers_);
    prepare(outputs_, output_buffers_);
}

v3_process_data Vst3HostAudio::process(std::int32_t frames, v3_process_context* context,
                                       v3_param_changes** params, v3_event_list** in, v3_event_list** out) {
    for (auto& bus : outputs_) {
        // Outputs are filled with NaN before each block, so any sample the plug-in leaves
        // unwritten shows up in the test.
        std::fill(bus.left.begin(), bus.left.end(), std::numeric_limits<float>::quiet_NaN());
        std::fill(bus.right.begin(), bus.right.end(), std::numeric_limits<float>::quiet_NaN());
    }
    // All 64 silence flags start set, so whatever the plug-in clears or leaves is visible
    // afterwards.
    for (auto& buffer : output_buffers_) buffer.channel_silence_bitset = ~std::uint64_t(0);
    v3_process_data data{};
    // The mode is always realtime with 32-bit samples, whatever setup the plug-in was given.
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = frames;
    data.num_input_buses = std::int32_t(input_buffers_.size());
    data.num_output_buses = std::int32_t(output_buffers_.size());
    // No buses means null pointers rather than pointers into empty vectors.
    data.inputs = input_buffers_.empty() ? nullptr : input_buffers_.data();
    data.outputs = output_buffers_.empty() ? nullptr : output_buffers_.data();
    data.input_params = params;
    data.input_events = in;
    data.output_events = out;
    data.ctx = context;
    return data;
}

const float* Vst3HostAudio::output(std::uint32_t bus, std::uint32_t channel) const {
    // Channel 0 is the left channel; any other channel number reads the right one.
    return channel == 0 ? outputs_[bus].left.data() : outputs_[bus].right.data();
}

// ---- records and texts ----

v3_process_context vst3_context(bool playing, double tempo, std::int64_t samples, double sample_rate,
                                std::optional<double> quarters) {
    v3_process_context context{};
    // Tempo is always flagged valid; playing adds the playing flag.
    context.state =
        std::uint32_t(V3_PROCESS_CTX_TEMPO_VALID) | (playing ? std::uint32_t(V3_PROCESS_CTX_PLAYING) : 0u);
    context.sample_rate = sample_rate;
    context.project_time_in_samples = samples;
    context.bpm = tempo;
    // Without quarters, that field stays zero and is not flagged valid, so the plug-in has only
    // the sample position.
    if (quarters) {
        context.state |= V3_PROCESS_CTX_PROJECT_TIME_VALID;
        context.project_time_quarters = *quarters;
    }
    return context;
}

v3_process_setup vst3_setup(double sample_rate, std::int32_t max_block, std::int32_t mode) {
    v3_process_setup setup{};
    setup.process_mode = mode;
    // The mode is passed through as given, while the sample size is always 32-bit.
    setup.symbolic_sample_size = V3_SAMPLE_32;
    setup.max_block_size = max_block;
    setup.sample_rate = sample_rate;
    return setup;
}

std::string vst3_ascii(const std::int16_t* text) {
    std::string out;
    // Each UTF-16 unit is cut to one char, so only ASCII reads back as written; e.g. the units K,
    // i, c, k, 0 give "Kick".
    for (; *text != 0; ++text) out += char(*text);
    return out;
}

std::vector<std::int16_t> vst3_utf16(const std::string& text) {
    // Each byte becomes one unit, so only ASCII text converts faithfully; the appended zero ends
    // the string as VST3 expects.
    std::vector<std::int16_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

}  // namespace varek::test
