#include "support/editor/editor_harness.h"

#include <stdexcept>

#include "randomizer/patch_rng.h"

namespace varek::test {

EditorServices test_editor_services() {
    EditorServices services;
    services.load_settings = [] { return ElevenLabsSettings{}; };
    services.bridge_config = [] { return ServerConfig{}; };
    return services;
}

EditorHarness::EditorHarness() : EditorHarness(Options{}) {}

EditorHarness::EditorHarness(Options options) {
    PatchRng kit_rng(options.kit_seed);
    plugin_ = std::make_unique<DrumPlugin>(kit_rng);
    auto editor = build_editor(*plugin_, options.services);
    editor_.reset(dynamic_cast<VarekEditor*>(editor.release()));
    if (!editor_) throw std::logic_error("build_editor made another kind of editor");
    shell_.window_width = options.window_width;
    shell_.window_height = options.window_height;
    gui_ = std::make_unique<HeadlessGui>(
        HeadlessGui::Options{{shell_.logical_width(), shell_.logical_height()}, nullptr});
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
    return editor_->with_state([](EditorState& state) -> EditorState& { return state; });
}

void EditorHarness::open() {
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

void EditorHarness::frame(int count) {
    for (int i = 0; i < count; ++i) gui_->frame(editor_body());
}

void EditorHarness::click(std::string_view label) {
    gui_->click(label, editor_body());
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
        EditorContext ui{shell_, editor_->memory()};
        body(ui);
        ImGui::End();
    };
}

void EditorHarness::panel_frame(const std::function<void(EditorContext&)>& body) {
    gui_->frame(panel_body(body));
}

}  // namespace varek::test
