#pragma once
// Channel records the voice and engine tests play.

#include "params/voice_params.h"

namespace varek::test {

// A record that plays only a sine on oscillator layer 1 at `frequency`: no
// pitch sweep, unity level (0 dB), no noise, no effects or tails.
VoiceParams plain_sine(float frequency, float decay_ms = 1000.f);

}  // namespace varek::test
