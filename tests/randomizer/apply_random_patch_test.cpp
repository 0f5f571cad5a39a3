// Random patches through the patch maps: every key is one of the vocabulary,
// every text one its name table lists, and applied to a channel layer every
// number lands on its parameter as drawn, apart from the few draws that are
// meant to end on a range's end.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "framework/params/param_setter.h"
#include "params/channel_params.h"
#include "params/param_visit.h"
#include "patch/apply_patch_to_layer.h"
#include "patch/patch_keys.h"
#include "patch/patch_names.h"
#include "patch_sampler.h"

namespace varek::test {
namespace {

// Walks every archetype and concrete style through sampled(). For each text key it first proves
// the key is a Name-form vocabulary key, because the lookup below dereferences entry->names.
TEST(RandomPatchTexts, EveryTextParsesInItsNameTableWithoutFallingBack) {
    for (Archetype archetype : ALL_ARCHETYPES) {
        for (RandomStyle style : CONCRETE_STYLES) {
            for (const auto& [key, texts] : sampled(archetype, style).texts) {
                SCOPED_TRACE(label(archetype, style) + " " + key);
                const PatchKey* entry = find_patch_key(key);
                // ASSERT ends this test at the first unknown key, so entry is never dereferenced
                // while null.
                ASSERT_NE(entry, nullptr) << "not a key of the vocabulary";
                ASSERT_EQ(entry->form, PatchValueForm::Name);
                for (const std::string& text : texts)
                    EXPECT_TRUE(find_patch_name(*entry->names, text)) << text;
            }
        }
    }
}

// Draws that knowingly pass a parameter's end, and where they stop.
struct KnownClamp {
    const char* key;
    const char* why;
};
// The closing loop of the range test requires each key here to diverge at least once. The list
// must therefore match the recipes both ways: a missing entry fails the per-patch check, and a
// stale entry fails the closing check.
const KnownClamp KNOWN_CLAMPS[] = {
    {"ModAmt", "kick sweeps up to 90, percussion blips and bass subs up to 70, stop at 48 semitones"},
    {"ClickTune", "kick clicks from 600 Hz and tom clicks from 800 Hz start at 1000 Hz"},
    {"FMRatio", "cymbal ratios up to 11 stop at 10"},
    {"Lfo1Rate", "the FX drone's LFO from 0.05 Hz starts at 0.1 Hz"},
    {"Lfo2Rate", "the FX drone's LFO from 0.05 Hz starts at 0.1 Hz"},
    {"OscAtk", "an attack of 0 is the shortest attack, 0.01 ms"},
    {"NEnvAtk", "an attack of 0 is the shortest attack, 0.01 ms"},
};

bool known_clamp(const std::string& key) {
    // Compares the std::string key against each C string with operator==; any match counts as a
    // known clamp.
    for (const KnownClamp& clamp : KNOWN_CLAMPS)
        if (key == clamp.key) return true;
    return false;
}

// What applying stores for a number of the given form.
float expected_plain(PatchValueForm form, float value) {
    switch (form) {
        case PatchValueForm::Switch:
            // The threshold is strictly above half, so 0.5 stores 0 and 0.51 stores 1.
            return value > 0.5f ? 1.f : 0.f;
        case PatchValueForm::Whole:
            // Truncates toward zero, so 2.9 stores 2 and -2.9 stores -2.
            return std::trunc(value);
        default:
            // Every other form stores the drawn value unchanged.
            return value;
    }
}

TEST(ApplyRandomPatch, TenThousandPatchesLandInsideEveryParameterRange) {
    constexpr int PER_COMBINATION = 186;  // 9 archetypes x 6 styles: 10,044 patches
    // Random sits here beside the five named styles, which gives the six counted in
    // PER_COMBINATION's comment.
    constexpr RandomStyle STYLES[] = {RandomStyle::Random,  RandomStyle::Clean,      RandomStyle::Analog,
                                      RandomStyle::Digital, RandomStyle::Industrial, RandomStyle::Chaos};
    DirectParamSetter setter;
    // One channel takes every patch in turn, so each patch lands on whatever the earlier ones
    // left. Only keys a patch writes are checked for exact values, while the sweep below checks
    // every parameter.
    ChannelParams channel;
    std::set<std::string> clamped;
    int applied = 0;
    for (Archetype archetype : ALL_ARCHETYPES) {
        for (RandomStyle style : STYLES) {
            // The seed is a base plus 16 per archetype plus the style, so archetype 1 with style 2
            // seeds base + 18. Combinations stay distinct while style values stay below 16.
            const auto seed = 0xa991u + 16u * static_cast<unsigned>(archetype) + static_cast<unsigned>(style);
            for_each_patch(archetype, style, PER_COMBINATION, seed, [&](const ParsedPatch& patch) {
                // Alternates layers 0, 1, 0, 1 by the count of patches applied so far, so each
                // layer gets half the patches.
                const std::uint8_t layer = applied++ % 2;
                apply_patch_to_layer(setter, channel, patch, layer);
                VoiceLayerParams& target = patch_layer(channel, layer);

                for (const auto& [key, value] : patch.params) {
                    const PatchKey* entry = find_patch_key(key);
                    ASSERT_NE(entry, nullptr) << key << " is not a key of the vocabulary";
                    const float plain = entry->param(channel, target).plain_value();
                    const float wanted = expected_plain(entry->form, value);
                    // A relative tolerance with a floor: for wanted 1000 the allowed gap is 0.1,
                    // and for wanted 0.3 it is 1e-4.
                    if (std::abs(plain - wanted) > 1e-4f * std::max(1.f, std::abs(wanted))) {
                        // Every divergence is recorded, and the EXPECT lets the patch's remaining
                        // keys still be checked.
                        clamped.insert(key);
                        EXPECT_TRUE(known_clamp(key))
                            << label(archetype, style) << " " << key << " = " << value << " became " << plain;
                    }
                }
                // A text must land on the index that parse_patch_name gives for it in the key's
                // name table, compared as a float.
                for (const auto& [key, text] : patch.enums) {
                    const PatchKey* entry = find_patch_key(key);
                    ASSERT_NE(entry, nullptr) << key << " is not a key of the vocabulary";
                    EXPECT_EQ(entry->param(channel, target).plain_value(),
                              static_cast<float>(parse_patch_name(*entry->names, text)))
                        << key << " = " << text;
                }
                // Sweeps every parameter of the channel, including ones left over from earlier
                // patches. A failing ASSERT here returns only from this lambda, so the sweep moves
                // on to the next parameter.
                for_each_param(channel, [&](Param& param) {
                    const float normalized = param.normalized_value();
                    ASSERT_TRUE(std::isfinite(param.plain_value())) << param.name();
                    ASSERT_TRUE(normalized >= 0.f && normalized <= 1.f) << param.name();
                });
            });
        }
    }
    // This is 186 patches for each of the 9 × 6 combinations; a shortfall means for_each_patch
    // called back fewer times than asked.
    EXPECT_EQ(applied, 10044);
    // Each known clamp still happens: a list that no longer matches the
    // recipes should shrink with them.
    for (const KnownClamp& clamp : KNOWN_CLAMPS) EXPECT_TRUE(clamped.contains(clamp.key)) << clamp.key;
}

}  // namespace
}  // namespace varek::test
