#pragma once
// A small editor for testing the window shell and the wrappers' editor
// hosting without the instrument: the central fill over the whole window,
// a sidebar-coloured strip down the left, a "Toggle" button whose fill shows
// its state, and a text field. It records what the shell does to it; its
// state lives as long as the editor object, across windows.

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/gui/plugin_editor.h"
#include "framework/gui/rgba_image.h"

namespace varek::test {

struct PlaceholderLayout {
    // Points.
    static constexpr float SIDEBAR_WIDTH = 145.f;
    static constexpr float BUTTON_X = 200.f, BUTTON_Y = 40.f, BUTTON_W = 120.f, BUTTON_H = 40.f;
    static constexpr float FIELD_X = 200.f, FIELD_Y = 120.f, FIELD_W = 300.f;
    static constexpr float IMAGE_X = 200.f, IMAGE_Y = 200.f, IMAGE_SIZE = 50.f;
    // Colours.
    static constexpr RgbaPixel CENTRAL = {11, 13, 18, 255};
    static constexpr RgbaPixel SIDEBAR = {19, 22, 31, 255};
    static constexpr RgbaPixel BUTTON_OFF = {30, 35, 45, 255};
    static constexpr RgbaPixel BUTTON_ON = {255, 153, 0, 255};
};

struct PlaceholderState {
    int opens = 0;
    int closes = 0;
    int updates = 0;
    int clicks = 0;
    bool toggled = false;
    std::string field;
    bool field_active = false;         // the text field has the keyboard
    std::vector<EditorKeyEvent> keys;  // what key_event saw (text not kept)
    bool consume_keys = false;
    bool animate = false;
    float zoom_on_open = 1.f;
    float last_logical_width = 0.f;
    float last_logical_height = 0.f;
    // An image to load when a window opens and draw at IMAGE_X, IMAGE_Y.
    std::vector<std::uint8_t> image;
    std::uintptr_t texture = 0;
    // A movable ImGui window, the kind whose place ImGui would save.
    bool floating_window = false;
    // A switch parameter the button sets (on when toggled), as one gesture.
    Param* toggle_param = nullptr;
    // Runs in the middle of every update, inside the editor's window: what
    // the editor asks of the shell, or a host calling in during a frame.
    std::function<void(EditorFrameContext&)> during_update;
    // Updates running now, and the most that ever ran at once (one inside
    // another would be a frame inside a frame).
    int update_depth = 0;
    int deepest_update = 0;
};

class PlaceholderEditor final : public PluginEditor {
public:
    PlaceholderState state;

    EditorWindowState& window_state() override { return window_; }
    void open(EditorFrameContext& frame) override {
        ++state.opens;
        frame.set_zoom(state.zoom_on_open);
        state.texture = state.image.empty() ? 0 : frame.load_texture("probe", state.image);
    }
    void closed() override { ++state.closes; }
    bool key_event(const EditorKeyEvent& event) override {
        EditorKeyEvent kept = event;
        kept.text = {};
        state.keys.push_back(kept);
        return state.consume_keys;
    }
    bool animating() const override { return state.animate; }

    void update(EditorFrameContext& frame, ParamSetter& setter) override {
        ++state.updates;
        state.deepest_update = std::max(state.deepest_update, ++state.update_depth);
        state.last_logical_width = frame.logical_width();
        state.last_logical_height = frame.logical_height();
        using L = PlaceholderLayout;
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, colour(L::CENTRAL));
        ImGui::Begin("placeholder", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(L::SIDEBAR_WIDTH, io.DisplaySize.y),
                                                  ImGui::GetColorU32(colour(L::SIDEBAR)));
        const ImVec4 fill = colour(state.toggled ? L::BUTTON_ON : L::BUTTON_OFF);
        ImGui::PushStyleColor(ImGuiCol_Button, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
        ImGui::SetCursorPos(ImVec2(L::BUTTON_X, L::BUTTON_Y));
        if (ImGui::Button("Toggle", ImVec2(L::BUTTON_W, L::BUTTON_H))) {
            state.toggled = !state.toggled;
            ++state.clicks;
            if (state.toggle_param != nullptr) {
                setter.begin_set_parameter(*state.toggle_param);
                setter.set_parameter_normalized(*state.toggle_param, state.toggled ? 1.f : 0.f);
                setter.end_set_parameter(*state.toggle_param);
            }
        }
        ImGui::PopStyleColor(3);
        ImGui::SetCursorPos(ImVec2(L::FIELD_X, L::FIELD_Y));
        ImGui::SetNextItemWidth(L::FIELD_W);
        char buffer[256];
        const std::size_t length = std::min(state.field.size(), sizeof buffer - 1);
        state.field.copy(buffer, length);
        buffer[length] = '\0';
        if (ImGui::InputText("##field", buffer, sizeof buffer)) state.field = buffer;
        state.field_active = ImGui::IsItemActive();
        if (state.texture != 0) {
            ImGui::GetWindowDrawList()->AddImage(
                reinterpret_cast<ImTextureID>(state.texture), ImVec2(L::IMAGE_X, L::IMAGE_Y),
                ImVec2(L::IMAGE_X + L::IMAGE_SIZE, L::IMAGE_Y + L::IMAGE_SIZE));
        }
        if (state.during_update) state.during_update(frame);
        ImGui::End();
        if (state.floating_window) {
            ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 160, io.DisplaySize.y - 100),
                                    ImGuiCond_FirstUseEver);
            ImGui::Begin("Floating");
            ImGui::TextUnformatted("settings");
            ImGui::End();
        }
        ImGui::PopStyleColor();
        ImGui::PopStyleVar(2);
        if (state.animate) frame.request_repaint();
        --state.update_depth;
    }

private:
    static ImVec4 colour(RgbaPixel c) { return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f); }
    EditorWindowState window_;
};

}  // namespace varek::test
