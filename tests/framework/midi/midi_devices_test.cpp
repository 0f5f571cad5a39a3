/*
 * Tests MIDI port listing and opening. list_midi_ports gives the ports for a direction, or the
 * reason none could be listed. Opening an unknown port fails with a message that starts with a
 * fixed prefix and then lists each port, or gives the listing's error. The tests run with or
 * without a sequencer device and check the exact message only when there is none.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/midi/midi_device_input.h"
#include "framework/midi/midi_device_output.h"
#include "framework/midi/midi_ports.h"

namespace varek {
namespace {

// The ALSA sequencer device must be both readable and writable; otherwise the tests expect an
// empty listing with an error.
bool has_sequencer() {
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(MidiPorts, UnknownPortsAreRefusedWithTheListOfPortsOrTheReason) {
    for (auto direction : {MidiDirection::Input, MidiDirection::Output}) {
        const MidiPortList ports = list_midi_ports(direction);
        const std::string prefix = direction == MidiDirection::Input
                                       ? "Unknown input MIDI device 'No Such Port'. Available devices are:"
                                       : "Unknown output MIDI device 'No Such Port'. Available devices are:";
        const std::string error = direction == MidiDirection::Input
                                      ? MidiDeviceInput::open("No Such Port").error()
                                      : MidiDeviceOutput::open("No Such Port").error();
        // rfind from position 0 can only match at the start, so this checks that the error begins
        // with the prefix.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        if (!has_sequencer()) {
            // Without a sequencer nothing is listed and the reason is kept.
            EXPECT_TRUE(ports.ports.empty());
            EXPECT_FALSE(ports.error.empty());
            EXPECT_EQ(error, prefix + "\nERROR: " + ports.error);
        }
    }
    if (!has_sequencer()) {
        EXPECT_TRUE(list_midi_input_ports().empty());
    }
}

TEST(MidiPorts, ListingPrintsNothingOnStandardError) {
    // ALSA and RtMidi would print their own lines for each try; a plug-in
    // shares standard error with its host.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        list_midi_ports(MidiDirection::Input);
        list_midi_ports(MidiDirection::Output);
        list_midi_input_ports();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(MidiPorts, TheUnknownPortMessageListsEachPortOrWhyItsNameIsMissing) {
    MidiPortList list;
    // Port 1's empty name stands for a name that could not be read, and the message gives an ERROR
    // line in its place.
    list.ports = {{0, "Midi Through:Midi Through Port-0 14:0"}, {1, ""}, {2, "Pads:Pads MIDI 1 24:0"}};
    EXPECT_EQ(
        unknown_midi_port_message(MidiDirection::Input, "Keys", list),
        "Unknown input MIDI device 'Keys'. Available devices are:\nMidi Through:Midi Through Port-0 14:0\n"
        "ERROR: the port's name could not be read\nPads:Pads MIDI 1 24:0");
    EXPECT_EQ(find_midi_port(list, "Pads:Pads MIDI 1 24:0")->index, 2u);
    // An empty name never matches, not even port 1, whose name is empty.
    EXPECT_FALSE(find_midi_port(list, "").has_value());
}

}  // namespace
}  // namespace varek
