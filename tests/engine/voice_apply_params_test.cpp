#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/voice_test_support.h"
#include "models/lane_param.h"

namespace varek::voice_apply_params_test {
namespace {

constexpr float RATE = 48000.f;
// An identifier the voice keeps no field for: it changes nothing, but it is
// a lane's touch all the same, so the next record is applied in full.
constexpr std::uint8_t NO_FIELD = 255;

// The engine hands a voice its record before every host block, and most
// blocks bring the record the voice already plays. A voice that passes over
// such a record must sound, bit for bit, like one that applies every record
// in full: through notes with and without a gate, a release, a choke, a
// lane's value, a new record and back, a silence, and the tails ringing out
// at rest between them. One-frame blocks give the record the most chances.
TEST(VoiceApplyParams, TheRecordItPlaysAlreadyChangesNothing) {
    for (std::uint64_t seed : {3u, 17u, 40u, 99u}) {
        test::SeededRandom random(seed);
        const VoiceParams record = test::random_voice_params(random);
        const VoiceParams other = test::random_voice_params(random);
        std::unique_ptr<Voice> passing = test::make_voice(RATE, record);
        std::unique_ptr<Voice> applying = test::make_voice(RATE, record);

        const auto at = [](double seconds) { return std::size_t(seconds * RATE); };
        const std::size_t frames = at(4.0);
        std::size_t differing = 0;
        for (std::size_t n = 0; n < frames; ++n) {
            const VoiceParams& now = n >= at(1.6) && n < at(1.9) ? other : record;
            for (Voice* v : {passing.get(), applying.get()}) {
                if (v == applying.get()) v->set_param(NO_FIELD, 0.f);
                v->apply_params(now);
                if (n == at(0.01)) test::hit(*v, {0.9f, 0.3f});
                if (n == at(0.5)) test::hit(*v, {1.f, 0.f, 0.05f});
                if (n == at(0.6)) v->release();
                if (n == at(0.9)) test::hit(*v);
                if (n == at(0.95)) v->choke(0.02f);
                if (n == at(1.2)) v->set_param(std::uint8_t(LaneParam::Filter), 900.f);
                if (n == at(1.7) || n == at(2.0)) test::hit(*v, {0.7f, 0.5f});
                if (n == at(2.5)) v->silence();
                if (n == at(3.7)) test::hit(*v);
            }
            const test::Frames a = test::pull(*passing, 1);
            const test::Frames b = test::pull(*applying, 1);
            if (std::memcmp(&a.left[0], &b.left[0], sizeof(float)) != 0 ||
                std::memcmp(&a.right[0], &b.right[0], sizeof(float)) != 0)
                ++differing;
        }
        EXPECT_EQ(differing, 0u) << "seed " << seed;
    }
}

}  // namespace
}  // namespace varek::voice_apply_params_test
