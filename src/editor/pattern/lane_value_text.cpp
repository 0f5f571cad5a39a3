/*
 * Turns a parameter lane's value into the text the pattern editor shows. lane_param_unit maps the
 * lane id onto one of four unit strings or none, and lane_value_text formats the value with two
 * decimals and appends a space and that unit when there is one.
 */
#include "editor/pattern/lane_value_text.h"

#include <cstdio>

#include "models/lane_param.h"

namespace varek {

std::string_view lane_param_unit(std::uint8_t id) {
    using L = LaneParam;
    // The id is cast straight to LaneParam, so any id not listed here, including one past the
    // enum's named values, reaches the default and gets no unit.
    switch (LaneParam(id)) {
        case L::Level:
        case L::CompThresh:
        case L::FilterDrive:
        case L::EqLowGain:
        case L::EqMidGain:
        case L::EqHighGain:
            return "dB";
        case L::Pitch:
        case L::Osc2Pitch:
        case L::NoiseFilter:
        case L::Noise2Filter:
        case L::Filter:
        case L::FreqShift:
        case L::EqMidFreq:
        case L::RingModFreq:
        case L::PhaserRate:
        case L::ChorusRate:
        case L::ClickTune:
            return "Hz";
        case L::OscAttack:
        case L::OscDecay:
        case L::Decay:
        case L::Osc2Attack:
        case L::Osc2Decay:
        case L::NoiseAttack:
        case L::NoiseDecay:
        case L::Noise2Attack:
        case L::Noise2Decay:
        case L::FmDecay:
        case L::Osc2FmDecay:
        case L::DelayTime:
        case L::ClickDuration:
            return "ms";
        case L::SamplePitch:
        case L::Noise2SamplePitch:
            return "st";
        default:
            return {};
    }
}

std::string lane_value_text(std::uint8_t id, float value) {
    char number[32];
    // Example: -54.654 on the Level lane prints "-54.65", then becomes "-54.65 dB".
    std::snprintf(number, sizeof number, "%.2f", double(value));
    std::string text(number);
    const std::string_view unit = lane_param_unit(id);
    // A lane without a unit gets no trailing space, so it reads "-54.65" alone.
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

}  // namespace varek
