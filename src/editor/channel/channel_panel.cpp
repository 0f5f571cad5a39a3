#include "editor/channel/channel_panel.h"

#include <imgui.h>

#include "editor/channel/channel_frame_values.h"
#include "editor/channel/channel_text.h"
#include "editor/channel/mix_fx_page.h"
#include "editor/channel/mod_ring.h"
#include "editor/channel/mod_ring_context.h"
#include "editor/channel/modulation_panel.h"
#include "editor/channel/noise_source_view.h"
#include "editor/channel/osc_section.h"
#include "editor/channel/routing_view.h"
#include "editor/channel/spectrogram_section.h"
#include "editor/frame_watch.h"
#include "params/plugin_params.h"
#include "widgets/knob.h"
#include "widgets/logo_texture.h"

namespace varek {
namespace {

constexpr float COLUMN_GAP = 4.f;
constexpr float FRAME_MARGIN_X = 8.f;
constexpr float FRAME_MARGIN_Y = 4.f;

void column_gap() {
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(COLUMN_GAP, 0.f));
    ImGui::SameLine();
}

// The frame's live state for every knob's ring, kept from frame to frame so
// that the lane copy reuses its storage.
ModRingContext& frame_mod_ring_context(EditorContext& ui, EditorState& state, std::size_t channel,
                                       const VoiceLayerParams& layer) {
    ModRingContext& context = ui.memory.get_or_insert<ModRingContext>(gui_id("channel_mod_ring_context"));
    ChannelFrameInputs in;
    in.channel = channel;
    in.layer = &layer;
    in.current_pattern = state.current_pattern->load(std::memory_order_relaxed);
    in.play_position = state.play_position->load(std::memory_order_relaxed);
    in.tempo = state.params->tempo.value();
    in.running = state.params->seq_run.value();
    in.lfo1 = state.live_meters->lfo1[channel].load(std::memory_order_relaxed);
    in.lfo2 = state.live_meters->lfo2[channel].load(std::memory_order_relaxed);
    // A ring an LFO drives moves when its phase does, also after a frame
    // that saw it stand still.
    if (mod_slots_drive_a_ring(layer.lfo1.slots)) watch_cell(ui, state.live_meters->lfo1[channel], in.lfo1);
    if (mod_slots_drive_a_ring(layer.lfo2.slots)) watch_cell(ui, state.live_meters->lfo2[channel], in.lfo2);
    in.now = float(ImGui::GetTime());
    // Only tried: the audio thread may hold it for a moment, and the GUI
    // thread never waits on it; the rings then show the last frame's lanes
    // until the next frame, which comes at once.
    auto patterns = state.patterns->try_read();
    in.patterns_busy = !patterns;
    if (in.patterns_busy) ui.frame.request_repaint();
    in.patterns = patterns && !patterns->abandoned() ? &**patterns : nullptr;
    fill_mod_ring_context(context, ui.memory, in);
    return context;
}

// Returns the spectrogram's frame.
ScreenBox channel_editor(EditorContext& ui, EditorState& state, std::size_t channel, ParamSetter& setter,
                         bool layer_b) {
    // Every knob below draws from the filmstrip; the window keeps it once
    // loaded, so this decodes it on the first frame only (a headless frame
    // has no textures and the knobs draw themselves).
    load_knob_filmstrip(ui.frame);
    ChannelParams& channel_params = state.params->channels[channel];
    VoiceLayerParams& layer = layer_b ? channel_params.layer_b : channel_params.layer_a;
    const ModRingContext& rings = frame_mod_ring_context(ui, state, channel, layer);

    ImGui::BeginChild("channel_editor_scroll", ImVec2(0.f, 0.f), false, ImGuiWindowFlags_NoBackground);
    const float width =
        channel_column_width(ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x);
    ImGui::SetCursorPos(
        ImVec2(ImGui::GetCursorPosX() + FRAME_MARGIN_X, ImGui::GetCursorPosY() + FRAME_MARGIN_Y));
    ImGui::BeginGroup();
    ImGui::BeginGroup();
    mix_fx_panel(ui, width,
                 MixFxInputs{channel, layer_b, layer, setter, rings, channel_params, *state.live_meters});
    ImGui::EndGroup();
    column_gap();
    ImGui::BeginGroup();
    osc_section_frame(ui, width, OscSectionInputs{channel, layer_b, layer, setter, rings});
    ImGui::EndGroup();
    column_gap();
    ImGui::BeginGroup();
    noise_source_frame(ui, width, NoiseSourceInputs{channel, layer_b, layer, setter, rings, state});
    ImGui::EndGroup();
    column_gap();
    ImGui::BeginGroup();
    modulation_panel(ui, width, ModulationInputs{channel, layer_b, layer, setter, rings, *state.live_meters});
    ImGui::EndGroup();
    column_gap();
    ImGui::BeginGroup();
    const ScreenBox spectrogram = spectrogram_section(ui, width, *state.live_meters, channel);
    ImGui::EndGroup();
    ImGui::EndGroup();
    ImGui::Dummy(ImVec2(0.f, FRAME_MARGIN_Y));
    ImGui::EndChild();
    return spectrogram;
}

// The logo 12 points inside the panel's bottom-right corner, clear of the
// spectrogram, when the window can show it.
void channel_logo(EditorContext& ui, ImVec2 panel_min, ImVec2 panel_max, const ScreenBox& spectrogram) {
    const std::uintptr_t logo = logo_texture(ui.frame);
    if (logo == 0) return;
    const std::optional<ScreenBox> place = channel_logo_place(panel_max, spectrogram);
    if (!place) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(panel_min, panel_max, true);
    list->AddImage(ImTextureID(logo), place->min, place->max);
    list->PopClipRect();
}

}  // namespace

void channel_panel(EditorContext& ui, EditorState& state, std::size_t& selected_channel, ParamSetter& setter,
                   bool& edit_layer_b) {
    const BridgeStatus status = state.kalidraw ? state.kalidraw->latest_status() : BridgeStatus{};
    if (status.visible) {
        routing_view(ui, state, status);
        return;
    }
    const std::size_t channel = std::min<std::size_t>(selected_channel, CHANNEL_COUNT - 1);
    const ImVec2 panel_min = ImGui::GetWindowPos();
    const ImVec2 panel_max(panel_min.x + ImGui::GetWindowWidth(), panel_min.y + ImGui::GetWindowHeight());
    const ScreenBox spectrogram = channel_editor(ui, state, channel, setter, edit_layer_b);
    channel_logo(ui, panel_min, panel_max, spectrogram);
}

}  // namespace varek
