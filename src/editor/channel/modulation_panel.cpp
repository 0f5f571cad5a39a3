/*
 * Draws the modulation column. It holds a row of four tab buttons, a separator, and the chosen
 * source's page inside a boxed group. The chosen tab is kept in GUI memory for each channel and
 * layer. Each frame the tab is read from memory, changed by any click, written back, and then used
 * to pick the page, so a click never shows the old page for a frame. Both boxes take their width
 * from the width they are given, less their own margins.
 */
#include "editor/channel/modulation_panel.h"

#include <imgui.h>

#include <array>
#include <string>
#include <string_view>

#include "editor/channel/channel_text.h"
#include "editor/channel/mod_source_pages.h"
#include "editor/look/pattern_style.h"

namespace varek {
namespace {

constexpr std::array<std::string_view, 4> TAB_LABELS = {"LFO1", "LFO2", "Env1", "Env2"};
constexpr float MODULATION_TAB_TEXT_SIZE = 10.f;
constexpr Rgba SELECTED_TAB_FILL{40, 60, 90};
constexpr Rgba SELECTED_TAB_BORDER{100, 160, 255};
constexpr Rgba TAB_BORDER{70, 70, 70};

// The four tab buttons in a row; a click stores its tab in `tab` at once.
void mod_tab_buttons(std::uint8_t& tab) {
    for (std::size_t i = 0; i < TAB_LABELS.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        // The tab is compared with i as a number, so a stored value above 3 lights no button.
        const bool on = tab == i;
        ButtonLook look;
        look.fill = on ? SELECTED_TAB_FILL : Rgba{0, 0, 0, 0};
        look.text = Rgba{220, 220, 220};
        look.text_size = MODULATION_TAB_TEXT_SIZE;
        look.bold = true;
        const std::string label = std::string(TAB_LABELS[i]) + "##mod_tab";
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, on ? 1.5f : 0.5f);
        ImGui::PushStyleColor(ImGuiCol_Border, im_colour(on ? SELECTED_TAB_BORDER : TAB_BORDER));
        // The push and the pop pair up within each pass of the loop, so one button's border never
        // carries over to the next.
        if (styled_button(label.c_str(), look)) tab = std::uint8_t(i);
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
}

void mod_source_page(EditorContext& ui, const ModulationInputs& in, std::uint8_t tab) {
    const BoxStyle frame = group_box_style();
    boxed_group(ImGui::CalcItemWidth() - 2.f * frame.margin, frame, [&] {
        // Any value other than 0, 1 or 2 falls to the default case and shows Env 2.
        switch (ModTab(tab)) {
            case ModTab::Lfo1:
                lfo_page(ui, in, 1);
                break;
            case ModTab::Lfo2:
                lfo_page(ui, in, 2);
                break;
            case ModTab::Env1:
                env_page(ui, in, 1);
                break;
            default:
                env_page(ui, in, 2);
                break;
        }
    });
}

}  // namespace

GuiId mod_tab_id(std::size_t channel, bool layer_b) {
    // The layer adds a second level to the key, so layer A and layer B of one channel keep
    // separate tabs. stored_mod_tab and modulation_tabs both look up through this id.
    return gui_id(gui_id("lfo_env_tab", std::uint64_t(channel)), layer_b ? 1u : 0u);
}

std::uint8_t stored_mod_tab(const GuiMemory& memory, std::size_t channel, bool layer_b) {
    return memory.get<std::uint8_t>(mod_tab_id(channel, layer_b), 0);
}

void modulation_tabs(EditorContext& ui, const ModulationInputs& in) {
    ImGui::PushID("modulation");
    const GuiId id = mod_tab_id(in.channel, in.layer_b);
    std::uint8_t tab = ui.memory.get<std::uint8_t>(id, 0);
    mod_tab_buttons(tab);
    // The tab is written every frame, whether or not a button was clicked.
    ui.memory.set(id, tab);
    ImGui::Dummy(ImVec2(0.f, 2.f));
    column_separator(ImGui::CalcItemWidth());
    ImGui::Dummy(ImVec2(0.f, 2.f));
    // The page follows a click on a tab in the same frame.
    ImGui::PushID(tab);
    mod_source_page(ui, in, tab);
    ImGui::PopID();
    ImGui::PopID();
}

void modulation_panel(EditorContext& ui, float width, const ModulationInputs& in) {
    boxed_group(width - 2.f * COLUMN_BOX.margin, COLUMN_BOX, [&] { modulation_tabs(ui, in); });
}

}  // namespace varek
