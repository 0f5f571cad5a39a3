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

std::optional<std::pair<int, int>> instrument_widget_centre(std::string_view label) {
    if (!XvfbDisplay::shared().ok()) return std::nullopt;
    PatchRng kit_rng(1);
    DrumPlugin plugin(kit_rng);
    std::optional<std::pair<int, int>> centre;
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
            shell.capture_frame();
        }
        if (const WidgetRecord* record = registry.find(label)) {
            const ImVec2 point = record->centre();
            const float scale = shell.pixels_per_point();
            centre = std::pair(int(std::lround(point.x * scale)), int(std::lround(point.y * scale)));
        }
        shell.close();
    }
    return centre;
}

}  // namespace varek::test
