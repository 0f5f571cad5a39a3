// The project text kept in parts: after any edits, writing again only what
// changed gives the same bytes as writing the whole project, and an update
// says whether the text changed.

#include "project/project_text_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "project/project.h"
#include "project/project_fixture.h"
#include "project/project_snapshot.h"
#include "support/model_fixtures.h"

namespace varek::project_text_cache_test {
namespace {

using Fixture = test::ProjectFixture;

// Serializing the whole project from scratch gives the reference text that the cache must
// reproduce byte for byte.
std::string fresh_text(const ProjectHandles& project) {
    return test::text_of(project);
}

// Where two texts part, with a little of each.
std::string first_difference(const std::string& a, const std::string& b) {
    // The scan stops at the first unequal byte or at the shorter end. Both texts are shown from up
    // to 80 bytes before that point, 120 bytes each; a split at 200 shows bytes 120 to 239.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at " + std::to_string(at) + ":\n" + a.substr(from, 120) + "\n---\n" + b.substr(from, 120);
}

using Edit = std::function<void(ProjectHandles&, test::SeededRandom&)>;

// One edit of every kind a project takes, each through the store's own
// lock (or the audio thread's try-lock), as the editor, the engine, the
// song worker and the host make them.
std::vector<std::pair<const char*, Edit>> edits() {
    // Each edit draws its target from the shared rng, so seed 31 replays the same sequence of
    // edits.
    return {
        {"a channel parameter",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             // This collects every parameter of one random channel and then changes one of them.
             std::vector<Param*> all;
             for_each_param(p.params->channels[rng.uniform_int(0, 7)],
                            [&](Param& param) { all.push_back(&param); });
             all[std::size_t(rng.uniform_int(0, int(all.size()) - 1))]->set_normalized_value(
                 rng.uniform(0.f, 1.f));
         }},
        {"the tempo",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             p.params->tempo.set_plain_value(rng.uniform(20.f, 300.f));
         }},
        {"the groove",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             p.params->groove_template.set_index(rng.uniform_int(0, 6));
             p.params->groove_amount.set_plain_value(rng.uniform(0.f, 100.f));
             p.params->swing.set_plain_value(rng.uniform(0.f, 100.f));
         }},
        {"a parameter outside the project",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             // Gain is not part of the project text, so this edit alone leaves the text as it was,
             // and the update must then report no change.
             p.params->gain.set_plain_value(rng.uniform(0.f, 1.f));
         }},
        {"a step",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             auto set = p.params->patterns->lock();
             ChannelPattern& cp = set->patterns[rng.uniform_int(0, 12)].channels[rng.uniform_int(0, 7)];
             cp.steps[rng.uniform_int(0, 63)] = test::random_step(rng);
         }},
        {"a lane the engine rewrites",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             // The test runs on one thread, so the try-lock must succeed. The edit reaches the
             // store through the same try_lock path the engine uses.
             auto set = p.params->patterns->try_lock();
             ASSERT_TRUE(set);
             ChannelPattern& cp = (*set)->patterns[rng.uniform_int(0, 12)].channels[rng.uniform_int(0, 7)];
             // A whole Pan lane and the length are rewritten together, which changes a pattern's
             // text through a lane rather than a step.
             cp.param_lanes[LaneParam::Pan] = std::vector<float>(64, rng.uniform(0.f, 1.f));
             cp.length = std::uint64_t(rng.uniform_int(1, 64));
         }},
        {"a whole pattern set",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             *p.params->patterns->lock() = test::random_pattern_set(std::uint64_t(rng.uniform_int(1, 1000)));
         }},
        {"the song",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             auto song = p.song->lock();
             song->append_chain_entry(std::uint64_t(rng.uniform_int(0, 11)));
             song->set_channel_automation(std::uint64_t(rng.uniform_int(0, 64)),
                                          std::size_t(rng.uniform_int(0, 7)), std::nullopt, std::nullopt,
                                          lane_param_id(LaneParam::Pan), rng.uniform(-1.f, 1.f));
         }},
        {"the pattern chain",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             // The chain only grows, so each such edit changes the text.
             p.pattern_chain->lock()->push_back(std::uint64_t(rng.uniform_int(0, 12)));
         }},
        {"a sample path",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             std::lock_guard lock(p.params->sample_paths->mutex);
             p.params->sample_paths->paths[rng.uniform_int(0, 15)] =
                 "/samples/" + std::to_string(rng.uniform_int(0, 99)) + ".wav";
         }},
        {"slice markers",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             p.slice_markers->lock()->slots[rng.uniform_int(0, 15)] = {rng.uniform(0.f, 0.5f),
                                                                       rng.uniform(0.5f, 1.f)};
         }},
        {"a channel name",
         [](ProjectHandles& p, test::SeededRandom& rng) {
             p.channel_names->lock()->names[rng.uniform_int(0, 7)] =
                 "Ch \"" + std::to_string(rng.uniform_int(0, 9)) + "\"";
         }},
    };
}

TEST(ProjectTextCache, AfterRandomEditsTheTextIsTheWholeWrittenTextAndAnUpdateSaysWhetherItChanged) {
    Fixture f;
    ProjectTextCache cache;
    // The first update writes every part and reports a change; a second update with no edits
    // reports none.
    EXPECT_TRUE(cache.update(f.project)) << "the first update writes every part";
    std::string last = fresh_text(f.project);
    ASSERT_TRUE(cache.text() == last);
    EXPECT_FALSE(cache.update(f.project)) << "nothing changed";

    test::SeededRandom rng(31);
    const auto kinds = edits();
    for (int round = 0; round < 60; ++round) {
        // One to three edits of random kinds between two updates.
        std::string done;
        for (int n = rng.uniform_int(1, 3); n > 0; --n) {
            // Edit kinds are drawn uniformly, so over 60 rounds most kinds occur several times and
            // in different combinations.
            const auto& [name, edit] = kinds[std::size_t(rng.uniform_int(0, int(kinds.size()) - 1))];
            edit(f.project, rng);
            done += std::string(name) + "; ";
        }
        const bool changed = cache.update(f.project);
        const std::string text = fresh_text(f.project);
        ASSERT_TRUE(cache.text() == text)
            << "round " << round << " after " << done << first_difference(cache.text(), text);
        // The change flag must equal an actual byte difference from the last text. It is false
        // when, for example, only the gain changed.
        ASSERT_EQ(changed, text != last) << "round " << round << " after " << done;
        if (round % 10 == 0) {
            // Every tenth round also checks that a snapshot taken now carries the same text.
            ASSERT_TRUE(cache.snapshot().text() == text) << "round " << round;
        }
        last = text;
    }
}

TEST(ProjectTextCache, SnapshotsShareTheirUnchangedPartsAndCompareByText) {
    Fixture f;
    ProjectTextCache cache;
    cache.update(f.project);
    const ProjectSnapshot before = cache.snapshot();
    f.project.channel_names->lock()->names[0] = "Kick";
    ASSERT_TRUE(cache.update(f.project));
    const ProjectSnapshot after = cache.snapshot();
    std::size_t shared = 0;
    // Renaming channel 0 leaves all parts but one comparing equal between the two snapshots; that
    // one part is the names part.
    for (std::size_t i = 0; i < PROJECT_PART_COUNT; ++i) shared += before.parts()[i] == after.parts()[i];
    EXPECT_EQ(shared, PROJECT_PART_COUNT - 1) << "only the names were written again";
    EXPECT_FALSE(before.same_text(after));

    // Back to the name it had: a new part with the same text.
    f.project.channel_names->lock()->names[0] = "Ch 1";
    ASSERT_TRUE(cache.update(f.project));
    // same_text compares text, so a part that was written again with the old name counts as the
    // same as the part in the earlier snapshot.
    EXPECT_TRUE(before.same_text(cache.snapshot()));
    // A snapshot built by whole_text from a complete string gives that string back unchanged.
    EXPECT_EQ(ProjectSnapshot::whole_text(before.text()).text(), before.text());
}

// Numbers that compare equal but are written differently: a value turned
// from 0 to -0 is a new text, which the parts follow.
TEST(ProjectTextCache, AZeroThatTurnsNegativeIsWrittenAgain) {
    Fixture f;
    ProjectTextCache cache;
    cache.update(f.project);
    // Each place sits in a different store that writes floats: a pattern step, a pattern lane,
    // song automation and slice markers.
    const std::vector<std::pair<const char*, std::function<void(float)>>> places = {
        {"a step",
         [&](float v) { f.project.params->patterns->lock()->patterns[2].channels[5].steps[7].pan = v; }},
        {"a lane",
         [&](float v) {
             f.project.params->patterns->lock()->patterns[0].channels[1].param_lanes[LaneParam::Pan] = {v};
         }},
        {"song automation",
         [&](float v) {
             f.project.song->lock()->set_channel_automation(4, 2, std::nullopt, std::nullopt,
                                                            lane_param_id(LaneParam::Pan), v);
         }},
        {"a slice marker", [&](float v) { f.project.slice_markers->lock()->slots[3] = {v}; }},
    };
    for (const auto& [name, set] : places) {
        // 0.f and -0.f compare equal as floats, so a change noticed only through numeric
        // comparison would keep the old text. The text check after each of the three writes
        // requires the written sign to follow.
        for (const float v : {0.f, -0.f, 0.f}) {
            set(v);
            // The return value is not checked here; what matters is that the cache text matches a
            // fresh full write.
            cache.update(f.project);
            const std::string text = fresh_text(f.project);
            ASSERT_TRUE(cache.text() == text) << name << " " << v << first_difference(cache.text(), text);
        }
    }
}

}  // namespace
}  // namespace varek::project_text_cache_test
