// The engine's outputs: the audible mix through the master section, the
// channel outputs before mute and master, the side-chain followers and the
// block's meter and metrics reports.

#include <gtest/gtest.h>

#include <cmath>

#include "support/dsp_probe.h"
#include "support/engine_harness.h"

namespace varek::test {
namespace {

// One block with a mono main output and `aux` buses of the given lengths
// and widths; returns the main output.
std::vector<float> mono_block(EngineHarness& h, std::size_t frames,
                              std::vector<std::vector<std::vector<float>>>& aux) {
    std::vector<float> main(frames, 0.f);
    std::array<float*, 1> main_pointer{main.data()};
    std::vector<std::vector<float*>> pointers;
    std::vector<AudioBus> buses;
    for (auto& bus : aux) {
        pointers.emplace_back();
        for (auto& channel : bus) pointers.back().push_back(channel.data());
    }
    for (std::size_t k = 0; k < aux.size(); ++k)
        buses.push_back(AudioBus{pointers[k], aux[k].front().size()});
    for (std::size_t c = 0; c < 8; ++c) h.engine().voices[c].apply_params(h.params[c]);
    h.engine().process(AudioBus{main_pointer, frames}, buses, TransportInput{}, {});
    return main;
}

TEST(EngineMix, ChannelOutputsCarryTheirVoicesBeforeMuteSoloAndMaster) {
    EngineHarness h;
    h.engine().limit_enabled = false;
    h.engine().master_gain = 0.5f;
    (*h.mute)[0].store(true);
    h.engine().trigger_channel(0, ChannelHit{});
    h.engine().trigger_channel(1, ChannelHit{});
    const Played played = h.play(1024, false);
    ASSERT_GT(peak(played.channel_l[0]), 0.1f);
    ASSERT_GT(peak(played.channel_l[1]), 0.1f);
    EXPECT_EQ(peak(played.channel_l[2]), 0.f);
    // The main output is the audible channel at the master gain; the muted
    // channel's bus still carries it.
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(played.left[i], 0.5f * played.channel_l[1][i]) << i;
        ASSERT_EQ(played.right[i], 0.5f * played.channel_r[1][i]) << i;
    }

    // Nothing audible: a silent master while the buses carry on.
    (*h.solo)[5].store(true);
    h.engine().trigger_channel(1, ChannelHit{});
    const Played soloed = h.play(512, false);
    EXPECT_EQ(peak(soloed.left), 0.f);
    EXPECT_GT(peak(soloed.channel_l[1]), 0.1f);
}

TEST(EngineMix, MonoOutputsTakeTheMeanOfBothSides) {
    EngineHarness stereo;
    EngineHarness mono;
    for (EngineHarness* h : {&stereo, &mono}) {
        h->params[3].pan = -1.f;  // all left
        h->engine().master_gain = 0.7f;
        h->engine().limit_enabled = false;
        h->engine().trigger_channel(3, ChannelHit{});
    }
    const Played reference = stereo.block(300, TransportInput{});
    // Bus 3 is mono, bus 5 stereo but shorter than the block, buses 8 and 9
    // lie beyond the 8 channels.
    std::vector<std::vector<std::vector<float>>> aux(10);
    for (std::size_t k = 0; k < 10; ++k) aux[k].assign(2, std::vector<float>(300, 9.f));
    aux[3].resize(1);
    aux[5].assign(2, std::vector<float>(100, 9.f));
    const std::vector<float> main = mono_block(mono, 300, aux);

    ASSERT_GT(peak(reference.left), 0.1f);
    for (std::size_t i = 0; i < 300; ++i) {
        ASSERT_FLOAT_EQ(main[i], (reference.left[i] + reference.right[i]) * 0.5f) << i;
        ASSERT_FLOAT_EQ(aux[3][0][i], (reference.channel_l[3][i] + reference.channel_r[3][i]) * 0.5f) << i;
    }
    for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(aux[5][0][i], 0.f);
    EXPECT_EQ(aux[8][0][0], 9.f);
    EXPECT_EQ(aux[9][1][299], 9.f);
}

TEST(EngineMix, TheSidechainFollowerFallsByAFactorPerSampleAndNeverGoesSubnormal) {
    EngineHarness h;
    h.play(64, false);
    h.engine().sidechain_levels[2] = 1.f;
    h.play(2310, false);
    EXPECT_NEAR(h.engine().sidechain_levels[2], 0.5f, 0.001f);
    h.play(48000 * 4, false, 120.f, 4096);
    EXPECT_EQ(h.engine().sidechain_levels[2], 0.f);
}

// Channel 7's compressor keyed by channel 3: a quiet tone well below the
// threshold ducks while channel 3 plays loud, and only then.
TEST(EngineMix, AKeyedChannelDucksUnderItsSource) {
    auto ducked_rms = [](std::uint8_t source) {
        EngineHarness h;
        h.params[6] = plain_sine(300.f, 4000.f);
        h.params[6].comp_ratio = 20.f;
        h.params[6].comp_thresh = -20.f;
        h.params[6].sc_source = source;
        h.params[2] = plain_sine(80.f, 4000.f);
        h.play(64, false);
        h.engine().trigger_channel(6, ChannelHit{.velocity = 0.05f});  // -26 dB
        const Played alone = h.play(4800, false, 120.f, 100);
        h.engine().trigger_channel(2, ChannelHit{});
        const Played keyed = h.play(4800, false, 120.f, 100);
        const auto tail = [](const std::vector<float>& x) {
            return rms(std::span<const float>(x).subspan(x.size() / 2));
        };
        return std::pair{tail(alone.channel_l[6]), tail(keyed.channel_l[6])};
    };
    const auto [alone, keyed] = ducked_rms(3);
    const auto [own_alone, own_keyed] = ducked_rms(0);
    // Unkeyed, the tone only decays a little between the two windows.
    EXPECT_GT(own_keyed / own_alone, 0.8);
    EXPECT_LT(keyed / alone, 0.3 * own_keyed / own_alone);
}

TEST(EngineMix, TheBlockReportsPeakAndMidRmsPerChannel) {
    EngineHarness h;
    h.params[4].pan = 0.6f;
    h.engine().trigger_channel(4, ChannelHit{});
    const Played played = h.block(512, TransportInput{.playing = false, .tempo = 96.f});
    std::vector<float> mid(512);
    for (std::size_t i = 0; i < 512; ++i) mid[i] = (played.channel_l[4][i] + played.channel_r[4][i]) * 0.5f;
    const MetricsFrame frame = h.metrics->to_frame();
    EXPECT_FLOAT_EQ(frame.channels[4].peak, std::max(peak(played.channel_l[4]), peak(played.channel_r[4])));
    EXPECT_NEAR(frame.channels[4].rms, rms(mid), 1e-6);
    EXPECT_EQ(frame.channels[0].peak, 0.f);
    EXPECT_EQ(frame.bpm, 96.f);
    EXPECT_FALSE(frame.playing);

    const Voice& voice = h.engine().voices[4];
    EXPECT_EQ(h.meters->lfo1[4].load(), voice.lfo1.phase());
    EXPECT_EQ(h.meters->mod_env1[4].load(),
              pack_mod_env(voice.mod_env1.level, std::uint8_t(voice.mod_env1.stage)));
    const auto words = pack_spectrum(voice.spectral_l.band_levels());
    EXPECT_NE(words, (std::array<std::uint32_t, 4>{}));
    for (std::size_t w = 0; w < 4; ++w) EXPECT_EQ(h.meters->spectrum[4][w].load(), words[w]);

    // An empty block reports zero levels.
    h.block(0, TransportInput{});
    EXPECT_EQ(h.metrics->to_frame().channels[4].peak, 0.f);
}

}  // namespace
}  // namespace varek::test
