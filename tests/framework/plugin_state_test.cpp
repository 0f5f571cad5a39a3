/*
 * Exercises the plug-in state path from end to end. Parameters of a FakeParams are captured
 * through a HostParamTable and written as text. The text is read back, resolved against a second
 * table and applied to fresh parameters. The tests check that a full round trip is exact and
 * stable, how unknown and absent identifiers are handled, and that malformed, foreign or newer
 * texts are refused with a message.
 */
#include "framework/plugin_state.h"

#include <gtest/gtest.h>

#include "fake_plugin.h"

namespace varek {
namespace {

using test::FakeParams;

TEST(PluginState, RoundTripsEveryParameterAndField) {
    FakeParams saved;
    saved.gain.set_value(0.123f);
    saved.cutoff.set_value(4321.5f);
    saved.steps.set_plain_value(7.f);
    saved.enabled.set_plain_value(0.f);
    saved.wave.set_index(2);
    saved.notes = "a \"quoted\" line\nand a second";
    HostParamTable saved_table(saved.param_map());
    // Capture needs both the table, for the parameters, and the FakeParams, for non-parameter
    // fields such as notes.
    const std::string text = write_plugin_state(capture_plugin_state(saved_table, saved));

    FakeParams restored;
    HostParamTable restored_table(restored.param_map());
    auto read = read_plugin_state(text);
    ASSERT_TRUE(read) << read.error();
    // Resolving matches the state's identifiers against the restored table before apply writes the
    // values into the restored parameters.
    apply_plugin_state(resolve_plugin_state(*read, restored_table), restored);
    // Both tables come from param_map() of the same type, so index i names the same parameter in
    // each, and the comparison can walk them side by side.
    for (std::size_t i = 0; i < saved_table.size(); ++i) {
        EXPECT_EQ(restored_table[i].ref.param->plain_value(), saved_table[i].ref.param->plain_value())
            << saved_table[i].identifier;
    }
    EXPECT_EQ(restored.notes, saved.notes);
    // Written again, the text is the same.
    EXPECT_EQ(write_plugin_state(capture_plugin_state(restored_table, restored)), text);
}

TEST(PluginState, UnknownIdentifiersAreIgnoredAndMissingOnesGoBackToDefaults) {
    FakeParams params;
    params.gain.set_value(0.9f);
    params.steps.set_plain_value(3.f);
    HostParamTable table(params.param_map());
    auto read = read_plugin_state(
        R"({"format":"varek-state","version":1,"params":{"steps_1":40,"gone":1,"wave_1":null},"fields":{}})");
    ASSERT_TRUE(read) << read.error();
    apply_plugin_state(resolve_plugin_state(*read, table), params);
    EXPECT_EQ(params.steps.plain_value(), 40.f);
    EXPECT_EQ(params.gain.value(), 0.5f);  // not in the state: its default
    EXPECT_EQ(params.wave.index(), 0);
    EXPECT_EQ(params.notes, "default notes");  // no field: unchanged
}

TEST(PluginState, RefusesTextsThatAreNotAState) {
    // Each text fails a different check: not JSON, missing keys, not an object, cut off, wrong
    // format, version 2, a string where a number belongs, a number where a field string belongs,
    // and extra text after the object.
    const char* texts[] = {
        "",
        "garbage",
        "{}",
        "[1,2,3]",
        R"({"format":"varek-state","version":1,"params":{"gain":0.5})",     // truncated
        R"({"format":"other","version":1,"params":{},"fields":{}})",        // foreign
        R"({"format":"varek-state","version":2,"params":{},"fields":{}})",  // from a newer plug-in
        R"({"format":"varek-state","version":1,"params":{"gain":"loud"},"fields":{}})",
        R"({"format":"varek-state","version":1,"params":{},"fields":{"notes":3}})",
        R"({"format":"varek-state","version":1,"params":{},"fields":{}} trailing)",
    };
    for (const char* text : texts) {
        auto read = read_plugin_state(text);
        EXPECT_FALSE(read) << text;
        // A refusal must always carry a non-empty message.
        EXPECT_FALSE(read.error().empty()) << text;
    }
}

}  // namespace
}  // namespace varek
