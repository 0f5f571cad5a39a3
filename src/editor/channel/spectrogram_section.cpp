/*
 * Builds the channel editor's spectrogram column: each frame it loads the channel's spectrum
 * words, unpacks them into a row, measures the room above the logo and draws the title, picture
 * and live mark inside a boxed group. The per-channel history lives in GUI memory and gets one
 * push per drawn frame, and a repaint is requested until that history is still.
 */
#include "editor/channel/spectrogram_section.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "editor/channel/channel_text.h"
#include "editor/frame_watch.h"
#include "widgets/painter.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr Rgba LIVE_MARK{255, 80, 80, 180};
constexpr float LIVE_MARK_SIZE = 7.5f;
constexpr float SPECTROGRAM_TITLE_SIZE = 9.f;

}  // namespace

GuiId spectrogram_history_id(std::size_t channel) {
    return gui_id("varek_spectrogram_history", channel);
}

float spectrogram_available_height(float visible_bottom, float logo_height, float cursor_top) {
    // Bottom 900, logo 214 and cursor 400 leave 900 − 214 − 12 − 10 − 400 − 16 = 248, which
    // spectrogram_height later cuts to 220.
    return visible_bottom - logo_height - CHANNEL_LOGO_MARGIN - 10.f - cursor_top - 16.f;
}

std::optional<ScreenBox> channel_logo_place(ImVec2 panel_max, const ScreenBox& keep_clear) {
    const ImVec2 max(panel_max.x - CHANNEL_LOGO_MARGIN, panel_max.y - CHANNEL_LOGO_MARGIN);
    float height = CHANNEL_LOGO_HEIGHT;
    // The frame is beside the logo when it ends at or left of the logo's left edge or starts at or
    // past its right edge; then the full height stands.
    const bool beside = keep_clear.max.x <= max.x - CHANNEL_LOGO_WIDTH || keep_clear.min.x >= max.x;
    // Otherwise the logo's top is held a gap below the frame: with the logo's bottom at 788 and
    // the frame's bottom at 600 the height is 178, scale about 0.83; at 700 it is 78, scale 0.36,
    // and no logo is placed.
    if (!beside) height = std::min(height, max.y - (keep_clear.max.y + CHANNEL_LOGO_GAP));
    const float scale = height / CHANNEL_LOGO_HEIGHT;
    if (!(scale >= CHANNEL_LOGO_MIN_SCALE)) return std::nullopt;
    return ScreenBox{ImVec2(max.x - CHANNEL_LOGO_WIDTH * scale, max.y - height), max};
}

ScreenBox spectrogram_section(EditorContext& ui, float width, const ChannelMeters& meters,
                              std::size_t channel) {
    std::array<std::uint32_t, METER_SPECTRUM_WORDS> words{};
    for (std::size_t w = 0; w < words.size(); ++w) {
        // Each word is loaded on its own, relaxed, so one row may mix words from two publications.
        words[w] = meters.spectrum[channel][w].load(std::memory_order_relaxed);
        // New analysis data brings a frame even while the picture stands still.
        watch_cell(ui, meters.spectrum[channel][w], words[w]);
    }
    const SpectrogramRow row = unpack_band_levels(words);
    note_spectrum_view(meters, channel);

    // The logo is drawn at its natural size wherever there is one.
    const float logo_height = CHANNEL_LOGO_HEIGHT;
    const float visible_bottom = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    const float available =
        spectrogram_available_height(visible_bottom, logo_height, ImGui::GetCursorScreenPos().y);
    boxed_group(width - 2.f * COLUMN_BOX.margin, COLUMN_BOX,
                [&] { draw_spectrogram(ui, row, channel, available); });
    return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

void draw_spectrogram(EditorContext& ui, const SpectrogramRow& row, std::size_t channel, float available) {
    // The column's box set the item width to its content's.
    const float width = ImGui::CalcItemWidth();
    const float title_x =
        ImGui::GetCursorPosX() +
        (width - sized_text_width("SPECTROGRAM", SPECTROGRAM_TITLE_SIZE, FontFace::Bold)) * 0.5f;
    ImGui::SetCursorPosX(title_x);
    sized_text("SPECTROGRAM", SPECTROGRAM_TITLE_SIZE, nullptr, FontFace::Bold);
    column_separator(width);

    const float height = spectrogram_height(available);
    // The dummy item reserves the picture's area; its rectangle gives min and max, and no other
    // item follows it, so IsItemHovered below refers to the picture.
    ImGui::Dummy(ImVec2(width, height));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    record_last_item("picture", "spectrogram", "");

    SpectrogramHistory& history =
        ui.memory.get_or_insert<SpectrogramHistory>(spectrogram_history_id(channel));
    const std::size_t rows = spectrogram_rows_for(height);
    // The push happens on every drawn frame, so any frame drawn for another reason also moves the
    // waterfall one row.
    history.push(row, rows);

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(min, max, true);
    DrawListPainter painter(*list);
    draw_spectrogram_picture(painter, min, max, history);
    const char* mark = "● LIVE";
    const FontChoice mono = editor_font(*ImGui::GetIO().Fonts, FontFace::Mono, LIVE_MARK_SIZE);
    const ImVec2 mark_size = mono.font->CalcTextSizeA(mono.size, FLT_MAX, 0.f, mark);
    list->AddText(mono.font, mono.size, ImVec2(max.x - 6.f - mark_size.x, min.y + 6.f), im_colour(LIVE_MARK),
                  mark);
    list->PopClipRect();

    // The waterfall moves on while the next push of these levels would still
    // change it.
    if (!history.still(row, rows)) ui.frame.request_repaint();
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Real-Time Waterfall Spectrogram (Smooth Interpolated Cyberpunk Neon Palette)");
    }
}

}  // namespace varek
