/*
 * Tests the host parameter table: host_param_id hashes an identifier string to a 31-bit id, and
 * HostParamTable indexes a ParamMap by that id, by identifier and by parameter object, lists its
 * group paths parents first, and reports through id_problem() any two identifiers that share an id
 * or an id that falls in the reserved range.
 */
#include "framework/params/host_param_table.h"
#include "framework/params/bool_param.h"
#include "framework/params/float_param.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

TEST(HostParamId, IsTheThirtyOneBitStringHash) {
    // Each byte is folded in as h = 31 h + byte, so "abc" gives 97·31² + 98·31 + 99 = 93217 + 3038
    // + 99 = 96354.
    static_assert(host_param_id("abc") == 96354);
    EXPECT_EQ(host_param_id(""), 0u);
    EXPECT_EQ(host_param_id("gain"), 3165055u);
    // 31 h + byte wraps in 32 bits; the top bit is then cleared.
    EXPECT_EQ(host_param_id("__distort_1"), 0x7DE69C9Du);
    EXPECT_EQ(host_param_id("b__me2__m15_amt_8"), 991198107u);
}

struct Fixture {
    FloatParam level{"Level", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam pan{"Pan", 0.f, FloatRange::linear(-1.f, 1.f)};
    BoolParam mute{"Mute", false};
    FloatParam cutoff{"Cutoff", 1.f, FloatRange::linear(0.f, 1.f)};

    // last_id lets a test rename the cutoff entry, so the same fixture can carry an identifier
    // whose id lands in the reserved range.
    ParamMap entries(std::string last_id = "cutoff") {
        return {{"level", {ParamKind::Float, &level}, ""},
                {"pan", {ParamKind::Float, &pan}, "Ch/Voice A"},
                {"mute", {ParamKind::Bool, &mute}, "Ch"},
                {last_id, {ParamKind::Float, &cutoff}, "Ch/Voice A/Filter"}};
    }
};

TEST(HostParamTable, LooksUpByIdIdentifierAndObject) {
    Fixture f;
    HostParamTable table(f.entries());
    ASSERT_EQ(table.size(), 4u);
    EXPECT_FALSE(table.id_problem().has_value());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& record = table[i];
        EXPECT_EQ(record.host_id, host_param_id(record.identifier));
        EXPECT_EQ(table.find(record.host_id), &record);
        EXPECT_EQ(table.find(record.identifier), &record);
        EXPECT_EQ(table.find(record.ref.param), &record);
        EXPECT_EQ(table.index_of(record.host_id), i);
    }
    EXPECT_EQ(table.find("mute")->ref.param, &f.mute);
    EXPECT_EQ(table.find("pan")->group, "Ch/Voice A");
    EXPECT_EQ(table.find("nothing"), nullptr);
    EXPECT_EQ(table.find(host_param_id("nothing")), nullptr);
    EXPECT_FALSE(table.index_of(host_param_id("nothing")).has_value());

    // A group appears once, after its parent, even when an entry of a child
    // comes first in the list.
    const std::vector<std::string> groups = {"Ch", "Ch/Voice A", "Ch/Voice A/Filter"};
    // The level entry's empty group is the root and does not appear among the paths.
    EXPECT_EQ(table.group_paths(), groups);
    EXPECT_EQ(parent_group_path("Ch/Voice A/Filter"), "Ch/Voice A");
    EXPECT_EQ(parent_group_path("Ch"), "");
    EXPECT_EQ(group_name("Ch/Voice A/Filter"), "Filter");
}

TEST(HostParamTable, ReportsSharedAndReservedIds) {
    Fixture f;
    // "Aa" and "BB" hash alike; "sfnqezzi" lands among the VST3 controller ids.
    HostParamTable clash(
        ParamMap{{"Aa", {ParamKind::Float, &f.level}, ""}, {"BB", {ParamKind::Float, &f.pan}, ""}});
    // "Aa" and "BB" collide because 65·31 + 97 = 2112 and 66·31 + 66 = 2112.
    ASSERT_TRUE(clash.id_problem().has_value());
    EXPECT_NE(clash.id_problem()->find("\"Aa\" and \"BB\""), std::string::npos);

    // Guards the premise that this identifier's id is at or above FIRST_RESERVED_HOST_PARAM_ID, so
    // the reserved case really is exercised.
    ASSERT_GE(host_param_id("sfnqezzi"), FIRST_RESERVED_HOST_PARAM_ID);
    HostParamTable reserved(f.entries("sfnqezzi"));
    ASSERT_TRUE(reserved.id_problem().has_value());
    EXPECT_NE(reserved.id_problem()->find("sfnqezzi"), std::string::npos);
}

}  // namespace
}  // namespace varek
