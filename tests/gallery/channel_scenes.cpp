// Pictures of the channel editor: a kick and a macro-oscillator hat, each
// with the spectrogram running.

#include <array>
#include <cmath>

#include "editor/build_editor.h"
#include "editor/frame_selection.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "params/channel_enums.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

// Band levels of a hit every 24 frames that decays, with `low` and `high`
// shaping where its energy lies.
void feed_spectrum(EditorState& state, std::size_t channel, int frame, float low, float high) {
    std::array<float, METER_BANDS> levels{};
    // The decay restarts every 24 frames, so each 24th frame is a fresh hit; at frame 30 it is 6
    // frames in and the level is exp(-1), about 0.37 of full.
    const float decay = std::exp(-float(frame % 24) / 6.f);
    for (std::size_t band = 0; band < METER_BANDS; ++band) {
        // x runs from 0 at the first band to 1 at the last, so each band blends linearly from
        // `low` to `high`; for the kick (1, 0.1) the first band gets decay × 1 and the last decay
        // × 0.1.
        const float x = float(band) / float(METER_BANDS - 1);
        levels[band] = decay * ((1.f - x) * low + x * high);
    }
    const auto words = pack_spectrum(levels);
    // The packed words go into the channel's live spectrum meters, which the editor reads when it
    // draws the next frame.
    for (std::size_t w = 0; w < words.size(); ++w) state.live_meters->spectrum[channel][w].store(words[w]);
}

void channel_picture(Stage& stage, std::size_t channel, float low, float high, const char* name,
                     void (*setup)(VoiceLayerParams&)) {
    PatchRng rng(1);
    DrumPlugin plugin(rng);
    auto editor = build_editor(plugin, test::test_editor_services());
    auto& varek = dynamic_cast<VarekEditor&>(*editor);
    // The lambda hands back the state it is given, so the setup call and the per-frame meter
    // writes below can reach the state directly.
    EditorState& state = varek.with_state([](EditorState& s) -> EditorState& { return s; });
    // Only layer A of the chosen channel is set up.
    setup(state.params->channels[channel].layer_a);
    // The size is set before open() because the stage sizes the new window from the editor's
    // window state.
    editor->window_state().width = 1520;
    editor->window_state().height = 940;
    auto window = stage.open(*editor);
    write_frame_selection(varek.memory(), {channel, false});
    // Each frame gets new levels before it is drawn; the last frame is 129, which is 9 frames into
    // a hit, so the picture shows it at exp(-1.5), about 0.22.
    for (int frame = 0; frame < 130; ++frame) {
        feed_spectrum(state, channel, frame, low, high);
        stage.frames(1);
    }
    stage.picture(name);
}

}  // namespace

GALLERY_SCENE(channel_editor) {
    channel_picture(stage, 0, 1.f, 0.1f, "channel-kick", [](VoiceLayerParams& layer) {
        layer.osc.synthesis_type.set_value(SynthType::Wave);
        layer.osc.wave.set_index(0);
    });
    // Low 0.15 and high 0.95 put the hat's energy in the upper bands, the reverse of the kick's
    // slope.
    channel_picture(stage, 2, 0.15f, 0.95f, "channel-braids-hat", [](VoiceLayerParams& layer) {
        layer.osc.synthesis_type.set_value(SynthType::Braids);
        layer.osc.braids_wave.set_index(16);  // FltNoise
        layer.osc.sync.set_plain_value(2.f);
    });
}

}  // namespace varek::gallery
