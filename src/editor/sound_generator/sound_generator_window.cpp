/*
 * Lays out the sound generator window's body: a tab row with a sign-up button, a separator, then
 * the body of the selected tab. The selected tab is generator.tab, which the tab buttons set and
 * the state keeps between frames. A value of 0 shows Sound FX, and any other value shows Settings.
 */
#include "editor/sound_generator/sound_generator_window.h"

#include <imgui_internal.h>

#include <string>

#include "editor/editor_context.h"
#include "editor/look/pattern_style.h"
#include "editor/sound_generator/sound_generator_rules.h"

namespace varek {
namespace {

constexpr float SIGN_UP_GAP = 16.f;
constexpr float GENERATOR_SEPARATOR_SPACING = 6.f;
constexpr float TOOLTIP_WIDTH = 360.f;
constexpr const char* SIGN_UP_TOOLTIP =
    "Support us and sign up for ElevenLabs using this link!\n"
    "By joining through this referral, you help fund VAReK's development and keep the project growing. "
    "Thank you for supporting innovation in sound design!";

bool tab_button(const char* label, bool active) {
    ButtonLook look;
    // Inactive tabs get a fully transparent fill, so only the active tab reads as a filled button.
    look.fill = active ? SOUND_GENERATOR_ACTIVE_FILL : Rgba{0, 0, 0, 0};
    look.text = active ? SOUND_GENERATOR_ACCENT : SOUND_GENERATOR_DIM;
    return styled_button(label, look);
}

void sound_generator_tabs(EditorContext& ui, SoundGeneratorState& generator) {
    if (tab_button("  Sound FX  ", generator.tab == 0)) generator.tab = 0;
    ImGui::SameLine();
    if (tab_button("  Settings  ", generator.tab == 1)) generator.tab = 1;
    ImGui::SameLine(0.f, SIGN_UP_GAP);
    ButtonLook sign_up;
    sign_up.fill = SOUND_GENERATOR_ACTIVE_FILL;
    sign_up.text = SOUND_GENERATOR_SIGN_UP;
    const bool clicked = styled_button("Sign up ElevenLabs", sign_up);
    // Checked straight after styled_button, so the hover test applies to the sign-up button.
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        // Wraps the tooltip text at 360 points so the long message reads as a paragraph.
        ImGui::PushTextWrapPos(TOOLTIP_WIDTH);
        ImGui::TextUnformatted(SIGN_UP_TOOLTIP);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    // A browser that does not start is logged by the opener: the user simply
    // sees no page.
    if (clicked) ui.address_opener().open(ELEVENLABS_SIGN_UP_URL, true);
}

}  // namespace

void sound_generator_window(EditorContext& ui, EditorState& state) {
    SoundGeneratorState& generator = state.sound_generator;
    sound_generator_tabs(ui, generator);
    // The rows' own spacing sits on both sides of the line.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(ImGui::GetStyle().ItemSpacing.x, GENERATOR_SEPARATOR_SPACING));
    ImGui::Separator();
    // Popped straight away, so only the separator gets the narrower spacing.
    ImGui::PopStyleVar();
    if (generator.tab == 0) {
        sound_fx_tab(ui, state);
    } else {
        sound_generator_settings_tab(ui, generator);
    }
}

}  // namespace varek
