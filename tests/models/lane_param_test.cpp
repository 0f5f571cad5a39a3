/*
 * Checks the two-way mapping between lane parameter ids and display names. Each id and name in the
 * table must resolve to the same parameter, lookups by name are exact, and the none id resolves to
 * nothing.
 */
#include "models/lane_param.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

TEST(LaneParam, NamesAndIdentifiersMatchTheStoredNumbering) {
    struct Case {
        std::uint8_t id;
        std::string_view name;
    };
    const Case cases[] = {{0, "None"},   {1, "Level"},        {28, "Filter"}, {31, "FilterModel"},
                          {85, "Decay"}, {107, "BraidsWave"}, {108, "Morph"}};
    for (const auto& c : cases) {
        auto p = lane_param_from_id(c.id);
        ASSERT_TRUE(p.has_value()) << int(c.id);
        EXPECT_EQ(lane_param_name(*p), c.name);
        EXPECT_EQ(lane_param_from_name(c.name), p);
    }
}

TEST(LaneParam, LookupIsExactAndBoundedAt109) {
    EXPECT_FALSE(lane_param_from_name("level").has_value());
    EXPECT_FALSE(lane_param_from_name(" Level").has_value());
    EXPECT_FALSE(lane_param_from_id(LANE_PARAM_NONE_ID).has_value());
    // Walking the name table by index ties each position to its id, so index i must give back id
    // i.
    for (std::uint32_t i = 0; i < LANE_PARAM_COUNT; ++i) {
        EXPECT_EQ(lane_param_id(*lane_param_from_name(lane_param_names()[i])), i);
    }
}

}  // namespace
}  // namespace varek
