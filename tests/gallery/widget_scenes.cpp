// Pictures of the shared widgets: knobs at 0, 0.5 and 1 with modulation
// rings (and a highlighted one), the drawn knob before the filmstrip is
// loaded, and the filter's response picture for several types and models
// beside the logo.

#include <imgui.h>

#include <algorithm>
#include <array>

#include "framework/params/float_param.h"
#include "gallery.h"
#include "support/editor/scene_editor.h"
#include "widgets/filter_response.h"
#include "widgets/knob.h"
#include "widgets/logo_texture.h"

namespace varek::gallery {
namespace {

constexpr Rgba CYAN{52, 228, 234};
constexpr Rgba ORANGE{255, 153, 0};

struct KnobRow {
    std::array<FloatParam, 4> params{FloatParam("Low", 0.f, FloatRange::linear(0.f, 1.f)),
                                     FloatParam("Mid", 0.5f, FloatRange::linear(0.f, 1.f)),
                                     FloatParam("High", 1.f, FloatRange::linear(0.f, 1.f)),
                                     FloatParam("Lit", 0.3f, FloatRange::linear(0.f, 1.f))};
    // Where each knob's modulation sits now, relative to its value.
    std::array<float, 3> offsets = {0.3f, 0.2f, -0.4f};
    test::SceneEditor editor{912, 564};  // 456 × 282 points at zoom 2
    bool filmstrip = true;

    KnobRow() {
        editor.zoom = 2.f;
        editor.on_open = [this](EditorFrameContext& frame) {
            if (filmstrip) load_knob_filmstrip(frame);
        };
        editor.body = [this](EditorFrameContext& frame, ParamSetter& setter) {
            for (std::size_t i = 0; i < params.size(); ++i) {
                ImGui::SetCursorPos(ImVec2(40.f + 100.f * float(i), 60.f));
                KnobConfig config{.param = params[i], .setter = setter, .diameter = 50.f};
                if (i < offsets.size()) {
                    const float offset = offsets[i];
                    config.ring = ModRing{CYAN, offset, std::min(offset, 0.f) - 0.1f,
                                          std::max(offset, 0.f) + 0.1f, ModRingKind::Offset};
                } else {
                    config.highlight = ORANGE;
                }
                knob_widget(frame, config);
            }
            // The sizes the editor uses, smallest to largest.
            for (const float diameter : {18.f, 28.f, 36.f, 50.f}) {
                ImGui::SetCursorPos(ImVec2(40.f + 2.5f * (diameter - 18.f) * 2.f, 170.f));
                knob_widget(frame, {.param = params[1], .setter = setter, .diameter = diameter});
            }
        };
    }
};

struct FilterGraphs {
    struct Graph {
        int mode;
        int model;
        float cutoff;
        float resonance;
    };
    // LP Clean SVF, HP Ladder, BP Moog, Notch Comb, Peak Formant at low resonance.
    std::array<Graph, 5> graphs = {Graph{0, 0, 1000.f, 0.5f}, Graph{1, 7, 300.f, 0.9f},
                                   Graph{2, 2, 2500.f, 0.3f}, Graph{6, 6, 800.f, 0.f},
                                   Graph{8, 5, 10.f, 0.04f}};
    test::SceneEditor editor{912, 564};

    FilterGraphs() {
        editor.zoom = 2.f;
        editor.body = [this](EditorFrameContext& frame, ParamSetter&) {
            for (std::size_t i = 0; i < graphs.size(); ++i) {
                ImGui::SetCursorPos(ImVec2(20.f, 16.f + 52.f * float(i)));
                const Graph& g = graphs[i];
                draw_filter_response(g.mode, g.model, g.cutoff, g.resonance);
            }
            if (const std::uintptr_t logo = logo_texture(frame)) {
                ImGui::SetCursorPos(ImVec2(220.f, 20.f));
                ImGui::Image(reinterpret_cast<ImTextureID>(logo), ImVec2(100.f, 107.f));
            }
        };
    }
};

}  // namespace

GALLERY_SCENE(widget_knobs) {
    KnobRow row;
    KnobRow drawn;
    drawn.filmstrip = false;
    auto window = stage.open(row.editor);  // after both editors: it closes before they go
    stage.picture("knob-0-half-1-rings-and-highlight");
    // Hovered: the tooltip with the name and the value.
    stage.move(40.f + 100.f + 25.f, 60.f + 25.f);
    stage.frames(2);
    stage.picture("knob-tooltip");
    window = stage.open(drawn.editor);
    stage.picture("knob-drawn-before-the-filmstrip");
}

GALLERY_SCENE(widget_filter_response) {
    FilterGraphs graphs;
    auto window = stage.open(graphs.editor);
    stage.frames(1);
    stage.picture("filter-response-and-logo");
    stage.move(60.f, 30.f);
    stage.frames(2);
    stage.picture("filter-response-tooltip");
}

}  // namespace varek::gallery
