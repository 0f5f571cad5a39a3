#pragma once
// A MIDI input system of the test's making, in place of the ALSA sequencer:
// the test names the ports, may refuse the next open, and plays the open
// port's messages on its own thread (which stands for the device's thread).
//
//     FakeMidiDevices devices;
//     devices.ports = {"Pads"};
//     state.system = devices.system();
//     connect_midi_input(state, "Pads", learn);
//     devices.send({0xB0, 74, 127});
//
// Threads: the test's thread.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "plugin/midi_input_state.h"

namespace varek::test {

class FakeMidiDevices {
public:
    FakeMidiDevices() = default;
    FakeMidiDevices(const FakeMidiDevices&) = delete;
    FakeMidiDevices& operator=(const FakeMidiDevices&) = delete;

    // Lists `ports`; opens any name (no check: the caller looks first).
    MidiInputSystem system();

    // One message from the open port; fails the test when none is open.
    void send(std::initializer_list<std::uint8_t> bytes) const;
    bool is_open() const { return live_ != nullptr; }

    std::vector<std::string> ports;
    std::optional<std::string> refuse;     // the reason the next opens fail
    std::optional<std::string> no_system;  // lists nothing, for this reason
    int lists = 0;                         // how often the ports were listed
    int opens = 0;
    int closes = 0;
    std::string last_opened;

private:
    friend class FakeMidiPort;
    MidiMessageHandler* live_ = nullptr;
};

}  // namespace varek::test
