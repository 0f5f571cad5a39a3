/*
 * Lays out the effect-page tab buttons in two rows that edit one shared page byte, and builds the
 * per-channel, per-layer id under which that byte is kept in GUI memory.
 */
#include "editor/channel/fx_tabs.h"

#include <imgui.h>

#include <string>

#include "editor/channel/fx_widgets.h"

namespace varek {
namespace {

void tab_row(std::uint8_t& tab, std::size_t first, std::size_t last, float text_size, ImVec2 min_size) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2.f, 2.f));
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first) ImGui::SameLine();
        const bool on = tab == i;
        // The hidden ##fx_tab suffix keeps each button's id apart from other widgets showing the
        // same text in the same scope.
        const std::string label = std::string(FX_TAB_LABELS[i]) + "##fx_tab";
        if (framed_button(label.c_str(), on ? Rgba{45, 85, 145} : Rgba{0, 0, 0, 40},
                          on ? Rgba{90, 150, 220} : Rgba{50, 50, 50}, min_size, text_size)) {
            tab = std::uint8_t(i);
        }
    }
    ImGui::PopStyleVar();
}

}  // namespace

GuiId fx_tab_id(std::size_t channel, bool layer_b) {
    // The channel is hashed first and the layer folded in, so layers A and B of one channel get
    // separate slots.
    return gui_id(gui_id("mix_fx_tab", std::uint64_t(channel)), layer_b ? 1u : 0u);
}

std::uint8_t stored_fx_tab(const GuiMemory& memory, std::size_t channel, bool layer_b) {
    return memory.get<std::uint8_t>(fx_tab_id(channel, layer_b), 0);
}

void fx_tab_row_upper(std::uint8_t& tab, float text_size, float min_width, float min_height) {
    tab_row(tab, 0, 5, text_size, ImVec2(min_width, min_height));
}

void fx_tab_row_lower(std::uint8_t& tab, float text_size, float min_width, float min_height) {
    tab_row(tab, 6, 10, text_size, ImVec2(min_width, min_height));
}

}  // namespace varek
