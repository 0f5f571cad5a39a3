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
// gained on every pass (AdvancedFilter's driven integrators). Walks with
// every value in range and three in ten of them at one end of their range
// found EQ bands whose settings moved while they rang (the morph, a
// modulation source) gaining on every change, at 8 kHz up to 3e4 on a
// channel and past full scale on the master. The seeds that
// found them are the table below, each with the seed of the sequencer's own
// draws (probabilities, mutations) that showed it, so a row is one walk
// every time; longer walks from other seeds run from
// scripts/tests.d/34-runaway-walks (VAREK_WALK_SECONDS and VAREK_WALK_SEED
// as for the host-call walks).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sequencer/tick_random.h"
#include "models/lane_param.h"
#include "plugin/drum_plugin.h"
#include "plugin_outputs.h"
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

// A value over a parameter's whole travel; with `extremes`, three in ten at
// one end or the other.
float travel(test::SeededRandom& rng, bool extremes) {
    if (extremes && rng.chance(0.3)) return rng.chance(0.5) ? 0.f : 1.f;
    return rng.uniform(0.f, 1.f);
}

// One host edit: a modulation slot often aimed at Morph, anything else to a
// value in its range.
void edit(test::SeededRandom& rng, const Targets& targets, bool extremes) {
    const auto& list = rng.chance(0.8) ? targets.aimed : targets.any;
    const Target& t = list[std::size_t(rng.uniform_int(0, int(list.size()) - 1))];
    const float value = travel(rng, extremes);
    if (t.id.find("_dest") != std::string::npos && rng.chance(0.6)) {
        t.param->set_plain_value(float(LaneParam::Morph));
    } else {
        t.param->set_normalized_value(value);
    }
}

// The steps' values held to their ranges (a value drawn far outside one
// lands on its nearer end).
void hold_steps_in_range(PatternSet& set) {
    const auto hold = [](float& v, float lo, float hi) { v = std::clamp(v, lo, hi); };
    const auto hold_optional = [](std::optional<float>& v, float lo, float hi) {
        if (v) *v = std::clamp(*v, lo, hi);
    };
    for (auto& pattern : set.patterns)
        for (auto& channel : pattern.channels)
            for (Step& s : channel.steps) {
                hold(s.probability, 0.f, 1.f);
                hold(s.volume, 0.f, 1.f);
                hold(s.pan, -1.f, 1.f);
                hold(s.pitch_offset, -24.f, 24.f);
                hold(s.micro_offset, 0.f, 100.f);
                hold(s.mutation, 0.f, 1.f);
                hold_optional(s.gate, 0.f, 100.f);
                hold_optional(s.morph, 0.f, 1.f);
                hold_optional(s.sample_start_override, 0.f, 100.f);
                hold_optional(s.sample_end_override, 0.f, 100.f);
            }
}

// How a walk draws its values.
enum class Draw {
    // Patterns and songs as a host state may carry them, now and then a
    // value far outside its range; edits anywhere in range.
    AsStored,
    // No song; every kit, step and edit value in range, three in ten of the
    // kit's and the edits' values at one end of their range.
    InRangeExtremes,
};

// `draws` seeds the sequencer's own draws (probabilities, mutations).
WalkResult walk(std::uint64_t seed, float rate, long blocks, std::uint64_t draws, Draw how = Draw::AsStored) {
    const bool extremes = how == Draw::InRangeExtremes;
    test::SeededRandom rng(seed);
    PatchRng kit(seed * 7919 + 1);
    DrumPlugin plugin(kit);
    plugin.engine->random = TickRandom(draws);
    PluginParams& params = *plugin.params;
    {
        PatternSet patterns = test::random_pattern_set(seed + 11);
        if (extremes) hold_steps_in_range(patterns);
        *params.patterns->lock() = std::move(patterns);
    }
    params.patterns_dirty->store(true);
    if (extremes) {
        for (ChannelParams& channel : params.channels)
            for (auto& entry : channel.param_map())
                if (rng.chance(0.3)) entry.ref.param->set_normalized_value(rng.chance(0.5) ? 0.f : 1.f);
        // The master's limiter would hide what a channel sends it.
        params.limit_enable.set_plain_value(rng.chance(0.5) ? 1.f : 0.f);
        params.morph.set_normalized_value(travel(rng, true));
    } else {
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

    const test::PluginOutputs outputs(MOST_FRAMES);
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
        if (b < 3000 && rng.chance(0.05)) edit(rng, targets, extremes);
        if (rng.chance(0.01))
            notes.push_back(
                note_on_event(0, 9, std::uint8_t(36 + rng.uniform_int(0, 7)), rng.uniform(0.1f, 1.f)));
        ProcessContext context{Transport{true, tempo, beats}, notes, &sent};
        plugin.process(outputs.buffers(frames), context);
        beats += frames / double(rate) * tempo / 60.0;
        for (std::size_t o = 0; o < test::PluginOutputs::COUNT; ++o)
            for (std::uint32_t i = 0; i < frames; ++i) {
                const float x = outputs.output(o)[i];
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
        Draw how = Draw::AsStored;
    };
    // 20,000 blocks each (about 10 s of sound at 8 kHz).
    const Row rows[] = {
        {38, 8000.f, 38, "channel 3 not a number after its EQ: the song's morph"},
        {44, 8000.f, 44, "oscillator 1 not a number, the master with it"},
        {98, 8000.f, 98, "oscillator 1 not a number on channel 4"},
        {127, 8000.f, 127, "channels 3 and 6 and the master not a number after the EQ: the song's morph"},
        {5143, 8000.f, 3, "channel 6's driven main filter at the top of the band gaining on every pass"},
        {5143, 11025.f, 3, "the same at 11,025 Hz"},
        {211, 8000.f, 211, "channel 8 at 2.6e4: EQ bands moving while they ring", Draw::InRangeExtremes},
        {217, 8000.f, 217, "channel 1 at 2.2e4", Draw::InRangeExtremes},
        {249, 8000.f, 249, "the master at 1.5e4", Draw::InRangeExtremes},
        {290, 8000.f, 290, "channel 1 at 2.3e4", Draw::InRangeExtremes},
        {492, 8000.f, 492, "channel 5 at 3.3e4", Draw::InRangeExtremes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("seed " + std::to_string(row.seed) + " at " + std::to_string(row.rate) + " Hz (" +
                     row.found + ")");
        const WalkResult r = walk(row.seed, row.rate, 20000, row.draws, row.how);
        EXPECT_EQ(r.failure, "");
        EXPECT_GT(r.peak, 0.f);
    }
}

struct OneHit {
    float loudest = 0.f;         // of the master and every channel output; infinity once one is not finite
    std::uint64_t runaways = 0;  // of the channel's voice
};

// One channel at its defaults but for `setup`, hit once with the transport
// stopped, in host blocks of `frames`, for `seconds`.
OneHit play_one_hit(float rate, std::uint32_t frames, std::size_t channel,
                    void (*setup)(ChannelParams&, PluginParams&), float seconds = 2.f) {
    PatchRng kit(1);
    DrumPlugin plugin(kit);
    PluginParams& params = *plugin.params;
    params.channels[channel] = ChannelParams{};
    setup(params.channels[channel], params);
    plugin.initialize(AudioLayout{}, BufferConfig{rate, 1, frames});
    params.host_sync.set_plain_value(1.f);
    const test::PluginOutputs outputs(frames);
    NoteEventList sent(16);
    OneHit hit;
    for (long done = 0; done < long(seconds * rate); done += frames) {
        std::vector<NoteEvent> notes;
        if (done == 0) notes.push_back(note_on_event(0, 9, std::uint8_t(36 + channel), 1.f));
        sent.clear();
        ProcessContext context{Transport{}, notes, &sent};
        plugin.process(outputs.buffers(frames), context);
        for (std::size_t o = 0; o < test::PluginOutputs::COUNT; ++o)
            for (std::uint32_t i = 0; i < frames; ++i) {
                const float x = outputs.output(o)[i];
                hit.loudest = std::isfinite(x) ? std::max(hit.loudest, std::fabs(x)) : INFINITY;
            }
    }
    hit.runaways = plugin.engine->voices[channel].runaways();
    return hit;
}

// A note held for seconds on each layer.
void long_note(ChannelParams& c) {
    for (VoiceLayerParams* layer : {&c.layer_a, &c.layer_b}) layer->osc.decay.set_plain_value(10000.f);
}

// The EQ settings that ran a channel away at the low rates, each alone on
// a channel: every one in range, every one moved by the morph or a
// modulation source while the note rings.
TEST(RunawayWalks, MovingEqSettingsStayFiniteAndBounded) {
    struct Row {
        const char* what;
        float rate;
        std::uint32_t frames;
        std::size_t channel;
        void (*setup)(ChannelParams&, PluginParams&);
    };
    const Row rows[] = {
        {"channel 7: layer A's mid band at the top of its range, layer B's at +24 dB, three mod-envelope "
         "slots on Morph (once 7.6e5)",
         8000.f, 64, 6,
         [](ChannelParams& c, PluginParams& p) {
             long_note(c);
             p.morph.set_plain_value(0.2f);
             c.layer_a.fx.eq_mid_freq.set_plain_value(5000.f);
             c.layer_a.fx.eq_mid_gain.set_plain_value(7.5f);
             c.layer_b.fx.eq_mid_freq.set_plain_value(540.f);
             c.layer_b.fx.eq_mid_gain.set_plain_value(24.f);
             c.layer_a.me1.sustain.set_plain_value(0.02f);
             const float amounts[] = {73.f, 93.f, 45.f};
             for (std::size_t s = 0; s < 3; ++s) {
                 c.layer_a.me1.slots[s].dest.set_plain_value(float(LaneParam::Morph));
                 c.layer_a.me1.slots[s].amt.set_plain_value(amounts[s]);
             }
         }},
        {"channel 4 at morph 1: layer B's low band +22.5 dB, mid -15 dB at 3,987 Hz swept by an LFO, "
         "feedback 0.61 (once 1.5e5)",
         8000.f, 7, 3,
         [](ChannelParams& c, PluginParams& p) {
             long_note(c);
             p.morph.set_plain_value(1.f);
             VoiceLayerParams& b = c.layer_b;
             b.fx.eq_low_gain.set_plain_value(22.5f);
             b.fx.eq_mid_gain.set_plain_value(-15.f);
             b.fx.eq_mid_freq.set_plain_value(3987.f);
             b.feedback_amount.set_plain_value(0.61f);
             b.lfo1.rate.set_normalized_value(0.92f);
             b.lfo1.slots[0].dest.set_plain_value(float(LaneParam::EqMidFreq));
             b.lfo1.slots[0].amt.set_plain_value(97.f);
             b.lfo1.slots[1].dest.set_plain_value(float(LaneParam::FeedbackAmt));
             b.lfo1.slots[1].amt.set_plain_value(-50.f);
         }},
        {"channel 7 at 96 kHz: a mod envelope pushes the morph past the middle, where layer B has no slot "
         "and drops it again; the mid band +24 dB flips between 100 and 600 Hz every block (once 2.3e5)",
         96000.f, 64, 6,
         [](ChannelParams& c, PluginParams&) {
             long_note(c);
             for (VoiceLayerParams* layer : {&c.layer_a, &c.layer_b})
                 layer->fx.eq_mid_gain.set_plain_value(24.f);
             c.layer_a.fx.eq_mid_freq.set_plain_value(100.f);
             c.layer_b.fx.eq_mid_freq.set_plain_value(600.f);
             c.layer_a.me1.sustain.set_plain_value(1.f);
             c.layer_a.me1.slots[0].dest.set_plain_value(float(LaneParam::Morph));
             c.layer_a.me1.slots[0].amt.set_plain_value(100.f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const float loudest = play_one_hit(row.rate, row.frames, row.channel, row.setup).loudest;
        EXPECT_LT(loudest, BOUND);
        EXPECT_GT(loudest, 0.01f);
    }
}

// Layer A of a channel with its transient attack at full, the master's
// limiter off.
VoiceLayerParams& loud_layer(ChannelParams& c, PluginParams& p) {
    p.limit_enable.set_plain_value(0.f);
    c.trans_attack.set_plain_value(1.f);
    return c.layer_a;
}

// The loudest settings in range play in full at every rate: the voice's
// guard against runaways lies well above them.
TEST(RunawayWalks, LoudestSettingsInRangeAreNotCut) {
    struct Row {
        const char* what;
        float at_least;  // what it reaches at 8 kHz, a little less
        void (*setup)(ChannelParams&, PluginParams&);
    };
    const Row rows[] = {
        {"the loudest a search of 9,000 loud settings found (812 at 8 kHz): a 10 Hz oscillator with "
         "feedback, a resonant 20 Hz high-pass, the low band +24 dB, the click and the transient at full",
         700.f,
         [](ChannelParams& c, PluginParams& p) {
             VoiceLayerParams& a = loud_layer(c, p);
             const std::pair<const char*, float> values[] = {
                 {"level", 6.f},
                 {"feedback_amount", 1.f},
                 {"osc__wave", 0.f},
                 {"osc__freq", 10.f},
                 {"osc__synthesis_type", 5.f},
                 {"osc__decay", 2000.f},
                 {"osc2__level", 1.f},
                 {"osc2__synthesis_type", 0.f},
                 {"osc2__fm_amount", 0.f},
                 {"osc2__cluster_wave", 1.f},
                 {"osc2__braids_wave", 26.f},
                 {"noise__filter_freq", 20000.f},
                 {"noise__filter_model", 0.f},
                 {"noise__env_mode", 2.f},
                 {"noise2__level", 1.f},
                 {"noise2__filter_freq", 20000.f},
                 {"noise2__filter_model", 11.f},
                 {"noise2__env_mode", 2.f},
                 {"noise2__karplus_freq", 2000.f},
                 {"filter__cutoff", 20.f},
                 {"filter__res", 1.f},
                 {"filter__mode", 2.f},
                 {"filter__model", 0.f},
                 {"_distort_algo", 5.f},
                 {"_ring_mod_wave", 1.f},
                 {"_freq_shift", -423.334f},
                 {"_reverb_mode", 0.f},
                 {"_eq_low_gain", 24.f},
                 {"_eq_mid_freq", 5000.f},
                 {"_eq_high_freq", 2000.f},
                 {"_eq_high_gain", -24.f},
                 {"_click_level", 1.f},
             };
             for (auto& entry : a.param_map())
                 for (const auto& [id, value] : values)
                     if (entry.identifier == id) entry.ref.param->set_plain_value(value);
         }},
        {"every loud setting at once: level, feedback, drive, resonance, distortion, fold, all three bands "
         "+24 dB at the top of their range",
         20.f,
         [](ChannelParams& c, PluginParams& p) {
             VoiceLayerParams& a = loud_layer(c, p);
             a.level.set_plain_value(6.f);
             a.feedback_amount.set_plain_value(1.f);
             a.osc.decay.set_plain_value(2000.f);
             a.filter.drive.set_normalized_value(1.f);
             a.filter.res.set_normalized_value(1.f);
             a.fx.distort.set_normalized_value(1.f);
             a.fx.wavefold_amt.set_normalized_value(1.f);
             for (FloatParam* gain : {&a.fx.eq_low_gain, &a.fx.eq_mid_gain, &a.fx.eq_high_gain})
                 gain->set_plain_value(24.f);
             for (FloatParam* frequency : {&a.fx.eq_low_freq, &a.fx.eq_mid_freq, &a.fx.eq_high_freq})
                 frequency->set_normalized_value(1.f);
         }},
    };
    for (const Row& row : rows)
        for (const float rate : {8000.f, 11025.f, 44100.f, 48000.f, 96000.f, 192000.f}) {
            SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(rate) + " Hz");
            const OneHit hit = play_one_hit(rate, 64, 2, row.setup, 0.6f);
            EXPECT_EQ(hit.runaways, 0u);
            if (rate == 8000.f) {
                EXPECT_GT(hit.loudest, row.at_least);
            }
        }
}

// A few walks from seed 1 in the suite; more, for as long as asked, from the
// script. Each seed walks both ways at both rates.
TEST(RunawayWalks, RandomWalksStayFiniteAndBounded) {
    test::WalkBudget budget(1);
    std::uint64_t seed = 0;
    float loudest = 0.f;
    while (budget.next(seed)) {
        for (const Draw how : {Draw::AsStored, Draw::InRangeExtremes})
            for (const float rate : {8000.f, 11025.f}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(rate) + " Hz" +
                             (how == Draw::InRangeExtremes ? ", in range with extremes" : ""));
                const WalkResult r = walk(seed, rate, 20000, seed, how);
                EXPECT_EQ(r.failure, "");
                loudest = std::max(loudest, r.peak);
            }
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%d walks\n", budget.walks());
    std::printf("loudest output %g\n", double(loudest));
}

}  // namespace
}  // namespace varek::runaway_walk_test
