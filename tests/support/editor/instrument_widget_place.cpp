/*
 * Opens a fresh instrument editor as a top-level window on the shared Xvfb display and draws four
 * frames while the widget registry records. It then reads where the labelled widget's centre
 * lands. The two public functions return that place scaled to pixels or left in points. Each call
 * builds its own plugin and editor and closes the window again, so nothing carries over between
 * calls.
 */
#include "support/editor/instrument_widget_place.h"

#include <cmath>
#include <string>

#include "editor/build_editor.h"
#include "framework/gui/editor_shell.h"
#include "framework/params/param_setter.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"
#include "support/xvfb_display.h"
#include "widgets/widget_registry.h"

namespace varek::test {

namespace {

// point is in points; pixels_per_point is the shell's scale when it was read.
struct WidgetPlace {
    ImVec2 point;
    float pixels_per_point = 1.f;
};

// Gives nothing when there is no display, the window fails to open, or the label is never drawn.
std::optional<WidgetPlace> instrument_widget_place(std::string_view label) {
    if (!XvfbDisplay::shared().ok()) return std::nullopt;
    // A fixed seed of 1 makes every call build the same kit.
    PatchRng kit_rng(1);
    DrumPlugin plugin(kit_rng);
    std::optional<WidgetPlace> place;
    {
        std::unique_ptr<PluginEditor> editor = build_editor(plugin, test_editor_services());
        DirectParamSetter setter;
        EditorShell shell(*editor, setter);
        std::string error;
        if (!shell.open_top_level("widget place", error)) return std::nullopt;
        WidgetRegistry registry;
        const ScopedWidgetRegistry recording(registry);
        // The window fits its zoom in the first frames.
        for (int frame = 0; frame < 4; ++frame) {
            registry.clear();
            shell.draw_frame();
        }
        // The registry's find decides which record wins when a label repeats.
        if (const WidgetRecord* record = registry.find(label))
            place = {record->centre(), shell.pixels_per_point()};
        shell.close();
    }
    return place;
}

}  // namespace

std::optional<std::pair<int, int>> instrument_widget_centre(std::string_view label) {
    const auto place = instrument_widget_place(label);
    if (!place) return std::nullopt;
    // The position is scaled and then rounded half away from zero: 100.4 points at 1.25 gives
    // 125.5, which becomes 126.
    return std::pair(int(std::lround(place->point.x * place->pixels_per_point)),
                     int(std::lround(place->point.y * place->pixels_per_point)));
}

std::optional<std::pair<float, float>> instrument_widget_point(std::string_view label) {
    const auto place = instrument_widget_place(label);
    if (!place) return std::nullopt;
    return std::pair(place->point.x, place->point.y);
}

}  // namespace varek::test
