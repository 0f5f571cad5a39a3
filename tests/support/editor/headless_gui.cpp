/*
 * Drives a private ImGui context with no renderer. The constructor sets up that context with no
 * ini or log file, a fixed display size and frame time, a key map and a built font atlas. Each
 * input setter writes that context's IO, and frame() clears and records the widget registry around
 * NewFrame, the body and Render. click_at, click and drag spread their input over several frames
 * because ImGui reads input once per frame, and click aims at centres from the previous frame's
 * registry, so that label must already have been drawn.
 */
#include "support/editor/headless_gui.h"

#include <imgui_internal.h>

#include <stdexcept>
#include <string>

namespace varek::test {
namespace {

// Named keys start at 256 so they sit above the byte range that set_char_key writes, and the two
// kinds never share a slot.
constexpr int NAMED_KEY_BASE = 256;
// Every frame claims 1/60 s, so anything timed depends on the number of frames and not on the wall
// clock.
constexpr float FRAME_SECONDS = 1.f / 60.f;

// Makes this gui's context current for the caller's scope.
class CurrentContext {
public:
    // Keeps whatever context was current so the destructor can put it back, which lets these
    // scopes nest.
    explicit CurrentContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~CurrentContext() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

}  // namespace

int key_code(ImGuiKey key) {
    // For example, ImGuiKey 3 maps to 259.
    return NAMED_KEY_BASE + int(key);
}

HeadlessGui::HeadlessGui() : HeadlessGui(Options{}) {}

HeadlessGui::HeadlessGui(Options options) {
    context_ = ImGui::CreateContext();
    CurrentContext current(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = options.display;
    io.DeltaTime = FRAME_SECONDS;
    // As the window shell's renderer does: a draw list past 65,535 vertices
    // goes on from a vertex offset instead of aborting.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Maps every named key to its own code, so the slot set_key writes is the slot ImGui reads for
    // that key.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key_code(ImGuiKey(key));
    if (options.load_fonts) {
        options.load_fonts(*io.Fonts);
    } else {
        io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // NewFrame needs a built atlas; the pixels are built and then ignored, since nothing uploads
    // them.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Any non-null id serves, because nothing ever samples the texture.
    io.Fonts->SetTexID(ImTextureID(1));
}

HeadlessGui::~HeadlessGui() {
    ImGui::DestroyContext(context_);
}

// The context is current only while GetIO runs, but the reference still belongs to this gui's
// context after the previous one is restored.
ImGuiIO& HeadlessGui::io() {
    CurrentContext current(context_);
    return ImGui::GetIO();
}

void HeadlessGui::set_display_size(ImVec2 points) {
    io().DisplaySize = points;
}

void HeadlessGui::move_mouse(ImVec2 position) {
    io().MousePos = position;
}

void HeadlessGui::press(int button) {
    io().MouseDown[button] = true;
}

void HeadlessGui::release(int button) {
    io().MouseDown[button] = false;
}

// The value holds until frame() zeroes it after rendering.
void HeadlessGui::scroll(float wheel_steps) {
    io().MouseWheel = wheel_steps;
}

void HeadlessGui::set_key(ImGuiKey key, bool down) {
    io().KeysDown[key_code(key)] = down;
}

void HeadlessGui::set_char_key(char upper_case_letter_or_digit, bool down) {
    // Indexed by byte value, so 'A' sets slot 65, which is below NAMED_KEY_BASE.
    io().KeysDown[static_cast<unsigned char>(upper_case_letter_or_digit)] = down;
}

void HeadlessGui::set_modifiers(bool ctrl, bool shift, bool alt) {
    ImGuiIO& io = this->io();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    io.KeyAlt = alt;
}

void HeadlessGui::type(std::string_view text) {
    // Copied into a std::string because a string_view need not end in a null; the characters queue
    // for the next frame.
    io().AddInputCharactersUTF8(std::string(text).c_str());
}

bool HeadlessGui::window_shown(const char* name) {
    CurrentContext current(context_);
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    // Active is set only for windows begun in the most recent frame, so a window from earlier
    // frames reports false.
    return window != nullptr && window->Active;
}

float HeadlessGui::combo_width_showing(std::string_view text) {
    CurrentContext current(context_);
    // Text width plus padding on both sides plus a square arrow as wide as the frame is tall: text
    // 50, padding 4 and frame height 19 give 77.
    return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x +
           2.f * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight();
}

void HeadlessGui::frame(const std::function<void()>& body) {
    CurrentContext current(context_);
    // Runs before NewFrame so that IO it changes is read in this same frame.
    if (before_frame) before_frame();
    // Cleared first so the registry holds only this frame's widgets.
    registry_.clear();
    ScopedWidgetRegistry recording(registry_);
    ImGui::NewFrame();
    body();
    ImGui::Render();
    // Wheel steps are events, not state: they count once.
    ImGui::GetIO().MouseWheel = 0.f;
    ++frame_count_;
}

void HeadlessGui::click_at(ImVec2 position, const std::function<void()>& body, int button) {
    move_mouse(position);
    frame(body);
    press(button);
    frame(body);
    release(button);
    frame(body);
}

void HeadlessGui::click(std::string_view label, const std::function<void()>& body, int button) {
    // A window that has just appeared is placed on its second frame: aim
    // again until the widget holds still.
    ImVec2 target = widget(label).centre();
    // Aims for at most three frames and stops once the centre stops moving; a widget still moving
    // after that is clicked at its last measured centre.
    for (int settle = 0; settle < 3; ++settle) {
        move_mouse(target);
        frame(body);
        const ImVec2 now = widget(label).centre();
        if (now.x == target.x && now.y == target.y) break;
        target = now;
    }
    press(button);
    frame(body);
    release(button);
    frame(body);
}

// With steps of 0 or less the loop is skipped and the press and release both happen at `from`.
void HeadlessGui::drag(ImVec2 from, ImVec2 to, int steps, const std::function<void()>& body, int button) {
    move_mouse(from);
    press(button);
    frame(body);
    for (int i = 1; i <= steps; ++i) {
        // With steps 2 and from.x 0 to to.x 10, the pointer goes to 5 and then 10.
        const float t = float(i) / float(steps);
        move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frame(body);
    }
    release(button);
    frame(body);
}

const WidgetRecord& HeadlessGui::widget(std::string_view label) const {
    // Looks only in the last frame's registry, so a label drawn only in earlier frames throws.
    if (const WidgetRecord* record = registry_.find(label)) return *record;
    throw std::runtime_error("no widget labelled \"" + std::string(label) + "\" in the last frame");
}

ImDrawData* HeadlessGui::draw_data() {
    CurrentContext current(context_);
    return ImGui::GetDrawData();
}

}  // namespace varek::test
