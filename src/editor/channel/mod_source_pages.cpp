/*
 * Draws the LFO and envelope pages of the modulation column. Each page stacks a header row, a row
 * of rate or envelope controls, a live picture of the source's shape, a separator and the source's
 * slot list, in that order. Stored choice indices go through shown_choice before they index a
 * label table. The picture's dot comes from a per-channel atomic in the channel meters, loaded
 * once per frame. That one loaded value feeds the painter, the frame watch and the dot's motion
 * test, so all three agree within a frame.
 */
#include "editor/channel/mod_source_pages.h"

#include <imgui.h>

#include <array>
#include <bit>
#include <string>

#include "editor/channel/channel_knob.h"
#include "editor/channel/channel_text.h"
#include "editor/channel/fx_control_edits.h"
#include "editor/channel/fx_picture_box.h"
#include "editor/channel/fx_widgets.h"
#include "editor/channel/mod_pictures.h"
#include "editor/channel/mod_slot_list.h"
#include "editor/channel/mod_source_edits.h"
#include "editor/channel/osc_selector_edits.h"
#include "editor/frame_watch.h"
#include "editor/look/pattern_style.h"
#include "params/channel_enums.h"
#include "widgets/knob.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float SOURCE_TITLE_SIZE = 9.f;
constexpr Rgba TITLE_COLOUR{220, 220, 220};
constexpr float WAVE_COMBO_WIDTH = 70.f;
constexpr float DIVISION_COMBO_WIDTH = 50.f;
constexpr float RATE_KNOB_DIAMETER = 18.f;
constexpr float ENV_KNOB_DIAMETER = 20.f;
constexpr float CURVE_TEXT_SIZE = 9.f;
constexpr Rgba SELECTED_CURVE_FILL{40, 100, 180};

template <std::size_t N>
std::array<std::string, N> owned(const std::array<std::string_view, N>& names) {
    std::array<std::string, N> texts;
    for (std::size_t i = 0; i < N; ++i) texts[i] = std::string(names[i]);
    return texts;
}

// Built once during static initialisation from the view tables, so each frame hands fx_combo the
// same strings without rebuilding them. LFO_WAVE_NAMES must have exactly five entries for this to
// compile.
const std::array<std::string, 5> WAVE_TEXTS = owned(LFO_WAVE_NAMES);
const std::array<std::string, 11> DIVISION_TEXTS = owned(SYNC_DIVISION_LABELS);

// Builds an id that shows no text: "##", then the name and the source number. For example,
// page_id("lfo_sync", 2) gives "##lfo_sync2", so the same button on LFO 1 and LFO 2 gets different
// ids.
std::string page_id(std::string_view name, int n) {
    std::string id("##");
    id.append(name);
    id.append(std::to_string(n));
    return id;
}

// The picture's box at the cursor; the painter draws only while it is on
// screen, and only then does a moving dot ask for the next frame, and the
// frame watch its cell (`shown` is the cell's value the dot was drawn from),
// so that a dot at rest that starts to move brings a frame.
template <class T, class Paint>
void live_picture(EditorContext& ui, std::string_view name, GuiId dot_id, const std::atomic<T>& cell, T shown,
                  std::uint32_t shown_value, const Paint& paint) {
    const float width = mod_picture_width(ImGui::CalcItemWidth());
    PictureBox box(ImVec2(width, MOD_PICTURE_HEIGHT), FontFace::Regular);
    // Recorded before the visibility test, so the registry lists the picture even while it is
    // scrolled out of view.
    record_last_item("picture", name, "");
    if (!ImGui::IsRectVisible(box.min(), box.max())) return;
    paint(box.painter(), box.min(), box.max());
    watch_cell(ui, cell, shown);
    // The dot's motion state is kept in GUI memory under dot_id, so it lasts from one frame to the
    // next.
    LiveDot& dot = ui.memory.get_or_insert<LiveDot>(dot_id);
    if (live_dot_moves(dot, shown_value, ImGui::GetTime())) ui.frame.request_repaint();
}

// The key is the channel, then the picture's name. Channel 0 and channel 3 keep separate dot
// state, but the layer is not part of the key.
GuiId live_dot_id(std::size_t channel, std::string_view source) {
    return gui_id(gui_id("mod_live_dot", std::uint64_t(channel)), gui_id(source));
}

void lfo_header_row(const ModulationInputs& in, LfoParams& lfo, int n) {
    styled_label(std::string("LFO ").append(std::to_string(n)), TITLE_COLOUR, SOURCE_TITLE_SIZE, true);
    ImGui::SameLine();
    const int shown = shown_choice(lfo.wave.index(), int(WAVE_TEXTS.size()));
    // The wave combo's id carries the LFO number, the channel and the layer; LFO 1 of channel 3,
    // layer B, gives "##lfo_wave_1_3_1". The division combo's id below carries only the LFO
    // number.
    const std::string id =
        "##lfo_wave_" + std::to_string(n) + "_" + std::to_string(in.channel) + "_" + (in.layer_b ? "1" : "0");
    const int picked = fx_combo(id, WAVE_COMBO_WIDTH, WAVE_TEXTS[std::size_t(shown)], WAVE_TEXTS, shown);
    pick_if_changed(lfo.wave, in.setter, shown, picked);
}

void lfo_rate_sync_row(EditorContext& ui, const ModulationInputs& in, LfoParams& lfo, int n) {
    // The row keeps the shape it began the frame with: a click on the sync
    // button shows the other control from the next frame on.
    const bool sync = lfo.sync_enabled.value();
    const std::string sync_label = std::string(sync ? "Sync" : "~Hz") + page_id("lfo_sync", n);
    if (ImGui::SmallButton(sync_label.c_str())) click_lfo_sync(lfo, in.setter);
    record_last_item("button", sync_label, visible_label(sync_label));
    ImGui::SameLine();
    if (sync) {
        // The result indexes DIVISION_TEXTS directly, so this relies on shown_choice returning a
        // value from 0 to 10 for the eleven labels.
        const int shown = shown_choice(lfo.sync_div.index(), int(DIVISION_TEXTS.size()));
        std::string id("##lfo");
        id.append(std::to_string(n)).append("_div");
        const int picked =
            fx_combo(id, DIVISION_COMBO_WIDTH, DIVISION_TEXTS[std::size_t(shown)], DIVISION_TEXTS, shown);
        pick_if_changed(lfo.sync_div, in.setter, shown, picked);
    } else {
        ImGui::TextUnformatted("Rate");
        ImGui::SameLine();
        knob_widget(ui.frame, {.param = lfo.rate, .setter = in.setter, .diameter = RATE_KNOB_DIAMETER});
    }
    ImGui::SameLine();
    // The button's label shows the current polarity. A click sends the next one: Uni+ (1) becomes
    // Uni- (2), and the new label appears from the next frame.
    const int polarity = shown_choice(lfo.polarity.index(), int(LFO_POLARITY_LABELS.size()));
    const std::string polarity_label =
        std::string(LFO_POLARITY_LABELS[std::size_t(polarity)]) + page_id("lfo_polarity", n);
    if (ImGui::SmallButton(polarity_label.c_str())) click_lfo_polarity(lfo, in.setter);
    record_last_item("button", polarity_label, LFO_POLARITY_LABELS[std::size_t(polarity)]);
    ImGui::SameLine();
    bool retrigger = lfo.retrig.value();
    const std::string retrigger_label = std::string("R").append(page_id("lfo_retrig", n));
    // The checkbox edits only the local copy, and only a toggle this frame is written back, as one
    // switch set.
    if (widget::checkbox(retrigger_label.c_str(), retrigger)) set_switch(lfo.retrig, in.setter, retrigger);
}

void env_header_row(const ModulationInputs& in, ModEnvParams& env, int n) {
    styled_label(std::string("Env ").append(std::to_string(n)), TITLE_COLOUR, SOURCE_TITLE_SIZE, true);
    ImGui::SameLine();
    bool retrigger = env.retrig.value();
    const std::string retrigger_label = std::string("R").append(page_id("env_retrig", n));
    if (widget::checkbox(retrigger_label.c_str(), retrigger)) set_switch(env.retrig, in.setter, retrigger);
    hover_text("Retrigger");
    const int curve = shown_choice(env.curve.index(), int(ENV_CURVE_LABELS.size()));
    for (std::size_t i = 0; i < ENV_CURVE_LABELS.size(); ++i) {
        ImGui::SameLine();
        ButtonLook look;
        look.fill = int(i) == curve ? SELECTED_CURVE_FILL : BUTTON_OFF_FILL;
        look.text_size = CURVE_TEXT_SIZE;
        const std::string label = std::string(ENV_CURVE_LABELS[i]) + page_id("env_curve", n);
        // A click on the curve already selected sends nothing. Any other click writes its index,
        // 0..2, in Exp, Lin, Log order.
        if (styled_button(label.c_str(), look) && int(i) != curve) pick_choice(env.curve, in.setter, int(i));
    }
}

void env_knob_row(EditorContext& ui, const ModulationInputs& in, ModEnvParams& env) {
    // LaneParam::None marks these four knobs as no modulation destination, so the shared rings
    // context passed to them shows no ring.
    const std::array<OscKnobCell, 4> cells = {
        OscKnobCell{"A", &env.attack, LaneParam::None, ENV_KNOB_DIAMETER},
        OscKnobCell{"D", &env.decay, LaneParam::None, ENV_KNOB_DIAMETER},
        OscKnobCell{"S", &env.sustain, LaneParam::None, ENV_KNOB_DIAMETER},
        OscKnobCell{"R", &env.release, LaneParam::None, ENV_KNOB_DIAMETER}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        channel_knob_cell(ui, cells[i], in.setter, in.rings);
    }
}

void page_separator() {
    ImGui::Dummy(ImVec2(0.f, 2.f));
    column_separator(ImGui::CalcItemWidth());
    ImGui::Dummy(ImVec2(0.f, 2.f));
}

}  // namespace

void lfo_page(EditorContext& ui, const ModulationInputs& in, int n) {
    // Any n other than 1 selects LFO 2, and env_page does the same for the envelopes; callers pass
    // 1 or 2.
    LfoParams& lfo = n == 1 ? in.layer.lfo1 : in.layer.lfo2;
    lfo_header_row(in, lfo, n);
    lfo_rate_sync_row(ui, in, lfo, n);

    const auto& phases = n == 1 ? in.monitor.lfo1 : in.monitor.lfo2;
    // The phase is loaded once per frame. The raw value `published` goes to the frame watch, and
    // its mapped phase goes to the painter and, bit_cast to 32 bits, to the dot's motion test,
    // which compares exact bits.
    const float published = phases[in.channel].load(std::memory_order_relaxed);
    const float phase = lfo_dot_phase(published);
    const int wave = lfo.wave.index();
    const std::string name = std::string("lfo").append(std::to_string(n)).append("_picture");
    live_picture(ui, name, live_dot_id(in.channel, name), phases[in.channel], published,
                 std::bit_cast<std::uint32_t>(phase), [&](Painter& painter, ImVec2 min, ImVec2 max) {
                     paint_lfo_picture(painter, min, max, wave, phase);
                 });

    page_separator();
    mod_slot_list(ui, lfo.slots, ModSourceKind::Lfo, n, in.setter, mod_target_groups());
}

void env_page(EditorContext& ui, const ModulationInputs& in, int n) {
    ModEnvParams& env = n == 1 ? in.layer.me1 : in.layer.me2;
    env_header_row(in, env, n);
    env_knob_row(ui, in, env);

    const auto& words = n == 1 ? in.monitor.mod_env1 : in.monitor.mod_env2;
    // The envelope's word goes unchanged to both the frame watch and the motion test, and
    // paint_env_picture takes it to place the dot.
    const std::uint32_t word = words[in.channel].load(std::memory_order_relaxed);
    // These are read after env_knob_row has drawn the A, D, S and R knobs, from the parameters'
    // values at that point in the frame.
    const EnvPictureTimes times =
        env_picture_times(env.attack.value(), env.decay.value(), env.sustain.value(), env.release.value());
    const std::string name = std::string("env").append(std::to_string(n)).append("_picture");
    live_picture(
        ui, name, live_dot_id(in.channel, name), words[in.channel], word, word,
        [&](Painter& painter, ImVec2 min, ImVec2 max) { paint_env_picture(painter, min, max, times, word); });

    page_separator();
    mod_slot_list(ui, env.slots, ModSourceKind::Env, n, in.setter, mod_target_groups());
}

}  // namespace varek
