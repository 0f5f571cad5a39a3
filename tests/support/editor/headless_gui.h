#pragma once
// Headless ImGui for editor tests: a context of its own with the font atlas
// built and no renderer, input scripted frame by frame, and the widget
// registry of each frame (widgets/widget_registry.h), so a test can find a
// widget by its label and aim the pointer at it.
//
// ImGui reads input as state once per frame: a press and its release in the
// same frame are lost. So a click takes frames: one to move there, one with
// the button down, one with it up. Everything set here applies from the next
// frame on and stays until changed.
//
//     HeadlessGui gui({400, 300});
//     bool on = false;
//     auto body = [&] {
//         ImGui::Begin("w");
//         widget::checkbox("Loop", on);
//         ImGui::End();
//     };
//     gui.frame(body);               // draws; the registry now knows "Loop"
//     gui.click("Loop", body);       // three frames
//     EXPECT_TRUE(on);
//
// For the whole editor see editor_harness.h. Until the editor's embedded
// fonts exist the atlas holds ImGui's default font; a test may give its own
// font loader (HeadlessGui::Options::load_fonts).
//
// Threads: the test's thread, which plays the GUI thread.

#include <imgui.h>

#include <functional>
#include <string_view>

#include "widgets/widget_registry.h"

namespace varek::test {

// The key codes the headless input uses in ImGui's KeysDown: letters and
// digits as their upper-case ASCII code, named keys from 256 on (the order
// of ImGuiKey_).
int key_code(ImGuiKey key);

class HeadlessGui {
public:
    struct Options {
        ImVec2 display{1520, 940};  // points
        // Adds the fonts to the atlas before it is built; null: ImGui's default font.
        std::function<void(ImFontAtlas&)> load_fonts;
    };

    HeadlessGui();
    explicit HeadlessGui(Options options);
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    ImGuiContext* context() const { return context_; }
    ImGuiIO& io();
    void set_display_size(ImVec2 points);

    // ---- input for the next frames ----
    void move_mouse(ImVec2 position);
    void press(int button = 0);
    void release(int button = 0);
    void scroll(float wheel_steps);
    void set_key(ImGuiKey key, bool down);
    void set_char_key(char upper_case_letter_or_digit, bool down);
    void set_modifiers(bool ctrl, bool shift, bool alt);
    // UTF-8 text typed before the next frame (once).
    void type(std::string_view text);

    // ---- frames ----
    // One frame: new frame, `body`, render. The widget registry then holds
    // what `body` drew.
    void frame(const std::function<void()>& body);
    // Move to `position`, then press and release there: three frames.
    void click_at(ImVec2 position, const std::function<void()>& body, int button = 0);
    // The same at the centre of the widget labelled `label` in the last frame
    // (moving on while a newly shown window settles: up to two more frames).
    void click(std::string_view label, const std::function<void()>& body, int button = 0);
    // Press at `from`, move to `to` in `steps` frames, release: steps + 2 frames.
    void drag(ImVec2 from, ImVec2 to, int steps, const std::function<void()>& body, int button = 0);

    // The widgets of the last frame.
    const WidgetRegistry& widgets() const { return registry_; }
    // The widget labelled `label` in the last frame; throws std::runtime_error
    // naming the label when there is none.
    const WidgetRecord& widget(std::string_view label) const;
    // Whether the last frame drew ImGui's window named `name` (a floating
    // window, a popup, "##Tooltip_00").
    bool window_shown(const char* name);
    // What the last frame drew (valid until the next frame).
    ImDrawData* draw_data();
    // The least width of a drop-down that shows `text` whole beside its
    // arrow, in the last frame's font and style.
    float combo_width_showing(std::string_view text);
    int frame_count() const { return frame_count_; }

    // Runs before every frame, before ImGui reads its input (the editor
    // harness sets the display size from its shell here).
    std::function<void()> before_frame;

private:
    ImGuiContext* context_ = nullptr;
    ImGuiContext* previous_ = nullptr;
    WidgetRegistry registry_;
    int frame_count_ = 0;
};

}  // namespace varek::test
