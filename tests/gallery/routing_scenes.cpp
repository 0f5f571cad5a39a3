// Pictures of the Draw Routing panel in the channel editor's place: the
// default routing, and with channels enabled, affects chosen and a value
// outside the auto-clear choices.

#include <memory>
#include <utility>

#include "editor/build_editor.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"
#include "support/wait_until.h"

namespace varek::gallery {
namespace {

// Members are initialized in declaration order, so the seeded random source exists before the
// plugin that takes it, and the plugin before the editor built from it.
struct RoutingInstrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    // Forwards the callable to the editor's own with_state and hands back its result;
    // decltype(auto) keeps a returned reference a reference, and the cast requires build_editor to
    // have made a VarekEditor.
    template <class F>
    decltype(auto) with_state(F&& f) {
        return static_cast<VarekEditor&>(*editor).with_state(std::forward<F>(f));
    }
};

}  // namespace

GALLERY_SCENE(draw_routing) {
    RoutingInstrument instrument;
    instrument.with_state([](EditorState& state) { state.kalidraw->send(bridge_request::ShowPanel{0}); });
    // Polls until the bridge's latest status reports the panel shown.
    const bool visible = test::wait_until([&] {
        return instrument.with_state(
            [](EditorState& state) { return state.kalidraw->latest_status().visible; });
    });
    // The failure is only recorded, so both pictures are still taken.
    if (!visible) stage.errors().push_back("the bridge never showed the routing panel");
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("routing-default");
    instrument.with_state([](EditorState& state) {
        auto config = state.draw_config.lock();
        config->auto_clear_every = 12;
        // Steps by two, enabling channels 0, 2, 4 and so on.
        for (std::size_t i = 0; i < config->channels.size(); i += 2) config->channels[i].enabled = true;
        config->channels[1].affects = {"SYMMETRY_H", "KALEIDOSCOPE", "LIMIT"};
        config->channels[2].brush = "CELLULAR_AUTOMATA";
        config->channels[2].draw_mode = DrawMode::Constellation;
        config->channels[3].hue = 240.f;
        config->channels[3].size_min = 2.5f;
        config->channels[3].size_max = 180.f;
    });
    // Two frames let the edited configuration reach the drawn panel before the picture.
    stage.frames(2);
    stage.picture("routing-edited");
}

}  // namespace varek::gallery
