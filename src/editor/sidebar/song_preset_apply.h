#pragma once
// A MicroTonic song preset (or a loose key/value song text) put into the
// running instrument: tempo, swing and master gain, the channels' layer-A
// sounds, the sample paths and the pattern slots it names. The samples are
// not decoded: the paths wait for the next state restore or song open.
//
// Threads: GUI thread.

#include <cstdint>
#include <span>

#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "models/pattern.h"
#include "patch/import/preset_import.h"

namespace varek {

// The master gain of a preset's master volume in decibels: 0 dB is our
// default gain 0.8; clamped to the parameter's 0..1.
float preset_master_gain(float master_volume_db);

// The ratchet count of an imported fill step: the fill rate (2 when absent),
// clamped to 2..8 and rounded (halves away from zero).
std::uint8_t preset_fill_ratchet(std::optional<float> fill_rate);

// The pattern slot of an imported pattern's letter: 'a'..'l' are slots
// 0..11, anything below 'a' counts as 'a'; none past 'l' (the fill pattern
// is never written by a preset).
std::optional<std::size_t> preset_pattern_slot(char letter);

// Writes one imported pattern into `pattern`: the step rate of every channel
// when the preset names one, and for each channel either the track's length
// and steps or, without a track, length 16 and cleared steps. Step fields
// the import does not carry (morph, conditions, slices, overrides, the
// randomise flags) keep their values.
void write_imported_pattern(Pattern& pattern, const ImportedPattern& imported,
                            const std::optional<std::string>& step_rate, std::uint8_t fill_ratchet);

// Tempo and swing always; the master gain when the preset has a volume;
// patches of channels 1..8 to layer A; the sample paths; the patterns,
// published to the engine. The preset's channel mutes set the mute
// switches of the channels they name. No dirty flag is raised: the song and
// the chain are not touched.
void apply_song_preset(EditorState& state, ParamSetter& setter, const PresetImport& preset);

}  // namespace varek
