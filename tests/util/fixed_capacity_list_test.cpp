/*
 * Checks that FixedCapacityList refuses pushes once full, counting each refusal without
 * reallocating, and that swap_remove fills a removed slot with the last entry rather than shifting
 * the tail.
 */
#include "util/fixed_capacity_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek {
namespace {

// Copies the list in iteration order so the whole contents compare against a vector literal in one
// EXPECT_EQ.
std::vector<int> contents(const FixedCapacityList<int>& list) {
    return {list.begin(), list.end()};
}

TEST(FixedCapacityList, AFullListDropsAndCountsWithoutGrowing) {
    FixedCapacityList<int> list(4);
    // Capacity is read back rather than assumed to be 4, so the loop fills exactly as many slots
    // as the list really holds.
    const std::size_t capacity = list.capacity();
    const int* storage = nullptr;
    for (int k = 0; k < int(capacity); ++k) {
        EXPECT_TRUE(list.push_back(k));
        // The first slot's address is kept to prove later that neither the refused pushes nor
        // clear move the storage.
        if (k == 0) storage = &list[0];
    }
    EXPECT_FALSE(list.push_back(100));
    EXPECT_FALSE(list.push_back(101));
    EXPECT_EQ(list.size(), capacity);
    // The two refused pushes, 100 and 101, give a count of 2 while the size stays at capacity.
    EXPECT_EQ(list.dropped(), 2u);
    EXPECT_EQ(&list[0], storage);

    // Emptying keeps the storage; the drop count is the list's whole life.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), capacity);
    EXPECT_TRUE(list.push_back(7));
    EXPECT_EQ(&list[0], storage);
    EXPECT_EQ(list.dropped(), 2u);
}

TEST(FixedCapacityList, SwapRemoveMovesTheLastEntryIntoTheHole) {
    FixedCapacityList<int> list(8);
    for (int k = 0; k < 5; ++k) list.push_back(k);
    // Removing index 1 from 0,1,2,3,4 moves the last value, 4, into the hole, giving 0,4,2,3.
    list.swap_remove(1);
    EXPECT_EQ(contents(list), (std::vector<int>{0, 4, 2, 3}));
    list.swap_remove(3);  // the last entry itself
    EXPECT_EQ(contents(list), (std::vector<int>{0, 4, 2}));
    list.pop_back();
    EXPECT_EQ(list.back(), 4);
}

}  // namespace
}  // namespace varek
