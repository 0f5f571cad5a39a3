#include "editor/header/export_audio_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "editor/header/audio_export.h"
#include "editor/header/record_toggle.h"
#include "editor/look/pattern_style.h"
#include "editor/popup_escape.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr Rgba SECTION_TEXT{220, 220, 220};
constexpr Rgba EXPORT_TEXT{52, 228, 234};
constexpr Rgba FAILED_BAR{200, 50, 50};
constexpr float PROGRESS_WIDTH = 60.f;
constexpr float EXP_WIDTH = 40.f;
constexpr float DESCRIPTION_SIZE = 10.f;
constexpr float WINDOW_MIN_WIDTH = 320.f;

GuiId window_open_id() {
    return gui_id("export_window_open");
}
GuiId format_choice_id() {
    return gui_id("export_format_choice");
}
GuiId rate_choice_id() {
    return gui_id("export_rate_choice");
}

bool radio(const char* label, bool selected) {
    const bool clicked = ImGui::RadioButton(label, selected);
    record_last_item("radio", label, selected ? "selected" : "");
    return clicked;
}

// The close buttons of a finished export: a tick, or a cross after a failure.
constexpr const char* DONE_CLOSE = "\u2713";
constexpr const char* FAILED_CLOSE = "\u2715";

// The cell after REC keeps one width whatever it shows (the EXP button, the
// bar, the bar with its close button), so the header's sections beside it
// never move under the pointer: the widest it gets.
float export_cell_width() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float close = std::max(ImGui::CalcTextSize(DONE_CLOSE).x, ImGui::CalcTextSize(FAILED_CLOSE).x) +
                        2.f * style.FramePadding.x;
    return std::max(EXP_WIDTH, PROGRESS_WIDTH + style.ItemSpacing.x + close);
}

// Pads the cell that began at `left` to its width after its last item.
void fill_export_cell(float left) {
    const float used = ImGui::GetItemRectMax().x - left;
    const float width = export_cell_width();
    if (used >= width) return;
    ImGui::SameLine(0.f, 0.f);
    ImGui::Dummy(ImVec2(width - used, 0.f));
}

// Makes the item just drawn a button over its own rectangle, without taking
// room of its own; true when it is clicked.
bool last_item_as_button(const char* id) {
    const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const ImGuiID button = ImGui::GetID(id);
    if (!ImGui::ItemAdd(rect, button)) return false;
    bool hovered = false;
    bool held = false;
    return ImGui::ButtonBehavior(rect, button, &hovered, &held);
}

// The bar of a running or finished export, in place of the EXP button. A
// finished bar, yellow and full, looks like a button: a click on it does
// what its close button does.
void progress_display(EditorState& state, const ExportHeaderView& view) {
    if (view.kind == ExportHeaderView::Kind::Failed) {
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, im_colour(FAILED_BAR));
    }
    ImGui::ProgressBar(view.fraction, ImVec2(PROGRESS_WIDTH, 0.f), view.text.c_str());
    record_last_item("progress", "export_progress", view.text);
    if (view.kind == ExportHeaderView::Kind::Failed) ImGui::PopStyleColor();
    if (!view.dismiss) return;
    bool close = last_item_as_button("##export_bar_close");
    std::string bar_hover = "Close";
    if (view.kind == ExportHeaderView::Kind::Failed) {
        if (const std::optional<std::string> error = *state.export_status->lock())
            bar_hover = "Export failed: " + *error;
    }
    hover_text(bar_hover.c_str());
    ImGui::SameLine();
    // A failure is dismissed with a cross: a tick would say it worked.
    const char* label = view.kind == ExportHeaderView::Kind::Failed ? FAILED_CLOSE : DONE_CLOSE;
    if (styled_button(label, ButtonLook{})) close = true;
    hover_text("Close");
    if (close) close_finished_export(state, view.kind);
}

void export_window(EditorState& state, GuiMemory& memory) {
    bool open = true;
    std::size_t format = memory.get<std::size_t>(format_choice_id(), DEFAULT_EXPORT_FORMAT);
    std::size_t rate = memory.get<std::size_t>(rate_choice_id(), DEFAULT_EXPORT_RATE);
    bool do_export = false;
    bool close = false;

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const bool shown =
        ImGui::Begin("Export Audio", &open,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    if (escape_closes_current_window(memory)) close = true;
    if (shown) {
        ImGui::Dummy(ImVec2(WINDOW_MIN_WIDTH, 0.f));
        ImGui::Separator();
        styled_label("Format", SECTION_TEXT, 0.f, true);
        ImGui::Dummy(ImVec2(0.f, 4.f));
        for (std::size_t i = 0; i < EXPORT_FORMATS.size(); ++i) {
            const std::string label(EXPORT_FORMATS[i].label);
            if (radio(label.c_str(), format == i)) format = i;
            ImGui::SameLine();
            styled_label(EXPORT_FORMATS[i].description, HINT_TEXT, DESCRIPTION_SIZE);
        }
        ImGui::Dummy(ImVec2(0.f, 8.f));
        ImGui::Separator();
        styled_label("Sample Rate", SECTION_TEXT, 0.f, true);
        ImGui::Dummy(ImVec2(0.f, 4.f));
        for (std::size_t i = 0; i < EXPORT_SAMPLE_RATES.size(); ++i) {
            if (i > 0) ImGui::SameLine();
            const std::string label = std::to_string(EXPORT_SAMPLE_RATES[i]) + " Hz";
            if (radio(label.c_str(), rate == i)) rate = i;
        }
        ImGui::Dummy(ImVec2(0.f, 12.f));
        ImGui::Separator();
        ButtonLook export_look;
        export_look.text = EXPORT_TEXT;
        export_look.min_size = ImVec2(80.f, 28.f);
        export_look.bold = true;
        if (styled_button("Export", export_look)) do_export = close = true;
        ImGui::SameLine();
        ButtonLook cancel_look;
        cancel_look.min_size = ImVec2(64.f, 28.f);
        if (styled_button("Cancel", cancel_look)) close = true;
    }
    ImGui::End();

    memory.set(window_open_id(), open && !close);
    memory.set(format_choice_id(), format);
    memory.set(rate_choice_id(), rate);
    if (do_export && state.dialogs) {
        if (!begin_audio_export(*state.dialogs, make_export_job(state, format, rate))) {
            state.dialogs->set_notice("Cannot start the export: no new thread");
        }
    }
}

}  // namespace

void export_audio_window(EditorContext& ui, EditorState& state) {
    record_toggle(state);
    ImGui::SameLine();
    const float cell_left = ImGui::GetCursorScreenPos().x;

    const bool running = state.export_running->load(std::memory_order_acquire);
    const std::uint32_t progress = state.export_progress->load(std::memory_order_acquire);
    bool failed = false;
    if (!running && progress == EXPORT_PROGRESS_DONE) {
        if (auto status = state.export_status->try_lock()) {
            failed = (*status)->has_value();
        } else {
            // The export's last thread holds it for a moment: look again next frame.
            ui.frame.request_repaint();
        }
    }
    const ExportHeaderView view = export_header_view(running, progress, failed);
    if (view.kind != ExportHeaderView::Kind::Idle) {
        progress_display(state, view);
        fill_export_cell(cell_left);
        return;
    }

    // The window opens from the frame after the click.
    const bool window_open = ui.memory.get<bool>(window_open_id(), false);
    ButtonLook exp_look;
    exp_look.min_size = ImVec2(EXP_WIDTH, 22.f);
    exp_look.bold = true;
    if (styled_button("EXP", exp_look)) ui.memory.set(window_open_id(), true);
    hover_text("Export audio");
    fill_export_cell(cell_left);
    if (window_open) export_window(state, ui.memory);
}

}  // namespace varek
