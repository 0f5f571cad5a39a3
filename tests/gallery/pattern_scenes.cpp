// Pictures of the pattern editor, each twice: in the window's first size
// (1080 x 664, the layout fitted to it) and, with "-zoom-100" in the name, at
// the 100 % zoom (a window of the whole layout, 1520 x 940): a pattern with hits, accents, ratchets, trig
// conditions and locks; the volume, pitch, custom and slice lanes; both
// popups of a step, the copy popup of a slot, the rate menu, the Insert
// menu with a shape menu open, and the menus of the custom lanes.

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "editor/frame_selection.h"
#include "editor/pattern/lane_mode.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/popup_below.h"
#include "gallery.h"
#include "gallery_instrument.h"

namespace varek::gallery {
namespace {

constexpr std::size_t CHANNEL = 0;

// A busy sixteen-step kick pattern on channel 1 of pattern A: hits, accents,
// ratchets, trig conditions, lane values and two locked steps.
void busy_pattern(EditorState& state) {
    auto set = state.patterns->lock();
    ChannelPattern& cp = set->patterns[0].channels[CHANNEL];
    cp = ChannelPattern{};
    for (std::size_t i = 0; i < 16; ++i) {
        Step& step = cp.steps[i];
        step.trigger = i % 4 == 0 || i == 7 || i == 10 || i == 14;
        step.accent = i % 8 == 0;
        step.volume = 0.35f + 0.65f * float((i * 5) % 16) / 15.f;
        step.pitch_offset = std::round(12.f * std::sin(float(i) * 0.8f));
        step.ratchet_count = i == 14 ? 3 : 1;
    }
    cp.steps[4].trig_condition = TrigCondition::ratio(1, 2);
    cp.steps[8].trig_condition = TrigCondition{TrigConditionKind::NotFirst, 0, 0};
    cp.steps[12].trig_condition = TrigCondition::not_ratio(2, 2);
    cp.steps[3].rnd_trigger = true;
    std::vector<float> cutoff(CHANNEL_PATTERN_STEPS, 0.5f);
    for (std::size_t i = 0; i < 16; ++i) cutoff[i] = 0.5f + 0.45f * std::sin(float(i) * 0.4f);
    cutoff[0] = 0.5f;
    cp.param_lanes[LaneParam::Filter] = cutoff;
    std::vector<float> decay(CHANNEL_PATTERN_STEPS, 0.5f);
    decay[4] = 0.8f;
    cp.param_lanes[LaneParam::OscDecay] = decay;
    cp.length = 16;
}

struct PatternInstrument : Instrument {
    PatternInstrument() {
        varek_editor().with_state([](EditorState& state) {
            busy_pattern(state);
            state.current_pattern->store(0);
        });
    }
    GuiMemory& memory() { return varek_editor().memory(); }
    void lane(LaneMode mode) { memory().set(pattern_ids::lane_mode, std::uint32_t(mode)); }
};

struct View {
    const char* suffix;
    bool zoom_100;
};
constexpr View VIEWS[] = {{"", false}, {"-zoom-100", true}};

// Opens the editor on the stage in `view`, channel 1 selected; `change`
// first sets up its state.
StageWindow open_pattern_editor(Stage& stage, PatternInstrument& instrument, const View& view,
                                const std::function<void(EditorState&)>& change = {}) {
    instrument.varek_editor().with_state([&](EditorState& state) {
        if (view.zoom_100) {
            EditorWindowState& window = instrument.plugin.params->editor_window_state;
            window.width.store(1520);
            window.height.store(940);
            *state.ui_scale->lock() = 1.0f;
            state.auto_scale_off->store(true);
        }
        if (change) change(state);
    });
    StageWindow window = stage.open(*instrument.editor);
    write_frame_selection(instrument.memory(), {CHANNEL, false});
    stage.frames(2);
    return window;
}

// The middle of step `n`'s trigger square (the left half of its top band).
std::optional<ImVec2> trigger_square(Stage& stage, std::size_t n) {
    const std::optional<WidgetRecord> cell = stage.find("step " + std::to_string(n));
    if (!cell) return std::nullopt;
    return ImVec2(cell->min.x + (cell->max.x - cell->min.x) * 0.25f, cell->min.y + 12.f);
}

}  // namespace

GALLERY_SCENE(pattern_steps_and_lanes) {
    for (const View& view : VIEWS) {
        PatternInstrument instrument;
        auto window = open_pattern_editor(stage, instrument, view);
        const std::string suffix = view.suffix;
        stage.picture("pattern-steps" + suffix);
        const std::pair<LaneMode, const char*> lanes[] = {
            {LaneMode::Vol, "vol"}, {LaneMode::Pitch, "pitch"}, {LaneMode::Roll, "roll"}};
        for (const auto& [mode, name] : lanes) {
            instrument.lane(mode);
            stage.frames(2);
            stage.picture(std::string("pattern-lane-") + name + suffix);
        }
        instrument.lane(LaneMode::Custom);
        instrument.memory().set(pattern_ids::custom_lane, std::uint8_t(LaneParam::Filter));
        stage.frames(2);
        stage.picture("pattern-lane-custom" + suffix);
    }
}

GALLERY_SCENE(pattern_slice_lane) {
    for (const View& view : VIEWS) {
        PatternInstrument instrument;
        auto window = open_pattern_editor(stage, instrument, view, [](EditorState& state) {
            state.slice_markers->lock()->slots[2 * CHANNEL] = {0.2f, 0.45f, 0.7f};
            auto set = state.patterns->lock();
            ChannelPattern& cp = set->patterns[0].channels[CHANNEL];
            for (std::size_t i = 0; i < 16; ++i) cp.steps[i].slice_index = std::uint8_t(i % 5);
        });
        instrument.lane(LaneMode::Slice);
        stage.frames(2);
        stage.picture(std::string("pattern-lane-slice") + view.suffix);
    }
}

GALLERY_SCENE(pattern_step_popups) {
    for (const View& view : VIEWS) {
        PatternInstrument instrument;
        auto window = open_pattern_editor(stage, instrument, view);
        const std::string suffix = view.suffix;
        // A right-click on the trigger square of step 5 (1:2) opens its chooser.
        if (const auto square = trigger_square(stage, 5)) {
            stage.click(square->x, square->y, 1);
            stage.frames(2);
            stage.picture("pattern-trig-condition-popup" + suffix);
        }
        // Shift with a click opens the locks; the stage has no Shift, so the
        // popup is opened the way that click does.
        open_popup(instrument.memory(), gui_id(gui_id("plock_popup", std::size_t(4)), CHANNEL));
        stage.frames(3);
        stage.picture("pattern-plock-popup" + suffix);
        // The last step's, at the window's right edge.
        open_popup(instrument.memory(), gui_id(gui_id("plock_popup", std::size_t(15)), CHANNEL));
        stage.frames(3);
        stage.picture("pattern-plock-popup-last-step" + suffix);
    }
}

GALLERY_SCENE(pattern_toolbar_menus) {
    for (const View& view : VIEWS) {
        PatternInstrument instrument;
        auto window = open_pattern_editor(stage, instrument, view);
        const std::string suffix = view.suffix;
        open_popup(instrument.memory(), gui_id("pat_copy_popup", std::uint64_t(2)));
        stage.frames(3);
        stage.picture("pattern-copy-popup" + suffix);
        close_popup(instrument.memory());

        if (stage.click("##rate")) {
            stage.frames(2);
            stage.picture("pattern-rate-menu" + suffix);
            stage.click(5.f, 5.f);
        }

        instrument.lane(LaneMode::Vol);
        stage.frames(2);
        if (stage.click("\xF0\x9F\x93\xA5 Insert")) {  // 📥
            stage.frames(2);
            const std::pair<const char*, const char*> menus[] = {{"Standard", "standard"},
                                                                 {"Steps / Mask", "steps-mask"}};
            for (const auto& [menu, name] : menus) {
                const std::optional<WidgetRecord> item = stage.find(menu);
                if (!item) continue;
                stage.move(item->centre().x, item->centre().y);
                stage.frames(3);
                stage.picture(std::string("pattern-shape-menu-") + name + suffix);
            }
            stage.click(5.f, 5.f);
        }

        if (stage.click("+ Add")) {
            stage.frames(2);
            stage.picture("pattern-add-lane-menu" + suffix);
            stage.click(5.f, 5.f);
        }
        if (stage.click("##custom_lanes")) {
            stage.frames(2);
            stage.picture("pattern-custom-lane-list" + suffix);
        }
    }
}

// The toolbar's Rate box at the window's opening size and 100 %: "1/16"
// whole beside the box's arrow.
GALLERY_SCENE(pattern_rate_box) {
    PatternInstrument instrument;
    instrument.varek_editor().with_state([](EditorState& state) {
        *state.ui_scale->lock() = 1.0f;
        state.auto_scale_off->store(true);
    });
    StageWindow window = stage.open(*instrument.editor);
    write_frame_selection(instrument.memory(), {CHANNEL, false});
    stage.frames(2);
    stage.picture("pattern-rate-box");
}

}  // namespace varek::gallery
