#pragma once
// The instrument's editor factory. The plug-in wrappers call it once per
// instance, right after the instance and its host parameter list are built
// and with the instance lock held, and keep what it returns until the
// instance goes. So from instantiation on the editor state exists, the
// text-to-sound settings have been read (once) and the drawing bridge thread
// runs, whether a window is ever opened or not. Dropping the editor joins
// every thread it started.

#include <functional>
#include <memory>

#include "editor/dialogs/file_dialog.h"
#include "editor/editor_state.h"
#include "framework/gui/plugin_editor.h"
#include "kalidraw/server/server_config.h"
#include "plugin/drum_plugin.h"
#include "soundgen/elevenlabs_settings.h"

namespace varek {

// The outside services the editor reads when it is built; tests give their own.
struct EditorServices {
    std::function<ElevenLabsSettings()> load_settings = [] { return ElevenLabsSettings::load(); };
    // Empty: the settings' own save (credential store and settings file).
    SettingsSaver save_settings;
    std::function<ServerConfig()> bridge_config = [] { return ServerConfig::from_env(); };
    DialogRunner file_dialog = run_system_dialog;
};

// Host main thread, instance lock held. Takes clones of the plug-in object's
// shared handles, reads the engine's rate and playing pattern, and changes
// nothing in it. Loads the settings, starts the bridge thread and makes the
// editor's own cells with their first values. Never fails (a bridge thread
// that cannot start leaves the handle without one).
std::unique_ptr<EditorState> build_editor_state(DrumPlugin& plugin, const EditorServices& services = {});

// Host main thread, instance lock held. The editor object: the window state
// of the parameter tree, the state above, and an initial scale of 1.0.
std::unique_ptr<PluginEditor> build_editor(DrumPlugin& plugin, const EditorServices& services = {});

}  // namespace varek
