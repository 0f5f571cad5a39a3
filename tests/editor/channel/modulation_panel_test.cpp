// The modulation column drawn headless: the tab kept per channel and layer,
// the LFO and envelope controls, the slot rows with "+ Add", "x" and the
// destination menu, and the pictures asking for frames only while their dot
// moves.

#include "editor/channel/modulation_panel.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::ParamSetterCall;

// Column width handed to modulation_panel in every frame this fixture draws, whether a plain frame
// or one that carries a click.
constexpr float COLUMN_WIDTH = 200.f;

// Drives modulation_panel through an EditorHarness for the pair picked by `channel` and `layer_b`.
// A test changes those fields and then calls frame(), so the next draw and every helper below aim
// at the new pair.
struct ModFixture {
    EditorHarness h;
    std::size_t channel = 0;
    bool layer_b = false;
    // Shared by every frame; body() points its layer at the current layer before each draw, so
    // after a switch it never refers to the layer of the previous pair.
    ModRingContext rings;

    ModFixture() {
        // Dropping the stored GUI memory means no per-pair tab survives from the harness's own
        // setup, so the first read of tab() sees the panel's default, LFO1.
        h.memory().clear();
        // The default kit routes a few slots; every test starts from none.
        for (std::size_t c = 0; c < 8; ++c) {
            // All eight channels, both layers and all four sources are cleared, not just channel
            // 0, because the tests move to channels 3 and 4. Destination index 0 is the free state
            // that "x" writes back, and amount 0 keeps a later "+ Add" from inheriting a routed
            // amount.
            for (VoiceLayerParams* layer :
                 {&h.state().params->channels[c].layer_a, &h.state().params->channels[c].layer_b}) {
                for (ModSlots* slots :
                     {&layer->lfo1.slots, &layer->lfo2.slots, &layer->me1.slots, &layer->me2.slots}) {
                    for (ModSlot& slot : *slots) {
                        slot.dest.set_index(0);
                        slot.amt.set_plain_value(0.f);
                    }
                }
            }
        }
        // Draws once so the first click or lookup finds recorded widgets.
        frame();
    }

    // Resolved from `channel` and `layer_b` at every call, so references taken after a switch
    // point at the new layer.
    VoiceLayerParams& layer() {
        ChannelParams& c = h.state().params->channels[channel];
        return layer_b ? c.layer_b : c.layer_a;
    }
    // The closure captures `this` and reads the fields when it runs, so one body serves plain
    // frames and click frames and follows later changes of channel or layer.
    std::function<void(EditorContext&)> body() {
        return [this](EditorContext& ui) {
            rings.layer = &layer();
            modulation_panel(
                ui, COLUMN_WIDTH,
                ModulationInputs{channel, layer_b, layer(), h.setter(), rings, *h.state().live_meters});
        };
    }
    void frame() { h.panel_frame(body()); }
    // The click is handled inside a drawn frame of this body; the first test shows the new page is
    // already drawn in that same frame.
    void click(std::string_view label) { h.gui().click(label, h.panel_body(body())); }
    // Looks only at widgets recorded by the last frame drawn, so hidden controls count as absent.
    bool shown(std::string_view label) { return h.gui().widgets().find(label) != nullptr; }
    const WidgetRecord& widget(std::string_view label) { return h.gui().widget(label); }
    // The tab lives in GUI memory under the channel and layer, which is why each pair keeps its
    // own.
    std::uint8_t tab() { return stored_mod_tab(h.memory(), channel, layer_b); }
    // Record order is draw order, so the list shows which slots have rows and in which order.
    std::vector<std::string> rows() {
        std::vector<std::string> found;
        for (const WidgetRecord& r : h.gui().widgets().records()) {
            if (r.kind == "mod_slot_row") found.push_back(r.label);
        }
        return found;
    }
    // Clicks the `nth` item labelled `item` in the open drop-down.
    void pick_item(std::string_view item, std::size_t nth = 0) {
        // Every item with that label is returned; an id listed under two headings yields two
        // entries, and `nth` picks between them.
        const auto items = h.gui().widgets().find_all(item);
        ASSERT_GT(items.size(), nth) << item;
        h.gui().click_at(items[nth]->centre(), h.panel_body(body()));
    }
};

// Worked trace: channel 3 layer B switches to Env2, channel 3 layer A still shows LFO1, and
// channel 4 layer B switches to LFO2. Going back to channel 3 layer B shows Env2 again. The wave
// ids end in source, channel and layer, e.g. "_1_3_1" for LFO 1, channel 3, layer B.
TEST(ModulationPanel, EachChannelAndLayerKeepsItsOwnTabAndAClickShowsThePageAtOnce) {
    ModFixture p;
    EXPECT_EQ(p.tab(), std::uint8_t(ModTab::Lfo1));
    EXPECT_TRUE(p.shown("##lfo_wave_1_0_0"));

    p.channel = 3;
    p.layer_b = true;
    p.frame();
    p.click("Env2##mod_tab");
    EXPECT_TRUE(p.shown("ME Atk"));  // in the very frame of the click
    EXPECT_FALSE(p.shown("##lfo_wave_1_3_1"));
    EXPECT_EQ(p.tab(), std::uint8_t(ModTab::Env2));

    p.layer_b = false;
    p.frame();
    EXPECT_TRUE(p.shown("##lfo_wave_1_3_0"));  // layer A of channel 3 kept LFO1
    p.channel = 4;
    p.layer_b = true;
    p.frame();
    EXPECT_TRUE(p.shown("##lfo_wave_1_4_1"));
    p.click("LFO2##mod_tab");
    EXPECT_TRUE(p.shown("##lfo_wave_2_4_1"));
    p.channel = 3;
    p.frame();
    EXPECT_EQ(p.tab(), std::uint8_t(ModTab::Env2));
    EXPECT_TRUE(p.shown("Env 2"));
}

// Three polarity clicks cycle Bi, Uni+, Uni- and back to index 0. The sync click writes its
// parameter at once, while the rate-to-division swap of the controls waits for the next frame.
TEST(ModulationPanel, PolarityCyclesAndSyncSwapsRateForDivisionFromTheNextFrame) {
    ModFixture p;
    LfoParams& lfo = p.layer().lfo1;
    for (const char* expected : {"Uni+", "Uni-", "Bi"}) {
        // The button's label is the polarity it shows.
        std::string current;
        for (const WidgetRecord& r : p.h.gui().widgets().records()) {
            // The visible part of the label changes on every click, so the button is found by its
            // id suffix.
            if (r.label.ends_with("##lfo_polarity1")) current = r.label;
        }
        ASSERT_FALSE(current.empty());
        p.click(current);
        // The label is checked on a fresh frame because the click frame drew the old label.
        p.frame();
        EXPECT_EQ(p.widget(std::string(expected) + "##lfo_polarity1").text, expected);
    }
    EXPECT_EQ(lfo.polarity.index(), 0);

    ASSERT_FALSE(lfo.sync_enabled.value());
    EXPECT_TRUE(p.shown("LFO Rate"));
    // Cleared so only the sync click's write is counted.
    p.h.setter().clear();
    p.click("~Hz##lfo_sync1");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(p.h.setter().calls[0].param, &lfo.sync_enabled);
    EXPECT_TRUE(lfo.sync_enabled.value());
    // The frame of the click still shows the rate knob ...
    EXPECT_TRUE(p.shown("LFO Rate"));
    EXPECT_FALSE(p.shown("##lfo1_div"));
    // ... the next one the division.
    p.frame();
    EXPECT_FALSE(p.shown("LFO Rate"));
    // A newly shown division starts at "1/4", the value left on the parameter by the layer's
    // setup.
    EXPECT_EQ(p.widget("##lfo1_div").text, "1/4");
    EXPECT_TRUE(p.shown("Sync##lfo_sync1"));

    p.click("##lfo1_div");
    // The drop-down opened by the click is drawn and recorded only on this frame, so pick_item can
    // find its items.
    p.frame();
    p.pick_item("1/8T");
    EXPECT_EQ(lfo.sync_div.index(), 2);
    p.frame();
    EXPECT_EQ(p.widget("##lfo1_div").text, "1/8T");
}

// A pick or click that repeats the current choice writes nothing. A new choice writes exactly one
// plain Set, not a begun and ended gesture.
TEST(ModulationPanel, WaveCurveAndRetriggerWriteOnePlainSet) {
    ModFixture p;
    LfoParams& lfo = p.layer().lfo1;
    p.h.setter().clear();
    p.click("##lfo_wave_1_0_0");
    p.frame();
    p.pick_item("Sine");  // the wave it has: nothing written
    EXPECT_TRUE(p.h.setter().calls.empty());
    p.click("##lfo_wave_1_0_0");
    p.frame();
    p.pick_item("Square");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(p.h.setter().calls[0].kind, ParamSetterCall::Kind::Set);
    EXPECT_EQ(lfo.wave.index(), 3);

    p.h.setter().clear();
    // Retrigger starts on, so one click turns it off with one write.
    p.click("R##lfo_retrig1");
    EXPECT_FALSE(lfo.retrig.value());
    EXPECT_EQ(p.h.setter().calls.size(), 1u);

    p.click("Env1##mod_tab");
    ModEnvParams& env = p.layer().me1;
    p.h.setter().clear();
    p.click("Exp##env_curve1");  // the curve it has
    EXPECT_TRUE(p.h.setter().calls.empty());
    p.click("Log##env_curve1");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(env.curve.index(), 2);
    p.click("R##env_retrig1");
    EXPECT_FALSE(env.retrig.value());
    EXPECT_TRUE(p.shown("ME Atk") && p.shown("ME Dcy") && p.shown("ME Sus") && p.shown("ME Rel"));
}

TEST(ModulationSlots, RowsFollowTheSlotsInUseInSlotOrder) {
    ModFixture p;
    ModSlots& slots = p.layer().lfo1.slots;
    // Slot 5 is routed before slot 0, yet the rows come out in slot order, not routing order;
    // index 10 shows as "Pitch".
    slots[5].dest.set_index(29);  // FilterRes
    slots[0].dest.set_index(10);
    p.frame();
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"lfo1_s0", "lfo1_s5"}));
    EXPECT_EQ(p.widget("##dest_lfo1_s0").text, "Pitch");
    EXPECT_EQ(p.widget("##dest_lfo1_s5").text, "FilterRes");

    // A destination no group offers still shows by its name.
    p.layer().me2.slots[3].dest.set_index(65);
    p.click("Env2##mod_tab");
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"env2_s3"}));
    EXPECT_EQ(p.widget("##dest_env2_s3").text, "ClusterSpread");
    const WidgetRecord& box = p.widget("##dest_env2_s3");
    // The combo is widened to fit the longest name, not clipped to the column.
    EXPECT_GE(box.max.x - box.min.x, p.h.gui().combo_width_showing("ClusterSpread"))
        << "the name shows whole";
    p.click("##dest_env2_s3");
    p.frame();
    // Picking from the drop-down writes index 108 for "Morph".
    p.pick_item("Morph");
    EXPECT_EQ(p.layer().me2.slots[3].dest.index(), 108);
}

TEST(ModulationSlots, AddFillsTheLowestFreeSlotWithPitchAndKeepsItsAmount) {
    ModFixture p;
    ModSlots& slots = p.layer().lfo1.slots;
    // All slots but 9 are routed, leaving 14 rows in a column of 15. Slot 9 keeps amount 35, which
    // "+ Add" leaves alone while setting destination 10, Pitch.
    for (std::size_t i = 0; i < MOD_SLOTS; ++i) {
        if (i != 9) slots[i].dest.set_index(28);
    }
    slots[9].amt.set_plain_value(35.f);
    p.frame();
    EXPECT_EQ(p.rows().size(), 14u);
    p.h.setter().clear();
    p.click("+ Add");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(p.h.setter().calls[0].param, &slots[9].dest);
    EXPECT_EQ(slots[9].dest.index(), 10);
    EXPECT_FLOAT_EQ(slots[9].amt.value(), 35.f);
    p.frame();
    EXPECT_EQ(p.rows().size(), 15u);
    // With all 15 slots in use, the panel offers no "+ Add".
    EXPECT_FALSE(p.shown("+ Add"));

    // "x" frees the slot and leaves its amount for the next "+ Add".
    p.h.setter().clear();
    // "x" writes only the destination back to 0, one call, so the amount stays for the next add.
    p.click("x##lfo1_s9");
    ASSERT_EQ(p.h.setter().calls.size(), 1u);
    EXPECT_EQ(slots[9].dest.index(), 0);
    p.frame();
    EXPECT_EQ(p.rows().size(), 14u);
    p.click("+ Add");
    EXPECT_EQ(slots[9].dest.index(), 10);
    EXPECT_FLOAT_EQ(slots[9].amt.value(), 35.f);
}

// MetalTune, id 22, is listed under two headings. Picking the second entry writes 22, and on
// reopening the drop-down both entries show "on" while the others show "off".
TEST(ModulationSlots, AnIdUnderTwoHeadingsShowsSelectedUnderBoth) {
    ModFixture p;
    p.layer().lfo2.slots[0].dest.set_index(10);
    p.click("LFO2##mod_tab");
    p.click("##dest_lfo2_s0");
    p.frame();
    // "Noise / Metal" lists MetalTune first, "Noise 1" second.
    p.pick_item("MetalTune", 1);
    EXPECT_EQ(p.layer().lfo2.slots[0].dest.index(), 22);
    p.frame();
    p.click("##dest_lfo2_s0");
    p.frame();
    const auto items = p.h.gui().widgets().find_all("MetalTune");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text, "on");
    EXPECT_EQ(items[1]->text, "on");
    EXPECT_EQ(p.widget("None").text, "off");
    EXPECT_EQ(p.widget("Pitch").text, "off");
}

// Uses the whole editor rather than the fixture, so the add goes through the editor's undo
// history. Ctrl+Z restores destination 0 in one step and Ctrl+Y brings 10 back.
TEST(ModulationSlots, AnAddInTheWholeEditorIsOneUndoStep) {
    EditorHarness h;
    ModSlots& slots = h.state().params->channels[0].layer_a.lfo1.slots;
    for (ModSlot& slot : slots) slot.dest.set_index(0);
    h.frame(2);
    h.click("+ Add##lfo1");
    EXPECT_EQ(slots[0].dest.index(), 10);
    h.frame();
    h.key_press('Z', {.ctrl = true});
    h.frame();
    EXPECT_EQ(slots[0].dest.index(), 0);
    h.key_press('Y', {.ctrl = true});
    h.frame();
    EXPECT_EQ(slots[0].dest.index(), 10);
}

TEST(ModulationPictures, AskForFramesOnlyWhileTheDotMoves) {
    ModFixture p;
    ChannelMeters& meters = *p.h.state().live_meters;
    meters.lfo1[0].store(0.25f);
    // Counts the shell's repaint requests made during the given number of frames.
    auto repaints_over = [&](int frames) {
        const int before = p.h.shell().repaint_requests;
        for (int i = 0; i < frames; ++i) p.frame();
        return p.h.shell().repaint_requests - before;
    };
    // The phase was stored after the fixture's first frame, so the dot has moved.
    EXPECT_GT(repaints_over(1), 0);  // the phase moved since the last frame
    (void)repaints_over(30);         // half a second without a change
    // After a still stretch, frames without a new meter value ask for no repaint.
    EXPECT_EQ(repaints_over(5), 0);
    meters.lfo1[0].store(0.5f);
    EXPECT_GT(repaints_over(1), 0);

    p.click("Env1##mod_tab");
    (void)repaints_over(30);
    EXPECT_EQ(repaints_over(3), 0);
    // A new packed envelope meter value counts as movement for the Env1 picture, as a new phase
    // does for the LFO picture.
    meters.mod_env1[0].store(pack_mod_env(0.5f, 1));
    EXPECT_GT(repaints_over(1), 0);
}

}  // namespace
}  // namespace varek
