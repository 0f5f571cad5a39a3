/*
 * Describes note expressions to the host from entries of VST3_NOTE_EXPRESSIONS, and finds an entry
 * by its type id.
 */
#include "framework/vst3/vst3_note_expressions.h"

#include "framework/vst3/vst3_text.h"

namespace varek {

void fill_vst3_note_expression_info(const Vst3NoteExpression& expression,
                                    v3_note_expression_type_info& info) {
    info = {};
    info.type_id = expression.type_id;
    copy_vst3_text(expression.title, info.title, VST3_STRING128_UNITS);
    copy_vst3_text(expression.short_title, info.short_title, VST3_STRING128_UNITS);
    copy_vst3_text("", info.units, VST3_STRING128_UNITS);
    info.unit_id = -1;
    // Every expression is described as continuous from 0 to 1, with only its default taken from
    // the entry.
    info.value_desc = {expression.default_value, 0.0, 1.0, 0};
    info.associated_parameter_id = VST3_NO_PARAM_ID;
    info.flags = expression.flags;
}

const Vst3NoteExpression* find_vst3_note_expression(v3_note_expression_type_id type_id) {
    // Linear search in which the first match wins; returns null when no entry has this id.
    for (const auto& expression : VST3_NOTE_EXPRESSIONS) {
        if (expression.type_id == type_id) return &expression;
    }
    return nullptr;
}

}  // namespace varek
