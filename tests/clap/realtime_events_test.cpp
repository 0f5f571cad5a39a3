// The audio thread allocates nothing and waits for no lock, whatever a host
// sends in a block: each kind of event on its own, and every parameter
// moved to both ends of its range while notes play.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "loaded_plugin.h"
#include "support/busy_patterns.h"
#include "support/dlopen_host/counted_calls.h"

namespace varek::test::clap_realtime_events {
namespace {

struct EventKind {
    const char* name;
    std::function<void(ClapInputEvents&)> add;
};

void raw_event(ClapInputEvents& in, std::uint16_t type, std::uint32_t time) {
    clap_event_note_expression_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    event.note_id = -1;
    event.key = 36;
    event.channel = 0;
    event.value = 0.5;
    in.raw(&event.header);
}

TEST(ClapRealtime, NoEventKindAllocatesOrWaitsOnTheAudioThread) {
    LoadedInstance instance;
    instance.set_param("host_sync", 1.0);
    ASSERT_TRUE(instance.load_state(state_with_patterns(instance.save_state(), busy_pattern_set())));
    ASSERT_TRUE(instance.start(48000.0, 512));
    double beats = 0.0;
    auto block = [&](const ClapInputEvents* in, double tempo = 120.0) {
        const auto transport = clap_transport(true, tempo, beats);
        beats += 512.0 / 48000.0 * 2.0;
        ClapOutputEvents out;
        out.notes.reserve(4096);
        out.params.reserve(4096);
        return count_calls([&] { instance.run(512, &transport, in, &out); });
    };
    // The first blocks hand the pattern set over, which may allocate.
    for (int b = 0; b < 4; ++b) block(nullptr);

    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<EventKind> kinds = {
        {"note on", [](ClapInputEvents& in) { in.note_on(10, 36, 1.0); }},
        {"note off", [](ClapInputEvents& in) { in.note_off(10, 36); }},
        {"note on of every key, on the last frame",
         [](ClapInputEvents& in) {
             for (std::int16_t key = 0; key < 128; ++key) in.note_on(511, key, 0.7);
         }},
        {"note on out of range, not a number",
         [NaN](ClapInputEvents& in) {
             in.note_on(0, 300, NaN, 99);
             in.note_on(1, 36, NaN);
             in.note_on(2, -1, 1.0);
         }},
        {"MIDI note on and off",
         [](ClapInputEvents& in) {
             in.midi(3, 0x90, 37, 100);
             in.midi(200, 0x80, 37, 0);
         }},
        {"MIDI controllers",
         [](ClapInputEvents& in) {
             for (std::uint8_t cc = 0; cc < 128; ++cc) in.midi(cc, 0xB0, cc, 64);
         }},
        {"MIDI pitch bend and pressure",
         [](ClapInputEvents& in) {
             in.midi(5, 0xE0, 0, 100);
             in.midi(6, 0xD0, 90, 0);
             in.midi(7, 0xA0, 36, 90);
             in.midi(8, 0xC0, 3, 0);
         }},
        {"note choke, end and expression",
         [](ClapInputEvents& in) {
             raw_event(in, CLAP_EVENT_NOTE_CHOKE, 4);
             raw_event(in, CLAP_EVENT_NOTE_END, 5);
             raw_event(in, CLAP_EVENT_NOTE_EXPRESSION, 6);
         }},
        {"parameter modulation", [](ClapInputEvents& in) { raw_event(in, CLAP_EVENT_PARAM_MOD, 9); }},
    };
    for (const EventKind& kind : kinds) {
        ClapInputEvents in;
        kind.add(in);
        const CountedCalls counted = block(&in);
        EXPECT_EQ(counted.allocations, 0u) << kind.name;
        EXPECT_EQ(counted.waits, 0u) << kind.name;
    }
    for (const double tempo : {60.0, 300.0, NaN}) {
        const CountedCalls counted = block(nullptr, tempo);
        EXPECT_EQ(counted.allocations + counted.waits, 0u) << "tempo " << tempo;
    }
    beats = 37.5;  // the host jumps
    EXPECT_EQ(block(nullptr).allocations, 0u) << "a jump";

    // Every parameter to each end of its range, 64 to a block, with the
    // channels struck in between.
    const auto* params = instance.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    std::vector<clap_param_info_t> infos(instance.param_count());
    for (std::uint32_t i = 0; i < infos.size(); ++i)
        ASSERT_TRUE(params->get_info(instance.plugin(), i, &infos[i]));
    for (const bool top : {true, false, true}) {
        for (std::size_t first = 0; first < infos.size(); first += 64) {
            ClapInputEvents in;
            for (std::size_t i = first; i < std::min(first + 64, infos.size()); ++i)
                in.param_value(std::uint32_t(i - first) * 8, infos[i].id,
                               top ? infos[i].max_value : infos[i].min_value);
            for (std::int16_t note = 36; note <= 43; ++note) in.note_on(511, note, 1.0);
            const CountedCalls counted = block(&in);
            const CountedCalls after = block(nullptr);
            EXPECT_EQ(counted.allocations + after.allocations, 0u)
                << infos[first].module << "/" << infos[first].name << " and the 63 after it, "
                << (top ? "top" : "bottom");
            EXPECT_EQ(counted.waits + after.waits, 0u)
                << infos[first].module << "/" << infos[first].name << " and the 63 after it";
        }
    }
}

}  // namespace
}  // namespace varek::test::clap_realtime_events
