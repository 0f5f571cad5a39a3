// Whatever a unit of the voice does, a block that is not finite or lies far
// beyond any sound (here an EQ band far past its range) is never played:
// the voice is silenced and reset at once, and its next hit plays as it
// should.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/voice_test_support.h"

namespace varek {
namespace {

float peak(const test::Frames& f) {
    float p = 0.f;
    for (const auto* side : {&f.left, &f.right})
        for (const float x : *side) p = std::isfinite(x) ? std::max(p, std::fabs(x)) : INFINITY;
    return p;
}

TEST(VoiceRunaway, ABlockThatRunsAwayIsSilencedAndTheNextHitPlays) {
    struct Case {
        const char* what;
        float FxVoiceParams::*band;
        float gain_db;
    };
    const Case cases[] = {
        {"a band at +400 dB grows to about 1e20", &FxVoiceParams::eq_mid_gain, 400.f},
        {"a band whose gain overflows gives not-a-number", &FxVoiceParams::eq_mid_gain, 1e13f},
        {"a low shelf at +100 dB plays a 220 Hz tone near 1e5, far louder than any setting in range",
         &FxVoiceParams::eq_low_gain, 100.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VoiceParams sane = test::plain_sine(220.f, 500.f);
        VoiceParams wild = sane;
        wild.fx.*c.band = c.gain_db;
        wild.fx.eq_low_freq = 5000.f;
        auto voice = test::make_voice(48000.f, wild);
        test::hit(*voice);
        const test::Frames away = test::pull(*voice, 4096);
        EXPECT_EQ(peak(away), 0.f);
        EXPECT_GE(voice->runaways(), 1u);
        EXPECT_FALSE(voice->sounding());

        voice->apply_params(sane);
        const std::uint64_t before = voice->runaways();
        test::hit(*voice);
        const test::Frames again = test::pull(*voice, 4096);
        const test::Frames fresh = test::play(sane, 4096);
        EXPECT_EQ(voice->runaways(), before);
        // Nothing of the runaway is left in the units: the hit sounds as on a new voice.
        EXPECT_EQ(again.left, fresh.left);
        EXPECT_EQ(again.right, fresh.right);
        EXPECT_GT(peak(again), 0.1f);
    }
}

}  // namespace
}  // namespace varek
