/*
 * Picks the standalone host's output device, and its optional input device, from a device list,
 * and checks whether a device can take a channel count and rate. A list carrying an error fails
 * the choice before any name is looked up. A named device must match exactly among the devices
 * with channels in that direction.
 */
#include "framework/standalone/audio_device_choice.h"

#include <algorithm>
#include <cmath>

#include "framework/standalone/decimal_text.h"

namespace varek {

namespace {

std::uint32_t channels_of(const AudioDeviceInfo& device, AudioDirection direction) {
    return direction == AudioDirection::Input ? device.input_channels : device.output_channels;
}

std::string_view direction_word(AudioDirection direction) {
    return direction == AudioDirection::Input ? "input" : "output";
}

// Only devices with channels in this direction count, both for the match and for the list of names
// in the failure. For example, asking for output "Mic" when Mic has no output channels fails with
// "Unknown output device 'Mic'. Available devices are:" followed by one line per output device.
Result<AudioDeviceInfo> find_device(const AudioDeviceList& list, AudioDirection direction,
                                    const std::string& name) {
    std::string known;
    for (const auto& device : list.devices) {
        if (channels_of(device, direction) == 0) continue;
        if (device.name == name) return device;
        known += '\n';
        known += device.name;
    }
    return Result<AudioDeviceInfo>::failure("Unknown " + std::string(direction_word(direction)) +
                                            " device '" + name + "'. Available devices are:" + known);
}

std::optional<std::string> list_failure(const AudioDeviceList& list, AudioDirection direction) {
    if (list.error.empty()) return std::nullopt;
    return "No audio " + std::string(direction_word(direction)) + " devices available: " + list.error;
}

}  // namespace

Result<AudioDeviceInfo> choose_output_device(const AudioDeviceList& list,
                                             const std::optional<std::string>& name) {
    if (auto failure = list_failure(list, AudioDirection::Output))
        return Result<AudioDeviceInfo>::failure(*failure);
    // A named device is used whether or not it is the default.
    if (name) return find_device(list, AudioDirection::Output, *name);
    // Without a name, the first output device marked default wins. Otherwise the first device with
    // any output channels is used.
    const AudioDeviceInfo* fallback = nullptr;
    for (const auto& device : list.devices) {
        if (device.output_channels == 0) continue;
        if (device.is_default_output) return device;
        if (fallback == nullptr) fallback = &device;
    }
    // A library that marks no default leaves its first output device as the one to use.
    if (fallback != nullptr) return *fallback;
    return Result<AudioDeviceInfo>::failure("No default audio output device available");
}

Result<std::optional<AudioDeviceInfo>> choose_input_device(const AudioDeviceList& list,
                                                           const std::optional<std::string>& name) {
    using R = Result<std::optional<AudioDeviceInfo>>;
    // No name means no input and no failure, even when the list carries an error.
    if (!name) return R(std::nullopt);
    if (auto failure = list_failure(list, AudioDirection::Input)) return R::failure(*failure);
    auto device = find_device(list, AudioDirection::Input, *name);
    if (!device) return R::failure(device.error());
    return R(std::optional<AudioDeviceInfo>(*device));
}

// The period size appears only in the message; device_supports does not check it.
std::string unsupported_format_message(AudioDirection direction, std::uint32_t channels, float sample_rate,
                                       std::uint32_t period_size) {
    return "The audio " + std::string(direction_word(direction)) + " device does not support " +
           std::to_string(channels) + " audio channels at a sample rate of " +
           shortest_float_text(sample_rate) + " Hz and a period size of " + std::to_string(period_size) +
           " samples";
}

bool device_supports(const AudioDeviceInfo& device, AudioDirection direction, std::uint32_t channels,
                     float sample_rate) {
    if (channels_of(device, direction) < channels) return false;
    if (device.sample_rates.empty()) return true;  // a device that lists no rates is tried as it is
    // Rates are compared exactly as doubles, so a rate of 44100.0 matches a listed 44100 but
    // 44100.5 matches nothing.
    return std::any_of(device.sample_rates.begin(), device.sample_rates.end(),
                       [&](unsigned rate) { return double(rate) == double(sample_rate); });
}

}  // namespace varek
