/*
 * Builds the parameter record for a voice that plays a plain sine.
 */
#include "support/voice_records.h"

namespace varek::test {

VoiceParams plain_sine(float frequency, float decay_ms) {
    VoiceParams p;
    p.level = 0.f;
    p.osc_layer_mix = 0.f;
    p.osc.freq = frequency;
    p.osc.attack = 0.f;
    p.osc.decay = decay_ms;
    p.noise.decay = 5.f;
    p.fx.delay_feedback = 0.f;
    return p;
}

}  // namespace varek::test
