// The DC blockers of the oscillator, the click and the distortion keep the
// corner they have at 44.1 kHz at every rate, so a bass note sounds as loud
// at 192 kHz as at 44.1 kHz.

#include "dsp/dc_blocker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dsp/click_generator.h"
#include "dsp/distortion.h"
#include "dsp/oscillator.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek {
namespace {

constexpr double BASS = 50.0;  // Hz

// Level in dB of the 50 Hz component a unit makes at `rate`.
using BassLevel = std::function<double(float rate)>;

double blocker_gain(float rate) {
    DcBlocker blocker;
    blocker.set_sample_rate(rate);
    return test::gain_db_at([&](float x) { return blocker.process(x); }, BASS, rate);
}

double oscillator_level(float rate) {
    Oscillator osc(rate);
    osc.frequency = float(BASS);
    std::vector<float> out(std::size_t(2 * rate));
    osc.render(out, {}, {}, 1.f);
    const std::span<const float> settled = std::span(out).subspan(out.size() / 2);
    return test::to_db(test::goertzel_amplitude(settled, BASS, rate));
}

double distortion_level(float rate) {
    Distortion distortion;
    distortion.set_sample_rate(rate);
    return test::gain_db_at(
        [&](float x) {
            distortion.process_block(&x, 1, 0.05f, DistortAlgo::Tube);
            return x;
        },
        BASS, rate);
}

// A 50 Hz click that decays by 60 dB over 200 ms, whole.
double click_level(float rate) {
    ClickGenerator click(rate);
    click.start();
    std::vector<float> left(std::size_t(0.2 * rate)), right(left.size());
    click.process(left, right, ClickType::FmBurst, 200.f, float(BASS), 1.f);
    return test::to_db(test::goertzel_amplitude(left, BASS, rate, false));
}

TEST(DcBlocker, ThePoleIsExactlyTheOldOneAt44100) {
    EXPECT_EQ(dc_blocker_pole(44100.f), 0.995f);
    EXPECT_EQ(DcBlocker{}.r, 0.995f);
    EXPECT_GT(dc_blocker_pole(192000.f), 0.995f);
    EXPECT_LT(dc_blocker_pole(8000.f), 0.995f);
}

TEST(DcBlocker, TheBassKeepsItsLevelAtEveryRate) {
    struct Unit {
        std::string name;
        BassLevel level;
    };
    const Unit units[] = {{"blocker", blocker_gain},
                          {"oscillator", oscillator_level},
                          {"distortion", distortion_level},
                          {"click", click_level}};
    for (const Unit& unit : units) {
        const double reference = unit.level(44100.f);
        for (const float rate : {8000.f, 48000.f, 96000.f, 192000.f})
            EXPECT_NEAR(unit.level(rate), reference, 0.2) << unit.name << " at " << rate;
    }
}

}  // namespace
}  // namespace varek
