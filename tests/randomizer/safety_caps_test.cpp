// The caps that keep random patches in check, on hand-made patches at and
// around each threshold, and on drawn patches where they bite.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "patch_sampler.h"
#include "randomizer/randomizer_stages.h"

namespace varek::test {
namespace {

using Numbers = decltype(ParsedPatch::params);

// Exercises apply_safety_caps directly and through generated patches. Each CapCase holds a label,
// an archetype, a style and the params before and after. The table test loads before into a bare
// ParsedPatch, wraps it in a PatchDraft, applies the caps and compares the whole param map with
// after. The cases sit at and just past each threshold: drive past 50 turns a level of 0.8 into
// 0.6 but leaves 0.5, and decay caps at 5000, or 10000 for bass, except for cymbal, FX and Chaos.
// Drive past 40 caps resonance at 60.
struct CapCase {
    const char* what;
    Archetype archetype;
    RandomStyle style;
    Numbers before;
    Numbers after;
};

TEST(SafetyCaps, LowerLevelDecayAndResonanceOnlyPastTheirThresholds) {
    using enum Archetype;
    const RandomStyle clean = RandomStyle::Clean, chaos = RandomStyle::Chaos;
    const std::vector<CapCase> cases = {
        {"drive exactly 50 keeps the level",
         Kick,
         clean,
         {{"DistAmt", 50.f}, {"Level", 0.8f}},
         {{"DistAmt", 50.f}, {"Level", 0.8f}}},
        {"drive above 50 lowers the level",
         Kick,
         clean,
         {{"DistAmt", 50.5f}, {"Level", 0.8f}},
         {{"DistAmt", 50.5f}, {"Level", 0.6f}}},
        {"a level already below 0.6 stays",
         Snare,
         chaos,
         {{"DistAmt", 90.f}, {"Level", 0.5f}},
         {{"DistAmt", 90.f}, {"Level", 0.5f}}},
        {"kick decay ceiling", Kick, RandomStyle::Analog, {{"OscDcy", 6000.f}}, {{"OscDcy", 5000.f}}},
        {"percussion decay ceiling",
         Percussion,
         RandomStyle::Industrial,
         {{"OscDcy", 5000.5f}},
         {{"OscDcy", 5000.f}}},
        {"bass has a longer ceiling", Bass, RandomStyle::Digital, {{"OscDcy", 8000.f}}, {{"OscDcy", 8000.f}}},
        {"bass decay ceiling", Bass, clean, {{"OscDcy", 12000.f}}, {{"OscDcy", 10000.f}}},
        {"cymbal decays are free", Cymbal, clean, {{"OscDcy", 9000.f}}, {{"OscDcy", 9000.f}}},
        {"fx decays are free", FX, clean, {{"OscDcy", 12000.f}}, {{"OscDcy", 12000.f}}},
        {"chaos decays are free", Tom, chaos, {{"OscDcy", 9000.f}}, {{"OscDcy", 9000.f}}},
        {"chaos bass decays are free", Bass, chaos, {{"OscDcy", 15000.f}}, {{"OscDcy", 15000.f}}},
        {"drive exactly 40 keeps the resonance",
         Bass,
         clean,
         {{"DistAmt", 40.f}, {"FilRes", 80.f}},
         {{"DistAmt", 40.f}, {"FilRes", 80.f}}},
        {"drive above 40 caps the resonance",
         Bass,
         clean,
         {{"DistAmt", 41.f}, {"FilRes", 80.f}},
         {{"DistAmt", 41.f}, {"FilRes", 60.f}}},
        {"the resonance cap holds in chaos too",
         FX,
         chaos,
         {{"DistAmt", 45.f}, {"FilRes", 90.f}},
         {{"DistAmt", 45.f}, {"FilRes", 60.f}}},
        {"heavy drive with everything",
         Kick,
         RandomStyle::Industrial,
         {{"DistAmt", 70.f}, {"Level", 0.8f}, {"FilRes", 61.f}, {"OscDcy", 5001.f}},
         {{"DistAmt", 70.f}, {"Level", 0.6f}, {"FilRes", 60.f}, {"OscDcy", 5000.f}}},
        {"a cap never adds a missing key", Kick, clean, {{"DistAmt", 70.f}}, {{"DistAmt", 70.f}}},
    };
    for (const CapCase& c : cases) {
        ParsedPatch patch;
        patch.params = c.before;
        // The check reads patch.params rather than the draft, so the test expects the caps to
        // write through the draft into this patch.
        PatchDraft draft(patch);
        apply_safety_caps(draft, c.archetype, c.style);
        // Whole-map equality also proves that no key was added, which the last case relies on.
        EXPECT_EQ(patch.params, c.after) << c.what;
    }
}

TEST(SafetyCaps, IndustrialKicksDrivenPast50PlayQuieter) {
    int quieter = 0, full = 0;
    for_each_patch(Archetype::Kick, RandomStyle::Industrial, 2000, 77, [&](const ParsedPatch& patch) {
        const bool hot = number(patch, "DistAmt") > 50.f;
        // Every Industrial kick must sit at exactly 0.8 unless its drive passes 50, and then at
        // exactly 0.6.
        EXPECT_EQ(number(patch, "Level"), hot ? 0.6f : 0.8f);
        (hot ? quieter : full) += 1;
    });
    // The drive is drawn in 15..55: one kick in eight passes 50.
    EXPECT_NEAR(quieter, 250, 60);
    // A positive count of full-level kicks rules out a stream in which every kick was hot.
    EXPECT_GT(full, 0);
}

}  // namespace
}  // namespace varek::test
