// An export's voices hold only the delay lines, reverb tanks and comb lines
// their channels can run, whichever way a channel reaches them (its values,
// its modulation slots, song automation, a morph that reaches the other
// layer), and sound exactly as with every memory held. (An export plays the
// song, where step lanes set nothing.)

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/offline/offline_renderer.h"
#include "params/plugin_params.h"

namespace varek::voice_memory_render_test {
namespace {

constexpr float RATE = 48000.f;
constexpr float TEMPO = 150.f;
// One second of audio at RATE.
constexpr std::size_t FRAMES = 48000;
// Both renders of a case reset the engine's random source to this seed, so any random draws match
// between them; the bitwise comparison depends on that.
constexpr std::uint64_t DRAW_SEED = 3;

struct Live {
    std::shared_ptr<PluginParams> params = build_params_default();
    SongStore song = std::make_shared<Guarded<Song>>();

    // Channel 0 of pattern 0 triggers steps 0, 4, 8 and 12, and the song plays pattern 0 twice;
    // every other channel is left as build_params_default made it.
    Live() {
        params->tempo.set_value(TEMPO);
        auto set = params->patterns->lock();
        ChannelPattern& channel = set->patterns[0].channels[0];
        for (std::size_t s = 0; s < 16; s += 4) channel.steps[s].trigger = true;
        song->lock()->patterns = {0, 0};
    }
    // Layer A and layer B of channel 0, the channel the cases set up.
    VoiceLayerParams& layer() { return params->channels[0].layer_a; }
    VoiceLayerParams& layer_b() { return params->channels[0].layer_b; }
};

struct Render {
    std::vector<float> left = std::vector<float>(FRAMES), right = std::vector<float>(FRAMES);
    // memcmp compares raw bytes, so equality means bit-identical samples; this is stricter than
    // float ==, since it tells 0.0 from -0.0.
    bool operator==(const Render& other) const {
        return std::memcmp(left.data(), other.left.data(), FRAMES * sizeof(float)) == 0 &&
               std::memcmp(right.data(), other.right.data(), FRAMES * sizeof(float)) == 0;
    }
};

// A renderer of `live`, its voices' memories changed by `adjust` first.
Render render(Live& live, const std::function<void(SynthEngine&)>& adjust) {
    OfflineRenderer renderer(live.params, live.song, live.params->patterns, RATE);
    // Reseeding before adjust and the first block makes the lazy and full renders start from the
    // same random state.
    renderer.engine->random = TickRandom(DRAW_SEED);
    // adjust runs after construction and before any audio, so it sees the memory the voices were
    // given when the renderer was built, and any allocation it makes is in place for the first
    // block.
    adjust(*renderer.engine);
    Render r;
    for (std::size_t done = 0; done < FRAMES; done += 512) {
        const std::size_t n = std::min<std::size_t>(512, FRAMES - done);
        renderer.engine->process_offline(std::span(r.left).subspan(done, n),
                                         std::span(r.right).subspan(done, n), TEMPO);
    }
    return r;
}

TEST(VoiceMemoryRender, ExportVoicesHoldWhatTheirChannelsCanRunAndSoundAsWithEverything) {
    struct Case {
        std::string name;
        std::function<void(Live&)> set_up;
        VoiceMemorySet expected;
    };
    // Each case opens one route to a memory on channel 0 and names the exact set that channel's
    // voice must hold.
    const Case cases[] = {
        {"delay send", [](Live& l) { l.layer().fx.delay_send.set_value(0.5f); },
         VoiceMemorySet(VoiceMemory::Delay)},
        {"delay send by song automation",
         [](Live& l) {
             auto song = l.song->lock();
             // The channel's automation slot must hold a ChannelAutomation before a lane can be
             // written through it.
             song->automation[2].channels[0] = ChannelAutomation{};
             song->automation[2].channels[0]->params[LaneParam::DelaySend] = 0.6f;
         },
         VoiceMemorySet(VoiceMemory::Delay)},
        {"delay send by an LFO",
         [](Live& l) {
             // Only an LFO routed to DelaySend reaches the delay here; the send knob itself stays
             // as built.
             l.layer().lfo1.slots[0].dest.set_index(lane_param_id(LaneParam::DelaySend));
             l.layer().lfo1.slots[0].amt.set_value(80.f);
             l.layer().lfo1.rate.set_value(3.f);
         },
         VoiceMemorySet(VoiceMemory::Delay)},
        {"tin can reverb", [](Live& l) { l.layer().fx.reverb_send.set_value(0.4f); },
         VoiceMemorySet(VoiceMemory::TinCanReverb)},
        {"hall reverb by song automation",
         [](Live& l) {
             // Index 1 of reverb_mode selects the hall, as the expected HallReverb set reflects;
             // the send comes only from song automation.
             l.layer().fx.reverb_mode.set_index(1);
             auto song = l.song->lock();
             song->automation[3].channels[0] = ChannelAutomation{};
             song->automation[3].channels[0]->params[LaneParam::ReverbSend] = 0.5f;
         },
         VoiceMemorySet(VoiceMemory::HallReverb)},
        {"comb filter",
         [](Live& l) {
             l.layer().filter.model.set_index(int(FilterModel::Comb));
             l.layer().filter.cutoff.set_value(300.f);
             l.layer().filter.res.set_value(0.8f);
         },
         VoiceMemorySet(VoiceMemory::FilterComb)},
        {"noise comb filter",
         [](Live& l) {
             l.layer().noise.level.set_value(0.8f);
             l.layer().noise.filter_model.set_index(int(FilterModel::Comb));
             l.layer().noise.filter_freq.set_value(500.f);
         },
         VoiceMemorySet(VoiceMemory::Noise1FilterComb)},
        {"second noise layer's comb filter",
         [](Live& l) {
             l.layer().noise.level.set_value(0.8f);
             l.layer().noise2.enable.set_value(true);
             l.layer().noise2.filter_model.set_index(int(FilterModel::Comb));
             l.layer().noise2.filter_freq.set_value(700.f);
         },
         VoiceMemorySet(VoiceMemory::Noise2FilterComb)},
        {"chorus", [](Live& l) { l.layer().fx.chorus_mix.set_value(0.5f); },
         VoiceMemorySet(VoiceMemory::Chorus)},
        {"widener", [](Live& l) { l.layer().fx.widener_amt.set_value(0.6f); },
         VoiceMemorySet(VoiceMemory::Widener)},
        {"metallic noise with snare wires",
         [](Live& l) {
             l.layer().noise.level.set_value(0.8f);
             // Metallic noise plus a wire mix asks for two memories at once, joined into one set.
             l.layer().noise.type.set_index(int(NoiseType::Metallic));
             l.layer().noise.wire_mix.set_value(0.5f);
         },
         VoiceMemorySet(VoiceMemorySet(VoiceMemory::Noise1Metal) | VoiceMemorySet(VoiceMemory::Noise1Wires))},
        {"second noise layer's strings",
         [](Live& l) {
             l.layer().noise.level.set_value(0.8f);
             l.layer().noise2.enable.set_value(true);
             l.layer().noise2.type.set_index(int(NoiseType::KarplusStrong));
         },
         VoiceMemorySet(VoiceMemory::Noise2Strings)},
        {"layer B's delay, the morph at layer A", [](Live& l) { l.layer_b().fx.delay_send.set_value(0.5f); },
         NO_VOICE_MEMORY},
        {"layer B's delay by a step's morph",
         [](Live& l) {
             l.layer_b().fx.delay_send.set_value(0.5f);
             // Step 4 is one of the four triggered steps, and its morph of 1 is the only route to
             // layer B in this case.
             l.params->patterns->lock()->patterns[0].channels[0].steps[4].morph = 1.f;
         },
         VoiceMemorySet(VoiceMemory::Delay)},
        {"layer B's chorus by an LFO on Morph",
         [](Live& l) {
             l.layer_b().fx.chorus_mix.set_value(0.5f);
             l.layer().lfo1.slots[0].dest.set_index(lane_param_id(LaneParam::Morph));
             l.layer().lfo1.slots[0].amt.set_value(100.f);
             l.layer().lfo1.rate.set_value(3.f);
         },
         VoiceMemorySet(VoiceMemory::Chorus)},
        {"layer B's tin can reverb by the song's global morph",
         [](Live& l) {
             l.layer_b().fx.reverb_send.set_value(0.4f);
             l.song->lock()->set_global_automation(3, {}, {}, 0.9f);
         },
         VoiceMemorySet(VoiceMemory::TinCanReverb)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Live live;
        c.set_up(live);
        VoiceMemorySet held[ENGINE_CHANNELS] = {};
        const Render lazy = render(live, [&](SynthEngine& e) {
            // Recorded before any block is processed, this is the memory each voice got from the
            // renderer's construction.
            for (std::size_t k = 0; k < ENGINE_CHANNELS; ++k) held[k] = e.voices[k].memory();
        });
        EXPECT_EQ(held[0], c.expected);
        // Only channel 0 is set up, so every other channel must hold no memory at all.
        for (std::size_t k = 1; k < ENGINE_CHANNELS; ++k)
            EXPECT_EQ(held[k], NO_VOICE_MEMORY) << "channel " << k;

        const Render full = render(live, [](SynthEngine& e) {
            // Every voice gets every memory, giving the reference that the lazily allocated render
            // must match.
            for (Voice& v : e.voices) v.allocate_memory(ALL_VOICE_MEMORY);
        });
        // Exact equality: any difference in the held memories that changes a single sample fails
        // the case.
        EXPECT_TRUE(lazy == full);
    }
}

}  // namespace
}  // namespace varek::voice_memory_render_test
