#pragma once
// The host parameter values that open, on every channel and both layers,
// every unit that holds a line of its own: the delay, the tin can reverb
// (odd channels) and the hall reverb (even ones), the chorus, the widener,
// the comb model of the main filter and of both noise filters, metallic
// noise and plucked strings (on noise layer 1 of odd channels and layer 2
// of even ones, the other way round otherwise) and the snare wires of both
// noise layers. Header-only so the benchmarks can use it too.

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/filter_model.h"
#include "dsp/noise_type.h"

namespace varek::test {

struct HostParamSetting {
    std::string identifier;
    double value;  // CLAP value: normalised for a float, the index for a choice
};

inline std::vector<HostParamSetting> every_unit_open() {
    const auto comb = double(FilterModel::Comb);
    const auto metal = double(NoiseType::Metallic);
    const auto strings = double(NoiseType::KarplusStrong);
    std::vector<HostParamSetting> settings;
    for (int c = 1; c <= 8; ++c) {
        std::string channel(1, '_');
        channel += std::to_string(c);
        const bool odd = c % 2 == 1;
        for (const std::string layer : {"_", "b__"}) {
            const auto set = [&](const std::string& name, double value) {
                settings.push_back({layer + name + channel, value});
            };
            set("_delay_send", 0.6);
            set("_reverb_mode", odd ? 0.0 : 1.0);
            set("_reverb_send", 0.7);
            set("_chorus_mix", 0.8);
            set("_widener_amt", 0.7);
            set("filter__model", comb);
            set("noise__level", 0.6);
            set("noise__type", odd ? metal : strings);
            set("noise__filter_model", comb);
            set("noise__wire_mix", 0.5);
            set("noise2__enable", 1.0);
            set("noise2__level", 0.6);
            set("noise2__type", odd ? strings : metal);
            set("noise2__filter_model", comb);
            set("noise2__wire_mix", 0.5);
        }
    }
    return settings;
}

}  // namespace varek::test
