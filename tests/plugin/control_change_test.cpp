/*
 * Tests MIDI controller learn and its effect on parameters. The editor stores a target number in
 * learn_target, and the next control change maps that controller to the target in cc_map. It also
 * writes the value into the target's slot in cc_values, clears learn_target and sets learned and
 * last_learned_cc. Later changes on a mapped controller only refill its slot. apply_cc_values then
 * overrides swing, gain, groove and the voice fields from every filled slot, and CC_TARGET_NAMES
 * labels the targets in the same order.
 */
#include "plugin/control_change.h"

#include <gtest/gtest.h>

#include <bit>
#include <thread>

#include "plugin/apply_cc_values.h"
#include "plugin/cc_target_names.h"
#include "voice_bank.h"

namespace varek {
namespace {

// Slots are indexed by target minus one, so target 1 is element 0. Each slot holds the bit pattern
// of a float, and NO_CC_VALUE marks an empty slot.
std::uint32_t slot_bits(const MidiCcLearn& learn, int target) {
    return (*learn.cc_values)[std::size_t(target - 1)].load();
}
float slot(const MidiCcLearn& learn, int target) {
    return std::bit_cast<float>(slot_bits(learn, target));
}
// The result is the target mapped to controller `cc`, where 0 means no mapping. The map is locked
// for the read.
std::uint8_t entry(const MidiCcLearn& learn, int cc) {
    return (*learn.cc_map->lock())[std::size_t(cc)];
}
// Raw bytes and their count are passed as a device would send them, so short or overlong messages
// can be tested.
void device(const MidiCcLearn& learn, std::initializer_list<std::uint8_t> bytes) {
    handle_midi_device_message(learn, std::data(bytes), bytes.size());
}

TEST(ControlChange, ALearnMapsTheControllerFillsTheSlotAndEnds) {
    auto learn = new_midi_cc_learn();
    learn.learn_target->store(2);  // "Master Gain"
    // Status 0xB0 is a control change on MIDI channel 1, here controller 7 at value 127, which
    // arrives in the slot as 1.0.
    device(learn, {0xB0, 0x07, 0x7F});
    EXPECT_EQ(entry(learn, 7), 2);
    EXPECT_EQ(slot(learn, 2), 1.f);
    EXPECT_EQ(learn.learn_target->load(), 0);
    EXPECT_TRUE(learn.learned->load());
    EXPECT_EQ(learn.last_learned_cc->load(), 7);

    // Mapped now: later values follow; a controller on MIDI channel 16 is the same.
    device(learn, {0xBF, 0x07, 0x00, 0x55});
    // Comparing bits tells a stored 0.0 apart from NO_CC_VALUE. The fourth byte of the message
    // above did not stop it from counting.
    EXPECT_EQ(slot_bits(learn, 2), std::bit_cast<std::uint32_t>(0.f));  // 0 fills the slot too
    device(learn, {0xB3, 0x08, 0x40});
    EXPECT_EQ(slot(learn, 2), 0.f);  // controller 8 maps to nothing
}

TEST(ControlChange, ATargetKeepsOneControllerAndAControllerOneTarget) {
    auto learn = new_midi_cc_learn();
    // Controller 10 to target 2, then target 2 learned again with controller 7.
    learn.learn_target->store(2);
    // This call takes the controller value already scaled to a float, bypassing byte parsing.
    handle_control_change(learn, 10, 0.5f);
    learn.learn_target->store(2);
    handle_control_change(learn, 7, 0.25f);
    // Relearning target 2 with controller 7 removed controller 10's mapping.
    EXPECT_EQ(entry(learn, 10), 0);
    EXPECT_EQ(entry(learn, 7), 2);

    // Controller 7 taken over by target 5: target 2 keeps its last value.
    learn.learn_target->store(5);
    handle_control_change(learn, 7, 0.75f);
    EXPECT_EQ(entry(learn, 7), 5);
    EXPECT_EQ(slot(learn, 5), 0.75f);
    EXPECT_EQ(slot(learn, 2), 0.25f);
    handle_control_change(learn, 7, 0.5f);
    EXPECT_EQ(slot(learn, 5), 0.5f);
    EXPECT_EQ(slot(learn, 2), 0.25f);
}

TEST(ControlChange, OtherMessagesChangeNothing) {
    auto learn = new_midi_cc_learn();
    learn.learn_target->store(3);
    // These three messages and the null buffer below are each rejected: too short, not a control
    // change, or no data.
    device(learn, {0xB0, 0x07});        // two bytes
    device(learn, {0x90, 0x24, 0x7F});  // note-on
    device(learn, {0xE0, 0x00, 0x40});  // pitch bend
    handle_midi_device_message(learn, nullptr, 3);
    EXPECT_EQ(learn.learn_target->load(), 3);
    EXPECT_FALSE(learn.learned->load());
    // There are 35 targets, numbered 1 to 35.
    for (int t = 1; t <= 35; ++t) EXPECT_EQ(slot_bits(learn, t), NO_CC_VALUE);
}

TEST(ControlChange, ABusyMapDropsAChangeAndLeavesALearnPending) {
    auto learn = new_midi_cc_learn();
    learn.learn_target->store(2);
    handle_control_change(learn, 7, 0.5f);
    learn.learn_target->store(4);
    {
        // With the map lock held here, the join below would hang if either call waited for the
        // lock.
        auto held = learn.cc_map->lock();  // the editor reads the map
        std::thread device_thread([&] {
            handle_control_change(learn, 7, 1.f);   // plain change: lost
            handle_control_change(learn, 20, 1.f);  // learn: stays pending
        });
        device_thread.join();
    }
    EXPECT_EQ(slot(learn, 2), 0.5f);
    EXPECT_EQ(learn.learn_target->load(), 4);
    EXPECT_EQ(slot_bits(learn, 4), NO_CC_VALUE);
    EXPECT_EQ(entry(learn, 20), 0);
    // The second learn never set this, so it is cleared now to show that the completion below sets
    // it.
    EXPECT_TRUE(learn.learned->load());  // from the first learn only
    learn.learned->store(false);

    // The next change after the editor lets go completes it.
    handle_control_change(learn, 20, 0.2f);
    EXPECT_EQ(entry(learn, 20), 4);
    EXPECT_EQ(slot(learn, 4), 0.2f);
    EXPECT_TRUE(learn.learned->load());
}

TEST(ApplyCcValues, FilledSlotsOverrideTheirDestinations) {
    auto learn = new_midi_cc_learn();
    test::VoiceBank bank;
    float swing = 10.f, gain = 0.8f, groove = 0.3f;
    // A fresh learn has every slot empty.
    apply_cc_values(learn, swing, gain, groove, bank.voices);
    EXPECT_EQ(swing, 10.f);  // nothing learned: nothing changes
    EXPECT_EQ(gain, 0.8f);
    EXPECT_EQ(groove, 0.3f);
    // A copy of voice 8 is kept so the final check can prove that only its learned fields changed.
    const VoiceParams untouched = bank.voices[7].params;

    auto fill = [&](int target, float v) {
        (*learn.cc_values)[std::size_t(target - 1)].store(std::bit_cast<std::uint32_t>(v));
    };
    fill(1, 0.5f);
    fill(2, 1.f);
    fill(3, 0.25f);
    fill(4, 0.f);            // Ch1 Volume
    fill(9, 1.f);            // Ch2 Osc Decay
    fill(13, 0.f);           // Ch3 Osc Decay: 0, below the parameter's range
    fill(6, 0.f);            // Ch1 Filter Freq
    fill(10, 1.f);           // Ch2 Filter Freq
    fill(14, 64.f / 127.f);  // Ch3 Filter Freq
    fill(35, 0.7f);          // Ch8 Filter Res
    fill(32, 1.f);           // Ch8 Volume
    apply_cc_values(learn, swing, gain, groove, bank.voices);

    // Slot 1 at 0.5 gives swing 50, while gain and groove take their slot values unchanged. Level
    // runs from -60 dB at 0 to +6 dB at 1, and decay from 0 to 500.
    EXPECT_FLOAT_EQ(swing, 50.f);
    EXPECT_FLOAT_EQ(gain, 1.f);
    EXPECT_FLOAT_EQ(groove, 0.25f);
    EXPECT_FLOAT_EQ(bank.voices[0].params.level, -60.f);
    EXPECT_FLOAT_EQ(bank.voices[7].params.level, 6.f);
    EXPECT_FLOAT_EQ(bank.voices[1].params.osc.decay, 500.f);
    EXPECT_FLOAT_EQ(bank.voices[2].params.osc.decay, 0.f);
    EXPECT_FLOAT_EQ(bank.voices[0].params.filter.cutoff, 20.f);
    EXPECT_FLOAT_EQ(bank.voices[1].params.filter.cutoff, 20000.f);
    // Cutoff runs logarithmically from 20 Hz to 20 kHz: 20 · 1000^(64/127) ≈ 649.89.
    EXPECT_NEAR(bank.voices[2].params.filter.cutoff, 649.89f, 0.01f);
    EXPECT_FLOAT_EQ(bank.voices[7].params.filter.res, 0.7f);
    // Only the learned fields moved.
    VoiceParams expected = untouched;
    expected.level = 6.f;
    expected.filter.res = 0.7f;
    EXPECT_EQ(bank.voices[7].params, expected);
}

// Names are indexed by target minus one. Channel c's Volume is target 4c at index 4c−1, so Ch1
// Volume is target 4 at index 3 and Ch8 Filter Res is target 35 at index 34.
TEST(CcTargetNames, NameEveryTargetInOrder) {
    EXPECT_EQ(CC_TARGET_NAMES[0], "Swing");
    EXPECT_EQ(CC_TARGET_NAMES[1], "Master Gain");
    EXPECT_EQ(CC_TARGET_NAMES[2], "Groove Amt");
    for (int channel = 1; channel <= 8; ++channel) {
        const auto prefix = "Ch" + std::to_string(channel) + " ";
        EXPECT_EQ(CC_TARGET_NAMES[std::size_t(4 * channel - 1)], prefix + "Volume");
        EXPECT_EQ(CC_TARGET_NAMES[std::size_t(4 * channel)], prefix + "Osc Decay");
        EXPECT_EQ(CC_TARGET_NAMES[std::size_t(4 * channel + 1)], prefix + "Filter Freq");
        EXPECT_EQ(CC_TARGET_NAMES[std::size_t(4 * channel + 2)], prefix + "Filter Res");
    }
}

}  // namespace
}  // namespace varek
