#pragma once
// Eight voices built in place, as an engine holds them, for driving the
// block snapshot without a whole engine. Header-only: the benchmarks use it
// too.

#include <array>
#include <utility>

#include "engine/synth/engine_shared.h"
#include "engine/voice/voice.h"

namespace varek::test {

struct VoiceBank {
    std::array<Voice, ENGINE_CHANNELS> voices;

    explicit VoiceBank(float sample_rate = 44100.f)
        : voices(make(sample_rate, std::make_index_sequence<ENGINE_CHANNELS>{})) {}

private:
    template <std::size_t... Channel>
    static std::array<Voice, ENGINE_CHANNELS> make(float sample_rate, std::index_sequence<Channel...>) {
        return {{(void(Channel), Voice(sample_rate))...}};
    }
};

}  // namespace varek::test
