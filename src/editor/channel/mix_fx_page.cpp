/*
 * Draws the MIX / FX page inside a Column taken from the cursor and the item width. The page holds
 * a heading, two tab rows, the chosen effect's controls and picture, the filter group and the mix
 * row, with separators between them. The chosen tab is kept in the GUI memory per channel and
 * layer. The filter frame's width is kept there too and read one frame late to centre the frame.
 * Animated pictures and the activity box ask for another repaint while they move.
 */
#include "editor/channel/mix_fx_page.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "editor/channel/channel_text.h"
#include "editor/channel/fx_activity_box.h"
#include "editor/channel/fx_dynamics_rows.h"
#include "editor/channel/fx_effect_rows.h"
#include "editor/channel/fx_filter_mix.h"
#include "editor/channel/fx_picture_box.h"
#include "editor/channel/fx_shape_pictures.h"
#include "editor/channel/fx_spectral_picture.h"
#include "editor/channel/fx_tabs.h"
#include "editor/channel/fx_time_pictures.h"
#include "editor/frame_watch.h"

namespace varek {
namespace {

// Text size and smallest tab size, passed alike to both tab rows.
constexpr float TAB_TEXT_SIZE = 9.f;
constexpr float TAB_MIN_WIDTH = 30.f;
constexpr float TAB_MIN_HEIGHT = 18.f;

// The GUI clock in seconds, for the animated pictures.
float gui_seconds() {
    return float(ImGui::GetTime());
}

// The page's column: its left edge (window coordinates) and inner width.
// Headings, pictures, check boxes and the filter frame stand centred in it;
// rows (the tabs, the knobs, the mix row) start at its left edge.
struct Column {
    float left = 0.f;
    float width = 0.f;

    // Moves the cursor so that the next item, `item_width` wide, stands centred in the column.
    void centre_next(float item_width) const {
        ImGui::SetCursorPosX(left + centred_offset(width, item_width));
    }
    // A picture narrower than its design size where the column is: the
    // EQ's 224 points would otherwise overhang the frame at the design
    // window size. The pictures draw from their box's corners.
    ImVec2 place_picture(ImVec2 size) const {
        // Only the width is cut. With a 200-point column the EQ's 224 becomes 200, and the picture
        // starts at the left edge.
        const ImVec2 fitted(std::min(size.x, width), size.y);
        centre_next(fitted.x);
        return fitted;
    }
};

void activity_box(EditorContext& ui, const Column& column, const ActivityInputs& activity) {
    InsetBox box(column.place_picture(ACTIVITY_BOX_SIZE), FontFace::Regular);
    // A true return means the box is still moving, so the next frame is requested.
    if (paint_activity_box(box.painter(), box.min(), box.max(), activity, gui_seconds())) {
        ui.frame.request_repaint();
    }
}

void spectral_picture(EditorContext& ui, const Column& column, const MixFxInputs& in) {
    // Each word is loaded once with relaxed order. The same copy is handed to watch_cell and
    // unpacked, so the picture and the tooltip agree within the frame.
    std::array<std::uint32_t, METER_SPECTRUM_WORDS> words{};
    for (std::size_t k = 0; k < METER_SPECTRUM_WORDS; ++k) {
        const auto& cell = in.monitor.spectrum[in.channel].at(k);
        words[k] = cell.load(std::memory_order_relaxed);
        watch_cell(ui, cell, words[k]);
    }
    const BandLevels levels = unpack_band_levels(words);
    note_spectrum_view(in.monitor, in.channel);
    PictureBox box(column.place_picture(SPECTRAL_PICTURE_SIZE), FontFace::Regular);
    paint_spectral_gate_picture(box.painter(), box.min(), box.max(), levels, in.layer.fx);
    // The tooltip text is built only while the picture is hovered.
    if (box.hovered()) {
        const std::string tip = spectral_gate_tooltip(levels, in.layer.fx);
        ImGui::SetTooltip("%s", tip.c_str());
    }
}

void freeze(const Column& column, const FxRowInputs& row, BoolParam& param) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The check box's width is the check square (frame height), the inner spacing and the label,
    // so box and label are centred together.
    column.centre_next(ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize("Freeze").x);
    freeze_checkbox(row, param);
}

// The filter frame shrinks to its content, which is known only once drawn:
// it is centred by the width it had in the frame before.
void filter_group(EditorContext& ui, const Column& column, const MixFxInputs& in) {
    const GuiId id = gui_id("mix_fx_filter_width");
    // On the first frame the stored width defaults to the column width, so the frame starts at the
    // left edge. The width measured after drawing is stored for the next frame.
    column.centre_next(ui.memory.get<float>(id, column.width));
    const FxRowInputs row{ui, in.setter, in.rings};
    boxed_group(0.f, group_box_style(),
                [&] { voice_filter_section(row, in.layer, in.channel_params, in.channel); });
    // GetItemRectSize reads the last item, here the group box just drawn, so this must directly
    // follow boxed_group.
    ui.memory.set(id, ImGui::GetItemRectSize().x);
}

void page_content(EditorContext& ui, const Column& column, const MixFxInputs& in, FxTab tab) {
    const FxRowInputs row{ui, in.setter, in.rings};
    FxParams& fx = in.layer.fx;
    switch (tab) {
        case FxTab::Delay: {
            delay_page(row, in.layer);
            InsetBox box(column.place_picture(DELAY_PICTURE_SIZE), FontFace::Mono);
            paint_delay_picture(box.painter(), box.min(), box.max(), fx);
            break;
        }
        case FxTab::Reverb: {
            reverb_mode_selector(row, in.layer);
            reverb_knobs(row, in.layer);
            freeze(column, row, fx.reverb_freeze);
            InsetBox box(column.place_picture(REVERB_PICTURE_SIZE), FontFace::Mono, 7.f);
            paint_reverb_picture(box.painter(), box.min(), box.max(), fx);
            break;
        }
        case FxTab::Eq: {
            eq_page(row, in.layer);
            InsetBox box(column.place_picture(EQ_PICTURE_SIZE), FontFace::Mono, 7.f);
            paint_eq_picture(box.painter(), box.min(), box.max(), fx);
            break;
        }
        case FxTab::Phaser: {
            phaser_page(row, in.layer);
            InsetBox box(column.place_picture(PHASER_PICTURE_SIZE), FontFace::Regular, 7.f);
            if (paint_phaser_picture(box.painter(), box.min(), box.max(), fx, gui_seconds())) {
                ui.frame.request_repaint();
            }
            break;
        }
        case FxTab::Chorus: {
            chorus_page(row, in.layer);
            InsetBox box(column.place_picture(CHORUS_PICTURE_SIZE), FontFace::Regular);
            if (paint_chorus_picture(box.painter(), box.min(), box.max(), fx, gui_seconds())) {
                ui.frame.request_repaint();
            }
            break;
        }
        case FxTab::RingMod:
            ring_mod_wave_selector(row, in.layer);
            ring_mod_knobs(row, in.layer);
            // Ring-mod wave indices of 5 or more show as wave 0.
            activity_box(ui, column,
                         ActivityInputs{fx.ring_mod_freq.value(), fx.ring_mod_mix.value(),
                                        fx.ring_mod_wave.index() < 5 ? fx.ring_mod_wave.index() : 0,
                                        fx.ring_mod_stereo.value()});
            break;
        case FxTab::Distortion: {
            distortion_page(row, in.layer, in.channel, in.layer_b);
            InsetBox box(column.place_picture(DISTORTION_PICTURE_SIZE), FontFace::Mono, 7.f);
            paint_distortion_picture(box.painter(), box.min(), box.max(), fx);
            break;
        }
        case FxTab::Dynamics: {
            dynamics_page(row, in.channel_params, in.channel);
            {
                InsetBox box(column.place_picture(DYNAMICS_PICTURE_SIZE), FontFace::Mono);
                paint_dynamics_picture(box.painter(), box.min(), box.max(), in.channel_params);
            }
            ImGui::Dummy(ImVec2(0.f, 2.f));
            shaper_click_row(row, in.layer, in.channel, in.layer_b);
            break;
        }
        case FxTab::BitCrush: {
            bitcrush_page(row, in.layer);
            InsetBox box(column.place_picture(BITCRUSH_PICTURE_SIZE), FontFace::Mono);
            paint_bitcrush_picture(box.painter(), box.min(), box.max(), fx);
            break;
        }
        case FxTab::FreqShift:
            freq_shift_page(row, in.layer);
            activity_box(ui, column,
                         ActivityInputs{std::fabs(fx.freq_shift.value()), fx.freq_shift_mix.value(), 0, 0.f});
            break;
        case FxTab::Spectral:
            // The spectral page draws its picture first, then its knobs, then the freeze box.
            spectral_picture(ui, column, in);
            ImGui::Dummy(ImVec2(0.f, 4.f));
            spectral_page(row, in.layer);
            ImGui::Dummy(ImVec2(0.f, 2.f));
            freeze(column, row, fx.spectral_freeze);
            break;
    }
}

}  // namespace

float centred_offset(float column_width, float item_width) {
    // Half the spare width, never negative. Column 200 and item 120 give 40; item 240 gives -20,
    // so 0.
    const float offset = (column_width - item_width) * 0.5f;
    return offset > 0.f ? offset : 0.f;
}

void mix_fx_page(EditorContext& ui, const MixFxInputs& in) {
    ImGui::PushID("mix_fx");
    // The column is fixed at the page's start, from the cursor's x and the current item width.
    const Column column{ImGui::GetCursorPosX(), ImGui::CalcItemWidth()};
    column.centre_next(ImGui::CalcTextSize("MIX / FX").x);
    ImGui::TextUnformatted("MIX / FX");
    column_separator(column.width);

    const GuiId id = fx_tab_id(in.channel, in.layer_b);
    // The tab byte is kept per channel and layer, and starts at 0 for a new one.
    std::uint8_t tab = ui.memory.get<std::uint8_t>(id, 0);
    fx_tab_row_upper(tab, TAB_TEXT_SIZE, TAB_MIN_WIDTH, TAB_MIN_HEIGHT);
    fx_tab_row_lower(tab, TAB_TEXT_SIZE, TAB_MIN_WIDTH, TAB_MIN_HEIGHT);
    ui.memory.set(id, tab);
    column_separator(column.width);

    // The page follows a click on a tab in the same frame: the byte is read
    // after both rows ran.
    if (tab < FX_TAB_COUNT) {
        // The tab's id scopes its widgets, so pages that share labels keep separate state.
        ImGui::PushID(tab);
        page_content(ui, column, in, FxTab(tab));
        ImGui::PopID();
    }
    column_separator(column.width);

    // The filter group and the mix row follow on every tab.
    filter_group(ui, column, in);
    column_separator(column.width);
    mix_row(FxRowInputs{ui, in.setter, in.rings}, in.layer, in.channel_params);
    ImGui::PopID();
}

void mix_fx_panel(EditorContext& ui, float width, const MixFxInputs& in) {
    // The inner width leaves COLUMN_BOX's margin on both sides of `width`.
    boxed_group(width - 2.f * COLUMN_BOX.margin, COLUMN_BOX, [&] { mix_fx_page(ui, in); });
}

}  // namespace varek
