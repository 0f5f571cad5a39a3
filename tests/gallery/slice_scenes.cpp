// Pictures of the slice editor window: a drum loop's overview cut by three
// markers, and a busier one whose regions run through every colour.

#include <imgui.h>

#include <array>
#include <cmath>

#include "editor/build_editor.h"
#include "editor/channel/slice_editor_window.h"
#include "editor/channel/slice_editor_windows.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "soundgen/sample_overview.h"
#include "support/editor/editor_harness.h"
#include "support/editor/scene_editor.h"

namespace varek::gallery {
namespace {

// Four hits that decay, the second and fourth softer, with a little grain.
SampleOverview drum_loop_overview() {
    SampleOverview peaks{};
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const std::size_t hit = i / 64;
        const float since = float(i % 64);
        const float level = hit % 2 == 0 ? 1.f : 0.6f;
        const float grain = 0.85f + 0.15f * std::sin(float(i) * 2.3f);
        peaks[i] = level * std::exp(-since / 14.f) * grain;
    }
    return peaks;
}

void slice_picture(Stage& stage, std::vector<float> markers, const char* name) {
    PatchRng rng(1);
    DrumPlugin plugin(rng);
    auto editor = build_editor(plugin, test::test_editor_services());
    auto& varek = dynamic_cast<VarekEditor&>(*editor);
    EditorState& state = varek.with_state([](EditorState& s) -> EditorState& { return s; });
    state.slice_markers->lock()->slots[sample_slot_index(2, 1)] = std::move(markers);
    open_slice_editor(state, 2, 1);
    const SampleOverview peaks = drum_loop_overview();

    test::SceneEditor scene(760, 330);
    scene.body = [&](EditorFrameContext&, ParamSetter&) {
        ImGui::SetNextWindowPos(ImVec2(30.f, 25.f), ImGuiCond_FirstUseEver);
        slice_editor_window(varek.memory(), state, 2, 1, peaks);
    };
    auto window = stage.open(scene);
    stage.frames(2);
    stage.picture(name);
}

}  // namespace

GALLERY_SCENE(slice_editor) {
    slice_picture(stage, {0.25f, 0.5f, 0.75f}, "slice-editor-three-markers");
    slice_picture(stage, {0.f, 0.125f, 0.3f, 0.38f, 0.5f, 0.62f, 0.81f, 1.f},
                  "slice-editor-eight-markers-at-the-ends");
}

}  // namespace varek::gallery
