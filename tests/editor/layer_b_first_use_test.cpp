/*
 * Checks when a channel's layer B gets a patch: the pure decision over three flags, the archetype
 * read from a parameter value, and, through the editor harness, the frames after a selection is
 * written into GUI memory. `show` writes the channel and layer and runs one frame, which is when
 * the first-use check acts. The recording setter's calls are then counted per parameter group with
 * `for_each_param`, so a test can tell which channel and which layer were written. One test also
 * rebuilds the expected patch by hand from the same generator seed.
 */
#include "editor/layer_b_first_use.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/frame_selection.h"
#include "params/param_visit.h"
#include "patch/apply_patch_to_layer.h"
#include "randomizer/patch_randomizer.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
using Kind = test::ParamSetterCall::Kind;

// Sets the setter made to `group`'s parameters.
template <class Group>
std::size_t sets_in(EditorHarness& h, Group& group) {
    // Counts Set calls whose parameter pointer is one of the group's parameters; each parameter
    // scans every recorded call.
    std::size_t n = 0;
    for_each_param(group, [&](auto& param) {
        for (const auto& call : h.setter().calls) n += call.param == &param && call.kind == Kind::Set ? 1 : 0;
    });
    return n;
}

std::size_t layer_b_sets(EditorHarness& h, ChannelParams& channel) {
    return sets_in(h, channel.layer_b);
}

// The selection must be written before the frame, since the frame reads it from GUI memory.
void show(EditorHarness& h, std::size_t channel, bool layer_b) {
    write_frame_selection(h.memory(), {channel, layer_b});
    h.frame();
}

TEST(LayerBFirstUse, TheDecisionAndTheArchetypeRead) {
    // `bits` runs over all eight flag combinations: bit 0 is `b`, bit 1 `prev`, bit 2 `done`; only
    // `bits == 1` needs a patch.
    for (int bits = 0; bits < 8; ++bits) {
        const bool b = bits & 1, prev = bits & 2, done = bits & 4;
        EXPECT_EQ(layer_b_needs_patch(b, prev, done), b && !prev && !done) << bits;
    }
    struct Case {
        float value;
        Archetype archetype;
    };
    // 0, 1, 5 and 8 map to their archetypes; 9, -1 and NaN all fall back to Kick.
    const Case cases[] = {{0.f, Archetype::Kick},
                          {1.f, Archetype::Snare},
                          {5.f, Archetype::Cymbal},
                          {8.f, Archetype::FX},
                          {9.f, Archetype::Kick},
                          {-1.f, Archetype::Kick},
                          {std::numeric_limits<float>::quiet_NaN(), Archetype::Kick}};
    for (const Case& c : cases) EXPECT_EQ(archetype_from_value(c.value), c.archetype) << c.value;
}

TEST(LayerBFirstUse, OnlyTheFirstSwitchOfEachChannelFillsLayerB) {
    EditorHarness h;
    h.frame();
    auto& channels = h.state().params->channels;
    // A frame with layer A shown writes nothing.
    EXPECT_EQ(h.setter().calls.size(), 0u);

    show(h, 2, true);  // channel 3 to layer B
    const std::size_t first = layer_b_sets(h, channels[2]);
    EXPECT_GT(first, 20u);
    // Besides layer B only the channel's own parameters (archetype, choke
    // group, transient shaper, ...), which a patch sets whichever layer it is for.
    EXPECT_EQ(h.setter().count(Kind::Set), sets_in(h, channels[2])) << "only channel 3 is written";
    EXPECT_EQ(sets_in(h, channels[2].layer_a), 0u);
    const std::size_t after_first = h.setter().count(Kind::Set);
    // Zero Begin calls means the patch was written without any gesture around it.
    EXPECT_EQ(h.setter().count(Kind::Begin), 0u) << "a patch is applied without gestures";

    show(h, 2, true);  // it stays on B
    show(h, 2, false);
    show(h, 2, true);  // back to B: already filled
    // Showing B again, switching back to A and returning to B add no Set calls.
    EXPECT_EQ(h.setter().count(Kind::Set), after_first);

    show(h, 3, true);  // channel 4 gets its own
    EXPECT_GT(layer_b_sets(h, channels[3]), 20u);
    // Filling channel 3 leaves channel 2's count where it was.
    EXPECT_EQ(layer_b_sets(h, channels[2]), first);
}

TEST(LayerBFirstUse, SelectingAnotherChannelWhileLayerBIsShownFillsItAtOnce) {
    EditorHarness h;
    show(h, 0, true);
    const std::size_t channel_1 = h.setter().count(Kind::Set);
    EXPECT_GT(channel_1, 0u);
    // Going straight from channel 0 on B to channel 5 on B fills channel 5 in that same frame.
    show(h, 5, true);
    EXPECT_GT(layer_b_sets(h, h.state().params->channels[5]), 0u);
}

TEST(LayerBFirstUse, LayerBGetsARandomPatchOfTheChannelsArchetype) {
    // The same patch as the randomizer draws for a Cymbal from the same
    // generator state, applied to the same kit elsewhere.
    EditorHarness h;
    // A second harness that is not opened holds the expected result.
    EditorHarness reference({.open = false});
    auto& channel = h.state().params->channels[2];
    channel.archetype.set_plain_value(float(Archetype::Cymbal));
    // Seeding the thread's generator with 77 and drawing from a fresh `PatchRng(77)` makes both
    // sides produce the same patch.
    thread_patch_rng() = PatchRng(77);
    show(h, 2, true);

    PatchRng rng(77);
    DirectParamSetter direct;
    auto& expected = reference.state().params->channels[2];
    expected.archetype.set_plain_value(float(Archetype::Cymbal));
    apply_patch_to_layer(direct, expected, generate_patch(Archetype::Cymbal, RandomStyle::Random, rng), 1);

    std::vector<float> got, want;
    // Normalized values are compared in visit order over the whole channel, so any parameter that
    // differs fails the test.
    for_each_param(channel, [&](auto& p) { got.push_back(p.normalized_value()); });
    for_each_param(expected, [&](auto& p) { want.push_back(p.normalized_value()); });
    EXPECT_EQ(got, want);
}

TEST(LayerBFirstUse, AChannelOutOfRangeInTheGuiMemoryIsHeldToTheLast) {
    EditorHarness h;
    // 99 is past the last channel; the frame holds it to 7, and channel 7's layer B is filled.
    h.memory().set<std::size_t>(gui_id("selected_channel"), 99);
    h.memory().set(gui_id("edit_layer_b"), true);
    h.frame();
    EXPECT_EQ(read_frame_selection(h.memory()).channel, 7u);
    EXPECT_GT(layer_b_sets(h, h.state().params->channels[7]), 0u);
}

}  // namespace
}  // namespace varek
