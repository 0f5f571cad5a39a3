/*
 * Tests how standalone audio devices are picked from an AudioDeviceList. A device can be picked by
 * its name or taken as the default, and the check decides whether a device can run a given channel
 * count and sample rate. Failures must produce exact messages. An unknown name lists the devices
 * for that direction, an empty list reports no default output, and a list-level error is reported
 * ahead of any name lookup.
 */
#include "framework/standalone/audio_device_choice.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

// The error messages below show the channel counts per device: Mic has 2 inputs and no outputs,
// Card has 2 inputs and 8 outputs, and USB has only 2 outputs. Card alone is flagged as the
// default output.
AudioDeviceList sample_devices() {
    AudioDeviceList list;
    list.devices = {
        {0, "hw:Mic,0", 2, 0, {44100, 48000}, false},
        {1, "hw:Card,0", 2, 8, {44100, 48000, 96000}, true},
        {2, "hw:USB,0", 0, 2, {44100}, false},
    };
    return list;
}

TEST(AudioDeviceChoice, TheOptionNamesADeviceOrTheDefaultOutputServes) {
    const AudioDeviceList list = sample_devices();
    EXPECT_EQ(choose_output_device(list, std::nullopt)->name, "hw:Card,0");
    EXPECT_EQ(choose_output_device(list, "hw:USB,0")->id, 2u);
    // With no name, input selection succeeds but holds no device, so no input is used unless one
    // is named.
    EXPECT_FALSE(choose_input_device(list, std::nullopt)->has_value());
    EXPECT_EQ((*choose_input_device(list, "hw:Mic,0"))->id, 0u);

    // A list that marks no default: its first output device.
    AudioDeviceList unmarked = list;
    for (auto& device : unmarked.devices) device.is_default_output = false;
    // With no flag set, Mic is passed over because it has no outputs, which leaves Card as the
    // first output device.
    EXPECT_EQ(choose_output_device(unmarked, std::nullopt)->name, "hw:Card,0");
}

TEST(AudioDeviceChoice, FailuresNameTheDevicesThereAre) {
    const AudioDeviceList list = sample_devices();
    EXPECT_EQ(choose_output_device(list, "Speakers").error(),
              "Unknown output device 'Speakers'. Available devices are:\nhw:Card,0\nhw:USB,0");
    EXPECT_EQ(choose_output_device(list, "").error(),
              "Unknown output device ''. Available devices are:\nhw:Card,0\nhw:USB,0");
    EXPECT_EQ(choose_input_device(list, "hw:USB,0").error(),
              "Unknown input device 'hw:USB,0'. Available devices are:\nhw:Mic,0\nhw:Card,0");
    EXPECT_EQ(choose_output_device(AudioDeviceList{}, std::nullopt).error(),
              "No default audio output device available");
    // With no devices, the message ends right after the colon.
    EXPECT_EQ(choose_output_device(AudioDeviceList{}, "x").error(),
              "Unknown output device 'x'. Available devices are:");

    AudioDeviceList unreadable;
    unreadable.error = "the sound system did not answer";
    // A list that failed to load reports its error whichever direction or name is asked for.
    EXPECT_EQ(choose_output_device(unreadable, std::nullopt).error(),
              "No audio output devices available: the sound system did not answer");
    EXPECT_EQ(choose_input_device(unreadable, "x").error(),
              "No audio input devices available: the sound system did not answer");
}

TEST(AudioDeviceChoice, TheFormatCheckWantsTheChannelsAndTheRate) {
    const AudioDeviceList list = sample_devices();
    const AudioDeviceInfo& card = list.devices[1];
    EXPECT_TRUE(device_supports(card, AudioDirection::Output, 2, 48000.f));
    EXPECT_FALSE(device_supports(card, AudioDirection::Output, 2, 22050.f));
    // Card offers only 2 input channels, so 4 fails even at a listed rate.
    EXPECT_FALSE(device_supports(card, AudioDirection::Input, 4, 48000.f));
    // The rate must equal a listed one exactly; 48000.5 does not match 48000.
    EXPECT_FALSE(device_supports(card, AudioDirection::Output, 2, 48000.5f));
    EXPECT_EQ(
        unsupported_format_message(AudioDirection::Output, 2, 48000.f, 512),
        "The audio output device does not support 2 audio channels at a sample rate of 48000 Hz and a period "
        "size of 512 samples");
    // A fractional rate is printed with its fraction, while a whole rate prints with no decimals.
    EXPECT_EQ(unsupported_format_message(AudioDirection::Input, 2, 44100.5f, 2048),
              "The audio input device does not support 2 audio channels at a sample rate of 44100.5 Hz and a "
              "period "
              "size of 2048 samples");
}

}  // namespace
}  // namespace varek
