/*
 * Checks the label text for each trig condition kind: empty for none, "n:m" for a ratio with a
 * leading "!" when negated, and "1st" for first.
 */
#include <gtest/gtest.h>

#include "engine/sequencer/trig_condition_label.h"

namespace varek {
namespace {

TEST(TrigConditionLabel, TextsOfEveryKind) {
    struct Case {
        TrigCondition condition;
        const char* label;
    };
    const Case cases[] = {
        {TrigCondition::none(), ""},
        {TrigCondition::ratio(2, 4), "2:4"},
        {TrigCondition::not_ratio(1, 3), "!1:3"},
        {TrigCondition::ratio(255, 0), "255:0"},
        {TrigCondition::first(), "1st"},
        {TrigCondition::not_first(), "!1st"},
    };
    for (const Case& c : cases) EXPECT_EQ(trig_condition_label(c.condition), c.label);
}

}  // namespace
}  // namespace varek
