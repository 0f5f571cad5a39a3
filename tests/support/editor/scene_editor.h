#pragma once
// An editor that shows one scene of widgets for pixel tests and the gallery:
// a window-filling background and a body the test gives, drawn by the real
// window shell under Xvfb.
//
//     SceneEditor editor;
//     editor.on_open = [](EditorFrameContext& frame) { load_knob_filmstrip(frame); };
//     editor.body = [&](EditorFrameContext& frame, ParamSetter& setter) { knob_widget(frame, {...}); };
//     EditorShell shell(editor, setter);
//     shell.open_top_level("scene", error);
//     RgbaImage image = shell.capture_frame();

#include <imgui.h>

#include <functional>

#include "framework/gui/plugin_editor.h"
#include "widgets/rgba.h"

namespace varek::test {

class SceneEditor final : public PluginEditor {
public:
    // The window's logical size and zoom when it opens.
    float zoom = 1.f;
    Rgba background{11, 13, 18};
    std::function<void(EditorFrameContext&)> on_open;
    std::function<void(EditorFrameContext&, ParamSetter&)> body;

    SceneEditor(std::uint32_t width = EditorWindowState::MIN_WIDTH,
                std::uint32_t height = EditorWindowState::MIN_HEIGHT) {
        window_.width = width;
        window_.height = height;
    }

    EditorWindowState& window_state() override { return window_; }
    void open(EditorFrameContext& frame) override {
        frame.set_zoom(zoom);
        if (on_open) on_open(frame);
    }
    void update(EditorFrameContext& frame, ParamSetter& setter) override {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour_vec(background));
        ImGui::Begin("scene", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
        if (body) body(frame, setter);
        ImGui::End();
        ImGui::PopStyleColor();
        ImGui::PopStyleVar(2);
    }

private:
    EditorWindowState window_;
};

}  // namespace varek::test
