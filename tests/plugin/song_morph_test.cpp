// The song's automation of the morph, played by the instrument's process as
// a host drives it: a channel's Morph painted on some steps and the song's
// global morph give the same bits in host blocks of 1, 7, 64, 256 and 4096
// frames, at 8 and 48 kHz. A value at a song position plays over the
// stretch up to that position's tick and at the tick itself, as the song
// recorded it, wherever the host's blocks begin; the song's global morph
// holds from its position on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/sequencer/tick_random.h"
#include "models/lane_param.h"
#include "plugin/drum_plugin.h"
#include "plugin_outputs.h"
#include "randomizer/patch_rng.h"
#include "song_start.h"
#include "support/busy_patterns.h"
#include "support/same_bits.h"

namespace varek::song_morph_test {
namespace {

constexpr std::uint32_t MOST_FRAMES = 4096;
constexpr double TEMPO = 240.0;
constexpr double SECONDS = 1.0;

// The kit drawn from seed 29 with every channel's layer B 18 dB down, the
// busy patterns in a song of two passes of pattern 1, and the song's
// automation: channel 1's Morph painted on steps 2 to 5 and 9, channel 2's
// Level on step 3, the global morph from step 10 on and again from step 14.
// Returns the main mix, then channel 1 .. 8, each left then right, over
// SECONDS.
std::vector<float> play(double rate, std::uint32_t block) {
    PatchRng kit(29);
    DrumPlugin plugin(kit);
    plugin.engine->random = TickRandom(7);
    PluginParams& params = *plugin.params;
    params.morph.set_value(0.3f);
    for (ChannelParams& c : params.channels) c.layer_b.level.set_value(c.layer_a.level.value() - 18.f);
    *params.patterns->lock() = test::busy_pattern_set();
    params.patterns_dirty->store(true);

    Song song;
    song.patterns = {0, 0};
    for (std::uint64_t step : {2, 3, 4, 5}) song.set_channel_automation(step, 0, {}, {}, 108, 0.9f);
    song.set_channel_automation(9, 0, {}, {}, 108, 0.05f);
    song.set_channel_automation(3, 1, {}, {}, lane_param_id(LaneParam::Level), -40.f);
    song.set_global_automation(10, {}, {}, 0.85f);
    song.set_global_automation(14, {}, {}, 0.1f);
    test::start_song(plugin, song, rate, MOST_FRAMES);

    const test::PluginOutputs outputs(MOST_FRAMES);
    std::vector<NoteEvent> notes;
    NoteEventList sent(256);

    // A block of one frame with the transport stopped comes first.
    {
        ProcessContext context{Transport{false, TEMPO, 0.0}, notes, &sent};
        plugin.process(outputs.buffers(1), context);
    }
    const auto length = std::uint32_t(rate * SECONDS);
    std::vector<float> out(std::size_t(length) * test::PluginOutputs::COUNT);
    for (std::uint32_t start = 0; start < length; start += block) {
        const std::uint32_t frames = std::min(block, length - start);
        sent.clear();
        ProcessContext context{Transport{true, TEMPO, double(start) / rate * TEMPO / 60.0}, notes, &sent};
        plugin.process(outputs.buffers(frames), context);
        for (std::size_t o = 0; o < test::PluginOutputs::COUNT; ++o)
            std::copy_n(outputs.output(o), frames, out.begin() + std::ptrdiff_t(o * length + start));
    }
    return out;
}

TEST(SongMorph, PaintedAndGlobalMorphsSoundTheSameAtEveryBlockSize) {
    for (const double rate : {8000.0, 48000.0}) {
        SCOPED_TRACE(std::to_string(int(rate)) + " Hz");
        const std::vector<float> reference = play(rate, 64);
        const auto length = long(rate * SECONDS);
        for (const std::uint32_t block : {1u, 7u, 256u, 4096u}) {
            const std::vector<float> played = play(rate, block);
            // The mix, then channel 1's painted morph, channel 2's painted
            // level, the others' global morph.
            for (const std::size_t channel : {0, 1, 2, 3}) {
                const std::vector<float> one(played.begin() + 2 * channel * length,
                                             played.begin() + 2 * (channel + 1) * length);
                const std::vector<float> expected(reference.begin() + 2 * channel * length,
                                                  reference.begin() + 2 * (channel + 1) * length);
                const long at = test::first_difference(one, expected);
                EXPECT_EQ(at, -1) << block << "-frame blocks, " << (channel == 0 ? "the mix" : "channel ")
                                  << (channel == 0 ? "" : std::to_string(channel)) << ", frame "
                                  << at % length;
            }
        }
    }
}

}  // namespace
}  // namespace varek::song_morph_test
