// Pictures of what must fit where the window is small or the screen is:
// the EQ's six knobs inside the Mix/FX frame at 100 % in the window's
// opening size (1080 x 664) and at 1300 x 800; the logo below the
// spectrogram at 1300 x 800 and 1080 x 664 (100 %), smaller where the
// spectrogram needs the room; a pattern slot's tooltip, then the copy
// popup its Shift+right-click opened with the pointer still on the slot;
// and the zoom row on the gallery's screen (3000 x 1400), where 150 %
// (a 2280 x 1410 window) does not fit and says why.

#include <functional>
#include <string>

#include "editor/channel/fx_tabs.h"
#include "editor/frame_selection.h"
#include "gallery.h"
#include "gallery_instrument.h"

namespace varek::gallery::fit_scenes {
namespace {

// Opens the editor at 100 % in a window of `width` x `height` points,
// channel 1 selected; `change` first sets up its state.
StageWindow open_at_100(Stage& stage, Instrument& instrument, std::uint32_t width, std::uint32_t height,
                        const std::function<void(EditorState&)>& change = {}) {
    EditorWindowState& window = instrument.plugin.params->editor_window_state;
    window.width.store(width);
    window.height.store(height);
    instrument.varek_editor().with_state([&](EditorState& state) {
        *state.ui_scale->lock() = 1.0f;
        state.auto_scale_off->store(true);
        if (change) change(state);
    });
    StageWindow opened = stage.open(*instrument.editor);
    write_frame_selection(instrument.varek_editor().memory(), {0, false});
    stage.frames(2);
    return opened;
}

// Rests the pointer on the widget labelled `label`; where, when there is one.
std::optional<ImVec2> rest_pointer_on(Stage& stage, std::string_view label) {
    const std::optional<WidgetRecord> widget = stage.find(label);
    if (!widget) return std::nullopt;
    stage.move(widget->centre().x, widget->centre().y);
    stage.frames(2);
    return widget->centre();
}

}  // namespace

GALLERY_SCENE(fit_eq_knobs) {
    constexpr std::uint8_t EQ_TAB = 2;
    for (const auto& [width, height] : {std::pair{1080u, 664u}, std::pair{1300u, 800u}}) {
        Instrument instrument;
        auto window = open_at_100(stage, instrument, width, height, [](EditorState& state) {
            // Gains away from 0 so every ring shows an arc.
            FxParams& fx = state.params->channels[0].layer_a.fx;
            fx.eq_low_gain.set_plain_value(6.f);
            fx.eq_mid_gain.set_plain_value(-7.5f);
            fx.eq_high_gain.set_plain_value(12.f);
        });
        instrument.varek_editor().memory().set(fx_tab_id(0, false), EQ_TAB);
        stage.frames(2);
        stage.picture("fit-eq-knobs-" + std::to_string(width) + "x" + std::to_string(height) + "-100");
    }
}

GALLERY_SCENE(fit_logo) {
    for (const auto& [width, height] : {std::pair{1300u, 800u}, std::pair{1080u, 664u}}) {
        Instrument instrument;
        auto window = open_at_100(stage, instrument, width, height);
        stage.picture("fit-logo-" + std::to_string(width) + "x" + std::to_string(height) + "-100");
    }
}

GALLERY_SCENE(fit_slot_tooltip_and_copy_popup) {
    Instrument instrument;
    auto window = open_at_100(stage, instrument, 1520, 940);
    const std::optional<ImVec2> slot = rest_pointer_on(stage, "B##slot");
    if (!slot) return;
    stage.picture("fit-slot-tooltip");
    const ImVec2 at = *slot;
    EditorShell& shell = stage.shell();
    const float scale = shell.pixels_per_point();
    ShellInput down = ShellInput::button_event(true, 1, at.x * scale, at.y * scale);
    ShellInput up = ShellInput::button_event(false, 1, at.x * scale, at.y * scale);
    down.shift = up.shift = true;
    shell.queue_input(down);
    shell.queue_input(up);
    // A new popup measures itself in a hidden frame first.
    stage.frames(4);
    stage.picture("fit-slot-copy-popup");
}

GALLERY_SCENE(fit_zoom_choices) {
    Instrument instrument;
    auto window = open_at_100(stage, instrument, 1520, 940);
    if (!rest_pointer_on(stage, "150%##zoom")) return;
    stage.picture("fit-zoom-150-off");
}

}  // namespace varek::gallery::fit_scenes
