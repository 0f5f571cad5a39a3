// The VST3 units and bus arrangements worked out on the instrument's own
// parameter tree and audio layouts.

#include <gtest/gtest.h>

#include <memory>

#include "framework/vst3/vst3_bus_layout.h"
#include "framework/vst3/vst3_units.h"
#include "params/plugin_params.h"
#include "plugin/audio_layouts.h"

namespace varek {
namespace {

TEST(Vst3Units, TheInstrumentHas185UnitsNestedByGroupPath) {
    auto params = std::make_unique<PluginParams>();
    const HostParamTable table(params->param_map());
    const Vst3Units units(table);
    ASSERT_EQ(units.units().size(), 185u);  // the root and 23 groups in each of 8 channels

    // Layer A's filter cutoff of channel 3: "Filter" -> "Voice A" -> "Channels 3" -> root.
    const auto index = table.index_of(host_param_id("_filter__cutoff_3"));
    ASSERT_TRUE(index);
    std::vector<std::string> chain;
    for (std::int32_t id = units.unit_of_param(*index); id != -1;
         id = units.units()[std::size_t(id)].parent_id) {
        chain.push_back(units.units()[std::size_t(id)].name);
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"Filter", "Voice A", "Channels 3", "Root"}));

    // Globals sit in the root; every unit's parent comes before it.
    EXPECT_EQ(units.unit_of_param(*table.index_of(host_param_id("gain"))), 0);
    for (const auto& unit : units.units()) EXPECT_LT(unit.parent_id, unit.id);
}

TEST(Vst3BusLayout, ArrangementsSelectTheInstrumentsLayouts) {
    constexpr v3_speaker_arrangement S = V3_SPEAKER_L | V3_SPEAKER_R;
    constexpr v3_speaker_arrangement M = V3_SPEAKER_M;
    const std::vector<v3_speaker_arrangement> nine_stereo(9, S);
    std::vector<v3_speaker_arrangement> nine_one_mono = nine_stereo;
    nine_one_mono[4] = M;
    struct Case {
        std::vector<v3_speaker_arrangement> inputs, outputs;
        std::optional<std::size_t> layout;
    };
    const Case cases[] = {
        {{S}, nine_stereo, 0},
        {{}, nine_stereo, 1},
        {{S}, {S}, 2},
        {{}, {S}, 3},
        {{S}, nine_one_mono, std::nullopt},
        {{M}, nine_stereo, std::nullopt},
        {{S, S}, nine_stereo, std::nullopt},
        {{S}, {S, S}, std::nullopt},
        {{}, {}, std::nullopt},
        {{S}, {V3_SPEAKER_L | V3_SPEAKER_R | V3_SPEAKER_C}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout_for_arrangements(AUDIO_LAYOUTS, c.inputs, c.outputs), c.layout)
            << c.inputs.size() << " in, " << c.outputs.size() << " out";
    }
    EXPECT_EQ(speaker_arrangement_for(2), S);
    EXPECT_EQ(speaker_arrangement_for(1), M);
}

}  // namespace
}  // namespace varek
