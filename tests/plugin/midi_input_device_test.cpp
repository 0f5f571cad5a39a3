// The instance's MIDI input device: choosing, failing and closing ports,
// and what a device's messages do, first with a fake device and then with a
// real port of the ALSA sequencer where this machine has one.

#include <gtest/gtest.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <bit>

#include "framework/midi/midi_ports.h"
#include "plugin/drum_plugin.h"
#include "support/allocation_count.h"
#include "support/fake_midi_devices.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::FakeMidiDevices;
using test::wait_until;

// One instance and the blocks it plays.
struct Instance {
    static constexpr std::uint32_t FRAMES = 256;
    PatchRng rng{7};
    DrumPlugin plugin{rng};
    std::vector<float> storage = std::vector<float>(18 * FRAMES);
    std::array<float*, 18> channels{};
    std::array<ChannelPointers, 8> aux;
    NoteEventList out{64};

    Instance() {
        for (std::size_t i = 0; i < channels.size(); ++i) channels[i] = storage.data() + i * FRAMES;
        for (std::size_t k = 0; k < 8; ++k) aux[k] = ChannelPointers(channels.data() + 2 + 2 * k, 2);
        plugin.initialize(AudioLayout{}, BufferConfig{48000.f, std::nullopt, FRAMES});
        plugin.params->gain.set_value(0.5f);
    }
    void run() {
        out.clear();
        ProcessContext context{Transport{}, {}, &out};
        plugin.process({FRAMES, {}, ChannelPointers(channels.data(), 2), aux}, context);
    }
    // The energy of channel n's own output (1..8) in the last block.
    double channel_energy(int n) const {
        double sum = 0.0;
        for (std::uint32_t i = 0; i < FRAMES; ++i) sum += std::abs(channels[std::size_t(2 * n)][i]);
        return sum;
    }
    float slot(int target) const {
        return std::bit_cast<float>((*plugin.midi_cc_learn.cc_values)[std::size_t(target - 1)].load());
    }
};

TEST(MidiInputDevice, ChoosingPortsFailuresAndClosing) {
    FakeMidiDevices devices;
    devices.ports = {"Pads:Pads MIDI 1 24:0", "Keys:Keys MIDI 1 28:0"};
    MidiInputState state;
    state.notes = std::make_shared<MidiMessageQueue>(8);
    state.system = devices.system();
    const MidiCcLearn learn = new_midi_cc_learn();

    connect_midi_input(state, "Pads:Pads MIDI 1 24:0", learn);
    EXPECT_EQ(state.device_name, "Pads:Pads MIDI 1 24:0");
    EXPECT_FALSE(state.error);
    ASSERT_NE(state.connection, nullptr);
    EXPECT_EQ(devices.opens, 1);

    // The same port again: closed, then opened anew.
    connect_midi_input(state, "Pads:Pads MIDI 1 24:0", learn);
    EXPECT_EQ(devices.closes, 1);
    EXPECT_EQ(devices.opens, 2);
    EXPECT_EQ(state.device_name, "Pads:Pads MIDI 1 24:0");

    // A port that went away: nothing connected, the old port closed, the reason kept.
    connect_midi_input(state, "Drums", learn);
    EXPECT_EQ(devices.closes, 2);
    EXPECT_EQ(state.connection, nullptr);
    EXPECT_EQ(state.device_name, "");
    EXPECT_EQ(state.error, "MIDI port 'Drums' not found");

    // A port that does not open: the system's reason, until the next choice.
    devices.refuse = "Could not open the MIDI input device 'Keys:Keys MIDI 1 28:0': busy";
    connect_midi_input(state, "Keys:Keys MIDI 1 28:0", learn);
    EXPECT_EQ(state.connection, nullptr);
    EXPECT_EQ(state.device_name, "");
    EXPECT_EQ(state.error, devices.refuse);
    devices.refuse.reset();
    connect_midi_input(state, "Keys:Keys MIDI 1 28:0", learn);
    EXPECT_FALSE(state.error);
    EXPECT_EQ(state.device_name, "Keys:Keys MIDI 1 28:0");

    // No device: closed, name and error forgotten.
    state.error = "stale";
    disconnect_midi_input(state);
    EXPECT_EQ(devices.closes, 3);
    EXPECT_EQ(state.connection, nullptr);
    EXPECT_EQ(state.device_name, "");
    EXPECT_FALSE(state.error);
}

TEST(MidiInputDevice, ADevicesNotesPlayAndItsControllersMoveTheirLearnedTargets) {
    FakeMidiDevices devices;
    devices.ports = {"Pads"};
    Instance instance;
    DrumPlugin& plugin = instance.plugin;
    {
        auto state = plugin.midi_connection->lock();
        state->system = devices.system();
        connect_midi_input(*state, "Pads", plugin.midi_cc_learn);
    }

    // Learn "Master Gain" from the device's controller 74: learned at once,
    // on the device's thread, with no block in between.
    plugin.midi_cc_learn.learn_target->store(2);
    devices.send({0xB0, 74, 127});
    EXPECT_EQ((*plugin.midi_cc_learn.cc_map->lock())[74], 2);
    EXPECT_EQ(plugin.midi_cc_learn.learn_target->load(), 0);
    EXPECT_TRUE(plugin.midi_cc_learn.learned->load());

    instance.run();  // the first block takes over the pattern set, which allocates
    EXPECT_EQ(plugin.engine->master_gain, 1.f);

    // Note 36 plays channel 1 (and only it) in the next block, with no lock
    // or allocation on the audio thread.
    devices.send({0x99, 36, 100});
    {
        test::AllocationCount allocations;
        instance.run();
        EXPECT_EQ(allocations.count(), 0u);
    }
    EXPECT_GT(instance.channel_energy(1), 0.0);
    EXPECT_EQ(instance.channel_energy(2), 0.0);

    // The controller's later value, on any MIDI channel, reaches the engine
    // at the next block over the parameter's own.
    devices.send({0xB5, 74, 0});
    EXPECT_EQ(instance.slot(2), 0.f);
    instance.run();
    EXPECT_EQ(plugin.engine->master_gain, 0.f);
    EXPECT_EQ(plugin.params->gain.value(), 0.5f);

    // The held note 48 arms channel 1 for the gate mode until its note-off
    // (a note-on of velocity 0); pitch bend and short messages do nothing.
    devices.send({0x90, 48, 90});
    devices.send({0xE0, 0, 64});
    devices.send({0xB0, 74});
    instance.run();
    EXPECT_TRUE(plugin.engine->arm_flags[0]);
    EXPECT_EQ(instance.slot(2), 0.f);
    devices.send({0x90, 48, 0});
    instance.run();
    EXPECT_FALSE(plugin.engine->arm_flags[0]);
}

TEST(MidiInputDevice, TheInstanceClosesItsDeviceWhenItGoes) {
    FakeMidiDevices devices;
    devices.ports = {"Pads"};
    MidiConnectionHolder kept;  // the editor's copy outlives the instance
    {
        Instance instance;
        kept = instance.plugin.midi_connection;
        auto state = kept->lock();
        state->system = devices.system();
        connect_midi_input(*state, "Pads", instance.plugin.midi_cc_learn);
    }
    EXPECT_EQ(devices.closes, 1);
    EXPECT_EQ(kept->lock()->connection, nullptr);
}

bool has_sequencer() {
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(MidiInputDevice, ARealSequencerPortPlaysNotesAndControllers) {
    if (!has_sequencer())
        GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq): the fake device covers this";
    // A keyboard of our own: a virtual output port that the instance sees as an input.
    RtMidiOut keyboard(RtMidi::LINUX_ALSA, "VAReK test keyboard");
    keyboard.openVirtualPort("keys");
    const auto ports = list_midi_input_ports();
    const auto found = std::find_if(ports.begin(), ports.end(), [](const std::string& name) {
        return name.find("VAReK test keyboard") != std::string::npos;
    });
    ASSERT_NE(found, ports.end());

    Instance instance;
    DrumPlugin& plugin = instance.plugin;
    connect_midi_input(*plugin.midi_connection->lock(), *found, plugin.midi_cc_learn);
    ASSERT_FALSE(plugin.midi_connection->lock()->error) << *plugin.midi_connection->lock()->error;

    plugin.midi_cc_learn.learn_target->store(2);
    const std::vector<unsigned char> controller{0xB0, 74, 127};
    keyboard.sendMessage(&controller);
    ASSERT_TRUE(wait_until([&] { return plugin.midi_cc_learn.learned->load(); }));
    EXPECT_EQ((*plugin.midi_cc_learn.cc_map->lock())[74], 2);

    const std::vector<unsigned char> note{0x90, 36, 100};
    const std::vector<unsigned char> lower{0xB0, 74, 0};
    keyboard.sendMessage(&note);
    keyboard.sendMessage(&lower);
    bool played = false;
    ASSERT_TRUE(wait_until([&] {
        instance.run();
        played = played || instance.channel_energy(1) > 0.0;
        return played && instance.slot(2) == 0.f;
    }));
    instance.run();
    EXPECT_EQ(plugin.engine->master_gain, 0.f);
    disconnect_midi_input(*plugin.midi_connection->lock());
}

}  // namespace
}  // namespace varek
