#pragma once
// Driving a voice the way the engine does: apply a record, write the
// per-trigger inputs, trigger, then pull frames one at a time (a new block
// whenever the read index reaches 64).

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/voice/voice.h"
#include "support/dsp_probe.h"
#include "support/voice_records.h"

namespace varek::test {

struct Frames {
    std::vector<float> left;
    std::vector<float> right;
};

// A voice built at `rate` with `record` applied.
std::unique_ptr<Voice> make_voice(float rate, const VoiceParams& record = {});

struct Hit {
    float velocity = 1.f;
    float mutation = 0.f;
    std::optional<float> gate{};
    float pitch_ratio = 1.f;
    float pan = 0.f;
};

// The engine's trigger path: per-trigger inputs, then Voice::trigger.
void hit(Voice& v, const Hit& h = {});

// Reads `count` frames the way the engine does.
Frames pull(Voice& v, std::size_t count);

// A fresh voice at `rate` with `record` applied, hit once, `count` frames read.
Frames play(const VoiceParams& record, std::size_t count, const Hit& h = {}, float rate = 48000.f);

// Frames until the voice first stops sounding (at most `limit`).
std::size_t frames_until_silent(Voice& v, std::size_t limit);

// A record with every field drawn over its parameter's whole range.
VoiceParams random_voice_params(SeededRandom& random);

}  // namespace varek::test
