/*
 * Shows the automation, text-to-sound, MIDI CC Learn and about windows, each only while its open
 * flag is set. After End, each writes its flag back once its close control or Escape has closed
 * it. The automation, sound generator and about flags live in the editor state; the MIDI CC
 * window's flag lives in GUI memory. The about window sits over a full-screen dim layer, which
 * also carries the about window's soft shadow, drawn from that window's rectangle of the last
 * frame.
 */
#include "editor/editor_windows.h"

#include <imgui_internal.h>

#include <cfloat>

#include "editor/about/about_window_body.h"
#include "editor/automation_place.h"
#include "editor/midi/midi_cc_window_body.h"
#include "editor/popup_escape.h"
#include "editor/song/automation_window_body.h"
#include "editor/sound_generator/sound_generator_window.h"
#include "editor/theme.h"

namespace varek {
namespace {

constexpr const char* ABOUT_WINDOW = "about_window";
constexpr Rgba ABOUT_DIM_FILL{0, 0, 0, 180};
constexpr Rgba ABOUT_FILL{9, 11, 16};
constexpr Rgba ABOUT_STROKE{40, 48, 60};
constexpr Rgba ABOUT_SHADOW{0, 0, 0, 160};
constexpr float ABOUT_WIDTH = 300.f;
constexpr float ABOUT_ROUNDING = 10.f;
constexpr float ABOUT_SHADOW_OFFSET_Y = 8.f;
constexpr float ABOUT_SHADOW_BLUR = 32.f;

// Copies the learned map out under its lock, so the table is built and the window drawn without
// holding the lock. An abandoned lock leaves the default-made map as the source of the table.
CcByTarget learn_table(EditorState& state) {
    CcMap copy{};
    {
        // The audio thread only tries this lock, so waiting here never
        // holds it up.
        const auto map = state.midi_cc_learn.cc_map->lock();
        if (!map.abandoned()) copy = *map;
    }
    return cc_by_target(copy);
}

// A soft shadow under the about window (ImGui draws none): rounded rings
// growing outwards, fading with the distance, drawn on the dim layer under
// the window's rectangle of the last frame.
void about_shadow(ImDrawList* draw) {
    // Uses the about window's position and size from the last frame, because the dim layer is
    // drawn before that window begins. Nothing is drawn on a frame where the about window was not
    // active on the one before, such as the first frame after opening.
    ImGuiWindow* about = ImGui::FindWindowByName(ABOUT_WINDOW);
    if (about == nullptr || !about->WasActive) return;
    const ImVec2 min(about->Pos.x, about->Pos.y + ABOUT_SHADOW_OFFSET_Y);
    const ImVec2 max(min.x + about->Size.x, min.y + about->Size.y);
    constexpr int RINGS = 8;
    // Draws the largest ring first. Each ring reaches 2 px per step beyond the window (16 px at i
    // = 8 down to 2 px at i = 1) with alpha 160 / 8 = 20. The rings overlap, so the shade deepens
    // towards the window, where all eight lie on top of each other.
    for (int i = RINGS; i >= 1; --i) {
        const float grow = ABOUT_SHADOW_BLUR * 0.5f * float(i) / RINGS;
        Rgba shade = ABOUT_SHADOW;
        shade.a = std::uint8_t(float(ABOUT_SHADOW.a) / RINGS);
        // The corner radius grows with the ring, so each ring stays concentric with the window's
        // rounded corners: 10 + 16 = 26 for the outermost ring.
        draw->AddRectFilled(ImVec2(min.x - grow, min.y - grow), ImVec2(max.x + grow, max.y + grow),
                            im_colour(shade), ABOUT_ROUNDING + grow);
    }
}

// A full-screen window that takes no input, so the mouse still reaches the windows beneath it. It
// is never brought to the front on focus, so it stays under the about window.
void about_dim_layer() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    ImGui::Begin(ABOUT_DIM_WINDOW_ID, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    // Popped right after Begin, which has already read them, so only this window is unpadded and
    // borderless.
    ImGui::PopStyleVar(2);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Black at alpha 180 over the whole display; the shadow goes into the same draw list after it,
    // so it lies on top of the dimming.
    draw->AddRectFilled(ImVec2(0, 0), size, im_colour(ABOUT_DIM_FILL));
    about_shadow(draw);
    ImGui::End();
}

}  // namespace

void automation_window(EditorContext& ui, EditorState& state) {
    if (!state.automation_open) return;
    const AutomationPlace place = automation_window_place(state);
    // Applies only the first time ImGui meets this window; after that, the size the user gave it
    // stands.
    ImGui::SetNextWindowSize(ImVec2(800, 400), ImGuiCond_FirstUseEver);
    bool open = true;
    const bool shown = ImGui::Begin("Pattern Automation Editor", &open, ImGuiWindowFlags_NoSavedSettings);
    if (escape_closes_current_window(ui.memory)) open = false;
    // The body draws only when Begin reports the window as visible (not collapsed), but End is
    // called either way, as ImGui requires.
    if (shown) automation_window_body(ui, state, place.first_step, place.length);
    ImGui::End();
    // Written back after End, so the window still draws fully on the frame in which it is closed.
    if (!open) state.automation_open = false;
}

void take_sound_generator_results(SoundGeneratorState& generator) {
    WorkerResult result;
    // Takes at most one result from each queue per frame; a second waiting result is taken on a
    // later frame.
    if (generator.generation_results->try_dequeue(result)) {
        generator.status.kind = result.success ? GenerationStatus::Kind::Done : GenerationStatus::Kind::Error;
        generator.status.text = std::move(result.text);
    }
    if (generator.test_results->try_dequeue(result)) {
        generator.testing = false;
        // A failed test's text is shown after an Error prefix; a successful test's text is shown
        // as it came.
        generator.test_status = result.success ? std::move(result.text) : "Error: " + result.text;
    }
}

void sound_generator_window_frame(EditorContext& ui, EditorState& state) {
    SoundGeneratorState& generator = state.sound_generator;
    if (!generator.open) return;
    take_sound_generator_results(generator);
    ImGui::SetNextWindowSize(ImVec2(520, 400), ImGuiCond_FirstUseEver);
    // The window is at least 420 by 300, with no upper bound.
    ImGui::SetNextWindowSizeConstraints(ImVec2(420, 300), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    const bool shown = ImGui::Begin("ElevenLabs Sound Generator", &open, ImGuiWindowFlags_NoSavedSettings);
    if (escape_closes_current_window(ui.memory)) open = false;
    if (shown) sound_generator_window(ui, state);
    ImGui::End();
    if (!open) generator.open = false;
}

void midi_cc_window(EditorContext& ui, EditorState& state) {
    const GuiId open_id = gui_id(MIDI_CC_WINDOW_OPEN);
    // The open flag is read from GUI memory with false as its default, and it is written back at
    // the end whether or not it changed.
    bool open = ui.memory.get(open_id, false);
    if (!open) return;
    state.midi_cc_learn.learned->store(false, std::memory_order_relaxed);
    const std::uint8_t learn_target = state.midi_cc_learn.learn_target->load(std::memory_order_relaxed);
    // Read before Begin, so the window draws from one target and one copied table for the whole
    // frame.
    const CcByTarget table = learn_table(state);
    // A fixed width and a height that follows the rows.
    ImGui::SetNextWindowSizeConstraints(ImVec2(340, 0), ImVec2(340, FLT_MAX));
    // The part after ### is the ImGui id, so the title text could change without ImGui treating it
    // as a new window.
    const bool shown = ImGui::Begin("MIDI CC Learn###midi_cc_learn_window", &open,
                                    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    if (escape_closes_current_window(ui.memory)) open = false;
    if (shown) midi_cc_window_body(ui, learn_target, state, table);
    ImGui::End();
    ui.memory.set(open_id, open);
}

void about_window(EditorContext& ui, EditorState& state) {
    if (!state.about_open->load(std::memory_order_relaxed)) return;
    about_dim_layer();

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(ABOUT_WIDTH, 0.f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ABOUT_ROUNDING);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(ABOUT_FILL));
    ImGui::PushStyleColor(ImGuiCol_Border, im_colour(ABOUT_STROKE));
    const bool shown =
        ImGui::Begin(ABOUT_WINDOW, nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    // Over every other window, whichever has the focus.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const bool escape = escape_closes_current_window(ui.memory);
    // Escape is checked before the body, so it closes the window even when Begin reports it
    // hidden. The body runs only when the window is shown and returns true to close it.
    const bool close = (shown && about_window_body(ui, EDITOR_ACCENT)) || escape;
    ImGui::End();
    if (close) state.about_open->store(false, std::memory_order_relaxed);
}

}  // namespace varek
