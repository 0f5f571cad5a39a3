#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/voice/voice_frames.h"
#include "engine/voice_test_support.h"

namespace varek::voice_render_together_test {
namespace {

constexpr float RATE = 48000.f;

// Eleven voices (a round of eight and one of three) rendering their blocks
// together, their filters side by side in vector lanes, give the blocks each
// gives alone, bit for bit: random records, most with the undriven
// state-variable main and noise filters that run in lanes, some with
// modulation moving the filters, stereo noise, other models and drive; hit
// again partway, and falling silent.
TEST(VoiceRenderTogether, VoicesRenderedTogetherGiveTheBitsOfEachAlone) {
    test::SeededRandom random(29);
    constexpr std::size_t VOICES = 11;
    std::vector<std::unique_ptr<Voice>> alone, together;
    std::vector<Voice*> group;
    for (std::size_t k = 0; k < VOICES; ++k) {
        VoiceParams p = test::random_voice_params(random);
        if (k % 4 != 3) {
            p.filter.model = 0;  // Standard
            p.filter.drive = 0.f;
            p.noise.filter_model = 0;
        }
        if (k % 2 == 0)
            for (VoiceModSlots* slots : {&p.lfo1.slots, &p.lfo2.slots, &p.me1.slots, &p.me2.slots})
                for (VoiceModSlot& slot : *slots) slot.dest = 0;
        alone.push_back(test::make_voice(RATE, p));
        together.push_back(test::make_voice(RATE, p));
        test::hit(*alone.back());
        test::hit(*together.back());
        group.push_back(together.back().get());
    }
    for (int block = 0; block < 400; ++block) {
        if (block == 150)
            for (std::size_t k = 0; k < VOICES; k += 3) {
                test::hit(*alone[k], {0.6f});
                test::hit(*together[k], {0.6f});
            }
        for (auto& voice : alone) voice->render_block();
        render_blocks_together(group);
        for (std::size_t k = 0; k < VOICES; ++k) {
            ASSERT_EQ(0,
                      std::memcmp(alone[k]->out_l.data(), together[k]->out_l.data(), sizeof alone[k]->out_l))
                << "voice " << k << ", block " << block;
            ASSERT_EQ(0,
                      std::memcmp(alone[k]->out_r.data(), together[k]->out_r.data(), sizeof alone[k]->out_r))
                << "voice " << k << ", block " << block;
        }
    }
}

// Reading frames in rounds gives each voice's frames as reading it alone
// does, also when the voices' blocks start at different frames and the
// stretches read are shorter or longer than a block.
TEST(VoiceRenderTogether, FramesReadInRoundsAreEachVoicesOwn) {
    test::SeededRandom random(7);
    constexpr std::size_t VOICES = 5;
    std::vector<std::unique_ptr<Voice>> alone, together;
    for (std::size_t k = 0; k < VOICES; ++k) {
        VoiceParams p = test::random_voice_params(random);
        p.filter.model = 0;
        p.filter.drive = 0.f;
        alone.push_back(test::make_voice(RATE, p));
        together.push_back(test::make_voice(RATE, p));
    }
    std::size_t frame = 0;
    for (const std::size_t stretch : {1u, 37u, 64u, 200u, 5u, 130u, 64u, 3u, 500u}) {
        // Voice k is hit at the start of the stretch holding frame 10 k, so
        // the voices' blocks start at different frames.
        for (std::size_t k = 0; k < VOICES; ++k)
            if (frame <= 10 * k && 10 * k < frame + stretch) {
                test::hit(*alone[k]);
                test::hit(*together[k]);
            }
        // Nothing known to be +0 beforehand: every frame must be written.
        std::vector<std::vector<float>> left(VOICES, std::vector<float>(stretch, 7.f)), right = left;
        std::vector<std::size_t> zero_frames(VOICES, 0);
        std::vector<VoiceFrames> reads;
        for (std::size_t k = 0; k < VOICES; ++k)
            reads.push_back({together[k].get(), left[k].data(), right[k].data(), &zero_frames[k]});
        read_voice_frames(reads, stretch);
        for (std::size_t k = 0; k < VOICES; ++k) {
            const test::Frames expected = test::pull(*alone[k], stretch);
            ASSERT_EQ(0, std::memcmp(expected.left.data(), left[k].data(), stretch * sizeof(float)))
                << "voice " << k << ", frame " << frame;
            ASSERT_EQ(0, std::memcmp(expected.right.data(), right[k].data(), stretch * sizeof(float)))
                << "voice " << k << ", frame " << frame;
            // A read called silent holds +0 throughout, and says so.
            if (reads[k].silent) {
                const std::vector<float> zeros(stretch, 0.f);
                EXPECT_EQ(0, std::memcmp(zeros.data(), left[k].data(), stretch * sizeof(float))) << k;
                EXPECT_EQ(zero_frames[k], stretch) << k;
            }
        }
        frame += stretch;
    }
}

}  // namespace
}  // namespace varek::voice_render_together_test
