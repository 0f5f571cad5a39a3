// An export hears the A/B morph as the instrument plays it: steps with
// morphs of their own, an LFO and a modulation envelope on Morph, and the
// song's automation of a channel's morph and of the global morph sound in
// the export of a song as in the instrument's process driven by a host in
// blocks of any size, bit for bit, on one render thread or several. So do
// the tails of a modulation envelope on the reverb's size and the EQ's low
// gain.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "engine/offline/channel_render_crew.h"
#include "engine/offline/offline_renderer.h"
#include "engine/offline/wav_export.h"
#include "engine/sequencer/tick_random.h"
#include "models/lane_param.h"
#include "plugin/drum_plugin.h"
#include "plugin_outputs.h"
#include "randomizer/patch_rng.h"
#include "song_start.h"
#include "support/busy_patterns.h"
#include "support/same_bits.h"

namespace varek::export_morph_test {
namespace {

constexpr double RATE = 24000.0;
constexpr double TEMPO = 240.0;  // one pass of a 16-step pattern a second
constexpr std::uint32_t MOST_FRAMES = 4096;
constexpr std::size_t FRAMES = std::size_t(RATE);
constexpr std::uint64_t DRAW_SEED = 7;
constexpr std::size_t SIDES = test::PluginOutputs::COUNT;  // the mix's two, then channel 1 .. 8's

void route_to_morph(ModSlots& slots, float amount) {
    slots[0].dest.set_index(int(LaneParam::Morph));
    slots[0].amt.set_value(amount);
}

// The kit drawn from seed 29, the Morph knob at 0.3, every channel's layer
// B 18 dB down and darker than layer A, so that every move of a morph is
// heard; the busy patterns in a song of one pass. Channel 1 plays steps
// with morphs of their own, channel 2 an LFO on Morph (100 %, 4 Hz),
// channel 3 a modulation envelope on Morph, channel 4 the song's automation
// of its morph; the song moves the global morph at steps 10 and 14, which
// channel 5 follows. Channel 6 plays a modulation envelope, at full from
// the hit on and falling over ten seconds, on its reverb's size and its
// EQ's low gain.
void set_up(DrumPlugin& plugin) {
    plugin.engine->random = TickRandom(DRAW_SEED);
    PluginParams& params = *plugin.params;
    params.tempo.set_value(float(TEMPO));
    params.morph.set_value(0.3f);
    for (ChannelParams& c : params.channels) {
        c.layer_b.level.set_value(c.layer_a.level.value() - 18.f);
        c.layer_b.filter.cutoff.set_value(std::min(c.layer_a.filter.cutoff.value(), 900.f));
    }
    for (VoiceLayerParams* layer : {&params.channels[1].layer_a, &params.channels[1].layer_b}) {
        route_to_morph(layer->lfo1.slots, 100.f);
        layer->lfo1.rate.set_value(4.f);
        layer->lfo1.retrig.set_value(false);
    }
    for (VoiceLayerParams* layer : {&params.channels[2].layer_a, &params.channels[2].layer_b}) {
        route_to_morph(layer->me1.slots, 80.f);
        layer->me1.attack.set_value(0.02f);
        layer->me1.decay.set_value(0.15f);
    }

    for (VoiceLayerParams* layer : {&params.channels[5].layer_a, &params.channels[5].layer_b}) {
        layer->fx.reverb_mode.set_index(0);
        layer->fx.reverb_send.set_value(0.5f);
        layer->fx.reverb_size.set_value(60.f);
        layer->me1.attack.set_value(0.f);
        layer->me1.decay.set_value(0.f);
        layer->me1.sustain.set_value(1.f);
        layer->me1.release.set_value(10.f);
        layer->me1.slots[0].dest.set_index(int(LaneParam::ReverbSize));
        layer->me1.slots[0].amt.set_value(-40.f);
        layer->me1.slots[1].dest.set_index(int(LaneParam::EqLowGain));
        layer->me1.slots[1].amt.set_value(30.f);
    }
    PatternSet set = test::busy_pattern_set();
    auto& steps = set.patterns[0].channels[0].steps;
    for (std::size_t s = 0; s < 16; s += 3) steps[s].morph = float(s) / 15.f;
    *params.patterns->lock() = set;
    params.patterns_dirty->store(true);

    Song song;
    song.patterns = {0};
    const std::uint8_t morph = lane_param_id(LaneParam::Morph);
    for (std::uint64_t step : {2, 3, 4, 5}) song.set_channel_automation(step, 3, {}, {}, morph, 0.9f);
    song.set_channel_automation(9, 3, {}, {}, morph, 0.05f);
    song.set_global_automation(10, {}, {}, 0.85f);
    song.set_global_automation(14, {}, {}, 0.1f);
    test::start_song(plugin, song, RATE, MOST_FRAMES);
}

// The song played by the instrument's process from its start, as a host
// drives it in blocks of `block` frames: every output side, one after the
// other, FRAMES each.
std::vector<float> play_live(std::uint32_t block) {
    PatchRng kit(29);
    DrumPlugin plugin(kit);
    set_up(plugin);
    const test::PluginOutputs outputs(MOST_FRAMES);
    std::vector<NoteEvent> notes;
    NoteEventList sent(256);
    std::vector<float> out(FRAMES * SIDES);
    for (std::size_t start = 0; start < FRAMES; start += block) {
        const auto frames = std::uint32_t(std::min<std::size_t>(block, FRAMES - start));
        sent.clear();
        ProcessContext context{Transport{true, TEMPO, double(start) / RATE * TEMPO / 60.0}, notes, &sent};
        plugin.process(outputs.buffers(frames), context);
        for (std::size_t o = 0; o < SIDES; ++o)
            std::copy_n(outputs.output(o), frames, out.begin() + std::ptrdiff_t(o * FRAMES + start));
    }
    return out;
}

// The same song's export in its render blocks, laid out as play_live's: on
// the export thread alone, or with its channels handed to `threads` - 1
// workers from the first block on, as a WAV export spreads them.
std::vector<float> play_export(DrumPlugin& plugin, std::size_t threads) {
    OfflineRenderer renderer(plugin.params, plugin.song_store, plugin.params->patterns, float(RATE));
    renderer.engine->random = TickRandom(DRAW_SEED);
    std::vector<float> out(FRAMES * SIDES);
    std::array<std::array<float*, 2>, ENGINE_CHANNELS> pointers{};
    std::array<AudioBus, ENGINE_CHANNELS> channels{};
    const auto render_block = [&](std::size_t start, std::size_t n, float tempo) {
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            pointers[c] = {&out[(2 + 2 * c) * FRAMES + start], &out[(3 + 2 * c) * FRAMES + start]};
            channels[c] = AudioBus{pointers[c], n};
        }
        renderer.engine->process_offline(std::span(out).subspan(start, n),
                                         std::span(out).subspan(FRAMES + start, n), tempo, channels);
    };
    if (threads == 1) {
        for (std::size_t start = 0; start < FRAMES; start += EXPORT_BLOCK_FRAMES)
            render_block(start, std::min(EXPORT_BLOCK_FRAMES, FRAMES - start), float(TEMPO));
        return out;
    }
    ChannelRenderCrew crew(renderer.seed(), threads, FRAMES, EXPORT_BLOCK_FRAMES, 0);
    std::size_t start = 0;
    for (std::span<const CrewBlock> chunk = crew.next_chunk(renderer); !chunk.empty();
         chunk = crew.next_chunk(renderer)) {
        std::size_t offset = 0;
        for (const CrewBlock& block : chunk) {
            crew.feed_renderer(renderer, offset);
            render_block(start, block.frames, block.tempo);
            start += block.frames;
            offset += block.frames;
        }
    }
    return out;
}

// Two sides from `first` on.
std::vector<float> sides(const std::vector<float>& out, std::size_t first) {
    return {out.begin() + std::ptrdiff_t(first * FRAMES), out.begin() + std::ptrdiff_t((first + 2) * FRAMES)};
}

double rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (const float v : x) sum += double(v) * v;
    return std::sqrt(sum / double(std::max<std::size_t>(x.size(), 1)));
}

TEST(ExportMorph, EveryMorphSourceSoundsInTheExportAsInLivePlay) {
    struct Row {
        std::size_t first_side;
        const char* what;
    };
    const Row rows[] = {
        {0, "the mix"},
        {2, "channel 1, steps with morphs of their own"},
        {4, "channel 2, an LFO on Morph"},
        {6, "channel 3, a modulation envelope on Morph"},
        {8, "channel 4, the song's automation of its morph"},
        {10, "channel 5, the song's automation of the global morph"},
        {12, "channel 6, a modulation envelope on the reverb's size and the EQ's low gain"},
    };
    PatchRng kit(29);
    DrumPlugin plugin(kit);
    set_up(plugin);
    const std::vector<float> alone = play_export(plugin, 1);
    for (const std::uint32_t block : {64u, 256u, 4096u}) {
        const std::vector<float> live = play_live(block);
        for (const Row& row : rows) {
            const std::vector<float> heard = sides(live, row.first_side);
            const std::vector<float> exported = sides(alone, row.first_side);
            ASSERT_GT(rms(heard), 1e-3) << row.what;
            const long at = test::first_difference(exported, heard);
            EXPECT_EQ(at, -1) << row.what << ", live in " << block << "-frame blocks: from frame "
                              << at % long(FRAMES) << ", the export "
                              << 20.0 * std::log10(rms(exported) / rms(heard)) << " dB from live play";
        }
    }
    const std::vector<float> split = play_export(plugin, 3);
    for (const Row& row : rows)
        EXPECT_TRUE(test::same_bits(sides(split, row.first_side), sides(alone, row.first_side)))
            << row.what << " on three threads";
}

}  // namespace
}  // namespace varek::export_morph_test
