// Hosts call whenever they like, in any order VST3 allows. Seeded random
// walks through the loaded bundle's factory: each builds an instance and
// makes the calls a host may make in the states where it may make them:
// bus arrangements and setup at odd rates and block sizes, activation,
// processing on and off, blocks of 0, 1, odd and the largest frame count
// with hostile events and parameter queues (pitches, channels and values out
// of range, not-a-number velocities, offsets past the block or before it, out
// of order), parameter flushes in blocks without audio, state through short,
// failing, cut and garbage streams, the controller's state and queries, the
// editor's view without a window that ever draws, terminate and release.
// Every block's output is finite, no call crashes or touches memory it
// should not (the sanitizer build), and every thread the instance started
// ends with it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "framework/plugin_state.h"
#include "framework/vst3/vst3_abi.h"
#include "loaded_vst3.h"
#include "support/call_walk.h"
#include "support/gui_run_loop.h"
#include "support/threads.h"
#include "support/vst3_gui_host.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"
#include "travesty/view.h"

namespace varek::test::vst3_call_order {
namespace {

// Appends the parts to `text`.
void append(std::string& text, std::initializer_list<std::string> parts) {
    for (const std::string& part : parts) text += part;
}

// Not-a-number and infinity go wherever a host should send finite numbers: tempos, positions,
// rates, parameter values and the output fill.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Buses as the instance declares them now, each channel exactly
// `max_frames` long (a write past a block's end is the sanitizer's to see).
class BusBuffers {
public:
    // Called after each successful activation, since setBusArrangements may have changed the buses
    // the component reports.
    void build(const Vst3Ref<v3_component>& component, std::uint32_t max_frames) {
        build_side(component, V3_INPUT, max_frames, inputs_);
        build_side(component, V3_OUTPUT, max_frames, outputs_);
    }
    // Fills every output sample with NaN first, so a channel the plug-in leaves unwritten shows up
    // in first_non_finite. The record vectors are members because the returned data points into
    // them and must stay valid until process returns. With with_buffers false the bus counts stay
    // zero and the pointers null, as in a parameter flush.
    v3_process_data process(std::int32_t frames, bool with_buffers) {
        for (Bus& bus : outputs_)
            for (auto& channel : bus.channels) std::fill(channel.begin(), channel.end(), float(NaN));
        in_records_ = records(inputs_);
        out_records_ = records(outputs_);
        v3_process_data data{};
        data.process_mode = V3_REALTIME;
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = frames;
        if (with_buffers) {
            data.num_input_buses = std::int32_t(in_records_.size());
            data.num_output_buses = std::int32_t(out_records_.size());
            // An empty side is passed as null rather than as an empty vector's data pointer.
            data.inputs = in_records_.empty() ? nullptr : in_records_.data();
            data.outputs = out_records_.empty() ? nullptr : out_records_.data();
        }
        return data;
    }
    // Looks only at the first frames samples of each output channel, the part the block was asked
    // to fill, and describes the first bad sample with its bus, channel and frame, or returns an
    // empty string when all are finite.
    std::string first_non_finite(std::int32_t frames) const {
        for (std::size_t b = 0; b < outputs_.size(); ++b)
            for (std::size_t c = 0; c < outputs_[b].channels.size(); ++c)
                for (std::int32_t i = 0; i < frames; ++i)
                    if (!std::isfinite(outputs_[b].channels[c][std::size_t(i)]))
                        return "bus " + std::to_string(b) + " channel " + std::to_string(c) + " frame " +
                               std::to_string(i) + ": " +
                               std::to_string(outputs_[b].channels[c][std::size_t(i)]);
        return {};
    }

private:
    // channels owns each channel's samples; pointers holds their addresses as the array that
    // channel_buffers_32 takes.
    struct Bus {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };
    static void build_side(const Vst3Ref<v3_component>& component, std::int32_t direction,
                           std::uint32_t max_frames, std::vector<Bus>& side) {
        // Clearing first means each Bus after the resize starts with an empty pointers list, so
        // push_back records exactly one pointer per channel.
        side.clear();
        // A negative count becomes no buses through std::max, and the loop then runs no times; a
        // bus whose info is refused gets no channels.
        const std::int32_t count = component->get_bus_count(component.get(), V3_AUDIO, direction);
        side.resize(std::size_t(std::max(count, 0)));
        for (std::int32_t i = 0; i < count; ++i) {
            v3_bus_info info{};
            const std::int32_t channels =
                component->get_bus_info(component.get(), V3_AUDIO, direction, i, &info) == V3_OK
                    ? info.channel_count
                    : 0;
            Bus& bus = side[std::size_t(i)];
            bus.channels.assign(std::size_t(channels),
                                std::vector<float>(std::max<std::uint32_t>(max_frames, 1)));
            for (auto& channel : bus.channels) bus.pointers.push_back(channel.data());
        }
    }
    // Builds one record per bus pointing into that bus's pointers array, null for a bus with no
    // channels; the records stay valid only while the Bus vectors are not resized.
    static std::vector<v3_audio_bus_buffers> records(std::vector<Bus>& side) {
        std::vector<v3_audio_bus_buffers> out;
        for (Bus& bus : side) {
            v3_audio_bus_buffers buffers{};
            buffers.num_channels = std::int32_t(bus.pointers.size());
            buffers.channel_buffers_32 = bus.pointers.empty() ? nullptr : bus.pointers.data();
            out.push_back(buffers);
        }
        return out;
    }
    // inputs_ and outputs_ own the sample storage; in_records_ and out_records_ are the arrays a
    // block's process data points into.
    std::vector<Bus> inputs_, outputs_;
    std::vector<v3_audio_bus_buffers> in_records_, out_records_;
};

// A process context with any flags, tempo and positions.
v3_process_context hostile_context(SeededRandom& rng, double rate) {
    // One of nine tempos, including zero, negative, huge and non-finite ones; the position passed
    // is random up to 2^30 with chance 0.8, otherwise -4800.
    const double tempos[] = {120.0, 60.0, 300.0, 1.0, 0.0, -10.0, 1e9, NaN, INF};
    v3_process_context context = vst3_context(rng.chance(0.6), tempos[rng.uniform_int(0, 8)],
                                              rng.chance(0.8) ? rng.uniform_int(0, 1 << 30) : -4800, rate);
    // Random bits, so any mix of defined and undefined state flags may be set.
    context.state = std::uint32_t(rng.engine()());
    const double quarters[] = {0.0, 3.25, -1.0, 1e12, NaN, INF};
    context.project_time_quarters = quarters[rng.uniform_int(0, 5)];
    context.bar_position_quarters = quarters[rng.uniform_int(0, 5)];
    // Most blocks get the rate the walk set up; the rest get one of the hostile quarter values in
    // its place.
    context.sample_rate = rng.chance(0.8) ? rate : quarters[rng.uniform_int(0, 5)];
    // Both time signature parts run from -1 to 17, so zero and negative denominators occur.
    context.time_sig_numerator = rng.uniform_int(-1, 17);
    context.time_sig_denom = rng.uniform_int(-1, 17);
    // One context in ten carries the smallest int64, which overflows if negated or decremented.
    if (rng.chance(0.1)) context.project_time_in_samples = std::numeric_limits<std::int64_t>::min();
    return context;
}

// Events and parameter queues a host may send, and some it should not.
std::string hostile_events(SeededRandom& rng, const std::vector<v3_param_id>& ids, std::int32_t frames,
                           Vst3HostEvents& events, Vst3HostParamChanges& changes) {
    // Fills events and changes in place and returns a short text of what it added, kind and offset
    // per event and id and point count per queue, for the failure trace.
    std::string text;
    // Offsets fall inside the block; one in five moves to the last frame and three in a hundred
    // move before the start or to the end or past it. A block of 0 frames gives 0 unless moved
    // out.
    auto offset = [&] {
        std::int32_t at = frames > 0 ? rng.uniform_int(0, frames - 1) : 0;
        if (rng.chance(0.2) && frames > 0) at = frames - 1;
        if (rng.chance(0.03))
            at = rng.chance(0.5) ? -rng.uniform_int(1, 1000) : frames + rng.uniform_int(0, 1000);
        return at;
    };
    // Pitches and channels mix in-range values with ones just outside the range and far outside
    // it.
    const std::int16_t pitches[] = {-1, 0, 35, 36, 37, 40, 43, 44, 60, 127, 128, 32767};
    const std::int16_t channels[] = {-1, 0, 9, 15, 16, 300};
    // Up to ten events; kinds 0 and 1 both give note-ons, so those come about twice as often as
    // each other kind.
    for (int n = rng.uniform_int(0, 10); n > 0; --n) {
        v3_event event{};
        event.sample_offset = offset();
        // Bus indexes -1 and 1 are tried along with 0.
        event.bus_index = rng.uniform_int(-1, 1);
        const int kind = rng.uniform_int(0, 5);
        append(text, {" e", std::to_string(kind), "@", std::to_string(event.sample_offset)});
        const auto velocity = float(hostile_value(rng));
        switch (kind) {
            case 0:
            case 1:
                event.type = V3_EVENT_NOTE_ON;
                event.note_on = {
                    channels[rng.uniform_int(0, 5)], pitches[rng.uniform_int(0, 11)], 0.f, velocity, 0, -1};
                break;
            case 2:
                event.type = V3_EVENT_NOTE_OFF;
                event.note_off = {channels[rng.uniform_int(0, 5)], pitches[rng.uniform_int(0, 11)], velocity,
                                  -1, 0.f};
                break;
            case 3:
                event.type = V3_EVENT_POLY_PRESSURE;
                event.poly_pressure = {channels[rng.uniform_int(0, 5)], pitches[rng.uniform_int(0, 11)],
                                       velocity, -1};
                break;
            case 4:
                event.type = V3_EVENT_NOTE_EXP_VALUE;
                event.note_exp_value = {std::uint32_t(rng.uniform_int(0, 10)), -1, hostile_value(rng)};
                break;
            default:
                // The last kind is either a data event with a null, empty payload or the type
                // value 999.
                event.type = std::uint16_t(rng.chance(0.5) ? V3_EVENT_DATA : 999);
                event.data = {0, 0, nullptr};
                break;
        }
        events.events.push_back(event);
    }
    // About 15 percent of event lists are reversed, so offsets arrive out of order.
    if (rng.chance(0.15)) std::reverse(events.events.begin(), events.events.end());
    for (int n = rng.uniform_int(0, 8); n > 0; --n) {
        // One of ours, a hidden MIDI controller's, or one nobody declared.
        v3_param_id id = ids.empty() ? 0 : ids[std::size_t(rng.uniform_int(0, int(ids.size()) - 1))];
        if (rng.chance(0.1)) id = v3_param_id(rng.engine()());
        const int points = rng.uniform_int(0, 4);
        append(text, {" p", std::to_string(id), "x", std::to_string(points)});
        std::vector<std::int32_t> at;
        for (int p = 0; p < points; ++p) at.push_back(offset());
        // Points are sorted by offset except in about 15 percent of queues, which keep the order
        // they were drawn in.
        if (!rng.chance(0.15)) std::sort(at.begin(), at.end());
        for (const std::int32_t point : at) changes.add(id, point, hostile_value(rng));
    }
    return text;
}

// One instance driven at random, all calls on this one thread.
class Vst3Walk {
public:
    // Creates one component from the loaded module's factory and queries the controller and
    // processor from it; if creation fails it reports a failure and leaves component_ null, so
    // initialize and the destructor do nothing.
    Vst3Walk(std::uint64_t seed, X11HostWindow* window) : rng_(seed), trace_(seed), window_(window) {
        auto factory = vst3_module().factory();
        void* obj = nullptr;
        if (!factory ||
            factory->create_instance(factory.get(), varek_class_id(), v3_component_iid, &obj) != V3_OK) {
            fail("no instance");
            return;
        }
        component_ = Vst3Ref<v3_component>(static_cast<v3_component**>(obj));
        controller_ = component_.query<v3_edit_controller>(v3_edit_controller_iid);
        processor_ = component_.query<v3_audio_processor>(v3_audio_processor_iid);
    }
    // Unwinds whatever state the walk reached in host order: view removed and released, processing
    // off, deactivation, terminate if initialised, then release of every reference.
    ~Vst3Walk() {
        if (!component_) return;
        release_view();
        if (processing_) call("setProcessing 0", [&] { processor_->set_processing(processor_.get(), 0); });
        if (active_) call("setActive 0", [&] { component_->set_active(component_.get(), 0); });
        if (initialized_) {
            // Hosts terminate the controller and the component in either order.
            const bool controller_first = rng_.chance(0.5);
            call("terminate", [&] {
                if (controller_first) v3_cpp_obj_terminate(controller_.get());
                v3_cpp_obj_terminate(component_.get());
                if (!controller_first) v3_cpp_obj_terminate(controller_.get());
            });
        }
        // The queried interfaces are reset before the component reference they were obtained from.
        call("release", [&] {
            processor_.reset();
            controller_.reset();
            component_.reset();
        });
    }
    Vst3Walk(const Vst3Walk&) = delete;
    Vst3Walk& operator=(const Vst3Walk&) = delete;

    bool failed() const { return failed_; }
    const WalkTrace& trace() const { return trace_; }
    bool opened_window() const { return opened_window_; }

    // A host (a scanner) may release what it never initialised.
    bool initialize() {
        // Three percent of walks never initialise, so their instance is only released.
        if (!component_ || rng_.chance(0.03)) return false;
        call("initialize", [&] {
            // Only the component's refusal counts as a failure; the controller's answer is
            // ignored.
            if (v3_cpp_obj_initialize(component_.get(), nullptr) != V3_OK) fail("initialize refused");
            v3_cpp_obj_initialize(controller_.get(), nullptr);
            // Seven walks in ten give the controller a component handler; the rest leave it unset.
            if (rng_.chance(0.7)) controller_->set_component_handler(controller_.get(), handler_.handler());
        });
        // Set even after a refusal, so the destructor still sends terminate.
        initialized_ = true;
        // Collects the declared parameter ids once; event queues and controller queries draw from
        // this list.
        for (std::int32_t i = 0, n = controller_->get_parameter_count(controller_.get()); i < n; ++i) {
            v3_param_info info{};
            if (controller_->get_parameter_info(controller_.get(), i, &info) == V3_OK)
                ids_.push_back(info.param_id);
        }
        // False when any failure was recorded, such as a refused initialize.
        return !failed_;
    }

    // Sixteen equally likely outcomes: 0 and 1 move through the lifecycle, 2 to 8 make one kind of
    // call each, and the seven remaining values play a block when processing and otherwise move
    // the lifecycle on, so most steps play audio once processing is on.
    void step() {
        switch (rng_.uniform_int(0, 15)) {
            case 0:
            case 1:
                // Not active: set up and activate; active but not processing: deactivate or start;
                // processing: stop.
                return active_ ? (processing_ ? stop() : deactivate_or_start()) : setup_and_activate();
            case 2:
                return flush();
            case 3:
                return query_controller();
            case 4:
                return get_state();
            case 5:
                return set_state();
            case 6:
                return query_buses();
            case 7:
                return view();
            case 8:
                return set_processing_again();
            default:
                if (processing_) return process();
                return active_ ? deactivate_or_start() : setup_and_activate();
        }
    }

private:
    // The call's name enters the trace before the call is made, so a failure found during or after
    // it lists it last.
    template <class F>
    void call(std::string what, F&& f) {
        trace_.add(std::move(what));
        f();
    }
    // Reports only a walk's first failure, with the full trace, and sets failed_, which stops the
    // driving loop.
    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        ADD_FAILURE() << what << "\n" << trace_.text();
    }

    // Zero to two input and zero to ten output arrangements, each mostly 3 and otherwise from a
    // set including 0 and all bits set. The answer is ignored; buffers follow what the component
    // reports at the next activation.
    void arrange() {
        const v3_speaker_arrangement choices[] = {0, 1, 3, 7, 0x3f, ~v3_speaker_arrangement(0)};
        std::vector<v3_speaker_arrangement> inputs(std::size_t(rng_.uniform_int(0, 2)));
        std::vector<v3_speaker_arrangement> outputs(std::size_t(rng_.uniform_int(0, 10)));
        for (auto& a : inputs) a = rng_.chance(0.7) ? 3 : choices[rng_.uniform_int(0, 5)];
        for (auto& a : outputs) a = rng_.chance(0.7) ? 3 : choices[rng_.uniform_int(0, 5)];
        call("setBusArrangements " + std::to_string(inputs.size()) + " " + std::to_string(outputs.size()),
             [&] {
                 processor_->set_bus_arrangements(
                     processor_.get(), inputs.empty() ? nullptr : inputs.data(), std::int32_t(inputs.size()),
                     outputs.empty() ? nullptr : outputs.data(), std::int32_t(outputs.size()));
             });
    }
    void setup_and_activate() {
        if (rng_.chance(0.3)) arrange();
        const double rates[] = {8000.0,   22050.0,  44100.0, 48000.0, 96000.0,
                                192000.0, 384000.0, 0.0,     -1.0,    NaN};
        const std::int32_t sizes[] = {1, 2, 17, 64, 333, 512, 4096, 8192, 0, -5};
        // Nine setups in ten pick among the first seven, positive rates; the rest may also get 0,
        // -1 or NaN. Sizes work alike: the first eight are positive, and 0 and -5 come only from
        // the remaining tenth.
        const double rate = rates[rng_.uniform_int(0, rng_.chance(0.9) ? 6 : 9)];
        const std::int32_t size = sizes[rng_.uniform_int(0, rng_.chance(0.9) ? 7 : 9)];
        const std::int32_t modes[] = {V3_REALTIME, V3_PREFETCH, V3_OFFLINE, 7};
        auto setup = vst3_setup(rate, size, modes[rng_.uniform_int(0, 3)]);
        // One setup in twenty asks for 64-bit samples, while process still sends 32-bit buffers.
        if (rng_.chance(0.05)) setup.symbolic_sample_size = V3_SAMPLE_64;
        v3_result answer = V3_FALSE;
        call("setupProcessing " + std::to_string(rate) + " " + std::to_string(size),
             [&] { answer = processor_->setup_processing(processor_.get(), &setup); });
        // Rate and block limit come only from an accepted setup with a positive size; a refused
        // one keeps the previous values, so buffers are never sized from it.
        if (answer == V3_OK && size > 0) {
            rate_ = rate;
            max_frames_ = size;
        }
        // Nine in ten go on to activate, and none before a setup was accepted, since max_frames_
        // starts at 0.
        if (!rng_.chance(0.9) || max_frames_ <= 0) return;
        call("setActive 1", [&] { answer = component_->set_active(component_.get(), 1); });
        active_ = answer == V3_OK;
        // Buffers are rebuilt at each activation from the buses the component reports then.
        if (active_) buffers_.build(component_, std::uint32_t(max_frames_));
    }
    // Four in ten calls deactivate; the rest start processing, and processing_ follows the
    // processor's answer.
    void deactivate_or_start() {
        if (rng_.chance(0.4)) {
            call("setActive 0", [&] { component_->set_active(component_.get(), 0); });
            active_ = false;
            return;
        }
        call("setProcessing 1",
             [&] { processing_ = processor_->set_processing(processor_.get(), 1) == V3_OK; });
    }
    void stop() {
        call("setProcessing 0", [&] { processor_->set_processing(processor_.get(), 0); });
        processing_ = false;
    }
    // Hosts repeat setProcessing, and some play blocks without it.
    void set_processing_again() {
        if (!active_) return;
        const bool on = rng_.chance(0.5);
        call(std::string("setProcessing again ") + (on ? "1" : "0"),
             [&] { processor_->set_processing(processor_.get(), on ? 1 : 0); });
        // processing_ follows the request rather than the answer, so blocks may follow a refused
        // setProcessing 1.
        processing_ = on;
    }

    // Plays one block of a frame count from host_block_frames and the accepted limit, with hostile
    // events in seven blocks of ten, a refusing output event list in one of ten, and the context
    // or the output event list null in one of ten each. A non-OK answer or any non-finite output
    // sample fails the walk.
    void process() {
        const std::int32_t frames = std::int32_t(host_block_frames(rng_, std::uint32_t(max_frames_)));
        Vst3HostEvents events, out;
        Vst3HostParamChanges changes;
        const std::string text = rng_.chance(0.7) ? hostile_events(rng_, ids_, frames, events, changes) : "";
        out.refuse = rng_.chance(0.1);
        v3_process_context context = hostile_context(rng_, rate_);
        auto data = buffers_.process(frames, true);
        data.input_events = events.list();
        data.input_params = changes.changes();
        data.output_events = rng_.chance(0.9) ? out.list() : nullptr;
        data.ctx = rng_.chance(0.9) ? &context : nullptr;
        v3_result answer = V3_FALSE;
        call("process " + std::to_string(frames) + text,
             [&] { answer = processor_->process(processor_.get(), &data); });
        if (answer != V3_OK) fail("the block failed");
        if (const std::string bad = buffers_.first_non_finite(frames); !bad.empty())
            fail("output not finite: " + bad);
    }
    // A block of no samples and no buffers, as hosts send parameters
    // outside playback; while inactive too.
    void flush() {
        // These must outlive the call, since the process data points into them and into buffers_'
        // records.
        Vst3HostEvents events;
        Vst3HostParamChanges changes;
        const std::string text = hostile_events(rng_, ids_, 0, events, changes);
        // Zero frames and no buffers; the answer is not checked, only that the call returns.
        // Events go along in three flushes of ten.
        auto data = buffers_.process(0, false);
        data.input_params = changes.changes();
        data.input_events = rng_.chance(0.3) ? events.list() : nullptr;
        call("process 0 without buffers" + text, [&] { processor_->process(processor_.get(), &data); });
    }

    // Known ids nine times in ten, otherwise a random one; one hostile value feeds most of the
    // queries below, whose answers are all ignored.
    void query_controller() {
        const v3_param_id id = ids_.empty() || rng_.chance(0.1)
                                   ? v3_param_id(rng_.engine()())
                                   : ids_[std::size_t(rng_.uniform_int(0, int(ids_.size()) - 1))];
        const double value = hostile_value(rng_);
        call("controller queries " + std::to_string(id) + " " + std::to_string(value), [&] {
            v3_param_info info{};
            // The index runs from -1 to two past the last, so both sides just outside the list are
            // asked for.
            controller_->get_parameter_info(controller_.get(), rng_.uniform_int(-1, int(ids_.size()) + 1),
                                            &info);
            v3_str_128 text{};
            controller_->get_parameter_string_for_value(controller_.get(), id, value, text);
            // Either the word nan or a UTF-8 é followed by a number too large for a double and a
            // percent sign.
            const auto typed = vst3_utf16(rng_.chance(0.5) ? "nan" : "\xc3\xa9 1e999 %");
            double normalized = 0.0;
            controller_->get_parameter_value_for_string(controller_.get(), id,
                                                        const_cast<std::int16_t*>(typed.data()), &normalized);
            controller_->normalised_parameter_to_plain(controller_.get(), id, value);
            controller_->plain_parameter_to_normalised(controller_.get(), id, value * 1000.0);
            controller_->get_parameter_normalised(controller_.get(), id);
            if (rng_.chance(0.3)) controller_->set_parameter_normalised(controller_.get(), id, value);
            // The MIDI mapping, note expression and unit interfaces are queried from the component
            // and called with out-of-range bus, channel and index values.
            auto mapping = component_.query<v3_midi_mapping>(v3_midi_mapping_iid);
            v3_param_id mapped = 0;
            mapping->get_midi_controller_assignment(mapping.get(), rng_.uniform_int(-1, 1),
                                                    std::int16_t(rng_.uniform_int(-1, 17)),
                                                    std::int16_t(rng_.uniform_int(-1, 200)), &mapped);
            auto expressions =
                component_.query<v3_note_expression_controller>(v3_note_expression_controller_iid);
            const std::int32_t bus = rng_.uniform_int(-1, 1);
            const auto channel = std::int16_t(rng_.uniform_int(-1, 16));
            v3_note_expression_type_info expression{};
            expressions->get_note_expression_info(expressions.get(), bus, channel, rng_.uniform_int(-1, 10),
                                                  &expression);
            expressions->get_note_expression_string_by_value(
                expressions.get(), bus, channel, std::uint32_t(rng_.uniform_int(0, 10)), value, text);
            auto units = component_.query<v3_unit_information>(v3_unit_information_iid);
            v3_unit_info unit{};
            units->get_unit_info(units.get(), rng_.uniform_int(-1, 200), &unit);
            units->select_unit(units.get(), rng_.uniform_int(-1, 200));
            std::int32_t unit_id = 0;
            units->get_unit_by_bus(units.get(), V3_AUDIO, V3_OUTPUT, rng_.uniform_int(-1, 12), 0, &unit_id);
        });
    }

    // Fetches the component's state the first time it is needed and keeps it; set_state builds its
    // whole, cut and slow streams from it. A refused getState fails the walk.
    std::string saved() {
        if (saved_.empty()) {
            Vst3HostStream stream;
            call("getState", [&] {
                if (component_->get_state(component_.get(), stream.stream()) != V3_OK)
                    fail("getState failed");
            });
            saved_ = stream.bytes;
        }
        return saved_;
    }
    void get_state() {
        // Seven times in ten the cache is refetched, so later setState calls use bytes from the
        // current parameters.
        if (rng_.chance(0.7)) {
            saved_.clear();
            saved();
            return;
        }
        // Otherwise the stream takes chunks of 1 or 1000 bytes and fails after 0 to 3000 bytes;
        // the answer is ignored.
        Vst3HostStream stream({}, rng_.chance(0.5) ? 1 : 1000);
        stream.fail_after = std::size_t(rng_.uniform_int(0, 3000));
        call("getState to a failing stream",
             [&] { component_->get_state(component_.get(), stream.stream()); });
    }
    // Eight outcomes, with 6 and 7 both falling to the default, so the whole state is twice as
    // likely as each other shape.
    void set_state() {
        const std::string whole = saved();
        std::string bytes;
        std::int32_t chunk = 4096;
        std::size_t fail_after = SIZE_MAX;
        std::uint64_t endless = 0;
        std::string what;
        switch (rng_.uniform_int(0, 7)) {
            case 0:
                what = "empty";
                break;
            case 1:
                what = "cut";
                // A prefix from 0 bytes up to the full length, so the empty and whole cases can
                // occur here too.
                bytes = whole.substr(0, std::size_t(rng_.uniform_int(0, int(whole.size()))));
                break;
            case 2:
                what = "garbage";
                bytes.resize(std::size_t(rng_.uniform_int(1, 5000)));
                for (char& c : bytes) c = char(rng_.uniform_int(0, 255));
                break;
            case 3:
                what = "one byte a read";
                bytes = whole;
                chunk = 1;
                break;
            case 4:
                what = "failing halfway";
                bytes = whole;
                // Fails halfway through: a 100-byte state stops after 50.
                fail_after = whole.size() / 2;
                break;
            case 5:
                what = "endless";
                // No bytes, endless set to 1 MiB or, one time in twenty, to one byte more than
                // MAX_STATE_BYTES, read in 1 MiB chunks.
                endless = rng_.chance(0.05) ? MAX_STATE_BYTES + 1 : 1u << 20;
                chunk = 1 << 20;
                break;
            default:
                what = "whole";
                bytes = whole;
                break;
        }
        Vst3HostStream stream(bytes, chunk);
        stream.fail_after = fail_after;
        stream.endless = endless;
        stream.false_at_end = rng_.chance(0.3);
        // The host hands the same bytes to the controller after the component.
        const bool controller_too = rng_.chance(0.5);
        call("setState " + what + (controller_too ? " and setComponentState" : ""), [&] {
            component_->set_state(component_.get(), stream.stream());
            if (!controller_too) return;
            // A fresh stream over the same bytes, since the first one has already been read.
            Vst3HostStream again(bytes, chunk);
            controller_->set_component_state(controller_.get(), again.stream());
            // The controller's own state is written to one stream and that same stream is handed
            // back to set_state.
            Vst3HostStream own;
            controller_->get_state(controller_.get(), own.stream());
            controller_->set_state(controller_.get(), own.stream());
        });
    }

    // Pairs audio, event and the value 7 as types with input, output and the value 5 as
    // directions; answers are ignored, so only crashes and sanitizer reports count.
    void query_buses() {
        call("buses, latency, tail", [&] {
            for (const std::int32_t type : {std::int32_t(V3_AUDIO), std::int32_t(V3_EVENT), 7})
                for (const std::int32_t direction : {std::int32_t(V3_INPUT), std::int32_t(V3_OUTPUT), 5}) {
                    const std::int32_t count = component_->get_bus_count(component_.get(), type, direction);
                    // Index -1 and index count give one out-of-range request at each end.
                    for (std::int32_t i = -1; i <= count; ++i) {
                        v3_bus_info info{};
                        component_->get_bus_info(component_.get(), type, direction, i, &info);
                        // Bus activation is only changed while the component is inactive.
                        if (!active_)
                            component_->activate_bus(component_.get(), type, direction, i, rng_.chance(0.5));
                        v3_speaker_arrangement arrangement = 0;
                        processor_->get_bus_arrangement(processor_.get(), direction, i, &arrangement);
                    }
                }
            processor_->get_latency_samples(processor_.get());
            processor_->get_tail_samples(processor_.get());
            processor_->can_process_sample_size(processor_.get(), V3_SAMPLE_64);
            component_->set_io_mode(component_.get(), rng_.uniform_int(0, 3));
            v3_tuid controller_class{};
            component_->get_controller_class_id(component_.get(), controller_class);
        });
    }

    // The editor's view in the orders a host makes its calls, the window
    // never drawn: the run loop never turns.
    void view() {
        switch (rng_.uniform_int(0, 5)) {
            case 0:
                call("createView", [&] {
                    Vst3Ref<v3_plugin_view> made(
                        controller_->create_view(controller_.get(), rng_.chance(0.9) ? "editor" : "other"));
                    // A null result leaves view_ as it was.
                    if (made) view_ = std::move(made);
                });
                break;
            case 1:
                if (!view_) break;
                call("view.setFrame",
                     [&] { view_->set_frame(view_.get(), rng_.chance(0.8) ? frame_.frame() : nullptr); });
                break;
            case 2: {
                // Attach is skipped while the view is already attached, so only one attach is
                // outstanding at a time.
                if (!view_ || attached_) break;
                const int which = rng_.uniform_int(0, 2);
                // Choice 0 uses the real X11 window when this walk has one; otherwise the parent
                // is one of two fixed values.
                const unsigned long parent =
                    which == 0 && window_ != nullptr ? window_->window() : (which == 1 ? 0x3fffffu : 0u);
                call("view.attached " + std::to_string(parent), [&] {
                    view_->is_platform_type_supported(view_.get(), V3_VIEW_PLATFORM_TYPE_X11);
                    view_->is_platform_type_supported(view_.get(), "HWND");
                    attached_ =
                        view_->attached(view_.get(), reinterpret_cast<void*>(parent),
                                        rng_.chance(0.9) ? V3_VIEW_PLATFORM_TYPE_X11 : "NSView") == V3_OK;
                    // Remembers whether any attach succeeded; the test then skips its final thread
                    // count check.
                    opened_window_ = opened_window_ || attached_;
                });
                break;
            }
            case 3:
                if (!view_) break;
                call("view.removed", [&] { view_->removed(view_.get()); });
                // attached_ is cleared even when removed is sent to a view never attached.
                attached_ = false;
                break;
            case 4:
                if (!view_) break;
                call("view sizes", [&] {
                    v3_view_rect rect{0, 0, rng_.uniform_int(-100, 20000), rng_.uniform_int(-100, 20000)};
                    view_->check_size_constraint(view_.get(), &rect);
                    view_->get_size(view_.get(), &rect);
                    if (rng_.chance(0.5)) view_->on_size(view_.get(), &rect);
                    view_->can_resize(view_.get());
                    view_->on_focus(view_.get(), 1);
                    view_->on_wheel(view_.get(), float(hostile_value(rng_)));
                    view_->on_key_down(view_.get(), 'a', 0, 0);
                });
                break;
            default:
                release_view();
                break;
        }
    }
    // A host takes the view from its window before it lets the view go.
    void release_view() {
        if (!view_) return;
        if (attached_) call("view.removed", [&] { view_->removed(view_.get()); });
        attached_ = false;
        call("view released", [&] { view_.reset(); });
    }

    // Every random choice comes from rng_, seeded by the walk's seed, so a seed replays the same
    // calls as long as the instance gives the same answers.
    SeededRandom rng_;
    WalkTrace trace_;
    X11HostWindow* window_;
    GuiRunLoop loop_;
    // frame_ is built from loop_, declared before it, so the loop exists first and is destroyed
    // after frame_.
    Vst3HostFrame frame_{loop_};
    Vst3HostHandler handler_;
    Vst3Ref<v3_component> component_;
    Vst3Ref<v3_edit_controller> controller_;
    Vst3Ref<v3_audio_processor> processor_;
    Vst3Ref<v3_plugin_view> view_;
    BusBuffers buffers_;
    std::vector<v3_param_id> ids_;
    // Cached state bytes; empty means not yet fetched.
    std::string saved_;
    // The last accepted setup; max_frames_ at 0 means none yet and keeps the walk from activating.
    double rate_ = 48000.0;
    std::int32_t max_frames_ = 0;
    bool initialized_ = false;
    bool active_ = false;
    bool processing_ = false;
    bool failed_ = false;
    bool opened_window_ = false;
    bool attached_ = false;
};

// Runs seeded walks while the budget allows, each in its own scope so the instance is released
// before the check that no thread whose name starts with varek- is left. A failed walk ends the
// loop without that check, its failure already reported. The total thread count must match its
// starting value only when no walk attached a view.
TEST(Vst3CallOrder, RandomWalksOfHostCallsNeverFailAndLeaveNoThreadBehind) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    X11HostWindow window(800, 600);
    ASSERT_TRUE(vst3_module().loaded()) << vst3_module().error();
    const std::size_t before = count_threads_named("");
    bool any_window = false;
    WalkBudget budget;
    std::uint64_t seed = 0;
    while (budget.next(seed)) {
        // A second generator, seeded from the walk's seed mixed with a constant, picks the window
        // and step count apart from the walk's own choices.
        SeededRandom plan(seed ^ 0x5eed);
        std::string trace;
        {
            // Half the walks get the real window; the others can only attach to the fixed
            // non-window parents.
            Vst3Walk walk(seed, plan.chance(0.5) ? &window : nullptr);
            if (walk.initialize()) {
                // 1 to 100 steps, cut short by the first failure.
                for (int steps = plan.uniform_int(1, 100); steps > 0 && !walk.failed(); --steps) walk.step();
            }
            // The trace is copied out before the walk is destroyed, so the thread check can print
            // it.
            trace = walk.trace().text();
            any_window = any_window || walk.opened_window();
            if (walk.failed()) break;
        }
        ASSERT_EQ(count_threads_named("varek-"), 0u) << "threads of the instance left after release\n"
                                                     << trace;
    }
    std::cout << budget.walks() << " walks\n";
    if (!any_window) {
        EXPECT_EQ(count_threads_named(""), before);
    }
}

}  // namespace
}  // namespace varek::test::vst3_call_order
