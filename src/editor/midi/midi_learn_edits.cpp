/*
 * Maps learn targets and controller numbers to row texts, and applies the learn window's edits to
 * the shared atomic target and the locked controller map.
 */
#include "editor/midi/midi_learn_edits.h"

#include "plugin/cc_target_names.h"

namespace varek {

std::string_view cc_target_name(std::uint8_t target) {
    // Targets count from 1, so index target - 1 is used below; 0 and anything past the count get
    // the placeholder.
    if (target < 1 || target > CC_TARGET_COUNT) return "---";
    return CC_TARGET_NAMES[target - 1];
}

std::string cc_number_text(std::uint8_t controller) {
    if (controller == NO_CONTROLLER) return "--";
    return "CC" + std::to_string(controller);
}

std::string learn_status_text(std::uint8_t target) {
    return "Move a CC to assign it to \"" + std::string(cc_target_name(target)) + "\"…";
}

void learn_button_click(const MidiCcLearn& learn, std::uint8_t row_target, std::uint8_t snapshot_target) {
    // Compares with the snapshot, not the live value, so a click on the row that was waiting this
    // frame stores 0, as cancel_learn does.
    learn.learn_target->store(row_target == snapshot_target ? 0 : row_target, std::memory_order_relaxed);
}

void cancel_learn(const MidiCcLearn& learn) {
    learn.learn_target->store(0, std::memory_order_relaxed);
}

void clear_cc_target(const MidiCcLearn& learn, std::uint8_t target) {
    if (target < 1 || target > CC_TARGET_COUNT) return;
    {
        auto map = learn.cc_map->lock();
        for (auto& entry : *map) {
            if (entry == target) entry = 0;
        }
    }
    (*learn.cc_values)[target - 1].store(NO_CC_VALUE, std::memory_order_relaxed);
}

}  // namespace varek
