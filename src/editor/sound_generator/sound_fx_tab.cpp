/*
 * Draws the sound generator window's Sound FX tab. It shows the target line, a prompt box with a
 * drawn hint, stepped sliders for duration and prompt influence, the loop box, the generate row
 * and the latest generation status. The widgets write straight into the editor state's
 * `sound_generator` record. The generate button's enabling, hint and click all come from
 * sound_generator_rules, and the status drawn is whatever the record holds that frame.
 */
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "editor/look/pattern_style.h"
#include "editor/sound_generator/sound_generator_rules.h"
#include "editor/sound_generator/sound_generator_widgets.h"
#include "editor/sound_generator/sound_generator_window.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr const char* PROMPT_HINT = "Describe the sound, e.g. \"punchy kick drum with sub rumble\"";
constexpr int PROMPT_ROWS = 3;
constexpr float DURATION_MIN = 0.5f;
constexpr float DURATION_MAX = 22.0f;
constexpr float INFLUENCE_MIN = 0.0f;
constexpr float INFLUENCE_MAX = 1.0f;

void fx_tab_gap(float points) {
    ImGui::Dummy(ImVec2(0.f, points));
}

// A multi-line box has no hint of its own: the hint is drawn over it while
// it is empty and not being typed into.
void prompt_box(std::string& prompt) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // A width of `-FLT_MIN` stretches the box to the right edge, and the height fits three lines
    // inside the frame padding.
    const ImVec2 size(-FLT_MIN, ImGui::GetTextLineHeight() * PROMPT_ROWS + style.FramePadding.y * 2.f);
    ImGui::InputTextMultiline("##prompt", &prompt, size);
    record_last_item("text_input", "##prompt", prompt);
    // The hint is drawn after the box, at the text's own inset, so it lies over the empty frame.
    if (prompt.empty() && !ImGui::IsItemActive()) {
        const ImVec2 at(ImGui::GetItemRectMin().x + style.FramePadding.x,
                        ImGui::GetItemRectMin().y + style.FramePadding.y);
        ImGui::GetWindowDrawList()->AddText(at, im_colour(SOUND_GENERATOR_DIM), PROMPT_HINT);
    }
}

// A slider that keeps to whole steps of `step`.
void stepped_slider(const char* caption, const char* id, float& value, float min, float max, float step,
                    const char* format) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(caption);
    ImGui::SameLine();
    if (widget::slider_float(id, value, min, max, format)) {
        // Snapping happens only on frames where the slider reports a change, so a stored value
        // that is off the steps stays until the slider is moved. With step 0.1, a value of 3.46
        // becomes round(34.6) × 0.1, which is about 3.5. The clamp keeps a rounded end value
        // inside the range.
        value = std::clamp(std::round(value / step) * step, min, max);
    }
}

void generate_row(EditorState& state) {
    SoundGeneratorState& generator = state.sound_generator;
    const bool generating = generator.status.kind == GenerationStatus::Kind::Generating;
    // The "###" ID stays the same while the label switches between Generate and Generating.
    const std::string label =
        std::string(generating ? GENERATING_LABEL : GENERATE_LABEL) + "###generate_button";
    ButtonLook look;
    look.text = SOUND_GENERATOR_ACCENT;
    ImGui::BeginDisabled(!can_generate(generator));
    if (styled_button(label.c_str(), look)) generate_click(state);
    ImGui::EndDisabled();
    if (const auto hint = generate_hint(generator)) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        // The hint is shown in warning colour when it is the missing-key text, and dimmed
        // otherwise.
        styled_label(*hint, *hint == MISSING_KEY_HINT ? SOUND_GENERATOR_WARNING : SOUND_GENERATOR_DIM);
    }
}

void generation_status(EditorContext& ui, const GenerationStatus& status) {
    switch (status.kind) {
        case GenerationStatus::Kind::Generating:
            spinner_row(ui, "Contacting ElevenLabs…");
            break;
        case GenerationStatus::Kind::Done:
            styled_label("✓ Generated and loaded!", SOUND_GENERATOR_SUCCESS);
            // Long folders wrap rather than run out of the window.
            ImGui::PushTextWrapPos(0.f);
            styled_label("Saved: " + status.text, SOUND_GENERATOR_DIM);
            ImGui::PopTextWrapPos();
            break;
        case GenerationStatus::Kind::Error:
            styled_label("✗ " + status.text, SOUND_GENERATOR_ERROR);
            break;
        case GenerationStatus::Kind::Idle:
            break;
    }
}

}  // namespace

void sound_fx_tab(EditorContext& ui, EditorState& state) {
    SoundGeneratorState& generator = state.sound_generator;
    styled_label(target_line(generator.target_channel, generator.target_slot), SOUND_GENERATOR_DIM);
    fx_tab_gap(6.f);
    styled_label("Prompt", SOUND_GENERATOR_LABEL);
    prompt_box(generator.prompt);
    fx_tab_gap(6.f);
    stepped_slider("Duration (s)", "##duration_slider", generator.duration, DURATION_MIN, DURATION_MAX, 0.1f,
                   "%.1f");
    stepped_slider("Prompt Influence", "##prompt_influence_slider", generator.prompt_influence, INFLUENCE_MIN,
                   INFLUENCE_MAX, 0.01f, "%.2f");
    fx_tab_gap(6.f);
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(SOUND_GENERATOR_LABEL));
    widget::checkbox("Loop Sound", generator.loop_sound);
    ImGui::PopStyleColor();
    fx_tab_gap(10.f);
    generate_row(state);
    fx_tab_gap(8.f);
    generation_status(ui, generator.status);
}

}  // namespace varek
