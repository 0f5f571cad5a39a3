#pragma once
// An instrument with the default kit (the same on every run) and its editor,
// as an instance builds them, for the gallery's scenes; the editor goes
// before the plug-in object.

#include <memory>

#include "editor/build_editor.h"
#include "editor/varek_editor.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {

struct Instrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    VarekEditor& varek_editor() { return static_cast<VarekEditor&>(*editor); }
};

}  // namespace varek::gallery
