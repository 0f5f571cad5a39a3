/*
 * Checks the change list that diff_voice_params builds from an old and a new VoiceParams, as pairs
 * of lane id and new value. Edits too small to matter, and not-a-number on either side, yield
 * nothing. The entries come in one fixed order whatever fields changed. Fields without a recording
 * lane never appear.
 */
#include "engine/synth/diff_voice_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/lane_param.h"

namespace varek {
namespace {

// Copies the diff's range into a vector, so EXPECT_EQ can compare it with a literal list and print
// both on failure.
std::vector<ParamDiffEntry> entries(const VoiceParamDiff& diff) {
    return {diff.begin(), diff.end()};
}

// Builds an expected entry from the LaneParam itself, so the tests hold no raw ids.
ParamDiffEntry entry(LaneParam param, float value) {
    return {lane_param_id(param), value};
}

TEST(DiffVoiceParams, OnlyChangesAboveTheThresholdAreReported) {
    VoiceParams old_params;
    old_params.filter.res = 50.f;
    EXPECT_TRUE(diff_voice_params(old_params, old_params).empty());

    VoiceParams tiny = old_params;
    // A change of 0.00005 stays unreported and one of 0.5 is reported, so the threshold lies
    // between the two.
    tiny.filter.res = 50.00005f;
    EXPECT_TRUE(diff_voice_params(old_params, tiny).empty());

    VoiceParams edited = old_params;
    edited.filter.res = 50.5f;
    EXPECT_EQ(entries(diff_voice_params(old_params, edited)), (std::vector<ParamDiffEntry>{{29, 50.5f}}));

    // Not-a-number on either side never counts.
    VoiceParams broken = old_params;
    broken.filter.res = std::nanf("");
    EXPECT_TRUE(diff_voice_params(old_params, broken).empty());
    EXPECT_TRUE(diff_voice_params(broken, old_params).empty());
}

TEST(DiffVoiceParams, EntriesComeInTheRecordingOrderWithTheDecayAsDecay) {
    VoiceParams old_params;
    VoiceParams changed = old_params;
    // The fields are set here in the reverse of the expected order, so a matching list shows the
    // order comes from diff_voice_params and not from the order of assignment.
    changed.fx.chorus_mix = 0.7f;
    changed.fx.reverb_size = 80.f;
    changed.fx.reverb_send = 0.4f;
    changed.osc.pitch_mod_amt = 12.f;
    changed.osc.decay = 250.f;
    changed.noise.metal_tune = 300.f;
    changed.filter.cutoff = 900.f;
    changed.mix = 0.3f;
    changed.level = -6.f;
    EXPECT_EQ(entries(diff_voice_params(old_params, changed)),
              (std::vector<ParamDiffEntry>{
                  entry(LaneParam::Level, -6.f),
                  entry(LaneParam::Mix, 0.3f),
                  entry(LaneParam::Decay, 250.f),  // 85, never 17
                  entry(LaneParam::PitchModAmt, 12.f),
                  entry(LaneParam::MetalTune, 300.f),
                  entry(LaneParam::Filter, 900.f),
                  entry(LaneParam::ReverbSend, 0.4f),
                  entry(LaneParam::ReverbSize, 80.f),
                  entry(LaneParam::ChorusMix, 0.7f),
              }));
}

TEST(DiffVoiceParams, SecondLayersClickWireChoicesAndModulationAreNeverRecorded) {
    VoiceParams old_params;
    VoiceParams changed = old_params;
    changed.osc2.freq = 440.f;
    changed.osc2.decay = 900.f;
    changed.noise2.filter_freq = 500.f;
    changed.noise.decay = 400.f;
    changed.noise.wire_mix = 0.9f;
    changed.click_level = 0.5f;
    changed.osc.cluster_spread = 0.4f;
    changed.fx.eq_low_gain = 6.f;
    changed.fx.spectral_send = 0.5f;
    changed.filter.model = 3;
    changed.osc.synthesis_type = 2;
    changed.lfo1.rate = 7.f;
    changed.trans_attack = 0.5f;
    changed.comp_ratio = 4.f;
    // Every field changed above, including a second decay and a noise decay, is left out of the
    // diff.
    EXPECT_TRUE(diff_voice_params(old_params, changed).empty());
}

}  // namespace
}  // namespace varek
