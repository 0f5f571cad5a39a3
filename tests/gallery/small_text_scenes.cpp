// Pictures of the editor's smallest text where it carries a sign: the EQ
// page with cuts (its knobs' value lines and the picture's dB marks) and the
// p-lock popup of a step locked to -54.65 dB, -2.30 dB and -0.50, with the
// grid's hint line under the steps; at 100 %, at 80 % (the smallest zoom the
// sidebar offers) and in the window an instance first opens with
// (1080 x 664, the layout fitted to it at about 71 %).

#include <string>
#include <vector>

#include "editor/channel/fx_tabs.h"
#include "editor/frame_selection.h"
#include "editor/pattern/popup_below.h"
#include "gallery.h"
#include "gallery_instrument.h"

namespace varek::gallery::small_text_scenes {
namespace {

constexpr std::size_t CHANNEL = 0;
constexpr std::uint8_t EQ_TAB = 2;
// Step 5 (index 4) holds the locks.
constexpr std::size_t LOCKED_STEP = 4;

struct Zoom {
    const char* suffix;
    float zoom;  // 0: fitted to the window an instance opens with
};
constexpr Zoom ZOOMS[] = {{"100", 1.f}, {"80", 0.8f}, {"opening", 0.f}};

void negative_values(EditorState& state) {
    FxParams& fx = state.params->channels[CHANNEL].layer_a.fx;
    fx.eq_low_gain.set_plain_value(-2.3f);
    fx.eq_mid_gain.set_plain_value(-7.5f);
    fx.eq_high_gain.set_plain_value(4.f);
    auto set = state.patterns->lock();
    ChannelPattern& cp = set->patterns[0].channels[CHANNEL];
    cp = ChannelPattern{};
    for (std::size_t i = 0; i < 16; i += 4) cp.steps[i].trigger = true;
    cp.length = 16;
    const std::pair<LaneParam, float> locks[] = {
        {LaneParam::Level, 5.35f / 66.f},      // -54.65 dB
        {LaneParam::EqLowGain, 21.7f / 48.f},  // -2.30 dB
        {LaneParam::Pan, 0.25f},               // -0.50
    };
    for (const auto& [target, value] : locks) {
        std::vector<float> lane(CHANNEL_PATTERN_STEPS, 0.5f);
        lane[LOCKED_STEP] = value;
        cp.param_lanes[target] = lane;
    }
}

}  // namespace

GALLERY_SCENE(small_text) {
    for (const Zoom& zoom : ZOOMS) {
        Instrument instrument;
        instrument.varek_editor().with_state([&](EditorState& state) {
            if (zoom.zoom > 0.f) {
                EditorWindowState& window = instrument.plugin.params->editor_window_state;
                window.width.store(std::uint32_t(1520.f * zoom.zoom + 0.5f));
                window.height.store(std::uint32_t(940.f * zoom.zoom + 0.5f));
                *state.ui_scale->lock() = zoom.zoom;
                state.auto_scale_off->store(true);
            }
            negative_values(state);
            state.current_pattern->store(0);
        });
        auto window = stage.open(*instrument.editor);
        GuiMemory& memory = instrument.varek_editor().memory();
        write_frame_selection(memory, {CHANNEL, false});
        memory.set(fx_tab_id(CHANNEL, false), EQ_TAB);
        stage.frames(2);
        open_popup(memory, gui_id(gui_id("plock_popup", LOCKED_STEP), CHANNEL));
        stage.frames(3);
        stage.picture(std::string("small-text-") + zoom.suffix);
    }
}

}  // namespace varek::gallery::small_text_scenes
