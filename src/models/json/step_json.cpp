/*
 * Converts a step and its trig condition to and from JSON. Writing always emits all 29 members in
 * a fixed order, and non-finite required numbers are replaced with values drawn from a default
 * step. Reading accepts an object, whose members are found by name and whose unknown keys are
 * skipped, or an array read by position. Both forms dispatch through read_member using StepMember
 * indices, which equal positions in STEP_MEMBERS. read_step fills a local step and assigns it to
 * out only on success.
 */
#include "models/json/step_json.h"

namespace varek {

namespace {

// A position in this table is the member index used by MemberSet, by read_member and by the array
// form, so its order must match StepMember and RND_FLAGS.
constexpr std::array<std::string_view, 29> STEP_MEMBERS = {"trigger",
                                                           "accent",
                                                           "probability",
                                                           "reverse",
                                                           "volume",
                                                           "pan",
                                                           "pitch_offset",
                                                           "micro_offset",
                                                           "ratchet_count",
                                                           "gate",
                                                           "mutation",
                                                           "morph",
                                                           "trig_condition",
                                                           "slice_index",
                                                           "sample_start_override",
                                                           "sample_end_override",
                                                           "rnd_trigger",
                                                           "rnd_accent",
                                                           "rnd_probability",
                                                           "rnd_reverse",
                                                           "rnd_volume",
                                                           "rnd_pan",
                                                           "rnd_pitch",
                                                           "rnd_micro",
                                                           "rnd_ratchet",
                                                           "rnd_gate",
                                                           "rnd_mutation",
                                                           "rnd_slice",
                                                           "rnd_morph"};

// Indices 0 to 15 name the fixed members. FIRST_RND_FLAG is 16, and the flags rnd_trigger through
// rnd_morph take 16 to 28 as offsets into RND_FLAGS.
enum StepMember : int {
    TRIGGER,
    ACCENT,
    PROBABILITY,
    REVERSE,
    VOLUME,
    PAN,
    PITCH_OFFSET,
    MICRO_OFFSET,
    RATCHET_COUNT,
    GATE,
    MUTATION,
    MORPH,
    TRIG_CONDITION,
    SLICE_INDEX,
    SAMPLE_START_OVERRIDE,
    SAMPLE_END_OVERRIDE,
    FIRST_RND_FLAG,
};

// Holds the 13 flags in STEP_MEMBERS order, e.g. member 18, rnd_probability, maps to entry 18 - 16
// = 2.
constexpr bool Step::*RND_FLAGS[13] = {
    &Step::rnd_trigger,  &Step::rnd_accent, &Step::rnd_probability, &Step::rnd_reverse, &Step::rnd_volume,
    &Step::rnd_pan,      &Step::rnd_pitch,  &Step::rnd_micro,       &Step::rnd_ratchet, &Step::rnd_gate,
    &Step::rnd_mutation, &Step::rnd_slice,  &Step::rnd_morph};

// Members that the object form requires, in declared order (gate is optional there).
constexpr int REQUIRED_IN_OBJECT[] = {TRIGGER, ACCENT,       PROBABILITY,  REVERSE,       VOLUME,
                                      PAN,     PITCH_OFFSET, MICRO_OFFSET, RATCHET_COUNT, MUTATION};
// The array form requires every element up to mutation, gate included.
constexpr int REQUIRED_IN_ARRAY = MUTATION + 1;

// Supplies the fallback values that write_step passes for required numbers that are not finite.
constexpr Step DEFAULT_STEP{};
constexpr std::string_view STEP_ARRAY_EXPECTED = "struct Step with 29 elements";

// Reads the member with the given index into s; every index at or above FIRST_RND_FLAG is one of
// the flags.
bool read_member(JsonReader& r, Step& s, int member) {
    switch (member) {
        case TRIGGER:
            return r.read_bool(s.trigger);
        case ACCENT:
            return r.read_bool(s.accent);
        case PROBABILITY:
            return r.read_f32(s.probability);
        case REVERSE:
            return r.read_bool(s.reverse);
        case VOLUME:
            return r.read_f32(s.volume);
        case PAN:
            return r.read_f32(s.pan);
        case PITCH_OFFSET:
            return r.read_f32(s.pitch_offset);
        case MICRO_OFFSET:
            return r.read_f32(s.micro_offset);
        case RATCHET_COUNT:
            return r.read_u8(s.ratchet_count);
        case GATE:
            return r.read_optional_f32(s.gate);
        case MUTATION:
            return r.read_f32(s.mutation);
        case MORPH:
            return r.read_optional_f32(s.morph);
        case TRIG_CONDITION:
            return read_trig_condition(r, s.trig_condition);
        case SLICE_INDEX:
            return r.read_u8(s.slice_index);
        case SAMPLE_START_OVERRIDE:
            return r.read_optional_f32(s.sample_start_override);
        case SAMPLE_END_OVERRIDE:
            return r.read_optional_f32(s.sample_end_override);
        default:
            // Indices 16 to 28 land here, e.g. 17 gives entry 1, rnd_accent.
            return r.read_bool(s.*RND_FLAGS[member - FIRST_RND_FLAG]);
    }
}

bool read_step_object(JsonReader& r, JsonMap& map, Step& s) {
    MemberSet members(STEP_MEMBERS);
    for (;;) {
        std::string_view key;
        bool has = false;
        // This overload also yields the key text, so the key can be matched by name.
        if (!map.next_key(key, has)) return false;
        if (!has) break;
        const int member = members.find(key);
        // An unknown key is skipped along with its value rather than failing the step.
        if (member < 0) {
            if (!map.skip_value()) return false;
            continue;
        }
        // take marks the member as seen for the require checks below, and the colon must follow
        // the key before the value is read.
        if (!members.take(r, member) || !map.colon() || !read_member(r, s, member)) return false;
    }
    // Members missing from the object keep the values they already had in s.
    for (const int member : REQUIRED_IN_OBJECT) {
        if (!members.require(r, member)) return false;
    }
    return true;
}

bool read_step_array(JsonReader& r, JsonSeq& seq, Step& s) {
    for (int member = 0; member < int(STEP_MEMBERS.size()); ++member) {
        bool has = false;
        if (!seq.next(has)) return false;
        // An array that ends before index 11 fails, e.g. ten elements fail at index 10 (mutation).
        // An array that ends at index 11 or later succeeds, and the remaining members keep their
        // values in s.
        if (!has)
            return member < REQUIRED_IN_ARRAY
                       ? r.fail_invalid_length(std::size_t(member), STEP_ARRAY_EXPECTED)
                       : true;
        if (!read_member(r, s, member)) return false;
    }
    return true;
}

// Reads the [a, b] payload of a ratio kind; the expected texts name the variant, so an error
// message says which of the two was being read.
bool read_ratio_fields(JsonReader& r, TrigCondition& out, TrigConditionKind kind) {
    const bool ratio = kind == TrigConditionKind::Ratio;
    const std::string_view expected =
        ratio ? "tuple variant TrigCondition::Ratio" : "tuple variant TrigCondition::NotRatio";
    const std::string_view expected_length = ratio ? "tuple variant TrigCondition::Ratio with 2 elements"
                                                   : "tuple variant TrigCondition::NotRatio with 2 elements";
    return r.read_seq(expected, [&](JsonSeq& seq) {
        // Both bytes are collected before out is assigned, so a failure partway leaves out
        // unchanged.
        std::uint8_t fields[2] = {0, 0};
        for (std::size_t i = 0; i < 2; ++i) {
            bool has = false;
            if (!seq.next(has)) return false;
            if (!has) return r.fail_invalid_length(i, expected_length);
            if (!r.read_u8(fields[i])) return false;
        }
        out = {kind, fields[0], fields[1]};
        return true;
    });
}

}  // namespace

// Unit kinds are written as bare strings and the two ratio kinds as one-member objects keyed by
// name. TRIG_CONDITION_NAMES is indexed by the kind's value, which read_trig_condition also relies
// on when it casts a name index back to a kind.
void write_trig_condition(JsonWriter& w, const TrigCondition& c) {
    switch (c.kind) {
        case TrigConditionKind::Ratio:
        case TrigConditionKind::NotRatio:
            w.begin_object();
            w.key(TRIG_CONDITION_NAMES[std::size_t(c.kind)]);
            w.begin_array();
            w.write_u64(c.a);
            w.write_u64(c.b);
            w.end_array();
            w.end_object();
            return;
        case TrigConditionKind::None:
        case TrigConditionKind::First:
        case TrigConditionKind::NotFirst:
            w.write_string(TRIG_CONDITION_NAMES[std::size_t(c.kind)]);
            return;
    }
}

void write_step(JsonWriter& w, const Step& s) {
    const Step& d = DEFAULT_STEP;
    w.begin_object();
    w.member_bool("trigger", s.trigger);
    w.member_bool("accent", s.accent);
    // member_required_f32 uses d's value as the NaN fallback, so readers that refuse null can
    // still load the step.
    w.member_required_f32("probability", s.probability, d.probability);
    w.member_bool("reverse", s.reverse);
    w.member_required_f32("volume", s.volume, d.volume);
    w.member_required_f32("pan", s.pan, d.pan);
    w.member_required_f32("pitch_offset", s.pitch_offset, d.pitch_offset);
    w.member_required_f32("micro_offset", s.micro_offset, d.micro_offset);
    w.member_u64("ratchet_count", s.ratchet_count);
    w.member_optional_f32("gate", s.gate);
    w.member_required_f32("mutation", s.mutation, d.mutation);
    w.member_optional_f32("morph", s.morph);
    // trig_condition has no member helper, so the key is written first and write_trig_condition
    // writes the value.
    w.key("trig_condition");
    write_trig_condition(w, s.trig_condition);
    w.member_u64("slice_index", s.slice_index);
    w.member_optional_f32("sample_start_override", s.sample_start_override);
    w.member_optional_f32("sample_end_override", s.sample_end_override);
    // The flags are written in STEP_MEMBERS order, as every other member is.
    w.member_bool("rnd_trigger", s.rnd_trigger);
    w.member_bool("rnd_accent", s.rnd_accent);
    w.member_bool("rnd_probability", s.rnd_probability);
    w.member_bool("rnd_reverse", s.rnd_reverse);
    w.member_bool("rnd_volume", s.rnd_volume);
    w.member_bool("rnd_pan", s.rnd_pan);
    w.member_bool("rnd_pitch", s.rnd_pitch);
    w.member_bool("rnd_micro", s.rnd_micro);
    w.member_bool("rnd_ratchet", s.rnd_ratchet);
    w.member_bool("rnd_gate", s.rnd_gate);
    w.member_bool("rnd_mutation", s.rnd_mutation);
    w.member_bool("rnd_slice", s.rnd_slice);
    w.member_bool("rnd_morph", s.rnd_morph);
    w.end_object();
}

bool read_step(JsonReader& r, Step& out) {
    Step s;
    const bool ok = r.read_struct(
        "struct Step", [&](JsonMap& map) { return read_step_object(r, map, s); },
        [&](JsonSeq& seq) { return read_step_array(r, seq, s); });
    // A failed read leaves out unchanged.
    if (ok) out = s;
    return ok;
}

bool read_steps(JsonReader& r, std::vector<Step>& out) {
    return read_list(r, out, read_step);
}

bool read_trig_condition_name(JsonReader& r, std::size_t& index) {
    // Yields only the name's index and reads no payload.
    return r.read_variant_name(TRIG_CONDITION_NAMES, index);
}

bool read_trig_condition(JsonReader& r, TrigCondition& out) {
    // The first callback handles a bare name and the second handles the name of a one-member
    // object; both receive the name's index in TRIG_CONDITION_NAMES.
    return r.read_enum(
        TRIG_CONDITION_NAMES,
        [&](std::size_t index) {
            const auto kind = TrigConditionKind(index);
            if (kind == TrigConditionKind::Ratio || kind == TrigConditionKind::NotRatio) {
                // A bare "ratio" or "not_ratio" lacks its two numbers, so it is refused as a unit
                // variant where a tuple variant was expected.
                return r.fail_invalid_type(FOUND_UNIT_VARIANT, "tuple variant");
            }
            out = {kind, 0, 0};
            return true;
        },
        [&](std::size_t index) {
            const auto kind = TrigConditionKind(index);
            if (kind == TrigConditionKind::Ratio || kind == TrigConditionKind::NotRatio) {
                return read_ratio_fields(r, out, kind);
            }
            out = {kind, 0, 0};
            // The object form of a unit kind must still carry a unit value, which read_unit
            // checks.
            return r.read_unit();
        });
}

}  // namespace varek
