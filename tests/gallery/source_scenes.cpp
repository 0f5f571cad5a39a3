// Pictures of the channel editor's noise and source column: a sample slot
// with its overview, three slice markers and a start and length that show
// part of it; the plucked-string type, whose name is the longest; and the
// second noise source switched on as a metallic resonator.

#include <cmath>

#include "editor/build_editor.h"
#include "editor/channel/noise_source_rules.h"
#include "editor/frame_selection.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

// A hit that decays, with a second, softer one half-way.
SampleOverview decaying_hits() {
    SampleOverview overview{};
    for (std::size_t i = 0; i < overview.size(); ++i) {
        const float t = float(i) / float(overview.size());
        const float wobble = 0.75f + 0.25f * std::sin(float(i) * 0.9f);
        overview[i] =
            wobble * std::max(std::exp(-t * 7.f), 0.6f * std::exp(-(t - 0.5f) * 9.f) * float(t >= 0.5f));
    }
    return overview;
}

void source_picture(Stage& stage, std::size_t channel, const char* name,
                    void (*setup)(EditorState&, VoiceLayerParams&, std::size_t channel),
                    unsigned noise_layer) {
    PatchRng rng(1);
    DrumPlugin plugin(rng);
    auto editor = build_editor(plugin, test::test_editor_services());
    auto& varek = dynamic_cast<VarekEditor&>(*editor);
    EditorState& state = varek.with_state([](EditorState& s) -> EditorState& { return s; });
    setup(state, state.params->channels[channel].layer_a, channel);
    editor->window_state().width = 1520;
    editor->window_state().height = 940;
    auto window = stage.open(*editor);
    write_frame_selection(varek.memory(), {channel, false});
    varek.memory().set(noise_view_id(channel, false), noise_layer);
    stage.frames(3);
    stage.picture(name);
}

}  // namespace

GALLERY_SCENE(source_view) {
    source_picture(
        stage, 1, "source-sample",
        [](EditorState& state, VoiceLayerParams& layer, std::size_t channel) {
            layer.noise.type.set_index(NOISE_TYPE_SAMPLE);
            layer.noise.sample_start.set_value(10.f);
            layer.noise.sample_length.set_value(80.f);
            {
                std::lock_guard lock(state.sample_overviews->mutex);
                state.sample_overviews->overviews[2 * channel] = decaying_hits();
            }
            state.slice_markers->lock()->slots[2 * channel] = {0.25f, 0.5f, 0.75f};
        },
        0);
    source_picture(
        stage, 3, "source-karplus",
        [](EditorState&, VoiceLayerParams& layer, std::size_t) { layer.noise.type.set_index(6); }, 0);
    source_picture(
        stage, 4, "source-noise2-metallic",
        [](EditorState&, VoiceLayerParams& layer, std::size_t) {
            layer.noise2.enable.set_value(true);
            layer.noise2.type.set_index(NOISE_TYPE_METALLIC);
            layer.noise2.filter_q.set_value(12.f);
        },
        1);
}

}  // namespace varek::gallery
