// The MIDI input device's thread against the audio thread's side of the
// crossing, with both running at once: notes through the queue, controller
// values through the slots, nothing lost or torn. (Also built under
// ThreadSanitizer by scripts/tests.d/26-tsan-midi-device.)

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <thread>

#include "plugin/midi_input_state.h"
#include "support/fake_midi_devices.h"

namespace varek {
namespace {

TEST(MidiDeviceThread, NotesAndControllersCrossToTheAudioThreadWhole) {
    test::FakeMidiDevices devices;
    devices.ports = {"Pads"};
    MidiInputState state;
    state.notes = std::make_shared<MidiMessageQueue>(DEVICE_NOTE_CAPACITY);
    state.system = devices.system();
    const MidiCcLearn learn = new_midi_cc_learn();
    (*learn.cc_map->lock())[7] = 2;  // controller 7 drives "Master Gain"
    connect_midi_input(state, "Pads", learn);

    // Fewer notes than the queue holds, so none may be dropped; the
    // controller only rises, so the slot read on the other side may not fall.
    constexpr int MESSAGES = 500;
    std::atomic<bool> done{false};
    std::thread device([&] {
        for (int i = 0; i < MESSAGES; ++i) {
            devices.send({0x90, 36, std::uint8_t(1 + i % 127)});
            devices.send({0xB0, 7, std::uint8_t(i * 127 / (MESSAGES - 1))});
        }
        done.store(true);
    });

    int notes = 0;
    float last = 0.f;
    auto audio_side = [&] {
        notes += int(state.notes->drain([](const ShortMidiMessage& message) {
            EXPECT_EQ(message.bytes[0], 0x90);
            EXPECT_EQ(message.bytes[1], 36);
        }));
        const std::uint32_t bits = (*learn.cc_values)[1].load(std::memory_order_relaxed);
        if (bits == NO_CC_VALUE) return;
        const float value = std::bit_cast<float>(bits);
        EXPECT_GE(value, last);
        last = value;
    };
    while (!done.load()) audio_side();
    device.join();
    audio_side();
    EXPECT_EQ(notes, MESSAGES);
    EXPECT_EQ(state.notes->dropped(), 0u);
    EXPECT_EQ(last, 1.f);
}

}  // namespace
}  // namespace varek
