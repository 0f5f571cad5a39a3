/*
 * Tests GuiMemory, a store of typed values keyed by GuiId. get returns the fallback when an id is
 * missing or holds another type, and get_or_insert returns a reference to the stored value,
 * replacing one of another type. remove and clear forget entries, and gui_id over a name and
 * optional salt must be stable and distinct.
 */
#include "editor/gui_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varek {
namespace {

TEST(GuiMemory, ValuesAreTypedAndAWrongTypeReadsAsAbsent) {
    GuiMemory memory;
    const GuiId id = gui_id("selected_channel");
    // Nothing is stored yet, so the fallback 4 comes back.
    EXPECT_EQ(memory.get<std::size_t>(id, 4), 4u);

    memory.set<std::size_t>(id, 3);
    EXPECT_EQ(memory.get<std::size_t>(id, 0), 3u);
    // Another type under the same id is not there...
    EXPECT_EQ(memory.find<int>(id), nullptr);
    // A bool read of the size_t entry counts as absent and yields the fallback false.
    EXPECT_FALSE(memory.get(id, false));
    // ...and get_or_insert replaces it.
    bool& flag = memory.get_or_insert<bool>(id, true);
    EXPECT_TRUE(flag);
    flag = false;
    EXPECT_FALSE(memory.get(id, true));
    EXPECT_EQ(memory.find<std::size_t>(id), nullptr);
}

TEST(GuiMemory, GetOrInsertKeepsTheStoredValueAndRemoveForgetsIt) {
    GuiMemory memory;
    const GuiId id = gui_id("drag_snapshot", 2);
    // The returned reference is the stored vector, so the push_back is kept: {1, 2} becomes {1, 2,
    // 3}, and the later fallback {9} is ignored.
    memory.get_or_insert<std::vector<float>>(id, {1.f, 2.f}).push_back(3.f);
    EXPECT_EQ(memory.get_or_insert<std::vector<float>>(id, {9.f}), (std::vector<float>{1.f, 2.f, 3.f}));
    memory.remove(id);
    EXPECT_FALSE(memory.contains(id));
    EXPECT_EQ(memory.get_or_insert<std::vector<float>>(id, {9.f}), std::vector<float>{9.f});

    memory.set(gui_id("other"), std::string("x"));
    memory.clear();
    EXPECT_EQ(memory.size(), 0u);
}

TEST(GuiMemory, IdsOfNamesAndSaltsAreStableAndDistinct) {
    EXPECT_EQ(gui_id("prev_layer_b", 3), gui_id("prev_layer_b", 3));
    // Salting an id made from the name gives the same id as passing name and salt together.
    EXPECT_EQ(gui_id("prev_layer_b", 3), gui_id(gui_id("prev_layer_b"), 3));
    const std::vector<GuiId> ids = {gui_id("prev_layer_b"),        gui_id("prev_layer_b", 0),
                                    gui_id("prev_layer_b", 1),     gui_id("layer_b_initialized", 0),
                                    gui_id("layer_b_initialized"), gui_id("selected_channel")};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
    }
}

}  // namespace
}  // namespace varek
