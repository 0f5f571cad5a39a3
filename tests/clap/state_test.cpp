// The instrument's state through the host's state extension.

#include <gtest/gtest.h>

#include <string>

#include "framework/params/host_param_id.h"
#include "loaded_plugin.h"
#include "support/busy_patterns.h"
#include "support/dsp_probe.h"

namespace varek::test {
namespace {

TEST(ClapState, SaveThenLoadRestoresEveryParameterPatternsAndSamplePaths) {
    LoadedInstance saved;
    const auto* params = saved.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    // Every parameter to a random value of its range.
    SeededRandom rng(17);
    ClapInputEvents in;
    const std::uint32_t count = params->count(saved.plugin());
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(saved.plugin(), i, &info));
        double value = rng.uniform(float(info.min_value), float(info.max_value));
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0) value = std::round(value);
        in.param_value(0, info.id, value);
    }
    ClapOutputEvents out;
    params->flush(saved.plugin(), in.list(), out.list());

    auto state = read_plugin_state(state_with_patterns(saved.save_state(), busy_pattern_set()));
    ASSERT_TRUE(state);
    state->fields["sample_paths"] =
        R"(["/samples/kick.wav",null,null,"/samples/snare \"tight\".flac",null,null,null,null,null,null,null,null,null,null,null,"/samples/fx.ogg"])";
    ASSERT_TRUE(saved.load_state(write_plugin_state(*state)));
    const std::string text = saved.save_state();

    LoadedInstance restored;
    ASSERT_NE(restored.save_state(), text);  // another kit, other patterns
    ASSERT_TRUE(restored.load_state(text));
    const auto* restored_params = restored.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(saved.plugin(), i, &info));
        double a = 0, b = 0;
        ASSERT_TRUE(params->get_value(saved.plugin(), info.id, &a));
        ASSERT_TRUE(restored_params->get_value(restored.plugin(), info.id, &b));
        ASSERT_EQ(a, b) << info.module << "/" << info.name;
    }
    EXPECT_EQ(restored.save_state(), text);
    auto reread = read_plugin_state(restored.save_state());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->fields.at("patterns"), patterns_field(busy_pattern_set()));
    EXPECT_EQ(reread->fields.at("sample_paths"), state->fields.at("sample_paths"));
}

TEST(ClapState, AnEmptyOrGarbageStateIsRefusedAndChangesNothing) {
    LoadedInstance instance;
    const std::string before = instance.save_state();
    SeededRandom rng(5);
    std::string noise(4096, '\0');
    for (char& c : noise) c = char(rng.uniform_int(0, 255));
    for (const std::string& bad : {std::string(), std::string("{"), std::string("null"), noise,
                                   before.substr(0, before.size() - 1), std::string(before.size(), ' ')}) {
        EXPECT_FALSE(instance.load_state(bad));
    }
    EXPECT_EQ(instance.save_state(), before);
    EXPECT_FALSE(instance.host().log_lines().empty());
}

}  // namespace
}  // namespace varek::test
