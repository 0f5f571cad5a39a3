#pragma once
// What the "MIDI CC Learn" window's buttons do to the shared learn state,
// and the texts of its rows, apart from the drawing.
//
// Threads: GUI thread for the edits (the controller map's lock is waited
// for: the audio and device threads only ever try it); texts on any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/midi/cc_by_target.h"
#include "plugin/midi_cc_learn.h"

namespace varek {

// Any thread. The name of target t (1..35), "---" for anything else.
std::string_view cc_target_name(std::uint8_t target);

// Any thread. The controller a row shows: "CC74", or "--" for none.
std::string cc_number_text(std::uint8_t controller);

// Any thread. The status line while target t waits for a controller:
// Move a CC to assign it to "Swing"…
std::string learn_status_text(std::uint8_t target);

// A row's learn button, given the target this frame's snapshot was
// learning: on the waiting row it cancels, on any other row it learns that
// row's target instead.
void learn_button_click(const MidiCcLearn& learn, std::uint8_t row_target, std::uint8_t snapshot_target);

// "Cancel learn".
void cancel_learn(const MidiCcLearn& learn);

// "CLR": no controller drives target t any more and its slot holds no value,
// so its destination follows the host parameter again.
void clear_cc_target(const MidiCcLearn& learn, std::uint8_t target);

}  // namespace varek
