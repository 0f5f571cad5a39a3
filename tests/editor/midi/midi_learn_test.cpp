// The MIDI row of the header and the "MIDI CC Learn" window, in the whole
// editor drawn headless, with a fake MIDI device in place of the ALSA
// sequencer (and the real, absent, sequencer where that is the point).

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>

#include "editor/editor_windows.h"
#include "editor/midi/midi_device_choice.h"
#include "editor/midi/midi_learn_edits.h"
#include "support/editor/editor_harness.h"
#include "support/fake_midi_devices.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::FakeMidiDevices;

struct Editor {
    FakeMidiDevices devices;
    EditorHarness h;

    explicit Editor(std::vector<std::string> ports = {"Pads", "Keys"}) {
        devices.ports = std::move(ports);
        h.state().midi_input->lock()->system = devices.system();
        h.frame();
    }
    ~Editor() { h.close(); }
    const MidiCcLearn& learn() { return h.state().midi_cc_learn; }
    std::uint8_t entry(int cc) { return (*learn().cc_map->lock())[std::size_t(cc)]; }
    std::uint32_t slot_bits(int target) { return (*learn().cc_values)[std::size_t(target - 1)].load(); }
    const WidgetRecord* find(std::string_view label) { return h.gui().widgets().find(label); }
    std::string shown_device() { return h.widget("##midi_device").text; }
    void open_learn_window() {
        h.memory().set(gui_id(MIDI_CC_WINDOW_OPEN), true);
        h.frame(2);
    }
    // The text shown in row t's controller cell: the label after its name.
    std::string row_controller(int target) {
        const auto& records = h.gui().widgets().records();
        for (std::size_t i = 0; i + 1 < records.size(); ++i)
            if (records[i].kind == "label" && records[i].text == cc_target_name(std::uint8_t(target)))
                return records[i + 1].text;
        ADD_FAILURE() << "no row for target " << target;
        return {};
    }
};

TEST(MidiDeviceChoice, ShownNamesKeepWholeCharacters) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"", "none"},
        {"Launchkey 25:0", "Launchkey 25:0"},             // 14 bytes: whole
        {"Launchkey Mini MK3 1", "Launchkey Min…"},       // 20 bytes: 13 and "…"
        {"Arturia Keyst\xC3\xA9p 37", "Arturia Keyst…"},  // "é" starts at byte 14
        {"Arturia Keys\xC3\xA9p 37", "Arturia Keys…"},    // byte 13 inside "é"
        {"Pads \xE2\x99\xAA\xE2\x99\xAA\xE2\x99\xAA x", "Pads \xE2\x99\xAA\xE2\x99\xAA…"},  // "♪" × 3
    };
    for (const Case& c : cases) EXPECT_EQ(shown_device_name(c.name), c.shown) << c.name;
}

TEST(MidiDeviceSelector, ChoosingADeviceConnectsItAndAFailureShowsTheWarning) {
    Editor e;
    EXPECT_EQ(e.shown_device(), "none");
    EXPECT_EQ(e.find("⚠"), nullptr);

    e.h.click("##midi_device");
    ASSERT_NE(e.find("-- none --"), nullptr);
    EXPECT_EQ(e.find("-- none --")->kind, "combo_item");
    EXPECT_NE(e.find("Keys"), nullptr);
    e.h.click("Pads");
    EXPECT_EQ(e.devices.last_opened, "Pads");
    EXPECT_EQ(e.h.plugin().midi_connection->lock()->device_name, "Pads");
    e.h.frame();
    EXPECT_EQ(e.shown_device(), "Pads");

    // The menu keeps its list until refreshed: a port that went away fails.
    e.devices.ports = {"Keys"};
    e.h.click("##midi_device");
    e.h.click("Pads");
    e.h.frame();
    EXPECT_EQ(e.shown_device(), "none");
    EXPECT_EQ(e.devices.closes, 1);
    ASSERT_NE(e.find("⚠"), nullptr);
    EXPECT_EQ(e.h.plugin().midi_connection->lock()->error, "MIDI port 'Pads' not found");

    // Refresh reads the system again; "-- none --" clears the warning.
    e.h.click("⟳##midi_refresh");
    EXPECT_EQ(e.h.state().midi_port_names.lock()->names, std::vector<std::string>{"Keys"});
    e.h.click("##midi_device");
    EXPECT_EQ(e.find("Pads"), nullptr);
    e.h.click("-- none --");
    e.h.frame();
    EXPECT_EQ(e.find("⚠"), nullptr);
    EXPECT_FALSE(e.h.plugin().midi_connection->lock()->error);
}

// How many widgets of the last frame are of `kind` / carry `text`.
std::size_t count_kind(EditorHarness& h, std::string_view kind) {
    std::size_t count = 0;
    for (const WidgetRecord& record : h.gui().widgets().records()) count += record.kind == kind;
    return count;
}
std::size_t count_text(EditorHarness& h, std::string_view text) {
    std::size_t count = 0;
    for (const WidgetRecord& record : h.gui().widgets().records()) count += record.text == text;
    return count;
}

TEST(MidiDeviceChoice, PortsAreListedOnlyAsTheDropDownOpensWithAnEmptyList) {
    struct Case {
        bool opening;
        std::vector<std::string> kept;
        std::string unavailable;
        bool due;
    };
    const Case cases[] = {
        {true, {}, "", true},              // first opening, or nothing was there
        {true, {}, "no sequencer", true},  // the system may have come back
        {true, {"Pads"}, "", false},       // kept until refreshed
        {false, {}, "", false},            // the drop-down stays open
        {false, {}, "no sequencer", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(midi_ports_listing_due(c.opening, MidiPortNames{c.kept, c.unavailable}), c.due)
            << c.opening << " " << c.kept.size() << " " << c.unavailable;
    }
}

TEST(MidiDeviceSelector, TheDropDownListsThePortsOnceAsItOpensAndOnRefreshOnly) {
    for (const bool with_ports : {true, false}) {
        SCOPED_TRACE(with_ports ? "two ports" : "no ports");
        Editor e(with_ports ? std::vector<std::string>{"Pads", "Keys"} : std::vector<std::string>{});
        EXPECT_EQ(e.devices.lists, 0);
        e.h.click("##midi_device");
        e.h.frame(30);  // open all along
        ASSERT_NE(e.find("-- none --"), nullptr);
        EXPECT_EQ(e.devices.lists, 1);
        EXPECT_EQ(count_kind(e.h, "combo_item"), with_ports ? 3u : 1u);
        EXPECT_EQ(e.find(NO_MIDI_SYSTEM_TEXT), nullptr);  // a system without ports is still a system

        e.h.click("-- none --");  // closes it
        e.h.frame();
        EXPECT_EQ(e.find("-- none --"), nullptr);
        e.h.click("##midi_device");
        e.h.frame(5);
        // A kept list stays; an empty one is read again at the next opening.
        EXPECT_EQ(e.devices.lists, with_ports ? 1 : 2);
        e.h.click("-- none --");
        e.h.click("⟳##midi_refresh");
        e.h.frame(5);
        EXPECT_EQ(e.devices.lists, with_ports ? 2 : 3);
    }
}

TEST(MidiDeviceSelector, WithoutAMidiSystemTheDropDownSaysSoOnce) {
    Editor e(std::vector<std::string>{});
    e.devices.no_system = "the ALSA sequencer could not be opened: No such file or directory";
    e.h.click("##midi_device");
    e.h.frame(30);
    EXPECT_EQ(e.devices.lists, 1);
    EXPECT_EQ(count_kind(e.h, "combo_item"), 1u);
    EXPECT_EQ(count_text(e.h, NO_MIDI_SYSTEM_TEXT), 1u);
    EXPECT_EQ(e.h.state().midi_port_names.lock()->unavailable, *e.devices.no_system);

    // The system came back: the next opening finds its ports and says nothing more.
    e.devices.no_system.reset();
    e.devices.ports = {"Pads"};
    e.h.click("-- none --");
    e.h.click("##midi_device");
    e.h.frame();
    EXPECT_EQ(count_text(e.h, NO_MIDI_SYSTEM_TEXT), 0u);
    EXPECT_NE(e.find("Pads"), nullptr);
}

TEST(MidiDeviceSelector, WithoutASequencerTheListIsEmptyNothingBreaksAndNothingIsPrinted) {
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    EditorHarness h;  // the instance's own system: the ALSA sequencer
    h.frame();
    testing::internal::CaptureStderr();
    h.click("##midi_device");
    h.frame(30);
    const std::size_t items = count_kind(h, "combo_item");
    const std::size_t notices = count_text(h, NO_MIDI_SYSTEM_TEXT);
    h.click("-- none --");
    h.click("⟳##midi_refresh");
    h.frame();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(items, 1u);
    EXPECT_EQ(notices, 1u);
    EXPECT_TRUE(h.state().midi_port_names.lock()->names.empty());
    EXPECT_NE(h.state().midi_port_names.lock()->unavailable, "");
    EXPECT_EQ(h.widget("##midi_device").text, "none");
    h.close();
}

TEST(MidiLearnWindow, LearningFromADeviceBindsTheControllerAndTheRowShowsIt) {
    Editor e;
    e.h.click("CC##midi_learn");
    EXPECT_TRUE(e.h.memory().get(gui_id(MIDI_CC_WINDOW_OPEN), false));
    e.h.frame();
    ASSERT_NE(e.find("LEARN##learn1"), nullptr);
    EXPECT_NE(e.find("Click [LEARN] then move a MIDI CC knob/fader."), nullptr);

    // Controller 74 drove "Master Gain", controller 10 "Swing".
    {
        auto map = e.learn().cc_map->lock();
        (*map)[74] = 2;
        (*map)[10] = 1;
    }
    choose_midi_device(e.h.state(), "Pads");

    e.h.click("LEARN##learn1");
    EXPECT_EQ(e.learn().learn_target->load(), 1);
    e.h.frame();
    EXPECT_NE(e.find("● WAIT##learn1"), nullptr);
    EXPECT_NE(e.find("Move a CC to assign it to \"Swing\"…"), nullptr);

    // LEARN on another row moves the waiting there.
    e.h.click("LEARN##learn5");
    EXPECT_EQ(e.learn().learn_target->load(), 5);
    e.h.frame();
    EXPECT_EQ(e.find("● WAIT##learn1"), nullptr);
    EXPECT_NE(e.find("● WAIT##learn5"), nullptr);
    e.h.click("● WAIT##learn5");
    EXPECT_EQ(e.learn().learn_target->load(), 0);
    e.h.frame();
    e.h.click("LEARN##learn1");

    e.devices.send({0xB0, 74, 127});
    EXPECT_EQ(e.entry(74), 1);
    EXPECT_EQ(e.entry(10), 0) << "Swing keeps one controller";
    EXPECT_EQ(e.learn().learn_target->load(), 0);
    EXPECT_EQ(std::bit_cast<float>(e.slot_bits(1)), 1.f);
    e.h.frame();
    EXPECT_EQ(e.row_controller(1), "CC74");
    EXPECT_EQ(e.row_controller(2), "--") << "Master Gain lost controller 74";
    EXPECT_NE(e.find("Click [LEARN] then move a MIDI CC knob/fader."), nullptr);
    EXPECT_FALSE(e.learn().learned->load()) << "the open window clears it";

    // CLR only on rows with a controller; it empties the row and the slot.
    EXPECT_NE(e.find("CLR##clear1"), nullptr);
    EXPECT_EQ(e.find("CLR##clear2"), nullptr);
    e.h.click("CLR##clear1");
    EXPECT_EQ(e.entry(74), 0);
    EXPECT_EQ(e.slot_bits(1), NO_CC_VALUE);
    e.h.frame();
    EXPECT_EQ(e.row_controller(1), "--");
    EXPECT_EQ(e.find("CLR##clear1"), nullptr);
}

TEST(MidiLearnWindow, CancelLearnAndTheNamesOfTargets) {
    Editor e;
    e.learn().learn_target->store(34);
    e.open_learn_window();
    EXPECT_NE(e.find("Move a CC to assign it to \"Ch8 Filter Freq\"…"), nullptr);
    e.h.click("Cancel learn");
    EXPECT_EQ(e.learn().learn_target->load(), 0);

    EXPECT_EQ(cc_target_name(4), "Ch1 Volume");
    EXPECT_EQ(cc_target_name(35), "Ch8 Filter Res");
    EXPECT_EQ(cc_target_name(36), "---");
    EXPECT_EQ(cc_target_name(0), "---");
    EXPECT_EQ(learn_status_text(40), "Move a CC to assign it to \"---\"…");
    EXPECT_EQ(cc_number_text(0), "CC0");
    EXPECT_EQ(cc_number_text(NO_CONTROLLER), "--");
}

}  // namespace
}  // namespace varek
