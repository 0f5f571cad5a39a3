/*
 * Checks the flat parameter map that a default plugin parameter tree produces. The fixture builds
 * one tree and its map, and the tests read entries either by position or through a linear search
 * by identifier. They pin the layout: globals first, then eight channels, each holding its own
 * parameters, then layer A, then layer B. They also pin identifier form and uniqueness, group
 * paths, kind totals, agreement with the leaf walk, and the host id table built from the same map,
 * including that a second tree gets identical ids.
 */
#include "framework/params/host_param_table.h"
#include "params/plugin_params.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace varek {
namespace {

class ParamMapTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so tree must stay declared before map, which is
    // built from it.
    std::unique_ptr<PluginParams> tree = build_params_default();
    ParamMap map = tree->param_map();

    // Linear scan that returns the first entry with this identifier, or nullptr; callers that
    // dereference the result directly rely on the identifier existing.
    const ParamMapEntry* find(std::string_view identifier) const {
        for (const auto& entry : map) {
            if (entry.identifier == identifier) return &entry;
        }
        return nullptr;
    }
};

TEST_F(ParamMapTest, ListsGlobalsThenEightChannelsInFixedPositions) {
    // 19 globals plus 8 channels of 636 give 19 + 5088 = 5107 entries.
    ASSERT_EQ(map.size(), 5107u);
    ASSERT_EQ(map.size(), PLUGIN_PARAM_COUNT);
    struct Case {
        std::size_t index;
        std::string_view identifier;
        ParamKind kind;
        std::string_view group;
    };
    // Channel n starts at 19 + 636 (n - 1); inside it layer A starts at 8 and
    // layer B at 322; inside a layer the sections start at 9, 37, 67, 91,
    // 117, 122, 170, 206, 242 and 278.
    const Case cases[] = {
        {0, "gain", ParamKind::Float, ""},
        {7, "groove_template", ParamKind::Enum, ""},
        {18, "limit_rel", ParamKind::Float, ""},
        {19, "archetype_1", ParamKind::Enum, "Channels 1"},
        {26, "sc_source_1", ParamKind::Enum, "Channels 1"},
        {27, "_pan_1", ParamKind::Float, "Channels 1/Voice A"},
        {34, "_osc_ring_mod_1", ParamKind::Bool, "Channels 1/Voice A"},
        {36, "_osc__wave_1", ParamKind::Enum, "Channels 1/Voice A/Oscillator"},
        {49, "_osc__cluster_count_1", ParamKind::Int, "Channels 1/Voice A/Oscillator"},
        {64, "_osc2__enable_1", ParamKind::Bool, "Channels 1/Voice A/Oscillator 2"},
        {94, "_noise__level_1", ParamKind::Float, "Channels 1/Voice A/Noise"},
        {118, "_noise2__enable_1", ParamKind::Bool, "Channels 1/Voice A/Noise 2"},
        {144, "_filter__cutoff_1", ParamKind::Float, "Channels 1/Voice A/Filter"},
        {149, "__distort_1", ParamKind::Float, "Channels 1/Voice A/FX"},
        {197, "_lfo1__wave_1", ParamKind::Enum, "Channels 1/Voice A/LFO 1"},
        {203, "_lfo1__m1_dest_1", ParamKind::Enum, "Channels 1/Voice A/LFO 1"},
        {233, "_lfo2__wave_1", ParamKind::Enum, "Channels 1/Voice A/LFO 2"},
        {269, "_me1__attack_1", ParamKind::Float, "Channels 1/Voice A/Mod Env 1"},
        {305, "_me2__attack_1", ParamKind::Float, "Channels 1/Voice A/Mod Env 2"},
        {341, "b__pan_1", ParamKind::Float, "Channels 1/Voice B"},
        {655, "archetype_2", ParamKind::Enum, "Channels 2"},
        {5106, "b__me2__m15_amt_8", ParamKind::Float, "Channels 8/Voice B/Mod Env 2"},
    };
    // Example for the last case: channel 8 starts at 19 + 636 × 7 = 4471, layer B at 4471 + 322 =
    // 4793, and Mod Env 2 at 4793 + 278 = 5071, so 5106 is its 36th and final entry.
    for (const auto& c : cases) {
        const auto& entry = map[c.index];
        EXPECT_EQ(entry.identifier, c.identifier) << c.index;
        EXPECT_EQ(entry.ref.kind, c.kind) << c.identifier;
        EXPECT_EQ(entry.group, c.group) << c.identifier;
    }
}

TEST_F(ParamMapTest, IdentifiersCarryLayerSectionAndChannelParts) {
    struct Case {
        std::string_view identifier;
        std::string_view group;
    };
    const Case cases[] = {
        {"archetype_8", "Channels 8"},
        {"comp_thresh_1", "Channels 1"},
        {"_pan_1", "Channels 1/Voice A"},
        {"_pan_3", "Channels 3/Voice A"},
        {"b__osc__freq_2", "Channels 2/Voice B/Oscillator"},
        {"b__osc__wave_8", "Channels 8/Voice B/Oscillator"},
        {"_osc__decay_1", "Channels 1/Voice A/Oscillator"},
        {"_osc2__decay_1", "Channels 1/Voice A/Oscillator 2"},
        {"__distort_1", "Channels 1/Voice A/FX"},
        {"__distort_2", "Channels 2/Voice A/FX"},
        {"b___distort_2", "Channels 2/Voice B/FX"},
        {"_filter__cutoff_3", "Channels 3/Voice A/Filter"},
        {"_lfo2__m15_amt_5", "Channels 5/Voice A/LFO 2"},
        {"b__lfo2__rate_3", "Channels 3/Voice B/LFO 2"},
        {"b__noise2__karplus_damp_4", "Channels 4/Voice B/Noise 2"},
    };
    for (const auto& c : cases) {
        const auto* entry = find(c.identifier);
        ASSERT_NE(entry, nullptr) << c.identifier;
        EXPECT_EQ(entry->group, c.group) << c.identifier;
    }
    // The global and the channel compressor differ only by the suffix.
    EXPECT_EQ(find("comp_thresh")->ref.param, &tree->comp_thresh);
    EXPECT_EQ(find("comp_thresh_1")->ref.param, &tree->channels[0].comp_thresh);
}

TEST_F(ParamMapTest, IdentifiersAreDistinctWellFormedAndChannelNumbered) {
    std::set<std::string> identifiers;
    for (std::size_t i = 0; i < map.size(); ++i) {
        const auto& id = map[i].identifier;
        EXPECT_TRUE(identifiers.insert(id).second) << "duplicate " << id;
        EXPECT_LE(id.size(), 27u) << id;
        for (char c : id) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << id;
        if (i < GLOBAL_PARAM_COUNT) {
            EXPECT_TRUE(map[i].group.empty()) << id;
            continue;
        }
        // Channel number from position, e.g. i = 655 gives 1 + (655 - 19) / 636 = 2, which is
        // where "archetype_2" sits.
        const std::size_t n = 1 + (i - GLOBAL_PARAM_COUNT) / CHANNEL_PARAM_COUNT;
        const std::string number = std::to_string(n);
        // Besides ending in the number, the character before it must be '_', so the suffix is a
        // separate "_n" part.
        EXPECT_TRUE(id.ends_with(number) && id[id.size() - number.size() - 1] == '_') << id;
        // 9 is the length of "Channels ", so the substring starts at the channel number.
        EXPECT_TRUE(map[i].group.starts_with("Channels ") && map[i].group.substr(9).starts_with(number))
            << id;
        EXPECT_FALSE(map[i].group.ends_with("/")) << id;
        // Within a channel: own parameters, then "_" (layer A), then "b__".
        const std::size_t p = (i - GLOBAL_PARAM_COUNT) % CHANNEL_PARAM_COUNT;
        if (p >= 8 && p < 322) {
            EXPECT_TRUE(id.starts_with("_") && !id.starts_with("b__")) << id;
        } else if (p >= 322) {
            EXPECT_TRUE(id.starts_with("b__")) << id;
        }
    }
}

TEST_F(ParamMapTest, KindsMatchTheParameterObjects) {
    std::map<ParamKind, int> kinds;
    for (const auto& entry : map) {
        ASSERT_NE(entry.ref.param, nullptr) << entry.identifier;
        // Every entry must point at a real object whose own kind matches the kind recorded in the
        // map.
        EXPECT_EQ(entry.ref.kind, entry.ref.param->kind()) << entry.identifier;
        ++kinds[entry.ref.kind];
    }
    // The four totals, 3244 + 32 + 262 + 1569, sum to 5107, so every entry has one of these kinds.
    EXPECT_EQ(kinds[ParamKind::Float], 3244);
    EXPECT_EQ(kinds[ParamKind::Int], 32);
    EXPECT_EQ(kinds[ParamKind::Bool], 262);
    EXPECT_EQ(kinds[ParamKind::Enum], 1569);
}

// Per channel: the channel root, plus for each of the two layers a Voice group and 10 section
// groups, give 1 + 2 × 11 = 23 groups.
TEST_F(ParamMapTest, EachChannelHasTwentyThreeGroupsParentsFirst) {
    for (int n = 1; n <= int(CHANNEL_COUNT); ++n) {
        std::vector<std::string> groups;
        for (const auto& entry : tree->channels[std::size_t(n - 1)].param_map()) {
            auto root = suffix_channel_param(entry, n).group;
            // Only the first entry of each group is checked; its parent path must already have
            // been seen, which requires parents to come before children in the map.
            if (std::find(groups.begin(), groups.end(), root) != groups.end()) continue;
            auto parent = parent_group_path(root);
            if (!parent.empty()) {
                EXPECT_NE(std::find(groups.begin(), groups.end(), parent), groups.end()) << root;
            }
            groups.push_back(root);
        }
        EXPECT_EQ(groups.size(), 23u) << n;
    }
}

TEST_F(ParamMapTest, LeafWalkVisitsTheSameObjectsInTheSameOrder) {
    std::vector<const Param*> walked;
    // for_each_param must visit exactly the objects the map points to, in the same order, so
    // either one can be used to enumerate parameters.
    for_each_param(*tree, [&](const Param& p) { walked.push_back(&p); });
    ASSERT_EQ(walked.size(), map.size());
    for (std::size_t i = 0; i < map.size(); ++i) EXPECT_EQ(walked[i], map[i].ref.param) << map[i].identifier;
}

TEST_F(ParamMapTest, HostIdsAreDistinctAndClearOfTheControllerRange) {
    HostParamTable table(tree->param_map());
    // The streamed message is only evaluated when the check fails, which is when id_problem holds
    // a value to dereference.
    EXPECT_FALSE(table.id_problem().has_value()) << *table.id_problem();
    std::set<std::uint32_t> ids;
    for (const auto& record : table.records()) {
        EXPECT_LT(record.host_id, FIRST_RESERVED_HOST_PARAM_ID) << record.identifier;
        ids.insert(record.host_id);
    }
    // Together with the range check above, this gives 5107 distinct ids, all below the reserved
    // range.
    EXPECT_EQ(ids.size(), 5107u);

    struct Case {
        std::string_view identifier;
        std::uint32_t host_id;
    };
    // Fixed ids are pinned so that any change in how ids are assigned fails here; the test does
    // not derive them.
    const Case cases[] = {{"gain", 3165055u},
                          {"archetype_1", 1760712699u},
                          {"_pan_1", 678718480u},
                          {"b__osc__freq_2", 1502953224u},
                          {"b__me2__m15_amt_8", 991198107u}};
    for (auto c : cases) {
        const auto* record = table.find(c.host_id);
        ASSERT_NE(record, nullptr) << c.identifier;
        EXPECT_EQ(record->identifier, c.identifier);
    }
    // channels[1] is channel 2, so its layer B oscillator frequency carries the "b__osc__freq_2"
    // identifier.
    EXPECT_EQ(table.find(&tree->channels[1].layer_b.osc.freq)->identifier, "b__osc__freq_2");
    // 8 channels times 23 groups each.
    EXPECT_EQ(table.group_paths().size(), 8u * 23u);

    // A second instance gets its own objects under the same ids.
    auto other = build_params_default();
    HostParamTable other_table(other->param_map());
    // Ids are compared position by position and must match between the two trees, while the
    // parameter objects must differ.
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(other_table[i].host_id, table[i].host_id);
        EXPECT_NE(other_table[i].ref.param, table[i].ref.param);
    }
}

}  // namespace
}  // namespace varek
