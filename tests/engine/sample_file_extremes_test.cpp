// Sample files hold whatever their writer put there. The loudest sample a
// file can give once decoded (every value at the decoder's bound, sign
// alternating) must leave every voice setting finite.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/noise_type.h"
#include "engine/voice_test_support.h"
#include "io/audio_decoding.h"
#include "support/float_wav_file.h"
#include "support/temp_dir.h"
#include "support/voice_records.h"

namespace varek::sample_file_extremes_test {
namespace {

constexpr float RATE = 48000.f;

TEST(SampleFileExtremes, TheLoudestDecodedSampleKeepsEveryVoiceSettingFinite) {
    test::TempDir dir;
    std::vector<float> absurd(4800, 1e30f);
    for (std::size_t i = 0; i < absurd.size(); i += 2) absurd[i] = -1e30f;
    auto audio = load_audio_mono(test::write_float_wav(dir / "absurd.wav", absurd));
    ASSERT_TRUE(audio) << audio.error();
    ASSERT_EQ(audio->samples[1], MAX_DECODED_MAGNITUDE);
    auto data = std::make_shared<const SampleData>(audio->samples);
    Voice v(RATE);
    (void)v.exchange_sample(0, data, audio->sample_rate);
    (void)v.exchange_sample(1, data, audio->sample_rate);
    test::SeededRandom random(7);
    std::size_t bad_blocks = 0;
    for (int k = 0; k < 10000; ++k) {
        VoiceParams p = test::random_voice_params(random);
        // Both noise layers play the sample, the oscillators not at all.
        p.mix = 1.f;
        p.noise.type = p.noise2.type = std::uint8_t(NoiseType::Sample);
        p.noise.enable = p.noise2.enable = true;
        v.apply_params(p);
        if (k % 4 == 0) v.trigger(1.f, random.uniform(0.f, 1.f), std::nullopt);
        v.render_block();
        for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
            if (!std::isfinite(v.out_l[i]) || !std::isfinite(v.out_r[i])) {
                ++bad_blocks;
                break;
            }
    }
    EXPECT_EQ(bad_blocks, 0u);
}

}  // namespace
}  // namespace varek::sample_file_extremes_test
