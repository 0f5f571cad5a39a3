// No sound runs away at low rates and tiny blocks. Seeded walks of the
// instrument at 8 and 11.025 kHz in host blocks of 1 to 7 frames, the
// transport playing: a random kit, random patterns with step lanes and a
// random song, and now and then a host edit aimed at the EQ bands, the
// filters, the modulation slots (often at Morph) and the morph, or at any
// parameter of a channel, with notes between. Every sample of the master and
// of every channel output stays finite and bounded.
//
// The patterns and songs are drawn as a host state may carry them: now and
// then a value far outside its range. A song's morph of 1e13 once blended
// the two layers far past either end (EQ bands at hundreds of decibels:
// channels at 1e18, then not-a-number on the master); a song's value for an
// oscillator's setting far outside its range still makes not-a-number, which the
// voice's guard silences (Voice::runaways). With every value in range, a
// channel's main filter driven at the top of the band at 8 and 11.025 kHz
// gained on every pass (AdvancedFilter's driven integrators). The seeds that
// found them are the table below, each with the seed of the sequencer's own
// draws (probabilities, mutations) that showed it, so a row is one walk
// every time; longer walks from other seeds run from
// scripts/tests.d/34-runaway-walks (VAREK_WALK_SECONDS and VAREK_WALK_SEED
// as for the host-call walks).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sequencer/tick_random.h"
#include "models/lane_param.h"
#include "plugin/drum_plugin.h"
#include "support/call_walk.h"
#include "support/dsp_probe.h"
#include "support/model_fixtures.h"

namespace varek::runaway_walk_test {
namespace {

constexpr std::uint32_t MOST_FRAMES = 7;
// Louder than any kit plays (a random kit's master peaks near 100), far
// below what a runaway reaches.
constexpr float BOUND = 1e4f;

struct Target {
    std::string id;
    Param* param;
};

struct WalkResult {
    std::string failure;  // empty when every sample was finite and bounded
    float peak = 0.f;
};

// Every parameter of the eight channels, and those a walk aims at.
struct Targets {
    std::vector<Target> any, aimed;
    explicit Targets(PluginParams& params) {
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c)
            for (auto& entry : params.channels[c].param_map()) {
                Target t{entry.identifier + "_" + std::to_string(c + 1), entry.ref.param};
                any.push_back(t);
                for (const char* part : {"eq_", "filter", "_dest", "_amt"})
                    if (t.id.find(part) != std::string::npos) aimed.push_back(t);
            }
        aimed.push_back({"morph", &params.morph});
    }
};

// One host edit: a modulation slot often aimed at Morph, anything else to a
// value in its range.
void edit(test::SeededRandom& rng, const Targets& targets) {
    const auto& list = rng.chance(0.8) ? targets.aimed : targets.any;
    const Target& t = list[std::size_t(rng.uniform_int(0, int(list.size()) - 1))];
    const float value = rng.uniform(0.f, 1.f);
    if (t.id.find("_dest") != std::string::npos && rng.chance(0.6)) {
        t.param->set_plain_value(float(LaneParam::Morph));
    } else {
        t.param->set_normalized_value(value);
    }
}

// `draws` seeds the sequencer's own draws (probabilities, mutations).
WalkResult walk(std::uint64_t seed, float rate, long blocks, std::uint64_t draws) {
    test::SeededRandom rng(seed);
    PatchRng kit(seed * 7919 + 1);
    DrumPlugin plugin(kit);
    plugin.engine->random = TickRandom(draws);
    PluginParams& params = *plugin.params;
    *params.patterns->lock() = test::random_pattern_set(seed + 11);
    params.patterns_dirty->store(true);
    {
        const Song song = test::random_song(rng);
        *plugin.song_store->lock() = song;
        auto input = plugin.song_input->lock();
        input->input_buffer() = SongSnapshot{song, {}};
        input->publish();
        if (rng.chance(0.5)) plugin.engine->song_mode->store(true);
    }
    plugin.initialize(AudioLayout{}, BufferConfig{rate, 1, MOST_FRAMES});
    params.host_sync.set_plain_value(1.f);
    const Targets targets(params);

    std::vector<float> storage(18 * MOST_FRAMES);
    std::array<float*, 18> outputs{};
    for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i] = storage.data() + i * MOST_FRAMES;
    std::array<ChannelPointers, 8> aux;
    for (std::size_t k = 0; k < 8; ++k) aux[k] = ChannelPointers(outputs.data() + 2 + 2 * k, 2);
    std::vector<NoteEvent> notes;
    NoteEventList sent(256);
    const double tempo = 60.0 + rng.uniform(0.f, 300.f);
    double beats = 0.0;
    WalkResult result;
    for (long b = 0; b < blocks && result.failure.empty(); ++b) {
        const auto frames = std::uint32_t(rng.uniform_int(1, int(MOST_FRAMES)));
        notes.clear();
        sent.clear();
        // Edits in the first part of the walk; the rest shows whether anything keeps growing.
        if (b < 3000 && rng.chance(0.05)) edit(rng, targets);
        if (rng.chance(0.01))
            notes.push_back(
                note_on_event(0, 9, std::uint8_t(36 + rng.uniform_int(0, 7)), rng.uniform(0.1f, 1.f)));
        ProcessBuffers buffers{frames, {}, ChannelPointers(outputs.data(), 2), aux};
        ProcessContext context{Transport{true, tempo, beats}, notes, &sent};
        plugin.process(buffers, context);
        beats += frames / double(rate) * tempo / 60.0;
        for (std::size_t o = 0; o < outputs.size(); ++o)
            for (std::uint32_t i = 0; i < frames; ++i) {
                const float x = outputs[o][i];
                result.peak = std::max(result.peak, std::fabs(x));
                if (!(std::fabs(x) < BOUND) && result.failure.empty())
                    result.failure = "block " + std::to_string(b) + ", output " + std::to_string(o) +
                                     " frame " + std::to_string(i) + ": " + std::to_string(x);
            }
    }
    return result;
}

TEST(RunawayWalks, SeedsThatRanAwayStayFiniteAndBounded) {
    struct Row {
        std::uint64_t seed;
        float rate;
        std::uint64_t draws;
        const char* found;
    };
    // 20,000 blocks each (about 10 s of sound at 8 kHz).
    const Row rows[] = {
        {38, 8000.f, 38, "channel 3 not a number after its EQ: the song's morph"},
        {44, 8000.f, 44, "oscillator 1 not a number, the master with it"},
        {98, 8000.f, 98, "oscillator 1 not a number on channel 4"},
        {127, 8000.f, 127, "channels 3 and 6 and the master not a number after the EQ: the song's morph"},
        {5143, 8000.f, 3, "channel 6's driven main filter at the top of the band gaining on every pass"},
        {5143, 11025.f, 3, "the same at 11,025 Hz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("seed " + std::to_string(row.seed) + " at " + std::to_string(row.rate) + " Hz (" +
                     row.found + ")");
        const WalkResult r = walk(row.seed, row.rate, 20000, row.draws);
        EXPECT_EQ(r.failure, "");
        EXPECT_GT(r.peak, 0.f);
    }
}

// A few walks from seed 1 in the suite; more, for as long as asked, from the script.
TEST(RunawayWalks, RandomWalksStayFiniteAndBounded) {
    test::WalkBudget budget(1);
    std::uint64_t seed = 0;
    while (budget.next(seed)) {
        for (const float rate : {8000.f, 11025.f}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(rate) + " Hz");
            const WalkResult r = walk(seed, rate, 20000, seed);
            EXPECT_EQ(r.failure, "");
        }
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%d walks\n", budget.walks());
}

}  // namespace
}  // namespace varek::runaway_walk_test
