// The importers' patches reach a channel layer the way "Load Preset..." and
// the preset loading apply them: MicroTonic's units are converted there.

#include <gtest/gtest.h>

#include "patch/apply_patch_to_layer.h"
#include "patch/drum_patch_file.h"
#include "patch/import/preset_import.h"
#include "patch/patch_test_support.h"

namespace varek {
namespace {

// MicroTonic's decay is longer than ours by half: its 726.57 ms is our 484.38.
constexpr float MICROTONIC_DECAY_SCALE = 2.0f / 3.0f;

// Each check allows a relative error of 1e-4, except the noise level, which is a share divided by
// 100 and gets a fixed 1e-5; the decay tolerance is taken from the unscaled MicroTonic value.
void expect_layer(const VoiceLayerParams& layer, float osc_freq, float osc_decay_ms, float noise_level,
                  float cutoff) {
    EXPECT_NEAR(layer.osc.freq.value(), osc_freq, osc_freq * 1e-4f);
    EXPECT_NEAR(layer.osc.decay.value(), osc_decay_ms * MICROTONIC_DECAY_SCALE, osc_decay_ms * 1e-4f);
    EXPECT_NEAR(layer.noise.level.value(), noise_level, 1e-5f);
    EXPECT_NEAR(layer.filter.cutoff.value(), cutoff, cutoff * 1e-4f);
}

TEST(MicroTonicApply, DrumPatchFileLoadsIntoLayerAWithMicroTonicUnitsConverted) {
    const DrumPatchLoad load = load_drum_patch_text(R"(MicrotonicDrumPatchV3: {
	OscFreq: "180.5 Hz"
	OscDcy: "726.57 ms"
	Mix: "88.15 / 11.84"
	FilFreq: "8500.0 Hz"
	Level: "-5.12 dB"
}
)");
    // The drum-patch marker makes the load report a text import.
    ASSERT_EQ(load.source, DrumPatchLoad::Source::TextImport);
    ChannelParams channel;
    test::RecordingSetter setter;
    // Selector 0 writes the patch into layer A.
    apply_patch_to_layer(setter, channel, load.patch, 0);
    expect_layer(channel.layer_a, 180.5f, 726.57f, 0.1184f, 8500.0f);
    // The level in dB passes through unchanged: -5.12 dB stays -5.12.
    EXPECT_NEAR(channel.layer_a.level.value(), -5.12f, 1e-4f);
}

TEST(MicroTonicApply, EverySongPresetPatchLandsInItsChannel) {
    // Patch n gets OscFreq 40n Hz, OscDcy 90n ms, Mix (100 - 10n) / 10n and FilFreq 1000n Hz. For
    // n = 3 that is 120 Hz, 270 ms applied as 180 ms, noise level 0.3 and cutoff 3000 Hz.
    std::string text = "MicrotonicPresetV3: {\n\tDrumPatches: {\n";
    for (int n = 1; n <= 8; ++n) {
        text += "\t\t\"" + std::to_string(n) + "\": {\n";
        text += "\t\t\tOscFreq: \"" + std::to_string(40 * n) + ".0 Hz\"\n";
        text += "\t\t\tOscDcy: \"" + std::to_string(90 * n) + ".0 ms\"\n";
        text += "\t\t\tMix: \"" + std::to_string(100 - 10 * n) + ".0 / " + std::to_string(10 * n) + ".0\"\n";
        text += "\t\t\tFilFreq: \"" + std::to_string(1000 * n) + ".0 Hz\"\n\t\t}\n";
    }
    text += "\t}\n}\n";

    const PresetImport preset = import_song_preset(text);
    ASSERT_EQ(preset.patches.size(), 8u);
    // Patches are keyed by their quoted number, so each one is applied to a fresh channel and
    // checked against its own n.
    for (const auto& [number, patch] : preset.patches) {
        SCOPED_TRACE(number);
        ChannelParams channel;
        test::RecordingSetter setter;
        apply_patch_to_layer(setter, channel, patch, 0);
        const auto n = static_cast<float>(number);
        expect_layer(channel.layer_a, 40.0f * n, 90.0f * n, 0.1f * n, 1000.0f * n);
    }
}

}  // namespace
}  // namespace varek
