// Hosts call whenever they like, in any order CLAP allows. Seeded random
// walks through the loaded library's CLAP entry: each builds an instance and
// makes the calls a host may make in the states where it may make them:
// activation at odd rates and block sizes, blocks of 0, 1, odd and the
// largest frame count with hostile events (keys, channels and values out of
// range, not-a-number velocities and values, events on the block's last
// frame or out of order), resets, parameter flushes while inactive, state
// through short, failing, cut, garbage and sample-naming streams, the ports',
// latency and tail queries, the editor's calls without a window that ever
// draws. Every block's output is finite, no call crashes or touches memory
// it should not (the sanitizer build), and every thread the instance started
// ends with it, busy or not, and with the library's unload.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clap/ext/gui.h"
#include "clap/ext/latency.h"
#include "clap/ext/note-ports.h"
#include "clap/ext/timer-support.h"
#include "framework/plugin_state.h"
#include "loaded_plugin.h"
#include "support/call_walk.h"
#include "support/float_wav_file.h"
#include "support/temp_dir.h"
#include "support/threads.h"
#include "support/wait_until.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek::test::clap_call_order {
namespace {

// Appends the parts to `text`.
void append(std::string& text, std::initializer_list<std::string> parts) {
    for (const std::string& part : parts) text += part;
}

// Output buffers are filled with NaN before each block, and NaN and infinity are among the hostile
// tempos and editor scales.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

template <class T>
const T* extension(const clap_plugin_t* plugin, const char* id) {
    // Casts get_extension's pointer to the table type the caller names, so the caller must pick
    // the type that matches the id.
    return static_cast<const T*>(plugin->get_extension(plugin, id));
}

// Buffers for the ports an instance declares now, each channel exactly
// `max_frames` long (a write past a block's end is the sanitizer's to see).
class PortBuffers {
public:
    // Called after each activation, because the ports, and so the buffer shapes, may differ with
    // the layout selected before it.
    void build(const clap_plugin_t* plugin, std::uint32_t max_frames) {
        const auto* ports = extension<clap_plugin_audio_ports_t>(plugin, CLAP_EXT_AUDIO_PORTS);
        build_side(plugin, ports, true, max_frames, inputs_);
        build_side(plugin, ports, false, max_frames, outputs_);
    }
    clap_process_t process(std::uint32_t frames, const clap_event_transport_t* transport,
                           const clap_input_events_t* in, const clap_output_events_t* out) {
        // Every output sample starts as NaN, so any sample the instance does not write in the
        // block shows up in first_non_finite.
        for (Port& port : outputs_)
            for (auto& channel : port.channels) std::fill(channel.begin(), channel.end(), float(NaN));
        clap_process_t process{};
        // CLAP's value for a host that keeps no steady time.
        process.steady_time = -1;
        process.frames_count = frames;
        process.transport = transport;
        // The buffer records are kept in members, so the pointers in the returned clap_process_t
        // stay valid until the next call to process or build. The returned value must not outlive
        // this object.
        in_records_ = records(inputs_);
        out_records_ = records(outputs_);
        process.audio_inputs = in_records_.data();
        process.audio_inputs_count = std::uint32_t(in_records_.size());
        process.audio_outputs = out_records_.data();
        process.audio_outputs_count = std::uint32_t(out_records_.size());
        process.in_events = in;
        process.out_events = out;
        return process;
    }
    // The first output sample that is not finite, as text, or empty.
    std::string first_non_finite(std::uint32_t frames) const {
        // Scans only the block's first frames of every channel of every output port, in port,
        // channel, frame order, and reports the first hit.
        for (std::size_t p = 0; p < outputs_.size(); ++p)
            for (std::size_t c = 0; c < outputs_[p].channels.size(); ++c)
                for (std::uint32_t i = 0; i < frames; ++i)
                    if (!std::isfinite(outputs_[p].channels[c][i]))
                        return "port " + std::to_string(p) + " channel " + std::to_string(c) + " frame " +
                               std::to_string(i) + ": " + std::to_string(outputs_[p].channels[c][i]);
        return {};
    }

private:
    // channels owns the samples, and pointers holds each channel's data() for data32; these
    // pointers are valid until the next build.
    struct Port {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };
    static void build_side(const clap_plugin_t* plugin, const clap_plugin_audio_ports_t* ports, bool input,
                           std::uint32_t max_frames, std::vector<Port>& side) {
        // Rebuilt from scratch, so ports declared by an earlier activation do not linger.
        side.clear();
        const std::uint32_t count = ports->count(plugin, input);
        side.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info_t info{};
            // A port whose info the instance refuses gets no channels.
            const std::uint32_t channels = ports->get(plugin, i, input, &info) ? info.channel_count : 0;
            // Each channel is at least one frame long, so data() points into a real buffer even
            // when max_frames is 0.
            side[i].channels.assign(channels,
                                    std::vector<float>(std::max<std::uint32_t>(max_frames, 1), 0.f));
            for (auto& channel : side[i].channels) side[i].pointers.push_back(channel.data());
        }
    }
    static std::vector<clap_audio_buffer_t> records(std::vector<Port>& side) {
        std::vector<clap_audio_buffer_t> out;
        for (Port& port : side) {
            clap_audio_buffer_t buffer{};
            // A port with no channels is passed as a null pointer with a count of 0.
            buffer.data32 = port.pointers.empty() ? nullptr : port.pointers.data();
            buffer.channel_count = std::uint32_t(port.pointers.size());
            out.push_back(buffer);
        }
        return out;
    }
    std::vector<Port> inputs_, outputs_;
    std::vector<clap_audio_buffer_t> in_records_, out_records_;
};

// A host's output list that takes everything, or refuses everything.
struct OutputList {
    bool refuse = false;
    std::uint32_t taken = 0;
    // The list's ctx points at this object, so the list is valid only while this OutputList lives
    // where it was built. A refusing list makes every push fail.
    clap_output_events_t list{this, [](const clap_output_events_t* l, const clap_event_header_t*) {
                                  auto& self = *static_cast<OutputList*>(l->ctx);
                                  if (self.refuse) return false;
                                  ++self.taken;
                                  return true;
                              }};
};

// A host's stream with a failure of its choosing.
struct HostStream {
    enum class Kind { Whole, OneByte, FailsHalfway, Refuses, Endless } kind = Kind::Whole;
    std::string bytes;
    std::size_t read = 0;
    std::uint64_t endless_left = 0;
    // Reads work as follows. Refuses fails at once. Endless hands out spaces until endless_left
    // runs out, then returns 0. Otherwise bytes are copied from read onward, at most one per call
    // for OneByte. FailsHalfway fails only once read reaches half the bytes, so the result depends
    // on the reader's sizes: 10 bytes read 4 at a time give 4, 4 and then -1, while one read of
    // 4096 gets all 10.
    clap_istream_t in{this, [](const clap_istream_t* s, void* buffer, std::uint64_t size) -> std::int64_t {
                          auto& self = *static_cast<HostStream*>(s->ctx);
                          if (self.kind == Kind::Refuses) return -1;
                          if (self.kind == Kind::Endless) {
                              const std::uint64_t n = std::min(size, self.endless_left);
                              std::memset(buffer, ' ', n);
                              self.endless_left -= n;
                              return std::int64_t(n);
                          }
                          if (self.kind == Kind::FailsHalfway && self.read >= self.bytes.size() / 2)
                              return -1;
                          std::uint64_t n = std::min<std::uint64_t>(size, self.bytes.size() - self.read);
                          if (self.kind == Kind::OneByte) n = std::min<std::uint64_t>(n, 1);
                          std::memcpy(buffer, self.bytes.data() + self.read, n);
                          self.read += n;
                          return std::int64_t(n);
                      }};
    // Writes work as follows. Refuses fails at once. FailsHalfway returns 0, taking nothing, once
    // more than 1000 bytes are held. OneByte takes at most 7 bytes a call, a short write.
    // Otherwise every byte is taken.
    clap_ostream_t out{
        this, [](const clap_ostream_t* s, const void* buffer, std::uint64_t size) -> std::int64_t {
            auto& self = *static_cast<HostStream*>(s->ctx);
            if (self.kind == Kind::Refuses) return -1;
            if (self.kind == Kind::FailsHalfway && self.bytes.size() > 1000) return 0;
            const std::uint64_t n = self.kind == Kind::OneByte ? std::min<std::uint64_t>(size, 7) : size;
            self.bytes.append(static_cast<const char*>(buffer), n);
            return std::int64_t(n);
        }};
};

// Sample files a restored state may name: one that plays, one whose values
// are not numbers, a long one whose decode is still busy when the instance
// goes, one that is not there, and what is no sound file at all.
struct SampleFiles {
    TempDir dir;
    std::vector<std::string> paths;
    SampleFiles() {
        // 4800 samples of a half-scale sine that advances 0.1 radians a sample.
        std::vector<float> tone(4800);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.1f * float(i));
        paths.push_back(write_float_wav(dir / "tone.wav", tone).string());
        std::vector<float> odd = tone;
        // Every third sample becomes NaN or infinity depending on whether its index is even or
        // odd: index 0 is NaN, 3 is infinity, 6 is NaN. Samples 1, 2 and 4 then become minus
        // infinity, a huge value, and a value below float's normal range.
        for (std::size_t i = 0; i < odd.size(); i += 3)
            odd[i] = i % 2 ? std::numeric_limits<float>::infinity() : float(NaN);
        odd[1] = -std::numeric_limits<float>::infinity();
        odd[2] = 1e30f;
        odd[4] = 1e-40f;
        paths.push_back(write_float_wav(dir / "odd.wav", odd).string());
        // 48000 × 40 = 1,920,000 samples, forty seconds at 48 kHz.
        paths.push_back(write_float_wav(dir / "long.wav", std::vector<float>(48000 * 40, 0.25f)).string());
        paths.push_back((dir / "gone.wav").string());
        paths.push_back(dir.path().string());
        paths.push_back("/dev/zero");
    }
};

SampleFiles& sample_files() {
    // Built once, on the first call, and kept with its temporary directory until the process ends;
    // each test calls this before its walks, so the files exist before any instance runs.
    static SampleFiles files;
    return files;
}

// A state text as `saved` with sample slots naming the files above.
std::string state_naming_samples(const std::string& saved, SeededRandom& rng) {
    auto state = read_plugin_state(saved);
    // A saved text that does not parse is returned unchanged.
    if (!state) return saved;
    const auto& paths = sample_files().paths;
    std::string list = "[";
    // Sixteen slots, each null with chance 0.4 or else one of the paths, quoted and chosen
    // uniformly; the list replaces whatever sample_paths held.
    for (int slot = 0; slot < 16; ++slot) {
        if (slot > 0) list += ",";
        list += rng.chance(0.4) ? "null"
                                : "\"" + paths[std::size_t(rng.uniform_int(0, int(paths.size()) - 1))] + "\"";
    }
    state->fields["sample_paths"] = list + "]";
    return write_plugin_state(*state);
}

clap_id hostile_param_id(SeededRandom& rng, const std::vector<clap_id>& ids) {
    // With no known ids, or one time in ten, the id is a raw 32-bit draw from the engine, which
    // most likely names no parameter.
    if (ids.empty() || rng.chance(0.1)) return clap_id(rng.engine()());
    return ids[std::size_t(rng.uniform_int(0, int(ids.size()) - 1))];
}

// A transport record with any flags, tempo and positions.
clap_event_transport_t hostile_transport(SeededRandom& rng) {
    // Nine tempos, indexed 0 to 8, ranging from the usual to zero, negative, huge, NaN and
    // infinity.
    const double tempos[] = {120.0, 60.0, 300.0, 1.0, 0.0, -10.0, 1e9, NaN, INF};
    clap_event_transport_t t = clap_transport(rng.chance(0.6), tempos[rng.uniform_int(0, 8)],
                                              rng.chance(0.8) ? rng.uniform(0.f, 64.f) : -3.0);
    // Any combination of the low eight flag bits, whether or not the fields those flags vouch for
    // make sense.
    t.flags = std::uint32_t(rng.engine()()) & 0xFF;
    // Each of these positions is set to an extreme of its type one time in ten.
    if (rng.chance(0.1)) t.song_pos_beats = std::numeric_limits<clap_beattime>::max();
    if (rng.chance(0.1)) t.song_pos_seconds = std::numeric_limits<clap_sectime>::min();
    // Time signatures from 0/0 to 17/17, zero included.
    t.tsig_num = std::uint16_t(rng.uniform_int(0, 17));
    t.tsig_denom = std::uint16_t(rng.uniform_int(0, 17));
    // Random multiples of 1000, from -100000000 to 100000000.
    t.bar_start = clap_beattime(rng.uniform_int(-100000, 100000)) * 1000;
    t.loop_start_beats = t.bar_start;
    // The loop ends at half the bar start: before the start when that is positive, after it when
    // negative.
    t.loop_end_beats = t.bar_start / 2;
    return t;
}

// Events a host may send, and some it should not: in time order unless
// the walk says otherwise, all within the block unless it says otherwise.
void hostile_events(SeededRandom& rng, const std::vector<clap_id>& ids, ClapInputEvents& in,
                    std::uint32_t frames, std::string& text) {
    // Up to twelve events; their times are drawn first so that sorting can be applied to, or
    // skipped for, the whole set.
    const int count = rng.uniform_int(0, 12);
    std::vector<std::uint32_t> times;
    for (int i = 0; i < count; ++i) {
        // Times fall within the block, on its last frame a fifth of the time, and one time in
        // fifty up to 100000 frames past its end. A block of 0 frames puts the others at frame 0.
        std::uint32_t time = frames > 0 ? std::uint32_t(rng.uniform_int(0, int(frames) - 1)) : 0;
        if (rng.chance(0.2) && frames > 0) time = frames - 1;
        if (rng.chance(0.02)) time = frames + std::uint32_t(rng.uniform_int(0, 100000));
        times.push_back(time);
    }
    // Left unsorted 15% of the time, so events may arrive out of time order.
    if (!rng.chance(0.15)) std::sort(times.begin(), times.end());
    // The keys and channels mix valid values with ones outside MIDI's 0..127 and 0..15 ranges.
    const std::int16_t keys[] = {-1, -7, 0, 35, 36, 37, 40, 43, 44, 60, 127, 128, 1000};
    const std::int16_t channels[] = {-1, 0, 9, 15, 16, 200};
    auto key = [&] { return keys[rng.uniform_int(0, int(std::size(keys)) - 1)]; };
    auto channel = [&] { return channels[rng.uniform_int(0, int(std::size(channels)) - 1)]; };
    for (const std::uint32_t time : times) {
        // Eleven kinds, 0 to 10: note on or off, choke or end, expression, parameter value (4 and
        // 5, so twice as likely), modulation (6), MIDI, sysex, a transport event, and the default
        // case for the rest.
        const int kind = rng.uniform_int(0, 10);
        // The kind and time go into text, which becomes part of the block's trace line.
        append(text, {" ", std::to_string(kind), "@", std::to_string(time)});
        switch (kind) {
            case 0:
            case 1: {
                clap_event_note_t note{};
                note.header = {sizeof note, time, CLAP_CORE_EVENT_SPACE_ID,
                               std::uint16_t(kind == 0 ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF), 0};
                // Note ids from -1 to 3 and port indices from -1 to 2, so some name no port.
                note.note_id = rng.uniform_int(-1, 3);
                note.port_index = std::int16_t(rng.uniform_int(-1, 2));
                note.channel = channel();
                note.key = key();
                note.velocity = hostile_value(rng);
                append(text, {" key ", std::to_string(note.key), " ch ", std::to_string(note.channel),
                              " vel ", std::to_string(note.velocity)});
                in.raw(&note.header);
                break;
            }
            case 2: {
                clap_event_note_t note{};
                note.header = {sizeof note, time, CLAP_CORE_EVENT_SPACE_ID,
                               std::uint16_t(rng.chance(0.5) ? CLAP_EVENT_NOTE_CHOKE : CLAP_EVENT_NOTE_END),
                               0};
                note.note_id = -1;
                note.channel = channel();
                note.key = key();
                in.raw(&note.header);
                break;
            }
            case 3: {
                clap_event_note_expression_t expression{};
                expression.header = {sizeof expression, time, CLAP_CORE_EVENT_SPACE_ID,
                                     CLAP_EVENT_NOTE_EXPRESSION, 0};
                expression.expression_id = rng.uniform_int(-1, 9);
                expression.note_id = -1;
                expression.channel = channel();
                expression.key = key();
                expression.value = hostile_value(rng);
                append(text, {" expression ", std::to_string(expression.expression_id), " = ",
                              std::to_string(expression.value)});
                in.raw(&expression.header);
                break;
            }
            case 4:
            case 5:
            case 6: {
                clap_event_param_value_t value{};
                value.header = {sizeof value, time, CLAP_CORE_EVENT_SPACE_ID,
                                std::uint16_t(kind == 6 ? CLAP_EVENT_PARAM_MOD : CLAP_EVENT_PARAM_VALUE), 0};
                value.param_id = hostile_param_id(rng, ids);
                value.note_id = -1;
                value.port_index = -1;
                value.channel = -1;
                value.key = -1;
                // Three times in ten the value is scaled by 200, so it may lie far outside the
                // parameter's range.
                value.value = hostile_value(rng) * (rng.chance(0.3) ? 200.0 : 1.0);
                append(text, {" id ", std::to_string(value.param_id), " = ", std::to_string(value.value)});
                in.raw(&value.header);
                break;
            }
            case 7: {
                const std::uint8_t status[] = {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0xF8, 0x00};
                clap_event_midi_t midi{};
                midi.header = {sizeof midi, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
                midi.port_index = 0;
                // Each status high nibble is ORed with a random low nibble: 0xF0 gives system
                // message bytes and 0x00 puts a data byte in the status place. Both data bytes may
                // exceed 127.
                midi.data[0] = std::uint8_t(status[rng.uniform_int(0, 9)] | rng.uniform_int(0, 15));
                midi.data[1] = std::uint8_t(rng.uniform_int(0, 255));
                midi.data[2] = std::uint8_t(rng.uniform_int(0, 255));
                append(text, {" ", std::to_string(midi.data[0]), " ", std::to_string(midi.data[1]), " ",
                              std::to_string(midi.data[2])});
                in.raw(&midi.header);
                break;
            }
            case 8: {
                // Static, so the bytes the event points at outlive this function.
                static const std::uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
                clap_event_midi_sysex_t event{};
                event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, 0};
                event.buffer = sysex;
                event.size = sizeof sysex;
                in.raw(&event.header);
                break;
            }
            case 9: {
                clap_event_transport_t transport = hostile_transport(rng);
                transport.header.time = time;
                in.raw(&transport.header);
                break;
            }
            default: {
                // An event of another space, and one of a type not known yet.
                clap_event_note_t note{};
                // The two choices are independent, so some of these are plain core note-ons for
                // key 36.
                note.header = {sizeof note, time,
                               std::uint16_t(rng.chance(0.5) ? 7 : CLAP_CORE_EVENT_SPACE_ID),
                               std::uint16_t(rng.chance(0.5) ? CLAP_EVENT_NOTE_ON : 999), 0};
                note.key = 36;
                note.velocity = 1.0;
                in.raw(&note.header);
                break;
            }
        }
    }
}

// One instance driven at random. Calls are made on this one thread: CLAP's
// audio-thread calls may come from any thread, one at a time.
class ClapWalk {
public:
    ClapWalk(LoadedLibrary& library, std::uint64_t seed, X11HostWindow* window)
        : rng_(seed), trace_(seed), window_(window) {
        plugin_ = library.factory()->create_plugin(library.factory(), host_.host(), "com.varek.mirelo");
        if (plugin_ == nullptr) fail("no instance");
    }
    // Tears down in the order CLAP asks: stop processing, deactivate, destroy. It runs whether or
    // not init was called, and host_ and the other members go only after the body, so the host
    // outlives the instance.
    ~ClapWalk() {
        if (plugin_ == nullptr) return;
        if (processing_) call("stop_processing", [&] { plugin_->stop_processing(plugin_); });
        if (active_) call("deactivate", [&] { plugin_->deactivate(plugin_); });
        call("destroy", [&] { plugin_->destroy(plugin_); });
    }
    ClapWalk(const ClapWalk&) = delete;
    ClapWalk& operator=(const ClapWalk&) = delete;

    bool failed() const { return failed_; }
    const WalkTrace& trace() const { return trace_; }
    // Whether the editor opened a window in the host's (and so made an OpenGL context).
    bool opened_window() const { return opened_window_; }

    // A host may destroy what it never initialised.
    bool init() {
        // Three walks in a hundred return before init, so their instance is destroyed
        // uninitialised.
        if (rng_.chance(0.03)) return false;
        bool ok = false;
        call("init", [&] { ok = plugin_->init(plugin_); });
        if (!ok) fail("init refused");
        const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
        // Parameter ids are collected once, after init; events and queries later draw from them.
        for (std::uint32_t i = 0, n = params->count(plugin_); i < n; ++i) {
            clap_param_info_t info{};
            if (params->get_info(plugin_, i, &info)) param_ids_.push_back(info.id);
        }
        return true;
    }

    void step() {
        // Sixteen outcomes. Values 10 to 15 process a block or move toward processing, so six
        // steps in sixteen lean toward playing; values 0 and 1 move the lifecycle one step.
        switch (rng_.uniform_int(0, 15)) {
            case 0:
            case 1:
                // Inactive: activate. Active but idle: deactivate 40% of the time, otherwise
                // start. Processing: stop.
                return active_ ? (processing_ ? stop() : deactivate_or_start()) : activate();
            case 2:
                return reset();
            case 3:
                return flush();
            case 4:
                return query_params();
            case 5:
                return save_state();
            case 6:
                return load_state();
            case 7:
                return query_ports();
            case 8:
                return gui();
            case 9:
                return call("on_main_thread", [&] { plugin_->on_main_thread(plugin_); });
            default:
                return processing_ ? process() : activate_and_start();
        }
    }

    // ---- for a walk whose blocks run on another thread ----
    // Main-thread calls only.
    void main_thread_step() {
        // Seven outcomes, with query_params taking 4 to 6, so three in seven; none of them is a
        // lifecycle or block call.
        switch (rng_.uniform_int(0, 6)) {
            case 0:
                return save_state();
            case 1:
                return load_state();
            case 2:
                return query_ports();
            case 3:
                return gui();
            case 4:
                return call("on_main_thread", [&] { plugin_->on_main_thread(plugin_); });
            default:
                return query_params();
        }
    }
    const clap_plugin_t* plugin() const { return plugin_; }
    const std::vector<clap_id>& param_ids() const { return param_ids_; }
    // Activates at a random rate and size; the largest block, or 0 when refused.
    std::uint32_t activate_at_random() {
        // The walk is active after activate only when the instance accepted it; a refusal also
        // fails the walk.
        activate();
        return active_ ? max_frames_ : 0;
    }
    PortBuffers& buffers() { return buffers_; }
    void deactivate() {
        call("deactivate", [&] { plugin_->deactivate(plugin_); });
        active_ = false;
    }
    void record(std::string what) { trace_.add(std::move(what)); }

    // Leaves the instance busy: a restore whose samples still decode, and,
    // while active, blocks that hand over and sound.
    void end_busy() {
        HostStream stream;
        // state_naming_samples needs a parseable state, so the last saved one is used, or one is
        // saved now.
        stream.bytes = state_naming_samples(saved_.empty() ? save() : saved_, rng_);
        call("state.load naming samples",
             [&] { ext<clap_plugin_state_t>(CLAP_EXT_STATE)->load(plugin_, &stream.in); });
        // One more block while processing, so destruction starts with both a decode and audio work
        // in flight.
        if (processing_) process();
    }

private:
    template <class T>
    const T* ext(const char* id) {
        return extension<T>(plugin_, id);
    }
    template <class F>
    void call(std::string what, F&& f) {
        // The trace line goes in before f runs, so the call being made is already the trace's last
        // line if it fails.
        trace_.add(std::move(what));
        f();
    }
    void fail(const std::string& what) {
        // Only the first failure is reported, with the whole trace; the walk loops stop on
        // failed().
        if (failed_) return;
        failed_ = true;
        ADD_FAILURE() << what << "\n" << trace_.text();
    }

    void activate() {
        const double rates[] = {8000.0,  11025.0, 22050.0,  44100.0, 48000.0,
                                88200.0, 96000.0, 192000.0, 384000.0};
        // Block sizes range from a single frame to 8192, odd ones included; min_frames is either 1
        // or equal to max_frames, as for a host with fixed blocks.
        const std::uint32_t sizes[] = {1, 2, 17, 64, 333, 512, 1024, 4096, 8192};
        rate_ = rates[rng_.uniform_int(0, int(std::size(rates)) - 1)];
        max_frames_ = sizes[rng_.uniform_int(0, int(std::size(sizes)) - 1)];
        const std::uint32_t min_frames = rng_.chance(0.5) ? 1 : max_frames_;
        // One activation in five first selects an audio ports configuration, which CLAP allows
        // only while inactive, as every caller here is.
        if (rng_.chance(0.2)) select_layout();
        bool ok = false;
        call("activate " + std::to_string(rate_) + " " + std::to_string(min_frames) + ".." +
                 std::to_string(max_frames_),
             [&] { ok = plugin_->activate(plugin_, rate_, min_frames, max_frames_); });
        if (!ok) return fail("activate refused");
        active_ = true;
        // Buffers are built only after a successful activation, to the ports declared at that
        // point.
        buffers_.build(plugin_, max_frames_);
    }
    void select_layout() {
        const auto* configs = ext<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
        // Ids from -1, which wraps to the largest clap_id, up to count+1, so some may name no
        // configuration.
        const clap_id id = clap_id(rng_.uniform_int(-1, int(configs->count(plugin_)) + 1));
        call("audio_ports_config.select " + std::to_string(id), [&] { configs->select(plugin_, id); });
    }
    void deactivate_or_start() {
        if (rng_.chance(0.4)) return deactivate();
        start();
    }
    void start() {
        bool ok = false;
        call("start_processing", [&] { ok = plugin_->start_processing(plugin_); });
        // start_processing may refuse; process() is reached only when it did not.
        processing_ = ok;
    }
    void stop() {
        call("stop_processing", [&] { plugin_->stop_processing(plugin_); });
        processing_ = false;
    }
    void activate_and_start() {
        if (!active_) activate();
        if (active_) start();
    }
    void reset() {
        // Reset only while active, which may be between blocks or while idle.
        if (active_) call("reset", [&] { plugin_->reset(plugin_); });
    }

    clap_id random_param_id() { return hostile_param_id(rng_, param_ids_); }

    void process() {
        const std::uint32_t frames = host_block_frames(rng_, max_frames_);
        ClapInputEvents in;
        std::string events;
        if (rng_.chance(0.7)) hostile_events(rng_, param_ids_, in, frames, events);
        OutputList out;
        out.refuse = rng_.chance(0.1);
        clap_event_transport_t transport = hostile_transport(rng_);
        // Two blocks in ten have no transport. The hostile record is drawn either way, so later
        // draws do not depend on this choice.
        const bool with_transport = rng_.chance(0.8);
        auto record = buffers_.process(frames, with_transport ? &transport : nullptr, in.list(), &out.list);
        clap_process_status status = CLAP_PROCESS_ERROR;
        call("process " + std::to_string(frames) + (with_transport ? "" : " no transport") + events,
             [&] { status = plugin_->process(plugin_, &record); });
        // An error status fails the walk; any other status passes.
        if (status == CLAP_PROCESS_ERROR) fail("the block failed");
        if (const std::string bad = buffers_.first_non_finite(frames); !bad.empty())
            fail("output not finite: " + bad);
        // exchange(0) reads and clears the host's count of main-thread callbacks the instance
        // asked for, so one on_main_thread answers however many requests came in.
        if (host_.callbacks_requested.exchange(0) > 0)
            call("on_main_thread (asked)", [&] { plugin_->on_main_thread(plugin_); });
    }

    void flush() {
        if (processing_) return;
        ClapInputEvents in;
        std::string events;
        // Events for a one-frame block, so their times are 0 or past the block's end.
        hostile_events(rng_, param_ids_, in, 1, events);
        OutputList out;
        out.refuse = rng_.chance(0.2);
        call("params.flush" + events,
             [&] { ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->flush(plugin_, in.list(), &out.list); });
    }

    void query_params() {
        const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
        const clap_id id = random_param_id();
        // Values are scaled by 1000 three times in ten, to land well outside ranges.
        const double value = hostile_value(rng_) * (rng_.chance(0.3) ? 1000.0 : 1.0);
        const std::uint32_t sizes[] = {0, 1, 2, 5, 64, CLAP_NAME_SIZE};
        // Text buffer sizes range from 0, passed as a null pointer, to CLAP_NAME_SIZE; the buffer
        // is at least one byte long so data() is valid.
        const std::uint32_t size = sizes[rng_.uniform_int(0, 5)];
        call("params queries " + std::to_string(id) + " " + std::to_string(value) + " size " +
                 std::to_string(size),
             [&] {
                 clap_param_info_t info{};
                 // Indices from -1, which wraps to the largest uint32, up to two past the last
                 // parameter.
                 params->get_info(plugin_, std::uint32_t(rng_.uniform_int(-1, int(param_ids_.size()) + 1)),
                                  &info);
                 double now = 0.0;
                 params->get_value(plugin_, id, &now);
                 std::vector<char> text(std::max<std::uint32_t>(size, 1), 'x');
                 params->value_to_text(plugin_, id, value, size > 0 ? text.data() : nullptr, size);
                 // Texts that are empty, numeric, infinite, NaN, overflowing, a word, malformed
                 // bytes, with a unit, or padded with spaces.
                 const char* texts[] = {"",       "0.5",      "-inf",  "nan",   "1e999",
                                        "Sample", "\xff\xfe", "100 %", "   7  "};
                 params->text_to_value(plugin_, id, texts[rng_.uniform_int(0, 8)], &now);
             });
    }

    std::string save() {
        HostStream stream;
        bool ok = false;
        call("state.save",
             [&] { ok = ext<clap_plugin_state_t>(CLAP_EXT_STATE)->save(plugin_, &stream.out); });
        // A save that returns false fails the walk; the bytes are returned either way, empty or
        // not.
        if (!ok) fail("state.save failed");
        return stream.bytes;
    }
    void save_state() {
        // Seven saves in ten are whole and kept as saved_, the state that later loads start from.
        if (rng_.chance(0.7)) {
            saved_ = save();
            return;
        }
        HostStream stream;
        // Otherwise the stream refuses or fails halfway, half and half, and three times in ten it
        // becomes a short-write stream instead. The result is ignored, since a save to such a
        // stream may return either value.
        stream.kind = rng_.chance(0.5) ? HostStream::Kind::Refuses : HostStream::Kind::FailsHalfway;
        if (rng_.chance(0.3)) stream.kind = HostStream::Kind::OneByte;
        call("state.save to a poor stream",
             [&] { ext<clap_plugin_state_t>(CLAP_EXT_STATE)->save(plugin_, &stream.out); });
    }
    void load_state() {
        // Loads start from a whole saved state, and one is saved first when none is kept.
        if (saved_.empty()) saved_ = save();
        HostStream stream;
        std::string what;
        switch (rng_.uniform_int(0, 8)) {
            case 0:
                what = "empty";
                break;
            case 1:
                what = "cut";
                // A prefix from none to all of the saved bytes.
                stream.bytes = saved_.substr(0, std::size_t(rng_.uniform_int(0, int(saved_.size()))));
                break;
            case 2: {
                what = "garbage";
                stream.bytes.resize(std::size_t(rng_.uniform_int(1, 5000)));
                for (char& c : stream.bytes) c = char(rng_.uniform_int(0, 255));
                break;
            }
            case 3: {
                what = "altered";
                stream.bytes = saved_;
                // 1 to 20 random positions each get one of the literal's 24 characters, at an
                // index from 0 to 23.
                for (int i = rng_.uniform_int(1, 20); i > 0; --i)
                    stream.bytes[std::size_t(rng_.uniform_int(0, int(stream.bytes.size()) - 1))] =
                        "0123456789-.e{}[]\",:naf "[rng_.uniform_int(0, 23)];
                break;
            }
            case 4:
                what = "one byte a read";
                stream.bytes = saved_;
                stream.kind = HostStream::Kind::OneByte;
                break;
            case 5:
                what = "failing halfway";
                stream.bytes = saved_;
                stream.kind = HostStream::Kind::FailsHalfway;
                break;
            case 6:
                what = "naming samples";
                stream.bytes = state_naming_samples(saved_, rng_);
                break;
            case 7:
                what = "endless";
                stream.kind = HostStream::Kind::Endless;
                // One load in twenty gets one byte more than MAX_STATE_BYTES; the others get a
                // mebibyte of spaces.
                stream.endless_left = rng_.chance(0.05) ? MAX_STATE_BYTES + 1 : 1u << 20;
                break;
            default:
                what = "whole";
                stream.bytes = saved_;
                break;
        }
        call("state.load " + what,
             [&] { ext<clap_plugin_state_t>(CLAP_EXT_STATE)->load(plugin_, &stream.in); });
    }

    void query_ports() {
        call("ports, latency, tail, render", [&] {
            const auto* audio = ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
            const auto* notes = ext<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
            for (const bool input : {true, false}) {
                // Indices from -1, which wraps to the largest uint32, through count, one past the
                // last, on both sides.
                for (int i = -1, n = int(audio->count(plugin_, input)); i <= n; ++i) {
                    clap_audio_port_info_t info{};
                    audio->get(plugin_, std::uint32_t(i), input, &info);
                }
                for (int i = -1, n = int(notes->count(plugin_, input)); i <= n; ++i) {
                    clap_note_port_info_t info{};
                    notes->get(plugin_, std::uint32_t(i), input, &info);
                }
            }
            const auto* configs = ext<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
            for (int i = -1, n = int(configs->count(plugin_)); i <= n; ++i) {
                clap_audio_ports_config_t config{};
                configs->get(plugin_, std::uint32_t(i), &config);
            }
            ext<clap_plugin_latency_t>(CLAP_EXT_LATENCY)->get(plugin_);
            ext<clap_plugin_tail_t>(CLAP_EXT_TAIL)->get(plugin_);
            const auto* render = ext<clap_plugin_render_t>(CLAP_EXT_RENDER);
            render->has_hard_realtime_requirement(plugin_);
            if (!active_) render->set(plugin_, rng_.chance(0.5) ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME);
            // Extension ids that name nothing, an empty one included, beside two the instance may
            // offer.
            for (const char* id : {"", "clap.unknown", CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT})
                plugin_->get_extension(plugin_, id);
        });
    }

    // The editor's calls in the orders a host makes them, the window never
    // drawn: no run loop turns and no timer fires.
    void gui() {
        const auto* gui = ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
        if (gui == nullptr) return fail("no gui extension");
        switch (rng_.uniform_int(0, 7)) {
            case 0:
                call("gui.create", [&] {
                    // gui_created_ stays true once any create has succeeded, until gui.destroy
                    // clears it; a repeated create is still made.
                    gui_created_ = gui->create(plugin_, CLAP_WINDOW_API_X11, false) || gui_created_;
                });
                break;
            case 1:
                call("gui.create floating / cocoa", [&] {
                    // A floating window, another window API and an unsupported API query, all with
                    // their results ignored.
                    gui->create(plugin_, CLAP_WINDOW_API_X11, true);
                    gui->create(plugin_, CLAP_WINDOW_API_COCOA, false);
                    gui->is_api_supported(plugin_, CLAP_WINDOW_API_WIN32, false);
                });
                break;
            case 2: {
                clap_window_t window{};
                window.api = CLAP_WINDOW_API_X11;
                // The host's window, one long gone, or none.
                const int which = rng_.uniform_int(0, 2);
                window.x11 =
                    which == 0 && window_ != nullptr ? window_->window() : (which == 1 ? 0x3fffffu : 0u);
                // Without a created editor, seven tries in ten skip set_parent, and the others
                // call it out of order.
                if (!gui_created_ && rng_.chance(0.7)) break;
                call("gui.set_parent " + std::to_string(window.x11),
                     [&] { opened_window_ = gui->set_parent(plugin_, &window) || opened_window_; });
                break;
            }
            case 3:
                call("gui.show", [&] { gui->show(plugin_); });
                break;
            case 4:
                call("gui.hide", [&] { gui->hide(plugin_); });
                break;
            case 5:
                call("gui.sizes", [&] {
                    const double scales[] = {1.0, 2.0, 0.0, -1.0, NaN, INF, 1e-9};
                    gui->set_scale(plugin_, scales[rng_.uniform_int(0, 6)]);
                    // Width and height are raw 32-bit draws of any value; set_size then asks for a
                    // size from 0 to 20000 wide and 1 high.
                    std::uint32_t width = std::uint32_t(rng_.engine()()),
                                  height = std::uint32_t(rng_.engine()());
                    gui->adjust_size(plugin_, &width, &height);
                    gui->get_size(plugin_, &width, &height);
                    if (rng_.chance(0.5))
                        gui->set_size(plugin_, std::uint32_t(rng_.uniform_int(0, 20000)), 1);
                    clap_gui_resize_hints_t hints{};
                    gui->get_resize_hints(plugin_, &hints);
                    gui->can_resize(plugin_);
                });
                break;
            case 6:
                call("timer and fd calls nobody asked for", [&] {
                    // Timer and fd callbacks with timer id 0 and descriptors from -1 to 40 that
                    // the instance never registered.
                    extension<clap_plugin_timer_support_t>(plugin_, CLAP_EXT_TIMER_SUPPORT)
                        ->on_timer(plugin_, 0);
                    extension<clap_plugin_posix_fd_support_t>(plugin_, CLAP_EXT_POSIX_FD_SUPPORT)
                        ->on_fd(plugin_, rng_.uniform_int(-1, 40), CLAP_POSIX_FD_READ);
                });
                break;
            default:
                call("gui.destroy", [&] { gui->destroy(plugin_); });
                // Cleared whether or not destroy had anything to tear down.
                gui_created_ = false;
                break;
        }
    }

    // Every random choice comes from rng_, seeded with the walk's seed, so the same seed gives the
    // same choices in the single-thread test.
    SeededRandom rng_;
    WalkTrace trace_;
    X11HostWindow* window_;
    ClapTestHost host_;
    const clap_plugin_t* plugin_ = nullptr;
    PortBuffers buffers_;
    std::vector<clap_id> param_ids_;
    std::string saved_;
    double rate_ = 48000.0;
    // These defaults stand until the first activation; process() is reached only after an
    // activation has set them.
    std::uint32_t max_frames_ = 512;
    bool active_ = false;
    bool processing_ = false;
    bool gui_created_ = false;
    bool opened_window_ = false;
    bool failed_ = false;
};

TEST(ClapCallOrder, RandomWalksOfHostCallsNeverFailAndLeaveNoThreadBehind) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    X11HostWindow window(800, 600);
    // Writes the sample files now, before the baseline count and the first walk.
    sample_files();
    // count_threads_named with an empty name gives the baseline that is compared at the end.
    const std::size_t before_load = count_threads_named("");
    bool any_window = false;
    {
        LoadedLibrary library;
        ASSERT_TRUE(library.ok()) << library.error();
        WalkBudget budget;
        std::uint64_t seed = 0;
        while (budget.next(seed)) {
            // The plan has its own generator, seeded from the seed mixed with a constant, to pick
            // the window, the walk's length and the busy end without drawing from the walk's
            // generator.
            SeededRandom plan(seed ^ 0x5eed);
            std::string trace;
            {
                ClapWalk walk(library, seed, plan.chance(0.5) ? &window : nullptr);
                if (walk.init()) {
                    // Between 1 and 100 steps, stopping at the first failure.
                    for (int steps = plan.uniform_int(1, 100); steps > 0 && !walk.failed(); --steps)
                        walk.step();
                    if (plan.chance(0.5)) walk.end_busy();
                }
                // The trace is copied here because the walk is destroyed before the thread check
                // below.
                trace = walk.trace().text();
                any_window = any_window || walk.opened_window();
                // A failed walk ends the loop, and the walk is still destroyed as the break leaves
                // its scope.
                if (walk.failed()) break;
            }
            // Each walk's threads must be gone as soon as destroy returns, before the next walk
            // starts.
            ASSERT_EQ(count_threads_named("varek-"), 0u) << "threads of the instance left after destroy\n"
                                                         << trace;
        }
        std::cout << budget.walks() << " walks\n";
        // An editor's OpenGL context may add driver threads, so the whole count is compared with
        // the baseline only when no walk opened a window.
        if (!any_window) {
            EXPECT_EQ(count_threads_named(""), before_load);
        }
    }
    // Nothing of the library runs once it is unloaded (an editor's OpenGL
    // driver may keep threads of its own).
    EXPECT_EQ(count_threads_named("varek-"), 0u);
    if (!any_window) {
        EXPECT_EQ(count_threads_named(""), before_load);
    }
}

// CLAP lets the main thread call while the audio thread plays: state,
// parameter texts, ports and the editor during blocks, and activation
// again at other rates between runs of blocks.
TEST(ClapCallOrder, MainThreadCallsDuringBlocksOnAnotherThread) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    X11HostWindow window(800, 600);
    sample_files();
    LoadedLibrary library;
    ASSERT_TRUE(library.ok()) << library.error();
    WalkBudget budget;
    std::uint64_t seed = 0;
    while (budget.next(seed)) {
        // Every walk here gets the host window.
        ClapWalk walk(library, seed, &window);
        // A walk that skipped init only destroys its instance.
        if (!walk.init()) continue;
        SeededRandom plan(seed ^ 0xa0d10);
        std::string failure;  // the audio thread's, read once it is joined
        // One or two runs of blocks, each with its own activation, stopping at the first failure
        // from either thread.
        for (int run = plan.uniform_int(1, 2); run > 0 && !walk.failed() && failure.empty(); --run) {
            const std::uint32_t max_frames = walk.activate_at_random();
            // A refused activation has already failed the walk.
            if (max_frames == 0) break;
            std::atomic<bool> playing{true};
            std::atomic<int> blocks{0};
            // The audio thread's seed comes from the plan, so its choices repeat for a given seed
            // even though their interleaving with main-thread calls does not.
            std::thread audio([&, audio_seed = plan.engine()()] {
                SeededRandom rng(audio_seed);
                double beats = 0.0;
                const clap_plugin_t* plugin = walk.plugin();
                // start_processing and stop_processing are made on the audio thread, around its
                // blocks.
                plugin->start_processing(plugin);
                while (playing.load()) {
                    const std::uint32_t frames = host_block_frames(rng, max_frames);
                    ClapInputEvents in;
                    std::string events;
                    hostile_events(rng, walk.param_ids(), in, frames, events);
                    OutputList out;
                    // Any tempo, at positions that move on as a playing host's do.
                    clap_event_transport_t transport = hostile_transport(rng);
                    const clap_event_transport_t steady = clap_transport(true, 120.0, beats);
                    transport.flags = steady.flags;
                    transport.song_pos_beats = steady.song_pos_beats;
                    // Each block advances frames / 24000 beats: at 120 bpm and 48 kHz a beat is
                    // 24000 frames, whatever rate this activation chose.
                    beats += double(frames) / 24000.0;
                    auto record = walk.buffers().process(frames, &transport, in.list(), &out.list);
                    walk.record("audio thread: process " + std::to_string(frames) + " at tempo " +
                                std::to_string(transport.tempo) + events);
                    plugin->process(plugin, &record);
                    // On non-finite output the thread records the failure and ends its own loop,
                    // which also releases wait_until.
                    if (const std::string bad = walk.buffers().first_non_finite(frames); !bad.empty()) {
                        failure = "output not finite: " + bad + " (block of " + std::to_string(frames) +
                                  events + ")";
                        playing = false;
                        break;
                    }
                    // One block in twenty is followed by a reset from the audio thread.
                    if (rng.chance(0.05)) {
                        walk.record("audio thread: reset");
                        plugin->reset(plugin);
                    }
                    ++blocks;
                }
                plugin->stop_processing(plugin);
            });
            // Main-thread calls begin only once the first block has run, or once the thread has
            // already stopped.
            wait_until([&] { return blocks.load() > 0 || !playing.load(); });
            // 1 to 25 main-thread steps while blocks keep running.
            for (int steps = plan.uniform_int(1, 25); steps > 0 && !walk.failed(); --steps)
                walk.main_thread_step();
            walk.record("the audio thread stops after " + std::to_string(blocks.load()) + " blocks");
            playing = false;
            // Joined before deactivate, so deactivation comes after stop_processing, on an idle
            // instance.
            audio.join();
            walk.deactivate();
        }
        EXPECT_TRUE(failure.empty()) << failure << "\n" << walk.trace().text();
        if (walk.failed() || !failure.empty()) break;
    }
    std::cout << budget.walks() << " walks\n";
    // Checked with every walk destroyed but the library still loaded, since library lives until
    // the end of the test.
    EXPECT_EQ(count_threads_named("varek-"), 0u);
}

}  // namespace
}  // namespace varek::test::clap_call_order
