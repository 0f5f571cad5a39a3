/*
 * Builds and drives one headless instance of the whole editor for tests: a plug-in object made
 * from a seeded kit, the editor build_editor returns for it, a headless ImGui context sized from
 * the window shell, and services that never touch real settings or dialogs. Each frame runs the
 * editor's update through the headless GUI. Key presses go first to the editor's shortcuts, then
 * into ImGui's input state, and are released after the next frame. Panel frames draw one panel
 * alone in a window covering the display, with the editor's own GUI memory; calls that touch ImGui
 * directly make the harness's context current and restore the caller's.
 */
#include "support/editor/editor_harness.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "editor/frame_watch.h"
#include "randomizer/patch_rng.h"

namespace varek::test {

EditorServices test_editor_services() {
    EditorServices services;
    services.load_settings = [] { return ElevenLabsSettings{}; };
    // A test editor never touches the user's settings file or key.
    services.save_settings = [](const ElevenLabsSettings&) {
        return SettingsSaveResult{"settings are not saved by a test editor", std::nullopt};
    };
    services.bridge_config = [] { return ServerConfig{}; };
    // No test shows a real dialog: every one is cancelled unless a test
    // gives its own runner.
    services.file_dialog = [](const DialogRequest&, const WorkerThreads&) { return DialogAnswer{}; };
    return services;
}

EditorHarness::EditorHarness() : EditorHarness(Options{}) {}

EditorHarness::EditorHarness(Options options) {
    PatchRng kit_rng(options.kit_seed);
    plugin_ = std::make_unique<DrumPlugin>(kit_rng);
    auto editor = build_editor(*plugin_, options.services);
    // build_editor returns a base editor; the harness needs the concrete VarekEditor for
    // with_state, memory and key_event, so any other kind is refused with a logic_error.
    editor_.reset(dynamic_cast<VarekEditor*>(editor.release()));
    if (!editor_) throw std::logic_error("build_editor made another kind of editor");
    shell_.window_width = options.window_width;
    shell_.window_height = options.window_height;
    // The GUI starts at the shell's logical size, pixels over zoom, which relies on the window
    // size set just above.
    gui_ = std::make_unique<HeadlessGui>(
        HeadlessGui::Options{{shell_.logical_width(), shell_.logical_height()}, options.load_fonts});
    // The editor sees the window in points at the shell's zoom, frame by frame.
    gui_->before_frame = [this] {
        ImGui::GetIO().DisplaySize = ImVec2(shell_.logical_width(), shell_.logical_height());
    };
    if (options.open) open();
}

EditorHarness::~EditorHarness() {
    // The editor's threads end before the plug-in object goes, as in an instance.
    editor_.reset();
    plugin_.reset();
}

EditorState& EditorHarness::state() {
    // The callback returns the same reference it is given, and state() hands it on to the test.
    return editor_->with_state([](EditorState& state) -> EditorState& { return state; });
}

void EditorHarness::open() {
    // Open runs with the harness's ImGui context current; the previous one is restored so any
    // other context in the test is left as it was.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui_->context());
    editor_->open(shell_);
    ImGui::SetCurrentContext(previous);
}

void EditorHarness::close() {
    editor_->closed();
}

std::function<void()> EditorHarness::editor_body() {
    return [this] { editor_->update(shell_, setter_); };
}

bool EditorHarness::key_press(int key, KeyMods mods, std::string_view text) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui_->context());
    EditorKeyEvent event;
    event.key = key;
    event.pressed = true;
    event.ctrl = mods.ctrl;
    event.shift = mods.shift;
    event.alt = mods.alt;
    event.text = text;
    const bool kept = editor_->key_event(event);
    ImGuiIO& io = ImGui::GetIO();
    keys_pressed_ = true;
    io.KeyCtrl = mods.ctrl;
    io.KeyShift = mods.shift;
    io.KeyAlt = mods.alt;
    // Ctrl+Z and Ctrl+Y never reach ImGui as keys or text, even when the editor does not keep
    // them.
    const bool undo_key = mods.ctrl && (key == 'Z' || key == 'Y');
    if (!kept && !undo_key) {
        // Only codes inside ImGui's KeysDown array are held, and each is recorded so release_keys
        // clears exactly those after the frame.
        if (key > 0 && key < IM_ARRAYSIZE(io.KeysDown)) {
            io.KeysDown[key] = true;
            held_keys_.push_back(key);
        }
        // Text goes in only without Ctrl or Alt: Shift with "A" types it, Ctrl with "a" types
        // nothing.
        if (!text.empty() && !mods.ctrl && !mods.alt) io.AddInputCharactersUTF8(std::string(text).c_str());
    }
    ImGui::SetCurrentContext(previous);
    return kept;
}

void EditorHarness::release_keys() {
    // Nothing is released unless a key_press came since the last frame.
    if (!keys_pressed_) return;
    keys_pressed_ = false;
    ImGuiIO& io = gui_->io();
    for (int key : held_keys_) io.KeysDown[key] = false;
    held_keys_.clear();
    io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
}

void EditorHarness::frame(int count) {
    for (int i = 0; i < count; ++i) {
        gui_->frame(editor_body());
        // Keys pressed before this call stay held through exactly the first frame and are released
        // before the second.
        release_keys();
    }
}

void EditorHarness::click(std::string_view label) {
    gui_->click(label, editor_body());
}

void EditorHarness::ctrl_click(std::string_view label) {
    // Ctrl is held through the click's frames and cleared after it; the closing frame then runs
    // with Ctrl up.
    gui_->set_modifiers(true, false, false);
    click(label);
    gui_->set_modifiers(false, false, false);
    frame();
}

std::vector<bool> EditorHarness::type_keys(std::string_view text) {
    std::vector<bool> kept;
    for (const char c : text) {
        // Each character is pressed as its upper-case code with itself as text: "a" presses 'A'
        // with text "a"; the frame after it releases the key before the next character.
        kept.push_back(key_press(std::toupper(static_cast<unsigned char>(c)), {}, std::string(1, c)));
        frame();
    }
    return kept;
}

void EditorHarness::click_at(ImVec2 position) {
    gui_->click_at(position, editor_body());
}

std::function<void()> EditorHarness::panel_body(const std::function<void(EditorContext&)>& body) {
    return [this, body] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("panel_under_test", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // The panel gets the same shell and GUI memory as the whole editor, and the harness's
        // addresses opener.
        EditorContext ui{shell_, editor_->memory(), addresses};
        // As the whole editor's frame does: what the last frame watched goes.
        frame_watch(ui.memory).clear();
        body(ui);
        ImGui::End();
    };
}

void EditorHarness::panel_frame(const std::function<void(EditorContext&)>& body) {
    // A panel frame does not release keys held by key_press; only frame() does.
    gui_->frame(panel_body(body));
}

}  // namespace varek::test
