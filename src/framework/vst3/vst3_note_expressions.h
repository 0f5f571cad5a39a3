#pragma once
// The note expressions the instance lists on its note input bus: the six
// predefined types of the interface (volume, pan, tuning, vibrato,
// expression, brightness), each normalised 0..1. Hosts show them in their
// note-expression editors; expression events that arrive are not played.

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/vst3/vst3_abi.h"

namespace varek {

struct Vst3NoteExpression {
    v3_note_expression_type_id type_id;
    std::string_view title;
    std::string_view short_title;
    double default_value;
    std::int32_t flags;
};

inline constexpr std::array<Vst3NoteExpression, 6> VST3_NOTE_EXPRESSIONS = {{
    // Volume: 0.25 is unity gain in the interface's volume scale.
    {V3_NOTE_EXP_VOLUME, "Volume", "Vol", 0.25, 0},
    {V3_NOTE_EXP_PAN, "Pan", "Pan", 0.5, V3_NOTE_EXP_IS_BIPOLAR},
    {V3_NOTE_EXP_TUNING, "Tuning", "Tun", 0.5, V3_NOTE_EXP_IS_BIPOLAR},
    {V3_NOTE_EXP_VIBRATO, "Vibrato", "Vib", 0.0, 0},
    {V3_NOTE_EXP_EXPRESSION, "Expression", "Expr", 0.0, 0},
    {V3_NOTE_EXP_BRIGHTNESS, "Brightness", "Brt", 0.5, V3_NOTE_EXP_IS_BIPOLAR},
}};

// Main thread. The host's record of an expression.
void fill_vst3_note_expression_info(const Vst3NoteExpression& expression, v3_note_expression_type_info& info);

// Main thread. The expression of a type id, or null.
const Vst3NoteExpression* find_vst3_note_expression(v3_note_expression_type_id type_id);

}  // namespace varek
