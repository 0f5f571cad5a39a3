// The spectral bank of a channel that sends nothing to it analyses only
// while the editor shows that channel's spectrum; the sound never depends
// on whether it did.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "support/engine_harness.h"

namespace varek::test {
namespace {

using Words = std::array<std::uint32_t, METER_SPECTRUM_WORDS>;

Words spectrum_words(const ChannelMeters& meters, std::size_t channel) {
    Words words{};
    for (std::size_t w = 0; w < words.size(); ++w) words[w] = meters.spectrum[channel][w].load();
    return words;
}

TEST(SpectrumWatch, ASilentSendAnalysesWhileTheSpectrumIsShownAndForTwoSecondsAfter) {
    EngineHarness h;
    h.publish(every_sixteenth(0, 0));
    ASSERT_EQ(h.params[0].fx.spectral_send, 0.f);
    h.play(9600);
    EXPECT_EQ(spectrum_words(*h.meters, 0), Words{}) << "nobody looks: no analysis";

    // A frame that shows the spectrum (through the editor's const view).
    const ChannelMeters& seen = *h.meters;
    note_spectrum_view(seen, 0);
    h.play(9600);
    const Words watched = spectrum_words(*h.meters, 0);
    EXPECT_NE(watched, Words{});
    EXPECT_EQ(spectrum_words(*h.meters, 1), Words{}) << "only the channel shown";
    h.play(6000);
    EXPECT_NE(spectrum_words(*h.meters, 0), watched) << "the picture keeps moving without new frames";

    // Two seconds after the last frame that showed it, the analysis stops.
    h.play(std::size_t(SPECTRUM_WATCH_SECONDS * 48000.0));
    const Words stopped = spectrum_words(*h.meters, 0);
    h.play(9600);
    EXPECT_EQ(spectrum_words(*h.meters, 0), stopped);
}

// A channel whose spectral send and freeze step through four values (one
// per quarter of `blocks` host blocks of 256 frames), its spectrum shown in
// every block or in none: its output, and its bank's gains at the end.
struct Rendered {
    std::vector<float> out;
    std::array<float, SPECTRAL_BANDS> gains{};
};

Rendered render(bool watched, const std::array<float, 4>& sends, const std::array<bool, 4>& freezes,
                std::size_t blocks) {
    EngineHarness h;
    h.publish(every_sixteenth(0, 0));
    h.params[0].fx.spectral_gate = 0.4f;
    h.params[0].fx.spectral_tilt = 0.5f;
    h.params[0].fx.spectral_smooth = 200.f;
    Rendered r;
    for (std::size_t b = 0; b < blocks; ++b) {
        h.params[0].fx.spectral_send = sends[4 * b / blocks];
        h.params[0].fx.spectral_freeze = freezes[4 * b / blocks];
        if (watched) note_spectrum_view(*h.meters, 0);
        const Played played = h.play(256);
        r.out.insert(r.out.end(), played.left.begin(), played.left.end());
        r.out.insert(r.out.end(), played.right.begin(), played.right.end());
    }
    r.gains = h.engine().voices[0].spectral_l.band_gains();
    return r;
}

std::size_t differing_bits(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]);
    return n;
}

TEST(SpectrumWatch, TheSoundIsTheSameWatchedOrNotAsTheSendOpensAndClosesMidSong) {
    constexpr std::size_t BLOCKS = 4 * 150;  // 3.2 s in four parts
    struct Case {
        const char* what;
        std::array<float, 4> sends;
        std::array<bool, 4> freezes;
        bool gains_kept;  // the frozen gains outlast the closed send
    };
    const Case cases[] = {
        {"opens, closes, opens", {0.f, 0.7f, 0.f, 0.4f}, {false, false, false, false}, false},
        {"closed under a freeze", {0.6f, 0.f, 0.f, 0.6f}, {false, true, true, true}, true},
        {"thawed while closed", {0.6f, 0.f, 0.f, 0.6f}, {false, true, false, true}, false},
    };
    for (const Case& c : cases) {
        const Rendered analysed_throughout = render(true, c.sends, c.freezes, BLOCKS);
        const Rendered unwatched = render(false, c.sends, c.freezes, BLOCKS);
        ASSERT_EQ(analysed_throughout.out.size(), unwatched.out.size());
        EXPECT_EQ(differing_bits(analysed_throughout.out, unwatched.out), 0u) << c.what;
        EXPECT_EQ(analysed_throughout.gains, unwatched.gains) << c.what;
        float largest = 0.f;
        for (const float g : unwatched.gains) largest = std::max(largest, g);
        if (c.gains_kept) {
            EXPECT_GT(largest, 0.1f) << c.what;
        }
    }
    // The send mixes the bank in where it is open.
    EXPECT_NE(render(false, {0.f, 0.f, 0.f, 0.f}, {}, BLOCKS).out,
              render(false, cases[0].sends, {}, BLOCKS).out);
}

}  // namespace
}  // namespace varek::test
