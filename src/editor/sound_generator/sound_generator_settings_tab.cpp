/*
 * Draws the sound generator's Settings tab as a two-column grid of labels and controls, followed
 * by the Save and Test buttons, the latest results and a privacy note. The controls edit the input
 * copies held in SoundGeneratorState, and nothing reaches the stored settings until
 * save_settings_click runs. The test button works only once has_saved_key holds and no test is
 * running. Each control is passed to record_last_item right after it is drawn.
 */
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>

#include "editor/look/pattern_style.h"
#include "editor/sound_generator/sound_generator_rules.h"
#include "editor/sound_generator/sound_generator_widgets.h"
#include "editor/sound_generator/sound_generator_window.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float SETTINGS_FIELD_WIDTH = 300.f;
constexpr float SETTINGS_COLUMN_GAP = 12.f;
constexpr float SETTINGS_ROW_GAP = 8.f;
// The service's keys begin like this.
constexpr const char* KEY_HINT = "sk_…";
constexpr const char* SAMPLES_DIR_HINT = "Leave empty for ~/Documents/VAReK Samples";
// Says what the program does with the key, true with or without a
// credential store: it goes out only in requests to the address above, and
// a save keeps it in the desktop's store where one runs; without one it
// lasts until the program ends (the settings file never holds it).
constexpr const char* PRIVACY_NOTE =
    "API key is sent only to the Base URL shown above. It is kept in your desktop's credential store "
    "when one is running; without one, only until the program ends.";
// Must list every label that settings_form passes to field_label. The control column starts past
// the widest of these, so a longer label missing here would run under its control.
constexpr std::array<const char*, 5> FIELD_LABELS{"API Key", "Base URL", "Output Format", "Samples Directory",
                                                  "Default Loop"};

void settings_gap(float points) {
    ImGui::Dummy(ImVec2(0.f, points));
}

float label_column_width() {
    float width = 0.f;
    for (const char* label : FIELD_LABELS) width = std::max(width, ImGui::CalcTextSize(label).x);
    return width;
}

// The start of one grid row: its label, then the cursor at the control column.
void field_label(const char* label, float control_x) {
    // Lines the label text up vertically with the framed control drawn beside it on the same row.
    ImGui::AlignTextToFramePadding();
    styled_label(label, SOUND_GENERATOR_LABEL);
    ImGui::SameLine(control_x);
}

void output_format_combo(std::size_t& format_index) {
    // An index at or past OUTPUT_FORMAT_COUNT previews as "?" instead of being cast to a format;
    // picking an item then replaces it.
    const std::string preview = format_index < OUTPUT_FORMAT_COUNT
                                    ? std::string(output_format_label(OutputFormat(format_index)))
                                    : std::string("?");
    ImGui::SetNextItemWidth(SETTINGS_FIELD_WIDTH);
    const bool open = ImGui::BeginCombo("##output_format", preview.c_str(), widget::LIST_HEIGHT);
    // Recorded before the early return, so the combo is recorded even while closed; its items are
    // recorded only while the list is open.
    record_last_item("combo", "##output_format", preview);
    if (!open) return;
    for (unsigned i = 0; i < OUTPUT_FORMAT_COUNT; ++i) {
        const std::string item(output_format_label(OutputFormat(i)));
        if (ImGui::Selectable(item.c_str(), format_index == i)) format_index = i;
        record_last_item("combo_item", item, item);
    }
    ImGui::EndCombo();
}

void settings_form(SoundGeneratorState& generator) {
    // Example: with the cursor at 8, a widest label of 120 points and the gap of 12, every row's
    // control starts at 140.
    const float control_x = ImGui::GetCursorPosX() + label_column_width() + SETTINGS_COLUMN_GAP;
    // Rows sit 8 points apart; the PopStyleVar at the end must stay paired with this push.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, SETTINGS_ROW_GAP));
    field_label("API Key", control_x);
    // true masks the key both on screen and in what the box records.
    hinted_text_box("##api_key", generator.api_key_input, KEY_HINT, SETTINGS_FIELD_WIDTH, true);
    field_label("Base URL", control_x);
    hinted_text_box("##base_url", generator.base_url_input, "", SETTINGS_FIELD_WIDTH);
    field_label("Output Format", control_x);
    output_format_combo(generator.format_index);
    field_label("Samples Directory", control_x);
    hinted_text_box("##samples_dir", generator.samples_dir_input, SAMPLES_DIR_HINT, SETTINGS_FIELD_WIDTH);
    field_label("Default Loop", control_x);
    widget::checkbox("##default_loop", generator.default_loop_input);
    ImGui::PopStyleVar();
}

void settings_actions(SoundGeneratorState& generator) {
    ButtonLook accent;
    accent.text = SOUND_GENERATOR_ACCENT;
    if (styled_button("Save Settings", accent)) save_settings_click(generator);
    ImGui::SameLine(0.f, SETTINGS_COLUMN_GAP);
    const std::string test_label =
        std::string(generator.testing ? TESTING_LABEL : TEST_LABEL) + "###test_connection_button";
    // Disabled while a test runs, so a second test cannot start, and until a key has been saved.
    ImGui::BeginDisabled(generator.testing || !has_saved_key(generator));
    if (widget::button(test_label.c_str())) test_connection_click(generator);
    ImGui::EndDisabled();
}

// A result line, wrapped at the window's edge: a long reason is read whole.
void status_line(const std::string& text) {
    // The colour is chosen from the text itself by settings_status_colour.
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(settings_status_colour(text)));
    // A wrap position of 0 wraps at the right edge of the content region.
    ImGui::PushTextWrapPos(0.f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    record_last_item("label", text, text);
}

}  // namespace

void sound_generator_settings_tab(EditorContext& ui, SoundGeneratorState& generator) {
    settings_form(generator);
    settings_gap(12.f);
    settings_actions(generator);
    settings_gap(6.f);
    if (generator.save_status) status_line(*generator.save_status);
    // While a test runs, the spinner stands in for the previous test result; the save result stays
    // shown either way.
    if (generator.testing) {
        spinner_row(ui, TESTING_LABEL);
    } else if (generator.test_status) {
        status_line(*generator.test_status);
    }
    settings_gap(8.f);
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(SOUND_GENERATOR_DIM));
    ImGui::TextWrapped("%s", PRIVACY_NOTE);
    ImGui::PopStyleColor();
    record_last_item("label", PRIVACY_NOTE, PRIVACY_NOTE);
}

}  // namespace varek
