#pragma once
// Which system audio devices the system-audio back-end opens, and the texts
// of a choice that fails. The device list comes from the back-end's audio
// library; the choice itself is plain data so that it can be checked
// without a sound card.
//
// Threads: any.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace varek {

struct AudioDeviceInfo {
    unsigned id = 0;  // the audio library's device number
    std::string name;
    std::uint32_t input_channels = 0;
    std::uint32_t output_channels = 0;
    std::vector<unsigned> sample_rates;
    bool is_default_output = false;
};

struct AudioDeviceList {
    std::vector<AudioDeviceInfo> devices;
    // Why the list could not be read (empty when it could).
    std::string error;
};

enum class AudioDirection : std::uint8_t { Input, Output };

// The device the "output-device" option names (exactly), or the default
// output device without the option. Fails with "Unknown output device
// '<name>'. Available devices are:" and a line per output device, "No
// default audio output device available", or "No audio output devices
// available: <why>".
Result<AudioDeviceInfo> choose_output_device(const AudioDeviceList& list,
                                             const std::optional<std::string>& name);

// The device the "input-device" option names; nothing without the option.
// Fails as choose_output_device does, for input devices.
Result<std::optional<AudioDeviceInfo>> choose_input_device(const AudioDeviceList& list,
                                                           const std::optional<std::string>& name);

// "The audio output device does not support 2 audio channels at a sample
// rate of 48000 Hz and a period size of 512 samples" (or "input").
std::string unsupported_format_message(AudioDirection direction, std::uint32_t channels, float sample_rate,
                                       std::uint32_t period_size);

// Whether the device lists enough channels and the rate; the period is
// only known to work once a stream opens with it.
bool device_supports(const AudioDeviceInfo& device, AudioDirection direction, std::uint32_t channels,
                     float sample_rate);

}  // namespace varek
