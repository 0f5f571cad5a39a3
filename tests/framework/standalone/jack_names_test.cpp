/*
 * Checks the JACK naming helpers: the client name and each layout's port names are lower-cased,
 * with spaces turned into underscores and channels numbered from 1. It also checks the system
 * playback port name, and how a comma-separated inputs option pairs its sources with input
 * indices.
 */
#include "framework/standalone/jack_names.h"

#include <gtest/gtest.h>

#include "../fake_plugin.h"

namespace varek {
namespace {

using Names = std::vector<std::string>;

TEST(JackNames, ClientAndPortsTakeTheLowerCaseNamesWithUnderscores) {
    EXPECT_EQ(jack_name("VAReK Drum Synth"), "varek_drum_synth");
    const JackPortNames multi = jack_port_names(test::FAKE_LAYOUTS[0]);
    EXPECT_EQ(multi.main_inputs, (Names{"sidechain_1", "sidechain_2"}));
    EXPECT_EQ(multi.main_outputs, (Names{"master_mix_1", "master_mix_2"}));
    EXPECT_EQ(multi.aux_outputs, (std::vector<Names>{{"ch_1_1", "ch_1_2"}, {"ch_2_1", "ch_2_2"}}));
    // A layout with empty names falls back to input_N and output_N ports.
    const AudioLayout unnamed{"", 2, 2, "", "", {}, {}};
    EXPECT_EQ(jack_port_names(unnamed).main_inputs, (Names{"input_1", "input_2"}));
    EXPECT_EQ(jack_port_names(unnamed).main_outputs, (Names{"output_1", "output_2"}));
    EXPECT_TRUE(jack_port_names(test::FAKE_LAYOUTS[1]).main_inputs.empty());
    // Playback ports are numbered from 1, so channel index 0 maps to playback_1.
    EXPECT_EQ(jack_playback_port(0), "system:playback_1");
}

TEST(JackNames, InputConnectionsPairNamesWithInputsInOrder) {
    struct Case {
        std::string option;
        std::vector<std::pair<std::string, std::size_t>> pairs;
        bool single;
    };
    // A lone source with no comma feeds every input. A list pairs its entries with inputs in order
    // and drops entries past the input count. An empty entry after a comma stays as an empty
    // source for its input.
    const Case cases[] = {
        {"a:out", {{"a:out", 0}, {"a:out", 1}}, true},
        {"a:l,a:r", {{"a:l", 0}, {"a:r", 1}}, false},
        {"a:l,a:r,a:c", {{"a:l", 0}, {"a:r", 1}}, false},
        {"a:l,", {{"a:l", 0}, {"", 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        std::vector<std::pair<std::string, std::size_t>> pairs;
        for (const auto& p : jack_input_connections(c.option, 2)) pairs.emplace_back(p.source, p.input);
        EXPECT_EQ(pairs, c.pairs);
        EXPECT_EQ(jack_inputs_option_is_single(c.option), c.single);
    }
    // With zero inputs nothing is paired, while a single name with one input gives exactly one
    // pair.
    EXPECT_EQ(jack_input_connections("a,b", 0).size(), 0u);
    EXPECT_EQ(jack_input_connections("a", 1).size(), 1u);
}

}  // namespace
}  // namespace varek
