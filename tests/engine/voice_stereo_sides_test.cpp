#include <gtest/gtest.h>

#include <vector>

#include "engine/voice/stereo_sides.h"
#include "support/dsp_probe.h"

namespace varek {
namespace {

// Two toy units with memory: a one-pole (small, copied by value) and a
// short delay line (a buffer, like the filters and delays of the voice).
struct OnePole {
    float state = 0.f;
    void run(std::span<float> block) {
        for (float& x : block) x = state += 0.3f * (x - state);
    }
};
struct Echo {
    std::vector<float> line = std::vector<float>(7, 0.f);
    std::size_t write = 0;
    void run(std::span<float> block) {
        for (float& x : block) {
            const float y = line[write];
            line[write] = x + 0.5f * y;
            write = (write + 1) % line.size();
            x += y;
        }
    }
};

// Blocks that are mono for a while, then stereo, then mono again: sharing
// the left unit must give exactly what running both units gives.
template <class Unit>
void expect_same_as_running_both() {
    test::SeededRandom random(11);
    Unit left, right, reference_left, reference_right;
    bool shared = true;
    for (int block = 0; block < 60; ++block) {
        std::vector<float> l(16), r(16);
        for (std::size_t i = 0; i < l.size(); ++i) l[i] = random.uniform(-1.f, 1.f);
        const bool stereo = (block / 10) % 2 == 1 && block % 3 != 0;
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = stereo ? random.uniform(-1.f, 1.f) : l[i];
        std::vector<float> ref_l = l, ref_r = r;
        reference_left.run(ref_l);
        reference_right.run(ref_r);
        bool mono = same_block(l, r);
        run_sides(left, right, shared, mono, std::span<float>(l), std::span<float>(r),
                  [](Unit& u, std::span<float> b) { u.run(b); });
        ASSERT_EQ(l, ref_l) << block;
        ASSERT_EQ(r, ref_r) << block;
        EXPECT_EQ(mono, ref_l == ref_r) << block;
    }
}

TEST(VoiceStereoSides, SharingTheLeftUnitGivesWhatRunningBothGives) {
    expect_same_as_running_both<OnePole>();
    expect_same_as_running_both<Echo>();
}

TEST(VoiceStereoSides, SmallUnitsShareAgainOnceTheirStatesMeet) {
    OnePole left, right;
    bool shared = false;
    left.state = right.state = 0.25f;
    std::vector<float> l(8, 0.5f), r(8, 0.5f);
    bool mono = true;
    run_sides(left, right, shared, mono, std::span<float>(l), std::span<float>(r),
              [](OnePole& u, std::span<float> b) { u.run(b); });
    EXPECT_TRUE(shared);
    EXPECT_TRUE(mono);
}

}  // namespace
}  // namespace varek
