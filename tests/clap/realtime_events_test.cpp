// The audio thread allocates nothing and waits for no lock, whatever a host
// sends in a block: each kind of event on its own, and every parameter
// moved to both ends of its range while notes play. Nor does it take a page
// fault: every line a unit may write is backed before the audio thread
// runs, when the instance is activated, and so is every page of code it may
// run, the plug-in's own and the system libraries' it links (libm's, say,
// for a parameter at the end of its range).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "framework/params/host_param_id.h"
#include "loaded_plugin.h"
#include "support/busy_patterns.h"
#include "support/dlopen_host/counted_calls.h"
#include "support/every_unit_open.h"
#include "support/forget_mapped_code.h"
#include "support/temp_dir.h"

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

TEST(ClapRealtime, NoEventKindAllocatesWaitsOrFaultsAPageOnTheAudioThread) {
    // A copy of the library loads afresh, as into a host that never ran it,
    // and then no library's code is mapped: the audio thread finds mapped
    // only the pages that activation mapped (or that its first blocks ran),
    // wherever address randomisation put the libraries.
    TempDir dir;
    std::filesystem::copy_file(VAREK_PLUGIN_PATH, dir / "fresh.clap");
    LoadedLibrary library(dir / "fresh.clap");
    ASSERT_TRUE(library.ok()) << library.error();
    ASSERT_GT(forget_mapped_library_code(), 0u);
    LoadedInstance instance(library);
    instance.set_param("host_sync", 1.0);
    ASSERT_TRUE(instance.load_state(state_with_patterns(instance.save_state(), busy_pattern_set())));
    ASSERT_TRUE(instance.start(48000.0, 512));
    double beats = 0.0;
    auto block = [&](const ClapInputEvents* in, double tempo = 120.0) {
        const auto transport = clap_transport(true, tempo, beats);
        beats += 512.0 / 48000.0 * 2.0;
        // The host's lists, written once so that their pages are backed.
        ClapOutputEvents out;
        out.notes.resize(4096);
        out.notes.clear();
        out.params.resize(4096);
        out.params.clear();
        return count_calls([&] { instance.run(512, &transport, in, &out); });
    };
    // The first blocks hand the pattern set over, which may allocate, but
    // they take no page fault either: the code they run first was mapped
    // when the instance was activated. One kind of fault the plug-in cannot
    // prevent, the first reach of the audio thread's stack below what the
    // host used already, is the host's: the test host backs its stack first.
    back_host_stack();
    for (int b = 0; b < 4; ++b) {
        const CountedCalls counted = block(nullptr);
        if (PAGE_FAULTS_COUNTED) {
            EXPECT_EQ(counted.page_faults, 0u) << "block " << b << " after activation";
        }
    }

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
        if (PAGE_FAULTS_COUNTED) {
            EXPECT_EQ(counted.page_faults, 0u) << kind.name;
        }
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
            if (PAGE_FAULTS_COUNTED) {
                EXPECT_EQ(counted.page_faults + after.page_faults, 0u)
                    << infos[first].module << "/" << infos[first].name << " and the 63 after it";
            }
        }
    }
}

// What the audio thread meets in the blocks after an event, and the worst
// single block.
struct AudioThreadCounts {
    std::size_t allocations = 0, waits = 0, page_faults = 0;
    std::size_t worst_block_faults = 0;
    std::size_t blocks = 0;
};

// One instance playing the busy patterns in 256-frame blocks, each run of
// blocks on an audio thread of the host's own; the host's buffers are
// written before the first block (a host's memory is its own to back).
class Player {
public:
    static constexpr std::uint32_t BLOCK = 256;

    Player() {
        instance_.set_param("host_sync", 1.0);
        EXPECT_TRUE(instance_.load_state(state_with_patterns(instance_.save_state(), busy_pattern_set())));
        out_.notes.resize(1 << 16);
        out_.notes.clear();
        out_.params.resize(1 << 12);
        out_.params.clear();
    }

    LoadedInstance& instance() { return instance_; }

    void open_every_unit() {
        for (const HostParamSetting& setting : every_unit_open())
            instance_.set_param(setting.identifier, setting.value);
    }

    void start(double rate) {
        instance_.stop();
        rate_ = rate;
        EXPECT_TRUE(instance_.start(rate, BLOCK));
    }

    // `seconds` of play on a new audio thread; `first` goes into the first
    // block.
    AudioThreadCounts play(double seconds, const ClapInputEvents* first) {
        AudioThreadCounts counts;
        std::thread([&] {
            back_host_stack();
            const auto blocks = std::size_t(std::ceil(seconds * rate_ / BLOCK));
            for (std::size_t b = 0; b < blocks; ++b) {
                const auto transport = clap_transport(true, 120.0, beats_);
                beats_ += BLOCK / rate_ * 2.0;
                if (out_.notes.size() > (1 << 15)) out_.notes.clear();
                const CountedCalls counted =
                    count_calls([&] { instance_.run(BLOCK, &transport, b == 0 ? first : nullptr, &out_); });
                counts.allocations += counted.allocations;
                counts.waits += counted.waits;
                counts.page_faults += counted.page_faults;
                counts.worst_block_faults = std::max(counts.worst_block_faults, counted.page_faults);
                ++counts.blocks;
            }
        }).join();
        return counts;
    }

private:
    LoadedInstance instance_;
    ClapOutputEvents out_;
    double rate_ = 48000.0;
    double beats_ = 0.0;
};

// A saved state whose settings open every unit, playing the busy patterns
// with step lanes on every channel.
std::string every_unit_state() {
    Player source;
    source.open_every_unit();
    PatternSet set = busy_pattern_set();
    for (Pattern& pattern : set.patterns)
        for (ChannelPattern& channel : pattern.channels)
            for (const LaneParam lane : {LaneParam::Filter, LaneParam::DelaySend, LaneParam::Morph}) {
                channel.param_lanes[lane].assign(CHANNEL_PATTERN_STEPS, 0.5f);
                channel.param_lanes_rnd[lane].assign(CHANNEL_PATTERN_STEPS, false);
            }
    return state_with_patterns(source.instance().save_state(), set);
}

// What the audio thread meets in the second after each event, with every
// unit that holds a line sounding: no allocation, no wait, no page fault.
TEST(ClapRealtime, TheAudioThreadTakesNoPageFaultAfterAnyEvent) {
    ClapInputEvents hits, opening;
    for (const HostParamSetting& setting : every_unit_open())
        opening.param_value(0, host_param_id(setting.identifier), setting.value);
    for (std::int16_t key = 36; key <= 43; ++key) {
        hits.note_on(0, key, 1.0);
        opening.note_on(0, key, 1.0);
    }
    const std::string loaded_state = every_unit_state();
    const auto a_second_at = [&hits](double rate) {
        return [&hits, rate](Player& player) {
            player.start(rate);
            player.play(1.0, &hits);
        };
    };
    const auto reactivated_at = [a_second_at](double rate) {
        return [a_second_at, rate](Player& player) {
            player.open_every_unit();
            a_second_at(48000.0)(player);
            player.start(rate);
        };
    };

    struct Event {
        const char* name;
        std::function<void(Player&)> before;  // what comes before the second measured
        const ClapInputEvents* first_block;
    };
    const Event events[] = {
        {"the first second of a fresh instance",
         [](Player& player) {
             player.open_every_unit();
             player.start(48000.0);
         },
         &hits},
        {"automation opens every unit", a_second_at(48000.0), &opening},
        {"re-activation at 44.1 kHz", reactivated_at(44100.0), &hits},
        {"re-activation at 96 kHz", reactivated_at(96000.0), &hits},
        {"re-activation at 192 kHz", reactivated_at(192000.0), &hits},
        {"re-activation at the same rate", reactivated_at(48000.0), &hits},
        {"a state load that opens every unit",
         [&](Player& player) {
             a_second_at(48000.0)(player);
             EXPECT_TRUE(player.instance().load_state(loaded_state));
         },
         &hits},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.name);
        Player player;
        event.before(player);
        const AudioThreadCounts counts = player.play(1.0, event.first_block);
        EXPECT_EQ(counts.allocations, 0u);
        EXPECT_EQ(counts.waits, 0u);
        if (PAGE_FAULTS_COUNTED) {
            EXPECT_EQ(counts.page_faults, 0u)
                << "worst block " << counts.worst_block_faults << " of " << counts.blocks;
        }
    }
}

}  // namespace
}  // namespace varek::test::clap_realtime_events
