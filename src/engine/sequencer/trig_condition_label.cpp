/*
 * Builds a step condition's display text from its kind; only the two ratio kinds use the
 * condition's a and b.
 */
#include "engine/sequencer/trig_condition_label.h"

namespace varek {

namespace {

// Writes the prefix, then a, a colon and b in decimal; with an empty prefix, 3 and 8 give "3:8".
std::string ratio_label(std::string_view prefix, const TrigCondition& condition) {
    std::string label(prefix);
    label += std::to_string(condition.a);
    label += ':';
    label += std::to_string(condition.b);
    return label;
}

}  // namespace

std::string trig_condition_label(const TrigCondition& condition) {
    switch (condition.kind) {
        case TrigConditionKind::None:
            return {};
        case TrigConditionKind::Ratio:
            return ratio_label("", condition);
        case TrigConditionKind::NotRatio:
            return ratio_label("!", condition);
        case TrigConditionKind::First:
            return "1st";
        case TrigConditionKind::NotFirst:
            return "!1st";
    }
    return {};
}

}  // namespace varek
