#pragma once
// The whole editor of one instrument instance, headless: a real plug-in
// object (default kit), its editor as build_editor makes it, a headless
// ImGui context, a headless window shell and a recording parameter setter.
// Every editor test drives the editor through this.
//
//     EditorHarness h;                       // 1520 x 940 at zoom 1, window open
//     h.frame();                             // one editor frame
//     h.click("Close");                      // a widget by its label, 3 frames
//     EXPECT_EQ(h.setter().count(ParamSetterCall::Kind::Set), 1u);
//     h.state().about_open->load();          // the editor state
//     h.memory().get(gui_id("selected_channel"), std::size_t(0));
//
// A panel on its own (without the rest of the editor):
//
//     h.panel_frame([&](EditorContext& ui) { tools_panel(ui, h.state(), h.setter(), channel, layer_b); });
//
// draws `tools_panel` alone inside a window of the whole display; clicks aim
// at it with h.gui().click(label, body) and the same body.
//
// Input (mouse, keys, text) goes through h.gui(); the window's size and zoom
// through h.shell() (pixels; the editor sees points = pixels / zoom).
//
// Threads: the test's thread plays the host's GUI thread.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "editor/build_editor.h"
#include "editor/editor_context.h"
#include "editor/varek_editor.h"
#include "plugin/drum_plugin.h"
#include "support/editor/headless_gui.h"
#include "support/editor/headless_shell.h"
#include "support/editor/recording_param_setter.h"

namespace varek::test {

// Services for a test editor: the default text-to-sound settings (no file is
// read or written, no credential store asked), the bridge configured as without
// any environment variable, and file dialogs that are all cancelled.
EditorServices test_editor_services();

// The modifiers held with a key press.
struct KeyMods {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

class EditorHarness {
public:
    struct Options {
        float window_width = 1520.f;  // host window, pixels
        float window_height = 940.f;
        EditorServices services = test_editor_services();
        bool open = true;  // open a window at once
        // The kit's random generator seed (the same kit on every run).
        std::uint64_t kit_seed = 1;
        // Adds the fonts to the atlas before it is built (the window
        // shell's, to time text as drawn); null: ImGui's default font.
        std::function<void(ImFontAtlas&)> load_fonts = nullptr;
    };

    EditorHarness();
    explicit EditorHarness(Options options);
    ~EditorHarness();

    DrumPlugin& plugin() { return *plugin_; }
    VarekEditor& editor() { return *editor_; }
    EditorState& state();
    GuiMemory& memory() { return editor_->memory(); }
    HeadlessGui& gui() { return *gui_; }
    HeadlessShell& shell() { return shell_; }
    RecordingParamSetter& setter() { return setter_; }

    // The window opens (editor_build) or closes.
    void open();
    void close();

    // A key press as the window shell hands it on, before the next frame:
    // first to the editor's shortcuts, which may keep it from ImGui, then
    // (unless kept, and never Ctrl+Z or Ctrl+Y) to ImGui as a held key and
    // its typed text. Modifiers stay as given for the next frame; after that
    // frame the key and the modifiers are released. True when the editor
    // kept the key.
    bool key_press(int key, KeyMods mods = {}, std::string_view text = {});

    // Each character of `text` as the key that types it (its upper-case
    // code) with the text, a frame after each; the results of key_press.
    std::vector<bool> type_keys(std::string_view text);

    // `count` frames of the whole editor at the shell's current size and zoom.
    void frame(int count = 1);
    // Clicks the widget labelled `label` in the last editor frame (3 frames).
    void click(std::string_view label);
    void click_at(ImVec2 position);
    // A click with Ctrl held (it makes a number field a text field), then a frame.
    void ctrl_click(std::string_view label);
    const WidgetRecord& widget(std::string_view label) const { return gui_->widget(label); }

    // One frame that runs only `body`, inside a window covering the display
    // (the frame watch starts afresh, as in a frame of the whole editor),
    // with this editor's context (shell and GUI memory).
    void panel_frame(const std::function<void(EditorContext&)>& body);
    // The body of such a frame, for gui().click(label, body) and friends.
    std::function<void()> panel_body(const std::function<void(EditorContext&)>& body);

    // Where the links of a panel frame go (null: the system's browser).
    AddressOpener* addresses = nullptr;

private:
    std::function<void()> editor_body();

    void release_keys();

    std::vector<int> held_keys_;
    bool keys_pressed_ = false;
    std::unique_ptr<DrumPlugin> plugin_;
    std::unique_ptr<VarekEditor> editor_;
    std::unique_ptr<HeadlessGui> gui_;
    HeadlessShell shell_;
    RecordingParamSetter setter_;
};

}  // namespace varek::test
