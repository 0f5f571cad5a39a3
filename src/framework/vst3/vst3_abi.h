#pragma once
// The VST3 binary interface as this wrapper uses it: the interface tables and
// identifiers of the travesty declarations, plus what they lack, written from
// the published interface: the note-expression controller and its type
// record. Interface identifiers and result codes take the platform's layout
// (on Linux: plain byte order, kNoInterface -1, kInvalidArgument 2).

#include <cstdint>

#include "travesty/audio_processor.h"
#include "travesty/base.h"
#include "travesty/bstream.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/events.h"
#include "travesty/factory.h"
#include "travesty/unit.h"

#include "travesty/align_push.h"

// ---- note expressions ----

typedef uint32_t v3_note_expression_type_id;

// The predefined expression types.
enum {
    V3_NOTE_EXP_VOLUME = 0,
    V3_NOTE_EXP_PAN = 1,
    V3_NOTE_EXP_TUNING = 2,
    V3_NOTE_EXP_VIBRATO = 3,
    V3_NOTE_EXP_EXPRESSION = 4,
    V3_NOTE_EXP_BRIGHTNESS = 5,
};

enum {
    V3_NOTE_EXP_IS_BIPOLAR = 1 << 0,
    V3_NOTE_EXP_IS_ONE_SHOT = 1 << 1,
    V3_NOTE_EXP_IS_ABSOLUTE = 1 << 2,
    V3_NOTE_EXP_ASSOCIATED_PARAMETER_ID_VALID = 1 << 3,
};

struct v3_note_expression_value_description {
    double default_value;
    double minimum;
    double maximum;
    int32_t step_count;
};

struct v3_note_expression_type_info {
    v3_note_expression_type_id type_id;
    v3_str_128 title;
    v3_str_128 short_title;
    v3_str_128 units;
    int32_t unit_id;
    struct v3_note_expression_value_description value_desc;
    v3_param_id associated_parameter_id;
    int32_t flags;
};

struct v3_note_expression_controller {
    int32_t(V3_API* get_note_expression_count)(void* self, int32_t bus_idx, int16_t channel);
    v3_result(V3_API* get_note_expression_info)(void* self, int32_t bus_idx, int16_t channel,
                                                int32_t note_expression_idx,
                                                struct v3_note_expression_type_info* info);
    v3_result(V3_API* get_note_expression_string_by_value)(void* self, int32_t bus_idx, int16_t channel,
                                                           v3_note_expression_type_id id,
                                                           double value_normalised, v3_str_128 output);
    v3_result(V3_API* get_note_expression_value_by_string)(void* self, int32_t bus_idx, int16_t channel,
                                                           v3_note_expression_type_id id,
                                                           const int16_t* input, double* value_normalised);
};

static constexpr const v3_tuid v3_note_expression_controller_iid =
    V3_ID(0xB7F8F859, 0x41234872, 0x91169581, 0x4F3721A3);

struct v3_note_expression_controller_cpp : v3_funknown {
    v3_note_expression_controller expr;
};

#include "travesty/align_pop.h"

// ---- names used throughout the wrapper ----

namespace varek {

// The "no parameter" id of the interface.
inline constexpr v3_param_id VST3_NO_PARAM_ID = 0xFFFFFFFFu;
inline constexpr std::int32_t VST3_ROOT_UNIT_ID = 0;
inline constexpr std::int32_t VST3_NO_PARENT_UNIT_ID = -1;
inline constexpr std::int32_t VST3_NO_PROGRAM_LIST_ID = -1;

// Any thread. Interface identifiers compare byte for byte.
inline bool vst3_iid_equal(const std::uint8_t* a, const v3_tuid b) {
    return a != nullptr && v3_tuid_match(a, b);
}

}  // namespace varek
