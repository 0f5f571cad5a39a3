// An idle voice's tail passes over the effect units that rest (those whose
// oscillators move on at rest too): the same bits as running every unit,
// through tails, silence, settings that move while the voice rests, a key
// that reaches its compressor, and new hits. The tails ring on the record's
// own settings, whatever the modulation left in the units.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/voice_test_support.h"
#include "models/lane_param.h"
#include "support/same_bits.h"

namespace varek::voice_rest_test {
namespace {

constexpr float RATE = 48000.f;
constexpr std::size_t BLOCK = 64;

// Every unit before the sends on, at settings whose memories come back to
// +0 once the sound has gone; a short delay tail and a reverb send.
VoiceParams busy_front() {
    VoiceParams p = test::plain_sine(180.f, 60.f);
    p.trans_attack = 0.5f;
    p.trans_sustain = -0.3f;
    p.comp_thresh = -20.f;
    p.comp_ratio = 4.f;
    p.fx.distort = 40.f;
    p.fx.distort_algo = 2;  // an asymmetric curve: its DC blocker too
    p.fx.bit_crush = 20.f;
    p.fx.ring_mod_mix = 0.3f;
    p.fx.widener_amt = 0.6f;
    p.fx.eq_low_gain = 4.f;
    p.fx.eq_mid_gain = -3.f;
    p.fx.eq_high_gain = 2.f;
    p.fx.delay_send = 0.4f;
    p.fx.delay_time = 60.f;
    p.fx.delay_feedback = 0.3f;
    p.fx.reverb_send = 0.2f;
    return p;
}

struct Event {
    std::size_t block;
    std::function<void(Voice&, VoiceParams&)> act;
};

// `blocks` blocks of the voice, the events acted before their blocks; the
// output's bits, left then right.
std::vector<std::uint32_t> render(VoiceParams p, const std::vector<Event>& events, std::size_t blocks,
                                  bool pass_over) {
    auto v = test::make_voice(RATE, p);
    v->pass_over_resting_units = pass_over;
    std::vector<std::uint32_t> bits;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Event& e : events)
            if (e.block == b) {
                e.act(*v, p);
                v->apply_params(p);
            }
        v->apply_params(p);
        const test::Frames f = test::pull(*v, BLOCK);
        for (const float x : f.left) bits.push_back(std::bit_cast<std::uint32_t>(x));
        for (const float x : f.right) bits.push_back(std::bit_cast<std::uint32_t>(x));
    }
    return bits;
}

TEST(VoiceRest, PassingOverRestingUnitsChangesNoBit) {
    const auto hit = [](Voice& v, VoiceParams&) { test::hit(v); };
    struct Case {
        const char* what;
        VoiceParams record;
        std::vector<Event> events;
    };
    VoiceParams no_reverb = busy_front();
    no_reverb.fx.reverb_send = 0.f;
    VoiceParams dithered = busy_front();
    dithered.fx.bit_crush_dither = 0.5f;
    VoiceParams keyed = busy_front();
    keyed.sc_source = 2;
    // The units whose oscillators move on at rest, on as well.
    VoiceParams moving = busy_front();
    moving.fx.freq_shift = 50.f;
    moving.fx.freq_shift_mix = 0.3f;
    moving.fx.wavefold_amt = 0.3f;
    moving.fx.phaser_mix = 0.4f;
    moving.fx.phaser_feedback = -0.6f;
    moving.fx.chorus_mix = 0.4f;
    moving.fx.chorus_bass_mode = true;
    // A shift down with its mix shut still moves its oscillator.
    VoiceParams shift_unmixed = moving;
    shift_unmixed.fx.freq_shift = -120.f;
    shift_unmixed.fx.freq_shift_mix = 0.f;
    const std::vector<Case> cases = {
        {"a delay tail, silence, a new hit", busy_front(), {{0, hit}, {1500, hit}}},
        {"without a reverb", no_reverb, {{0, hit}, {1500, hit}}},
        {"settings move at rest",
         busy_front(),
         {{0, hit},
          {1000, [](Voice&, VoiceParams& p) { p.fx.distort = 80.f; }},
          {1100, [](Voice&, VoiceParams& p) { p.fx.eq_mid_gain = 6.f; }},
          {1200, [](Voice&, VoiceParams& p) { p.fx.chorus_mix = 0.5f; }},
          {1300, [](Voice&, VoiceParams& p) { p.fx.phaser_mix = 0.4f; }},
          {1400, [](Voice&, VoiceParams& p) { p.fx.wavefold_amt = 0.3f; }},
          {1500, hit}}},
        {"a key reaches the compressor at rest",
         keyed,
         {{0, hit},
          {1000, [](Voice& v, VoiceParams&) { v.sidechain_level = 0.5f; }},
          {1050, [](Voice& v, VoiceParams&) { v.sidechain_level = 0.f; }},
          {1500, hit}}},
        {"a dithered crusher", dithered, {{0, hit}, {1500, hit}}},
        {"a shifter, wavefolder, phaser and chorus", moving, {{0, hit}, {1500, hit}}},
        {"their rates move at rest",
         shift_unmixed,
         {{0, hit},
          {1420, [](Voice&, VoiceParams& p) { p.fx.freq_shift = 700.f; }},
          {1440, [](Voice&, VoiceParams& p) { p.fx.phaser_rate = 9.f; }},
          {1460, [](Voice&, VoiceParams& p) { p.fx.chorus_rate = 0.2f; }},
          {1480, [](Voice&, VoiceParams& p) { p.fx.wavefold_amt = 0.9f; }},
          {1500, hit},
          {1700, hit}}},
    };
    for (const Case& c : cases) {
        const auto passed_over = render(c.record, c.events, 2000, true);
        const auto every_unit = render(c.record, c.events, 2000, false);
        ASSERT_EQ(passed_over.size(), every_unit.size());
        std::size_t first_difference = passed_over.size();
        for (std::size_t i = 0; i < passed_over.size() && first_difference == passed_over.size(); ++i)
            if (passed_over[i] != every_unit[i]) first_difference = i;
        EXPECT_EQ(first_difference, passed_over.size()) << c.what;
        // The second hit sounds.
        std::size_t loud = 0;
        for (std::size_t i = passed_over.size() * 3 / 4; i < passed_over.size(); ++i)
            loud += (passed_over[i] & 0x7fffffffu) > 0x3c000000u;  // |x| > 2^-7
        EXPECT_GT(loud, 0u) << c.what;
    }
}

// As the voice comes to rest the units take the record's own settings
// again, wherever the host's blocks fall: its tail, with the reverb's size
// and the EQ's low gain held far off by a modulation envelope as the note
// ends, has the bits of one whose record drops the routes right there
// (which sets the units from the record anew).
TEST(VoiceRest, TailsRingOnTheRecordsOwnSettingsWhateverTheModulationLeft) {
    VoiceParams routed = busy_front();
    routed.fx.reverb_send = 0.5f;
    routed.fx.reverb_size = 70.f;
    routed.me1.attack = 0.f;
    routed.me1.decay = 0.f;
    routed.me1.sustain = 1.f;
    routed.me1.release = 10.f;
    routed.me1.slots[0] = {std::uint8_t(LaneParam::ReverbSize), -0.6f};
    routed.me1.slots[1] = {std::uint8_t(LaneParam::EqLowGain), 0.5f};
    VoiceParams unrouted = routed;
    unrouted.me1.slots = {};

    // The tail from the first resting block on, the routes dropped there or
    // not: left then right, block after block.
    const auto tail = [&](bool drop_routes) {
        auto v = test::make_voice(RATE, routed);
        test::hit(*v);
        for (std::size_t b = 0; b < 1000 && v->sounding(); ++b) {
            v->apply_params(routed);
            test::pull(*v, BLOCK);
        }
        EXPECT_FALSE(v->sounding());
        std::vector<float> out;
        for (std::size_t b = 0; b < 200; ++b) {
            v->apply_params(drop_routes ? unrouted : routed);
            const test::Frames f = test::pull(*v, BLOCK);
            out.insert(out.end(), f.left.begin(), f.left.end());
            out.insert(out.end(), f.right.begin(), f.right.end());
        }
        return out;
    };
    const std::vector<float> kept = tail(false);
    const auto loud = std::count_if(kept.begin(), kept.end(), [](float x) { return std::fabs(x) > 1e-4f; });
    ASSERT_GT(std::size_t(loud), kept.size() / 4) << "the tail rings";
    EXPECT_EQ(test::first_difference(kept, tail(true)), -1);
}

}  // namespace
}  // namespace varek::voice_rest_test
