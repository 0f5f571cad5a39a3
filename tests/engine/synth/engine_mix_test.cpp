// The engine's outputs: the audible mix through the master section, the
// channel outputs before mute and master, the side-chain followers and the
// block's meter and metrics reports.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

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

    // Nothing audible: a silent master, once the sounding channel has
    // faded out over 5 ms (240 samples at 48 kHz), while the buses carry on.
    (*h.solo)[5].store(true);
    h.engine().trigger_channel(1, ChannelHit{});
    const Played soloed = h.play(512, false);
    EXPECT_GT(peak(std::span(soloed.left).first(240)), 0.f);
    EXPECT_EQ(peak(std::span(soloed.left).subspan(240)), 0.f);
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

// The outputs of `frames` samples played in host blocks of the sizes in
// `sizes`, taken in turn.
Played play_in_blocks(EngineHarness& h, std::size_t frames, const std::vector<std::size_t>& sizes) {
    Played all;
    const auto append = [](std::vector<float>& to, const std::vector<float>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    for (std::size_t done = 0, k = 0; done < frames; ++k) {
        const std::size_t n = std::min(sizes[k % sizes.size()], frames - done);
        const Played part = h.block(n, TransportInput{.playing = true, .tempo = 120.f});
        append(all.left, part.left);
        append(all.right, part.right);
        for (std::size_t c = 0; c < 8; ++c) {
            append(all.channel_l[c], part.channel_l[c]);
            append(all.channel_r[c], part.channel_r[c]);
        }
        done += n;
    }
    return all;
}

std::vector<std::uint32_t> bits_of(const std::vector<float>& samples) {
    std::vector<std::uint32_t> bits(samples.size());
    std::memcpy(bits.data(), samples.data(), samples.size() * sizeof(float));
    return bits;
}

// Channels that fall silent, ring out, never sound or sound with signed
// zeros on one side (hard left), one of them muted, in host blocks of every
// size: silence passed over gives the bits of silence mixed and copied.
// Without the master's dynamics the main output is the audible channels'
// sum at the master gain, sample by sample.
TEST(EngineMix, SilentChannelsPassedOverGiveTheBitsOfTheirZerosMixed) {
    for (const bool dynamics : {false, true}) {
        const auto run = [dynamics](const std::vector<std::size_t>& sizes) {
            EngineHarness h;
            h.engine().limit_enabled = dynamics;
            h.engine().comp_enabled = dynamics;
            h.engine().master_gain = 0.7f;
            h.params[0] = plain_sine(200.f, 30.f);
            h.params[1] = plain_sine(500.f, 20.f);
            h.params[1].fx.reverb_send = 0.4f;
            h.params[1].fx.delay_send = 0.3f;
            h.params[1].fx.delay_time = 30.f;
            h.params[2].fx.reverb_send = 0.5f;  // never hit: a tail at rest
            h.params[3] = plain_sine(90.f, 60.f);
            h.params[5] = plain_sine(700.f, 10.f);
            h.params[5].pan = -1.f;
            (*h.mute)[3].store(true);
            PatternSet set = every_sixteenth(0, 0);
            for (const std::size_t c : {1, 3, 5})
                for (std::size_t s = c; s < 16; s += 5) set.patterns[0].channels[c].steps[s].trigger = true;
            h.publish(set);
            return play_in_blocks(h, 48000, sizes);
        };
        const Played whole = run({512});
        const Played pieces = run({1, 7, 64, 300, 13, 256, 1000, 2});
        ASSERT_GT(peak(whole.channel_l[1]), 0.01f);
        EXPECT_EQ(bits_of(pieces.left), bits_of(whole.left)) << dynamics;
        EXPECT_EQ(bits_of(pieces.right), bits_of(whole.right)) << dynamics;
        for (std::size_t c = 0; c < 8; ++c) {
            EXPECT_EQ(bits_of(pieces.channel_l[c]), bits_of(whole.channel_l[c])) << c;
            EXPECT_EQ(bits_of(pieces.channel_r[c]), bits_of(whole.channel_r[c])) << c;
        }
        if (dynamics) continue;
        for (const Played* played : {&whole, &pieces})
            for (std::size_t i = 0; i < played->left.size(); ++i) {
                float left = 0.f, right = 0.f;
                for (const std::size_t c : {0, 1, 2, 4, 5, 6, 7}) {
                    left += played->channel_l[c][i];
                    right += played->channel_r[c][i];
                }
                ASSERT_EQ(std::bit_cast<std::uint32_t>(played->left[i]),
                          std::bit_cast<std::uint32_t>(left * 0.7f))
                    << i;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(played->right[i]),
                          std::bit_cast<std::uint32_t>(right * 0.7f))
                    << i;
            }
    }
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
    // The spectrum is analysed while it is shown (the editor's word reaches
    // the voices with a block).
    note_spectrum_view(*h.meters, 4);
    h.block(0, TransportInput{});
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
