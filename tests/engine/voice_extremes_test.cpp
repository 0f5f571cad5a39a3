// Random parameter records over every field's whole range: the voice stays
// finite, leaves no subnormal numbers behind in silence and never allocates
// while it renders.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/voice_test_support.h"
#include "support/allocation_count.h"

namespace varek {
namespace {

// A value passes only when it is finite and not subnormal. The silence checks below use this test,
// while in-render blocks check finiteness alone.
bool healthy(float v) {
    return std::isfinite(v) && !test::is_subnormal(v);
}

// Every piece of running state the voice lets its owner see.
void expect_healthy_state(const Voice& v, const char* when) {
    // The eight envelopes are checked by their level field only. The scalars below come from the
    // filters, the compressors, the reverb tails and the morph.
    const Envelope* envelopes[] = {&v.amp_env,   &v.osc2_env, &v.noise_env, &v.noise2_env,
                                   &v.pitch_env, &v.fm_env,   &v.mod_env1,  &v.mod_env2};
    for (const Envelope* e : envelopes) EXPECT_TRUE(healthy(e->level)) << when;
    for (const float s :
         {v.feedback_tap, v.noise1_tilt_state[0], v.noise1_tilt_state[1], v.noise2_tilt_state[0],
          v.noise2_tilt_state[1], v.comp_l.envelope(), v.comp_r.envelope(), v.reverb_l.tail_level(),
          v.reverb_r.tail_level(), v.reverb_b_l.tail_level(), v.reverb_b_r.tail_level(), v.morph})
        EXPECT_TRUE(healthy(s)) << when;
    for (const SpectralBank* b : {&v.spectral_l, &v.spectral_r})
        for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
            EXPECT_TRUE(healthy(b->band_levels()[k])) << when;
            EXPECT_TRUE(healthy(b->band_gains()[k])) << when;
        }
}

// One voice is reused across all 10000 records, so state carries over from record to record. Any
// non-finite value that sticks will keep showing up in later blocks.
void run_random_records(float rate, std::uint64_t seed) {
    constexpr int RECORDS = 10000;
    constexpr int BLOCKS_PER_RECORD = 2;
    test::SeededRandom random(seed);
    Voice v(rate);
    std::size_t render_allocations = 0;
    std::size_t bad_blocks = 0;
    for (int k = 0; k < RECORDS; ++k) {
        VoiceParams p = test::random_voice_params(random);
        v.apply_params(p);
        // Tempo and sidechain level are set for every record, whether or not it triggers. The
        // sidechain is zero half the time.
        v.tempo = random.uniform(20.f, 300.f);
        v.sidechain_level = random.chance(0.5) ? random.uniform(0.f, 1.f) : 0.f;
        // About 80% of records trigger a note with random performance settings. Half of the rest
        // release, and the others just keep rendering.
        if (random.chance(0.8)) {
            // exp2 of a value from -2 to 2 gives a pitch ratio from 0.25 to 4, that is, plus or
            // minus 24 semitones.
            v.pitch_ratio = std::exp2(random.uniform(-24.f, 24.f) / 12.f);
            v.pan_offset = random.uniform(-1.f, 1.f);
            v.reverse = random.chance(0.2);
            v.trigger_velocity = random.uniform(0.f, 1.f);
            v.hit_morph = random.uniform(0.f, 1.f);
            if (random.chance(0.3))
                v.sample_start_override = random.uniform(0.f, 100.f);
            else
                v.sample_start_override.reset();
            const std::optional<float> gate =
                random.chance(0.5) ? std::optional(random.uniform(0.f, 4.f)) : std::nullopt;
            v.trigger(v.trigger_velocity, random.uniform(0.f, 1.f), gate);
        } else if (random.chance(0.5)) {
            v.release();
        }
        for (int b = 0; b < BLOCKS_PER_RECORD; ++b) {
            {
                // The counter is scoped to render_block alone, so allocations inside apply_params
                // or trigger are not counted.
                test::AllocationCount count;
                v.render_block();
                render_allocations += count.count();
            }
            // A bad block is counted once, at its first non-finite sample, by breaking out of the
            // loop.
            for (std::size_t i = 0; i < VOICE_BLOCK; ++i)
                if (!std::isfinite(v.out_l[i]) || !std::isfinite(v.out_r[i])) {
                    ++bad_blocks;
                    break;
                }
        }
        // Records 1999, 3999 and so on each get a silent stretch of int(rate) / 64 blocks. That is
        // 689 blocks (44096 frames) at 44.1 kHz and 3000 blocks at 192 kHz.
        if (k % 2000 == 1999) {
            // A second of silence after the last note: tails die away cleanly.
            for (int b = 0; b < int(rate) / 64; ++b) {
                v.render_block();
                for (std::size_t i = 0; i < VOICE_BLOCK; ++i) {
                    EXPECT_TRUE(healthy(v.out_l[i]) && healthy(v.out_r[i])) << "record " << k;
                }
            }
            expect_healthy_state(v, "after a second of silence");
        }
    }
    EXPECT_EQ(bad_blocks, 0u) << rate;
    EXPECT_EQ(render_allocations, 0u) << rate;
}

TEST(VoiceExtremes, RandomRecordsAt44100) {
    run_random_records(44100.f, 0x5eed0001);
}
TEST(VoiceExtremes, RandomRecordsAt192000) {
    run_random_records(192000.f, 0x5eed0002);
}

TEST(VoiceExtremes, AllocationCounterSeesAllocations) {
    test::AllocationCount count;
    auto* p = new std::vector<float>(10);
    delete p;
    // One new of a vector holding 10 floats makes two allocations: the vector object and its
    // element buffer. The delete is not counted.
    EXPECT_EQ(count.count(), 2u);
}

}  // namespace
}  // namespace varek
